// Drawing benchmarks on the software renderer, offscreen at 1280 x 720:
// a frame of each map at its default camera with sun shadows and the
// sky-and-ground ambient on (high and low) against the same frame with them
// off, measured in this process, short runs of each quality taken in turn
// so a busy machine weighs on all alike; and the draw calls of a map with a
// thousand creeps standing on it.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_window.h"
#include "platform/log.h"
#include "platform/render_quality.h"
#include "platform/render_world.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/time.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;
constexpr std::array<const char*, 3> kMaps = {"Velkin_Demo_Maze_Terrain_Scene1", "Velkin_Demo_Maze_Terrain_Scene2",
                                              "Velkin_Demo_Maze_Terrain"};
constexpr std::array<const char*, 3> kMapFigure = {"military_base", "military_base_sand", "sunny"};

struct Renderer {
  std::unique_ptr<vk::gl::Window> window;
  vk::gl::Device device;
  vk::DrawList list;

  Renderer() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    vk::log::SetEcho(false);
    std::string error;
    vk::gl::WindowOptions opt;
    opt.width = kW;
    opt.height = kH;
    window = vk::gl::Window::Open(opt, &error);
    if (!window || !device.Init(&error)) {
      fmt::print(stderr, "bench_render: {}\n", error);
      std::exit(1);
    }
    vk::Screen::SetSize(kW, kH);
    vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
    vk::Resources::InstallSceneLoader();
  }

  // Loads a map and lets it settle for a few frames, then gathers its frame.
  void Load(const char* scene) {
    vk::SceneManager::LoadNow(scene);
    for (int i = 0; i < 5; ++i) vk::Engine::RunFrame(1.0 / 60.0);
    vk::CollectFrame(list, 1.0f);
  }

  // Draws the gathered frame at a quality and waits for it to be done.
  double Draw(vk::ShadowQuality q) {
    list.settings.shadowQuality = q;
    const auto t0 = std::chrono::steady_clock::now();
    device.Render(list, kW, kH, false);
    device.Finish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
};

Renderer& TheRenderer() {
  static Renderer r;
  return r;
}

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_MapFrame(benchmark::State& state) {
  Renderer& r = TheRenderer();
  r.Load(kMaps[std::size_t(state.range(0))]);
  const auto q = static_cast<vk::ShadowQuality>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(r.Draw(q));
  state.SetLabel(fmt::format("{} shadows {}", kMapFigure[std::size_t(state.range(0))], vk::ShadowQualityName(q)));
}
BENCHMARK(BM_MapFrame)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();

struct Costs {
  double off = 0, low = 0, high = 0;
  int drawCallsOff = 0, drawCallsHigh = 0;
};

// Frames of the three qualities in turn, in short runs of one quality as
// a player's frames are (the first frames of a run, which pay for the
// switch, are left out), the median of each.
Costs MeasureMap(const char* scene, int rounds) {
  constexpr int kRun = 6, kSettle = 2;
  Renderer& r = TheRenderer();
  r.Load(scene);
  std::vector<double> off, low, high;
  Costs c;
  for (int i = 0; i <= rounds; ++i) {  // the first round only warms
    for (auto q : {vk::ShadowQuality::Off, vk::ShadowQuality::Low, vk::ShadowQuality::High}) {
      for (int f = 0; f < kRun; ++f) {
        const double ms = r.Draw(q);
        if (i == 0 || f < kSettle) continue;
        (q == vk::ShadowQuality::Off ? off : q == vk::ShadowQuality::Low ? low : high).push_back(ms);
      }
      (q == vk::ShadowQuality::Off ? c.drawCallsOff : c.drawCallsHigh) = r.device.lastStats().drawCalls;
    }
  }
  c.off = Median(off);
  c.low = Median(low);
  c.high = Median(high);
  return c;
}

// The first map with a thousand creeps of every kind standing on it.
int DrawCallsWithUnits(int units) {
  Renderer& r = TheRenderer();
  vk::SceneManager::LoadNow(kMaps[0]);
  vk::Engine::RunFrame(1.0 / 60.0);
  const char* kinds[] = {"RifleSquad", "Commando", "BulwarkTrooper", "ScoutBuggy", "RaiderTechnical",
                         "ArmouredCar", "SupplyTruck", "TroopCarrier", "FieldRepairTruck", "LightTank",
                         "BattleTank", "Behemoth", "RocketTruck", "LauncherCrawler", "ReconDrone",
                         "AegisDrone", "HiveCarrier", "MicroDrone"};
  for (int i = 0; i < units; ++i) {
    const vk::GameObject* tmpl = vk::Resources::Load(std::string("Prefabs/Creeps/") + kinds[i % 18]);
    if (!tmpl) return -1;
    const glm::vec3 at(float(i % 40) * 1.5f - 30.0f, 0.0f, float(i / 40) * 2.4f - 30.0f);
    vk::Instantiate(tmpl, at, glm::quat(1, 0, 0, 0));
  }
  vk::Engine::RunFrame(1.0 / 60.0);
  vk::CollectFrame(r.list, 1.0f);
  r.Draw(vk::ShadowQuality::High);
  return r.device.lastStats().drawCalls;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  double worst = 0, worstLow = 0;
  for (std::size_t m = 0; m < kMaps.size(); ++m) {
    const Costs c = MeasureMap(kMaps[m], 10);
    const double ratio = c.high / c.off, ratioLow = c.low / c.off;
    worst = std::max(worst, ratio);
    worstLow = std::max(worstLow, ratioLow);
    fmt::print("figure: shadow_frame_cost_ratio_{} = {:.2f} (high; low {:.2f}; off {:.1f} ms, {} draw calls; "
               "high {:.1f} ms, {} draw calls)\n",
               kMapFigure[m], ratio, ratioLow, c.off, c.drawCallsOff, c.high, c.drawCallsHigh);
  }
  fmt::print("figure: shadow_frame_cost_ratio = {:.2f} (goal <= 1.5; the worst map, quality high)\n", worst);
  fmt::print("figure: shadow_frame_cost_ratio_low = {:.2f} (the worst map, quality low)\n", worstLow);
  fmt::print("figure: draw_calls_1000_units = {} (goal < 50; shadows high)\n", DrawCallsWithUnits(1000));
  vk::Engine::Shutdown();
  return 0;
}
