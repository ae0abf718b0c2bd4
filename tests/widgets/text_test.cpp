// Text as the player reads it: the font atlas, UTF-8, line breaking and
// alignment, and the shapes of filled images.
#include "platform/ui/draw_list.h"
#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/utf8.h"

#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace vk::ui {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    font_ = Font::Load(kFontPath, &error);
    ASSERT_TRUE(font_) << error;
  }
  std::unique_ptr<Font> font_;
};

TEST(Utf8, DecodesAndReplacesBrokenSequences) {
  struct Case {
    std::string bytes;
    std::u32string expected;
  };
  const std::vector<Case> cases = {
      {"Ab", U"Ab"},
      {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},           // été
      {"\xE2\x82\xAC", U"\u20AC"},                        // euro sign
      {"\xF0\x9F\x99\x82", U"\U0001F642"},                // four bytes
      {"a\xC3", U"a\uFFFD"},                              // cut short at the end
      {"\xE2\x28\xA1z", U"\uFFFD(\uFFFDz"},               // a bad continuation byte resumes there
      {"\xC0\xAF", U"\uFFFD"},                            // overlong slash
      {"\xED\xA0\x80", U"\uFFFD"},                        // a surrogate half
      {"\xFF", U"\uFFFD"},
  };
  for (const Case& c : cases) {
    std::u32string got;
    for (std::size_t i = 0; i < c.bytes.size();) got.push_back(DecodeUtf8(c.bytes, i));
    EXPECT_EQ(got, c.expected) << c.bytes;
  }
}

TEST_F(TextTest, GlyphsAreRasterisedOnceAtTheirPixelSize) {
  const Glyph& a16 = font_->GetGlyph(U'A', 16);
  const Glyph& a32 = font_->GetGlyph(U'A', 32);
  EXPECT_GT(a16.size.x, 0.0f);
  EXPECT_NEAR(a32.size.y, 2.0f * a16.size.y, 2.0f);
  const std::size_t cached = font_->cachedGlyphs();
  (void)font_->GetGlyph(U'A', 16);
  EXPECT_EQ(font_->cachedGlyphs(), cached);

  // Coverage sits in the atlas where the glyph says; the white patch is opaque.
  const Texture& atlas = *font_->atlas();
  int covered = 0;
  for (int y = int(a32.uv.min.y * atlas.height()); y < int(a32.uv.max.y * atlas.height()); ++y)
    for (int x = int(a32.uv.min.x * atlas.width()); x < int(a32.uv.max.x * atlas.width()); ++x)
      covered += atlas.PixelAt(x, y)[3] > 128;
  EXPECT_GT(covered, 20);
  const glm::vec2 w = font_->whiteUv().center() * float(atlas.width());
  EXPECT_EQ(atlas.PixelAt(int(w.x), int(w.y))[3], 255);

  // A space has an advance and no picture; a missing code point still shows something.
  EXPECT_EQ(font_->GetGlyph(U' ', 16).size.x, 0.0f);
  EXPECT_GT(font_->GetGlyph(U' ', 16).advance, 0.0f);
  EXPECT_GT(font_->GetGlyph(U'\U0010FFFD', 16).size.x, 0.0f);
}

TEST_F(TextTest, AtlasStartsOverWhenFullAndTextStillLaysOut) {
  const std::uint64_t gen = font_->generation();
  // Large glyphs of many sizes fill a 1024 atlas quickly.
  for (int px = 120; px <= 256 && font_->generation() == gen; px += 4)
    for (char32_t c = U'A'; c <= U'Z'; ++c) (void)font_->GetGlyph(c, px);
  EXPECT_GT(font_->generation(), gen);
  TextLayout layout;
  LayoutText(*font_, "Wave 3/10", TextStyle{24, TextAnchor::UpperLeft, false, 1.0f}, {400, 100}, layout);
  EXPECT_EQ(layout.atlasGeneration, font_->generation());
  EXPECT_EQ(layout.quads.size(), 8u);  // nine characters, one space
}

TEST_F(TextTest, WrapsAtSpacesAndSplitsWordsLongerThanTheBox) {
  TextStyle style{20, TextAnchor::UpperLeft, true, 1.0f};
  const float word = MeasureLine(*font_, "tower", 20);
  TextLayout layout;

  LayoutText(*font_, "tower tower tower", style, {word * 2.5f, 200}, layout);
  EXPECT_EQ(layout.lineCount, 2);  // two words fit, the third goes down
  EXPECT_LE(layout.width, word * 2.5f);

  LayoutText(*font_, "tower tower tower", style, {word * 0.6f, 200}, layout);
  EXPECT_GE(layout.lineCount, 6);  // each word split, none lost
  EXPECT_EQ(layout.quads.size(), 15u);
  for (const GlyphQuad& q : layout.quads) EXPECT_LE(q.position.max.x, word * 0.6f + 2.0f);

  style.wrap = false;
  LayoutText(*font_, "tower tower tower", style, {word, 200}, layout);
  EXPECT_EQ(layout.lineCount, 1);
  LayoutText(*font_, "one\ntwo\n\nfour", style, {500, 200}, layout);
  EXPECT_EQ(layout.lineCount, 4);  // an empty line still takes its place
  EXPECT_EQ(layout.quads.size(), 10u);
  // Line ends written on another system draw nothing extra.
  LayoutText(*font_, "one\r\ntwo", style, {500, 200}, layout);
  EXPECT_EQ(layout.lineCount, 2);
  EXPECT_EQ(layout.quads.size(), 6u);
  EXPECT_FLOAT_EQ(MeasureLine(*font_, "a\tb", 20),
                  MeasureLine(*font_, "a", 20) + MeasureLine(*font_, "b", 20) + 4 * MeasureLine(*font_, " ", 20));
}

TEST_F(TextTest, AlignmentPlacesTheBlockOnWholePixels) {
  const glm::vec2 box{301, 101};
  const float w = MeasureLine(*font_, "Next Wave", 18);
  struct Case {
    TextAnchor anchor;
    float expectLeft;     // where the line's pen starts
    bool atTop, atBottom;
  };
  const std::vector<Case> cases = {
      {TextAnchor::UpperLeft, 0.0f, true, false},
      {TextAnchor::MiddleCenter, std::round((box.x - w) * 0.5f), false, false},
      {TextAnchor::LowerRight, std::round(box.x - w), false, true},
  };
  for (const Case& c : cases) {
    TextLayout layout;
    LayoutText(*font_, "Next Wave", TextStyle{18, c.anchor, false, 1.0f}, box, layout);
    ASSERT_FALSE(layout.quads.empty());
    const Glyph& n = font_->GetGlyph(U'N', 18);
    EXPECT_FLOAT_EQ(layout.quads.front().position.min.x, c.expectLeft + n.offset.x);
    float top = -1e9f, bottom = 1e9f;
    for (const GlyphQuad& q : layout.quads) {
      EXPECT_EQ(q.position.min.x, std::round(q.position.min.x));
      EXPECT_EQ(q.position.min.y, std::round(q.position.min.y));
      top = std::max(top, q.position.max.y);
      bottom = std::min(bottom, q.position.min.y);
    }
    if (c.atTop) {
      EXPECT_GT(top, box.y - 8.0f);
    } else if (c.atBottom) {
      EXPECT_LT(bottom, 8.0f);
    } else {
      EXPECT_NEAR((top + bottom) * 0.5f, box.y * 0.5f, 4.0f);
    }
  }
}

TEST(FillPolygon, ShapesOfPartlyFilledImages) {
  glm::vec2 pts[7];
  // Area of the fan, in fractions of the image.
  const auto area = [&](int n) {
    float a = 0.0f;
    for (int i = 1; i + 1 < n; ++i) {
      const glm::vec2 u = pts[i] - pts[0], v = pts[i + 1] - pts[0];
      a += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
  };
  struct Case {
    FillSettings fill;
    float area;
  };
  const std::vector<Case> cases = {
      {{FillMethod::Horizontal, 0, 0.3f, true}, 0.3f},
      {{FillMethod::Horizontal, 1, 0.3f, true}, 0.3f},
      {{FillMethod::Vertical, 0, 0.75f, true}, 0.75f},
      {{FillMethod::Radial360, 0, 0.25f, true}, 0.25f},
      {{FillMethod::Radial360, 2, 0.5f, false}, 0.5f},
      {{FillMethod::Radial180, 0, 0.5f, true}, 0.5f},
      {{FillMethod::Radial90, 0, 0.5f, true}, 0.5f},
      {{FillMethod::Radial360, 1, 1.0f, true}, 1.0f},
  };
  for (const Case& c : cases) {
    const int n = FillPolygon(c.fill, pts);
    ASSERT_GE(n, 3);
    EXPECT_NEAR(area(n), c.area, 1e-4f) << int(c.fill.method) << " origin " << c.fill.origin;
  }
  EXPECT_EQ(FillPolygon({FillMethod::Radial360, 0, 0.0f, true}, pts), 0);

  // Which side fills first: a horizontal fill from the right covers x = 0.9,
  // a clockwise fill from the bottom covers the lower left first.
  FillPolygon({FillMethod::Horizontal, 1, 0.3f, true}, pts);
  EXPECT_FLOAT_EQ(pts[0].x, 0.7f);
  const int n = FillPolygon({FillMethod::Radial360, 0, 0.25f, true}, pts);
  EXPECT_EQ(n, 4);  // centre, bottom middle, bottom-left corner, left middle
  EXPECT_NEAR(pts[2].x, 0.0f, 1e-5f);
  EXPECT_NEAR(pts[2].y, 0.0f, 1e-5f);

  // The sweep is by angle: 80 % of a clockwise turn from the bottom ends
  // 288 degrees on: past the right edge's middle, pointing 18 degrees down.
  const int m = FillPolygon({FillMethod::Radial360, 0, 0.8f, true}, pts);
  EXPECT_EQ(m, 6);  // three corners passed, the bottom-right one not yet
  const glm::vec2 end = pts[m - 1] - glm::vec2(0.5f);
  EXPECT_NEAR(std::atan2(end.y, end.x), glm::radians(-18.0f), 1e-4f);
}

}  // namespace
}  // namespace vk::ui
