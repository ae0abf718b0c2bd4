// Route searches across walkable platform grids: the game's heap search
// against the plain slot-scan search it replaces and against Boost.Graph's
// A* on the same graph with the same heuristic.
//
// Also times the blocking test of a build point on a 40 x 40 platform
// crossed by three paths: what a dragged tower costs each frame.
//
// Run: build/rel/bench/bench_pathfind. After the table it prints the
// figures (ratios measured in this run).
#include "paths/node_generator.h"
#include "paths/node_grid.h"
#include "paths/path_finder.h"
#include "paths/path_search.h"
#include "paths/path_td.h"
#include "paths/platform_td.h"
#include "paths/world_queries.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <fmt/format.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using td::NodeGraph;
using td::Route;

struct Fixture {
  std::shared_ptr<NodeGraph> graph;
  int start = 0;
  int goal = 0;
};

// A side × side grid of cell size 1 with a share of scenery obstacles, start
// and goal in opposite corners and connected. Fixed seeds: the first seed
// from the size and share that gives a connected grid.
Fixture MakeFixture(int side, int percentObstacles) {
  for (unsigned seed = 1000u * side + percentObstacles;; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pct(0, 99);
    std::vector<int> blocked;
    const int n = side * side;
    for (int i = 1; i < n - 1; ++i) {
      if (pct(rng) < percentObstacles) blocked.push_back(i);
    }
    Fixture f{td::MakeFlatGrid(side, side, 1.0f, false, blocked), 0, n - 1};
    td::RouteSearch s;
    s.Begin(*f.graph, &(*f.graph)[0], &(*f.graph)[n - 1]);
    if (s.Run() == td::RouteSearch::Status::Found) return f;
  }
}

const Fixture& FixtureFor(int side, int pct) {
  static std::map<std::pair<int, int>, Fixture> cache;
  auto it = cache.find({side, pct});
  if (it == cache.end()) it = cache.emplace(std::make_pair(side, pct), MakeFixture(side, pct)).first;
  return it->second;
}

void SetCounters(benchmark::State& state, int expanded) {
  state.counters["expanded"] = expanded;
  state.counters["ns_per_node"] = benchmark::Counter(
      expanded, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// --- the game's search --------------------------------------------------

void BM_Ours(benchmark::State& state) {
  const Fixture& f = FixtureFor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  NodeGraph& g = *f.graph;
  td::RouteSearch search;
  Route route;
  for (auto _ : state) {
    search.Begin(g, &g[f.start], &g[f.goal]);
    search.Run();
    search.CopyRoute(route);
    benchmark::DoNotOptimize(route.data());
  }
  SetCounters(state, search.expandedCount());
}

// --- the slot scan --------------------------------------------------------

void BM_SlotScan(benchmark::State& state) {
  const Fixture& f = FixtureFor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  NodeGraph& g = *f.graph;
  int expanded = 0;
  for (auto _ : state) {
    td::SlotScanResult r = td::SlotScanSearch(g, &g[f.start], &g[f.goal]);
    expanded = static_cast<int>(r.expanded.size());
    benchmark::DoNotOptimize(r.route.data());
  }
  SetCounters(state, expanded);
}

// --- Boost.Graph ----------------------------------------------------------

using BGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                     boost::property<boost::edge_weight_t, float>>;
using BVertex = boost::graph_traits<BGraph>::vertex_descriptor;

struct FoundGoal {};

class DistanceHeuristic : public boost::astar_heuristic<BGraph, float> {
 public:
  DistanceHeuristic(const std::vector<glm::vec3>* pos, BVertex goal) : pos_(pos), goal_(goal) {}
  float operator()(BVertex v) const { return glm::distance((*pos_)[v], (*pos_)[goal_]); }

 private:
  const std::vector<glm::vec3>* pos_;
  BVertex goal_;
};

class GoalVisitor : public boost::default_astar_visitor {
 public:
  GoalVisitor(BVertex goal, int* examined) : goal_(goal), examined_(examined) {}
  void examine_vertex(BVertex u, const BGraph&) {
    ++*examined_;
    if (u == goal_) throw FoundGoal{};
  }

 private:
  BVertex goal_;
  int* examined_;
};

BGraph ToBoost(const NodeGraph& g) {
  const NodeGraph::Links& L = g.links();
  BGraph b(g.size());
  for (std::size_t i = 0; i < g.size(); ++i) {
    if (!g[i].walkable) continue;
    for (auto k = L.first[i]; k < L.first[i + 1]; ++k) {
      const auto j = static_cast<std::size_t>(L.target[static_cast<std::size_t>(k)]);
      if (g[j].walkable) boost::add_edge(i, j, L.cost[static_cast<std::size_t>(k)], b);
    }
  }
  return b;
}

void BM_Boost(benchmark::State& state) {
  const Fixture& f = FixtureFor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const BGraph b = ToBoost(*f.graph);
  const std::vector<glm::vec3>& pos = f.graph->links().pos;
  const std::size_t n = boost::num_vertices(b);
  const auto s = static_cast<BVertex>(f.start);
  const auto goal = static_cast<BVertex>(f.goal);
  std::vector<BVertex> pred(n);
  std::vector<float> dist(n);
  std::vector<float> cost(n);
  std::vector<boost::default_color_type> color(n);
  const auto index = boost::get(boost::vertex_index, b);
  const DistanceHeuristic h(&pos, goal);
  const float inf = std::numeric_limits<float>::max();
  Route route;
  int examined = 0;
  for (auto _ : state) {
    // astar_search_no_init leaves the maps to its caller.
    for (std::size_t v = 0; v < n; ++v) {
      pred[v] = v;
      dist[v] = inf;
      cost[v] = inf;
      color[v] = boost::white_color;
    }
    dist[s] = 0.0f;
    cost[s] = h(s);
    examined = 0;
    try {
      boost::astar_search_no_init(
          b, s, h, GoalVisitor(goal, &examined),
          boost::make_iterator_property_map(pred.begin(), index),
          boost::make_iterator_property_map(cost.begin(), index),
          boost::make_iterator_property_map(dist.begin(), index), boost::get(boost::edge_weight, b),
          boost::make_iterator_property_map(color.begin(), index), index, std::less<float>(),
          boost::closed_plus<float>(inf), inf, 0.0f);
    } catch (const FoundGoal&) {
    }
    route.clear();
    for (BVertex v = goal;; v = pred[v]) {
      route.push_back(pos[v]);
      if (v == s || pred[v] == v) break;
    }
    benchmark::DoNotOptimize(route.data());
  }
  SetCounters(state, examined);
}

// --- the blocking test of a build point ----------------------------------

// Flat ground with a wall across the platform at x = 0.5 and a doorway of
// two cells in its middle.
class WalledGround final : public td::WorldQueries {
 public:
  bool Raycast(const vk::Ray& ray, float, std::uint32_t, glm::vec3& point, vk::GameObject*& object) const override {
    if (ray.direction.y >= 0.0f) return false;
    point = glm::vec3(ray.origin.x, 0.0f, ray.origin.z);
    object = nullptr;
    return true;
  }
  vk::GameObject* OverlapSphere(glm::vec3 c, float, std::uint32_t) const override {
    const bool wall = std::abs(c.x - 0.5f) < 0.1f && std::abs(c.z) > 1.0f;
    return wall ? reinterpret_cast<vk::GameObject*>(const_cast<WalledGround*>(this)) : nullptr;
  }
  bool Linecast(glm::vec3, glm::vec3, std::uint32_t) const override { return false; }
};

// A 40 x 40 walkable platform of cell size 1 crossed by three paths from
// left to right, at three rows, through the doorway of a wall, with their
// first routes found. The evaluated tile is the cell the most routes pass
// (a doorway cell: all three), so each check searches three detours.
struct BlockFixture {
  WalledGround ground;
  td::PlatformTD* platform = nullptr;
  glm::vec3 tile{0.0f};
  int touched = 0;   // sub-paths whose route passes the tile
  int expanded = 0;  // nodes the detour searches of one check expand together

  BlockFixture() {
    vk::SceneManager::CreateEmpty("Bench");
    td::PathFinder::Init();
    td::NodeGenerator::Init();
    td::NodeGenerator::instance->SetWorldQueries(&ground);
    td::PathFinder::instance->ScanNodeLimitPerFrame = 1 << 20;
    vk::GameObject* go = vk::GameObject::Create("Platform");
    go->transform().SetLocalScale(glm::vec3(40.0f, 1.0f, 40.0f));
    platform = go->AddComponent<td::PlatformTD>();
    for (const float z : {5.5f, 10.5f, 15.5f}) {
      vk::GameObject* entry = vk::GameObject::Create("Entry");
      entry->transform().SetPosition(glm::vec3(-22.0f, 0.0f, z));
      vk::GameObject* exit = vk::GameObject::Create("Exit");
      exit->transform().SetPosition(glm::vec3(22.0f, 0.0f, z));
      platform->AddSubPath(*vk::GameObject::Create("Path")->AddComponent<td::PathTD>(), 1, entry, exit);
    }
    std::vector<td::BuildableTower*> none;
    platform->Init(1.0f, false, none);
    for (int i = 0; i < 10; ++i) vk::Engine::RunFrame(1.0 / 60);
    for (const td::NodeTD& n : *platform->GetNodeGraph()) {
      int count = 0;
      bool endCell = false;
      for (const auto& sp : platform->subPathList) {
        endCell = endCell || &n == sp->startN || &n == sp->endN;
        count += sp->IsNodeInPath(n) ? 1 : 0;
      }
      if (!endCell && count > touched) {
        touched = count;
        tile = glm::vec3(n.pos.x, 0.0f, n.pos.z);
      }
    }
    const td::NodeTD* cell = platform->GetNearestNode(tile);
    for (const auto& sp : platform->subPathList) {
      if (!sp->IsNodeInPath(*cell)) continue;
      td::RouteSearch s;
      s.Begin(*platform->GetNodeGraph(), sp->startN, sp->endN, cell);
      s.Run();
      expanded += s.expandedCount();
    }
  }
};

void BM_CheckForBlock40(benchmark::State& state) {
  static BlockFixture f;
  bool blocked = false;
  for (auto _ : state) {
    blocked = f.platform->CheckForBlock(f.tile);
    benchmark::DoNotOptimize(blocked);
  }
  state.counters["sub_paths_searched"] = f.touched;
  state.counters["expanded"] = f.expanded;
  state.counters["blocked"] = blocked ? 1 : 0;
}

BENCHMARK(BM_CheckForBlock40)->Unit(benchmark::kMicrosecond);

void GridArgs(benchmark::internal::Benchmark* b) {
  for (int side : {32, 64, 128}) {
    for (int pct : {0, 15, 30}) b->Args({side, pct});
  }
}

BENCHMARK(BM_Ours)->Apply(GridArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlotScan)->Apply(GridArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Boost)->Apply(GridArgs)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per route and time per node for the figures.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  struct Entry {
    double usPerRoute = 0;
    double nsPerNode = 0;
  };
  std::map<std::string, Entry> entries;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      // With repetitions the median stands for the run; without, the run.
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (!median && r.run_type != Run::RT_Iteration) continue;
      if (!median && r.repetitions > 1) continue;
      Entry e;
      e.usPerRoute = r.GetAdjustedRealTime();
      const auto it = r.counters.find("ns_per_node");
      if (it != r.counters.end()) e.nsPerNode = it->second.value * 1e9;
      entries[r.run_name.str()] = e;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // The machine is shared: by default each case runs three times,
  // interleaved, and the figures take the medians.
  std::vector<char*> args(argv, argv + argc);
  bool repetitionsGiven = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).starts_with("--benchmark_repetitions")) repetitionsGiven = true;
  }
  std::string reps = "--benchmark_repetitions=3";
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  if (!repetitionsGiven) {
    args.push_back(reps.data());
    args.push_back(interleave.data());
    args.push_back(aggregates.data());
  }
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto get = [&](const std::string& name) -> const FigureReporter::Entry* {
    const auto it = reporter.entries.find(name);
    return it == reporter.entries.end() ? nullptr : &it->second;
  };
  const auto* ours = get("BM_Ours/128/30");
  const auto* scan = get("BM_SlotScan/128/30");
  const auto* boost = get("BM_Boost/128/30");
  const auto* block = get("BM_CheckForBlock40");
  fmt::print("machine: {} hardware threads\n", std::thread::hardware_concurrency());
  if (ours != nullptr && boost != nullptr) {
    fmt::print("figure: expansion_cost_vs_boost_128_30 = {:.3f} (goal 0.33)\n",
               ours->nsPerNode / boost->nsPerNode);
  }
  if (ours != nullptr && scan != nullptr) {
    fmt::print("figure: speedup_vs_scan_128_30 = {:.2f} (goal 5)\n", scan->usPerRoute / ours->usPerRoute);
  }
  if (ours != nullptr && boost != nullptr) {
    fmt::print("figure: route_time_vs_boost_128_30 = {:.2f}\n", boost->usPerRoute / ours->usPerRoute);
  }
  if (block != nullptr) fmt::print("figure: checkforblock_40_ms = {:.4f} (goal 0.1)\n", block->usPerRoute / 1000.0);
  return 0;
}
