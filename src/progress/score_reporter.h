// ScoreReporter: reports the player's seven lifetime counters to their
// leaderboards whenever game control pulses its GameState signal to Halt
// (a creep destroyed, a wave cleared) or GameOver (the game-over screen),
// and after each sign-in takes the player's own total of waves cleared from
// the first leaderboard.
//
// It lives for the whole run: the first one created stays across scene
// loads; copies in later scenes remove themselves.
#pragma once

#include <string>

#include "core/game_control.h"
#include "platform/component.h"
#include "platform/handle.h"

namespace td {

class ScoreReporter : public vk::Component {
  VK_COMPONENT(ScoreReporter)

 public:
  static inline vk::Handle<ScoreReporter> instance;

  bool disable = false;  // report and restore nothing
  std::string leaderboardName = "Zerith Who Cleared Most Waves";                    // "WaveCleared"
  std::string leaderboardName2 = "Zerith Who Destroyed More Vehicles";              // "VehicleDestroyedCount"
  std::string leaderboardName3 = "Zerith Who Destroyed More Transports";            // "TransportDestroyedCount"
  std::string leaderboardName4 = "Zerith Who Destroyed More Missile Launcher";      // "MissileLauncherDestroyedCount"
  std::string leaderboardName5 = "Zerith Who Destroyed More Tank";                  // "TankDestroyedCount"
  std::string leaderboardName6 = "Zerith Who Destroyed More Military Special Force"; // "MilitarySpecialForceDestroyedCount"
  std::string leaderboardName7 = "Zerith Who Destroyed More Drone";                 // "DroneDestroyedCount"

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnGameStateChanged(GameState newState, GameState oldState);
  void OnSignIn();
  static void ReportScore(long long score, const std::string& name);

  // The leaderboard of the counter at position i of the ladders (0 to 6).
  [[nodiscard]] const std::string& BoardOf(std::size_t ladder) const;
  // The same, from the run's reporter or the default names without one.
  [[nodiscard]] static std::string BoardName(std::size_t ladder);

 private:
  int signInListener_ = 0;
};

}  // namespace td
