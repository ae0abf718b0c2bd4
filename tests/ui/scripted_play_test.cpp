// The game screen played as a player plays it: clicks, taps, a drag and a
// key at screen points of the real "Military Base", through the game's own
// input and interface, checked by what the run's closing line reports.
#include "support/run_command.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string LastLineScriptedPlay(const std::string& out) {
  const std::size_t end = out.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  const std::size_t start = out.rfind('\n', end);
  return out.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

std::string PlayMilitaryBase(const std::string& script, int frames, std::string* log = nullptr) {
  velkin_test::ScratchDir data("velkin-ui");
  const std::string cmd = std::string("\"") + VELKIN_EXE + "\" --headless --seed 3 --frames " + std::to_string(frames) +
                          " --data-dir \"" + data.str() + "\" --scene \"Military Base\" --script \"" + script +
                          "\" 2>/dev/null";
  const velkin_test::CommandRun run = velkin_test::RunCommand(cmd);
  EXPECT_EQ(run.code, 0) << run.out;
  if (log) {
    std::ifstream in(data.path() / "velkin-td.log");
    log->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return LastLineScriptedPlay(run.out);
}

// A script of timed input lines in a scratch file, played on the map.
std::string PlayLines(const char* lines, int frames, std::string* log = nullptr) {
  velkin_test::ScratchDir dir("velkin-ui-script");
  const std::string script = dir.str() + "/play.script";
  std::ofstream(script) << lines;
  return PlayMilitaryBase(script, frames, log);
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
  const std::string json = PlayLines("frame 10 click 530 440\nframe 40 click 880 420\nframe 70 tap 640 230\n", 600);
  EXPECT_NE(json.find("\"towersBuilt\":0"), std::string::npos) << json;
  EXPECT_NE(json.find("\"Coins\":240"), std::string::npos) << json;
}

// Escape pauses and resumes; with a tower selected it first only drops the
// selection.
TEST(ScriptedPlay, EscapeDropsASelectionBeforeItPausesAndResumesAPausedGame) {
  const struct {
    const char* lines;
    const char* state;  // at the end
    bool everPaused;    // the log says the game was paused
  } cases[] = {
      {"frame 10 key Escape\n", "Pause", true},
      {"frame 10 key Escape\nframe 40 key Escape\n", "Play", true},
      // The pre-placed Sentry Gun at the lower middle pad, then Escape.
      {"frame 10 click 586 268\nframe 20 key Escape\n", "Play", false},
      {"frame 10 click 586 268\nframe 20 key Escape\nframe 30 key Escape\n", "Pause", true},
  };
  for (const auto& c : cases) {
    std::string log;
    const std::string json = PlayLines(c.lines, 90, &log);
    EXPECT_NE(json.find(std::string("\"state\":\"") + c.state + "\""), std::string::npos) << c.lines << json;
    EXPECT_EQ(log.find("_PauseGame") != std::string::npos, c.everPaused) << c.lines << log;
  }
}

// A frame with two fingers on the screen selects nothing, so the bar's
// button place holds no button to press.
TEST(ScriptedPlay, TwoFingersAtOnceSelectNothing) {
  const std::string json = PlayLines(
      "frame 10 tap 530 440 0\nframe 10 tap 900 300 1\nframe 30 click 444 66\n", 600);
  EXPECT_NE(json.find("\"towersBuilt\":0"), std::string::npos) << json;
}

// The bar hidden and shown again within a quarter of a second stays on
// screen: its button still builds.
TEST(ScriptedPlay, ABarShownAgainRightAfterHidingStaysOnScreen) {
  const std::string json = PlayLines(
      "frame 10 click 530 440\nframe 20 click 670 440\nframe 25 click 530 440\nframe 60 click 444 66\n", 600);
  EXPECT_NE(json.find("\"towersBuilt\":1"), std::string::npos) << json;
}

// With the mouse, a build button dragged off the bar with the button held
// places the tower where the button is let go.
TEST(ScriptedPlay, AMouseDragFromTheBarPlacesWhereTheButtonIsLetGo) {
  const std::string json = PlayLines("frame 10 click 530 440\nframe 20 drag 444 66 880 420 0.5 -1\n", 600);
  EXPECT_NE(json.find("\"towersBuilt\":1"), std::string::npos) << json;
}
