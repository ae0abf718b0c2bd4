#include "platform/ui/text.h"

#include "platform/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_resources.h"

#include <cmath>

namespace vk::ui {

void Text::Populate(DrawContext& ctx) {
  RectTransform* rt = rectTransform();
  Font* font = resources::DefaultFont();
  if (!rt || !font || text.empty()) return;
  const glm::vec4 col = DrawnColor(ctx.alpha);
  if (col.a <= 0.0f) return;
  // Screen pixels per unit here: the canvas scale times any scaling on the way.
  const float scale = std::abs(ctx.corners ? ctx.pixelScale : transform().lossyScale().x);
  if (scale <= 0.0f) return;
  const int px = int(std::lround(float(fontSize) * scale));
  if (px <= 0) return;
  const glm::vec2 box = (ctx.corners ? ctx.size : rt->size()) * scale;
  // Shaping is the dear part: only a change of what the lines are made of
  // shapes them again (a text that only moves keeps its glyphs).
  if (px != laidPixelSize_ || box != laidBox_ || alignment != laidAlignment_ || wrap != laidWrap_ ||
      lineSpacing != laidSpacing_ || text != laidText_ || layout_.atlasGeneration != font->generation() ||
      laidGeneration_ != LayoutGeneration()) {
    LayoutText(*font, text, TextStyle{px, alignment, wrap, lineSpacing}, box, layout_);
    laidText_ = text;
    laidPixelSize_ = px;
    laidBox_ = box;
    laidAlignment_ = alignment;
    laidWrap_ = wrap;
    laidSpacing_ = lineSpacing;
    laidGeneration_ = LayoutGeneration();
  }
  glm::vec2 c[4];
  if (ctx.corners) {
    c[0] = ctx.corners[0];
  } else {
    rt->GetWorldCorners(c);
  }
  AppendText(*ctx.list, *font, layout_, c[0], col, ctx.clip);
}

}  // namespace vk::ui
