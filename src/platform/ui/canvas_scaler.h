// Sets how large the interface of its canvas is drawn: a constant number of
// pixels per unit, or a reference resolution fitted to the screen.
#pragma once

#include "platform/component.h"
#include "platform/ui/scaler_math.h"

namespace vk::ui {

class CanvasScaler : public Component {
  VK_COMPONENT(CanvasScaler)

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;                       // pixels per unit in constant pixel size
  glm::vec2 referenceResolution{800.0f, 600.0f};  // units the layout was made for
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;                // 0 fits the width, 1 the height

  // Pixels per unit on the current screen (the canvas' scale factor).
  [[nodiscard]] float ComputedScaleFactor() const;
  [[nodiscard]] ScalerSettings settings() const {
    return {uiScaleMode, scaleFactor, referenceResolution, screenMatchMode, matchWidthOrHeight};
  }
};

}  // namespace vk::ui
