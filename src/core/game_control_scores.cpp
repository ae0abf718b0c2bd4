// The end of a game for the scores: the map's own result, kept under its
// key in the player store and added to its leaderboard of the game
// services. The game-over screen calls it when it shows.
#include <fmt/format.h>

#include "core/game_control.h"
#include "platform/game_services.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "progress/score_ladders.h"
#include "progress/score_manager.h"
#include "waves/spawn_manager.h"

namespace td {

/*
 * The waves cleared in this game become the map's score (the last game's
 * result replaces the one before, higher or lower). A map outside the three
 * known ones keeps no score.
 */
void GameControl::SubmitAchievemntandpLEaerboard() {
  const std::string map = vk::Store().GetString("SceneName");
  const MapScoreKey* entry = FindMapScoreKey(map);
  if (!entry) return;
  const int waves = SpawnManager::GetWaveClearedCount();
  vk::Store().SetString(entry->key, fmt::format("{}", waves));
  const std::string key(entry->key);
  Achievements(0, key);
  LeaderBoards(key);
}

void GameControl::Achievements(int, const std::string& a_ModeGame) { vk::Log("Inside Achievement {}", a_ModeGame); }

// The map's result joins the player's history of that map, under the map's
// name, and everything of the game is written to the disk at once.
void GameControl::LeaderBoards(const std::string& a_ModeGame) {
  vk::Log("Inside LeaderBoard {}", a_ModeGame);
  for (const MapScoreKey& m : kMapScoreKeys) {
    if (m.key != a_ModeGame) continue;
    vk::Services().SetMap(m.caption);
    vk::Services().ReportScore(ScoreManager::GetCount(m.key), std::string(m.caption));
  }
  ScoreManager::Flush();
}

}  // namespace td
