// The route search across platform grids: the routes creeps take on small
// grids, and the heap search checked node for node against the slot scan.
#include "paths/node_grid.h"
#include "paths/path_search.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace td {
namespace {

Route SearchRoute(NodeGraph& g, int from, int to, int blocked = -1, int budget = -1) {
  RouteSearch s;
  s.Begin(g, &g[from], &g[to], blocked >= 0 ? &g[blocked] : nullptr);
  while (s.Run(budget) == RouteSearch::Status::Paused) {
  }
  Route r;
  s.CopyRoute(r);
  return r;
}

Route Cells(std::initializer_list<std::pair<float, float>> xz) {
  Route r;
  for (auto [x, z] : xz) r.emplace_back(x, 0.0f, z);
  return r;
}

// On a free 3 × 3 grid of cell size 1 the neighbour order picks one of the
// equally short routes; a tower in the centre sends it round the edge.
TEST(RouteSearch, ThreeByThreeRoutesFollowTheNeighbourOrder) {
  struct Case {
    const char* name;
    bool diagonal;
    int tower;
    Route expected;
  };
  const std::vector<Case> cases = {
      {"straight links", false, -1, Cells({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}})},
      {"diagonal links", true, -1, Cells({{0, 0}, {1, 1}, {2, 2}})},
      {"centre taken", false, 4, Cells({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = MakeFlatGrid(3, 3, 1.0f, c.diagonal);
    if (c.tower >= 0) (*g)[c.tower].walkable = false;
    EXPECT_EQ(SearchRoute(*g, 0, 8), c.expected);
    const SlotScanResult ref = SlotScanSearch(*g, &(*g)[0], &(*g)[8]);
    EXPECT_TRUE(ref.found);
    EXPECT_EQ(ref.route, c.expected);
  }
}

TEST(RouteSearch, StartAtEndGivesOnePointAndUnreachableEndsGiveNone) {
  auto g = MakeFlatGrid(3, 3, 1.0f, false);
  EXPECT_EQ(SearchRoute(*g, 4, 4), Cells({{1, 1}}));

  (*g)[8].walkable = false;  // a tower on the exit cell
  EXPECT_TRUE(SearchRoute(*g, 0, 8).empty());
  (*g)[8].walkable = true;

  // Towers on both cells next to the exit close it off.
  (*g)[5].walkable = false;
  (*g)[7].walkable = false;
  EXPECT_TRUE(SearchRoute(*g, 0, 8).empty());
  EXPECT_FALSE(SlotScanSearch(*g, &(*g)[0], &(*g)[8]).found);

  RouteSearch none;
  none.Begin(*g, nullptr, &(*g)[8]);
  EXPECT_EQ(none.Run(), RouteSearch::Status::NoRoute);
}

TEST(RouteSearch, BlockedNodeIsAvoidedAndOnlyPassageBlockedFindsNothing) {
  // A corridor one cell wide: 0 1 2 3 4.
  auto g = MakeFlatGrid(5, 1, 1.0f, true);
  EXPECT_EQ(SearchRoute(*g, 0, 4).size(), 5u);
  EXPECT_TRUE(SearchRoute(*g, 0, 4, 2).empty());
  const SlotScanResult ref = SlotScanSearch(*g, &(*g)[0], &(*g)[4], &(*g)[2]);
  EXPECT_FALSE(ref.found);
  EXPECT_TRUE((*g)[2].walkable) << "the reference puts the blocked node back";
  for (const NodeTD& n : *g) {
    EXPECT_EQ(n.listState, ListStateTD_::Unassigned);
    EXPECT_EQ(n.parent, nullptr);
  }
}

// A grid with hills (so the 3D heuristic and the horizontal step costs
// differ and open nodes get cheaper parents), scenery obstacles that take
// cells out of the grid, and towers that leave linked cells unwalkable.
struct RandomGrid {
  std::shared_ptr<NodeGraph> graph;
  int W = 0;
  int H = 0;
};

RandomGrid MakeRandomGrid(std::mt19937& rng, bool diagonal) {
  std::uniform_int_distribution<int> side(1, 40);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  RandomGrid out;
  out.W = side(rng);
  out.H = side(rng);
  const float g = unit(rng) < 0.5f ? 1.0f : 1.5f;
  const float obstacles = unit(rng) * 0.35f;
  const float towers = unit(rng) * 0.2f;
  const bool hills = unit(rng) < 0.5f;
  out.graph = std::make_shared<NodeGraph>(static_cast<std::size_t>(out.W * out.H));
  NodeGraph& graph = *out.graph;
  for (int r = 0; r < out.H; ++r) {
    for (int c = 0; c < out.W; ++c) {
      NodeTD& n = graph[static_cast<std::size_t>(r * out.W + c)];
      const float y = hills ? std::floor(unit(rng) * 4.0f) * 0.5f : 0.0f;
      n.pos = glm::vec3(c * g, y, r * g);
      n.walkable = unit(rng) >= obstacles;
    }
  }
  LinkNeighbours(graph, out.W, out.H, LinkLimit(g, diagonal), nullptr);
  for (NodeTD& n : graph) {
    if (n.walkable && unit(rng) < towers) n.walkable = false;
  }
  return out;
}

TEST(RouteSearch, HeapMatchesSlotScanOnRandomGrids) {
  std::mt19937 rng(20261223);
  int withRoute = 0;
  for (int round = 0; round < 600; ++round) {
    const bool diagonal = (round % 2) == 1;
    RandomGrid grid = MakeRandomGrid(rng, diagonal);
    NodeGraph& g = *grid.graph;
    std::uniform_int_distribution<int> pick(0, static_cast<int>(g.size()) - 1);
    const int from = pick(rng);
    const int to = pick(rng);
    const int blocked = (round % 3 == 0) ? pick(rng) : -1;
    SCOPED_TRACE(testing::Message() << "round " << round << " grid " << grid.W << "x" << grid.H
                                    << " diagonal " << diagonal << " from " << from << " to " << to
                                    << " blocked " << blocked);

    for (NodeTD& n : g) n.scoreG = 0.0f;  // a fresh graph, as the reference starts from
    const SlotScanResult ref =
        SlotScanSearch(g, &g[from], &g[to], blocked >= 0 ? &g[blocked] : nullptr);

    std::vector<int> expanded;
    RouteSearch s;
    s.RecordExpansions(&expanded);
    s.Begin(g, &g[from], &g[to], blocked >= 0 ? &g[blocked] : nullptr);
    const RouteSearch::Status status = s.Run();
    Route route;
    s.CopyRoute(route);

    ASSERT_EQ(status == RouteSearch::Status::Found, ref.found);
    ASSERT_EQ(expanded, ref.expanded);
    ASSERT_EQ(route, ref.route);
    if (ref.found && route.size() > 1) ++withRoute;
  }
  EXPECT_GT(withRoute, 200) << "the random grids should mostly have routes to compare";
}

TEST(RouteSearch, BudgetPausesAfterTheNodeOverItAndKeepsTheRoute) {
  auto g = MakeFlatGrid(30, 30, 1.0f, false, {});
  const Route whole = SearchRoute(*g, 0, 899);

  RouteSearch s;
  std::vector<int> expanded;
  s.RecordExpansions(&expanded);
  s.Begin(*g, &(*g)[0], &(*g)[899]);
  int pauses = 0;
  RouteSearch::Status st;
  while ((st = s.Run(10)) == RouteSearch::Status::Paused) {
    ++pauses;
    // Each paused call took 11 nodes: one more than the budget.
    EXPECT_EQ(static_cast<int>(expanded.size()), pauses * 11);
  }
  EXPECT_EQ(st, RouteSearch::Status::Found);
  EXPECT_GT(pauses, 3);
  Route spread;
  s.CopyRoute(spread);
  EXPECT_EQ(spread, whole);
}

// An immediate search run on a graph while another search of that graph is
// paused between frames leaves the paused one's result untouched.
TEST(RouteSearch, ImmediateSearchDuringPausedSearchDisturbsNeither) {
  auto g = MakeFlatGrid(20, 20, 1.0f, true, {45, 46, 47, 65, 85, 105, 210, 211, 212});
  const Route alone = SearchRoute(*g, 0, 399);
  const Route aloneBlocked = SearchRoute(*g, 19, 380, 150);

  RouteSearch paused;
  paused.Begin(*g, &(*g)[0], &(*g)[399]);
  ASSERT_EQ(paused.Run(5), RouteSearch::Status::Paused);

  RouteSearch immediate;
  immediate.Begin(*g, &(*g)[19], &(*g)[380], &(*g)[150]);
  ASSERT_EQ(immediate.Run(), RouteSearch::Status::Found);
  Route r;
  immediate.CopyRoute(r);
  EXPECT_EQ(r, aloneBlocked);

  while (paused.Run(5) == RouteSearch::Status::Paused) {
  }
  paused.CopyRoute(r);
  EXPECT_EQ(r, alone);
}

TEST(RouteSmoothing, MovingAverageInPlaceAndInversion) {
  Route two = {{0, 0, 0}, {4, 0, 0}};
  EXPECT_EQ(MeanSmoothPath(two), (Route{{0, 0, 0}, {4, 0, 0}}));

  Route corner = {{0, 0, 0}, {3, 0, 0}, {3, 0, 3}};
  EXPECT_EQ(MeanSmoothPath(corner), (Route{{0, 0, 0}, {2, 0, 1}, {3, 0, 3}}));

  // Each point averages with the already smoothed one before it.
  Route line = {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {3, 0, 0}, {0, 0, 0}};
  MeanSmoothPath(line);
  EXPECT_FLOAT_EQ(line[1].x, 3.0f);
  EXPECT_FLOAT_EQ(line[2].x, 4.0f);
  EXPECT_FLOAT_EQ(line[3].x, 7.0f / 3.0f);
  EXPECT_EQ(line.back(), glm::vec3(0.0f));

  EXPECT_EQ(InvertArray(corner).front(), glm::vec3(3, 0, 3));
  EXPECT_EQ(InvertArray(corner).back(), glm::vec3(0, 0, 0));
}

TEST(NodeGrid, NeighbourCountsAndCostsInTheMiddleOfAFreeGrid) {
  const float g = 2.0f;
  auto straight = MakeFlatGrid(5, 5, g, false);
  const NodeTD& m = (*straight)[12];
  ASSERT_EQ(m.neighbourNode.size(), 4u);
  for (float c : m.neighbourCost) EXPECT_FLOAT_EQ(c, g);
  // Candidate order: below, left, right, above.
  EXPECT_EQ(m.neighbourNode[0]->ID, 7);
  EXPECT_EQ(m.neighbourNode[1]->ID, 11);
  EXPECT_EQ(m.neighbourNode[2]->ID, 13);
  EXPECT_EQ(m.neighbourNode[3]->ID, 17);

  auto diagonal = MakeFlatGrid(5, 5, g, true);
  const NodeTD& d = (*diagonal)[12];
  ASSERT_EQ(d.neighbourNode.size(), 8u);
  std::vector<int> ids;
  for (const NodeTD* n : d.neighbourNode) ids.push_back(n->ID);
  EXPECT_EQ(ids, (std::vector<int>{6, 7, 8, 11, 13, 16, 17, 18}));
  EXPECT_FLOAT_EQ(d.neighbourCost[0], std::sqrt(2.0f) * g);
  EXPECT_FLOAT_EQ(d.neighbourCost[1], g);

  // Row ends do not wrap: the last cell of a row is no neighbour of the
  // first cell of the next.
  const NodeTD& rowStart = (*diagonal)[5];
  for (const NodeTD* n : rowStart.neighbourNode) EXPECT_NE(n->ID, 4);
  // Obstacle cells get no links and nobody links to them.
  auto blocked = MakeFlatGrid(3, 3, 1.0f, false, {4});
  EXPECT_TRUE((*blocked)[4].neighbourNode.empty());
  EXPECT_EQ((*blocked)[1].neighbourNode.size(), 2u);
}

}  // namespace
}  // namespace td
