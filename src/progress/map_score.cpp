// The end of a game for the scores: the map's own result, kept under its
// key in the player store and added to its leaderboard of the game
// services. Game control's SubmitAchievemntandpLEaerboard, which the
// game-over screen calls when it shows, comes here through LevelHooks.
#include <string>

#include <fmt/format.h>

#include "core/level_hooks.h"
#include "platform/game_services.h"
#include "platform/player_store.h"
#include "progress/score_ladders.h"
#include "progress/score_manager.h"
#include "waves/spawn_manager.h"

namespace td {

namespace {

/*
 * The waves cleared in this game become the map's score (the last game's
 * result replaces the one before, higher or lower). A map outside the three
 * known ones keeps no score: its key is "".
 */
std::string KeepMapScore() {
  const std::string map = vk::Store().GetString("SceneName");
  const MapScoreKey* entry = FindMapScoreKey(map);
  if (!entry) return "";
  const int waves = SpawnManager::GetWaveClearedCount();
  vk::Store().SetString(entry->key, fmt::format("{}", waves));
  return std::string(entry->key);
}

// The map's result joins the player's history of that map, under the map's
// name, and everything of the game is written to the disk at once.
void ReportMapScore(const std::string& key) {
  for (const MapScoreKey& m : kMapScoreKeys) {
    if (m.key != key) continue;
    vk::Services().SetMap(m.caption);
    vk::Services().ReportScore(ScoreManager::GetCount(m.key), std::string(m.caption));
  }
  ScoreManager::Flush();
}

[[maybe_unused]] const bool kMapScorePlugged =
    (LevelHooks::keepMapScore = &KeepMapScore, LevelHooks::reportMapScore = &ReportMapScore, true);

}  // namespace

}  // namespace td
