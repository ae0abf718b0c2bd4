// How much creep route a tile sees: the plain strategy's ranking of build
// tiles. A route is a polyline on the ground; it is sampled at even steps
// along its whole length, and a tile covers every sample within a tower's
// reach of its centre (distances measured across the ground, heights
// ignored).
#pragma once

#include <glm/vec3.hpp>

#include <span>
#include <vector>

namespace td::autoplay {

// Route length within `reach` of `at`, summed over every route, each route
// sampled every `step` units from its first point on.
[[nodiscard]] float Coverage(glm::vec3 at, std::span<const std::vector<glm::vec3>> routes, float reach = 7.5f,
                             float step = 0.5f);

// The tiles' indices, best coverage first; equal coverage goes to the lower
// x, then the lower z.
[[nodiscard]] std::vector<int> RankByCoverage(std::span<const glm::vec3> tiles, std::span<const float> coverage);

}  // namespace td::autoplay
