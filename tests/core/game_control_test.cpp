// Game control: a level comes up in its fixed order, life is lost, gained,
// capped and regenerated, fast forward and pause drive the time scale, and
// the game ends once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/game_control.h"
#include "core/object_pool.h"
#include "core/perk_bonus.h"
#include "core/resource_manager.h"
#include "core/startup_hook.h"
#include "core/velkin.h"
#include "paths/node_generator.h"
#include "paths/path_finder.h"
#include "paths/path_td.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace td {
namespace {

constexpr double kFrame = 1.0 / 60;

std::vector<std::string>& Steps() {
  static std::vector<std::string> steps;
  return steps;
}

// Stands in for one of the level's managers: notes when game control
// brings it up, and what it could see of the level at that moment.
class StepRecorder : public vk::Component, public StartupHook {
  VK_COMPONENT(StepRecorder)
 public:
  StepRecorder() = default;
  StepRecorder(StartupStep s, std::string n) : step(s), name(std::move(n)) {}
  StartupStep step = StartupStep::Path;
  std::string name;
  [[nodiscard]] StartupStep GetStartupStep() const override { return step; }
  void RunStartupStep() override {
    std::string note = name;
    if (!ObjectPoolManager::instance) note += " (no pool)";
    if (Velkin::init) note += " +db";
    if (vk::Time::fixedDeltaTime() != 0.015f) note += " (wrong step)";
    if (vk::Time::timeScale() == 1.0f) note += " (scale already 1)";
    if (NodeGenerator::instance) note += " +nodes";
    if (PathFinder::instance) note += " +finder";
    for (PathTD* p : vk::FindObjectsOfType<PathTD>(true))
      if (!p->wpSectionList.empty()) note += " +" + p->gameObject()->name();
    Steps().push_back(note);
  }
  void OnGameStart() override { Steps().push_back(name + ".start"); }
};

struct FakeCreep {
  int lifeCost = 1;
};

class GameControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::Time::Reset();
    vk::log::SetEcho(false);
    Steps().clear();
    vk::SceneManager::CreateEmpty("Level");
    lifeSub = Velkin::LifeHandler::Bind(onLife);
    overSub = Velkin::GameOverHandler::Bind(onOver);
    ffSub = Velkin::FastForwardHandler::Bind(onFF);
    Velkin::onLifeE.Subscribe(lifeSub);
    Velkin::onGameOverE.Subscribe(overSub);
    Velkin::onFastForwardE.Subscribe(ffSub);
  }
  void TearDown() override { vk::Engine::Shutdown(); }

  // A level with only a game control, set up by `configure` before it wakes.
  template <class F>
  GameControl* Level(F configure) {
    vk::GameObject* go = nullptr;
    {
      vk::ActivationBatch batch;
      go = vk::GameObject::Create("GameControl");
      configure(*go->AddComponent<GameControl>());
    }
    vk::Engine::RunFrame(kFrame);
    return go->GetComponent<GameControl>();
  }
  GameControl* Level() {
    return Level([](GameControl&) {});
  }
  void Seconds(double s) {
    const int n = static_cast<int>(s / kFrame + 0.5);
    for (int i = 0; i < n; ++i) vk::Engine::RunFrame(kFrame);
  }

  std::vector<int> lives;
  std::vector<bool> overs, ffs;
  std::function<void(int)> onLife = [this](int v) { lives.push_back(v); };
  std::function<void(bool)> onOver = [this](bool w) { overs.push_back(w); };
  std::function<void(bool)> onFF = [this](bool f) { ffs.push_back(f); };
  Velkin::LifeHandler lifeSub;
  Velkin::GameOverHandler overSub;
  Velkin::FastForwardHandler ffSub;
};

// The scene lists its managers in any order; game control brings them up in
// its own, paths in scene order (the level's road with every other hook of
// the paths' step), content loaded between the paths and the
// resources, and the time scale back to 1 only at the end.
TEST_F(GameControlTest, CreationStepBringsManagersUpInTheFixedOrder) {
  vk::Time::SetTimeScale(0.5f);
  vk::SceneManager::RegisterCodeScene("Order", [] {
    auto add = [](StartupStep s, const char* n) {
      vk::GameObject::Create(n)->AddComponent<StepRecorder>(s, n);
    };
    add(StartupStep::IndicatorControl, "indicators");
    add(StartupStep::Path, "pathB");
    add(StartupStep::BuildManager, "build");
    add(StartupStep::FPSControl, "fps");
    add(StartupStep::PerkManager, "perks");
    vk::GameObject::Create("GameControl")->AddComponent<GameControl>();
    add(StartupStep::AbilityManager, "abilities");
    add(StartupStep::Path, "pathA");
    add(StartupStep::NodeGenerator, "nodes");
    add(StartupStep::PathFinder, "finder");
    // The level's own node generator, path finder and a road of two points,
    // all listed after game control.
    vk::GameObject::Create("NodeGenerator")->AddComponent<NodeGenerator>();
    vk::GameObject::Create("PathFinder")->AddComponent<PathFinder>();
    auto* road = vk::GameObject::Create("Road")->AddComponent<PathTD>();
    road->wpList = {vk::GameObject::Create("Spawn"), vk::GameObject::Create("Base")};
    return true;
  });
  ASSERT_TRUE(vk::SceneManager::LoadNow("Order"));
  const std::string all = " +nodes +finder +Road";
  const std::vector<std::string> want = {"nodes",
                                         "finder +nodes",
                                         // the road is a path too, listed after both
                                         "pathB +nodes +finder",
                                         "pathA +nodes +finder",
                                         "perks +db" + all,
                                         "build +db" + all,
                                         "abilities +db" + all,
                                         "fps +db" + all,
                                         "indicators +db" + all};
  EXPECT_EQ(Steps(), want);
  EXPECT_EQ(vk::Time::timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(vk::Time::fixedDeltaTime(), 0.015f);
  ASSERT_TRUE(GameControl::instance);
  ASSERT_TRUE(ObjectPoolManager::instance);
  EXPECT_EQ(ObjectPoolManager::instance->gameObject()->name(), "ObjectPoolManager");

  // The start step: every manager's start hook, in the same order.
  Steps().clear();
  vk::Engine::RunFrame(kFrame);
  const std::vector<std::string> starts = {"nodes.start", "finder.start", "pathB.start", "pathA.start",
                                           "perks.start", "build.start", "abilities.start", "fps.start",
                                           "indicators.start"};
  EXPECT_EQ(Steps(), starts);
}

TEST_F(GameControlTest, StartCutsLifeToItsCap) {
  Level([](GameControl& gc) {
    gc.capLife = true;
    gc.playerLifeCap = 15;
    gc.playerLife = 40;
  });
  EXPECT_EQ(GameControl::GetPlayerLife(), 15);
  EXPECT_EQ(GameControl::GetPlayerLifeCap(), 15);
}

TEST_F(GameControlTest, LifeLossStopsAtZeroAndEndsTheGameOnce) {
  Level([](GameControl& gc) { gc.playerLife = 3; });
  FakeCreep tank{5};
  GameControl::OnCreepReachDestination(tank);
  EXPECT_EQ(GameControl::GetPlayerLife(), 0);
  EXPECT_EQ(lives, std::vector<int>{-5});
  EXPECT_EQ(overs, std::vector<bool>{false});
  EXPECT_TRUE(GameControl::IsGameOver());
  EXPECT_FALSE(vk::Engine::runHeld());  // a headless run ends with the game

  GameControl::OnCreepReachDestination(tank);
  EXPECT_EQ(GameControl::GetPlayerLife(), 0);
  EXPECT_EQ(lives, (std::vector<int>{-5, -5}));
  EXPECT_EQ(overs, std::vector<bool>{false});

  GameControl::GameOver(true);  // a lost game stays lost
  EXPECT_FALSE(GameControl::HasPlayerWon());
  EXPECT_EQ(overs.size(), 1u);
}

TEST_F(GameControlTest, LifeGainIsCappedButTheEventCarriesTheRequest) {
  struct Case {
    bool capLife;
    int cap, life, gain, wantLife, wantCap;
  };
  const Case cases[] = {
      {true, 20, 19, 5, 20, 20},
      {true, 20, 10, 5, 15, 20},
      {false, 20, 19, 5, 24, -1},
  };
  for (const Case& c : cases) {
    vk::Engine::Shutdown();
    vk::SceneManager::CreateEmpty("Level");
    lives.clear();
    Level([&](GameControl& gc) {
      gc.capLife = c.capLife;
      gc.playerLifeCap = c.cap;
      gc.playerLife = c.life;
    });
    GameControl::GainLife(c.gain);
    EXPECT_EQ(GameControl::GetPlayerLife(), c.wantLife) << c.capLife << " " << c.life;
    EXPECT_EQ(GameControl::GetPlayerLifeCap(), c.wantCap);
    EXPECT_EQ(lives, std::vector<int>{c.gain});
  }
}

// Regeneration of 0.4 a second pays a whole point after the 3rd second and
// again after the 5th (0.2 + 0.4 + 0.4); scaled time at 0 pays nothing.
TEST_F(GameControlTest, RegenerationPaysWholePointsAndStopsWithTime) {
  Level([](GameControl& gc) {
    gc.enableLifeGen = true;
    gc.lifeRegenRate = 0.4f;
    gc.playerLife = 5;
  });
  Seconds(2.9);
  EXPECT_EQ(GameControl::GetPlayerLife(), 5);
  Seconds(0.2);
  EXPECT_EQ(GameControl::GetPlayerLife(), 6);
  Seconds(1.7);  // 4.8 s
  EXPECT_EQ(GameControl::GetPlayerLife(), 6);
  Seconds(0.3);  // 5.1 s
  EXPECT_EQ(GameControl::GetPlayerLife(), 7);
  EXPECT_EQ(lives, (std::vector<int>{1, 1}));

  GameControl::PauseGame();
  Seconds(10);
  EXPECT_EQ(GameControl::GetPlayerLife(), 7);
  GameControl::ResumeGame();
  Seconds(3);
  EXPECT_EQ(GameControl::GetPlayerLife(), 8);
}

// Life regenerating faster than a float can count down one point at a time
// is paid at once and stops at the top of the int range, as do gains.
TEST_F(GameControlTest, HugeRegenerationAndGainsStopAtTheTop) {
  Level([](GameControl& gc) {
    gc.enableLifeGen = true;
    gc.capLife = false;
    gc.lifeRegenRate = 1e30f;
    gc.playerLife = 5;
  });
  Seconds(1.1);
  EXPECT_EQ(GameControl::GetPlayerLife(), 2147483647);
  GameControl::GainLife(2147483647);
  EXPECT_EQ(GameControl::GetPlayerLife(), 2147483647);
  GameControl::LoseLife(-2147483647 - 1);
  EXPECT_EQ(GameControl::GetPlayerLife(), 2147483647);
  EXPECT_FALSE(GameControl::IsGameOver());
}

struct FieldHospital : vk::Component, PerkBonusSource {
  VK_COMPONENT(FieldHospital)
 public:
  int GetLifeCapModifier() const override { return 5; }
  float GetLifeRegenModifier() const override { return 1.5f; }
  const std::vector<float>& GetRscGain() const override { return none; }
  const std::vector<float>& GetRscRegen() const override { return none; }
  std::vector<float> none;
};

TEST_F(GameControlTest, PerksRaiseTheCapAndTheRegenerationWhileTheirManagerLives) {
  GameControl* gc = Level([](GameControl& g) {
    g.capLife = true;
    g.playerLifeCap = 20;
    g.playerLife = 10;
    g.enableLifeGen = true;
    g.lifeRegenRate = 0;
  });
  vk::GameObject* perks = vk::GameObject::Create("PerkManager");
  auto* hospital = perks->AddComponent<FieldHospital>();
  PerkBonus::Install(hospital, hospital);
  EXPECT_EQ(GameControl::GetPlayerLifeCap(), 25);
  Seconds(2.05);
  EXPECT_EQ(gc->playerLife, 13);  // 1.5 + 1.5

  vk::Destroy(perks);
  vk::Engine::RunFrame(kFrame);
  EXPECT_EQ(PerkBonus::Get(), nullptr);
  EXPECT_EQ(GameControl::GetPlayerLifeCap(), 20);
}

TEST_F(GameControlTest, FastForwardAndPause) {
  Level([](GameControl& gc) { gc.ffSpeed = 3; });
  GameControl::FastForwardOn();
  EXPECT_EQ(vk::Time::timeScale(), 3.0f);
  EXPECT_TRUE(GameControl::IsFastForwardOn());

  GameControl::PauseGame();
  EXPECT_EQ(ffs, (std::vector<bool>{true, false}));
  EXPECT_FALSE(GameControl::IsFastForwardOn());
  EXPECT_TRUE(GameControl::IsGamePaused());
  EXPECT_EQ(vk::Time::timeScale(), 0.0f);

  GameControl::ResumeGame();
  EXPECT_TRUE(GameControl::IsGamePlaying());
  EXPECT_EQ(vk::Time::timeScale(), 1.0f);  // not the fast-forward speed
  EXPECT_EQ(ffs.size(), 2u);
}

// A menu opened or closed after the game ended leaves it ended: the state,
// fast forward and time scale stay, and the game cannot end a second time.
TEST_F(GameControlTest, PauseAndResumeLeaveAnEndedGameAlone) {
  Level([](GameControl& gc) { gc.playerLife = 1; });
  GameControl::FastForwardOn();
  GameControl::LoseLife(1);
  ASSERT_TRUE(GameControl::IsGameOver());
  ffs.clear();

  GameControl::PauseGame();
  EXPECT_TRUE(GameControl::IsGameOver());
  EXPECT_TRUE(ffs.empty());
  EXPECT_EQ(vk::Time::timeScale(), 2.5f);
  GameControl::ResumeGame();
  EXPECT_TRUE(GameControl::IsGameOver());
  EXPECT_EQ(vk::Time::timeScale(), 2.5f);

  GameControl::GameOver(true);
  EXPECT_EQ(overs, std::vector<bool>{false});

  // The menus' delayed time-scale change waits for a game in play.
  GameControl::SetTimeScaleWhilePlaying(1);
  EXPECT_EQ(vk::Time::timeScale(), 2.5f);
}

TEST_F(GameControlTest, DelayedTimeScaleAppliesOnlyWhilePlaying) {
  Level();
  GameControl::PauseGame();
  GameControl::SetTimeScaleWhilePlaying(1);
  EXPECT_EQ(vk::Time::timeScale(), 0.0f);
  GameControl::ResumeGame();
  vk::Time::SetTimeScale(0);
  GameControl::SetTimeScaleWhilePlaying(1);
  EXPECT_EQ(vk::Time::timeScale(), 1.0f);
}

TEST_F(GameControlTest, GameStatePulsesRaiseOnlyOnChange) {
  GameControl* gc = Level();
  std::vector<std::pair<GameState, GameState>> seen;
  auto listener = [&](GameState n, GameState o) { seen.emplace_back(n, o); };
  GameControl::GameStateChanged.Subscribe(Callback<void(GameState, GameState)>::Bind(listener));

  gc->Test(GameState::Halt);
  gc->Test(GameState::Halt);
  EXPECT_EQ(seen, (std::vector<std::pair<GameState, GameState>>{{GameState::Halt, GameState::Prepare}}));

  seen.clear();
  gc->Test(GameState::Prepare);  // a kill's pulse pair, starting from Halt
  gc->Test(GameState::Halt);
  EXPECT_EQ(seen, (std::vector<std::pair<GameState, GameState>>{{GameState::Prepare, GameState::Halt},
                                                                {GameState::Halt, GameState::Prepare}}));
  EXPECT_EQ(gc->GameStateProperty(), GameState::Halt);
  // The signal line is not the game state.
  EXPECT_TRUE(GameControl::IsGamePlaying());
}

TEST_F(GameControlTest, ScenesLoadByNameAndAnEmptyNameIsRefused) {
  vk::SceneManager::RegisterCodeScene("Next", [] { return true; });
  Level([](GameControl& gc) { gc.nextScene = "Next"; });
  vk::LogCapture log;
  GameControl::LoadMainMenu();  // no menu scene set for this level
  EXPECT_TRUE(log.HasWarning("Trying to load unspecificed scene"));
  EXPECT_FALSE(vk::SceneManager::loadPending());

  GameControl::PauseGame();
  GameControl::LoadNextScene();
  EXPECT_EQ(vk::Time::timeScale(), 1.0f);
  vk::Engine::RunFrame(kFrame);
  EXPECT_EQ(vk::SceneManager::active()->name(), "Next");
  EXPECT_FALSE(GameControl::instance);  // went with its scene
}

TEST_F(GameControlTest, RestartLoadsTheSameSceneAgainFresh) {
  vk::SceneManager::RegisterCodeScene("Map", [] {
    vk::GameObject::Create("GameControl")->AddComponent<GameControl>()->playerLife = 12;
    return true;
  });
  ASSERT_TRUE(vk::SceneManager::LoadNow("Map"));
  vk::Engine::RunFrame(kFrame);
  FakeCreep c{4};
  GameControl::OnCreepReachDestination(c);
  EXPECT_EQ(GameControl::GetPlayerLife(), 8);
  GameControl::PauseGame();

  GameControl::RestartScene();
  EXPECT_EQ(vk::Time::timeScale(), 1.0f);
  vk::Engine::RunFrame(kFrame);
  EXPECT_EQ(vk::SceneManager::active()->name(), "Map");
  EXPECT_EQ(GameControl::GetPlayerLife(), 12);
  EXPECT_TRUE(GameControl::IsGamePlaying());
}

// Stands in for a tower kind: what Select answers with.
class PickedTower : public vk::Component {
  VK_COMPONENT(PickedTower)
};

TEST_F(GameControlTest, SelectPicksTheTowerUnderThePointerThroughOtherLayers) {
  Level();
  vk::GameObject* cam = vk::GameObject::Create("Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 10, -10});
  cam->transform().LookAt({0, 0, 0}, {0, 1, 0});
  const vk::Camera* camera = cam->AddComponent<vk::Camera>();

  vk::GameObject* tower = vk::GameObject::Create("Tower");
  tower->SetLayer(Velkin::GetLayerTower());
  tower->AddComponent<vk::BoxCollider>();
  auto* kind = tower->AddComponent<PickedTower>();
  vk::GameObject* wall = vk::GameObject::Create("Wall");  // between the camera and the tower
  wall->transform().SetPosition({0, 5, -5});
  wall->AddComponent<vk::BoxCollider>()->size = {4, 4, 0.2f};
  vk::GameObject* bare = vk::GameObject::Create("Bare");  // on the tower layer, but no tower
  bare->SetLayer(Velkin::GetLayerTower());
  bare->transform().SetPosition({6, 0, 0});
  bare->AddComponent<vk::BoxCollider>();
  vk::Engine::RunFrame(kFrame);

  const glm::vec3 onTower = camera->WorldToScreenPoint({0, 0, 0});
  EXPECT_EQ(GameControl::Select<PickedTower>(onTower), kind);
  EXPECT_EQ(GameControl::Select<PickedTower>(camera->WorldToScreenPoint({6, 0, 0})), nullptr);
  EXPECT_EQ(GameControl::Select<PickedTower>(camera->WorldToScreenPoint({-6, 0, 0})), nullptr);

  cam->SetTag("Untagged");  // no main camera, nothing to pick with
  EXPECT_EQ(GameControl::Select<PickedTower>(onTower), nullptr);
}

TEST_F(GameControlTest, ShotsStopCollidingWithShotsWhenTheGameStarts) {
  vk::Physics::IgnoreLayerCollision(Velkin::GetLayerShootObject(), Velkin::GetLayerShootObject(), false);
  Level();
  EXPECT_TRUE(vk::Physics::GetIgnoreLayerCollision(Velkin::GetLayerShootObject(), Velkin::GetLayerShootObject()));
  EXPECT_FALSE(vk::Physics::GetIgnoreLayerCollision(Velkin::GetLayerShootObject(), Velkin::GetLayerCreep()));
}

TEST_F(GameControlTest, WithoutAGameControlTheQueriesAnswerQuietly) {
  EXPECT_FALSE(GameControl::IsGameOver());
  EXPECT_EQ(GameControl::GetPlayerLife(), 0);
  EXPECT_EQ(GameControl::GetPlayerLifeCap(), -1);
  GameControl::GainLife(3);
  GameControl::GameOver(false);
  GameControl::PauseGame();
  EXPECT_TRUE(lives.empty());
  EXPECT_TRUE(overs.empty());
}

}  // namespace
}  // namespace td
