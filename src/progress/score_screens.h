// The leaderboards and achievements screens of the game services, drawn
// over whatever scene is showing (the map menu, the game-over panel): the
// player's results per map and per counter, best and recent, and the seven
// achievement ladders with what is unlocked and what is next.
//
// The game services open them (ShowLeaderboards, ShowAchievements); the
// screen closes with its Close button or Escape (which then reaches nothing
// beneath it), and its tabs switch between the two. Scripts open them with
// "leaderboards" and "achievements"; the run's closing line names the one
// left open ("scoreScreen").
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/game_services.h"
#include "platform/handle.h"

namespace td {

class ScoreScreen : public vk::Component {
  VK_COMPONENT(ScoreScreen)

 public:
  static inline vk::Handle<ScoreScreen> instance;

  // Opens one of the screens (the one already open is replaced).
  static void Open(vk::GameServices::Screen which, const std::string& board = {});
  static void Close();
  [[nodiscard]] static bool IsOpen() { return bool(instance); }

  vk::GameServices::Screen which = vk::GameServices::Screen::Leaderboards;
  std::string selectedBoard;  // the leaderboard whose results are listed

  void LateUpdate() override;
  void OnDestroy() override;
};

}  // namespace td
