// Lays text out in a box: lines broken at newlines and, with wrapping, at
// spaces (words longer than the box are split), each line aligned, the block
// placed by its anchor. Everything is in whole pixels at the size the text
// is drawn, so glyphs land on the pixel grid.
#pragma once

#include "platform/ui/draw_list.h"
#include "platform/ui/font.h"
#include "platform/ui/layout_math.h"
#include "platform/ui/rect.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace vk::ui {

struct TextStyle {
  int pixelSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;          // break lines that are wider than the box
  float lineSpacing = 1.0f;  // multiple of the font's line height
};

struct GlyphQuad {
  Rect position;  // pixels from the box's lower-left corner, y up
  Rect uv;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;  // visible glyphs in reading order
  int lineCount = 0;
  float width = 0.0f;   // widest line, pixels
  float height = 0.0f;  // all lines, pixels
  std::uint64_t atlasGeneration = 0;
};

// Measures one line of text with no wrapping, in pixels.
[[nodiscard]] float MeasureLine(Font& font, std::string_view utf8, int pixelSize);

// Lays text out in a box of the given pixel size; reuses out's storage.
void LayoutText(Font& font, std::string_view utf8, const TextStyle& style, glm::vec2 box, TextLayout& out);

// Adds a laid-out text to a draw list with the box's lower-left corner at
// `origin` (screen pixels; rounded to a whole pixel so glyphs stay sharp).
void AppendText(DrawList& list, const Font& font, const TextLayout& layout, glm::vec2 origin, glm::vec4 color,
                const Clip& clip);

}  // namespace vk::ui
