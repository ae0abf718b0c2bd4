// Choosing a target among the units in range, and the scan cone of a unit
// that only looks one way.
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/random.h"
#include "platform/transform.h"
#include "units/unit_attack.h"

namespace td {
namespace {

using P = TargetPriority_;

TEST(CombatTargeting, EachPriorityPicksItsCreep) {
  //                  distance  HP   to destination
  const std::vector<TargetCandidate> inRange = {
      {6, 40, 12},  // 0
      {3, 80, 30},  // 1: nearest
      {9, 10, 20},  // 2: weakest
      {5, 95, 4},   // 3: toughest, and the one about to arrive
      {3, 95, 4},   // 4: ties with 1 and 3; later in the list, so never chosen
  };
  struct Row {
    P priority;
    int expected;
  };
  for (const Row r : {Row{P::Nearest, 1}, Row{P::Weakest, 2}, Row{P::Toughest, 3}, Row{P::First, 3}}) {
    SCOPED_TRACE(int(r.priority));
    EXPECT_EQ(ChooseTarget(r.priority, inRange), r.expected);
  }
  for (P p : {P::Nearest, P::Weakest, P::Toughest, P::First, P::Random})
    EXPECT_EQ(ChooseTarget(p, {}), -1);
}

TEST(CombatTargeting, ToughestNeedsACreepWithHPLeft) {
  const std::vector<TargetCandidate> dying = {{1, 0, 1}, {2, -3, 1}};
  EXPECT_EQ(ChooseTarget(P::Toughest, dying), -1);
}

TEST(CombatTargeting, RandomPicksEveryCandidateFromTheSeed) {
  const std::vector<TargetCandidate> three(3);
  vk::Random::Seed(11);
  std::vector<int> seen(3, 0);
  for (int i = 0; i < 300; ++i) ++seen[std::size_t(ChooseTarget(P::Random, three))];
  for (int n : seen) EXPECT_GT(n, 60);

  vk::Random::Seed(5);
  const int a = ChooseTarget(P::Random, three);
  vk::Rng twin(5);
  EXPECT_EQ(a, twin.Range(0, 3));
}

TEST(CombatTargeting, PriorityCyclesAroundBothEnds) {
  EXPECT_EQ(StepTargetPriority(P::Random, 1), P::Nearest);
  EXPECT_EQ(StepTargetPriority(P::Nearest, -1), P::Random);
  EXPECT_EQ(StepTargetPriority(P::Weakest, 1), P::Toughest);
}

// A cone 60 degrees wide facing +Z: a creep is taken at up to 30 degrees off
// its axis and, once taken, kept until 36 degrees.
TEST(CombatTargeting, ConeAcquiresAtHalfItsWidthAndKeepsToSixTenths) {
  const glm::quat axis = vk::EulerToQuat({0, 0, 0});
  auto at = [](float deg) {
    const float r = glm::radians(deg);
    return glm::vec3(10 * std::sin(r), 0, 10 * std::cos(r));
  };
  struct Row {
    float offAxis;
    bool acquired, kept;
  };
  for (const Row r : {Row{0, true, true}, Row{25, true, true}, Row{29.5f, true, true}, Row{31, false, true},
                      Row{35.5f, false, true}, Row{36.5f, false, false}, Row{-25, true, true},
                      Row{170, false, false}}) {
    SCOPED_TRACE(r.offAxis);
    const float angle = ConeAngle(axis, glm::vec3(0), at(r.offAxis));
    EXPECT_EQ(InAcquireCone(angle, 60), r.acquired);
    EXPECT_EQ(!OutOfKeepCone(angle, 60), r.kept);
  }
  // The cone turns with the unit: facing +X, a creep straight ahead on +X is on the axis.
  EXPECT_NEAR(ConeAngle(vk::EulerToQuat({0, 90, 0}), glm::vec3(0), {5, 0, 0}), 0, 1e-3);
}

}  // namespace
}  // namespace td
