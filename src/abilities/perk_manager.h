// PerkManager: the perk tree of a level. It holds the level's copies of
// the perk database, answers whether a perk may be bought and why not,
// applies each purchase (an unlock, a one-off gift of life or resources, or
// a lasting bonus added into an accumulator), keeps the bought perks in the
// player store so that every later battle starts with them, and answers
// the bonus queries the rest of the game asks whenever it works out a
// number: tower and weapon stats, prices, life, income and energy, and the
// abilities' costs, cooldowns, radii and effects.
//
// Lasting bonuses live in modifiers: one global modifier per family
// (towers, abilities, first-person weapons) and one specific modifier per
// tower kind, ability or weapon a perk names. A query answers global +
// specific. The manager installs itself into the game's perk hooks
// (PerkBonus, TowerPerks, WeaponPerks) when it initialises, so towers,
// weapons and the wallet read its bonuses without knowing it.
#pragma once

#include <string>
#include <vector>

#include "abilities/ability.h"
#include "abilities/perk.h"
#include "core/perk_bonus.h"
#include "core/startup_hook.h"
#include "fps/weapon_perks.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "units/unit_perks.h"
#include "units/unit_stat.h"

namespace td {

class UnitTower;
class FPSWeapon;

// The lasting tower bonuses of every tower (prefabID -1) or of one kind.
struct PerkTowerModifier {
  int prefabID = -1;
  float HP = 0;
  float HPRegen = 0;
  float HPStagger = 0;
  float shield = 0;
  float shieldRegen = 0;
  float shieldStagger = 0;
  float buildCost = 0;
  float upgradeCost = 0;
  UnitStat stats = ZeroBonusStat();
};

// The lasting ability bonuses of every ability (abilityID -1) or of one.
struct PerkAbilityModifier {
  int abilityID = -1;
  float cost = 0;
  float cooldown = 0;
  float aoeRadius = 0;
  AbilityEffect effects;
};

// The lasting first-person weapon bonuses of every weapon or of one.
struct PerkFPSWeaponModifier {
  int prefabID = -1;
  UnitStat stats = ZeroBonusStat();
};

class PerkManager : public vk::Component, public StartupHook {
  VK_COMPONENT(PerkManager)

 public:
  static constexpr const char* kCountKey = "Velkin_UnlockedPerkCount";
  static constexpr const char* kIDKeyPrefix = "Velkin_UnlockedPerk_ID_";

  int perkPoint = 0;                     // perk purchases in this game, restored ones included
  std::vector<int> unavailableIDList;    // designer-set: perk IDs not offered in this level
  std::vector<int> availableIDList;      // IDs taken from the database at Init
  std::vector<int> purchasedIDList;      // bought perk IDs, each once, in order of first purchase; what is stored
  std::vector<Perk> perkList;            // the level's perks (copies), in menu order
  static inline vk::Handle<PerkManager> instance;
  bool init = false;                     // Init has run for this component
  bool enableSave = false;               // designer-set: store purchasedIDList on every purchase
  bool enableLoad = false;               // designer-set: read it back at Init

  // Templates and records of the content databases, which live for the
  // whole run, past any scene.
  std::vector<UnitTower*> unlockedTowerList;   // tower templates unlocked by perks, in unlock order
  std::vector<Ability*> unlockedAbilityList;   // database abilities unlocked by perks
  std::vector<FPSWeapon*> unlockedWeaponList;  // weapon templates unlocked by perks

  int lifeCap = 0;                        // life cap bonus
  float lifeRegen = 0;                    // life per second
  int lifeWaveClearedBonus = 0;           // extra life per cleared wave
  std::vector<float> rscRegen;            // resources generated per second, per kind
  std::vector<float> rscGain;             // every income larger by this fraction, per kind
  std::vector<float> rscCreepKilledGain;  // kill rewards larger by this fraction, per kind
  std::vector<float> rscWaveClearedGain;  // wave rewards larger by this fraction, per kind
  std::vector<float> rscRscTowerGain;     // resource tower payouts larger by this fraction, per kind
  float energyRegen = 0;                  // energy per second
  float energyCap = 0;                    // energy cap bonus
  float energyCreepKilledBonus = 0;       // extra energy per kill
  float energyWaveClearedBonus = 0;       // extra energy per cleared wave

  PerkTowerModifier emptyTowerModifier;
  PerkTowerModifier globalTowerModifier;
  std::vector<PerkTowerModifier> towerModifierList;
  PerkFPSWeaponModifier emptyFPSWeaponModifier;
  PerkFPSWeaponModifier globalFPSWeaponModifier;
  std::vector<PerkFPSWeaponModifier> FPSWeaponModifierList;
  PerkAbilityModifier emptyAbilityModifier;
  PerkAbilityModifier globalAbilityModifier;
  std::vector<PerkAbilityModifier> abilityModifierList;

  // ---- set-up (game control runs it before the build and ability managers)
  void Init();
  [[nodiscard]] StartupStep GetStartupStep() const override { return StartupStep::PerkManager; }
  void RunStartupStep() override { Init(); }
  void OnDestroy() override;

  // ---- the perk menu
  [[nodiscard]] static bool IsOn();
  [[nodiscard]] static int GetPerkPoint();
  // The level's perks themselves; an empty list without a perk manager.
  [[nodiscard]] static std::vector<Perk>& GetPerkList();
  [[nodiscard]] static Perk* GetPerk(int perkID);
  [[nodiscard]] static std::string IsPerkAvailable(int perkID);
  [[nodiscard]] static bool IsPerkPurchased(int perkID);
  static std::string PurchasePerk(int perkID, bool useRsc = true);
  static std::string PurchasePerk(Perk& perk, bool useRsc = true);
  std::string _PurchasePerk(Perk& perk, bool useRsc);

  // ---- the player store
  static void SavePurchasedPerk();
  static void LoadPurchasedPerk();
  static void ClearProgress();

  // ---- unlocks, read by the build manager, the ability manager and
  // first-person control when they initialise
  [[nodiscard]] static std::vector<UnitTower*> GetUnlockedTowerList();
  [[nodiscard]] static std::vector<Ability*> GetUnlockedAbilityList();
  [[nodiscard]] static std::vector<FPSWeapon*> GetUnlockedWeaponList();

  // ---- bonus queries; every one answers 0 (or an empty list, or a record
  // of zeros) without a perk manager
  [[nodiscard]] static int GetLifeCapModifier();
  [[nodiscard]] static float GetLifeRegenModifier();
  [[nodiscard]] static int GetLifeWaveClearedModifier();
  [[nodiscard]] static std::vector<float> GetRscRegen();
  [[nodiscard]] static std::vector<float> GetRscGain();
  [[nodiscard]] static std::vector<float> GetRscCreepKilled();
  [[nodiscard]] static std::vector<float> GetRscWaveCleared();
  [[nodiscard]] static std::vector<float> GetRscTowerGain();
  [[nodiscard]] static float GetEnergyRegenModifier();
  [[nodiscard]] static float GetEnergyCapModifier();
  [[nodiscard]] static float GetEnergyCreepKilledModifier();
  [[nodiscard]] static float GetEnergyWaveClearedModifier();

  [[nodiscard]] static const PerkTowerModifier& GetTowerModifier(int prefabID);
  [[nodiscard]] static float GetTowerHP(int prefabID);
  [[nodiscard]] static float GetTowerHPRegen(int prefabID);
  [[nodiscard]] static float GetTowerHPStagger(int prefabID);
  [[nodiscard]] static float GetTowerShield(int prefabID);
  [[nodiscard]] static float GetTowerShieldRegen(int prefabID);
  [[nodiscard]] static float GetTowerShieldStagger(int prefabID);
  [[nodiscard]] static float GetTowerBuildCost(int prefabID);
  [[nodiscard]] static float GetTowerUpgradeCost(int prefabID);
  [[nodiscard]] static float GetTowerDamage(int prefabID);
  [[nodiscard]] static float GetTowerCD(int prefabID);
  [[nodiscard]] static float GetTowerClipSize(int prefabID);
  [[nodiscard]] static float GetTowerReloadDuration(int prefabID);
  [[nodiscard]] static float GetTowerRange(int prefabID);
  [[nodiscard]] static float GetTowerAOERadius(int prefabID);
  [[nodiscard]] static float GetTowerHit(int prefabID);
  [[nodiscard]] static float GetTowerDodge(int prefabID);
  [[nodiscard]] static float GetTowerCritChance(int prefabID);
  [[nodiscard]] static float GetTowerCritMultiplier(int prefabID);
  [[nodiscard]] static float GetTowerShieldBreakMultiplier(int prefabID);
  [[nodiscard]] static float GetTowerShieldPierceMultiplier(int prefabID);
  [[nodiscard]] static Stun GetTowerStunMultiplier(int prefabID);
  [[nodiscard]] static Slow GetTowerSlowMultiplier(int prefabID);
  [[nodiscard]] static Dot GetTowerDotMultiplier(int prefabID);
  [[nodiscard]] static InstantKill GetTowerInstantKillMultiplier(int prefabID);

  [[nodiscard]] static const PerkFPSWeaponModifier& GetFPSWeaponModifier(int prefabID);
  [[nodiscard]] static float GetFPSWeaponDamage(int prefabID);
  [[nodiscard]] static float GetFPSWeaponCD(int prefabID);
  [[nodiscard]] static float GetFPSWeaponClipSize(int prefabID);
  [[nodiscard]] static float GetFPSWeaponReloadDuration(int prefabID);
  [[nodiscard]] static float GetFPSWeaponAOERadius(int prefabID);
  [[nodiscard]] static float GetFPSWeaponShieldBreak(int prefabID);
  [[nodiscard]] static float GetFPSWeaponShieldPierce(int prefabID);
  [[nodiscard]] static float GetFPSWeaponCritChance(int prefabID);
  [[nodiscard]] static float GetFPSWeaponCritMultiplier(int prefabID);
  [[nodiscard]] static Stun GetFPSWeaponStunMultiplier(int prefabID);
  [[nodiscard]] static Slow GetFPSWeaponSlowMultiplier(int prefabID);
  [[nodiscard]] static Dot GetFPSWeaponDotMultiplier(int prefabID);
  [[nodiscard]] static InstantKill GetFPSWeaponInstantKillMultiplier(int prefabID);

  [[nodiscard]] static const PerkAbilityModifier& GetAbilityModifier(int abilityID);
  [[nodiscard]] static float GetAbilityCost(int abilityID);
  [[nodiscard]] static float GetAbilityCooldown(int abilityID);
  [[nodiscard]] static float GetAbilityAOERadius(int abilityID);
  [[nodiscard]] static float GetAbilityDuration(int abilityID);
  [[nodiscard]] static float GetAbilityDamage(int abilityID);
  [[nodiscard]] static float GetAbilityStunChance(int abilityID);
  [[nodiscard]] static float GetAbilityDamageBuff(int abilityID);
  [[nodiscard]] static float GetAbilityRangeBuff(int abilityID);
  [[nodiscard]] static float GetAbilityCooldownBuff(int abilityID);
  [[nodiscard]] static float GetAbilityHPGain(int abilityID);
  [[nodiscard]] static Slow GetAbilitySlowMultiplier(int abilityID);
  [[nodiscard]] static Dot GetAbilityDotMultiplier(int abilityID);

  // Effect records scaled by the bonuses of a tower (type 0), a
  // first-person weapon (type 1) or an ability (type 2); changed in place
  // and returned. Without a perk manager they come back unchanged.
  static Stun& ModifyStunWithPerkBonus(Stun& stun, int prefabID, int type);
  static Slow& ModifySlowWithPerkBonus(Slow& slow, int prefabID, int type);
  static Dot& ModifyDotWithPerkBonus(Dot& dot, int prefabID, int type);
  static InstantKill& ModifyInstantKillWithPerkBonus(InstantKill& ik, int prefabID, int type);

  // ---- instance forms of the queries, global + specific
  [[nodiscard]] PerkTowerModifier TowerSum(int prefabID) const;
  [[nodiscard]] PerkFPSWeaponModifier WeaponSum(int prefabID) const;
  [[nodiscard]] PerkAbilityModifier AbilitySum(int abilityID) const;
  [[nodiscard]] Perk* FindPerk(int perkID);
  [[nodiscard]] std::string PerkAvailability(const Perk& perk) const;

 private:
  void RestorePurchases();
  void ApplyPerk(const Perk& perk);
  void Unlock(const Perk& perk);
  [[nodiscard]] const PerkTowerModifier& TowerSpecific(int prefabID) const;
  [[nodiscard]] const PerkFPSWeaponModifier& WeaponSpecific(int prefabID) const;
  [[nodiscard]] const PerkAbilityModifier& AbilitySpecific(int abilityID) const;
  void SaveNow();
  void LoadNow();

  // What the towers, the weapons and the wallet read through their hooks.
  class Hooks final : public PerkBonusSource, public TowerPerkSource, public WeaponPerkSource {
   public:
    const PerkManager* pm = nullptr;
    [[nodiscard]] int GetLifeCapModifier() const override { return pm->lifeCap; }
    [[nodiscard]] float GetLifeRegenModifier() const override { return pm->lifeRegen; }
    [[nodiscard]] const std::vector<float>& GetRscGain() const override { return pm->rscGain; }
    [[nodiscard]] const std::vector<float>& GetRscRegen() const override { return pm->rscRegen; }
    [[nodiscard]] const std::vector<float>& GetRscCreepKilled() const override { return pm->rscCreepKilledGain; }
    [[nodiscard]] const std::vector<float>& GetRscWaveCleared() const override { return pm->rscWaveClearedGain; }
    [[nodiscard]] int GetLifeWaveClearedModifier() const override { return pm->lifeWaveClearedBonus; }
    [[nodiscard]] float GetEnergyCreepKilledModifier() const override { return pm->energyCreepKilledBonus; }
    [[nodiscard]] float GetEnergyWaveClearedModifier() const override { return pm->energyWaveClearedBonus; }
    [[nodiscard]] float GetTowerBonus(TowerPerkStat stat, int prefabID) const override;
    Stun ModifyStunWithPerkBonus(Stun stun, int prefabID, int type) const override;
    Slow ModifySlowWithPerkBonus(Slow slow, int prefabID, int type) const override;
    Dot ModifyDotWithPerkBonus(Dot dot, int prefabID, int type) const override;
    InstantKill ModifyInstantKillWithPerkBonus(InstantKill ik, int prefabID, int type) const override;
    [[nodiscard]] const std::vector<float>& GetRscTowerGain() const override { return pm->rscRscTowerGain; }
    [[nodiscard]] float GetFPSWeaponBonus(WeaponPerkStat stat, int prefabID) const override;
    [[nodiscard]] Stun GetFPSWeaponStunMultiplier(int prefabID) const override;
    [[nodiscard]] Slow GetFPSWeaponSlowMultiplier(int prefabID) const override;
    [[nodiscard]] Dot GetFPSWeaponDotMultiplier(int prefabID) const override;
    [[nodiscard]] InstantKill GetFPSWeaponInstantKillMultiplier(int prefabID) const override;
    [[nodiscard]] std::vector<UnitTower*> GetUnlockedTowerList() const override { return pm->unlockedTowerList; }
    [[nodiscard]] std::vector<FPSWeapon*> GetUnlockedWeaponList() const override { return pm->unlockedWeaponList; }
  };
  Hooks hooks_;
};

}  // namespace td
