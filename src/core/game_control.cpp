#include "core/game_control.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/level_hooks.h"
#include "core/object_pool.h"
#include "core/perk_bonus.h"
#include "core/resource_manager.h"
#include "core/startup_hook.h"
#include "core/velkin.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/mathf.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/registry.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace td {

const char* GameStateName(GameState_ s) noexcept {
  switch (s) {
    case GameState_::Play: return "Play";
    case GameState_::Pause: return "Pause";
    case GameState_::Over: return "Over";
  }
  return "Play";
}

namespace {

GameControl* Live() { return GameControl::instance.get(); }

// The scene's managers in the order game control brings them up; several of
// one step keep their scene order.
std::vector<StartupHook*> ManagersInStartupOrder() {
  std::vector<StartupHook*> hooks;
  for (StartupHook* h : vk::FindObjectsOfType<StartupHook>(true)) {
    const auto* c = dynamic_cast<const vk::Component*>(h);
    if (c && vk::SwitchedOnToRoot(c->gameObject())) hooks.push_back(h);
  }
  std::stable_sort(hooks.begin(), hooks.end(), [](const StartupHook* a, const StartupHook* b) {
    return a->GetStartupStep() < b->GetStartupStep();
  });
  return hooks;
}

}  // namespace

VK_ENUM(GameState_, Play, Pause, Over);
VK_ENUM(StartupStep, NodeGenerator, PathFinder, Path, ResourceManager, PerkManager, BuildManager, AbilityManager,
        FPSControl, IndicatorControl);
VK_ENUM(GameState, Prepare, Playing, Paused, PreGameOver, GameOver, Halt);

// The values a level's designer sets on its game control.
VK_REGISTER_COMPONENT(td::GameControl, f) {
  f.Add("ffSpeed", &GameControl::ffSpeed);
  f.Add("levelID", &GameControl::levelID);
  f.Add("capLife", &GameControl::capLife);
  f.Add("playerLifeCap", &GameControl::playerLifeCap);
  f.Add("playerLife", &GameControl::playerLife);
  f.Add("enableLifeGen", &GameControl::enableLifeGen);
  f.Add("lifeRegenRate", &GameControl::lifeRegenRate);
  f.Add("sellTowerRefundRatio", &GameControl::sellTowerRefundRatio);
  f.Add("resetTargetAfterShoot", &GameControl::resetTargetAfterShoot);
  f.Add("nextScene", &GameControl::nextScene);
  f.Add("mainMenu", &GameControl::mainMenu);
  f.Add("timeStep", &GameControl::timeStep);
}

// ============================================================ called once at start

/*
 * The creation step brings the level up in a fixed order, before any
 * component of the scene runs its start step: the fixed step length, this
 * instance, the object pool, then every manager of the scene by its step
 * (node generator, path finder, the paths in scene order), the content
 * databases, then resources, perks, building, abilities, first person and
 * the indicators. A manager the scene lacks is skipped.
 */
void GameControl::Awake() {
  vk::Time::SetFixedDeltaTime(timeStep);
  instance.Reset(this);
  thisT = &transform();
  ObjectPoolManager::Init();
  RunManagerStartup();
  vk::Time::SetTimeScale(1);
  // A headless run without a frame count goes on while the game does.
  vk::Engine::HoldRun(true);
  PublishRunReport();
}

void GameControl::RunManagerStartup() {
  const std::vector<StartupHook*> hooks = ManagersInStartupOrder();
  std::size_t next = 0;
  for (int i = 0; i <= static_cast<int>(StartupStep::IndicatorControl); ++i) {
    const auto step = static_cast<StartupStep>(i);
    switch (step) {
      case StartupStep::ResourceManager:
        // The content databases load between the paths and the resources.
        Velkin::InitDB();
        break;
      default:
        break;
    }
    for (; next < hooks.size() && hooks[next]->GetStartupStep() == step; ++next) hooks[next]->RunStartupStep();
  }
}

/*
 * The start step runs once every component of the scene exists: the
 * managers' own start hooks first (the build manager takes over the towers
 * placed in the scene), then shots stop colliding with shots, life is cut to
 * its cap and regeneration begins.
 */
void GameControl::Start() {
  for (StartupHook* h : ManagersInStartupOrder()) h->OnGameStart();
  vk::Physics::IgnoreLayerCollision(Velkin::GetLayerShootObject(), Velkin::GetLayerShootObject());
  if (capLife) playerLife = std::min(playerLife, GetPlayerLifeCap());
  if (enableLifeGen) StartRoutine(LifeRegenRoutine());
  PublishRunReport();
  PublishTowers();
}

void GameControl::OnEnable() {
  Velkin::onTowerConstructedE.Subscribe(Velkin::TowerConstructedHandler::Of<&GameControl::OnTowerChanged>(this));
  Velkin::onTowerUpgradedE.Subscribe(Velkin::TowerUpgradedHandler::Of<&GameControl::OnTowerChanged>(this));
  Velkin::onTowerSoldE.Subscribe(Velkin::TowerSoldHandler::Of<&GameControl::OnTowerLeaving>(this));
  Velkin::onTowerDestroyedE.Subscribe(Velkin::TowerDestroyedHandler::Of<&GameControl::OnTowerLeaving>(this));
}

void GameControl::OnDisable() {
  Velkin::onTowerConstructedE.Unsubscribe(Velkin::TowerConstructedHandler::Of<&GameControl::OnTowerChanged>(this));
  Velkin::onTowerUpgradedE.Unsubscribe(Velkin::TowerUpgradedHandler::Of<&GameControl::OnTowerChanged>(this));
  Velkin::onTowerSoldE.Unsubscribe(Velkin::TowerSoldHandler::Of<&GameControl::OnTowerLeaving>(this));
  Velkin::onTowerDestroyedE.Unsubscribe(Velkin::TowerDestroyedHandler::Of<&GameControl::OnTowerLeaving>(this));
}

void GameControl::OnDestroy() {
  PublishRunReport();
  if (instance.Refers(this)) {
    instance.Reset();
    vk::Engine::HoldRun(false);
  }
}

/*
 * Life regenerates in whole points once a second of scaled game time: the
 * rate and the perk bonus add up, whole points are paid, the fraction waits
 * for the next second. It runs as long as the scene, also after game over,
 * and stands still at time scale 0.
 */
vk::Routine GameControl::LifeRegenRoutine() {
  float accumulated = 0;
  while (true) {
    co_await vk::WaitSeconds(1);
    accumulated += lifeRegenRate + PerkBonus::LifeRegen();
    const int whole = vk::TakeWholeUnits(accumulated);
    if (whole > 0) GainLife(whole);
  }
}

// ============================================================ the game state

void GameControl::StartGame() {
  if (GameControl* gc = Live()) gc->gameStarted = true;
}
bool GameControl::IsGameStarted() {
  const GameControl* gc = Live();
  return gc && gc->gameStarted;
}
GameState_ GameControl::GetGameState() {
  const GameControl* gc = Live();
  return gc ? gc->gameState : GameState_::Play;
}
bool GameControl::IsGameOver() { return GetGameState() == GameState_::Over; }
bool GameControl::IsGamePlaying() { return GetGameState() == GameState_::Play; }
bool GameControl::IsGamePaused() { return GetGameState() == GameState_::Pause; }
bool GameControl::HasPlayerWon() {
  const GameControl* gc = Live();
  return gc && gc->playerWon;
}
int GameControl::GetLevelID() {
  const GameControl* gc = Live();
  return gc ? gc->levelID : 1;
}
bool GameControl::ResetTargetAfterShoot() {
  const GameControl* gc = Live();
  return gc ? gc->resetTargetAfterShoot : true;
}
float GameControl::GetSellTowerRefundRatio() {
  const GameControl* gc = Live();
  return gc ? gc->sellTowerRefundRatio : 0.5f;
}

void GameControl::GameOver(bool won) {
  GameControl* gc = Live();
  if (!gc || gc->gameState == GameState_::Over) return;
  gc->playerWon = won;
  ResourceManager::OnGameOver(won);
  gc->gameState = GameState_::Over;
  gc->PublishRunReport();
  Velkin::OnGameOver(won);
  // A headless run without a frame count ends with the game.
  vk::Engine::HoldRun(false);
}

void GameControl::PauseGame() {
  GameControl* gc = Live();
  if (!gc || gc->gameState == GameState_::Over) return;
  FastForwardOff();
  gc->gameState = GameState_::Pause;
  vk::Time::SetTimeScale(0);
  gc->PublishRunReport();
}

void GameControl::ResumeGame() {
  GameControl* gc = Live();
  if (!gc || gc->gameState == GameState_::Over) return;
  gc->gameState = GameState_::Play;
  vk::Time::SetTimeScale(1);
  gc->PublishRunReport();
}

void GameControl::SetTimeScaleWhilePlaying(float scale) {
  if (Live() && IsGamePlaying()) vk::Time::SetTimeScale(scale);
}

// ============================================================ fast forward

void GameControl::FastForward(bool flag) {
  GameControl* gc = Live();
  if (!gc) return;
  vk::Time::SetTimeScale(flag ? gc->ffSpeed : 1.0f);
  gc->fastforward = flag;
  Velkin::OnFastForward(flag);
}

bool GameControl::IsFastForwardOn() {
  const GameControl* gc = Live();
  return gc && gc->fastforward;
}

// ============================================================ life

int GameControl::GetPlayerLife() {
  const GameControl* gc = Live();
  return gc ? gc->playerLife : 0;
}

int GameControl::GetPlayerLifeCap() {
  const GameControl* gc = Live();
  if (!gc || !gc->capLife) return -1;
  return vk::SaturatingAdd(gc->playerLifeCap, PerkBonus::LifeCap());
}

void GameControl::GainLife(int value) {
  GameControl* gc = Live();
  if (!gc) return;
  gc->playerLife = vk::SaturatingAdd(gc->playerLife, value);
  if (gc->capLife) gc->playerLife = std::min(gc->playerLife, GetPlayerLifeCap());
  gc->PublishRunReport();
  Velkin::OnLife(value);
}

void GameControl::LoseLife(int lifeCost) {
  GameControl* gc = Live();
  if (!gc) return;
  const int change = lifeCost == INT_MIN ? INT_MAX : -lifeCost;  // the most negative cost has no negation
  gc->playerLife = std::max(0, vk::SaturatingAdd(gc->playerLife, change));
  gc->PublishRunReport();
  Velkin::OnLife(change);
  if (gc->playerLife <= 0) GameOver(false);
}

// ============================================================ picking

vk::GameObject* GameControl::TowerObjectUnder(glm::vec3 pointer) {
  const vk::Camera* cam = vk::Camera::main();
  if (!cam) return nullptr;
  vk::RaycastHit hit;
  if (!vk::Physics::Raycast(cam->ScreenPointToRay(pointer), hit, vk::kUnlimited,
                            Velkin::Mask(Velkin::GetLayerTower())))
    return nullptr;
  return hit.gameObject();
}

void GameControl::SelectTower(vk::Component* tower) {
  if (instance) {
    if (vk::GameObject* was = instance->outlinedTower_.get()) vk::MarkSelected(was, false);
    instance->outlinedTower_.Reset(tower ? tower->gameObject() : nullptr);
    if (tower) vk::MarkSelected(tower->gameObject(), true);
  }
  if (LevelHooks::showTowerRange) LevelHooks::showTowerRange(tower);
}

// ============================================================ scenes

void GameControl::Load(const std::string& levelName) {
  if (levelName.empty()) {
    vk::LogWarning("Trying to load unspecificed scene");
    return;
  }
  vk::Time::SetTimeScale(1);
  vk::SceneManager::LoadScene(levelName);
}

void GameControl::LoadNextScene() {
  if (const GameControl* gc = Live()) Load(gc->nextScene);
}

void GameControl::LoadMainMenu() {
  if (const GameControl* gc = Live()) Load(gc->mainMenu);
}

void GameControl::RestartScene() {
  ResourceManager::OnRestartLevel();
  vk::Time::SetTimeScale(1);
  if (const vk::Scene* s = vk::SceneManager::active()) vk::SceneManager::LoadScene(s->name());
}

// ============================================================ the GameState signal line

void GameControl::SetGameStateProperty(GameState value) {
  if (value == gameState_) return;
  const GameState previous = gameState_;
  gameState_ = value;
  GameStateChanged.Raise(value, previous);
}

// What a headless run reports at its end: the state of the game it played.
void GameControl::PublishRunReport() const {
  if (!instance.Refers(this)) return;
  vk::run_report::SetString("state", GameStateName(gameState));
  vk::run_report::SetBool("won", playerWon);
  vk::run_report::SetInt("life", playerLife);
}

void GameControl::ReportTowers() {
  if (const GameControl* gc = Live()) gc->PublishTowers();
}

void GameControl::PublishTowers(const UnitTower* leaving) const {
  if (!instance.Refers(this)) return;
  if (LevelHooks::publishTowers) LevelHooks::publishTowers(leaving);
}

}  // namespace td
