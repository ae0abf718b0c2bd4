#include "units/unit_tower.h"

#include <algorithm>
#include <cmath>

#include "core/game_control.h"
#include "core/object_pool.h"
#include "core/resource_manager.h"
#include "core/velkin.h"
#include "paths/indicator_control.h"
#include "paths/platform_td.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/log.h"
#include "platform/mathf.h"
#include "platform/mesh_renderer.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "units/unit_attack.h"
#include "units/tower_kinds.h"
#include "units/unit_turret.h"

namespace td {

namespace {

// Where a sample of the build bar waits, far above every map, until a drag
// or a preview brings it onto a tile.
const glm::vec3 kSampleTowerParked(0.0f, 99999.0f, 0.0f);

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

  StartKindRoutines(*this);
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
