// The executable as a script sees it: flags, exit codes, the closing line.
#include "support/run_command.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using RunResult = velkin_test::CommandRun;

// Starts the real executable through a shell and judges it by its exit code and printed text. Each
// run gets its own scratch data directory, which stays in scope until the command has returned.
// The arguments are pasted in unquoted, so the shell splits them into flags. Stderr is dropped
// here, which leaves only stdout for LastLine to search.
RunResult RunGame(const std::string& args) {
  const velkin_test::ScratchDir dir("velkin-cli");
  return velkin_test::RunCommand(std::string(VELKIN_EXE) + " --data-dir " + dir.str() + " " + args + " 2>/dev/null");
}

// Closing newlines go first, or the text after the last one would be empty: "a\nb\n" gives "b".
// Text without a newline comes back whole.
std::string LastLine(const std::string& s) {
  std::string t = s;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  const auto nl = t.rfind('\n');
  return nl == std::string::npos ? t : t.substr(nl + 1);
}

TEST(CommandLine, HeadlessFramesEndWithOneLineOfJson) {
  const RunResult r = RunGame("--headless --frames 600 --seed 3");
  EXPECT_EQ(r.code, 0);
  const std::string last = LastLine(r.out);
  EXPECT_EQ(last.front(), '{');
  EXPECT_NE(last.find("\"frames\":600"), std::string::npos) << last;
  EXPECT_NE(last.find("\"fixedSteps\":"), std::string::npos) << last;
  // 600 frames of 1/60 s each make 10 simulated seconds.
  EXPECT_NE(last.find("\"simSeconds\":10"), std::string::npos) << last;
}

TEST(CommandLine, ExitCodes) {
  struct Case {
    const char* args;
    int code;
  };
  // 2 means the command line was refused; 1 means it was understood but the run failed, as with a
  // scene that does not exist.
  for (const Case c : {Case{"--help", 0}, Case{"--no-such-flag", 2}, Case{"--frames -3", 2},
                       Case{"--frames many", 2}, Case{"--headless --scene NoSuchScene --frames 1", 1}}) {
    EXPECT_EQ(RunGame(c.args).code, c.code) << c.args;
  }
  EXPECT_NE(RunGame("--help").out.find("--headless"), std::string::npos);
}

// Numbers past a flag's range, or no numbers at all, are refused with a
// plain message (exit 2) instead of being cut to fit.
TEST(CommandLine, NumbersOutOfRangeAreRefusedPlainly) {
  struct Case {
    const char* args;
    const char* says;
  };
  // 18446744073709551616 is 2^64, one more than an unsigned 64-bit number can hold, and -1 must
  // not wrap round to a huge seed.
  const Case cases[] = {
      {"--frames abc", "expected a whole number from 0 to 9223372036854775807, got \"abc\""},
      {"--frames 99999999999999999999", "got \"99999999999999999999\""},
      {"--frames 1.5", "got \"1.5\""},
      {"--seed 18446744073709551616", "got \"18446744073709551616\""},
      {"--seed -1", "got \"-1\""},
      {"--width 100000", "expected a whole number from 64 to 16384"},
  };
  for (const Case& c : cases) {
    // RunGame throws stderr away, so the command is built here with both streams joined to catch
    // the message.
    const velkin_test::ScratchDir dir("velkin-cli");
    const RunResult r =
        velkin_test::RunCommand(std::string(VELKIN_EXE) + " --data-dir " + dir.str() + " --headless " + c.args + " 2>&1");
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_EQ(r.out.find("1.79769"), std::string::npos) << r.out;
  }
  // The largest value itself is accepted, and --help ends the run before that many frames would be
  // played.
  EXPECT_EQ(RunGame("--headless --frames 9223372036854775807 --seed 9223372036854775807 --help").code, 0);
}

}  // namespace
