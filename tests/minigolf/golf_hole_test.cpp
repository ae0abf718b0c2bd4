// The rules of mini-golf: holes made from a seed, the roll of the ball with
// its wind, slopes, walls and cup, and the shot a drag gives.
#include "minigolf/golf_hole.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "golf_shots.h"

namespace {

using golf::Ball;
using golf::Hole;

constexpr float kDt = 1.0f / 60.0f;

// A flat, calm, empty hole: the cup far to the right.
Hole Flat() {
  Hole h;
  // Tee and cup share y = 260, so a shot straight along x runs on the line between them, and any
  // sideways drift comes from what a test adds.
  h.tee = {100, 260};
  h.cup = {1000, 260};
  return h;
}

TEST(GolfHole, TheSameSeedGivesTheSameHoleAndEveryHoleIsFairlyLaidOut) {
  for (std::uint64_t seed : {1ULL, 7ULL, 2026ULL, 99991ULL}) {
    for (int n = 1; n <= 9; ++n) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " hole " << n);
      // The two holes come from separate calls with equal arguments and are compared exactly, so
      // Generate may not depend on earlier calls.
      const Hole a = golf::Generate(seed, n), b = golf::Generate(seed, n);
      EXPECT_EQ(a.tee, b.tee);
      EXPECT_EQ(a.cup, b.cup);
      EXPECT_EQ(a.wind, b.wind);
      ASSERT_EQ(a.walls.size(), b.walls.size());
      ASSERT_EQ(a.slopes.size(), b.slopes.size());
      EXPECT_GE(a.slopes.size(), 2u) << "every hole has slopes to read";
      EXPECT_FALSE(a.walls.empty());
      EXPECT_GT(glm::length(a.cup - a.tee), 600.0f) << "the cup is across the course";
      for (const golf::Box& w : a.walls) {
        EXPECT_FALSE(w.Contains(a.tee));
        // Clamping the cup into the box gives the wall's nearest point to it. That gap must exceed
        // both radii together, so a ball centred on the cup touches no wall; a cup inside a wall
        // would give 0 and fail.
        EXPECT_GT(glm::length(glm::clamp(a.cup, w.min, w.max) - a.cup), a.cupRadius + a.ballRadius);
      }
      for (const golf::Slope& s : a.slopes) EXPECT_FALSE(s.area.Contains(a.tee));
    }
    EXPECT_NE(golf::Generate(seed, 1).cup, golf::Generate(seed, 2).cup);
  }
  EXPECT_NE(golf::Generate(1, 3).cup, golf::Generate(2, 3).cup);
}

TEST(GolfHole, ADragShootsAwayFromThePullWithItsStrength) {
  // Strength is the pull's length over the longest pull: 90 / 180 = 0.5, while 400 / 180 is over 2
  // and is capped at 1.
  EXPECT_FLOAT_EQ(golf::ShotStrength({90, 0}, 180), 0.5f);
  EXPECT_FLOAT_EQ(golf::ShotStrength({0, 400}, 180), 1.0f) << "pulling further adds nothing";
  // The velocity has the sign of the vector passed in, which is the ball minus the end of the
  // drag: dragging 90 to the right gives (-90, 0) and a shot to the left.
  const glm::vec2 v = golf::ShotVelocity({-90, 0}, 180);
  EXPECT_FLOAT_EQ(v.x, -0.5f * golf::kMaxShotSpeed);
  EXPECT_FLOAT_EQ(v.y, 0.0f);
  // A pull of no length has no direction, so the result must be exactly zero and not the NaN that
  // normalising it would give.
  EXPECT_EQ(golf::ShotVelocity({0, 0}, 180), glm::vec2(0.0f));

  Ball rolling;
  rolling.moving = true;
  rolling.velocity = {100, 0};
  golf::Hit(rolling, {0, 500});
  EXPECT_EQ(rolling.velocity, glm::vec2(100, 0)) << "a rolling ball cannot be hit again";
}

TEST(GolfHole, WindAndSlopesPushARollingBallAndWallsSendItBack) {
  const Hole calm = Flat();
  const golf::Outcome straight = golf::Simulate(calm, calm.tee, {500, 0}, kDt);
  EXPECT_FALSE(straight.ball.moving);
  EXPECT_NEAR(straight.ball.position.y, calm.tee.y, 1e-3f) << "no wind, no slope: a straight line";
  // The free roll passes x = 400. The wall case below relies on this: its wall at 300 is well
  // within reach of the same shot.
  EXPECT_GT(straight.ball.position.x, calm.tee.x + 300.0f);

  Hole windy = Flat();
  windy.wind = {0, 50};
  EXPECT_GT(golf::Simulate(windy, windy.tee, {500, 0}, kDt).ball.position.y, calm.tee.y + 20.0f);

  Hole sloped = Flat();
  // The slope begins at x = 150, so the ball leaves the tee at 100 on flat ground and is pushed
  // towards smaller y only once it has rolled in.
  sloped.slopes.push_back({{{150, 0}, {700, 520}}, {0, -100}});
  EXPECT_LT(golf::Simulate(sloped, sloped.tee, {500, 0}, kDt).ball.position.y, calm.tee.y - 20.0f);

  Hole walled = Flat();
  // The wall spans y from 200 to 320, squarely across the shot's line at 260.
  walled.walls.push_back({{300, 200}, {330, 320}});
  const golf::Outcome back = golf::Simulate(walled, walled.tee, {500, 0}, kDt);
  EXPECT_LT(back.ball.position.x, 300.0f) << "the ball comes back off the wall";
}

TEST(GolfHole, ASlowBallDropsIntoTheCupAndAFastOneRunsOver) {
  Hole h = Flat();
  h.cup = {400, 260};
  // Just enough to reach the cup: it rolls in.
  const golf::Outcome gentle = golf::Simulate(h, h.tee, {420, 0}, kDt);
  EXPECT_TRUE(gentle.ball.holed);
  // Exact equality: a holed ball is placed on the cup's centre, not left where it crossed the rim.
  EXPECT_EQ(gentle.ball.position, h.cup);
  // Full strength: over the cup and on.
  const golf::Outcome hard = golf::Simulate(h, h.tee, {golf::kMaxShotSpeed, 0}, kDt);
  EXPECT_FALSE(hard.ball.holed);
  EXPECT_GT(hard.ball.position.x, 500.0f);
}

// The nine holes the game ships can all be played out in a few strokes.
TEST(GolfHole, EveryHoleOfTheShippedCourseCanBeSunk) {
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    const Hole h = golf::Generate(2026, n);
    // PlayHole takes the best single shot from each resting place and stops after eight strokes by
    // default, so a hole that needs more fails the check on the last shot.
    const auto shots = golf_test::PlayHole(h, 180.0f, kDt);
    ASSERT_FALSE(shots.empty());
    EXPECT_TRUE(shots.back().outcome.ball.holed) << shots.size() << " strokes";
  }
}

}  // namespace
