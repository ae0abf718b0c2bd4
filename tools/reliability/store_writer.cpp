// The player store under kill -9: `store_writer write DIR` saves gems, perks
// and score counters round after round and says "acked N" once round N is
// flushed; `store_writer check DIR N` opens the store the way the game does
// and says whether round N (or the one after it, flushed but not yet
// acknowledged) is there whole. tools/reliability/kill_trials.sh drives it.
#include "platform/log.h"
#include "platform/player_store.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The keys one round writes: the gem wallet, a bought perk, the score counters.
void WriteRound(vk::PlayerStore& store, int round) {
  store.SetInt("TotalGems", round);
  store.SetInt("Velkin_UnlockedPerkCount", round);
  store.SetInt("Velkin_UnlockedPerk_ID_" + std::to_string(round % 16), round);
  store.SetString("WaveCleared", std::to_string(round));
  store.SetString("TankDestroyedCount", std::to_string(round));
  store.SetString("scoreSunny", std::to_string(round));
}

int Write(const std::string& dir) {
  vk::log::SetEcho(false);
  vk::PlayerStore store;
  if (!store.Open(dir)) return 3;
  for (int round = store.GetInt("TotalGems") + 1;; ++round) {
    WriteRound(store, round);
    if (!store.Flush()) return 4;
    std::printf("acked %d\n", round);
    std::fflush(stdout);
  }
}

int Check(const std::string& dir, int acked) {
  vk::LogCapture log;
  vk::log::SetEcho(false);
  vk::PlayerStore store;
  if (!store.Open(dir)) {
    std::printf("the store did not open\n");
    return 1;
  }
  for (const auto& e : log.Entries())
    if (e.kind == vk::LogKind::Warning) {
      std::printf("opening warned: %s\n", e.text.c_str());
      return 1;
    }
  const int round = store.GetInt("TotalGems", -1);
  if (round != acked && round != acked + 1) {
    std::printf("round %d on disk after round %d was acknowledged\n", round, acked);
    return 1;
  }
  const bool whole = store.GetInt("Velkin_UnlockedPerkCount", -1) == round &&
                     (round == 0 || store.GetInt("Velkin_UnlockedPerk_ID_" + std::to_string(round % 16), -1) == round) &&
                     store.GetInt("WaveCleared", -1) == round && store.GetInt("TankDestroyedCount", -1) == round &&
                     store.GetInt("scoreSunny", -1) == round;
  if (!whole) {
    std::printf("round %d is only partly on disk\n", round);
    return 1;
  }
  std::printf("round %d\n", round);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "write" && argc == 3) return Write(argv[2]);
  if (mode == "check" && argc == 4) return Check(argv[2], std::atoi(argv[3]));
  std::fprintf(stderr, "usage: store_writer write DIR | store_writer check DIR ACKED\n");
  return 2;
}
