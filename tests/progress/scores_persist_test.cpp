// The player's scores outlive the game: two runs of the executable on one
// data folder, the second going on from the first's kills, cleared waves
// and achievements, and --scores showing them.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/game_services.h"
#include "platform/player_store.h"
#include "support/run_command.h"
#include "support/scratch_dir.h"

namespace {

// Runs the game executable as a separate process twice on one scratch folder, then opens the saved
// data directly and checks that the totals grew. The first run's totals are kept in locals, since
// the second run moves the stored ones on. A last run with --scores must print the same numbers.
velkin_test::CommandRun Game(const velkin_test::ScratchDir& data, const std::string& args) {
  // Quoting keeps a path with spaces as one shell word, and stderr is dropped so it can't mix with
  // the table matched later.
  return velkin_test::RunCommand(std::string("\"") + VELKIN_EXE + "\" --data-dir \"" + data.str() + "\" " + args +
                                 " 2>/dev/null");
}

// Five minutes of endless Sunny at fast forward, the player kept alive: the
// towers standing on the map shoot the first waves down.
velkin_test::CommandRun Play(const velkin_test::ScratchDir& data, int seed) {
  return Game(data, "--headless --frames 7200 --scene Velkin_Demo_Maze_Terrain_Endless --seed " + std::to_string(seed) +
                        " --script \"" + VELKIN_FIXTURES + "/waves/endless_keep_alive.script\"");
}

// Sums the counters by kind, so the test doesn't depend on which creeps a seed happens to lose.
int Kills(const vk::PlayerStore& s) {
  int n = 0;
  for (const char* key : {"VehicleDestroyedCount", "TransportDestroyedCount", "TankDestroyedCount",
                          "MissileLauncherDestroyedCount", "DroneDestroyedCount", "MilitarySpecialForceDestroyedCount"})
    n += s.GetInt(key);
  return n;
}

TEST(ScoresPersist, TwoRunsOnOneDataFolderAddUpAndTheTableShowsThem) {
  const velkin_test::ScratchDir data("velkin-scores");
  ASSERT_EQ(Play(data, 3).code, 0);
  int waves1 = 0, kills1 = 0;
  {
    // The block ends this store's life before the second run starts on the same folder.
    vk::PlayerStore s;
    ASSERT_TRUE(s.Open(data.str()));
    waves1 = s.GetInt("WaveCleared");
    kills1 = Kills(s);
    EXPECT_EQ(s.GetString("SceneName"), "Sunny");
  }
  ASSERT_GE(waves1, 2) << "the first run clears waves";
  ASSERT_GE(kills1, 3) << "and destroys creeps";

  ASSERT_EQ(Play(data, 4).code, 0);
  int waves2 = 0;
  {
    vk::PlayerStore s;
    ASSERT_TRUE(s.Open(data.str()));
    waves2 = s.GetInt("WaveCleared");
    EXPECT_GT(waves2, waves1) << "the second run goes on from the first";
    EXPECT_GT(Kills(s), kills1);
  }
  {
    vk::LocalGameServices services;
    ASSERT_TRUE(services.Open(data.str()));
    const std::vector<vk::ScoreRecord> games = services.Recent("Zerith Who Cleared Most Waves", 5);
    ASSERT_EQ(games.size(), 2u) << "one result per game";
    // A score is the running total after that game, not that game's own waves: 3 waves and then 4
    // more give 7 here and 3 for the earlier game.
    EXPECT_EQ(games[0].score, waves2);
    EXPECT_EQ(games[0].seed, 4u);
    EXPECT_EQ(games[1].score, waves1);
    EXPECT_EQ(games[1].seed, 3u);
    EXPECT_EQ(games[0].map, "Sunny");
    bool fiveWaves = false;
    for (const vk::AchievementRecord& a : services.Unlocked()) fiveWaves |= a.name == "5 WAVE CLEARED";
    // Checked both ways: a total of 4 must leave the achievement locked, 5 must unlock it.
    EXPECT_EQ(fiveWaves, waves2 >= 5);
    EXPECT_FALSE(services.Unlocked().empty());
  }

  const velkin_test::CommandRun table = Game(data, "--scores");
  ASSERT_EQ(table.code, 0) << table.out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(table.out, m, std::regex("Waves cleared +(\\d+) +(\\d+)"))) << table.out;
  EXPECT_EQ(std::stoi(m[1]), waves2);
  EXPECT_EQ(std::stoi(m[2]), 2) << "two games";
  EXPECT_NE(table.out.find("Achievements ("), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("seed 4"), std::string::npos) << table.out;
}

}  // namespace
