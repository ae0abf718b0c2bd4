// Endless play for a long time: the shipped endless scene run headless to
// wave 500, the player kept alive by life regeneration, to show that a long
// game neither grows in memory nor slows down as the waves pile up.
//
// Figures: the peak resident memory at wave 500 against the peak at wave 50
// (`endless_rss_growth_50_500`, the ratio minus one; the same from wave 250,
// once the waves have stopped growing), and the CPU seconds
// one simulated minute costs around wave 50 and around wave 500 (measured
// over the five waves before each), with their ratio.
//
// The peak resident set also holds what loading the scene once took, so
// the run reports beside it what the heap holds at waves 50 and 500 and
// where that goes: the creep copies the pools made, against the most creeps
// of each kind that were out of their pool at once.
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_control.h"
#include "core/object_pool.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "units/unit_creep.h"
#include "platform/time.h"
#include "waves/spawn_manager.h"

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The peak resident set of this process so far, in kB.
long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Bytes the heap holds for the program now.
std::size_t HeapInUse() { return mallinfo2().uordblks; }

// What the pools hold: every copy they made, and the sum over the pools of
// the most copies each had handed out at one time.
struct PoolCounts {
  std::vector<int> mostOut;  // by pool number
  int copies = 0, sumMostOut = 0, creepsAlivePeak = 0;
  void Look() {
    const td::ObjectPoolManager* m = td::ObjectPoolManager::instance.get();
    if (!m) return;
    if (mostOut.size() < m->poolList.size()) mostOut.resize(m->poolList.size(), 0);
    for (std::size_t i = 0; i < m->poolList.size(); ++i)
      mostOut[i] = std::max(mostOut[i], int(m->poolList[i].activeList.size()));
    creepsAlivePeak = std::max(creepsAlivePeak, td::SpawnManager::GetActiveUnitCount());
  }
  void Sum() {
    copies = sumMostOut = 0;
    if (const td::ObjectPoolManager* m = td::ObjectPoolManager::instance.get())
      for (const td::Pool& p : m->poolList) copies += p.GetTotalObjectCount();
    for (int n : mostOut) sumMostOut += n;
  }
};

struct Window {
  double cpu0 = 0, sim0 = 0, cpuPerSimMinute = 0;
  double creepFrames = 0, frames = 0;  // creeps in play, summed over the window's frames
  bool open = false;
  [[nodiscard]] double Creeps() const { return frames > 0 ? creepFrames / frames : 0; }
};

}  // namespace

int main(int argc, char** argv) {
  int lastWave = 500;
  if (argc > 1 && std::strcmp(argv[1], "--waves") == 0 && argc > 2) lastWave = std::max(60, std::atoi(argv[2]));
  vk::log::SetEcho(false);
  vk::Random::Seed(1);
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  vk::Resources::InstallSceneLoader();
  if (!vk::SceneManager::LoadNow("Velkin_Demo_Maze_Terrain_Endless")) {
    std::fprintf(stderr, "bench_endless: the endless scene does not load\n");
    return 1;
  }
  vk::Engine::RunFrame(1.0 / 60);
  td::GameControl* gc = td::GameControl::instance.get();
  if (!gc || !td::SpawnManager::instance) {
    std::fprintf(stderr, "bench_endless: the endless scene has no game control or spawn manager\n");
    return 1;
  }
  // Life comes back faster than any wave takes it; the game runs at five
  // times normal speed (eleven fixed steps a frame).
  gc->lifeRegenRate = 60;
  gc->playerLifeCap = 2000;
  gc->ffSpeed = 5;
  td::GameControl::FastForward(true);

  const int early = 50;
  Window at50, atLast;
  long rss50 = 0, rssMid = 0, rssLast = 0;
  std::size_t heap50 = 0, heapLast = 0;
  PoolCounts pools;
  PoolCounts pools50;
  // Heap change over the waves after wave 50 in which no pool made a copy:
  // what grows besides the creep copies.
  long long heapNoCopyBytes = 0;
  int heapNoCopyWaves = 0, copiesBefore = -1;
  std::size_t heapBefore = 0;
  const int mid = lastWave / 2;
  const double started = CpuSeconds();
  long frames = 0;
  while (td::SpawnManager::GetWaveClearedCount() < lastWave) {
    const int cleared = td::SpawnManager::GetWaveClearedCount();
    vk::Engine::RunFrame(1.0 / 60);
    ++frames;
    pools.Look();
    for (Window* w : {&at50, &atLast})
      if (w->open) {
        w->creepFrames += td::SpawnManager::GetActiveUnitCount();
        w->frames += 1;
      }
    const int now = td::SpawnManager::GetWaveClearedCount();
    if (td::GameControl::IsGameOver()) {
      std::fprintf(stderr, "bench_endless: the game ended at wave %d\n", now);
      return 1;
    }
    if (now == cleared) continue;
    auto mark = [&](Window& w, int target) {
      if (now == target - 5) {
        w.cpu0 = CpuSeconds();
        w.sim0 = vk::Time::timeD();
        w.open = true;
      } else if (now == target) {
        w.cpuPerSimMinute = (CpuSeconds() - w.cpu0) / ((vk::Time::timeD() - w.sim0) / 60.0);
        w.open = false;
      }
    };
    mark(at50, early);
    mark(atLast, lastWave);
    if (now > early) {
      PoolCounts c = pools;
      c.Sum();
      if (copiesBefore >= 0 && c.copies == copiesBefore) {
        heapNoCopyBytes += (long long)HeapInUse() - (long long)heapBefore;
        ++heapNoCopyWaves;
      }
      copiesBefore = c.copies;
      heapBefore = HeapInUse();
    }
    if (now == early) {
      rss50 = PeakRssKb();
      heap50 = HeapInUse();
      pools.Sum();
      pools50 = pools;
      copiesBefore = pools.copies;
      heapBefore = heap50;
    }
    if (now == mid) rssMid = PeakRssKb();
    if (now == lastWave) {
      rssLast = PeakRssKb();
      heapLast = HeapInUse();
      pools.Sum();
    }
    if (now % 50 == 0)
      std::printf("wave %d: %.0f s of play, %.1f s of CPU, peak %ld kB, %zu creeps made\n", now, vk::Time::timeD(),
                  CpuSeconds() - started, PeakRssKb(), vk::FindObjectsOfType<td::UnitCreep>(true).size());
  }
  std::printf("%ld frames, %.0f simulated seconds, %.1f CPU seconds\n", frames, vk::Time::timeD(), CpuSeconds() - started);
  std::printf("figure: endless_rss_growth_50_%d = %.3f (goal <= 0.05)\n", lastWave, double(rssLast) / double(rss50) - 1);
  std::printf("figure: endless_rss_growth_%d_%d = %.3f\n", mid, lastWave, double(rssLast) / double(rssMid) - 1);
  std::printf("figure: endless_heap_growth_50_%d = %.3f (heap in use: %.2f MB at wave 50, %.2f MB at wave %d)\n",
              lastWave, double(heapLast) / double(heap50) - 1, double(heap50) / 1e6, double(heapLast) / 1e6, lastWave);
  std::printf("pool copies: %d at wave 50, %d at wave %d; most handed out at once, summed over the pools: %d by wave 50, "
              "%d by wave %d\n",
              pools50.copies, pools.copies, lastWave, pools50.sumMostOut, pools.sumMostOut, lastWave);
  std::printf("most creeps alive at once: %d by wave 50, %d by wave %d\n", pools50.creepsAlivePeak,
              pools.creepsAlivePeak, lastWave);
  if (heapNoCopyWaves > 0)
    std::printf("figure: endless_heap_bytes_per_wave_without_new_copies = %.0f (%d waves of %d after wave 50)\n",
                double(heapNoCopyBytes) / heapNoCopyWaves, heapNoCopyWaves, lastWave - early);
  if (pools.copies > pools50.copies)
    std::printf("figure: endless_heap_per_new_pool_copy_kb = %.1f\n",
                (double(heapLast) - double(heap50)) / 1024.0 / double(pools.copies - pools50.copies));
  std::printf("figure: endless_cpu_s_per_sim_min_w50 = %.3f\n", at50.cpuPerSimMinute);
  std::printf("figure: endless_cpu_s_per_sim_min_w%d = %.3f\n", lastWave, atLast.cpuPerSimMinute);
  std::printf("figure: endless_cpu_ratio_w%d_vs_w50 = %.2f\n", lastWave, atLast.cpuPerSimMinute / at50.cpuPerSimMinute);
  // The later waves keep more creeps in play at once; per creep in play the
  // cost should stay level.
  std::printf("creeps in play on average: %.1f around wave 50, %.1f around wave %d\n", at50.Creeps(), atLast.Creeps(),
              lastWave);
  std::printf("figure: endless_cpu_per_creep_ratio_w%d_vs_w50 = %.2f\n", lastWave,
              (atLast.cpuPerSimMinute / atLast.Creeps()) / (at50.cpuPerSimMinute / at50.Creeps()));
  vk::Engine::Shutdown();
  return 0;
}
