#include "units/unit_tower.h"

#include <algorithm>
#include <cmath>

#include "core/game_control.h"
#include "core/object_pool.h"
#include "core/resource_manager.h"
#include "core/velkin.h"
#include "paths/build_manager.h"
#include "paths/indicator_control.h"
#include "paths/platform_td.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/log.h"
#include "platform/mathf.h"
#include "platform/mesh_renderer.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "platform/ui/event_system.h"
#include "units/attack_instance.h"
#include "units/unit_attack.h"
#include "units/unit_index.h"
#include "units/unit_turret.h"

namespace td {

namespace {

// Where a sample of the build bar waits, far above every map, until a drag
// or a preview brings it onto a tile.
const glm::vec3 kSampleTowerParked(0.0f, 99999.0f, 0.0f);
// Seconds of game time between a mine's looks at the ground around it.
constexpr double kMineCheckInterval = 0.1;

}  // namespace

// ============================================================ price and worth

namespace tower_price {

void FitToCount(std::vector<int>& list, int n) { list.resize(std::size_t(std::max(0, n)), 0); }

std::vector<int> Scaled(const std::vector<int>& cost, float m) {
  std::vector<int> out;
  out.reserve(cost.size());
  for (int c : cost) out.push_back(vk::RoundHalfToEvenInt(float(c) * m));
  return out;
}

std::vector<int> Refund(const std::vector<int>& value, float ratio) {
  std::vector<int> out;
  out.reserve(value.size());
  for (int v : value) out.push_back(int(ratio * float(v)));
  return out;
}

}  // namespace tower_price

// ============================================================ called once at creation

void UnitTower::Awake() {
  isTower = true;
  gameObject()->SetLayer(Velkin::GetLayerTower());
  Unit::Awake();
  std::erase(nextLevelTowerList, nullptr);
  if (stats.empty()) stats.emplace_back();
}

void UnitTower::FixedUpdate() {
  Unit::FixedUpdate();
  AimTurret(*this);
}

/*
 * Set-up right after the build manager spawned the tower: every level's
 * lists get one entry per resource kind, the tower's worth starts at its
 * first price, and the routine of its kind starts. The routines idle while
 * the tower is under construction.
 */
void UnitTower::InitTower(int ID) {
  Init();
  instanceID = ID;
  removed_ = false;
  for (UnitStat& s : stats) {
    s.slow.effectID = instanceID;
    s.dot.effectID = instanceID;
    s.buff.effectID = instanceID;
  }
  FitLevelLists();
  value = stats[std::size_t(currentActiveStat)].cost;

  switch (type) {
    case TowerType_::Turret:
      SetupTargetLayerMask();
      StartRoutine(ScanForTargetRoutine(*this));
      StartRoutine(TurretRoutine(*this));
      break;
    case TowerType_::AOE:
      SetupTargetLayerMask();
      StartRoutine(AOETowerRoutine());
      break;
    case TowerType_::Support:
      maskTarget = Velkin::Mask(Velkin::GetLayerTower());
      StartRoutine(SupportRoutine(*this));
      break;
    case TowerType_::Resource:
      StartRoutine(ResourceTowerRoutine());
      break;
    case TowerType_::Mine:
      StartRoutine(MineRoutine());
      break;
    case TowerType_::Block:
      break;
  }
}

void UnitTower::SetPlatform(PlatformTD* platform, NodeTD* node) {
  occupiedPlatform.Reset(platform);
  occupiedNode = node;
}

void UnitTower::FitLevelLists() {
  const int n = ResourceManager::GetResourceCount();
  for (UnitStat& s : stats) {
    tower_price::FitToCount(s.rscGain, n);
    tower_price::FitToCount(s.cost, n);
  }
}

void UnitTower::SetupTargetLayerMask() {
  switch (targetMode) {
    case TargetMode_::Hybrid: maskTarget = Velkin::Mask(Velkin::GetLayerCreep(), Velkin::GetLayerCreepF()); break;
    case TargetMode_::Air: maskTarget = Velkin::Mask(Velkin::GetLayerCreepF()); break;
    case TargetMode_::Ground: maskTarget = Velkin::Mask(Velkin::GetLayerCreep()); break;
  }
}

// ============================================================ construction and sale

// A construction or teardown replaces the one under way: a tower sold while
// it is still going up is torn down from there and never reported built.
void UnitTower::Build(bool isUpgrade) {
  StopRoutine(building_);
  building_ = StartRoutine(Building(isUpgrade, stats[std::size_t(currentActiveStat)].buildDuration, false));
}

void UnitTower::UnBuild() {
  StopRoutine(building_);
  building_ = StartRoutine(Building(false, stats[std::size_t(currentActiveStat)].unBuildDuration, true));
}

void UnitTower::Sell() {
  if (!canBeSold || destroyed || construction == Construction_::Deconstructing) return;
  UnBuild();
}

void UnitTower::SetRenderersVisible(bool on) {
  for (vk::MeshRenderer* r : gameObject()->GetComponentsInChildren<vk::MeshRenderer>(true)) r->SetEnabled(on);
}

void UnitTower::SpawnTimedEffect(vk::GameObject* effect, bool autoReturn, float duration) {
  if (!effect) return;
  ObjectPoolManager::Spawn(effect, transform().position(), transform().rotation(), autoReturn ? duration : -1.0f);
}

/*
 * Construction (forward) or teardown (reverse). The progress runs over the
 * level's duration in scaled time; the end of a teardown pays the refund and
 * takes the tower out of play.
 */
vk::Routine UnitTower::Building(bool isUpgrade, float duration, bool reverse) {
  construction = reverse ? Construction_::Deconstructing : Construction_::Constructing;
  float elapsed = 0;
  buildProgress = 0;
  if (hideWhenBuilding) SetRenderersVisible(false);
  if (isUpgrade)
    Velkin::OnTowerUpgrading(*this);
  else
    Velkin::OnTowerConstructing(*this);
  SpawnTimedEffect(buildingEffect, destroyBuildingEffect, destroyBuildingDuration);
  co_await vk::NextFrame();

  if (reverse)
    PlayAnimDeconstruct();
  else
    PlayAnimConstruct();
  co_await vk::NextFrame();

  while (true) {
    elapsed += vk::Time::deltaTime();
    buildProgress = reverse ? (duration - elapsed) / duration : elapsed / duration;
    if (elapsed > duration) break;
    co_await vk::NextFrame();
  }

  construction = Construction_::None;
  buildProgress = 1;
  if (!reverse) {
    SetRenderersVisible(true);
    if (isUpgrade)
      Velkin::OnTowerUpgraded(*this);
    else
      Velkin::OnTowerConstructed(*this);
    SpawnTimedEffect(builtEffect, destroyBuiltEffect, destroyBuiltDuration);
    co_return;
  }
  ResourceManager::GainResource(GetValue());
  Velkin::OnTowerSold(*this);
  RemoveFromGame();
}

// ============================================================ upgrades

int UnitTower::ReadyToBeUpgrade() const {
  if (currentActiveStat < int(stats.size()) - 1) return 1;
  if (nextLevelTowerList.size() > 1 && nextLevelTowerList[1]) return 2;
  if (!nextLevelTowerList.empty() && nextLevelTowerList[0]) return 1;
  return 0;
}

std::string UnitTower::Upgrade(int ID) {
  const bool lastLevel = currentActiveStat >= int(stats.size()) - 1;
  if (nextLevelTowerList.empty() && lastLevel) return "Tower is at maximum level!";
  const std::vector<int> price = GetCost(ID);
  if (ResourceManager::HasSufficientResource(price) != -1) return "Insufficient Resource";
  ResourceManager::SpendResource(price);
  if (!lastLevel) return UpgradeToNextStat();
  return UpgradeToNextTower(ID);
}

std::string UnitTower::UpgradeToNextStat() {
  // A supporter's neighbours give back the old level's buff; its next pulse
  // hands out the new one.
  if (supportRoutineRunning) UnbuffAll();
  level += 1;
  currentActiveStat += 1;
  AddValue(stats[std::size_t(currentActiveStat)].cost);
  Build(true);
  return "";
}

/*
 * Turning into another kind: a fresh tower of that kind takes this one's
 * place, node and worth, one level up, and is selected in its stead. This
 * tower leaves at once, without the destroyed event and without giving up
 * the node, which the new tower now holds.
 */
std::string UnitTower::UpgradeToNextTower(int ID) {
  if (nextLevelTowerList.empty()) return "";
  const int i = std::clamp(ID, 0, int(nextLevelTowerList.size()) - 1);
  UnitTower* kind = nextLevelTowerList[std::size_t(i)];
  vk::GameObject* obj = vk::Instantiate(kind->gameObject(), transform().position(), transform().rotation());
  UnitTower* tower = obj ? obj->GetComponent<UnitTower>() : nullptr;
  if (!tower) return "";
  obj->SetActive(true);
  tower->InitTower(instanceID);
  tower->SetPlatform(occupiedPlatform.get(), occupiedNode);
  tower->AddValue(value);
  tower->level = level + 1;
  tower->Build(true);
  IndicatorControl::ShowTowerRangeIndicator(*tower);  // the new tower is selected in this one's stead
  removed_ = true;
  vk::DestroyImmediate(gameObject());
  return "";
}

std::vector<int> UnitTower::GetCost(int ID) const {
  if (isSampleTower)
    return tower_price::Scaled(stats[std::size_t(currentActiveStat)].cost, GetBuildCostMultiplier());
  const float m = GetUpgradeCostMultiplier();
  if (currentActiveStat < int(stats.size()) - 1)
    return tower_price::Scaled(stats[std::size_t(currentActiveStat + 1)].cost, m);
  if (ID >= 0 && ID < int(nextLevelTowerList.size()) && nextLevelTowerList[std::size_t(ID)]) {
    const UnitTower* next = nextLevelTowerList[std::size_t(ID)];
    return tower_price::Scaled(next->stats.empty() ? std::vector<int>{} : next->stats[0].cost, m);
  }
  vk::Log("no next level tower?");
  return {};
}

std::vector<int> UnitTower::GetCost() const {
  if (gameObject()->isTemplate() && !isSampleTower)
    return tower_price::Scaled(stats[std::size_t(currentActiveStat)].cost, GetBuildCostMultiplier());
  return GetCost(0);
}

float UnitTower::GetBuildCostMultiplier() const { return 1 - TowerPerks::Bonus(TowerPerkStat::BuildCost, prefabID); }
float UnitTower::GetUpgradeCostMultiplier() const {
  return 1 - TowerPerks::Bonus(TowerPerkStat::UpgradeCost, prefabID);
}

std::vector<int> UnitTower::GetValue() const {
  return tower_price::Refund(value, GameControl::GetSellTowerRefundRatio());
}

void UnitTower::AddValue(const std::vector<int>& list) {
  if (value.size() < list.size()) value.resize(list.size(), 0);
  for (std::size_t i = 0; i < list.size(); ++i) value[i] += list[i];
}

// ============================================================ sample tower

void UnitTower::SetAsSampleTower(UnitTower* src) {
  isSampleTower = true;
  srcTower = src;
  transform().SetPosition(kSampleTowerParked);
  const int n = ResourceManager::GetResourceCount();
  for (UnitStat& s : stats) tower_price::FitToCount(s.cost, n);
}

void UnitTower::SetAsSampleTower(BuildableTower* kind) { SetAsSampleTower(dynamic_cast<UnitTower*>(kind)); }

namespace {
// The pointer is over the interface (a picture that blocks it).
bool PointerOnUI(int pointerID) {
  vk::ui::EventSystem* es = vk::ui::EventSystem::current();
  return es && es->IsPointerOverGameObject(pointerID < 0 ? vk::ui::kMousePointer : pointerID);
}
}  // namespace

/*
 * Placement by drag and drop. The sample follows the pointer tile by tile
 * over the platforms (and rests on whatever the pointer is over elsewhere),
 * showing the build tile's status, until the player commits or gives up:
 * the primary button going down (or the finger lifting) builds its template
 * where it stands, unless the pointer is over the interface; Escape, the
 * secondary button or a cancel end it without building. A refused build is
 * shown to the player as a game message.
 */
vk::Routine UnitTower::DragNDropRoutine(int pointerID) {
  IndicatorControl::ShowTowerRangeIndicator(*this);  // the sample is selected, showing its range
  co_await vk::NextFrame();
  Velkin::OnDragNDrop(true);
  inDragNDropRoutine = true;
  // A finger that lifts is over nothing any more: the interface it was
  // lifted from is the one it was over the frame before.
  bool wasOnUI = false;
  // The mouse button that started the drag, still held: letting it go over
  // the world places the tower (a drag and drop); letting it go over the
  // interface leaves the tower following the pointer until the next click.
  bool heldFromStart = pointerID < 0 && vk::Input::instance && vk::Input::instance->GetMouseButton(0);
  while (inDragNDropRoutine) {
    const vk::Input* in = vk::Input::instance;
    if (in && in->GetKeyDown(vk::Key::Escape)) break;
    const glm::vec3 pointer = pointerID < 0 ? glm::vec3(in ? in->mousePosition() : glm::vec2(0.0f), 0.0f)
                                            : Velkin::GetTouchPosition(pointerID);
    const BuildInfo info = BuildManager::CheckBuildPoint(pointer, prefabID);
    PlaceSample(info, pointer);
    IndicatorControl::SetBuildTileIndicator(info);
    const bool onUI = PointerOnUI(pointerID) || (pointerID >= 0 && wasOnUI);
    wasOnUI = PointerOnUI(pointerID);
    bool released = false;
    if (heldFromStart && in && in->GetMouseButtonUp(0)) {
      heldFromStart = false;
      released = !onUI;
    }
    const bool commit = pointerID < 0 ? in && (in->GetMouseButtonDown(0) || released) : Velkin::IsTouchEnding(pointerID);
    if (commit) {
      if (!onUI && srcTower) {
        const std::string msg = BuildManager::BuildTower_(*srcTower, &info);
        if (!msg.empty()) Velkin::OnGameMessage(msg);
      }
      break;
    }
    if (pointerID < 0 && in && in->GetMouseButtonDown(1)) break;
    co_await vk::NextFrame();
  }
  inDragNDropRoutine = false;
  Velkin::OnDragNDrop(false);
  IndicatorControl::SetDragNDropPhase(false);
  gameObject()->SetActive(false);  // ends this routine: nothing may follow
}

// On a build tile the sample stands on it, turned like its platform; off
// the platforms it rests where the pointer's ray meets anything, or hangs 30
// units along the ray when it meets nothing.
void UnitTower::PlaceSample(const BuildInfo& info, glm::vec3 pointer) {
  if (info.status != TileStatus_::NoPlatform) {
    const glm::quat rot = info.platform ? info.platform->transform().rotation() : glm::quat(1, 0, 0, 0);
    transform().SetPositionAndRotation(info.position, rot);
    return;
  }
  const vk::Camera* cam = vk::Camera::main();
  if (!cam) return;
  const vk::Ray ray = cam->ScreenPointToRay(pointer);
  vk::RaycastHit hit;
  transform().SetPosition(vk::Physics::Raycast(ray, hit) ? hit.point : ray.GetPoint(30));
}

// ============================================================ death

void UnitTower::Destroyed(float) {
  if (destroyed) return;
  destroyed = true;
  Velkin::OnUnitTowerDestroyed(*this);
  RemoveFromGame();
}

/*
 * Off the node and out of play, once: a tower destroyed during its sale, or
 * sold twice over, leaves the game a single time.
 */
void UnitTower::RemoveFromGame() {
  if (removed_) return;
  removed_ = true;
  IndicatorControl::TowerRemoved(*this);
  destroyed = true;
  if (PlatformTD* platform = occupiedPlatform.get()) platform->UnbuildTower(occupiedNode);
  occupiedPlatform.Reset();
  occupiedNode = nullptr;
  const float d = PlayAnimDestroyed();
  Unit::Destroyed(d);
}

void UnitTower::IterateTargetPriority(int step) {
  targetPriority = Unit::TargetPriority_(int(StepTargetPriority(td::TargetPriority_(int(targetPriority)), step)));
}

void UnitTower::ChangeScanAngle(int angle) {
  ChangeUnitScanAngle(*this, angle);
  GameControl::ReportTowers();
}

// ============================================================ kind routines

vk::Routine UnitTower::WaitWhileStunnedOrBuilding() {
  while (stunned || IsInConstruction()) co_await vk::NextFrame();
}

// Pulses every cooldown on every live creep in range, and shows its effect
// also when the pulse finds nobody.
vk::Routine UnitTower::AOETowerRoutine() {
  while (true) {
    co_await vk::WaitSeconds(GetCooldown());
    co_await WaitWhileStunnedOrBuilding();
    UnitIndex::Lease lists;
    std::vector<Unit*>& hit = lists.units();
    UnitsInRange(transform().position(), GetRange(), 0, maskTarget, hit);
    for (Unit* u : hit) {
      AttackInstance attack(this, u);
      attack.Process();
      u->ApplyEffect(attack);
    }
    SpawnEffectObject();
  }
}

// Pays the level's listed amounts every cooldown, raised by the general
// resource-gain perks and those of resource towers; the list itself never
// changes.
vk::Routine UnitTower::ResourceTowerRoutine() {
  while (true) {
    co_await vk::WaitSeconds(GetCooldown());
    co_await WaitWhileStunnedOrBuilding();
    SpawnEffectObject();
    ResourceManager::GainResource(GetResourceGain(), &TowerPerks::RscTowerGain(), true);
  }
}

/*
 * A mine watches the ground within its range and, when anything walks in,
 * blasts every ground creep within its area radius and is gone. Flying
 * creeps pass over it whatever its target mode.
 */
vk::Routine UnitTower::MineRoutine() {
  const LayerMask ground = Velkin::Mask(Velkin::GetLayerCreep());
  while (true) {
    co_await vk::WaitSeconds(kMineCheckInterval);
    if (destroyed || IsInConstruction()) continue;
    UnitIndex::Lease lists;
    std::vector<Unit*>& hit = lists.units();
    UnitsInRange(transform().position(), GetRange(), 0, ground, hit);
    if (hit.empty()) continue;
    UnitsInRange(transform().position(), GetAOERadius(), 0, ground, hit);
    for (Unit* u : hit) {
      AttackInstance attack(this, u);
      attack.Process();
      u->ApplyEffect(attack);
    }
    SpawnEffectObject();
    Destroyed(0);
    co_return;
  }
}

// ============================================================ description

namespace {
std::string Pct(float fraction) { return vk::FormatFixed(fraction * 100, 0); }
}  // namespace

std::string UnitTower::GetDespStats() const {
  const UnitStat& s = stats[std::size_t(currentActiveStat)];
  if (s.useCustomDesp) return s.desp;
  std::string text;
  switch (type) {
    case TowerType_::Turret:
    case TowerType_::AOE:
    case TowerType_::Mine: {
      const float mn = GetDamageMin(), mx = GetDamageMax();
      if (mx > 0) {
        if (mn == mx)
          text += "Damage:\t\t " + vk::FormatFixed(mx, 0);
        else
          text += "Damage:\t\t " + vk::FormatFixed(mn, 0) + "-" + vk::FormatFixed(mx, 0);
      }
      if (GetAOERadius() > 0) text += " (AOE)";
      if (type != TowerType_::Mine && GetCooldown() > 0) text += "\nCooldown:\t " + vk::FormatFixed(GetCooldown(), 1) + "s";
      if (!text.empty()) text += "\n";
      if (GetCritChance() > 0) text += "\n" + Pct(GetCritChance()) + "% Chance to score critical hit";
      const Stun stun = GetStun();
      if (stun.IsValid()) text += "\n" + Pct(stun.chance) + "% Chance to stuns target";
      const Slow slow = GetSlow();
      if (slow.IsValid()) text += "\nSlows target for " + vk::FormatFixed(slow.duration, 1) + " seconds";
      const Dot dot = GetDot();
      if (dot.GetTotalDamage() > 0)
        text += "\nDamage target by " + vk::FormatFixed(dot.GetTotalDamage(), 0) + " over " +
                vk::FormatFixed(dot.duration, 0) + "s";
      if (DamageShieldOnly()) text += "\nDamage target's shield only";
      if (GetShieldBreak() > 0) text += "\n" + Pct(GetShieldBreak()) + "% Chance to break shield";
      if (GetShieldPierce() > 0) text += "\n" + Pct(GetShieldPierce()) + "% Chance to pierce shield";
      const InstantKill ik = GetInstantKill();
      if (ik.IsValid()) text += "\n" + Pct(ik.chance) + "% Chance to kill target instantly";
      break;
    }
    case TowerType_::Support: {
      const td::Buff& b = s.buff;
      if (b.damageBuff > 0) text += "Damage Buff: " + Pct(b.damageBuff) + "%";
      if (b.cooldownBuff > 0) text += "\nCooldown Buff: " + Pct(b.cooldownBuff) + "%";
      if (b.rangeBuff > 0) text += "\nRange Buff: " + Pct(b.rangeBuff) + "%";
      if (b.criticalBuff > 0) text += "\nCritical Buff: " + Pct(b.criticalBuff) + "%";
      if (b.hitBuff > 0) text += "\nHit Buff: " + Pct(b.hitBuff) + "%";
      if (b.dodgeBuff > 0) text += "\nDodge Buff: " + Pct(b.dodgeBuff) + "%";
      if (!text.empty()) text += "\n";
      if (b.regenHP > 0) {
        float amount = b.regenHP, period = 1;
        if (b.regenHP < 1) {
          amount = 1;
          period = 1 / b.regenHP;
        }
        text += "\nRegen " + vk::FormatFixed(amount, 0) + "HP every " + vk::FormatFixed(period, 0) + "s";
      }
      break;
    }
    case TowerType_::Resource: text = "Regenerate resource overtime"; break;
    case TowerType_::Block: break;
  }
  return text;
}

// ============================================================ designer-set fields

VK_ENUM(TowerType_, Turret, AOE, Support, Resource, Mine, Block);
VK_ENUM(TargetMode_, Hybrid, Air, Ground);

// A tower template sets these after the fields every unit has (its levels,
// turret parts and muzzles among them). What the tower learns in play (its
// worth, construction state, node, level) is not content.
VK_REGISTER_COMPONENT(UnitTower, f) {
  f.Base<Unit>();
  f.Add("type", &UnitTower::type);
  f.Add("targetMode", &UnitTower::targetMode);
  f.Add("disableInBuildManager", &UnitTower::disableInBuildManager);
  f.Add("canBeSold", &UnitTower::canBeSold);
  f.Add("disableFPS", &UnitTower::disableFPS);
  f.Add("FPSWeaponID", &UnitTower::FPSWeaponID);
  f.Add("nextLevelTowerList", &UnitTower::nextLevelTowerList);
  f.Add("prevLevelTower", &UnitTower::prevLevelTower);
  f.Add("hideWhenBuilding", &UnitTower::hideWhenBuilding);
  f.Add("buildingEffect", &UnitTower::buildingEffect);
  f.Add("destroyBuildingEffect", &UnitTower::destroyBuildingEffect);
  f.Add("destroyBuildingDuration", &UnitTower::destroyBuildingDuration);
  f.Add("builtEffect", &UnitTower::builtEffect);
  f.Add("destroyBuiltEffect", &UnitTower::destroyBuiltEffect);
  f.Add("destroyBuiltDuration", &UnitTower::destroyBuiltDuration);
}

}  // namespace td
