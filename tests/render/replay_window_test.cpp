// A game recorded in the window (offscreen) replays headless: the same
// clicks on the same screen build the same towers and spawn the same
// creeps, to the last field of the run's end.
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

std::string RunGame(const std::string& env, const std::string& args, int* rc) {
  const std::string cmd = env + " \"" + std::string(VELKIN_EXE) + "\" " + args + " 2>&1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  while (std::fgets(buf.data(), int(buf.size()), p)) out += buf.data();
  *rc = WEXITSTATUS(pclose(p));
  return out;
}

}  // namespace

TEST(ReplayWindow, AGameRecordedInTheWindowReplaysHeadless) {
  velkin_test::ScratchDir dir("velkin-replay-window");
  const std::string file = dir.str() + "/window.rec";
  int rc = -1;
  const std::string rec = RunGame("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
                                  "--scene \"Military Base\" --seed 4 --frames 160 --fps 0 --data-dir \"" + dir.str() +
                                      "/window\" --script \"" VELKIN_FIXTURES "/ui/military_base.script\" --record \"" +
                                      file + "\"",
                                  &rc);
  ASSERT_EQ(rc, 0) << rec;
  EXPECT_NE(rec.find("\"towersBuilt\":"), std::string::npos) << rec;
  const std::string play =
      RunGame("", "--headless --data-dir \"" + dir.str() + "/headless\" --replay \"" + file + "\"", &rc);
  EXPECT_EQ(rc, 0) << play;
  EXPECT_NE(play.find(R"("replay":{"checkpoints":1,"matched":1,"diverged":false)"), std::string::npos) << play;
}
