// The rules of the side mini-golf game, apart from any screen: a hole made
// from a seed (its ground with slopes, walls, the tee, the cup and the
// wind), the ball rolling on it step by step, and the shot a drag gives.
//
// The hole is a flat rectangle seen from above, in course units (the
// course is drawn one unit to one interface unit). Slopes are patches of
// ground that pull a rolling ball downhill; the wind pushes it the same way
// everywhere on the hole. A ball slows down by rolling friction, bounces off
// the walls, and drops into the cup when it crosses it slowly enough; a
// faster ball runs over the cup.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace golf {

// An axis-aligned patch of the course, from its lower-left to upper-right corner.
struct Box {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  [[nodiscard]] bool Contains(glm::vec2 p) const noexcept {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  [[nodiscard]] glm::vec2 Centre() const noexcept { return (min + max) * 0.5f; }
  [[nodiscard]] glm::vec2 Size() const noexcept { return max - min; }
};

// A slope: inside its patch a ball is pulled along `downhill` (units per
// second squared).
struct Slope {
  Box area;
  glm::vec2 downhill{0.0f};
};

struct Hole {
  int number = 1;
  glm::vec2 size{1120.0f, 520.0f};  // the course, units
  glm::vec2 tee{0.0f};
  glm::vec2 cup{0.0f};
  float cupRadius = 17.0f;
  float ballRadius = 9.0f;
  glm::vec2 wind{0.0f};             // push on a rolling ball, units per second squared
  std::vector<Slope> slopes;
  std::vector<Box> walls;           // obstacles inside the course (its edges are walls too)
  int par = 3;
};

struct Ball {
  glm::vec2 position{0.0f};
  glm::vec2 velocity{0.0f};
  bool moving = false;
  bool holed = false;
};

// Tunables of the ball's roll.
inline constexpr float kMaxShotSpeed = 950.0f;  // units per second at full strength
inline constexpr float kRollFriction = 240.0f;  // slowing, units per second squared
inline constexpr float kStopSpeed = 14.0f;      // below this a ball rests
inline constexpr float kCupSpeed = 420.0f;      // faster than this a ball runs over the cup
inline constexpr float kBounce = 0.7f;          // speed kept off a wall
inline constexpr float kStep = 1.0f / 240.0f;   // the longest step the roll takes at once

// The hole `number` of the course made from `seed`: the same seed and
// number give the same hole.
[[nodiscard]] Hole Generate(std::uint64_t seed, int number);

// The shot of a drag: the ball flies away from where the pointer was pulled
// to (`pull` = ball − pointer), with a strength of the pull's length over
// `maxPull` (at most 1).
[[nodiscard]] glm::vec2 ShotVelocity(glm::vec2 pull, float maxPull);
// The strength (0 to 1) of a pull.
[[nodiscard]] float ShotStrength(glm::vec2 pull, float maxPull);

// Hits a resting ball; does nothing to a ball that still rolls or is holed.
void Hit(Ball& ball, glm::vec2 velocity);

// Rolls the ball on for `dt` seconds (in steps of at most kStep).
void Roll(const Hole& hole, Ball& ball, float dt);

// Where a ball hit from `from` with `velocity` comes to rest, rolled in
// `dt` steps; holed tells whether it dropped. At most `maxSeconds` rolled.
struct Outcome {
  Ball ball;
  float seconds = 0.0f;
};
[[nodiscard]] Outcome Simulate(const Hole& hole, glm::vec2 from, glm::vec2 velocity, float dt, float maxSeconds = 20);

}  // namespace golf
