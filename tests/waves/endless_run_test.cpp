// The shipped endless scene played by the executable with no window, the
// player kept alive by a script: a hundred generated waves come and go,
// they grow, and the closing line reports the waves cleared.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "support/run_command.h"
#include "support/scratch_dir.h"

namespace {

TEST(EndlessRun, AHundredGrowingWavesAreClearedHeadless) {
  velkin_test::ScratchDir data("velkin-endless");
  // About 98 seconds of play a wave at fast forward: 260,000 frames is
  // some ten waves more than a hundred.
  const std::string cmd = std::string("\"") + VELKIN_EXE +
                          "\" --headless --seed 11 --frames 260000 --scene Velkin_Demo_Maze_Terrain_Endless"
                          " --script \"" + VELKIN_FIXTURES + "/waves/endless_keep_alive.script\" --data-dir \"" +
                          data.str() + "\" 2>/dev/null";
  const velkin_test::CommandRun run = velkin_test::RunCommand(cmd);
  ASSERT_EQ(run.code, 0) << run.out;
  const std::size_t line = run.out.rfind("{\"frames\"");
  ASSERT_NE(line, std::string::npos) << run.out;
  const std::string report = run.out.substr(line);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(report, m, std::regex("\"wavesCleared\":(\\d+)"))) << report;
  EXPECT_GE(std::stoi(m[1]), 100) << report;
  EXPECT_NE(report.find("\"state\":\"Play\""), std::string::npos) << "endless play never ends by itself: " << report;

  // The log names every generated wave and its size.
  std::ifstream log(data.path() / "velkin-td.log");
  ASSERT_TRUE(log) << "no log in the data folder";
  const std::regex generated("generated wave (\\d+): (\\d+) creeps in (\\d+) groups");
  std::map<int, int> creeps, groups;
  for (std::string text; std::getline(log, text);)
    if (std::regex_search(text, m, generated)) {
      creeps[std::stoi(m[1])] = std::stoi(m[2]);
      groups[std::stoi(m[1])] = std::stoi(m[3]);
    }
  ASSERT_GE(creeps.size(), 100u);
  auto mean = [](const std::map<int, int>& by, int from, int to) {
    double sum = 0;
    for (int w = from; w <= to; ++w) sum += by.at(w);
    return sum / (to - from + 1);
  };
  // 8 creeps at wave 1, 17 at wave 10, the cap of 60 from about wave 58.
  EXPECT_LT(mean(creeps, 1, 10), 16);
  EXPECT_GT(mean(creeps, 91, 100), 55);
  EXPECT_LT(mean(groups, 1, 5), 1.5);
  EXPECT_GT(mean(groups, 91, 100), 3);
}

}  // namespace
