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
#include "platform/camera.h"
#include "platform/time.h"
#include "core/text_overlay.h"
#include "core/velkin.h"
#include "ui/ui_main_control.h"
#include "ui/ui_overlays.h"
#include "units/unit.h"

#include <atomic>
#include <cmath>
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

// The game screen over a battle: the map's interface (HUD, bars, message
// list, overlays) over 500 damaged creeps walking under a camera above the
// field, each with its health bar, and 50 floating texts rising over them.
// One frame is the creeps' step, the mouse's hover check (what interface
// element is under it, as the event system asks every frame), one engine
// frame (the interface's components and routines) and the draw list. Every bar and text moves
// every frame, as in a battle, and every frame one creep in ten is hit,
// so fifty health bars change; shields do not regenerate, so every frame
// of the run does the same work. Bars and texts are kept branches: what
// did not change is drawn again from what it drew last.
struct Battle {
  static constexpr int kCreeps = 500;
  static constexpr int kTexts = 50;
  vk::ui::DrawList list;
  std::vector<vk::ui::RaycastResult> hits;
  std::vector<td::Unit*> creeps;
  std::vector<glm::vec3> homes;
  int frame = 0;
  bool walking = true;  // off: the creeps stand (their bars stay but for the hits; the texts still rise)

  Battle() {
    vk::log::SetEcho(false);
    vk::Screen::SetSize(1280, 720);
    vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
    vk::SceneManager::RegisterCodeScene("ui_battle", [] {
      vk::GameObject* cam = vk::GameObject::Create("MainCamera");
      cam->SetTag("MainCamera");
      cam->AddComponent<vk::Camera>();
      cam->transform().SetPosition({0, 40, -30});
      cam->transform().SetRotation(glm::quat(glm::radians(glm::vec3(55, 0, 0))));
      vk::Instantiate(vk::Resources::Load("Prefabs/UI/GameUI"));
      for (int i = 0; i < kCreeps; ++i) {
        auto* u = vk::GameObject::Create("Creep")->AddComponent<td::Unit>();
        u->transform().SetPosition({float(i % 25) * 2.0f - 24.0f, 0, float(i / 25) * 2.0f - 18.0f});
      }
      return true;
    });
    vk::SceneManager::LoadNow("ui_battle");
    vk::Engine::RunFrame(1.0 / 60);
    for (td::Unit* u : vk::FindObjectsOfType<td::Unit>()) {
      u->defaultHP = 100;
      u->HP = 40 + float(u->transform().position().x + 24);
      u->defaultShield = 20;
      u->shield = 5;
      u->shieldRegenRate = 0;
      td::Velkin::OnUnitDamaged(*u);
      creeps.push_back(u);
      homes.push_back(u->transform().position());
    }
    for (int i = 0; i < kTexts; ++i)
      td::TextOverlay(glm::vec3(float(i % 10) * 4.0f - 18.0f, 1.0f, float(i / 10) * 4.0f - 8.0f), "128", 1.0f);
    // Let the texts pop (a fifth of a second), then hold them in their
    // rise: they keep climbing, opaque, for the rest of the run.
    for (int i = 0; i < 15; ++i) Frame();
    if (auto* t = td::UITextOverlay::instance.get()) t->durationMultiplier = 1e-6f;
    for (int i = 0; i < 10; ++i) Frame();
  }
  // The creeps walk, each a small circle of its own, a different phase
  // each; one in ten is hit (its health runs from 99 down to 40 and over).
  void Walk() {
    ++frame;
    for (std::size_t i = frame % 10; i < creeps.size(); i += 10) {
      td::Unit* u = creeps[i];
      u->HP = u->HP > 40.5f ? u->HP - 0.5f : 99.0f;
    }
    if (!walking) return;
    for (std::size_t i = 0; i < creeps.size(); ++i) {
      const float a = float(frame) * 0.05f + float(i);
      creeps[i]->transform().SetPosition(homes[i] + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * 0.5f);
    }
  }
  void Frame() {
    Walk();
    vk::ui::RaycastAll({700, 300}, hits);
    vk::Engine::RunFrame(1.0 / 60);
    vk::ui::BuildDrawList(list);
  }
  [[nodiscard]] int Bars() const {
    const auto* m = td::UIUnitOverlayManager::instance.get();
    return m ? m->ActiveCount() : 0;
  }
  [[nodiscard]] int FloatingTexts() const {
    const auto* t = td::UITextOverlay::instance.get();
    return t ? t->ActiveCount() : 0;
  }
};

Battle& TheBattle() {
  static Battle battle;
  return battle;
}

void BM_HUDBattleFrame(benchmark::State& state) {
  Battle& b = TheBattle();
  for (auto _ : state) {
    b.Frame();
    benchmark::DoNotOptimize(b.list.vertices().data());
  }
  state.SetItemsProcessed(state.iterations());
}

// The baseline: the same frame with nothing kept between layout passes:
// in every pass every element's rectangle is laid out again (size,
// anchors, world matrix, corners) and every text shaped again, by the
// same layout code.
void BM_HUDBattleFrameRelayout(benchmark::State& state) {
  Battle& b = TheBattle();
  vk::ui::KeepLayouts(false);
  for (auto _ : state) {
    b.Frame();
    benchmark::DoNotOptimize(b.list.vertices().data());
  }
  vk::ui::KeepLayouts(true);
  state.SetItemsProcessed(state.iterations());
}

// The same two with the creeps standing still (still hit).
void BM_HUDStillFrame(benchmark::State& state) {
  TheBattle().walking = false;
  BM_HUDBattleFrame(state);
  TheBattle().walking = true;
}
void BM_HUDStillFrameRelayout(benchmark::State& state) {
  TheBattle().walking = false;
  BM_HUDBattleFrameRelayout(state);
  TheBattle().walking = true;
}

BENCHMARK(BM_InterfaceFrame)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_InterfaceFrameRelayout)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_HUDBattleFrame)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_HUDBattleFrameRelayout)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_HUDStillFrame)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_HUDStillFrameRelayout)->Repetitions(3)->ReportAggregatesOnly(true);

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
  // The demo's heap figures first: the battle's scene replaces the demo's.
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
  d.sweep = true;

  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double cached = reporter.itemsPerSecond["BM_InterfaceFrame"];
  const double relayout = reporter.itemsPerSecond["BM_InterfaceFrameRelayout"];
  if (relayout > 0) fmt::print("figure: ui_frame_speedup_vs_relayout = {:.2f} (goal 2)\n", cached / relayout);
  fmt::print("figure: ui_allocs_per_frame = {:.2f} (goal 0)\n", allocsStill);
  fmt::print("figure: ui_allocs_per_frame_hover_changing = {:.2f}\n", allocsPerFrame);
  fmt::print("figure: ui_batches_per_frame = {} (one per texture change)\n", d.list.batches().size());
  fmt::print("figure: ui_quads_per_frame = {}\n", d.list.quadCount());

  Battle& b = TheBattle();
  const long long beforeBattle = gAllocations.load();
  for (int i = 0; i < kFrames; ++i) b.Frame();
  const double battleAllocs = double(gAllocations.load() - beforeBattle) / kFrames;
  const double hud = reporter.itemsPerSecond["BM_HUDBattleFrame"];
  const double hudRelayout = reporter.itemsPerSecond["BM_HUDBattleFrameRelayout"];
  fmt::print("figure: hud_bars = {}, hud_floating_texts = {}\n", b.Bars(), b.FloatingTexts());
  b.Frame();
  const vk::ui::KeptBranchCounts kept = vk::ui::LastKeptBranchCounts();
  fmt::print("figure: hud_kept_branches_per_frame = {} drawn again, {} drawn and recorded\n", kept.replayed,
             kept.recorded);
  if (hudRelayout > 0) fmt::print("figure: hud_frame_vs_relayout = {:.2f} (goal 3)\n", hud / hudRelayout);
  const double still = reporter.itemsPerSecond["BM_HUDStillFrame"];
  const double stillRelayout = reporter.itemsPerSecond["BM_HUDStillFrameRelayout"];
  if (stillRelayout > 0) fmt::print("figure: hud_frame_vs_relayout_creeps_standing = {:.2f}\n", still / stillRelayout);
  fmt::print("figure: hud_allocs_per_frame = {:.2f} (goal 0)\n", battleAllocs);
  vk::Engine::Shutdown();
  return 0;
}
