// The player store under kill -9: `store_writer write DIR` saves gems, perks
// and score counters round after round and says "acked N" once round N is
// flushed; `store_writer check DIR N` opens the store the way the game does
// and says whether round N (or the one after it, flushed but not yet
// acknowledged) is there whole, in the store and in the backup beside it
// (the copy a damaged store is restored from). kill_trials.sh drives it.
#include "platform/log.h"
#include "platform/player_store.h"

#include <cstdio>
#include <filesystem>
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

// Whether round `acked` (or the next) is whole in the store in `dir`, opened
// as the game opens it; empty when it is, else what is wrong.
std::string CheckStore(const std::string& dir, int acked, int& round) {
  vk::LogCapture log;
  vk::log::SetEcho(false);
  vk::PlayerStore store;
  if (!store.Open(dir)) return "the store did not open";
  for (const auto& e : log.Entries())
    if (e.kind == vk::LogKind::Warning) return "opening warned: " + e.text;
  round = store.GetInt("TotalGems", 0);  // a store killed before its first save holds round 0
  if (round != acked && round != acked + 1)
    return "round " + std::to_string(round) + " on disk after round " + std::to_string(acked) + " was acknowledged";
  const std::string perk = "Velkin_UnlockedPerk_ID_" + std::to_string(round % 16);
  const bool whole = round == 0 || (store.GetInt("Velkin_UnlockedPerkCount", -1) == round &&
                                    store.GetInt(perk, -1) == round && store.GetInt("WaveCleared", -1) == round &&
                                    store.GetInt("TankDestroyedCount", -1) == round &&
                                    store.GetInt("scoreSunny", -1) == round);
  if (!whole) return "round " + std::to_string(round) + " is only partly on disk";
  return {};
}

int Check(const std::string& dir, int acked) {
  namespace fs = std::filesystem;
  // The backup first, as the kill left it (opening the store refreshes it):
  // a copy of it and its log opened as a store of its own.
  const fs::path file = fs::path(dir) / vk::PlayerStore::kFileName;
  const fs::path backup = file.string() + ".backup";
  std::error_code ec;
  if (fs::exists(backup, ec)) {
    const fs::path copy = fs::path(dir + ".backup-check");
    fs::remove_all(copy, ec);
    fs::create_directories(copy, ec);
    fs::copy_file(backup, copy / vk::PlayerStore::kFileName, ec);
    if (fs::exists(backup.string() + "-wal", ec))
      fs::copy_file(backup.string() + "-wal", (copy / vk::PlayerStore::kFileName).string() + "-wal", ec);
    int round = 0;
    const std::string why = CheckStore(copy.string(), acked, round);
    fs::remove_all(copy, ec);
    if (!why.empty()) {
      std::printf("backup: %s\n", why.c_str());
      return 1;
    }
  } else if (acked > 0) {
    std::printf("backup: there is none after round %d was acknowledged\n", acked);
    return 1;
  }
  int round = 0;
  const std::string why = CheckStore(dir, acked, round);
  if (!why.empty()) {
    std::printf("%s\n", why.c_str());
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
