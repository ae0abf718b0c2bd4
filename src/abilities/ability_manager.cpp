#include "abilities/ability_manager.h"

#include <algorithm>

#include "abilities/perk_manager.h"
#include "core/game_control.h"
#include "core/object_pool.h"
#include "paths/build_manager.h"
#include "paths/indicator_control.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/run_report.h"
#include "platform/time.h"
#include "platform/ui/event_system.h"
#include "units/battle_hooks.h"
#include "units/unit.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"

namespace td {
namespace {

AbilityManager* LiveAbilityManager() { return AbilityManager::instance.get(); }

// Energy from kills and cleared waves comes in through the units' slot, and
// the building side's cursor tile stays still while a target is picked.
[[maybe_unused]] const bool kAbilityManagerPlugged =
    (BattleHooks::gainEnergy = &AbilityManager::GainEnergy,
     IndicatorControl::abilityHoldsPointer = &AbilityManager::IsSelectingTarget, true);

bool AbilityIDListed(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// A hidden copy of a marker template under the manager's object.
vk::GameObject* AbilityMarkerCopy(const vk::GameObject* templ, vk::GameObject* parent, bool active) {
  if (!templ) return nullptr;
  vk::GameObject* go = vk::Instantiate(templ, parent);
  if (go) go->SetActive(active);
  return go;
}

void PublishAbilityEnergy(float energy) { vk::run_report::SetNumber("energy", static_cast<double>(int(energy * 100)) / 100); }

}  // namespace

// ============================================================ called once at start

/*
 * Set-up, after the perks and the build manager: the database abilities
 * this level offers, then those perks unlocked in earlier games, each a
 * copy of its own, ready to use; the default marker as a hidden copy.
 */
void AbilityManager::Init() {
  instance.Reset(this);
  thisT = &transform();
  if (startWithFullEnergy) energy = fullEnergy;

  availableIDList.clear();
  abilityList.clear();
  for (const std::shared_ptr<Ability>& a : Velkin::GetAbilityDBList()) {
    if (!a || a->disableInAbilityManager || AbilityIDListed(unavailableIDList, a->ID)) continue;
    abilityList.push_back(a->Clone());
    availableIDList.push_back(a->ID);
  }
  for (const Ability* a : PerkManager::GetUnlockedAbilityList())
    if (a) abilityList.push_back(a->Clone());
  for (Ability& a : abilityList) a.Init();

  if (defaultIndicator) defaultIndicator = AbilityMarkerCopy(defaultIndicator, gameObject(), false);
  maskAOE = Velkin::Mask(Velkin::GetLayerPlatform(), Velkin::GetLayerTerrain());
  PublishAbilityEnergy(energy);
}

void AbilityManager::OnDestroy() {
  if (instance.Refers(this)) instance.Reset();
}

// ============================================================ energy

/*
 * Energy regenerates every fixed step up to the cap (from the first wave
 * on, when the level says so); filling up by regeneration is announced
 * once each time.
 */
void AbilityManager::FixedUpdate() {
  if (onlyChargeOnSpawn && !GameControl::IsGameStarted()) return;
  const float full = GetEnergyFull();
  if (energy >= full) return;
  energy = std::min(energy + vk::Time::fixedDeltaTime() * GetEnergyRate(), full);
  PublishAbilityEnergy(energy);
  if (energy == full) Velkin::OnEnergyFull();
}

void AbilityManager::GainEnergy(int value) {
  AbilityManager* am = LiveAbilityManager();
  if (!am) return;
  am->energy = std::min(am->energy + static_cast<float>(value), GetEnergyFull());
  PublishAbilityEnergy(am->energy);
}

float AbilityManager::GetEnergy() { return LiveAbilityManager() ? LiveAbilityManager()->energy : 0.0f; }
float AbilityManager::GetEnergyFull() {
  return LiveAbilityManager() ? LiveAbilityManager()->fullEnergy + PerkManager::GetEnergyCapModifier() : 0.0f;
}
float AbilityManager::GetEnergyRate() {
  return LiveAbilityManager() ? LiveAbilityManager()->energyRate + PerkManager::GetEnergyRegenModifier() : 0.0f;
}

// ============================================================ the list

std::deque<Ability>& AbilityManager::GetAbilityList() {
  static std::deque<Ability> none;
  if (AbilityManager* am = LiveAbilityManager()) return am->abilityList;
  none.clear();
  return none;
}

int AbilityManager::GetAbilityCount() { return LiveAbilityManager() ? static_cast<int>(LiveAbilityManager()->abilityList.size()) : 0; }

int AbilityManager::GetAbilityIndex(const Ability& ability) {
  const AbilityManager* am = LiveAbilityManager();
  if (!am) return -1;
  for (std::size_t i = 0; i < am->abilityList.size(); ++i)
    if (&am->abilityList[i] == &ability) return static_cast<int>(i);
  return -1;
}

float AbilityManager::GetAbilityCurrentCD(int index) {
  const AbilityManager* am = LiveAbilityManager();
  if (!am || index < 0 || index >= static_cast<int>(am->abilityList.size())) return 0;
  return am->abilityList[std::size_t(index)].currentCD;
}

// An ability unlocked in play joins the bar once; the bar hears of it.
void AbilityManager::AddNewAbility(const Ability& ab) {
  AbilityManager* am = LiveAbilityManager();
  if (!am) return;
  for (const Ability& a : am->abilityList)
    if (a.ID == ab.ID) return;
  am->abilityList.push_back(ab.Clone());
  Ability& added = am->abilityList.back();
  added.Init();
  Velkin::OnNewAbility(added);
}

// ============================================================ pressing an ability

std::string AbilityManager::SelectAbility(int ID, int /*pointerID*/) {
  AbilityManager* am = LiveAbilityManager();
  if (!am) return "";
  return am->_SelectAbility(ID);
}

/*
 * A press: refused when the ability is not available; otherwise an ability
 * that needs a target waits for the player to pick one (with the mouse,
 * or with the first finger when the screen is being touched), and one that
 * needs none fires over the whole map at once.
 */
std::string AbilityManager::_SelectAbility(int ID) {
  if (ID < 0 || ID >= static_cast<int>(abilityList.size())) return "";
  Ability& ab = abilityList[std::size_t(ID)];
  vk::Log("{}   {}", ab.name, ab.requireTargetSelection ? "True" : "False");
  const std::string msg = ab.IsAvailable();
  if (!msg.empty()) return msg;
  if (ab.requireTargetSelection) {
    const vk::Input* in = vk::Input::instance;
    const int pointer = in && in->touchCount() > 0 ? 0 : -1;
    StartRoutine(SelectAbilityTargetRoutine(&ab, pointer));
  } else {
    _ActivateAbility(ab, glm::vec3(0.0f), nullptr);
  }
  return "";
}

bool AbilityManager::IsSelectingTarget() { return LiveAbilityManager() && LiveAbilityManager()->isSelectingTarget; }

void AbilityManager::ExitSelectingTargetMode() {
  if (AbilityManager* am = LiveAbilityManager()) am->isSelectingTarget = false;
}

// ============================================================ target selection

LayerMask AbilityManager::TargetMask(const Ability& ab) const {
  LayerMask mask = maskAOE;
  if (!ab.singleUnitTargeting) return mask;
  switch (ab.targetType) {
    case Ability::TargetType_::Hostile: mask |= Velkin::Mask(Velkin::GetLayerCreep()); break;
    case Ability::TargetType_::Friendly: mask |= Velkin::Mask(Velkin::GetLayerTower()); break;
    case Ability::TargetType_::Hybrid: mask |= Velkin::Mask(Velkin::GetLayerCreep(), Velkin::GetLayerTower()); break;
  }
  return mask;
}

// The ability's own marker, or the manager's scaled to the ability: one
// tile for a single-unit pick, the circle the ability covers otherwise.
vk::GameObject* AbilityManager::MarkerFor(const Ability& ab) const {
  if (ab.indicator) return ab.indicator;
  if (!defaultIndicator) return nullptr;
  const float s = ab.singleUnitTargeting ? BuildManager::GetGridSize() : 2 * ab.GetAOERadius();
  defaultIndicator->transform().SetLocalScale(glm::vec3(s));
  return defaultIndicator;
}

/*
 * The player picks the target: each frame the marker follows the ground
 * (or the unit) under the pointer, and a click, or a finger lifted, fires
 * the ability there. A pick that needs a unit and finds none is refused
 * with a message and costs nothing. The right button, Escape or the bar's
 * cancel button end the selection without firing. A press or a finger that
 * lands on the interface is the interface's, never a pick.
 */
vk::Routine AbilityManager::SelectAbilityTargetRoutine(Ability* ab, int pointer) {
  const int serial = ++selectionSerial_;
  co_await vk::NextFrame();
  vk::Handle<Unit> targetUnit;
  const LayerMask mask = TargetMask(*ab);
  vk::GameObject* marker = MarkerFor(*ab);
  selectingMarker_ = marker;
  glm::vec3 markerPos = marker ? marker->transform().position() : glm::vec3(0.0f);
  isSelectingTarget = true;
  Velkin::OnAbilityTargetSelectModeE(true);

  if (pointer >= 0) {
    while (isSelectingTarget && serial == selectionSerial_ && !Velkin::IsTouchStarting(pointer))
      co_await vk::NextFrame();
  }
  bool overUI = true;
  bool valid = true;
  for (;;) {
    const vk::Input* in = vk::Input::instance;
    if (!isSelectingTarget || serial != selectionSerial_ || (in && in->GetKeyDown(vk::Key::Escape))) break;
    const glm::vec3 screen = pointer < 0 ? glm::vec3(in ? in->mousePosition() : glm::vec2(0), 0.0f)
                                         : Velkin::GetTouchPosition(pointer);
    if (!overUI) {
      vk::RaycastHit hit;
      const vk::Camera* cam = vk::Camera::main();
      if (cam && vk::Physics::Raycast(cam->ScreenPointToRay(screen), hit, vk::kUnlimited, mask)) {
        markerPos = hit.point;
        targetUnit.Reset();
        valid = true;
        if (ab->singleUnitTargeting) {
          Unit* unit = hit.gameObject() ? hit.gameObject()->GetComponent<Unit>() : nullptr;
          if (unit) markerPos = unit->transform().position();
          targetUnit.Reset(unit);
          valid = unit != nullptr;
        }
      } else {
        valid = true;
      }
    }
    if (marker) {
      marker->transform().SetPosition(markerPos);
      marker->SetActive(true);
    }
    const bool confirm = pointer < 0 ? in && in->GetMouseButtonDown(0) : Velkin::IsTouchEnding(pointer);
    const bool cancel = pointer < 0 && in && in->GetMouseButtonDown(1);
    if (confirm) {
      if (!overUI) {
        if (!valid) Velkin::OnGameMessage("Invalid target for ability");
        else _ActivateAbility(*ab, markerPos, targetUnit.get());
      }
      break;
    }
    if (cancel) break;
    // a press on the interface is the interface's, not a pick
    vk::ui::EventSystem* es = vk::ui::EventSystem::current();
    overUI = es && es->IsPointerOverGameObject(pointer);
    co_await vk::NextFrame();
  }

  co_await vk::NextFrame();
  if (serial != selectionSerial_) {
    // A newer selection holds the pointer now; it shows its own marker.
    if (marker && marker != selectingMarker_) marker->SetActive(false);
    co_return;
  }
  if (marker) marker->SetActive(false);
  isSelectingTarget = false;
  Velkin::OnAbilityTargetSelectModeE(false);
}

// ============================================================ firing

void AbilityManager::ActivateAbility(Ability& ab, glm::vec3 pos, Unit* unit) {
  if (AbilityManager* am = LiveAbilityManager()) am->_ActivateAbility(ab, pos, unit);
}

// Energy is paid when the ability fires (the press checked it).
void AbilityManager::_ActivateAbility(Ability& ab, glm::vec3 pos, Unit* unit) {
  energy -= ab.GetCost();
  PublishAbilityEnergy(energy);
  ab.Activate(pos);
  if (ab.useDefaultEffect) StartRoutine(ApplyAbilityEffect(&ab, pos, vk::Handle<Unit>(unit)));
  Velkin::OnAbilityActivated(ab);
}

vk::Routine AbilityManager::CooldownRoutine(Ability* ab) {
  ab->currentCD = ab->GetCooldown();
  for (;;) {
    if (ab->currentCD <= 0) {
      Velkin::OnAbilityReady(*ab);
      co_return;
    }
    ab->currentCD -= vk::Time::deltaTime();
    co_await vk::NextFrame();
  }
}

/*
 * The effect lands after the ability's delay: on the chosen unit, on the
 * creeps and towers inside the circle around the point, or on every unit of
 * the map for an ability without a target. The hostile part (damage, stun,
 * slow, burn) reaches creeps, the friendly part (buffs, repair) towers; a
 * chosen unit gets both. A unit the query finds twice is hit once.
 */
vk::Routine AbilityManager::ApplyAbilityEffect(Ability* ab, glm::vec3 pos, vk::Handle<Unit> target) {
  const bool hadTarget = target.get() != nullptr;
  co_await vk::WaitSeconds(ab->effectDelay);
  std::vector<Unit*> hostiles;
  std::vector<Unit*> friendlies;
  if (hadTarget) {
    Unit* u = target.get();
    if (!u || u->IsDestroyed()) co_return;  // the unit died before the strike
    hostiles.push_back(u);
    friendlies.push_back(u);
  } else {
    const float radius = ab->requireTargetSelection ? ab->GetAOERadius() : vk::kUnlimited;
    std::vector<vk::Collider*> colliders;
    vk::Physics::OverlapSphere(
        pos, radius, colliders,
        Velkin::Mask(Velkin::GetLayerTower(), Velkin::GetLayerCreep(), Velkin::GetLayerCreepF()));
    for (vk::Collider* c : colliders) {
      vk::GameObject* go = c ? c->gameObject() : nullptr;
      if (!go) continue;
      const int layer = go->layer();
      Unit* u = nullptr;
      std::vector<Unit*>* into = nullptr;
      if (layer == Velkin::GetLayerCreep() || layer == Velkin::GetLayerCreepF()) {
        u = go->GetComponent<UnitCreep>();
        into = &hostiles;
      } else if (layer == Velkin::GetLayerTower()) {
        u = go->GetComponent<UnitTower>();
        into = &friendlies;
      }
      if (!u || u->IsDestroyed() || std::find(into->begin(), into->end(), u) != into->end()) continue;
      into->push_back(u);
    }
  }

  const AbilityEffect e = ab->GetActiveEffect();
  for (Unit* u : hostiles) {
    if (u->IsDestroyed()) continue;
    if (e.damageMax > 0) u->ApplyDamage(vk::Random::Range(e.damageMin, e.damageMax));
    if (u->IsDestroyed()) continue;
    if (e.stunChance > 0 && e.duration > 0 && vk::Random::Value() < e.stunChance) u->ApplyStun(e.duration);
    if (e.slow.IsValid()) u->ApplySlow(e.slow);
    if (e.dot.GetTotalDamage() > 0) u->ApplyDot(e.dot);
  }
  for (Unit* u : friendlies) {
    if (u->IsDestroyed()) continue;
    if (e.duration > 0) {
      if (e.damageBuff > 0) u->ABBuffDamage(e.damageBuff, e.duration);
      if (e.rangeBuff > 0) u->ABBuffRange(e.rangeBuff, e.duration);
      if (e.cooldownBuff > 0) u->ABBuffCooldown(e.cooldownBuff, e.duration);
    }
    if (e.HPGainMax > 0) u->RestoreHP(vk::Random::Range(e.HPGainMin, e.HPGainMax));
  }
}

// ============================================================ designer-set fields

VK_REGISTER_COMPONENT(td::AbilityManager, f) {
  f.Add("unavailableIDList", &AbilityManager::unavailableIDList);
  f.Add("defaultIndicator", &AbilityManager::defaultIndicator);
  f.Add("startWithFullEnergy", &AbilityManager::startWithFullEnergy);
  f.Add("onlyChargeOnSpawn", &AbilityManager::onlyChargeOnSpawn);
  f.Add("energyRate", &AbilityManager::energyRate);
  f.Add("fullEnergy", &AbilityManager::fullEnergy);
  f.Add("energy", &AbilityManager::energy);
}

}  // namespace td
