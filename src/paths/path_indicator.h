// PathIndicator: shows the player where creeps will walk. An emitter runs
// along one path from its spawn point to its end, again and again, and
// drops a mark every `updateRate` seconds turned to its heading, so the
// route reads as a moving trail of chevrons. It walks the sections creeps
// walk, and when a tower re-routes the platform section it is in, it turns
// onto the new route from where it stands.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/routine.h"

namespace vk {
class ParticleSystem;
class Transform;
}  // namespace vk

namespace td {

class PathTD;
class SubPath;

class PathIndicator : public vk::Component {
  VK_COMPONENT(PathIndicator)

 public:
  vk::Handle<PathTD> path;                // the path to follow
  vk::ParticleSystem* pSystem = nullptr;  // the emitter that moves and drops the marks
  vk::Transform* indicatorT = nullptr;    // what moves: pSystem's transform, taken at start
  float delayBeforeStart = 2;             // seconds of game time before it sets off
  float speed = 5;                        // world units per second
  float updateRate = 0.1f;                // seconds between two marks
  std::vector<glm::vec3> subPath;         // the points of the section being walked
  int waypointID = 1;                     // the section being walked
  int subWaypointID = 0;                  // the point of subPath it is heading for
  bool moving = false;                    // set once the start delay has passed

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnSubPathChanged(SubPath& platformSubPath);
  // Back to the start of the walk: the spawn point at the very start and on
  // a path that does not loop; otherwise on from where it stands to the
  // loop point's section.
  void Reset(bool initial);
  // One frame's step toward `point`; true when the step began within 0.1 of it.
  bool MoveToPoint(const glm::vec3& point);

  // Marks are laid flat, turned by the heading in radians: degrees times this.
  static constexpr float kDegToRad = 0.017453292f;

 private:
  vk::Routine MoveRoutine();
  vk::Routine EmitRoutine();
  void NextPoint();
};

}  // namespace td
