// The fixture level with one path and two waves, played by the executable
// with no window: its creeps walk, arrive and cost life, the waves clear,
// and the closing line reports the game as a script would read it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string RunGame(const std::string& args) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "velkin-creeps-headless";
  std::filesystem::remove_all(data);
  const std::string cmd = std::string("\"") + VELKIN_EXE + "\" --headless --seed 7 --data-dir \"" + data.string() +
                          "\" " + args + " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), int(buf.size()), p)) out += buf.data();
    EXPECT_EQ(pclose(p), 0);
  }
  std::filesystem::remove_all(data);
  return out;
}

// Three scouts (1 life each), then two scouts and a brute (2 life): the
// player starts with 10 and ends with 3, both waves cleared and the level won.
TEST(HeadlessLevel, TwoWavesOnOnePathRunToTheirEnd) {
  const std::string out =
      RunGame(std::string("--scene-file \"") + VELKIN_FIXTURES + "/straight_two_waves.json\"");
  const std::size_t line = out.rfind("{\"frames\"");
  ASSERT_NE(line, std::string::npos) << out;
  const std::string report = out.substr(line);
  EXPECT_NE(report.find("\"state\":\"Over\""), std::string::npos) << report;
  EXPECT_NE(report.find("\"won\":true"), std::string::npos) << report;
  EXPECT_NE(report.find("\"life\":3"), std::string::npos) << report;
  EXPECT_NE(report.find("\"wavesCleared\":2"), std::string::npos) << report;
}

}  // namespace
