// "Military Base" played with no window: the closing line lists every clip
// the game would have played, so a script that builds a tower and calls the
// first wave hears the music, the build and the horn of the wave.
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
  std::ofstream(dir.path() / "s.txt") << "at 0.5 build SentryGun -15.75 20.75\n"
                                         "at 4 next wave\n";
  const auto run = velkin_test::RunCommand(std::string("\"") + VELKIN_EXE +
                                           "\" --headless --seed 5 --scene \"Military Base\" --frames 600 --data-dir \"" +
                                           dir.str() + "/data\" --script \"" + dir.str() + "/s.txt\" 2>&1");
  ASSERT_EQ(run.code, 0) << run.out;
  const std::string report = run.out.substr(run.out.rfind("{\"frames\""));
  EXPECT_EQ(CountOf(report, "music_base_march"), 1) << report;
  EXPECT_EQ(CountOf(report, "snd_build_start"), 1) << report;
  EXPECT_EQ(CountOf(report, "snd_build_done"), 1) << report;
  EXPECT_EQ(CountOf(report, "snd_wave_start"), 1) << report;
  EXPECT_EQ(CountOf(report, "snd_game_won"), 0) << report;
  // No sound device is no problem, and no line about it either: the run
  // records, it does not try to play.
  EXPECT_EQ(run.out.find("No sound device"), std::string::npos) << run.out;
}

}  // namespace
