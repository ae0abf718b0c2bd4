// The game run offscreen on the demo scene writes a screenshot that shows
// the scene, and a --stats run closes with its drawing figures.
#include "platform/texture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

std::string RunGameScreenshot(const std::string& args, int* rc) {
  const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(VELKIN_EXE) + " " + args +
                          " 2>/dev/null";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  while (std::fgets(buf.data(), int(buf.size()), p)) out += buf.data();
  *rc = WEXITSTATUS(pclose(p));
  return out;
}

TEST(Screenshot, OffscreenDemoRunWritesAPictureOfTheScene) {
  const std::string png = std::filesystem::absolute("demo_screenshot.png").string();
  std::filesystem::remove(png);
  int rc = -1;
  const std::string out = RunGameScreenshot("--scene demo --frames 30 --fps 0 --width 640 --height 360 --stats --data-dir " +
                                  std::filesystem::absolute("demo_data").string() + " --screenshot " + png,
                              &rc);
  ASSERT_EQ(rc, 0) << out;
  vk::Texture pic;
  std::string error;
  ASSERT_TRUE(vk::Texture::Load(png, &pic, &error)) << error;
  EXPECT_EQ(pic.width, 640);
  EXPECT_EQ(pic.height, 360);
  // Not blank: sky, ground, road, towers and units make many colours.
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < pic.pixels.size(); i += 4 * 7)
    colours.insert(std::uint32_t(pic.pixels[i] >> 3) << 10 | std::uint32_t(pic.pixels[i + 1] >> 3) << 5 |
                   std::uint32_t(pic.pixels[i + 2] >> 3));
  EXPECT_GT(colours.size(), 50u);
  // The closing report carries the drawing figures.
  EXPECT_NE(out.find("\"scene\":\"demo\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"drawCalls\":"), std::string::npos) << out;
}

}  // namespace
