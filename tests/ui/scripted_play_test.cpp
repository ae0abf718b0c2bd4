// The game screen played as a player plays it: clicks, taps, a drag and a
// key at screen points of the real "Military Base", through the game's own
// input and interface, checked by what the run's closing line reports.
#include "support/run_command.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string LastLine(const std::string& out) {
  const std::size_t end = out.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  const std::size_t start = out.rfind('\n', end);
  return out.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

std::string PlayMilitaryBase(const std::string& script, int frames) {
  velkin_test::ScratchDir data("velkin-ui");
  const std::string cmd = std::string("\"") + VELKIN_EXE + "\" --headless --seed 3 --frames " + std::to_string(frames) +
                          " --data-dir \"" + data.str() + "\" --scene \"Military Base\" --script \"" + script +
                          "\" 2>/dev/null";
  const velkin_test::CommandRun run = velkin_test::RunCommand(cmd);
  EXPECT_EQ(run.code, 0) << run.out;
  return LastLine(run.out);
}

}  // namespace

// Two towers from the build bar and one carried off it by a finger; the
// first wave called from the HUD and fast-forwarded; three waves later
// nothing got through, and Escape has paused the game.
TEST(ScriptedPlay, MilitaryBaseOpeningBuildsFromTheBarAndByDragAndHoldsThreeWaves) {
  const std::string json = PlayMilitaryBase(VELKIN_FIXTURES "/ui/military_base.script", 3000);
  EXPECT_NE(json.find("\"towersBuilt\":3"), std::string::npos) << json;
  EXPECT_NE(json.find("\"wavesCleared\":3"), std::string::npos) << json;
  EXPECT_NE(json.find("\"life\":20"), std::string::npos) << json;
  EXPECT_NE(json.find("\"state\":\"Pause\""), std::string::npos) << json;
}

// The same taps with nothing pressed on the bar build nothing: the towers
// above came from the interface, not from the taps on the map.
TEST(ScriptedPlay, TapsOnTheMapAloneBuildNothing) {
  velkin_test::ScratchDir dir("velkin-ui-script");
  const std::string script = dir.str() + "/taps.script";
  {
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("frame 10 click 530 440\nframe 40 click 880 420\nframe 70 tap 640 230\n", f);
    std::fclose(f);
  }
  const std::string json = PlayMilitaryBase(script, 600);
  EXPECT_NE(json.find("\"towersBuilt\":0"), std::string::npos) << json;
  EXPECT_NE(json.find("\"Coins\":240"), std::string::npos) << json;
}
