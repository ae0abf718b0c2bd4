// The run's balance report page: a scripted opening of Military Base run
// with --report, and the page it leaves read as a browser would get it.
#include "support/run_command.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

// Three waves held by Sentry Guns and the map's Mortar Pit: the page has a
// chart of life, one per resource, the creeps, the towers and the damage
// by tower kind, a row per wave behind them, and reaches for nothing
// outside itself.
TEST(ReportPage, ChartsEveryWaveOfTheRunAndStandsAlone) {
  velkin_test::ScratchDir scratch("velkin-report");
  const std::string page = scratch.str() + "/report.html";
  const velkin_test::CommandRun run = velkin_test::RunCommand(
      std::string("\"") + VELKIN_EXE + "\" --headless --seed 3 --frames 3000 --data-dir \"" + scratch.str() +
      "/data\" --scene \"Military Base\" --script \"" + VELKIN_FIXTURES + "/ui/military_base.script\" --report \"" +
      page + "\" 2>/dev/null");
  ASSERT_EQ(run.code, 0);
  std::ifstream in(page);
  const std::string html{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(html.empty());
  for (const char* title : {"Life at each wave's end", "Coins at each wave's end", "Gears at each wave's end",
                            "Gems at each wave's end", "Creeps per wave", "Towers owned at each wave's end, by kind",
                            "Damage dealt per wave, by tower kind"})
    EXPECT_NE(html.find(title), std::string::npos) << title;
  EXPECT_EQ(Count(html, "<svg "), 7u);
  EXPECT_NE(html.find("<h2>Velkin_Demo_Maze_Terrain_Scene1</h2>"), std::string::npos);
  // The damage chart names the kinds that fought, wave by wave.
  EXPECT_NE(html.find("<title>Sentry Gun 1: "), std::string::npos);
  EXPECT_NE(html.find("<title>Mortar Pit 3: "), std::string::npos);
  // A table row for the start and for each of the three waves.
  EXPECT_EQ(Count(html, "<tr><td>"), 4u);
  for (const char* outside : {"http:", "https:", "<script", "<link", "@import", "url("})
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
}
