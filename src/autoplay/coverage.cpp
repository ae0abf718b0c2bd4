/*
 * Turns creep routes into one number per tile, and those numbers into an order of tiles. The first
 * function counts evenly spaced route samples inside a circle round a tile; the second sorts tile
 * indices by numbers passed in the same order as the tiles.
 */
#include "autoplay/coverage.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <numeric>

namespace td::autoplay {

namespace {

glm::vec2 Ground(glm::vec3 p) { return {p.x, p.z}; }

}  // namespace

float Coverage(glm::vec3 at, std::span<const std::vector<glm::vec3>> routes, float reach, float step) {
  // A step of zero or less would never carry `ahead` past the segment's end, so the sampling loop
  // would not finish.
  if (step <= 0.0f) return 0.0f;
  const glm::vec2 centre = Ground(at);
  const float reach2 = reach * reach;
  long samples = 0;
  for (const std::vector<glm::vec3>& route : routes) {
    if (route.empty()) continue;
    // `ahead` is how far along the current segment the next sample lies, so
    // the samples stay `step` apart across the corners of the route.
    float ahead = 0.0f;
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
      const glm::vec2 a = Ground(route[i]), b = Ground(route[i + 1]);
      const float length = glm::distance(a, b);
      for (; ahead <= length; ahead += step) {
        const glm::vec2 p = length > 0.0f ? a + (b - a) * (ahead / length) : a;
        const glm::vec2 d = p - centre;
        if (d.x * d.x + d.y * d.y <= reach2) ++samples;
      }
      // The remainder carries over: with step 0.5 and a segment 1.2 long, samples fall at 0, 0.5
      // and 1.0, `ahead` stops at 1.5, and the next segment's first sample lies 0.3 in.
      ahead -= length;
    }
    // A single point has no segment, so the loop above took no sample of it.
    if (route.size() == 1) {
      const glm::vec2 d = Ground(route[0]) - centre;
      if (d.x * d.x + d.y * d.y <= reach2) ++samples;
    }
  }
  return float(samples) * step;
}

std::vector<int> RankByCoverage(std::span<const glm::vec3> tiles, std::span<const float> coverage) {
  std::vector<int> order(tiles.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const float ca = a < int(coverage.size()) ? coverage[std::size_t(a)] : 0.0f;
    const float cb = b < int(coverage.size()) ? coverage[std::size_t(b)] : 0.0f;
    if (ca != cb) return ca > cb;
    const glm::vec3 ta = tiles[std::size_t(a)], tb = tiles[std::size_t(b)];
    if (ta.x != tb.x) return ta.x < tb.x;
    return ta.z < tb.z;
  });
  return order;
}

}  // namespace td::autoplay
