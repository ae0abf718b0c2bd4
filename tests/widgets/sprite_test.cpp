// Icons as the game loads them: the PNGs the icon tool renders.
#include "platform/ui/texture.h"

#include <gtest/gtest.h>

#include <string>

namespace vk::ui {
namespace {

TEST(Sprite, LoadsAnIconWithItsRowsBottomUp) {
  std::string error;
  const auto coin = LoadSpriteFile(std::string(VELKIN_TEST_ASSETS) + "/Icons/rsc_coin.png", &error);
  ASSERT_TRUE(coin) << error;
  EXPECT_EQ(coin->size, glm::vec2(128, 128));
  const Texture& t = *coin->texture;
  EXPECT_EQ(t.PixelAt(0, 0)[3], 0);  // transparent corners around the disc
  EXPECT_EQ(t.PixelAt(127, 127)[3], 0);
  // The gold rim at the bottom middle, the white star in the middle.
  const std::uint8_t* rim = t.PixelAt(64, 6);
  EXPECT_EQ(rim[3], 255);
  EXPECT_GT(rim[0], 200);
  EXPECT_LT(rim[2], 80);
  const std::uint8_t* star = t.PixelAt(64, 64);
  EXPECT_GT(star[2], 240);
  // The star's top point is near the top of the file; with rows bottom-up
  // it is at high y, and the bottom between its legs is gold.
  EXPECT_GT(t.PixelAt(64, 90)[2], 240);
  EXPECT_LT(t.PixelAt(64, 36)[2], 80);
}

TEST(Sprite, MissingOrBrokenFilesSayWhy) {
  std::string error;
  EXPECT_FALSE(LoadSpriteFile(std::string(VELKIN_TEST_ASSETS) + "/Icons/no_such_icon.png", &error));
  EXPECT_NE(error.find("no_such_icon.png"), std::string::npos);
  error.clear();
  EXPECT_FALSE(LoadSpriteFile(std::string(VELKIN_FIXTURES) + "/../CMakeLists.txt", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vk::ui
