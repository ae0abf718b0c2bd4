// A picture: a sprite (or a plain colour panel without one), optionally
// filled part way, as health bars, cooldown clocks and reload bars are.
#pragma once

#include "platform/ui/draw_list.h"
#include "platform/ui/graphic.h"
#include "platform/ui/texture.h"

#include <memory>

namespace vk::ui {

class Image : public Graphic {
  VK_COMPONENT(Image)

  enum class Type { Simple, Filled };

  std::shared_ptr<Sprite> sprite;  // none: a plain panel in the colour
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;             // see FillSettings
  float fillAmount = 1.0f;        // 0..1, Filled only
  bool fillClockwise = true;
  bool preserveAspect = false;    // keep the sprite's shape inside the rectangle

  void SetFillAmount(float amount) noexcept;
  void Populate(DrawContext& ctx) override;
};

}  // namespace vk::ui
