// The rules a unit follows when it picks and keeps a target: which of the
// units in range it chooses by its target priority, and the scan cone of a
// directional unit, narrower for acquiring than for keeping so a creep at
// the cone's edge is not dropped and picked again every scan.
#pragma once

#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace td {

// How a unit chooses among the units in range (the order is stored in
// content and cycled by the tower panel).
enum class TargetPriority_ { Nearest = 0, Weakest = 1, Toughest = 2, First = 3, Random = 4 };

// What the choice looks at for one unit in range.
struct TargetCandidate {
  float distance = 0;             // from the choosing unit
  float HP = 0;                   // current HP
  float distFromDestination = 0;  // path still to walk (creeps)
};

// The position of the chosen candidate, walking them in the order the range
// query returned them (the first one wins a tie), or -1 when there is none.
// Random draws one index from the game's random source; Toughest needs a
// candidate with HP above 0.
[[nodiscard]] int ChooseTarget(TargetPriority_ priority, std::span<const TargetCandidate> candidates);

// The priority after stepping by `step`, wrapping past either end.
[[nodiscard]] TargetPriority_ StepTargetPriority(TargetPriority_ current, int step) noexcept;

// Degrees between the cone's axis (the forward of `coneRot`) and the
// direction from `from` to `to`; 0 when the points coincide.
[[nodiscard]] float ConeAngle(const glm::quat& coneRot, const glm::vec3& from, const glm::vec3& to) noexcept;

// A new target is taken only within half the cone's width of its axis ...
[[nodiscard]] inline bool InAcquireCone(float angle, float fov) noexcept { return angle <= 0.5f * fov; }
// ... and a current one is kept until it is 0.6 of the width off the axis.
[[nodiscard]] inline bool OutOfKeepCone(float angle, float fov) noexcept { return angle >= 0.6f * fov; }

}  // namespace td
