// Scripted runs: what a script may say, when its commands run, what a bad
// script reports, and the input commands seen by the game.
#include "platform/input.h"
#include "platform/log.h"
#include "platform/script.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A command of the kind the game's managers add: it notes what it got.
std::vector<std::string>& Ran() {
  // Built on first use and shared by the commands and the tests for the whole process, so a test
  // that compares it has to clear it first.
  static std::vector<std::string> ran;
  return ran;
}

// The third argument gives the types, here a whole number and two floats, and the second is the
// usage text quoted in error messages. An empty return means success.
VK_SCRIPT_COMMAND("build", "KIND X Z", "iff") {
  Ran().push_back("build " + std::to_string(call.Int(0)) + " " + std::to_string(call.Float(1)) + " " +
                  std::to_string(call.Float(2)) + " @" + std::to_string(call.frame()));
  return "";
}

// Arguments after the bar are optional, so COUNT falls back to 1. The call is noted before the
// word is checked, which is why a failing call still appears in the list. A non-empty return is
// the error text and fails the script.
VK_SCRIPT_COMMAND("say", "WORD [COUNT]", "s|i") {
  Ran().push_back("say " + call.Word(0) + " " + std::to_string(call.Int(1, 1)) + " @" + std::to_string(call.frame()));
  if (call.Word(0) == "nonsense") return "nobody understands \"nonsense\"";
  return "";
}

// Runs frames `from` to `to` at 1/60 s each.
void RunFrames(vk::ScriptRunner& r, vk::Input& in, int from, int to) {
  // Update comes before BeginFrame, so input that a command feeds is visible to the game in that
  // same frame.
  for (int f = from; f <= to; ++f) {
    r.Update(in, f, f / 60.0);
    in.BeginFrame(1.0f / 60.0f);
  }
}

TEST(Script, CommandsRunWhenDueInFileOrder) {
  Ran().clear();
  vk::ScriptRunner r;
  ASSERT_TRUE(r.Parse(R"(# a comment, then a blank line

frame 3 say third
at 0 build 2 1.5 -4      # at the first frame
frame 3 say also 2
at 0.05 say late
   frame 1   say first
)",
                      "s.txt"));
  vk::Input in;
  RunFrames(r, in, 1, 2);
  EXPECT_FALSE(r.Done());
  RunFrames(r, in, 3, 5);
  EXPECT_TRUE(r.Done());
  EXPECT_FALSE(r.failed());
  // Commands due in one frame keep their file order, whether given by time or by frame: 0.05 s is
  // 3/60, so "late" runs in frame 3 after the two lines above it. Time 0 is due at the first
  // update, frame 1. The zeros come from std::to_string, which prints six decimals.
  EXPECT_EQ(Ran(), (std::vector<std::string>{"build 2 1.500000 -4.000000 @1", "say first 1 @1", "say third 1 @3",
                                             "say also 2 @3", "say late 1 @3"}));
}

// What a script may ask is bounded: a file past the size limit (or one that
// never ends) is refused unread, a drag of a million seconds is refused, and
// a long drag holds a few bytes until its moves come due.
TEST(Script, ScriptsAreBoundedInSizeAndInWhatTheyAsk) {
  const velkin_test::ScratchDir dir("velkin-script");
  const std::string big = dir.str() + "/big.txt";
  {
    // The inner block closes the stream, so the file is complete on disk before it is loaded.
    std::ofstream out(big);
    // Each line is 10 bytes, and counting from 0 up to and including the limit writes one line
    // more than fits.
    for (std::size_t n = 0; n <= vk::ScriptRunner::kMaxBytes; n += 10) out << "at 1 quit\n";
  }
  // /dev/zero never ends, so Load has to stop reading by itself rather than wait for the end of
  // the file.
  for (const std::string& file : {big, std::string("/dev/zero")}) {
    vk::ScriptRunner r;
    vk::LogCapture log;
    EXPECT_FALSE(r.Load(file)) << file;
    ASSERT_EQ(r.errors().size(), 1u) << file;
    EXPECT_NE(r.errors()[0].find("the script is larger than 1024 KB"), std::string::npos) << r.errors()[0];
  }

  vk::ScriptRunner r;
  // The line parses, since its arguments are well-formed numbers. The limit on the length is
  // checked when the command runs, so the failure appears only after frame 1.
  ASSERT_TRUE(r.Parse("at 0 drag 0 0 10 10 1000000\n", "drag.txt"));
  vk::Input in;
  RunFrames(r, in, 1, 1);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.errors().back(), "drag.txt:1: a drag lasts at most 3600 seconds");

  vk::InputScript lazy;
  // 3000 seconds in 180000 steps is 60 steps a second, one for each frame fed below.
  lazy.Drag(vk::Moment::AtTime(0), {0, 0}, {100, 0}, 3000, 180000, 0);
  EXPECT_EQ(lazy.size(), 1u);  // the touch going down; the moves come as they are due
  vk::Input touch;
  for (int f = 0; f < 120; ++f) {
    lazy.Feed(touch, f, f / 60.0);
    touch.BeginFrame(1.0f / 60.0f);
  }
  ASSERT_EQ(touch.touchCount(), 1);
  // Frame 0 puts the touch down at x 0 and each later frame moves it one step, so frame 119 stands
  // at 100 * 119 / 180000, about 0.066.
  EXPECT_NEAR(touch.GetTouch(0).position.x, 100.0f * 119 / 180000, 1e-3);
  EXPECT_FALSE(lazy.Done());
}

TEST(Script, BadLinesAreReportedWithTheirLineNumbers) {
  vk::ScriptRunner r;
  vk::LogCapture log;
  EXPECT_FALSE(r.Parse("at 1 build 2 3 4\n"
                       "at 1 fly 3\n"
                       "at soon build 1 2 3\n"
                       "frame -2 build 1 2 3\n"
                       "build 1 2 3\n"
                       "at 2\n"
                       "at 1 build 1 2\n"
                       "at 1 build 1 2 3 4\n"
                       "at 1 build one 2 3\n"
                       "at 1 build 1 2 nan\n"
                       "at 1 key Hyper\n"
                       "at 1 tap 1 2 x\n",
                       "bad.txt"));
  EXPECT_EQ(r.errors(), (std::vector<std::string>{
      "bad.txt:2: unknown command \"fly\"",
      "bad.txt:3: \"at\" needs a time in seconds, 0 or more",
      "bad.txt:4: \"frame\" needs a frame number, 0 or more",
      "bad.txt:5: a line starts with \"at SECONDS\" or \"frame N\", not \"build\"",
      "bad.txt:6: no command after \"at 2\"",
      "bad.txt:7: too few arguments (usage: build KIND X Z)",
      "bad.txt:8: too many arguments (usage: build KIND X Z)",
      "bad.txt:9: argument 1 \"one\" is not a whole number (usage: build KIND X Z)",
      "bad.txt:10: argument 3 \"nan\" is not a number (usage: build KIND X Z)",
      "bad.txt:11: argument 1 \"Hyper\" is not a key (usage: key NAME [SECONDS])",
      "bad.txt:12: argument 3 \"x\" is not a whole number (usage: tap X Y [FINGER])",
  }));
  EXPECT_TRUE(log.HasWarning("bad.txt:2: unknown command \"fly\""));
}

TEST(Script, AFailingCommandStopsTheScript) {
  Ran().clear();
  vk::ScriptRunner r;
  ASSERT_TRUE(r.Parse("frame 1 say nonsense\nframe 2 say never\n", "f.txt"));
  vk::Input in;
  RunFrames(r, in, 1, 3);
  EXPECT_TRUE(r.failed());
  // A failed script also counts as done, although its second command never ran.
  EXPECT_TRUE(r.Done());
  EXPECT_EQ(r.errors(), (std::vector<std::string>{"f.txt:1: nobody understands \"nonsense\""}));
  EXPECT_EQ(Ran(), (std::vector<std::string>{"say nonsense 1 @1"}));
}

TEST(Script, InputCommandsReachTheGame) {
  vk::ScriptRunner r;
  ASSERT_TRUE(r.Parse("frame 2 tap 30 40\n"
                      "frame 2 key Escape\n"
                      "frame 4 drag 0 0 60 0 0.05 -1\n"
                      "frame 10 wheel -2\n"
                      "frame 10 click 5 6 1\n",
                      "in.txt"));
  vk::Input in;
  std::vector<std::string> seen;
  for (int f = 1; f <= 11; ++f) {
    r.Update(in, f, f / 60.0);
    in.BeginFrame(1.0f / 60.0f);
    std::string s;
    // A tap lasts two frames: the touch begins in the first and is still listed, in another phase,
    // in the second.
    if (in.touchCount() > 0) s += in.GetTouch(0).phase == vk::TouchPhase::Began ? "tapB " : "tapE ";
    if (in.GetKeyDown(vk::Key::Escape)) s += "escD ";
    if (in.GetKeyUp(vk::Key::Escape)) s += "escU ";
    if (in.GetMouseButtonDown(0)) s += "dragD" + std::to_string(int(in.mousePosition().x)) + " ";
    // Leaves out the frame of the press, so only the moves in between are noted. The drag of 0.05
    // s takes three frames of 20 pixels: down at 0 in frame 4, then 20 and 40, and up at 60 in
    // frame 7. Finger -1 makes it a mouse drag, not a touch.
    if (in.GetMouseButton(0) && !in.GetMouseButtonDown(0)) s += "drag" + std::to_string(int(in.mousePosition().x)) + " ";
    if (in.GetMouseButtonUp(0)) s += "dragU" + std::to_string(int(in.mousePosition().x)) + " ";
    if (in.mouseScrollDelta() != 0) s += "wheel" + std::to_string(int(in.mouseScrollDelta())) + " ";
    if (in.GetMouseButtonDown(1)) s += "right ";
    seen.push_back(s);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"", "tapB escD ", "tapE escU ", "dragD0 ", "drag20 ", "drag40 ",
                                            "dragU60 ", "", "", "wheel-2 right ", ""}));
  EXPECT_TRUE(r.Done());
}

// A pinch puts two fingers down either side of the point on one frame and
// moves them apart (or together) a step a frame, both in the same frame.
TEST(Script, APinchMovesTwoFingersApartTogether) {
  vk::ScriptRunner r;
  ASSERT_TRUE(r.Parse("frame 2 pinch 100 50 20 80 0.05\n", "pinch.txt"));
  vk::Input in;
  std::vector<std::string> seen;
  for (int f = 1; f <= 7; ++f) {
    r.Update(in, f, f / 60.0);
    in.BeginFrame(1.0f / 60.0f);
    std::string s = std::to_string(in.touchCount());
    for (const vk::Touch& t : in.touches()) s += " " + std::to_string(int(t.position.x)) + "," + std::to_string(int(t.position.y));
    seen.push_back(s);
  }
  // The gap grows from 20 to 80 in three steps of 20, and each finger stands half of it from x
  // 100: 90 and 110, then 80 and 120, 70 and 130, 60 and 140. From frame 6 on no touch is left.
  EXPECT_EQ(seen, (std::vector<std::string>{"0", "2 90,50 110,50", "2 80,50 120,50", "2 70,50 130,50",
                                            "2 60,50 140,50", "0", "0"}));
  EXPECT_TRUE(r.Done());
  vk::ScriptRunner bad;
  EXPECT_FALSE(bad.Parse("frame 1 pinch 1 2 3\n", "short.txt"));
}

// The game's executable with --script: a bad script ends the run with code 2
// before it starts; a good one runs to its end.
TEST(Script, ExecutableExitsTwoOnABadScript) {
  const velkin_test::ScratchDir scratch("velkin-script");
  const std::filesystem::path& dir = scratch.path();
  auto run = [&](const std::string& script, std::string& out) {
    std::ofstream(dir / "s.txt") << script;
    // The data directory lies inside the scratch directory, so the run keeps its data there. Both
    // output streams go to one file, as the checks look for error messages and the final report
    // alike.
    const std::string cmd = std::string(VELKIN_EXE) + " --headless --data-dir " + (dir / "data").string() +
                            " --script " + (dir / "s.txt").string() + " > " + (dir / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    std::stringstream text;
    text << std::ifstream(dir / "out.txt").rdbuf();
    out = text.str();
    // std::system returns a wait status, not the exit code. A run that did not exit normally, such
    // as one ended by a signal, gives -1 and matches neither expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out;
  EXPECT_EQ(run("at 0 tap 1 1\nat 1 jump\n", out), 2);
  EXPECT_NE(out.find("s.txt:2: unknown command \"jump\""), std::string::npos) << out;
  // Quitting in frame 12 is a normal end, so the code is 0 and the report counts 12 frames.
  EXPECT_EQ(run("at 0 tap 1 1\nframe 12 quit\n", out), 0) << out;
  EXPECT_NE(out.find("\"frames\":12"), std::string::npos) << out;
}

}  // namespace
