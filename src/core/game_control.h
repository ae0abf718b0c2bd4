// GameControl: the run of one game level.
//
// It brings the level's managers up in a fixed order when the scene starts,
// holds the game state (playing, paused, over), the player's life with its
// cap and regeneration, the fast-forward switch and the refund ratio for sold
// towers, and ends the game: lost when life reaches zero, won when the spawn
// manager reports every wave cleared. It also picks the tower under a screen
// point and loads scenes (next level, main menu, restart).
//
// One game control per game scene, reached through `instance`; the static
// operations act on it and do nothing (or answer a neutral value) when the
// scene has none.
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "core/event.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/handle.h"
#include "platform/routine.h"

namespace vk {
class Transform;
}

namespace td {

class UnitCreep;
class UnitTower;

// The game state proper.
enum class GameState_ { Play = 0, Pause = 1, Over = 2 };

// A separate signal line the leaderboard reporter and the platform's
// advertising and rating services listen to: pulsed to Halt after every
// destroyed creep and cleared wave, and to GameOver when the game-over panel
// shows. No rule of the game reads it.
enum class GameState { Prepare = 0, Playing = 1, Paused = 2, PreGameOver = 3, GameOver = 4, Halt = 5 };

[[nodiscard]] const char* GameStateName(GameState_ s) noexcept;

class GameControl : public vk::Component {
  VK_COMPONENT(GameControl)

 public:
  // Raised with (new, previous) when the GameState property changes.
  static inline Event<GameState, GameState> GameStateChanged;
  static inline vk::Handle<GameControl> instance;

  // ---- state (engine copies of a template keep these as set)
  GameState gameState_ = GameState::Prepare;  // the GameState property's value
  vk::Handle<vk::GameObject> outlinedTower_;  // the selected tower, drawn with a bright outline
  bool gameStarted = false;        // the first wave has been called
  GameState_ gameState = GameState_::Play;
  float ffSpeed = 2.5f;            // time scale while fast forward is on
  bool fastforward = false;
  bool playerWon = false;          // valid once the game is over
  int levelID = 1;                 // this level's number; perks may ask for a minimum
  bool capLife = false;            // whether life is capped
  int playerLifeCap = 0;           // base life cap, before the perk bonus
  int playerLife = 10;             // current life; as set in the scene, the starting life
  bool enableLifeGen = false;      // whether life regenerates over time
  float lifeRegenRate = 0.1f;      // life per second, before the perk bonus
  float sellTowerRefundRatio = 0.5f; // fraction of a tower's spent resources a sale returns
  bool resetTargetAfterShoot = true; // units drop their target after every volley
  std::string nextScene;           // scene of LoadNextScene
  std::string mainMenu;            // scene of LoadMainMenu
  float timeStep = 0.015f;         // fixed physics step set at start-up, seconds
  vk::Transform* thisT = nullptr;

  // ---- called once at start
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- the game state
  static void StartGame();
  [[nodiscard]] static bool IsGameStarted();
  [[nodiscard]] static GameState_ GetGameState();
  [[nodiscard]] static bool IsGameOver();
  [[nodiscard]] static bool IsGamePlaying();
  [[nodiscard]] static bool IsGamePaused();
  [[nodiscard]] static bool HasPlayerWon();
  [[nodiscard]] static int GetLevelID();
  [[nodiscard]] static bool ResetTargetAfterShoot();
  [[nodiscard]] static float GetSellTowerRefundRatio();

  // Ends the game once; later calls change nothing (a lost game stays lost).
  static void GameOver(bool won);

  // Pausing and resuming are for a game in progress: once the game is over
  // they leave state, fast forward and time scale alone, so a menu opened or
  // closed over the game-over screen cannot bring the game back to life.
  static void PauseGame();
  static void ResumeGame();
  // A time-scale change a menu makes after a real-time wait: applied only
  // while the game is still playing.
  static void SetTimeScaleWhilePlaying(float scale);

  // ---- fast forward
  static void FastForward(bool flag);
  static void FastForwardOn() { FastForward(true); }
  static void FastForwardOff() { FastForward(false); }
  [[nodiscard]] static bool IsFastForwardOn();

  // ---- life
  [[nodiscard]] static int GetPlayerLife();
  // The cap with the perk bonus, or -1 when life is not capped.
  [[nodiscard]] static int GetPlayerLifeCap();
  static void GainLife(int value);
  // A creep reached the end of its path and costs its lifeCost.
  template <class Creep = UnitCreep>
  static void OnCreepReachDestination(Creep& unit) {
    LoseLife(unit.lifeCost);
  }
  // Life loss by a given cost: life never goes below 0, the event carries
  // the full cost, and life 0 ends the game.
  static void LoseLife(int lifeCost);

  // ---- picking
  // The tower under a screen point: a ray from the main camera through the
  // point, of unlimited length, against the tower layer only, so whatever
  // stands in front of a tower on another layer does not hide it. None when
  // the ray hits nothing or the object hit is no tower.
  template <class Tower = UnitTower>
  [[nodiscard]] static Tower* Select(glm::vec3 pointer) {
    vk::GameObject* hit = TowerObjectUnder(pointer);
    return hit ? hit->GetComponent<Tower>() : nullptr;
  }
  [[nodiscard]] static vk::GameObject* TowerObjectUnder(glm::vec3 pointer);
  // Shows a tower's range on the ground and outlines the tower in white, or
  // clears both with none. The selection itself is the interface's to keep.
  static void SelectTower(vk::Component* tower);
  static void ClearSelectedTower() { SelectTower(nullptr); }

  // ---- scenes
  // Loads a scene by name in place of this one; an empty name is refused.
  static void Load(const std::string& levelName);
  static void LoadNextScene();
  static void LoadMainMenu();
  static void RestartScene();

  // ---- the end of a game for the scores (core/game_control_scores.cpp;
  // the map's keys and boards answer through LevelHooks)
  // The game-over screen calls it as it shows: the waves cleared in this
  // game become the map's score, and the map's result joins its history.
  static void SubmitAchievemntandpLEaerboard();
  static void Achievements(int a_levelNumber, const std::string& a_ModeGame);
  static void LeaderBoards(const std::string& a_ModeGame);

  // Brings the run report's list of towers up to date (a tower turned).
  static void ReportTowers();

  // ---- the GameState signal line
  [[nodiscard]] GameState GameStateProperty() const noexcept { return gameState_; }
  void SetGameStateProperty(GameState value);
  void Test(GameState gs) { SetGameStateProperty(gs); }

 private:
  vk::Routine LifeRegenRoutine();
  void RunManagerStartup();
  void PublishRunReport() const;
  // The run report's "towers": every tower in play with its kind and level.
  void PublishTowers(const UnitTower* leaving = nullptr) const;
  void OnTowerChanged(UnitTower&) { PublishTowers(); }
  void OnTowerLeaving(UnitTower& tower) { PublishTowers(&tower); }
};

}  // namespace td
