// The waves of a level as the player lives them: when each wave starts in
// each spawn mode, when the spawn button works, what a cleared wave pays, and
// how a level ends.
#include "waves/spawn_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/velkin.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "platform/player_store.h"
#include "platform/script.h"
#include "support/td_level.h"

namespace {

using testing_support::TdLevel;
using td::SpawnManager;
using Mode = td::SpawnManager::SpawnMode_;

class Waves : public ::testing::Test {
 protected:
  void TearDown() override {
    td::Velkin::onNewWaveE.Clear();
    td::Velkin::onSpawnTimerE.Clear();
    td::Velkin::onWaveClearedE.Clear();
    td::Velkin::onEnableSpawnE.Clear();
    vk::Engine::Shutdown();
  }

  // `waves` waves of `count` slow creeps each on a 30-unit path; events recorded.
  SpawnManager* Level(Mode mode, int waves, int count = 1, int life = 20) {
    SpawnManager* sm = nullptr;
    TdLevel::Load(life, [&] {
      tmpl = TdLevel::CreepTemplate();
      td::PathTD* path = TdLevel::Path({{0, 0, 0}, {0, 0, 30}});
      std::vector<td::Wave> list;
      for (int i = 0; i < waves; ++i) list.push_back(TdLevel::OneGroup(tmpl, count, 1, 10));
      sm = TdLevel::Spawner(path, list);
      sm->spawnMode = mode;
    });
    tmpl->moveSpeed = 1;
    td::Velkin::onNewWaveE.Subscribe(td::Velkin::NewWaveHandler::Bind(onNew));
    td::Velkin::onSpawnTimerE.Subscribe(td::Velkin::SpawnTimerHandler::Bind(onTimer));
    td::Velkin::onWaveClearedE.Subscribe(td::Velkin::WaveClearedHandler::Bind(onCleared));
    td::Velkin::onEnableSpawnE.Subscribe(td::Velkin::EnableSpawnHandler::Bind(onEnable));
    return sm;
  }
  static void KillAll() {
    for (td::UnitCreep* c : TdLevel::Creeps()) c->ApplyDamage(1e6f);
  }

  td::UnitCreep* tmpl = nullptr;
  std::vector<int> started, cleared;
  std::vector<float> timers;
  int enabled = 0;
  std::function<void(int)> onNew = [this](int w) { started.push_back(w); };
  std::function<void(float)> onTimer = [this](float t) { timers.push_back(t); };
  std::function<void(int)> onCleared = [this](int w) { cleared.push_back(w); };
  std::function<void()> onEnable = [this] { ++enabled; };
};

// Continuous: a wave every 10 s of game time from the first call; the timer
// event carries 10 for every wave but the last.
TEST_F(Waves, ContinuousWavesFollowTheirTimer) {
  SpawnManager* sm = Level(Mode::Continous, 3);
  SpawnManager::Spawn();
  EXPECT_EQ(started, std::vector<int>{1});
  EXPECT_TRUE(td::GameControl::IsGameStarted());
  TdLevel::Seconds(9.8);
  EXPECT_EQ(started.size(), 1u);
  TdLevel::Seconds(0.4);
  EXPECT_EQ(started, (std::vector<int>{1, 2}));
  TdLevel::Seconds(10);
  EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(timers, (std::vector<float>{10, 10}));
  EXPECT_EQ(SpawnManager::GetTimeToNextSpawn(), -1);
  EXPECT_EQ(sm->currentWaveID, 2);
}

// Waves cleared: the next wave starts the moment the field is empty.
TEST_F(Waves, NextWaveStartsWhenTheFieldIsClear) {
  Level(Mode::WaveCleared, 2, 2);
  SpawnManager::Spawn();
  TdLevel::Seconds(1.5);  // both creeps of wave 1 are out
  TdLevel::Creeps()[0]->ApplyDamage(1e6f);
  EXPECT_EQ(started.size(), 1u);
  KillAll();
  EXPECT_EQ(cleared, std::vector<int>{0});
  EXPECT_EQ(started, (std::vector<int>{1, 2}));
}

// Rounds: the spawn button does nothing while the wave has creeps; once it is
// cleared the button is offered again and starts the next.
TEST_F(Waves, RoundsWaitForTheButtonAfterEachClearedWave) {
  Level(Mode::Round, 2);
  SpawnManager::Spawn();
  TdLevel::Seconds(1);
  SpawnManager::Spawn();
  EXPECT_EQ(started.size(), 1u);
  KillAll();
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(started.size(), 1u);
  SpawnManager::Spawn();
  EXPECT_EQ(started, (std::vector<int>{1, 2}));
}

// Skipping ahead: half a second after a wave has spawned the player may call
// the next, unless it was the last.
TEST_F(Waves, SkippingIsOfferedAfterEachWaveButTheLast) {
  SpawnManager* sm = Level(Mode::WaveCleared, 2);
  sm->allowSkip = true;
  SpawnManager::Spawn();
  TdLevel::Seconds(0.4);
  EXPECT_EQ(enabled, 0);
  TdLevel::Seconds(0.2);
  EXPECT_EQ(enabled, 1);
  SpawnManager::Spawn();
  EXPECT_EQ(started, (std::vector<int>{1, 2}));
  TdLevel::Seconds(1);
  EXPECT_EQ(enabled, 1);
}

// A cleared wave pays its resources and life once, counts in the store, and
// the last one wins a finite level.
TEST_F(Waves, ClearedWavesPayOnceAndTheLastWins) {
  SpawnManager* sm = Level(Mode::WaveCleared, 2, 2);
  sm->waveList[0].rscGainList = {30, 2, 0};
  sm->waveList[0].lifeGain = 3;
  const int stored = vk::Store().GetInt("WaveCleared", 0);
  SpawnManager::Spawn();
  TdLevel::Seconds(1.5);
  const int coins = TdLevel::Coins();
  KillAll();
  EXPECT_EQ(TdLevel::Coins() - coins, 30);
  EXPECT_EQ(td::GameControl::GetPlayerLife(), 23);
  EXPECT_EQ(cleared, std::vector<int>{0});
  EXPECT_FALSE(td::GameControl::IsGameOver());
  TdLevel::Seconds(1.5);
  KillAll();
  EXPECT_EQ(cleared, (std::vector<int>{0, 1}));
  EXPECT_EQ(TdLevel::Coins() - coins, 30);
  EXPECT_TRUE(td::GameControl::HasPlayerWon());
  EXPECT_EQ(vk::Store().GetInt("WaveCleared", 0), stored + 2);
}

// The last creep reaching the end clears its wave while life remains; when
// it costs the last life the game is lost and nothing is cleared.
TEST_F(Waves, ArrivalClearsTheWaveUnlessItEndsTheGame) {
  struct Case {
    int life, cost, lifeAfter;
    bool won;
  };
  for (const Case& c : {Case{5, 2, 3, true}, Case{2, 2, 0, false}}) {
    cleared.clear();
    Level(Mode::WaveCleared, 1, 1, c.life);
    tmpl->lifeCost = c.cost;
    tmpl->moveSpeed = 10;
    SpawnManager::Spawn();
    TdLevel::Seconds(4);
    EXPECT_EQ(td::GameControl::GetPlayerLife(), c.lifeAfter);
    EXPECT_TRUE(td::GameControl::IsGameOver());
    EXPECT_EQ(td::GameControl::HasPlayerWon(), c.won);
    EXPECT_EQ(cleared.size(), c.won ? 1u : 0u);
    TearDown();
  }
}

// Auto start: the countdown runs in game time and starts the first wave; the
// button pressed earlier starts it at once and ends the countdown.
TEST_F(Waves, AutoStartCountsDownUnlessThePlayerStartsFirst) {
  for (bool press : {false, true}) {
    started.clear();
    SpawnManager* sm = Level(Mode::Round, 1);
    sm->autoStart = true;
    sm->autoStartDelay = 5;
    TdLevel::Frames(1);
    TdLevel::Seconds(2);
    EXPECT_NEAR(sm->spawnCD, 3, 0.1);
    if (press) SpawnManager::Spawn();
    EXPECT_EQ(started.size(), press ? 1u : 0u);
    TdLevel::Seconds(3.2);
    EXPECT_EQ(started, std::vector<int>{1});
    TearDown();
  }
}

// A script's "next wave" presses the spawn button.
TEST_F(Waves, ScriptedNextWavePressesTheSpawnButton) {
  Level(Mode::Round, 2);
  vk::ScriptRunner script;
  ASSERT_TRUE(script.Parse("frame 1 next wave\nframe 2 next wave\n", "waves.txt"));
  vk::Input input;
  script.Update(input, 1, 0);
  EXPECT_EQ(started, std::vector<int>{1});
  script.Update(input, 2, 0);  // the wave still has its creep: refused, as the button would be
  EXPECT_EQ(started, std::vector<int>{1});
  EXPECT_FALSE(script.failed());
  vk::ScriptRunner bad;
  EXPECT_TRUE(bad.Parse("frame 1 next level\n", "bad.txt"));
  bad.Update(input, 1, 0);
  EXPECT_TRUE(bad.failed());
}

}  // namespace

namespace {

// A first wave that cannot spawn, or whose timers would stand the level
// still, is reported as a problem of the scene naming its field, and a
// running level skips it with one warning: the second, sound wave still
// comes and, once killed, wins the level.
TEST_F(Waves, AWaveThatCannotSpawnIsReportedAndSkipped) {
  enum class Fault { NoTemplate, NotACreep, NoSubWave, NoPath, HugeDelay, HugeInterval, NaNDelay };
  struct Case {
    Fault fault;
    const char* field;  // the problem's place ends so
    const char* warning;  // the one warning of the skip, if any
    int warnings;
  };
  const Case cases[] = {
      {Fault::NoTemplate, "waveList[0].subWaveList[0]", "no creep template", 1},
      {Fault::NotACreep, "waveList[0].subWaveList[0]", "no creep (it has no UnitCreep)", 1},
      {Fault::NoSubWave, "waveList[0].subWaveList", "has no sub-wave", 1},
      {Fault::NoPath, "waveList[0].subWaveList[0]", "no path to walk", 2},  // no wave has one
      {Fault::HugeDelay, "waveList[0].subWaveList[0].delay", nullptr, 0},
      {Fault::HugeInterval, "waveList[0].subWaveList[0].interval", nullptr, 0},
      {Fault::NaNDelay, "waveList[0].subWaveList[0].delay", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    vk::Resources::ClearReport();
    vk::LogCapture log;
    td::UnitCreep* creep = nullptr;
    TdLevel::Load(20, [&] {
      creep = TdLevel::CreepTemplate();
      td::PathTD* path = c.fault == Fault::NoPath ? nullptr : TdLevel::Path({{0, 0, 0}, {0, 0, 30}});
      td::Wave broken = TdLevel::OneGroup(creep, 2, 1, 10);
      td::SubWave& sw = broken.subWaveList[0];
      switch (c.fault) {
        case Fault::NoTemplate: sw.unit = nullptr; break;
        case Fault::NotACreep: sw.unit = vk::GameObject::CreateDetached("Rock"); break;
        case Fault::NoSubWave: broken.subWaveList.clear(); break;
        case Fault::NoPath: break;
        case Fault::HugeDelay: sw.delay = 1e38f; break;
        case Fault::HugeInterval: sw.interval = 1e38f; break;
        case Fault::NaNDelay: sw.delay = std::nanf(""); break;
      }
      td::Wave sound = TdLevel::OneGroup(creep, 1, 1, 10);
      SpawnManager* sm = TdLevel::Spawner(path, {broken, sound});
      sm->spawnMode = Mode::WaveCleared;
    });
    bool named = false;
    for (const vk::ContentProblem& p : vk::Resources::report().problems())
      named = named || (p.file == "scenes/Level.json" && p.place.ends_with(c.field));
    EXPECT_TRUE(named) << "no problem names " << c.field;

    SpawnManager::Spawn();
    vk::Time::SetTimeScale(60);  // a minute of game time a second: the longest wait is an hour
    for (int minute = 0; minute < 62 && !td::GameControl::IsGameOver(); ++minute) {
      TdLevel::Seconds(1);
      KillAll();
    }
    EXPECT_TRUE(td::GameControl::HasPlayerWon());
    if (c.warning) {
      int warned = 0;
      for (const auto& e : log.Entries())
        if (e.text.find(c.warning) != std::string::npos && e.text.rfind("SpawnManager: wave", 0) == 0) ++warned;
      EXPECT_EQ(warned, c.warnings);
    }
    vk::Engine::Shutdown();
  }
}

}  // namespace
