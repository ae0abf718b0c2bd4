// Velkin: the hub every part of the game shares.
//
// It carries the game's events (one slot per occurrence that several parts
// follow), fixes the physics layer of each kind of scene object, and holds
// the content lists the managers build from. Everything here is static and
// lives for the whole program run, across scene loads: a listener that
// subscribes when its component is enabled must unsubscribe when it is
// disabled, so no slot ever calls into an unloaded scene.
//
// Subscribing: Velkin::onLifeE.Subscribe(Velkin::LifeHandler::Of<&Hud::OnLife>(this));
// raising:     Velkin::OnLife(-2);
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "core/event.h"

namespace td {

class Unit;
class UnitTower;
class UnitCreep;
class FPSWeapon;
struct UnitIndexState;
struct AttackInstance;
struct Ability;
struct Perk;

// A set of physics layers: bit n stands for layer n.
using LayerMask = std::uint32_t;

// Damage as it lands, for listeners of onUnitDamagedE that ask how much
// and from whom (Velkin::damageLanding).
struct DamageLanding {
  float amount = 0;
  const AttackInstance* attack = nullptr;
};

class Velkin {
 public:
  Velkin() = delete;

  // ---- handler types (payloads are passed by reference where they are objects)
  using GameMessageHandler = Callback<void(std::string_view msg)>;
  using LifeHandler = Callback<void(int value)>;
  using FastForwardHandler = Callback<void(bool ff)>;
  using GameOverHandler = Callback<void(bool playerWon)>;
  using NewWaveHandler = Callback<void(int waveID)>;
  using WaveClearedHandler = Callback<void(int waveID)>;
  using EnableSpawnHandler = Callback<void()>;
  using SpawnTimerHandler = Callback<void(float time)>;
  using ResourceHandler = Callback<void(const std::vector<int>& changedValueList)>;
  using DragNDropHandler = Callback<void(bool flag)>;
  using NewBuildableTowerHandler = Callback<void(UnitTower& tower)>;
  using NewUnitHandler = Callback<void(Unit& unit)>;
  using UnitDamagedHandler = Callback<void(Unit& unit)>;
  using CreepDestroyedHandler = Callback<void(UnitCreep& creep)>;
  using CreepDestinationHandler = Callback<void(UnitCreep& creep)>;
  using TowerConstructingHandler = Callback<void(UnitTower& tower)>;
  using TowerConstructedHandler = Callback<void(UnitTower& tower)>;
  using TowerUpgradingHandler = Callback<void(UnitTower& tower)>;
  using TowerUpgradedHandler = Callback<void(UnitTower& tower)>;
  using TowerSoldHandler = Callback<void(UnitTower& tower)>;
  using TowerDestroyedHandler = Callback<void(UnitTower& tower)>;
  using NewAbilityHandler = Callback<void(Ability& ability)>;
  using AbilityActivatedHandler = Callback<void(Ability& ability)>;
  using AbilityTargetSelectModeHandler = Callback<void(bool flag)>;
  using AbilityReadyHandler = Callback<void(Ability& ability)>;
  using EnergyFullHandler = Callback<void()>;
  using FPSModeHandler = Callback<void(bool flag)>;
  using FPSShootHandler = Callback<void()>;
  using FPSReloadHandler = Callback<void(bool flag)>;
  using FPSSwitchWeaponHandler = Callback<void()>;
  using OnFPSSwitchCamHandler = Callback<void()>;
  using PerkPurchasedHandler = Callback<void(Perk& perk)>;
  using PerkPointHandler = Callback<void()>;

  // ---- event slots, in declaration order
  static inline Event<std::string_view> onGameMessageE;       // a refusal or hint for the message list
  static inline Event<int> onLifeE;                           // signed change of life
  static inline Event<bool> onFastForwardE;                   // fast forward now on
  static inline Event<bool> onGameOverE;                      // the player won
  static inline Event<int> onNewWaveE;                        // one-based number of the wave that starts
  static inline Event<int> onWaveClearedE;                    // zero-based id of the cleared wave
  static inline Event<> onEnableSpawnE;                       // the player may call the next wave
  static inline Event<float> onSpawnTimerE;                   // seconds until the next wave
  static inline Event<const std::vector<int>&> onResourceE;   // change per resource kind
  static inline Event<bool> onDragNDropE;                     // a drag-and-drop build starts (true) or ends
  static inline Event<UnitTower&> onNewBuildableTowerE;
  static inline Event<Unit&> onNewUnitE;                      // nothing raises it; kept for listeners
  static inline Event<Unit&> onUnitDamagedE;
  static inline Event<UnitCreep&> onCreepDestroyedE;
  static inline Event<UnitCreep&> onCreepDestinationE;
  static inline Event<UnitTower&> onTowerConstructingE;       // construction, or the teardown of a sale, starts
  static inline Event<UnitTower&> onTowerConstructedE;
  static inline Event<UnitTower&> onTowerUpgradingE;
  static inline Event<UnitTower&> onTowerUpgradedE;
  static inline Event<UnitTower&> onTowerSoldE;
  static inline Event<UnitTower&> onTowerDestroyedE;
  static inline Event<Ability&> onNewAbilityE;
  static inline Event<Ability&> onAbilityActivatedE;
  static inline Event<bool> onAbilitySelectingTargetE;        // target selection begins (true) or ends
  static inline Event<Ability&> onAbilityReadyE;
  static inline Event<> onEnergyFullE;
  static inline Event<bool> onFPSModeE;                       // entering (true) or leaving first person
  static inline Event<> onFPSShootE;
  static inline Event<bool> onFPSReloadE;                     // reloading starts (true) or completes
  static inline Event<> onFPSSwitchWeaponE;
  static inline Event<> onFPSSwitchCameraE;
  static inline Event<Perk&> onPerkPurchasedE;
  static inline Event<> onPerkPointE;

  // ---- raisers: each calls its slot's callbacks in subscription order
  static void OnGameMessage(std::string_view msg) { onGameMessageE.Raise(msg); }
  static void OnLife(int valueChanged) { onLifeE.Raise(valueChanged); }
  static void OnFastForward(bool ff) { onFastForwardE.Raise(ff); }
  static void OnGameOver(bool playerWon) { onGameOverE.Raise(playerWon); }
  static void OnNewWave(int waveID) { onNewWaveE.Raise(waveID); }
  static void OnWaveCleared(int waveID) { onWaveClearedE.Raise(waveID); }
  static void OnEnableSpawn() { onEnableSpawnE.Raise(); }
  static void OnSpawnTimer(float time) { onSpawnTimerE.Raise(time); }
  static void OnResource(const std::vector<int>& valueChangedList) { onResourceE.Raise(valueChangedList); }
  static void OnDragNDrop(bool flag) { onDragNDropE.Raise(flag); }
  static void OnNewBuildableTower(UnitTower& tower) { onNewBuildableTowerE.Raise(tower); }
  static void OnNewUnit(Unit& unit) { onNewUnitE.Raise(unit); }
  static void OnUnitDamaged(Unit& unit) { onUnitDamagedE.Raise(unit); }
  // The same, telling listeners (the run's report) how much landed and
  // from which attack; `attack` is none for damage with no attacker
  // (damage over time, abilities). Read `damageLanding` while it is raised.
  static inline DamageLanding damageLanding;
  static void OnUnitDamaged(Unit& unit, float amount, const AttackInstance* attack) {
    const DamageLanding outer = damageLanding;
    damageLanding = {amount, attack};
    onUnitDamagedE.Raise(unit);
    damageLanding = outer;
  }
  static void OnUnitCreepDestroyed(UnitCreep& unit) { onCreepDestroyedE.Raise(unit); }
  static void OnCreepDestination(UnitCreep& creep) { onCreepDestinationE.Raise(creep); }
  static void OnTowerConstructing(UnitTower& tower) { onTowerConstructingE.Raise(tower); }
  static void OnTowerConstructed(UnitTower& tower) { onTowerConstructedE.Raise(tower); }
  static void OnTowerUpgrading(UnitTower& tower) { onTowerUpgradingE.Raise(tower); }
  static void OnTowerUpgraded(UnitTower& tower) { onTowerUpgradedE.Raise(tower); }
  static void OnTowerSold(UnitTower& tower) { onTowerSoldE.Raise(tower); }
  static void OnUnitTowerDestroyed(UnitTower& unit) { onTowerDestroyedE.Raise(unit); }
  static void OnNewAbility(Ability& ability) { onNewAbilityE.Raise(ability); }
  static void OnAbilityActivated(Ability& ability) { onAbilityActivatedE.Raise(ability); }
  static void OnAbilityTargetSelectModeE(bool flag) { onAbilitySelectingTargetE.Raise(flag); }
  static void OnAbilityReady(Ability& ability) { onAbilityReadyE.Raise(ability); }
  static void OnEnergyFull() { onEnergyFullE.Raise(); }
  static void OnFPSMode(bool flag) { onFPSModeE.Raise(flag); }
  static void OnFPSShoot() { onFPSShootE.Raise(); }
  static void OnFPSReload(bool flag) { onFPSReloadE.Raise(flag); }
  static void OnFPSSwitchWeapon() { onFPSSwitchWeaponE.Raise(); }
  static void OnFPSSwitchCamera() { onFPSSwitchCameraE.Raise(); }
  static void OnPerkPurchased(Perk& perk) { onPerkPurchasedE.Raise(perk); }
  static void OnPerkPoint() { onPerkPointE.Raise(); }

  // Takes every listener off every slot (the end of a run; the reset between
  // tests run in one process).
  static void ClearAllEvents() {
    onGameMessageE.Clear();
    onLifeE.Clear();
    onFastForwardE.Clear();
    onGameOverE.Clear();
    onNewWaveE.Clear();
    onWaveClearedE.Clear();
    onEnableSpawnE.Clear();
    onSpawnTimerE.Clear();
    onResourceE.Clear();
    onDragNDropE.Clear();
    onNewBuildableTowerE.Clear();
    onNewUnitE.Clear();
    onUnitDamagedE.Clear();
    onCreepDestroyedE.Clear();
    onCreepDestinationE.Clear();
    onTowerConstructingE.Clear();
    onTowerConstructedE.Clear();
    onTowerUpgradingE.Clear();
    onTowerUpgradedE.Clear();
    onTowerSoldE.Clear();
    onTowerDestroyedE.Clear();
    onNewAbilityE.Clear();
    onAbilityActivatedE.Clear();
    onAbilitySelectingTargetE.Clear();
    onAbilityReadyE.Clear();
    onEnergyFullE.Clear();
    onFPSModeE.Clear();
    onFPSShootE.Clear();
    onFPSReloadE.Clear();
    onFPSSwitchWeaponE.Clear();
    onFPSSwitchCameraE.Clear();
    onPerkPurchasedE.Clear();
    onPerkPointE.Clear();
  }

  // ---- physics layers of the game's scene objects
  [[nodiscard]] static constexpr int GetLayerCreep() noexcept { return 31; }        // ground creeps
  [[nodiscard]] static constexpr int GetLayerCreepF() noexcept { return 30; }       // flying creeps
  [[nodiscard]] static constexpr int GetLayerTower() noexcept { return 29; }        // towers (what Select picks)
  [[nodiscard]] static constexpr int GetLayerShootObject() noexcept { return 28; }  // shells, missiles, beams
  [[nodiscard]] static constexpr int GetLayerPlatform() noexcept { return 27; }     // build platforms
  [[nodiscard]] static constexpr int GetLayerTerrain() noexcept { return 26; }      // ground ray casts may hit
  [[nodiscard]] static constexpr int GetLayerUI() noexcept { return 5; }            // the interface

  // The mask of the given layers: Velkin::Mask(GetLayerCreep(), GetLayerCreepF()).
  template <class... Layers>
  [[nodiscard]] static constexpr LayerMask Mask(Layers... layers) noexcept {
    return (LayerMask{0} | ... | (LayerMask{1} << static_cast<unsigned>(layers)));
  }

  // ---- content lists, loaded once per program run by InitDB. Each points
  // at its database's own list (none before InitDB); the elements are shared
  // with everyone who reads them, across scenes.
  static inline std::vector<UnitTower*>* towerDBList = nullptr;                  // tower templates
  static inline std::vector<std::shared_ptr<Ability>>* abilityDBList = nullptr;
  static inline std::vector<std::shared_ptr<Perk>>* perkDBList = nullptr;
  static inline std::vector<FPSWeapon*>* fpsWeaponDBList = nullptr;            // weapon templates
  static inline bool init = false;  // the lists have been loaded
  // The live units filed by position for range queries (units/unit_index.h).
  static inline UnitIndexState* unitIndex = nullptr;

  // Loads the four lists from their databases, once per program run. Game
  // control calls it when a game scene starts.
  static void InitDB();

  // New lists holding the same elements in the same order: the caller may
  // add, remove and reorder without touching the hub's list.
  [[nodiscard]] static std::vector<UnitTower*> GetTowerDBList() { return CopyOf(towerDBList); }
  [[nodiscard]] static std::vector<std::shared_ptr<Ability>> GetAbilityDBList() { return CopyOf(abilityDBList); }
  [[nodiscard]] static std::vector<std::shared_ptr<Perk>> GetPerkDBList() { return CopyOf(perkDBList); }
  [[nodiscard]] static std::vector<FPSWeapon*> GetFpsWeaponDBList() { return CopyOf(fpsWeaponDBList); }

  // The stored element itself with that identifier (the first in list order
  // when two share it), or none. They compile where the element type is
  // complete, so the hub need not know towers, abilities, perks or weapons.
  template <class Tower = UnitTower>
  [[nodiscard]] static Tower* GetDBTower(int prefabID) {
    if (towerDBList)
      for (Tower* t : *towerDBList)
        if (t && t->prefabID == prefabID) return t;
    return nullptr;
  }
  template <class A = Ability>
  [[nodiscard]] static A* GetDBAbility(int prefabID) {
    if (abilityDBList)
      for (const std::shared_ptr<A>& a : *abilityDBList)
        if (a && a->ID == prefabID) return a.get();
    return nullptr;
  }
  template <class P = Perk>
  [[nodiscard]] static P* GetDBPerk(int prefabID) {
    if (perkDBList)
      for (const std::shared_ptr<P>& p : *perkDBList)
        if (p && p->ID == prefabID) return p.get();
    return nullptr;
  }
  template <class W = FPSWeapon>
  [[nodiscard]] static W* GetDBFpsWeapon(int prefabID) {
    if (fpsWeaponDBList)
      for (W* w : *fpsWeaponDBList)
        if (w && w->prefabID == prefabID) return w;
    return nullptr;
  }

  // ---- units around a point (answered in units/unit_range.cpp)
  // The living units standing within range of pos and farther than
  // minRange, among the colliders on the layers of mask, in the order the
  // physics overlap returns the colliders (a unit with two colliders in
  // range is listed twice). Distances are measured to the unit's object, not
  // to its collider. A unit exactly at range is in; one exactly at minRange
  // is out.
  [[nodiscard]] static std::vector<Unit*> GetUnitInRange(glm::vec3 pos, float range, LayerMask mask);
  [[nodiscard]] static std::vector<Unit*> GetUnitInRange(glm::vec3 pos, float range, float minRange, LayerMask mask);
  // The same into `out` (cleared first, its storage reused), so a target
  // scan every frame allocates nothing once it has warmed up.
  static void GetUnitInRange(glm::vec3 pos, float range, float minRange, LayerMask mask, std::vector<Unit*>& out);

  // ---- touches, by finger id (the running game's input)
  // Screen position (x, y, 0) of the finger's current touch; (0, -50, 0)
  // when that finger is not touching, which is off every screen.
  [[nodiscard]] static glm::vec3 GetTouchPosition(int pointerID);
  // The finger's touch began this frame.
  [[nodiscard]] static bool IsTouchStarting(int pointerID);
  // The finger was lifted this frame; a cancelled touch is not ending.
  [[nodiscard]] static bool IsTouchEnding(int pointerID);

 private:
  template <class T>
  static std::vector<T> CopyOf(const std::vector<T>* list) {
    return list ? *list : std::vector<T>{};
  }
};

}  // namespace td
