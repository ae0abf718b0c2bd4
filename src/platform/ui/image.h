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

  std::string spriteName;          // resource path or icon name; "" is a plain panel in the colour
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;             // see FillSettings
  float fillAmount = 1.0f;        // 0..1, Filled only
  bool fillClockwise = true;
  bool preserveAspect = false;    // keep the sprite's shape inside the rectangle

  void SetFillAmount(float amount) noexcept;
  // Shows a sprite by resource path or icon name ("rsc_coin").
  void SetSprite(std::string name);
  void SetSprite(std::shared_ptr<Sprite> s);
  // The sprite shown, loaded on first use after its name changed.
  [[nodiscard]] const std::shared_ptr<Sprite>& sprite();
  void Populate(DrawContext& ctx) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  std::string loadedName_;
};

}  // namespace vk::ui
