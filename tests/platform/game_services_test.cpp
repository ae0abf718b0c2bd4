// The game services kept on this machine: every game's results and every
// unlocked achievement survive closing and opening again, a game's reports
// on one board are one result, names are kept exactly as given, and a
// damaged file never stops the game.
#include "platform/game_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/log.h"
#include "support/scratch_dir.h"

namespace {

using vk::LocalGameServices;

class LocalServices : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::log::SetEcho(false);
    int tick = 0;
    LocalGameServices::SetClockForTests([tick]() mutable { return fmt::format("2026-12-25 10:{:02}:00", tick++ % 60); });
  }
  void TearDown() override { LocalGameServices::SetClockForTests(nullptr); }
  velkin_test::ScratchDir dir{"velkin-services"};
};

TEST_F(LocalServices, ResultsAndAchievementsAreKeptAcrossRuns) {
  {
    LocalGameServices s;
    ASSERT_TRUE(s.Open(dir.str()));
    EXPECT_TRUE(s.IsSignedIn());
    s.SetSeed(42);
    s.SetMap("Sunny");
    for (int kills = 1; kills <= 30; ++kills) s.ReportScore(kills, "Drones");  // one game: one result
    s.UnlockAchievement("5 DRONE DESTROYED");
    s.UnlockAchievement("25 DRONE DESTROYED");
    s.UnlockAchievement("25 DRONE DESTROYED");  // asked again on every kill above 25
    s.BeginGame();
    s.SetMap("Military Base");
    s.SetSeed(7);
    s.ReportScore(12, "Drones");
    s.ReportScore(9, "Military Base");
    s.Close();
  }
  LocalGameServices s;
  ASSERT_TRUE(s.Open(dir.str()));
  const std::vector<vk::ScoreRecord> best = s.Best("Drones", 5);
  ASSERT_EQ(best.size(), 2u);
  EXPECT_EQ(best[0].score, 30);
  EXPECT_EQ(best[0].map, "Sunny");
  EXPECT_EQ(best[0].seed, 42u);
  EXPECT_EQ(best[1].score, 12);
  const std::vector<vk::ScoreRecord> recent = s.Recent("Drones", 5);
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0].map, "Military Base") << "the latest game first";
  const std::vector<vk::BoardSummary> all = s.Summaries();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].board, "Drones");
  EXPECT_EQ(all[0].best, 30);
  EXPECT_EQ(all[0].last, 12);
  EXPECT_EQ(all[0].games, 2);
  const std::vector<vk::AchievementRecord> unlocked = s.Unlocked();
  ASSERT_EQ(unlocked.size(), 2u);
  EXPECT_EQ(unlocked[0].name, "5 DRONE DESTROYED");
  long long mine = -1;
  s.LoadPlayerScore("Drones", [&](long long v) { mine = v; });
  EXPECT_EQ(mine, 30);
  bool called = false;
  s.LoadPlayerScore("Nobody's board", [&](long long) { called = true; });
  EXPECT_FALSE(called) << "no score, no answer";

  // A later run's game gets a number of its own.
  s.ReportScore(40, "Drones");
  EXPECT_EQ(s.Summaries()[0].games, 3);
}

TEST_F(LocalServices, NamesAreKeptExactlyAsGiven) {
  LocalGameServices s;
  ASSERT_TRUE(s.Open(dir.str()));
  const std::string odd = "Robert'); DROP TABLE scores;--";
  s.SetMap(odd);
  s.ReportScore(3, odd);
  s.UnlockAchievement(odd);
  s.Close();
  ASSERT_TRUE(s.Open(dir.str()));
  ASSERT_EQ(s.Best(odd, 1).size(), 1u);
  EXPECT_EQ(s.Best(odd, 1)[0].map, odd);
  EXPECT_EQ(s.Unlocked().at(0).name, odd);
}

TEST_F(LocalServices, WritesWaitASecondAndAFlushWritesAtOnce) {
  LocalGameServices s;
  ASSERT_TRUE(s.Open(dir.str()));
  s.Tick(100.0);
  s.ReportScore(5, "Waves");
  s.Tick(100.5);
  {
    LocalGameServices other;  // another reader of the file sees nothing yet
    ASSERT_TRUE(other.Open(dir.str()));
    EXPECT_TRUE(other.Summaries().empty());
  }
  s.Tick(101.1);
  LocalGameServices other;
  ASSERT_TRUE(other.Open(dir.str()));
  EXPECT_EQ(other.Summaries().size(), 1u);
}

TEST_F(LocalServices, ADamagedFileIsMovedAsideAndAFreshOneStarted) {
  std::ofstream(dir.path() / LocalGameServices::kFileName) << std::string(4096, 'x');
  vk::LogCapture log;
  LocalGameServices s;
  EXPECT_TRUE(s.Open(dir.str()));
  EXPECT_TRUE(log.HasFragment("is damaged"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / (std::string(LocalGameServices::kFileName) + ".broken-1")));
  s.ReportScore(1, "Waves");
  EXPECT_EQ(s.Summaries().size(), 1u);
}

TEST_F(LocalServices, WithoutAFileTheSessionStillHasItsResults) {
  const std::string blocked = (dir.path() / "not-a-folder").string();
  std::ofstream(blocked) << "a file where the folder should be";
  vk::LogCapture log;
  LocalGameServices s;
  EXPECT_FALSE(s.Open(blocked));
  EXPECT_FALSE(s.IsSignedIn());
  EXPECT_FALSE(s.SignIn());
  s.ReportScore(4, "Waves");
  s.BeginGame();
  s.ReportScore(6, "Waves");
  s.UnlockAchievement("5 WAVE CLEARED");
  ASSERT_EQ(s.Recent("Waves", 5).size(), 2u);
  EXPECT_EQ(s.Recent("Waves", 5)[0].score, 6);
  EXPECT_EQ(s.Best("Waves", 1)[0].score, 6);
  EXPECT_EQ(s.Unlocked().size(), 1u);
}

TEST_F(LocalServices, SignInIsAnnouncedToItsListeners) {
  LocalGameServices s;
  int heard = 0;
  const int id = s.AddSignInListener([&] { ++heard; });
  EXPECT_FALSE(s.SignIn()) << "nothing open: no sign-in";
  ASSERT_TRUE(s.Open(dir.str()));
  EXPECT_TRUE(s.SignIn());
  EXPECT_EQ(heard, 1);
  s.RemoveSignInListener(id);
  s.SignIn();
  EXPECT_EQ(heard, 1);
}

}  // namespace
