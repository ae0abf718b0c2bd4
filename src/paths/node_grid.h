// Linking the cells of a platform grid: which cells become neighbours, in
// which order, and at what cost.
//
// The order matters: the search scores and opens neighbours in this order,
// so of several equally short routes the creeps take the one it favours.
#pragma once

#include "paths/node_td.h"

#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace td {

// Distance between two points ignoring height.
[[nodiscard]] float HorizontalDistance(glm::vec3 p1, glm::vec3 p2) noexcept;

// Appends the candidate neighbours of cell i of a W × H grid, in the
// generator's order. The index arithmetic wraps at row ends, so the list
// also holds cells at the far end of the neighbouring row; the distance
// limit of `LinkNeighbours` removes those.
void AppendNeighbourCandidates(int i, int W, int H, std::vector<int>& out);

// True when the straight line between two cell centres is clear of scenery.
using LineClearFn = std::function<bool(glm::vec3 from, glm::vec3 to)>;

// Links every walkable cell to the walkable candidates closer than
// `linkLimit` (horizontally) whose line is clear; the cost is that distance.
// Then prepares the graph for searching (`FinishLinks`).
void LinkNeighbours(NodeGraph& graph, int W, int H, float linkLimit, const LineClearFn& lineClear);

// The link limit for a grid of cell size g: diagonal cells (√2 × g away)
// pass only when diagonal links are on.
[[nodiscard]] constexpr float LinkLimit(float g, bool diagonal) noexcept {
  return diagonal ? 1.5f * g : 1.1f * g;
}

// A W × H grid of cell size g over flat open ground at height y, cell
// (column c, row r) at (c × g, y, r × g), every cell walkable except those
// listed, linked as the generator links them. For tests and benchmarks.
[[nodiscard]] std::shared_ptr<NodeGraph> MakeFlatGrid(int W, int H, float g, bool diagonal,
                                                      const std::vector<int>& blocked = {},
                                                      float y = 0.0f);

}  // namespace td
