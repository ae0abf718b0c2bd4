// A player for the mini-golf tests: finds, with the game's own roll, a
// string of shots that sinks the ball, and writes them as the drags a
// player would make on the screen.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "minigolf/golf_hole.h"

namespace golf_test {

struct Shot {
  glm::vec2 pull{0.0f};  // course units: ball minus where the drag ends
  golf::Outcome outcome;
};

// The shot from `from` that sinks the ball, or else the one that leaves it
// nearest the cup: a sweep of directions and strengths, each rolled out.
inline Shot BestShot(const golf::Hole& h, glm::vec2 from, float maxPull, float dt) {
  Shot best;
  float bestDist = 1e9f;
  for (int s = 3; s <= 20; ++s) {
    for (int a = 0; a < 240; ++a) {
      const float angle = float(a) * 6.28318530718f / 240.0f;
      const glm::vec2 pull = glm::vec2(std::cos(angle), std::sin(angle)) * (maxPull * float(s) / 20.0f);
      const golf::Outcome o = golf::Simulate(h, from, golf::ShotVelocity(pull, maxPull), dt);
      const float d = o.ball.holed ? -1.0f : glm::length(o.ball.position - h.cup);
      if (d < bestDist) {
        bestDist = d;
        best = {pull, o};
        if (o.ball.holed) return best;
      }
    }
  }
  return best;
}

// Shots until the ball drops, at most `maxStrokes`.
inline std::vector<Shot> PlayHole(const golf::Hole& h, float maxPull, float dt, int maxStrokes = 8) {
  std::vector<Shot> shots;
  glm::vec2 at = h.tee;
  for (int i = 0; i < maxStrokes; ++i) {
    shots.push_back(BestShot(h, at, maxPull, dt));
    if (shots.back().outcome.ball.holed) break;
    at = shots.back().outcome.ball.position;
  }
  return shots;
}

}  // namespace golf_test
