// AbilityManager: the player's abilities in a level. It holds the level's
// copies of the ability database (and the abilities perks unlock), the
// energy pool that regenerates up to its cap and grows with kills and
// cleared waves, the target selection in which the player points at the
// ground or at a unit with a marker under the pointer, and the default
// effect routine that lands an ability's effect on the creeps and towers
// around the chosen point, on the chosen unit, or on the whole map.
//
// The ability bar reads the list, the energy, the cooldowns and whether a
// target is being picked; it presses an ability with SelectAbility, whose
// answer is "" or the refusal the player is shown.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "abilities/ability.h"
#include "core/startup_hook.h"
#include "core/velkin.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/routine.h"

namespace vk {
class GameObject;
class Transform;
}  // namespace vk

namespace td {

class Unit;

class AbilityManager : public vk::Component, public StartupHook {
  VK_COMPONENT(AbilityManager)

 public:
  std::vector<int> unavailableIDList;       // designer-set: ability IDs not offered in this level
  std::vector<int> availableIDList;         // IDs taken from the database at Init
  // The level's abilities (copies), in button order. A deque: an ability
  // added in play never moves the others, which the bar and the running
  // cooldowns and effects hold on to.
  std::deque<Ability> abilityList;
  vk::GameObject* defaultIndicator = nullptr;  // designer-set marker template; a hidden copy once set up
  bool isSelectingTarget = false;           // target selection is on
  vk::GameObject* currentIndicator = nullptr;  // not used
  bool startWithFullEnergy = false;         // designer-set: energy starts at fullEnergy
  bool onlyChargeOnSpawn = false;           // designer-set: no regeneration before the first wave
  float energyRate = 2;                     // designer-set: energy per second, before the perk bonus
  float fullEnergy = 100;                   // designer-set: energy cap, before the perk bonus
  float energy = 0;                         // current energy
  vk::Transform* thisT = nullptr;
  static inline vk::Handle<AbilityManager> instance;
  LayerMask maskAOE = 0;                    // the ground a target ray meets: platforms and terrain

  // ---- set-up (game control runs it after the build manager)
  void Init();
  [[nodiscard]] StartupStep GetStartupStep() const override { return StartupStep::AbilityManager; }
  void RunStartupStep() override { Init(); }
  void FixedUpdate() override;
  void OnDestroy() override;

  // ---- what the ability bar reads and calls
  [[nodiscard]] static AbilityManager* GetInstance() { return instance.get(); }
  [[nodiscard]] static bool IsOn() { return instance.get() != nullptr; }
  // The abilities themselves; an empty list without an ability manager.
  [[nodiscard]] static std::deque<Ability>& GetAbilityList();
  [[nodiscard]] static int GetAbilityCount();
  // The position of that very ability in the list, -1 when absent.
  [[nodiscard]] static int GetAbilityIndex(const Ability& ability);
  [[nodiscard]] static float GetAbilityCurrentCD(int index);
  // A perk unlocked an ability: a copy joins the list once.
  static void AddNewAbility(const Ability& ab);
  // The ability at that index was pressed: "" when it fires or waits for
  // its target, else the refusal.
  static std::string SelectAbility(int ID, int pointerID = -1);
  [[nodiscard]] static bool IsSelectingTarget();
  // Ends target selection without firing (the bar's cancel button).
  static void ExitSelectingTargetMode();
  // Fires an ability at pos (and at unit, for a single-unit pick).
  static void ActivateAbility(Ability& ab, glm::vec3 pos, Unit* unit = nullptr);
  static void GainEnergy(int value);
  [[nodiscard]] static float GetEnergy();
  [[nodiscard]] static float GetEnergyFull();
  [[nodiscard]] static float GetEnergyRate();

  // The ground (or unit) layers a target ray of this ability looks at.
  [[nodiscard]] LayerMask TargetMask(const Ability& ab) const;
  // The marker shown under the pointer while picking, scaled for the ability.
  [[nodiscard]] vk::GameObject* MarkerFor(const Ability& ab) const;

  // The routines run on the manager's object.
  vk::Routine SelectAbilityTargetRoutine(Ability* ab, int pointer);
  vk::Routine CooldownRoutine(Ability* ab);
  vk::Routine ApplyAbilityEffect(Ability* ab, glm::vec3 pos, vk::Handle<Unit> target);

 private:
  std::string _SelectAbility(int ID);
  void _ActivateAbility(Ability& ab, glm::vec3 pos, Unit* unit);
  // Each target selection gets a number: pressing another ability while
  // one waits for its target hands the pointer to the new one.
  int selectionSerial_ = 0;
  // The marker of the newest selection: one of this manager's own marker
  // copies, only compared.
  vk::GameObject* selectingMarker_ = nullptr;
};

}  // namespace td
