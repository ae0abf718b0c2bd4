// Engine benchmarks, one section per engine piece, each against a baseline
// run in the same process; after the table each section prints its figures.
//
// Player store: writes per second through the store's write-behind (memory
// at once, one transaction a second) against a commit per write straight
// into SQLite (autocommit INSERT OR REPLACE, WAL, synchronous=FULL), both in
// a temporary folder (TMPDIR picks the disk); and the time of one save
// (commit and backup) against that one synced commit.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every heap allocation of the process is counted, so a frame's steady
// state can be shown to take nothing from the heap.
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

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// Shared: temporary folders and the reporter that keeps rates for figures.

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "velkin-bench-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Keeps each run's items per second (the median with repetitions).
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so logs of a run stay plain text.
  FigureReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  std::map<std::string, double> itemsPerSecond;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (!median && (r.run_type != Run::RT_Iteration || r.repetitions > 1)) continue;
      const auto it = r.counters.find("items_per_second");
      if (it != r.counters.end()) itemsPerSecond[r.run_name.str()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The rate of the first run whose name starts with the benchmark's name
  // (options such as /min_time follow it); 0 when it did not run.
  [[nodiscard]] double Rate(const std::string& benchmark) const {
    const auto it = itemsPerSecond.lower_bound(benchmark);
    return it != itemsPerSecond.end() && it->first.starts_with(benchmark) ? it->second : 0.0;
  }
};

// ---------------------------------------------------------------------------
// Player store

// The keys a game session keeps writing: the wallet, scores, kill counters.
constexpr int kStoreKeys = 16;

std::vector<std::string> StoreKeys() {
  std::vector<std::string> keys;
  for (int k = 0; k < kStoreKeys; ++k) keys.push_back(fmt::format("BenchCounter{}", k));
  return keys;
}

double RealNow() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point start = Clock::now();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each write is followed by the engine's per-frame tick with the real clock,
// so the once-a-second commits fall inside the measured time.
void BM_StoreWriteBehind(benchmark::State& state) {
  TempDir dir;
  const std::vector<std::string> keys = StoreKeys();
  vk::PlayerStore store;
  if (!store.Open(dir.path())) {
    state.SkipWithError("the store did not open");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    store.SetInt(keys[static_cast<std::size_t>(i % kStoreKeys)], i);
    store.Tick(RealNow());
    ++i;
  }
  state.counters["commits"] = static_cast<double>(store.CommitCount());
  state.SetItemsProcessed(state.iterations());
  store.Close();
}

// The literal way: one autocommit statement, and so one synced commit, per
// write.
void BM_SqliteCommitPerWrite(benchmark::State& state) {
  TempDir dir;
  const std::string file = (fs::path(dir.path()) / "raw.sqlite3").string();
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
      sqlite3_exec(db,
                   "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                   "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                   nullptr, nullptr, nullptr) != SQLITE_OK) {
    state.SkipWithError("sqlite did not open");
    sqlite3_close(db);
    return;
  }
  char sql[128];
  int i = 0;
  for (auto _ : state) {
    // The bench's own fixed key names, so building the text is harmless here.
    std::snprintf(sql, sizeof sql, "INSERT OR REPLACE INTO kv(key, value) VALUES('BenchCounter%d', %d)",
                  i % kStoreKeys, i);
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  sqlite3_close(db);
}

// One save as the game makes it once a second: a changed key flushed, which
// commits it (one synced transaction) and then refreshes the store's backup
// copy. Against the single synced commit above, this is what the backup adds
// to the frame that saves.
void BM_StoreFlush(benchmark::State& state) {
  TempDir dir;
  const std::vector<std::string> keys = StoreKeys();
  vk::PlayerStore store;
  if (!store.Open(dir.path())) {
    state.SkipWithError("the store did not open");
    return;
  }
  for (int k = 0; k < kStoreKeys; ++k) store.SetInt(keys[static_cast<std::size_t>(k)], k);
  store.Flush();
  int i = 0;
  for (auto _ : state) {
    store.SetInt(keys[static_cast<std::size_t>(i % kStoreKeys)], i);
    if (!store.Flush()) {
      state.SkipWithError("the flush failed");
      break;
    }
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  store.Close();
}

// Write-behind runs long enough to include several of its commits. Rates
// are per second of real time: a synced commit mostly waits for the disk.
BENCHMARK(BM_StoreWriteBehind)->MinTime(3.0)->UseRealTime()->Unit(benchmark::kNanosecond);
BENCHMARK(BM_SqliteCommitPerWrite)->MinTime(1.0)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreFlush)->MinTime(1.0)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Objects and routines

// A unit-like component: a little work every frame.
class Spinner : public vk::Component {
  VK_COMPONENT(Spinner)
  void Update() override { angle += 0.5f; }
  float angle = 0;
};

// A cooldown-like routine: waits on a timer, forever.
class Ticker : public vk::Component {
  VK_COMPONENT(Ticker)
 public:
  vk::Routine Tick(double every) {
    for (;;) {
      ++ticks;
      co_await vk::WaitSeconds(every);
    }
  }
  long long ticks = 0;
};

constexpr int kObjects = 10000;
constexpr int kRoutines = 1000;

std::vector<vk::Component*> MakeSpinners() {
  vk::SceneManager::CreateEmpty("Bench");
  std::vector<vk::Component*> out;
  for (int i = 0; i < kObjects; ++i) out.push_back(vk::GameObject::Create("unit")->AddComponent<Spinner>());
  vk::Engine::RunFrame(1.0 / 60);  // Start everything
  return out;
}

// The engine's frame-update pass over 10,000 live objects.
void BM_EngineUpdatePass(benchmark::State& state) {
  MakeSpinners();
  for (auto _ : state) vk::world::RunUpdate();
  state.SetItemsProcessed(state.iterations() * kObjects);
  vk::Engine::Shutdown();
}

// Baseline: a plain loop of virtual calls over the same components.
void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<vk::Component*> comps = MakeSpinners();
  for (auto _ : state) {
    for (vk::Component* c : comps) c->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
  vk::Engine::Shutdown();
}

// Whole frames with 1,000 routines on timers of 0.05 s (3 frames): the
// cost per routine resumed, and the heap allocations per frame.
struct RoutineFigures {
  double nsPerResume = 0;
  double allocsPerFrame = -1;
} gRoutineFigures;

void BM_RoutinesOnTimers(benchmark::State& state) {
  vk::Time::Reset();
  vk::SceneManager::CreateEmpty("Bench");
  auto* owner = vk::GameObject::Create("owner")->AddComponent<Ticker>();
  for (int i = 0; i < kRoutines; ++i) owner->StartRoutine(owner->Tick(0.05));
  for (int i = 0; i < 30; ++i) vk::Engine::RunFrame(1.0 / 60);  // warm the pools
  const long long ticks0 = owner->ticks;
  const long long allocs0 = gAllocations.load();
  long long frames = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    vk::Engine::RunFrame(1.0 / 60);
    ++frames;
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  const long long resumed = owner->ticks - ticks0;
  gRoutineFigures.allocsPerFrame = double(gAllocations.load() - allocs0) / double(frames);
  gRoutineFigures.nsPerResume = resumed > 0 ? ns / double(resumed) : 0;
  state.counters["resumed"] = double(resumed);
  state.SetItemsProcessed(resumed);
  vk::Engine::Shutdown();
}

BENCHMARK(BM_EngineUpdatePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutinesOnTimers)->Unit(benchmark::kMicrosecond);

void PrintObjectFigures(const FigureReporter& reporter) {
  const double pass = reporter.Rate("BM_EngineUpdatePass");
  const double plain = reporter.Rate("BM_PlainVirtualLoop");
  if (pass > 0 && plain > 0) {
    fmt::print("objects: {:.2f} ns per object in the engine's update pass, {:.2f} ns in a plain virtual loop\n",
               1e9 / pass, 1e9 / plain);
    fmt::print("figure: update_pass_cost_vs_virtual_loop = {:.2f} (goal 1.5)\n", plain / pass);
  }
  fmt::print("figure: ns_per_routine_resumed = {:.1f}\n", gRoutineFigures.nsPerResume);
  fmt::print("figure: allocs_per_frame = {:.2f} (goal 0)\n", gRoutineFigures.allocsPerFrame);
}

void PrintStoreFigures(const FigureReporter& reporter) {
  const double behind = reporter.Rate("BM_StoreWriteBehind/");
  const double perWrite = reporter.Rate("BM_SqliteCommitPerWrite/");
  fmt::print("store folder: {} (set TMPDIR to measure another disk)\n", fs::temp_directory_path().string());
  if (behind > 0 && perWrite > 0) {
    fmt::print("store: {:.0f} writes/s with write-behind, {:.0f} writes/s with a commit per write\n", behind,
               perWrite);
    fmt::print("figure: store_write_speedup = {:.1f} (goal 100)\n", behind / perWrite);
  }
  const double flushes = reporter.Rate("BM_StoreFlush/");
  if (flushes > 0 && perWrite > 0) {
    fmt::print("store: {:.0f} us per save (commit and backup), {:.0f} us per synced commit\n", 1e6 / flushes,
               1e6 / perWrite);
    fmt::print("figure: store_save_cost_vs_commit = {:.2f}\n", perWrite / flushes);
  }
}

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
  vk::log::SetEcho(false);
  benchmark::Initialize(&argc, argv);
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  fmt::print("machine: {} hardware threads\n", std::thread::hardware_concurrency());
  PrintObjectFigures(reporter);
  PrintStoreFigures(reporter);
  return 0;
}
