/*
 * Turns a row-by-row array of cells into a graph for route searching. Candidate indices come from
 * plain arithmetic, then pass bounds, walkability, distance and line tests; the survivors are
 * stored on each node with their horizontal distance as cost. Positions and walkable flags must be
 * set before linking, since both decide which links exist.
 */
#include "paths/node_grid.h"

#include <cmath>

namespace td {

float HorizontalDistance(glm::vec3 p1, glm::vec3 p2) noexcept {
  const float dx = p1.x - p2.x;
  const float dz = p1.z - p2.z;
  return std::sqrt(dx * dx + dz * dz);
}

void AppendNeighbourCandidates(int i, int W, int H, std::vector<int>& out) {
  const int N = W * H;
  // Drops indices outside the grid and the cell itself, but not wrapped ones: at W = 4, cell 3
  // offers cell 4, the start of the next row, about 3.16 × g away.
  auto add = [&](int j) {
    if (j >= 0 && j < N && j != i) out.push_back(j);
  };
  if (i <= W - 1) {  // first row
    if (i != 0) add(i - 1);
    if (i + 1 < N) add(i + 1);
    if (H > 0) {
      add(i + W - 1);
      add(i + W);
      add(i + W + 1);
    }
  } else if (i >= N - W) {  // last row
    add(i - 1);
    if (i != N - 1) add(i + 1);
    if (i != (H - 1) * W) add(i - W - 1);
    add(i - W);
    add(i - W + 1);
  } else {
    if (i - W != 0) add(i - W - 1);
    add(i - W);
    add(i - W + 1);
    add(i - 1);
    add(i + 1);
    add(i + W - 1);
    add(i + W);
    if (i != N - W - 1) add(i + W + 1);
  }
}

void LinkNeighbours(NodeGraph& graph, int W, int H, float linkLimit, const LineClearFn& lineClear) {
  std::vector<int> candidates;
  std::vector<NodeTD*> nodes;
  std::vector<float> costs;
  const int N = static_cast<int>(graph.size());
  for (int i = 0; i < N; ++i) {
    NodeTD& node = graph[i];
    // A cell blocked at this point gets no links in either direction, so setting its flag later
    // does not join it to the grid.
    if (!node.walkable) continue;
    candidates.clear();
    AppendNeighbourCandidates(i, W, H, candidates);
    nodes.clear();
    costs.clear();
    for (const int j : candidates) {
      if (j >= N) continue;
      NodeTD& other = graph[j];
      if (!other.walkable) continue;
      const float d = HorizontalDistance(node.pos, other.pos);
      if (!(d < linkLimit)) continue;
      if (lineClear && !lineClear(node.pos, other.pos)) continue;
      nodes.push_back(&other);
      costs.push_back(d);
    }
    // Passed by value, so the node gets copies and both buffers keep their storage for the next
    // cell.
    node.SetNeighbour(nodes, costs);
  }
  graph.FinishLinks();
}

std::shared_ptr<NodeGraph> MakeFlatGrid(int W, int H, float g, bool diagonal,
                                        const std::vector<int>& blocked, float y) {
  auto graph = std::make_shared<NodeGraph>(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
  for (int r = 0; r < H; ++r) {
    for (int c = 0; c < W; ++c) {
      NodeTD& n = (*graph)[static_cast<std::size_t>(r * W + c)];
      n.pos = glm::vec3(static_cast<float>(c) * g, y, static_cast<float>(r) * g);
    }
  }
  for (const int b : blocked) {
    if (b >= 0 && b < W * H) (*graph)[static_cast<std::size_t>(b)].walkable = false;
  }
  LinkNeighbours(*graph, W, H, LinkLimit(g, diagonal), nullptr);
  return graph;
}

}  // namespace td
