// A text label in the interface font: content (UTF-8), colour, size,
// alignment and wrapping. Rasterised at the exact pixel size it covers on
// screen, so it stays sharp at any window size and canvas scale.
#pragma once

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_math.h"
#include "platform/ui/text_layout.h"

#include <cstdint>
#include <string>

namespace vk::ui {

class Text : public Graphic {
  VK_COMPONENT(Text)

  std::string text;   // what it says, UTF-8
  int fontSize = 14;  // units (pixels before the canvas scale)
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;          // break lines wider than the rectangle
  float lineSpacing = 1.0f;  // multiple of the font's line height

  Text() { raycastTarget = false; }
  Text(const Text&) = default;

  void SetText(std::string t) {
    if (t == text) return;
    text = std::move(t);
    MarkChanged();
  }

  void Populate(DrawContext& ctx) override;
  [[nodiscard]] bool SnapsToPixels() const noexcept override { return true; }
  // The layout as last drawn (pixels), for tests and measuring.
  [[nodiscard]] const TextLayout& layout() const noexcept { return layout_; }

 private:
  TextLayout layout_;
  // What the cached layout was made from.
  std::string laidText_;
  int laidPixelSize_ = -1;
  glm::vec2 laidBox_{-1.0f};
  TextAnchor laidAlignment_ = TextAnchor::UpperLeft;
  bool laidWrap_ = true;
  float laidSpacing_ = 1.0f;
  std::uint64_t laidGeneration_ = 0;
};

}  // namespace vk::ui
