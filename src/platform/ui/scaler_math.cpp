#include "platform/ui/scaler_math.h"

#include <algorithm>
#include <cmath>

namespace vk::ui {

float ComputeScaleFactor(const ScalerSettings& s, glm::vec2 screen) noexcept {
  if (s.uiScaleMode == ScaleMode::ConstantPixelSize) {
    return s.scaleFactor > 0.0f ? s.scaleFactor : 1.0f;
  }
  const glm::vec2 ref = s.referenceResolution;
  if (ref.x <= 0.0f || ref.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
  const float fx = screen.x / ref.x;
  const float fy = screen.y / ref.y;
  float f = 1.0f;
  switch (s.screenMatchMode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      // Blend in log space, so a screen twice as wide and half as high
      // with a match of 0.5 keeps the reference scale.
      const float m = std::clamp(s.matchWidthOrHeight, 0.0f, 1.0f);
      f = std::exp2(std::log2(fx) * (1.0f - m) + std::log2(fy) * m);
      break;
    }
    case ScreenMatchMode::Expand: f = std::min(fx, fy); break;
    case ScreenMatchMode::Shrink: f = std::max(fx, fy); break;
  }
  return f > 0.0f ? f : 1.0f;
}

}  // namespace vk::ui
