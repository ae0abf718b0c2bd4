/*
 * Target selection and scan cone arithmetic, kept as free functions that hold no state and see
 * only the values passed in. Callers must handle -1 from ChooseTarget before using it as an index.
 */
#include "units/unit_attack.h"

#include "platform/mathf.h"
#include "platform/random.h"

namespace td {

int ChooseTarget(TargetPriority_ priority, std::span<const TargetCandidate> candidates) {
  const int n = int(candidates.size());
  if (n == 0) return -1;
  int best = -1;
  switch (priority) {
    case TargetPriority_::Nearest:
      for (int i = 0; i < n; ++i)
        if (best < 0 || candidates[i].distance < candidates[best].distance) best = i;
      return best;
    case TargetPriority_::Weakest:
      for (int i = 0; i < n; ++i)
        if (best < 0 || candidates[i].HP < candidates[best].HP) best = i;
      return best;
    case TargetPriority_::Toughest: {
      // Starting from 0 with a strict comparison, HP of 0, 30, 30 gives index 1, and a list with
      // only zeros gives -1.
      float most = 0;
      for (int i = 0; i < n; ++i)
        if (candidates[i].HP > most) {
          most = candidates[i].HP;
          best = i;
        }
      return best;
    }
    case TargetPriority_::First:
      for (int i = 0; i < n; ++i)
        if (best < 0 || candidates[i].distFromDestination < candidates[best].distFromDestination) best = i;
      return best;
    case TargetPriority_::Random:
      return vk::Random::Range(0, n);
  }
  return -1;
}

TargetPriority_ StepTargetPriority(TargetPriority_ current, int step) noexcept {
  int p = int(current) + step;
  // Overshoot lands on the end itself, not the remainder: First (3) plus 2 is 5, which becomes
  // Nearest (0).
  if (p > int(TargetPriority_::Random)) p = int(TargetPriority_::Nearest);
  if (p < 0) p = int(TargetPriority_::Random);
  return TargetPriority_(p);
}

float ConeAngle(const glm::quat& coneRot, const glm::vec3& from, const glm::vec3& to) noexcept {
  const glm::vec3 dir = to - from;
  // Coinciding points have no direction to measure, so they count as lying on the axis.
  if (dir == glm::vec3(0.0f)) return 0;
  return vk::Angle(coneRot * glm::vec3(0, 0, 1), dir);
}

}  // namespace td
