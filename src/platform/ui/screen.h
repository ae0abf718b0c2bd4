// The screen the interface is laid out for, and the interface's shared
// resources (the text font and sprites by resource path). Both are engine
// state like the clock: the back end sets the screen size every frame it
// draws; a headless run keeps the size it was given (1280 x 720 by default).
#pragma once

#include "platform/ui/font.h"
#include "platform/ui/texture.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace vk::ui {

class Screen {
 public:
  [[nodiscard]] static int width() noexcept { return width_; }
  [[nodiscard]] static int height() noexcept { return height_; }
  [[nodiscard]] static glm::vec2 size() noexcept { return {float(width_), float(height_)}; }
  static void SetSize(int width, int height) noexcept {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
  }

 private:
  static inline int width_ = 1280;
  static inline int height_ = 720;
};

namespace resources {

// The interface font (DejaVu Sans), loaded on first use; null with one
// warning in the log when the font file is missing.
[[nodiscard]] Font* DefaultFont();
// A sprite by resource path ("Icons/rsc_coin" is assets/Icons/rsc_coin.png;
// a bare icon name such as "rsc_coin" means the same), loaded once and
// shared. Null with a warning for a missing or broken file or a path that
// leaves the content folder; "" is no sprite, quietly.
[[nodiscard]] std::shared_ptr<Sprite> LoadSprite(std::string_view path);
// Drops the loaded sprites (tests, a content reload).
void Clear();

}  // namespace resources

}  // namespace vk::ui
