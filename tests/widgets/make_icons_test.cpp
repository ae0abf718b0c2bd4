// The icon tool as a content designer runs it: a list in, PNGs out, and a
// clear refusal for a glyph name Font Awesome does not have.
#include "platform/ui/texture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace vk::ui {
namespace {

class MakeIcons : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/velkin-icons-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool on a list; its exit code, with what it printed in output_.
  int Run(const std::string& list) {
    std::ofstream(dir_ / "icons.json") << list;
    const std::string cmd = std::string(VELKIN_MAKE_ICONS) + " --list " + (dir_ / "icons.json").string() +
                            " --out " + dir_.string() + " 2>&1";
    output_.clear();
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) output_ += buf;
    const int status = p ? pclose(p) : -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  std::string output_;
};

TEST_F(MakeIcons, RendersGlyphsShapesAndVariants) {
  ASSERT_EQ(Run(R"({"size": 64, "icons": [
      {"name": "coin", "shape": "disc", "shapeColor": "#E6B422", "glyph": "star", "glyphColor": "#FFFFFF", "glyphScale": 0.5},
      {"name": "perk", "glyph": "bolt", "glyphColor": "#56B4E9", "variants": {"_off": {"glyphColor": "#5E6770"}}}
    ]})"), 0) << output_;
  std::string error;
  const auto coin = LoadSpriteFile((dir_ / "coin.png").string(), &error);
  ASSERT_TRUE(coin) << error;
  EXPECT_EQ(coin->size, glm::vec2(64, 64));
  const std::uint8_t* centre = coin->texture->PixelAt(32, 32);
  EXPECT_GT(centre[2], 240);  // the white star over the gold disc
  EXPECT_EQ(coin->texture->PixelAt(1, 1)[3], 0);  // corners stay transparent

  const auto on = LoadSpriteFile((dir_ / "perk.png").string(), &error);
  const auto off = LoadSpriteFile((dir_ / "perk_off.png").string(), &error);
  ASSERT_TRUE(on && off) << error;
  // Same shape, other colour: find an opaque pixel of the bolt in both.
  bool compared = false;
  for (int y = 0; y < 64 && !compared; ++y)
    for (int x = 0; x < 64 && !compared; ++x)
      if (on->texture->PixelAt(x, y)[3] == 255) {
        EXPECT_EQ(off->texture->PixelAt(x, y)[3], 255);
        EXPECT_EQ(on->texture->PixelAt(x, y)[2], 0xE9);
        EXPECT_EQ(off->texture->PixelAt(x, y)[2], 0x70);
        compared = true;
      }
  EXPECT_TRUE(compared);
}

TEST_F(MakeIcons, RefusesUnknownGlyphsAndBadColours) {
  EXPECT_EQ(Run(R"({"icons": [{"name": "x", "glyph": "no-such-glyph"}]})"), 1);
  EXPECT_NE(output_.find("no Font Awesome glyph named \"no-such-glyph\""), std::string::npos) << output_;
  EXPECT_FALSE(fs::exists(dir_ / "x.png"));
  EXPECT_EQ(Run(R"({"icons": [{"name": "y", "glyph": "star", "glyphColor": "red"}]})"), 1);
  EXPECT_NE(output_.find("bad colour in \"glyphColor\""), std::string::npos) << output_;
  EXPECT_EQ(Run("{not json"), 1);
}

}  // namespace
}  // namespace vk::ui
