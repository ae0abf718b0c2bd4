// The interface's shared resources: the text font and sprites by resource
// path, loaded once and kept for the run (engine state like the clock).
#pragma once

#include "platform/ui/font.h"
#include "platform/ui/texture.h"

#include <memory>
#include <string>
#include <string_view>

namespace vk::ui {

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
