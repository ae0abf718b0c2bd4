// Interface benchmarks on the demo interface scene: one frame of the
// interface (pointer events, layout, draw list) with the texts' layouts
// kept between frames, against the same frame laying every text out again
// (the literal way), both in this process. Heap allocations are counted to
// show a steady frame takes nothing from the heap.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/demo_ui.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {
std::atomic<long long> gAllocations{0};
}
void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Demo {
  vk::ui::DrawList list;
  vk::ui::EventSystem* events = nullptr;
  std::vector<vk::ui::Text*> texts;
  std::vector<vk::ui::PointerSample> samples{{-1, {160, 560}, false}};
  bool sweep = true;

  Demo() {
    vk::log::SetEcho(false);
    vk::Screen::SetSize(1280, 720);
    vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
    vk::SceneManager::CreateEmpty("demo_ui");
    vk::ui::BuildDemoScene();
    events = vk::FindObjectsOfType<vk::ui::EventSystem>().front();
    events->readInput = false;
    texts = vk::FindObjectsOfType<vk::ui::Text>();
    Frame();
  }
  // One interface frame: a mouse sweeping over the buttons, then drawing.
  void Frame() {
    if (sweep) samples[0].position.y = samples[0].position.y > 300 ? 240 : 560;
    events->Process(samples);
    vk::ui::BuildDrawList(list);
  }
};

Demo& TheDemo() {
  static Demo demo;
  return demo;
}

void BM_InterfaceFrame(benchmark::State& state) {
  Demo& d = TheDemo();
  for (auto _ : state) {
    d.Frame();
    benchmark::DoNotOptimize(d.list.vertices().data());
  }
  state.SetItemsProcessed(state.iterations());
}

// The baseline: every text laid out again every frame (a setting nudged
// back and forth so no cached layout fits).
void BM_InterfaceFrameRelayout(benchmark::State& state) {
  Demo& d = TheDemo();
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    for (vk::ui::Text* t : d.texts) t->lineSpacing = flip ? 1.0001f : 1.0f;
    d.Frame();
    benchmark::DoNotOptimize(d.list.vertices().data());
  }
  for (vk::ui::Text* t : d.texts) t->lineSpacing = 1.0f;
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_InterfaceFrame)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_InterfaceFrameRelayout)->Repetitions(3)->ReportAggregatesOnly(true);

class FigureReporter : public benchmark::ConsoleReporter {
 public:
  FigureReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  std::map<std::string, double> itemsPerSecond;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      const auto it = r.counters.find("items_per_second");
      if (it != r.counters.end()) itemsPerSecond[r.run_name.function_name] = it->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  Demo& d = TheDemo();
  for (int i = 0; i < 10; ++i) d.Frame();  // warm: every buffer at its size
  constexpr int kFrames = 600;
  const long long before = gAllocations.load();
  for (int i = 0; i < kFrames; ++i) d.Frame();
  const double allocsPerFrame = double(gAllocations.load() - before) / kFrames;
  // The same with the pointer resting: only layout and drawing.
  d.sweep = false;
  const long long beforeStill = gAllocations.load();
  for (int i = 0; i < kFrames; ++i) d.Frame();
  const double allocsStill = double(gAllocations.load() - beforeStill) / kFrames;

  const double cached = reporter.itemsPerSecond["BM_InterfaceFrame"];
  const double relayout = reporter.itemsPerSecond["BM_InterfaceFrameRelayout"];
  if (relayout > 0) fmt::print("figure: ui_frame_speedup_vs_relayout = {:.2f} (goal 2)\n", cached / relayout);
  fmt::print("figure: ui_allocs_per_frame = {:.2f} (goal 0)\n", allocsStill);
  fmt::print("figure: ui_allocs_per_frame_hover_changing = {:.2f}\n", allocsPerFrame);
  fmt::print("figure: ui_batches_per_frame = {} (one per texture change)\n", d.list.batches().size());
  fmt::print("figure: ui_quads_per_frame = {}\n", d.list.quadCount());
  vk::Engine::Shutdown();
  return 0;
}
