// Physics queries on a crowded map: sphere overlaps the size of tower
// ranges and picking rays, on the grid and on the brute-force reference in
// the same run, with 1,000 and 10,000 creeps walking a 200 x 200 map; and
// the cost of moving every creep for one fixed step.
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/physics_world.h"
#include "platform/scene.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kHalfMap = 100.0f;
constexpr int kCreepLayer = 31;
constexpr int kTerrainLayer = 26;

// A map with a ground slab and `count` creeps walking on it.
struct Map {
  explicit Map(int count) : rng(42) {
    std::uniform_real_distribution<float> pos(-kHalfMap, kHalfMap);
    std::uniform_real_distribution<float> radius(0.3f, 0.6f);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    world.AddBox({{0, -0.5f, 0}, {kHalfMap + 10, 0.5f, kHalfMap + 10}, {}}, kTerrainLayer);
    for (int i = 0; i < count; ++i) {
      const float r = radius(rng);
      const vk::ColliderId id = world.AddSphere({{pos(rng), r, pos(rng)}, r}, kCreepLayer);
      const float a = angle(rng);
      creeps.push_back({id, {std::cos(a), 0.0f, std::sin(a)}});
    }
    for (int i = 0; i < 512; ++i) {
      queries.push_back({pos(rng), 0.0f, pos(rng)});
      radii.push_back(2.0f + static_cast<float>(i % 14));  // 2 .. 15, like tower ranges
      const glm::vec3 target(pos(rng), 0.0f, pos(rng));
      if (i % 2 == 0) {
        rays.push_back({target + glm::vec3(0, 50, 0), {0, -1, 0}});  // straight down
      } else {
        const glm::vec3 eye = target + glm::vec3(0, 30, -25);  // strategy camera
        rays.push_back({eye, target - eye});
      }
    }
    world.Refresh();
  }

  // One fixed step of walking: every creep moves 0.05 units (about 3.5
  // units a second at the game's step), turning back at the map's edge.
  void Walk() {
    for (Creep& c : creeps) {
      vk::SphereShape s = world.Sphere(c.id);
      s.center += c.heading * 0.05f;
      if (std::abs(s.center.x) > kHalfMap) c.heading.x = -c.heading.x;
      if (std::abs(s.center.z) > kHalfMap) c.heading.z = -c.heading.z;
      world.SetSphere(c.id, s);
    }
  }

  struct Creep {
    vk::ColliderId id;
    glm::vec3 heading;
  };
  std::mt19937 rng;
  vk::PhysicsWorld world;
  std::vector<Creep> creeps;
  std::vector<glm::vec3> queries;
  std::vector<float> radii;
  std::vector<vk::Ray> rays;
};

Map& MapOf(int count) {
  static std::map<int, std::unique_ptr<Map>> maps;
  auto& m = maps[count];
  if (!m) m = std::make_unique<Map>(count);
  return *m;
}

void Overlap(benchmark::State& state, bool brute) {
  Map& map = MapOf(static_cast<int>(state.range(0)));
  map.world.SetBruteForce(brute);
  std::vector<vk::ColliderId> out;
  out.reserve(4096);
  std::size_t i = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    const std::size_t q = i++ % map.queries.size();
    found += map.world.OverlapSphere(map.queries[q], map.radii[q], out, vk::LayerBit(kCreepLayer));
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["found"] = benchmark::Counter(static_cast<double>(found),
                                               benchmark::Counter::kAvgIterations);
  map.world.SetBruteForce(false);
}

void Raycast(benchmark::State& state, bool brute) {
  Map& map = MapOf(static_cast<int>(state.range(0)));
  map.world.SetBruteForce(brute);
  std::size_t i = 0;
  std::size_t creeps = 0;
  for (auto _ : state) {
    vk::PhysicsHit hit;
    const bool any = map.world.Raycast(map.rays[i++ % map.rays.size()], hit);
    benchmark::DoNotOptimize(any);
    creeps += any && map.world.Layer(hit.collider) == kCreepLayer;
  }
  state.counters["creepHits"] = benchmark::Counter(static_cast<double>(creeps),
                                                   benchmark::Counter::kAvgIterations);
  map.world.SetBruteForce(false);
}

void BM_OverlapGrid(benchmark::State& s) { Overlap(s, false); }
void BM_OverlapBrute(benchmark::State& s) { Overlap(s, true); }
void BM_RaycastGrid(benchmark::State& s) { Raycast(s, false); }
void BM_RaycastBrute(benchmark::State& s) { Raycast(s, true); }

// Every creep walks one step and the grid is rebuilt for the next query.
void BM_MoveAll(benchmark::State& state) {
  Map& map = MapOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    map.Walk();
    map.world.Refresh();
  }
}

// The same creeps as scene objects with sphere colliders: every creep walks
// one step by its transform (not timed), then the first query brings the
// colliders up to date (timed: reading the moved transforms, the rebuild).
struct Scene {
  explicit Scene(int count) {
    vk::SceneManager::CreateEmpty("Bench");
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-kHalfMap, kHalfMap);
    for (int i = 0; i < count; ++i) {
      vk::GameObject* go = vk::GameObject::Create("Creep");
      go->SetLayer(kCreepLayer);
      go->transform().SetPosition({pos(rng), 0.5f, pos(rng)});
      go->AddComponent<vk::SphereCollider>();
      creeps.push_back(go);
    }
  }
  void Walk(float dx) {
    for (vk::GameObject* go : creeps) go->transform().Translate({dx, 0, 0}, vk::Space::World);
  }
  std::vector<vk::GameObject*> creeps;
};

void BM_ColliderSync(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  std::vector<vk::Collider*> out;
  float dx = 0.05f;
  for (auto _ : state) {
    state.PauseTiming();
    scene.Walk(dx);
    dx = -dx;
    state.ResumeTiming();
    vk::Physics::OverlapSphere({0, 0, 0}, 8.0f, out, vk::LayerBit(kCreepLayer));
  }
  vk::Engine::Shutdown();
}

// One shot moved between two tower scans: the scan re-checks which
// colliders moved (here: one).
void BM_QueryAfterOneMove(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  std::vector<vk::Collider*> out;
  float dx = 0.05f;
  std::size_t i = 0;
  for (auto _ : state) {
    scene.creeps[i++ % scene.creeps.size()]->transform().Translate({dx, 0, 0}, vk::Space::World);
    dx = -dx;
    vk::Physics::OverlapSphere({0, 0, 0}, 8.0f, out, vk::LayerBit(kCreepLayer));
  }
  vk::Engine::Shutdown();
}

BENCHMARK(BM_OverlapGrid)->Arg(1000)->Arg(10000);
BENCHMARK(BM_OverlapBrute)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RaycastGrid)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RaycastBrute)->Arg(1000)->Arg(10000);
BENCHMARK(BM_MoveAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColliderSync)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryAfterOneMove)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration (in nanoseconds) for the figures.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      const double ns = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
      times[r.benchmark_name()] = ns;
    }
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto t = [&](const char* name) {
    const auto it = reporter.times.find(name);
    return it == reporter.times.end() ? 0.0 : it->second;
  };
  for (const char* n : {"1000", "10000"}) {
    const double og = t(fmt::format("BM_OverlapGrid/{}", n).c_str());
    const double ob = t(fmt::format("BM_OverlapBrute/{}", n).c_str());
    const double rg = t(fmt::format("BM_RaycastGrid/{}", n).c_str());
    const double rb = t(fmt::format("BM_RaycastBrute/{}", n).c_str());
    std::printf("%s colliders: overlap grid %.0f ns, brute %.0f ns (x%.1f); ray grid %.0f ns, brute %.0f ns (x%.1f)\n",
                n, og, ob, og > 0 ? ob / og : 0.0, rg, rb, rg > 0 ? rb / rg : 0.0);
  }
  const double og = t("BM_OverlapGrid/10000");
  const double rg = t("BM_RaycastGrid/10000");
  std::printf("figure: overlap_speedup_10k = %.1f (goal 20)\n",
              og > 0 ? t("BM_OverlapBrute/10000") / og : 0.0);
  std::printf("figure: raycast_speedup_10k = %.1f (goal 20)\n",
              rg > 0 ? t("BM_RaycastBrute/10000") / rg : 0.0);
  std::printf("figure: move_10k_us = %.1f (goal 1000)\n", t("BM_MoveAll/10000") / 1000.0);
  std::printf("figure: collider_sync_10k_us = %.1f (goal 1000)\n",
              t("BM_ColliderSync/10000") / 1000.0);
  benchmark::Shutdown();
  return 0;
}
