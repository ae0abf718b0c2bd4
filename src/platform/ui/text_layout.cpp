#include "platform/ui/text_layout.h"

#include "platform/ui/utf8.h"

#include <algorithm>
#include <cmath>

namespace vk::ui {

namespace {

// A line found by the breaker: byte range and its width.
struct Line {
  std::size_t begin = 0, end = 0;
  float width = 0.0f;
};

// Advances of the code points in [begin, end), kerning included.
float Width(Font& font, std::string_view t, std::size_t begin, std::size_t end, int px) {
  float w = 0.0f;
  char32_t prev = 0;
  for (std::size_t i = begin; i < end;) {
    const char32_t cp = DecodeUtf8(t, i);
    if (prev) w += font.Kerning(prev, cp, px);
    w += font.GetGlyph(cp, px).advance;
    prev = cp;
  }
  return w;
}

// Breaks one paragraph (no newlines inside) into lines no wider than
// maxWidth: at the last space that fits, or inside a word that alone is too
// wide. Spaces at a break belong to neither line.
template <typename Emit>
void BreakParagraph(Font& font, std::string_view t, std::size_t begin, std::size_t end, int px, bool wrap,
                    float maxWidth, Emit&& emit) {
  if (!wrap) {
    emit(Line{begin, end, Width(font, t, begin, end, px)});
    return;
  }
  std::size_t lineStart = begin;
  while (true) {
    float w = 0.0f;
    char32_t prev = 0;
    std::size_t i = lineStart;
    std::size_t lastSpace = std::string_view::npos;  // byte index of the last space on the line
    float widthAtSpace = 0.0f;
    std::size_t breakAt = end;
    float lineWidth = 0.0f;
    bool broke = false;
    while (i < end) {
      const std::size_t at = i;
      const char32_t cp = DecodeUtf8(t, i);
      float step = font.GetGlyph(cp, px).advance + (prev ? font.Kerning(prev, cp, px) : 0.0f);
      if (cp == U' ') {
        lastSpace = at;
        widthAtSpace = w;
      } else if (w + step > maxWidth && at > lineStart) {
        broke = true;
        if (lastSpace != std::string_view::npos) {
          breakAt = lastSpace;
          lineWidth = widthAtSpace;
        } else {
          breakAt = at;  // split the word
          lineWidth = w;
        }
        break;
      }
      w += step;
      prev = cp;
    }
    if (!broke) {
      // Trailing spaces do not count towards the line's width.
      std::size_t e = end;
      while (e > lineStart && t[e - 1] == ' ') --e;
      emit(Line{lineStart, end, Width(font, t, lineStart, e, px)});
      return;
    }
    std::size_t e = breakAt;
    while (e > lineStart && t[e - 1] == ' ') --e;
    emit(Line{lineStart, e, lineWidth > 0.0f ? Width(font, t, lineStart, e, px) : 0.0f});
    std::size_t next = breakAt;
    while (next < end && t[next] == ' ') ++next;
    if (next >= end) return;
    lineStart = next;
  }
}

}  // namespace

float MeasureLine(Font& font, std::string_view t, int px) { return Width(font, t, 0, t.size(), px); }

namespace {

void LayoutOnce(Font& font, std::string_view t, const TextStyle& style, glm::vec2 box, TextLayout& out) {
  out.quads.clear();
  out.lineCount = 0;
  out.width = out.height = 0.0f;
  const int px = std::clamp(style.pixelSize, Font::kMinPixelSize, Font::kMaxPixelSize);
  const FontMetrics m = font.Metrics(px);
  const float lineStep = std::round(m.lineHeight * style.lineSpacing);

  // First pass: count lines and the widest, so the block can be placed.
  auto forEachLine = [&](auto&& fn) {
    std::size_t p = 0;
    while (true) {
      const std::size_t nl = t.find('\n', p);
      const std::size_t e = nl == std::string_view::npos ? t.size() : nl;
      BreakParagraph(font, t, p, e, px, style.wrap, box.x, fn);
      if (nl == std::string_view::npos) break;
      p = nl + 1;
    }
  };
  forEachLine([&](const Line& l) {
    ++out.lineCount;
    out.width = std::max(out.width, l.width);
  });
  out.height = out.lineCount > 0 ? lineStep * float(out.lineCount - 1) + std::round(m.ascent - m.descent) : 0.0f;

  const float hFrac = HorizontalFraction(style.alignment);
  const float vFrac = VerticalFractionFromTop(style.alignment);
  // Top of the block, measured from the box's bottom, on a whole pixel.
  const float top = std::round(box.y - (box.y - out.height) * vFrac);
  float baseline = top - std::round(m.ascent);

  forEachLine([&](const Line& l) {
    float pen = std::round((box.x - l.width) * hFrac);
    char32_t prev = 0;
    for (std::size_t i = l.begin; i < l.end;) {
      const char32_t cp = DecodeUtf8(t, i);
      if (prev) pen += font.Kerning(prev, cp, px);
      const Glyph& g = font.GetGlyph(cp, px);
      if (g.size.x > 0.0f) {
        const glm::vec2 at{std::round(pen) + g.offset.x, baseline + g.offset.y};
        out.quads.push_back({Rect::FromMinSize(at, g.size), g.uv});
      }
      pen += g.advance;
      prev = cp;
    }
    baseline -= lineStep;
  });
  out.atlasGeneration = font.generation();
}

}  // namespace

void LayoutText(Font& font, std::string_view t, const TextStyle& style, glm::vec2 box, TextLayout& out) {
  const std::uint64_t before = font.generation();
  LayoutOnce(font, t, style, box, out);
  // The atlas started over while laying out: earlier glyphs point at space
  // that was cleared, so lay out once more against the fresh atlas (once:
  // a text too big for the atlas shows what fits rather than looping).
  if (out.atlasGeneration != before) LayoutOnce(font, t, style, box, out);
}

void AppendText(DrawList& list, const Font& font, const TextLayout& layout, glm::vec2 origin, glm::vec4 color,
                const Clip& clip) {
  if (color.a <= 0.0f) return;
  const glm::vec2 o = glm::round(origin);
  const Texture* atlas = font.atlas().get();
  const std::uint32_t packed = PackColor(color);
  for (const GlyphQuad& q : layout.quads) {
    const glm::vec2 c[4] = {o + q.position.min, o + glm::vec2(q.position.max.x, q.position.min.y), o + q.position.max,
                            o + glm::vec2(q.position.min.x, q.position.max.y)};
    list.AddQuad(atlas, c, q.uv, packed, clip);
  }
}

}  // namespace vk::ui
