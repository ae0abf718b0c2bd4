// "Military Base" played with no window: the closing line lists every clip
// the game would have played, so a player who builds a tower from the bar
// and calls the first wave hears the music, two button clicks, the build and
// the horn of the wave.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/run_command.h"
#include "support/scratch_dir.h"

namespace {

int CountOf(const std::string& report, const std::string& clip) {
  const std::size_t sounds = report.find("\"sounds\":{");
  if (sounds == std::string::npos) {
    ADD_FAILURE() << "no sounds in " << report;
    return -1;
  }
  const std::string tag = "\"" + clip + "\":";
  const std::size_t at = report.find(tag, sounds);
  return at == std::string::npos ? 0 : std::stoi(report.substr(at + tag.size()));
}

TEST(AudioPlay, AScriptedStartIsHeard) {
  const velkin_test::ScratchDir dir("velkin-audio");
  // A tile of the pad left of the middle, the bar's first button (Sentry
  // Gun), then the HUD's button that calls the first wave.
  std::ofstream(dir.path() / "s.txt") << "frame 10 click 530 440\n"
                                         "frame 20 click 444 66\n"
                                         "frame 240 click 974 693\n";
  const auto run = velkin_test::RunCommand(std::string("\"") + VELKIN_EXE +
                                           "\" --headless --seed 5 --scene \"Military Base\" --frames 600 --data-dir \"" +
                                           dir.str() + "/data\" --script \"" + dir.str() + "/s.txt\" 2>&1");
  ASSERT_EQ(run.code, 0) << run.out;
  const std::string report = run.out.substr(run.out.rfind("{\"frames\""));
  EXPECT_EQ(CountOf(report, "music_base_march"), 1) << report;
  EXPECT_EQ(CountOf(report, "snd_build_start"), 1) << report;
  EXPECT_EQ(CountOf(report, "snd_build_done"), 1) << report;
  EXPECT_EQ(CountOf(report, "snd_wave_start"), 1) << report;
  EXPECT_EQ(CountOf(report, "snd_ui_click"), 2) << report;  // the two buttons, not the tile
  EXPECT_EQ(CountOf(report, "snd_game_won"), 0) << report;
  // No sound device is no problem, and no line about it either: the run
  // records, it does not try to play.
  EXPECT_EQ(run.out.find("No sound device"), std::string::npos) << run.out;
}

}  // namespace
