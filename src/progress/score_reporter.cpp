#include "progress/score_reporter.h"

#include <fmt/format.h>

#include "platform/game_object.h"
#include "platform/game_services.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/registry.h"
#include "progress/score_ladders.h"
#include "progress/score_manager.h"

namespace td {

namespace {

// Every key the scores are read from holds at least "0".
constexpr const char* kScoreKeys[] = {
    "scoreMilitaryBase",       "scoreMilitaryBaseSunny",        "scoreSunny",
    "DroneDestroyedCount",     "TankDestroyedCount",            "VehicleDestroyedCount",
    "TransportDestroyedCount", "MissileLauncherDestroyedCount", "MilitarySpecialForceDestroyedCount",
    "WaveCleared",
};

const char* StateName(GameState s) {
  constexpr const char* kNames[] = {"Prepare", "Playing", "Paused", "PreGameOver", "GameOver", "Halt"};
  const int i = int(s);
  return i >= 0 && i < 6 ? kNames[i] : "?";
}

}  // namespace

// ============================================================ one for the whole run

void ScoreReporter::Awake() {
  if (ScoreReporter* first = instance.get(); first && first != this) {
    vk::Destroy(gameObject());
    return;
  }
  instance.Reset(this);
  vk::DontDestroyOnLoad(gameObject());
  vk::PlayerStore& store = vk::Store();
  for (const char* key : kScoreKeys)
    if (store.GetString(key).empty()) store.SetString(key, "0");
}

// The first scene with a reporter signs in to the game services.
void ScoreReporter::Start() {
  if (instance.Refers(this)) vk::Services().SignIn();
}

void ScoreReporter::OnEnable() {
  if (!instance.Refers(this)) return;
  GameControl::GameStateChanged.Subscribe(
      Event<GameState, GameState>::Handler::Of<&ScoreReporter::OnGameStateChanged>(this));
  if (!signInListener_) signInListener_ = vk::Services().AddSignInListener([this] { OnSignIn(); });
}

void ScoreReporter::OnDisable() {
  GameControl::GameStateChanged.Unsubscribe(
      Event<GameState, GameState>::Handler::Of<&ScoreReporter::OnGameStateChanged>(this));
  if (signInListener_) vk::Services().RemoveSignInListener(signInListener_);
  signInListener_ = 0;
}

void ScoreReporter::OnDestroy() {
  if (instance.Refers(this)) instance.Reset();
}

// ============================================================ reporting

const std::string& ScoreReporter::BoardOf(std::size_t ladder) const {
  const std::string* names[] = {&leaderboardName,  &leaderboardName2, &leaderboardName3, &leaderboardName4,
                                &leaderboardName5, &leaderboardName6, &leaderboardName7};
  return *names[ladder < 7 ? ladder : 0];
}

std::string ScoreReporter::BoardName(std::size_t ladder) {
  if (const ScoreReporter* r = instance.get()) return r->BoardOf(ladder);
  return std::string(kLadders[ladder < kLadders.size() ? ladder : 0].board);
}

/*
 * After every destroyed creep and cleared wave (Halt) and when the
 * game-over screen shows (GameOver), every counter goes to its board, the
 * new kill or wave already counted.
 */
void ScoreReporter::OnGameStateChanged(GameState newState, GameState oldState) {
  vk::LogWarning(" oldState {}", StateName(oldState));
  vk::LogWarning(" newState {}", StateName(newState));
  if (disable || (newState != GameState::Halt && newState != GameState::GameOver)) return;
  vk::Log("{}", newState == GameState::Halt ? " GameOver()  Halt ScoreReplorter " : " GameOver() ScoreReplorter ");
  vk::Services().SetMap(vk::Store().GetString("SceneName"));
  for (std::size_t i = 0; i < kLadders.size(); ++i) {
    const int value = ScoreManager::GetCount(kLadders[i].key);
    vk::Log("{} {}", value, BoardOf(i));
    ReportScore(value, BoardOf(i));
  }
}

void ScoreReporter::ReportScore(long long score, const std::string& name) {
  vk::LogWarning("Inside REPORT SCORE {} {}", score, name);
  vk::Services().ReportScore(score, name);
}

/*
 * The game services hold the player's total of waves cleared. A total
 * above the one kept here (a store restored from elsewhere) replaces it; a
 * lower one, reported before the last games reached the services, does not
 * take cleared waves away.
 */
void ScoreReporter::OnSignIn() {
  if (disable) return;
  vk::Services().LoadPlayerScore(leaderboardName, [](long long online) {
    const int local = ScoreManager::GetCount("WaveCleared");
    if (online > local) vk::Store().SetString("WaveCleared", fmt::format("{}", online));
  });
}

VK_REGISTER_COMPONENT(ScoreReporter, f) {
  f.Add("disable", &ScoreReporter::disable);
  f.Add("leaderboardName", &ScoreReporter::leaderboardName);
  f.Add("leaderboardName2", &ScoreReporter::leaderboardName2);
  f.Add("leaderboardName3", &ScoreReporter::leaderboardName3);
  f.Add("leaderboardName4", &ScoreReporter::leaderboardName4);
  f.Add("leaderboardName5", &ScoreReporter::leaderboardName5);
  f.Add("leaderboardName6", &ScoreReporter::leaderboardName6);
  f.Add("leaderboardName7", &ScoreReporter::leaderboardName7);
}

}  // namespace td
