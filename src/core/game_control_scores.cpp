// The end of a game for the scores. The game-over screen calls it when it
// shows; the map's keys and boards are the progress side's
// (progress/map_score.cpp), reached through LevelHooks.
#include "core/game_control.h"
#include "core/level_hooks.h"
#include "platform/log.h"

namespace td {

void GameControl::SubmitAchievemntandpLEaerboard() {
  if (!LevelHooks::keepMapScore) return;
  const std::string key = LevelHooks::keepMapScore();
  if (key.empty()) return;
  Achievements(0, key);
  LeaderBoards(key);
}

void GameControl::Achievements(int, const std::string& a_ModeGame) { vk::Log("Inside Achievement {}", a_ModeGame); }

void GameControl::LeaderBoards(const std::string& a_ModeGame) {
  vk::Log("Inside LeaderBoard {}", a_ModeGame);
  if (LevelHooks::reportMapScore) LevelHooks::reportMapScore(a_ModeGame);
}

}  // namespace td
