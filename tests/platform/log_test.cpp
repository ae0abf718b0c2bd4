// The log a player's data folder keeps: a warning said every frame is
// written once with its count now and then, and the file never outgrows
// its cap.
#include "platform/log.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A file that can't be opened leaves the stream failed and the text empty, so a log that was never
// written shows up as wrong counts in the tests, not as an exception.
std::string Read(const std::string& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The search resumes one character after each match, so overlapping matches would each be counted.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Log, ARepeatedWarningIsWrittenOnceWithItsCountLater) {
  const velkin_test::ScratchDir dir("velkin-log");
  const std::string file = dir.str() + "/velkin-td.log";
  vk::log::SetEcho(false);
  vk::log::SetFile(file);
  for (int frame = 0; frame < 1000; ++frame) {
    vk::LogWarning("SpawnManager: nothing to spawn");
    if (frame % 100 == 0) vk::LogWarning("a different warning {}", frame);
    vk::Log("frame {}", frame);  // ordinary lines are all kept
  }
  vk::log::SetFile("");
  const std::string text = Read(file);
  EXPECT_EQ(Count(text, "warning: SpawnManager: nothing to spawn\n"), 1);
  EXPECT_EQ(Count(text, "(said 10 more times) SpawnManager: nothing to spawn"), 1);
  EXPECT_EQ(Count(text, "(said 100 more times) SpawnManager: nothing to spawn"), 1);
  // The thousand calls are one first line and 999 repeats, so a total of three leaves room for
  // nothing beyond the first line and the counts at 10 and 100.
  EXPECT_EQ(Count(text, "nothing to spawn"), 3);
  EXPECT_EQ(Count(text, "a different warning"), 10);
  // The leading newline pins the text to the start of a line. Frame 0 matches too, because
  // warnings were written before it.
  EXPECT_EQ(Count(text, "\nframe "), 1000);
}

TEST(Log, AFullLogFileMakesWayForAFreshOne) {
  const velkin_test::ScratchDir dir("velkin-log");
  const std::string file = dir.str() + "/velkin-td.log";
  vk::log::SetEcho(false);
  vk::log::SetFile(file);
  const std::string line(400, 'x');
  const int lines = int(vk::log::kMaxFileBytes / 400) * 3;  // three caps' worth
  for (int i = 0; i < lines; ++i) vk::Log("{} {}", i, line);
  vk::log::SetFile("");
  namespace fs = std::filesystem;
  EXPECT_LT(fs::file_size(file), vk::log::kMaxFileBytes);
  ASSERT_TRUE(fs::exists(file + ".1"));
  // The rotated file may pass the cap by its last line: 400 letters plus the index and a space fit
  // within the 512 bytes of slack.
  EXPECT_LE(fs::file_size(file + ".1"), vk::log::kMaxFileBytes + 512);
  // Three caps' worth of text fills the file more than once, yet just one older file may stay
  // beside the current one.
  EXPECT_FALSE(fs::exists(file + ".2"));
  EXPECT_NE(Read(file).find(std::to_string(lines - 1) + " x"), std::string::npos);  // the newest lines kept
}

}  // namespace
