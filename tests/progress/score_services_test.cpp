// The player's lifetime counters, their leaderboards and achievements, as a
// level lives them: kills and cleared waves count, every Halt pulse reports
// the seven counters, ladders unlock their highest rung reached, the three
// services outlive scene loads, and a finished game keeps its map's score.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_control.h"
#include "core/velkin.h"
#include "platform/game_services.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/scene.h"
#include "progress/achievement_unlocker.h"
#include "progress/score_ladders.h"
#include "progress/score_manager.h"
#include "progress/score_reporter.h"
#include "support/scratch_dir.h"
#include "support/td_level.h"

namespace td {
namespace {

using testing_support::TdLevel;

// Checks how kills, cleared waves and finished games become stored counters, leaderboard reports
// and unlocked achievements. Level builds a small scene holding the three services; tests then
// kill creeps, call ScoreManager::AddScore or pulse game control, and read the outcome from
// vk::Store(), where counters are kept as text, and from vk::Services(). Those two and the
// services' instance pointers are reached globally, so the engine is shut down after each test.
// Level has to run before anything that uses an instance pointer.
class Scores : public ::testing::Test {
 protected:
  // One test also calls this by hand between its cases, so it has to tolerate being run again when
  // the fixture finishes.
  void TearDown() override { vk::Engine::Shutdown(); }

  // A level with the three score services, a path and one wave of `creeps`.
  void Level(int creeps = 3) {
    TdLevel::Load(20, [&] {
      vk::GameObject::Create("ScoreManager")->AddComponent<ScoreManager>();
      vk::GameObject::Create("ScoreReporter")->AddComponent<ScoreReporter>();
      vk::GameObject::Create("AchievementUnlocker")->AddComponent<AchievementUnlocker>();
      // Assigned anew on each call, so after a second Level the member refers to the newest
      // template.
      tmpl = TdLevel::CreepTemplate("Tank");
      // The category picks the counter a kill adds to, here TankDestroyedCount.
      tmpl->category = UnitCreep::CreepCategory_::Tank;
      td::PathTD* path = TdLevel::Path({{0, 0, 0}, {0, 0, 100}});
      std::vector<Wave> waves;
      // Two equal waves, so one is still to come after a test has cleared the first.
      for (int i = 0; i < 2; ++i) waves.push_back(TdLevel::OneGroup(tmpl, creeps, 0.1f));
      TdLevel::Spawner(path, std::move(waves));
    });
    TdLevel::Frames(1);
  }
  // Gives the latest score on a board, or -1 when it has none. That keeps "never reported" apart
  // from a reported 0, which some tests expect.
  static int Reported(const std::string& board) {
    const std::vector<vk::ScoreRecord> r = vk::Services().Recent(board, 1);
    return r.empty() ? -1 : int(r[0].score);
  }
  static bool Unlocked(const std::string& name) {
    for (const vk::AchievementRecord& a : vk::Services().Unlocked())
      if (a.name == name) return true;
    return false;
  }

  // What a destroyed creep does to game control's signal line.
  static void gcPulse() {
    // The Halt step is what makes the reporter send its counters. Both calls go through
    // GameControl::instance, so a level must be loaded first.
    GameControl::instance->Test(GameState::Prepare);
    GameControl::instance->Test(GameState::Halt);
  }

  // Null until Level has run.
  UnitCreep* tmpl = nullptr;
};

// A name is the rung followed by the counter's words in capitals. A number that is not a rung, or
// a key without a ladder, gives an empty string.
TEST(ScoreLadders, AchievementNamesFollowTheCounterAndTheRung) {
  EXPECT_EQ(AchievementName(5, "WaveCleared"), "5 WAVE CLEARED");
  EXPECT_EQ(AchievementName(10000, "WaveCleared"), "10000 WAVE CLEARED");
  EXPECT_EQ(AchievementName(25, "DroneDestroyedCount"), "25 DRONE DESTROYED");
  EXPECT_EQ(AchievementName(750, "MissileLauncherDestroyedCount"), "750 MISSILELAUNCHER DESTROYED");
  // This name drops "Special", so it cannot be derived by just capitalising the key.
  EXPECT_EQ(AchievementName(50, "MilitarySpecialForceDestroyedCount"), "50 MILITARYFORCE DESTROYED");
  EXPECT_EQ(AchievementName(20, "WaveCleared"), "") << "20 is no rung";
  EXPECT_EQ(AchievementName(5, "scoreSunny"), "") << "a map score has no ladder";
}

TEST_F(Scores, AFreshInstallationStartsEveryScoreAtZeroAndAKillIsReportedAtOnce) {
  Level();
  // Three map scores and seven counters. They are stored as text, hence the comparison with "0".
  for (const char* key : {"scoreMilitaryBase", "scoreMilitaryBaseSunny", "scoreSunny", "DroneDestroyedCount",
                          "TankDestroyedCount", "VehicleDestroyedCount", "TransportDestroyedCount",
                          "MissileLauncherDestroyedCount", "MilitarySpecialForceDestroyedCount", "WaveCleared"})
    EXPECT_EQ(vk::Store().GetString(key), "0") << key;
  SpawnManager::Spawn();
  TdLevel::Frames(2);
  ASSERT_FALSE(TdLevel::Creeps().empty());
  // Far more damage than a creep can take, so one hit kills. No frame runs before the checks, so
  // counting and reporting must both happen inside this call.
  TdLevel::Creeps().front()->ApplyDamage(1e6f);
  EXPECT_EQ(vk::Store().GetString("TankDestroyedCount"), "1");
  EXPECT_EQ(Reported("Zerith Who Destroyed More Tank"), 1);
  // Zero here, not -1, shows that the pulse also sends counters that did not change.
  EXPECT_EQ(Reported("Zerith Who Cleared Most Waves"), 0);
  EXPECT_EQ(Reported("Zerith Who Destroyed More Drone"), 0);
}

TEST_F(Scores, AClearedWaveCountsAndEveryCounterGoesToItsBoard) {
  Level();
  SpawnManager::Spawn();
  // Three creeps 0.1 s apart are all out within a second, so the loop after this kills the whole
  // wave.
  TdLevel::Seconds(1);
  for (UnitCreep* c : TdLevel::Creeps()) c->ApplyDamage(1e6f);
  TdLevel::Frames(2);
  EXPECT_EQ(ScoreManager::GetCount("WaveCleared"), 1);
  EXPECT_EQ(ScoreManager::GetCount("TankDestroyedCount"), 3);
  EXPECT_EQ(Reported("Zerith Who Cleared Most Waves"), 1);
  EXPECT_EQ(Reported("Zerith Who Destroyed More Tank"), 3);
  EXPECT_EQ(vk::Services().Summaries().size(), 7u) << "one board per counter";
}

TEST_F(Scores, LaddersUnlockTheHighestRungReachedAndAskAgainAbove) {
  Level();
  // Writing to the store directly skips the ladder check; only the add that follows, 24 + 1 = 25,
  // reaches the rung.
  vk::Store().SetString("DroneDestroyedCount", "24");
  ScoreManager::AddScore(1, "DroneDestroyedCount");
  EXPECT_TRUE(Unlocked("25 DRONE DESTROYED"));
  EXPECT_FALSE(Unlocked("15 DRONE DESTROYED")) << "only the highest rung reached";
  vk::LogCapture log;
  // The counter is now 26, whose highest rung is still 25, so the same achievement is asked for
  // again. That logs a warning and adds no second record.
  ScoreManager::AddScore(1, "DroneDestroyedCount");
  EXPECT_TRUE(log.HasWarning(" acmName 25 DRONE DESTROYED"));
  EXPECT_EQ(vk::Services().Unlocked().size(), 1u);

  // Switching the unlocker off and on again keeps its rungs in order.
  AchievementUnlocker* u = AchievementUnlocker::instance.get();
  for (int i = 0; i < 3; ++i) {
    u->gameObject()->SetActive(false);
    u->gameObject()->SetActive(true);
  }
  // 149 + 1 lands exactly on the 150 rung, after the unlocker has been switched off and on three
  // times.
  vk::Store().SetString("WaveCleared", "149");
  ScoreManager::AddScore(1, "WaveCleared");
  EXPECT_TRUE(Unlocked("150 WAVE CLEARED"));
  EXPECT_FALSE(Unlocked("5 WAVE CLEARED"));
  EXPECT_EQ(vk::Services().Unlocked().size(), 2u);

  // Below the first rung nothing is unlocked.
  ScoreManager::AddScore(3, "TankDestroyedCount");
  EXPECT_EQ(vk::Services().Unlocked().size(), 2u);
}

TEST_F(Scores, ADesignersThresholdsInAnyOrderUnlockTheHighestReached) {
  TdLevel::Load(20, [] {
    vk::GameObject::Create("ScoreManager")->AddComponent<ScoreManager>();
    auto* u = vk::GameObject::Create("AchievementUnlocker")->AddComponent<AchievementUnlocker>();
    // The thresholds are deliberately unsorted, and the names given here do not appear in the
    // result: the unlocked name comes from the counter and the rung.
    u->achievements = {{"a", 10}, {"b", 100}, {"c", 5}, {"d", 50}};
  });
  TdLevel::Frames(1);
  // 59 + 1 = 60, and the highest threshold not above it is 50. Stopping at the first larger entry,
  // 100, would wrongly settle on 10.
  vk::Store().SetString("TankDestroyedCount", "59");
  ScoreManager::AddScore(1, "TankDestroyedCount");
  EXPECT_TRUE(Unlocked("50 TANK DESTROYED"));
  EXPECT_EQ(vk::Services().Unlocked().size(), 1u);
}

TEST_F(Scores, ACounterThatIsNoNumberReadsZeroUntilTheNextAdd) {
  // Stored before the level exists, so the services meet the bad text when they are created.
  vk::Store().SetString("VehicleDestroyedCount", "lots");
  vk::LogCapture log;
  Level();
  EXPECT_EQ(vk::Store().GetString("VehicleDestroyedCount"), "lots") << "creating the reporter leaves it alone";
  EXPECT_EQ(ScoreManager::GetCount("VehicleDestroyedCount"), 0);
  gcPulse();
  EXPECT_EQ(ScoreManager::GetCount("VehicleDestroyedCount"), 0);
  EXPECT_EQ(vk::Store().GetString("VehicleDestroyedCount"), "lots") << "reading and reporting leave it alone";
  // The counter was read twice directly and once more by the pulse, yet the warning appears a
  // single time.
  EXPECT_EQ(log.CountOf(
                "ScoreManager: the counter VehicleDestroyedCount holds \"lots\", which is not a number; it counts as 0 "
                "until the next add replaces it"),
            1);
  // The unreadable text counts as 0, so adding 1 gives 1 and the number replaces the text.
  EXPECT_EQ(ScoreManager::AddScore(1, "VehicleDestroyedCount"), 1);
  EXPECT_EQ(vk::Store().GetString("VehicleDestroyedCount"), "1");
}

TEST_F(Scores, TheServicesOutliveSceneLoadsAndLaterCopiesRemoveThemselves) {
  Level();
  ScoreManager* sm = ScoreManager::instance.get();
  ScoreReporter* sr = ScoreReporter::instance.get();
  AchievementUnlocker* au = AchievementUnlocker::instance.get();
  ASSERT_TRUE(sm && sr && au);
  Level();  // the same level again, with its own copies
  TdLevel::Frames(2);
  // Compares identity with the pointers taken before the reload, so it is the first copy that must
  // survive, not merely some copy.
  EXPECT_TRUE(ScoreManager::instance.Refers(sm));
  EXPECT_TRUE(ScoreReporter::instance.Refers(sr));
  EXPECT_TRUE(AchievementUnlocker::instance.Refers(au));
  EXPECT_EQ(vk::FindObjectsOfType<ScoreReporter>().size(), 1u);
  // One report per pulse, not one per copy.
  vk::LogCapture log;
  gcPulse();
  EXPECT_EQ(log.CountOf(" GameOver()  Halt ScoreReplorter "), 1);
}

TEST_F(Scores, SignInTakesTheHigherTotalOfWavesCleared) {
  Level();
  // The board holds 40 against a stored 12, so signing in raises the counter to 40. Later the
  // store holds 55 against the same 40 and keeps its own value.
  vk::Services().ReportScore(40, "Zerith Who Cleared Most Waves");
  vk::Store().SetString("WaveCleared", "12");
  ScoreReporter::instance->OnSignIn();
  EXPECT_EQ(vk::Store().GetString("WaveCleared"), "40");
  vk::Store().SetString("WaveCleared", "55");
  ScoreReporter::instance->OnSignIn();
  EXPECT_EQ(vk::Store().GetString("WaveCleared"), "55") << "cleared waves are never taken away";
}

TEST_F(Scores, AFinishedGameKeepsItsMapsScoreAndWritesEverythingAtOnce) {
  struct Case {
    const char* map;
    const char* key;
    bool kept;
  };
  // The Sand map's score lives under the key ending in "Sunny", while the map called Sunny has its
  // own. Moon Base is no known map, so the score already stored must stay as it was.
  for (const Case& c : {Case{"Military Base Sand", "scoreMilitaryBaseSunny", true}, Case{"Sunny", "scoreSunny", true},
                        Case{"Moon Base", "scoreSunny", false}}) {
    SCOPED_TRACE(c.map);
    Level();
    vk::Store().SetString("SceneName", c.map);
    // Higher than the 12 waves cleared below, so finding 12 afterwards shows that the latest
    // result replaces the old one even when it is lower.
    vk::Store().SetString(c.key, "30");
    SpawnManager::instance->waveClearedCount = 12;
    GameControl::GameOver(false);
    GameControl::SubmitAchievemntandpLEaerboard();
    EXPECT_EQ(vk::Store().GetString(c.key), c.kept ? "12" : "30");
    if (c.kept) {
      EXPECT_EQ(Reported(c.map), 12) << "the map's result joins its history";
    }
    vk::Services().BeginGame();
    // Shuts the engine down so the next case builds its level and services from the beginning.
    TearDown();
  }
}

TEST_F(Scores, AGameOverWritesTheCountersToTheDiskAtOnce) {
  const velkin_test::ScratchDir dir("velkin-scores");
  ASSERT_TRUE(vk::Store().Open(dir.str()));
  ASSERT_TRUE(vk::Services().Open(dir.str()));
  Level();
  // Clears whatever loading the level left to write, so the pending write seen below comes from
  // the kill.
  vk::Store().Flush();
  ScoreManager::AddScore(1, "TankDestroyedCount");
  vk::Services().ReportScore(1, "Zerith Who Destroyed More Tank");
  EXPECT_TRUE(vk::Store().HasPendingWrites()) << "a kill waits for the write-behind";
  GameControl::GameOver(false);
  EXPECT_FALSE(vk::Store().HasPendingWrites());
  // A separate object opened on the same directory sees only what is on the disk, not what the
  // running services hold in memory.
  vk::LocalGameServices other;
  ASSERT_TRUE(other.Open(dir.str()));
  EXPECT_EQ(other.Summaries().size(), 1u);
  vk::PlayerStore copy;
  ASSERT_TRUE(copy.Open(dir.str()));
  EXPECT_EQ(copy.GetString("TankDestroyedCount"), "1");
  // The scratch directory goes out of scope at the end of this body, before TearDown runs, so both
  // are closed here while it still exists.
  vk::Services().Close();
  vk::Store().Close();
}

}  // namespace
}  // namespace td
