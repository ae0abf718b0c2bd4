#include "units/unit_creep.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/registry.h"
#include "core/game_control.h"
#include "core/object_pool.h"
#include "core/perk_bonus.h"
#include "core/resource_manager.h"
#include "core/velkin.h"
#include "paths/path_finder.h"
#include "paths/platform_td.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "units/battle_hooks.h"
#include "units/score_counter.h"
#include "units/unit_turret.h"

namespace td {

namespace {

// Below this distance a creep stands on its goal point.
constexpr float kReachedDistance = 0.005f;
// A creep within this of facing its way (the cosine of half the angle
// left, under a fifth of a degree) has turned: turning on would only move
// its facing by rounding.
constexpr float kFacingHair = 1.0f - 1e-6f;

struct CategoryInfo {
  const char* name;   // enumeration name
  const char* key;    // kill counter in the player store; none for Default
  const char* label;  // log label
};

const CategoryInfo& Info(UnitCreep::CreepCategory_ c) {
  static const CategoryInfo table[] = {
      {"Default", nullptr, nullptr},
      {"Vehicle", "VehicleDestroyedCount", "Vehicle"},
      {"Transport", "TransportDestroyedCount", "Transport"},
      {"Tank", "TankDestroyedCount", "Tank"},
      {"MissileLauncher", "MissileLauncherDestroyedCount", "Missile Launcher"},
      {"Drone", "DroneDestroyedCount", "Drone"},
      {"MilitarySpecialForce", "MilitarySpecialForceDestroyedCount", "Military Special Forces"},
  };
  const int i = int(c);
  return table[i >= 0 && i < 7 ? i : 0];
}

void FitToLength(std::vector<int>& list, int n) { list.resize(std::size_t(std::max(0, n)), 0); }

}  // namespace

const char* CreepCategoryName(UnitCreep::CreepCategory_ c) noexcept { return Info(c).name; }

// ============================================================ creation and set-up

// Every creep can be found by range queries and shots: one without a
// collision shape of its own gets a sphere.
void UnitCreep::Awake() {
  isCreep = true;
  gameObject()->SetLayer(flying ? Velkin::GetLayerCreepF() : Velkin::GetLayerCreep());
  Unit::Awake();
  if (!GetComponent<vk::Collider>()) gameObject()->AddComponent<vk::SphereCollider>();
}

void UnitCreep::OnEnable() {
  Unit::OnEnable();
  SubPath::Subscribe(SubPath::PathChangedHandler::Of<&UnitCreep::OnSubPathChanged>(this));
}

void UnitCreep::OnDisable() {
  Unit::OnDisable();
  SubPath::Unsubscribe(SubPath::PathChangedHandler::Of<&UnitCreep::OnSubPathChanged>(this));
}

/*
 * Sets the creep on its path. Its sideways offset is drawn once and kept for
 * the whole walk, so creeps of one path walk side by side. A creep spawned
 * by a dying one takes over its parent's place on the path and a share of
 * its parent's HP and shield.
 */
void UnitCreep::Init(PathTD* p, int ID, int wID, UnitCreep* parentUnit) {
  Unit::Init();
  ++spawnGeneration_;
  facing_.known = false;
  path.Reset(p);
  instanceID = ID;
  waveID = wID;

  const float d = p ? p->dynamicOffset : 0.0f;
  const float ox = vk::Random::Range(-d, d);
  const float oz = vk::Random::Range(-d, d);
  pathDynamicOffset = glm::vec3(ox, 0, oz);
  transform().SetPosition(transform().position() + pathDynamicOffset);
  transform().SnapInterpolation();

  if (!parentUnit) {
    waypointID = 1;
    subWaypointID = 0;
    EnterSection(waypointID);
  } else {
    waypointID = parentUnit->waypointID;
    subWaypointID = parentUnit->subWaypointID;
    SetSubPath(parentUnit->subPath);
    defaultHP = parentUnit->defaultHP * parentUnit->spawnUnitHPMultiplier;
    HP = GetFullHP();
    defaultShield = parentUnit->defaultShield * parentUnit->spawnUnitHPMultiplier;
    shield = GetFullShield();
  }
  distFromDestination = CalculateDistFromDestination();

  if (type == CreepType_::Offense) {
    maskTarget = Velkin::Mask(Velkin::GetLayerTower());
    StartRoutine(ScanForTargetRoutine(*this));
    StartRoutine(TurretRoutine(*this));
  } else if (type == CreepType_::Support) {
    maskTarget = Velkin::Mask(Velkin::GetLayerCreep(), Velkin::GetLayerCreepF());
    StartRoutine(SupportRoutine(*this));
  }

  const int kinds = ResourceManager::GetResourceCount();
  FitToLength(valueRscMin, kinds);
  FitToLength(valueRscMax, kinds);
  rewardScratch_.reserve(valueRscMin.size());
  PlayAnimSpawn();
}

// ============================================================ walking

void UnitCreep::FixedUpdate() {
  Unit::FixedUpdate();
  AimTurret(*this);
  if (stunned || destroyed) return;
  const PathTD* p = path.get();
  if (!p || subPath.empty()) return;
  if (subWaypointID >= int(subPath.size())) subWaypointID = int(subPath.size()) - 1;
  if (!MoveToPoint(subPath[std::size_t(subWaypointID)])) return;
  if (++subWaypointID < int(subPath.size())) return;
  subWaypointID = 0;
  ++waypointID;
  if (waypointID >= p->GetPathWPCount()) ReachDestination();
  else EnterSection(waypointID);
}

void UnitCreep::LateUpdate() { PlayAnimMove(GetMoveSpeed()); }

// The points of a section as the path has them now.
void UnitCreep::EnterSection(int section) {
  const PathTD* p = path.get();
  if (!p) return;
  p->GetWPSectionPath(section, sectionScratch_);
  SetSubPath(sectionScratch_);
}

/*
 * A flying creep crosses every section in a straight line. A section with no
 * points (a platform crossing whose route was never found) is crossed
 * straight through the middle of the waypoints on either side instead of
 * leaving the creep with nowhere to go.
 */
void UnitCreep::SetSubPath(const std::vector<glm::vec3>& list) {
  if (&list != &subPath) subPath.assign(list.begin(), list.end());
  if (subPath.empty()) {
    const PathTD* p = path.get();
    const bool known = p && waypointID >= 0 && waypointID < int(p->wpSectionList.size());
    const SubPath* sp = known ? p->wpSectionList[std::size_t(waypointID)].GetSubPath() : nullptr;
    const vk::GameObject* a = sp ? sp->connectStart.get() : nullptr;
    const vk::GameObject* b = sp ? sp->connectEnd.get() : nullptr;
    glm::vec3 fallback = transform().position() - pathDynamicOffset;
    if (a && b) fallback = (a->transform().position() + b->transform().position()) * 0.5f;
    else if (known && p->wpSectionList[std::size_t(waypointID)].waypointT)
      fallback = p->wpSectionList[std::size_t(waypointID)].waypointT->transform().position();
    vk::LogWarning("{}: no route across section {}, walking straight on", unitName, waypointID);
    subPath.push_back(fallback);
  }
  if (flying && subPath.size() > 1) {
    const glm::vec3 last = subPath.back();
    subPath.resize(2);
    subPath[1] = last;
    subWaypointID = std::min(subWaypointID, 1);
  }
}

/*
 * One fixed step toward a point (shifted by the creep's offset): turn toward
 * it, then move by the speed of this step without overshooting. The
 * remaining distance falls by a whole step's length even when the move was
 * shorter.
 */
bool UnitCreep::MoveToPoint(glm::vec3 point) {
  if (type == CreepType_::Offense && stopToAttack && target) return false;
  const glm::vec3 goal = point + pathDynamicOffset;
  vk::Transform& t = transform();
  const glm::vec3 pos = t.position();
  const float dist = glm::distance(pos, goal);
  if (dist < kReachedDistance) return true;

  const float step = vk::Time::fixedDeltaTime();
  if (rotateTowardsDestination && moveSpeed > 0) {
    const glm::vec3 look = rotateTowardsDestinationX ? goal - pos : glm::vec3(goal.x, pos.y, goal.z) - pos;
    if (glm::dot(look, look) > 1e-12f) {
      const float f = std::clamp(rotateSpd * step, 0.0f, 1.0f);
      const glm::quat want = FacingToward(goal, pos, look);
      const glm::quat now = t.rotation();
      if (std::abs(glm::dot(now, want)) < kFacingHair) t.SetRotation(glm::slerp(now, want, f));
    }
  }
  const float move = std::min(dist, GetMoveSpeed() * step);
  t.SetPosition(pos + (goal - pos) / dist * move);
  facing_.walkedTo = t.position();
  distFromDestination -= GetMoveSpeed() * step;
  return false;
}

glm::quat UnitCreep::FacingToward(const glm::vec3& goal, const glm::vec3& pos, const glm::vec3& look) {
  Facing& f = facing_;
  if (f.known && f.goal == goal && f.walkedTo == pos && f.pitched == rotateTowardsDestinationX) return f.rotation;
  f.known = true;
  f.pitched = rotateTowardsDestinationX;
  f.goal = goal;
  f.rotation = vk::LookRotation(look);
  return f.rotation;
}

float UnitCreep::CalculateDistFromDestination() const {
  const PathTD* p = path.get();
  if (!p) return 0;
  float sum = 0;
  if (subWaypointID >= 0 && subWaypointID < int(subPath.size())) {
    sum += glm::distance(transform().position(), subPath[std::size_t(subWaypointID)] + pathDynamicOffset);
    for (std::size_t i = std::size_t(subWaypointID) + 1; i < subPath.size(); ++i)
      sum += glm::distance(subPath[i - 1], subPath[i]);
  }
  return sum + p->GetPathDistance(waypointID + 1);
}

// ============================================================ re-routing

// Only walking creeps inside the changed section of their own path re-route.
void UnitCreep::OnSubPathChanged(SubPath& sp) {
  if (flying || destroyed) return;
  if (!sp.parentPath.Refers(path.get()) || sp.wpIDPlatform != waypointID) return;
  ResetSubPath(sp);
}

/*
 * Asks for a route from the cell half a grid cell ahead of the creep (toward
 * the point it is heading for) to the sub-path's exit. The answer is tagged
 * with this use of the creep and this section: it is dropped if the creep
 * has left the section, died or been reused by the time it arrives.
 */
void UnitCreep::ResetSubPath(SubPath& sp) {
  PlatformTD* platform = sp.parentPlatform.get();
  if (!platform || !platform->nodeGraph) return;
  const glm::vec3 pos = transform().position();
  glm::vec3 ahead = pos;
  if (!subPath.empty()) {
    const glm::vec3 next = subPath[std::size_t(std::clamp(subWaypointID, 0, int(subPath.size()) - 1))];
    glm::vec3 dir = next + pathDynamicOffset - pos;
    if (glm::dot(dir, dir) > 1e-12f) ahead += glm::normalize(dir) * (platform->GetGridSize() * 0.5f);
  }
  NodeTD* start = PathFinder::GetNearestNode(ahead, *platform->nodeGraph);
  vk::Handle<UnitCreep> self(this);
  const std::uint32_t generation = spawnGeneration_;
  const int section = waypointID;
  PathFinder::GetPath(start, sp.endN, platform->nodeGraph, [self, generation, section](Route route) {
    if (UnitCreep* c = self.get()) c->PathFinderCallback(route, generation, section);
  });
}

void UnitCreep::PathFinderCallback(const Route& route, std::uint32_t generation, int section) {
  if (generation != spawnGeneration_ || section != waypointID || destroyed) return;
  if (route.empty()) return;  // no way found: keep walking the route it has
  SetSubPath(route);
  subWaypointID = 0;
  distFromDestination = CalculateDistFromDestination();
}

// ============================================================ the two endings

/*
 * At the destination the creep costs the player life. On a looping path it
 * walks on from the loop point and costs life again at each arrival; it
 * stays in play, so its wave keeps counting it until it is destroyed.
 * Otherwise it leaves play: its wave counts it out and it goes back to the
 * pool after its arrival animation, with no reward and no kill.
 */
void UnitCreep::ReachDestination() {
  if (destinationEffObj) {
    ObjectPoolManager::Spawn(destinationEffObj, transform().position(), transform().rotation(),
                             autoDestroydestinationEff ? destinationEffDuration : -1.0f);
  }
  GameControl::OnCreepReachDestination(*this);
  PathTD* p = path.get();
  const bool loops = p && p->loop;
  if (!loops && BattleHooks::creepReachedDestination) BattleHooks::creepReachedDestination(*this);
  Velkin::OnCreepDestination(*this);

  if (loops) {
    // From the last point the creep heads for the loop point's section as
    // the path has it now (a route through a maze as last searched), then
    // on; a fixed line and a maze path loop the same way.
    subWaypointID = 0;
    waypointID = p->GetLoopPoint();
    EnterSection(waypointID);
    distFromDestination = CalculateDistFromDestination();
    return;
  }
  destroyed = true;
  StartRoutine(ReachDestination_(PlayAnimDestination()));
}

vk::Routine UnitCreep::ReachDestination_(float delay) {
  co_await vk::WaitSeconds(delay);
  ObjectPoolManager::Unspawn(gameObject());
}

/*
 * Death. The kill is counted, and the rewards paid, by the first call only;
 * a creep hit again during its death animation pays nothing more.
 */
void UnitCreep::Destroyed(float) {
  const CategoryInfo& info = Info(category);
  vk::Log(" + {}", info.name);
  if (!destroyed && info.key) {
    const int total = ScoreCounter::Add(info.key, 1);
    vk::Log("{} {}", info.label, total);
  }
  if (GameControl* gc = GameControl::instance.get()) {
    gc->Test(GameState::Prepare);
    gc->Test(GameState::Halt);
  }
  if (destroyed) return;
  destroyed = true;

  if (!valueRscMin.empty()) {
    std::vector<int>& reward = rewardScratch_;  // kept between kills: a kill allocates nothing
    reward.assign(valueRscMin.size(), 0);
    for (std::size_t i = 0; i < valueRscMin.size(); ++i) {
      const int hi = i < valueRscMax.size() ? valueRscMax[i] : valueRscMin[i];
      reward[i] = vk::Random::Range(valueRscMin[i], hi);
    }
    ResourceManager::GainResource(reward, &PerkBonus::RscCreepKilled(), true);
  }
  if (BattleHooks::gainEnergy) BattleHooks::gainEnergy(valueEnergyGain + static_cast<int>(PerkBonus::EnergyCreepKilled()));
  if (lifeValue > 0) GameControl::GainLife(lifeValue);

  if (spawnUponDestroyed && spawnUponDestroyedCount > 0) {
    for (int i = 0; i < spawnUponDestroyedCount; ++i) {
      const glm::vec3 offset(vk::Random::Range(-0.5f, 0.5f), 0, vk::Random::Range(-0.5f, 0.5f));
      vk::GameObject* go = ObjectPoolManager::Spawn(spawnUponDestroyed->gameObject(),
                                                    transform().position() + offset, transform().rotation());
      UnitCreep* child = go ? go->GetComponent<UnitCreep>() : nullptr;
      if (!child) continue;
      child->waveID = waveID;
      const int id = BattleHooks::addDestroyedSpawn ? BattleHooks::addDestroyedSpawn(*child) : 0;
      child->Init(path.get(), id, waveID, this);
    }
  }

  if (BattleHooks::creepDestroyed) BattleHooks::creepDestroyed(*this);
  Velkin::OnUnitCreepDestroyed(*this);
  Unit::Destroyed(PlayAnimDestroyed());
}


// ============================================================ designer-set fields

VK_ENUM(UnitCreep::CreepType_, Default, Offense, Support);
VK_ENUM(UnitCreep::CreepCategory_, Default, Vehicle, Transport, Tank, MissileLauncher, Drone, MilitarySpecialForce);

VK_REGISTER_COMPONENT(UnitCreep, f) {
  f.Base<Unit>();
  f.Add("type", &UnitCreep::type);
  f.Add("category", &UnitCreep::category);
  f.Add("flying", &UnitCreep::flying);
  f.Add("stopToAttack", &UnitCreep::stopToAttack);
  f.Add("rotateSpd", &UnitCreep::rotateSpd);
  f.Add("moveSpeed", &UnitCreep::moveSpeed);
  f.Add("rotateTowardsDestination", &UnitCreep::rotateTowardsDestination);
  f.Add("rotateTowardsDestinationX", &UnitCreep::rotateTowardsDestinationX);
  f.Add("lifeCost", &UnitCreep::lifeCost);
  f.Add("lifeValue", &UnitCreep::lifeValue);
  f.Add("valueRscMin", &UnitCreep::valueRscMin);
  f.Add("valueRscMax", &UnitCreep::valueRscMax);
  f.Add("valueEnergyGain", &UnitCreep::valueEnergyGain);
  f.Add("spawnUponDestroyed", &UnitCreep::spawnUponDestroyed);
  f.Add("spawnUponDestroyedCount", &UnitCreep::spawnUponDestroyedCount);
  f.Add("spawnUnitHPMultiplier", &UnitCreep::spawnUnitHPMultiplier);
  f.Add("destinationEffObj", &UnitCreep::destinationEffObj);
  f.Add("autoDestroydestinationEff", &UnitCreep::autoDestroydestinationEff);
  f.Add("destinationEffDuration", &UnitCreep::destinationEffDuration);
}

}  // namespace td
