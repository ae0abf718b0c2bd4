/*
 * Builds a mini-golf hole from a seed and a number, and rolls a ball over it. Generation places
 * tee and cup first, because walls and slopes are tested against them, and takes par last from the
 * finished layout. A shot turns a pull into a velocity, Hit sets the ball moving, and Roll
 * advances it in short steps until it rests or drops. Simulate runs the same Hit and Roll on a
 * ball of its own, leaving the hole unchanged.
 */
#include "minigolf/golf_hole.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/random.h"

namespace golf {

namespace {

constexpr float kTwoPi = 6.28318530718f;

glm::vec2 Direction(vk::Rng& r) {
  const float a = r.Range(0.0f, kTwoPi);
  return {std::cos(a), std::sin(a)};
}

bool Overlaps(const Box& a, const Box& b, float margin) {
  return a.min.x - margin < b.max.x && b.min.x - margin < a.max.x && a.min.y - margin < b.max.y &&
         b.min.y - margin < a.max.y;
}

Box Around(glm::vec2 p, float r) { return {p - glm::vec2(r), p + glm::vec2(r)}; }

// A few walls between the tee and the cup: bars that leave a way round them
// and blocks. None comes near the tee or the cup, so every hole can be played.
void PlaceWalls(Hole& h, vk::Rng& r) {
  const int count = h.number == 1 ? 1 : r.Range(1, 4);
  // Rejected spots use up tries too, so a crowded hole may end with fewer walls than count.
  for (int tries = 0; int(h.walls.size()) < count && tries < 60; ++tries) {
    const bool bar = r.Value() < 0.6f;
    const glm::vec2 size = bar ? glm::vec2(28.0f, r.Range(120.0f, 220.0f)) : glm::vec2(r.Range(60.0f, 100.0f));
    // Keeps at least 20 units open above and below: a bar 200 high has its centre 120 or more from
    // either edge.
    const glm::vec2 at{r.Range(320.0f, h.size.x - 320.0f), r.Range(size.y * 0.5f + 20.0f, h.size.y - size.y * 0.5f - 20.0f)};
    const Box w{at - size * 0.5f, at + size * 0.5f};
    if (Overlaps(w, Around(h.tee, 40.0f), 60.0f) || Overlaps(w, Around(h.cup, h.cupRadius), 70.0f)) continue;
    bool clear = true;
    for (const Box& o : h.walls) clear = clear && !Overlaps(w, o, 90.0f);
    if (clear) h.walls.push_back(w);
  }
}

// Patches of sloping ground; they never lie under the tee, and they do not
// stack (a ball feels one slope at a time).
void PlaceSlopes(Hole& h, vk::Rng& r) {
  const int count = r.Range(2, 5);
  for (int tries = 0; int(h.slopes.size()) < count && tries < 60; ++tries) {
    const glm::vec2 size{r.Range(160.0f, 320.0f), r.Range(120.0f, 260.0f)};
    const glm::vec2 at{r.Range(size.x * 0.5f, h.size.x - size.x * 0.5f), r.Range(size.y * 0.5f, h.size.y - size.y * 0.5f)};
    const Box area{at - size * 0.5f, at + size * 0.5f};
    if (Overlaps(area, Around(h.tee, 30.0f), 10.0f)) continue;
    bool clear = true;
    for (const Slope& o : h.slopes) clear = clear && !Overlaps(area, o.area, 10.0f);
    if (clear) h.slopes.push_back({area, Direction(r) * r.Range(40.0f, 110.0f)});
  }
}

}  // namespace

Hole Generate(std::uint64_t seed, int number) {
  // Every draw comes from this one generator, so their order is part of the result: an added draw
  // changes all that follows.
  vk::Rng r(seed * 0x9E3779B97F4A7C15ULL + std::uint64_t(number) * 0xD1B54A32D192ED03ULL + 1);
  Hole h;
  h.number = number;
  h.tee = {r.Range(80.0f, 200.0f), r.Range(100.0f, h.size.y - 100.0f)};
  h.cup = {r.Range(h.size.x - 260.0f, h.size.x - 90.0f), r.Range(90.0f, h.size.y - 90.0f)};
  if (r.Value() < 0.5f) {  // played right to left
    h.tee.x = h.size.x - h.tee.x;
    h.cup.x = h.size.x - h.cup.x;
  }
  PlaceWalls(h, r);
  PlaceSlopes(h, r);
  h.wind = Direction(r) * (number == 1 ? r.Range(0.0f, 25.0f) : r.Range(0.0f, 60.0f));
  // Counts the walls really placed. A tee 800 from the cup with two walls gives 2 + 1 + 1 = 4.
  h.par = 2 + (glm::length(h.cup - h.tee) > 760.0f ? 1 : 0) + (h.walls.size() > 1 ? 1 : 0);
  return h;
}

float ShotStrength(glm::vec2 pull, float maxPull) {
  if (maxPull <= 0.0f) return 0.0f;
  return std::min(glm::length(pull) / maxPull, 1.0f);
}

glm::vec2 ShotVelocity(glm::vec2 pull, float maxPull) {
  const float len = glm::length(pull);
  if (len <= 0.0f) return glm::vec2(0.0f);
  return pull / len * (ShotStrength(pull, maxPull) * kMaxShotSpeed);
}

void Hit(Ball& ball, glm::vec2 velocity) {
  if (ball.moving || ball.holed || glm::length(velocity) < kStopSpeed) return;
  ball.velocity = velocity;
  ball.moving = true;
}

namespace {

// Pushes the ball out of a wall and sends it back off the wall's face.
void Bounce(Ball& b, float radius, const Box& w) {
  // The wall point nearest the centre; a centre inside the wall clamps to itself, giving distance
  // 0.
  const glm::vec2 q = glm::clamp(b.position, w.min, w.max);
  glm::vec2 d = b.position - q;
  float dist = glm::length(d);
  if (dist >= radius) return;
  glm::vec2 n;
  if (dist > 0.0f) {
    n = d / dist;
  } else {  // the centre is inside: out by the nearest face
    const float left = b.position.x - w.min.x, right = w.max.x - b.position.x;
    const float down = b.position.y - w.min.y, up = w.max.y - b.position.y;
    const float m = std::min({left, right, down, up});
    n = m == left ? glm::vec2(-1, 0) : m == right ? glm::vec2(1, 0) : m == down ? glm::vec2(0, -1) : glm::vec2(0, 1);
    // Puts the centre on the chosen face, so the push below moves it out by a full radius.
    b.position = glm::vec2(n.x != 0 ? (n.x < 0 ? w.min.x : w.max.x) : b.position.x,
                           n.y != 0 ? (n.y < 0 ? w.min.y : w.max.y) : b.position.y);
    dist = 0.0f;
  }
  b.position += n * (radius - dist);
  const float into = glm::dot(b.velocity, n);
  // Only a ball heading inward is turned. With kBounce at 0.5, an into of -100 would become +50,
  // while speed along the wall is kept.
  if (into < 0.0f) b.velocity -= (1.0f + kBounce) * into * n;
}

void Edges(Ball& b, float r, glm::vec2 size) {
  for (int axis = 0; axis < 2; ++axis) {
    if (b.position[axis] < r) {
      b.position[axis] = r;
      // Flips only outward speed; a ball already coming back would otherwise be sent into the edge
      // again.
      if (b.velocity[axis] < 0) b.velocity[axis] = -b.velocity[axis] * kBounce;
    } else if (b.position[axis] > size[axis] - r) {
      b.position[axis] = size[axis] - r;
      if (b.velocity[axis] > 0) b.velocity[axis] = -b.velocity[axis] * kBounce;
    }
  }
}

glm::vec2 Push(const Hole& h, glm::vec2 p) {
  glm::vec2 a = h.wind;
  for (const Slope& s : h.slopes)
    if (s.area.Contains(p)) {
      a += s.downhill;
      break;
    }
  return a;
}

void RollStep(const Hole& h, Ball& b, float dt) {
  const glm::vec2 push = Push(h, b.position);
  b.velocity += push * dt;
  const float speed = glm::length(b.velocity);
  // Friction takes a fixed amount of speed, floored at zero so it can't reverse the ball.
  if (speed > 0.0f) b.velocity *= std::max(0.0f, speed - kRollFriction * dt) / speed;
  b.position += b.velocity * dt;
  Edges(b, h.ballRadius, h.size);
  for (const Box& w : h.walls) Bounce(b, h.ballRadius, w);
  const float speedNow = glm::length(b.velocity);
  // Tested after the bounces, with the speed they leave; a faster ball rolls over the cup.
  if (glm::length(b.position - h.cup) < h.cupRadius && speedNow < kCupSpeed) {
    b.position = h.cup;
    b.velocity = glm::vec2(0.0f);
    b.moving = false;
    b.holed = true;
    return;
  }
  // A slow ball rests only where friction beats the push; on a stronger slope it must stay moving
  // to gather speed again.
  if (speedNow < kStopSpeed && glm::length(push) < kRollFriction) {
    b.velocity = glm::vec2(0.0f);
    b.moving = false;
  }
}

}  // namespace

void Roll(const Hole& hole, Ball& ball, float dt) {
  if (!ball.moving || dt <= 0.0f) return;
  // Rounds up so no step exceeds kStep, which limits travel between wall checks.
  const int steps = std::max(1, int(std::ceil(dt / kStep)));
  const float h = dt / float(steps);
  for (int i = 0; i < steps && ball.moving; ++i) RollStep(hole, ball, h);
}

// Time grows by whole dt, so dt must be positive, and seconds can pass maxSeconds by part of one
// dt.
Outcome Simulate(const Hole& hole, glm::vec2 from, glm::vec2 velocity, float dt, float maxSeconds) {
  Outcome o;
  o.ball.position = from;
  Hit(o.ball, velocity);
  while (o.ball.moving && o.seconds < maxSeconds) {
    Roll(hole, o.ball, dt);
    o.seconds += dt;
  }
  return o;
}

}  // namespace golf
