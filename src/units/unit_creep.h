// UnitCreep: the enemy unit. The spawn manager takes a copy of a creep
// template from the pool and sets it on a path; from then on it walks the
// path's sections every fixed step, re-routes when the maze on a platform
// changes, and ends either at the destination (costing the player life) or
// destroyed (paying resources and life, spawning smaller creeps, counting a
// kill in its category).
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "paths/path_td.h"
#include "platform/handle.h"
#include "units/unit.h"

namespace td {

class UnitCreep : public Unit {
  VK_COMPONENT(UnitCreep)

 public:
  enum class CreepType_ { Default = 0, Offense = 1, Support = 2 };
  enum class CreepCategory_ {
    Default = 0, Vehicle = 1, Transport = 2, Tank = 3, MissileLauncher = 4, Drone = 5, MilitarySpecialForce = 6,
  };

  CreepType_ type = CreepType_::Default;              // walks only, attacks towers, or buffs creeps
  CreepCategory_ category = CreepCategory_::Default;  // kill-counter category
  int waveID = 0;
  bool flying = false;                   // flies straight across each section, ignores maze changes
  bool stopToAttack = false;             // an offense creep stands while it has a target
  float rotateSpd = 12;                  // turning rate toward the next point, fraction per second
  float moveSpeed = 3;                   // world units per second before slows
  bool rotateTowardsDestination = true;  // face the next point while walking
  bool rotateTowardsDestinationX = true; // also pitch toward it
  // The walk, read every fixed step (beside the fields above).
  glm::vec3 pathDynamicOffset{0.0f};     // sideways offset from the path, drawn at Init
  vk::Handle<PathTD> path;
  std::vector<glm::vec3> subPath;        // points of the section being walked
  int waypointID = 1;                    // section being walked
  int subWaypointID = 0;                 // next point of subPath
  float distFromDestination = 0;         // remaining path length, kept up to date while walking

  int lifeCost = 1;                      // life the player loses at each arrival
  int lifeValue = 0;                     // life the player gains when it is destroyed
  std::vector<int> valueRscMin;          // reward lower bounds, per resource kind
  std::vector<int> valueRscMax;          // reward upper bounds (excluded), per resource kind
  int valueEnergyGain = 0;               // ability energy gained when it is destroyed
  UnitCreep* spawnUponDestroyed = nullptr;  // creep template spawned when it is destroyed (shared content)
  int spawnUponDestroyedCount = 0;
  float spawnUnitHPMultiplier = 0.5f;    // fraction of HP and shield each spawned creep gets
  vk::GameObject* destinationEffObj = nullptr;  // effect template spawned at the destination
  bool autoDestroydestinationEff = true;
  float destinationEffDuration = 1;      // seconds before that effect returns to the pool

  // ---- engine hooks
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  // Sets the creep on path p; a creep spawned by a dying one (parentUnit)
  // carries on from where its parent was.
  void Init(PathTD* p, int ID, int wID, UnitCreep* parentUnit = nullptr);

  [[nodiscard]] float GetMoveSpeed() const { return moveSpeed * slowMultiplier; }
  [[nodiscard]] float GetDistFromDestination() const override { return distFromDestination; }
  [[nodiscard]] float CalculateDistFromDestination() const;
  [[nodiscard]] glm::vec3 GetPathDynamicOffset() const { return pathDynamicOffset; }
  void SetSubPath(const std::vector<glm::vec3>& list);
  // One step toward the point; true when it is reached.
  bool MoveToPoint(glm::vec3 point);

  void OnSubPathChanged(SubPath& sp);
  void ResetSubPath(SubPath& sp);
  void ReachDestination();
  void Destroyed(float delay = 0) override;

  // Which use of this copy the creep is in: Init counts each time it enters play.
  [[nodiscard]] std::uint32_t spawnGeneration() const noexcept { return spawnGeneration_; }

 private:
  // A route answer for the request tagged with this generation and section.
  void PathFinderCallback(const Route& route, std::uint32_t generation, int section);
  void EnterSection(int section);
  vk::Routine ReachDestination_(float delay);
  // The way to face toward goal from pos.
  [[nodiscard]] glm::quat FacingToward(const glm::vec3& goal, const glm::vec3& pos, const glm::vec3& look);

  // A creep walking straight at a point keeps facing the same way: the way
  // worked out at the start of the straight stays good while the creep is
  // where its own last step put it, heading for the same point.
  struct Facing {
    bool known = false;
    bool pitched = false;  // worked out with rotateTowardsDestinationX
    glm::vec3 goal{0.0f};
    glm::vec3 walkedTo{0.0f};
    glm::quat rotation{1, 0, 0, 0};
  };
  Facing facing_;
  std::uint32_t spawnGeneration_ = 0;
  std::vector<glm::vec3> sectionScratch_;  // section points read from the path, reused
  std::vector<int> rewardScratch_;          // the reward drawn at death, reused
};

[[nodiscard]] const char* CreepCategoryName(UnitCreep::CreepCategory_ c) noexcept;

}  // namespace td
