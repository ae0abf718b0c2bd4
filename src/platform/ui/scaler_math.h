// The canvas scaler's rules: how many screen pixels one interface unit
// covers for a given screen.
#pragma once

#include <glm/vec2.hpp>

namespace vk::ui {

enum class ScaleMode {
  ConstantPixelSize,    // one unit is scaleFactor pixels whatever the screen
  ScaleWithScreenSize,  // the reference resolution is fitted to the screen
};

// How the reference resolution is fitted when the screen's shape differs.
enum class ScreenMatchMode {
  MatchWidthOrHeight,  // blend of width and height fit, by matchWidthOrHeight
  Expand,              // the whole reference area stays visible
  Shrink,              // the reference area covers the whole screen
};

struct ScalerSettings {
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;                     // pixels per unit in constant pixel size
  glm::vec2 referenceResolution{800.0f, 600.0f};  // interface units the layout was made for
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;              // 0 fits the width, 1 the height
};

// Screen pixels per interface unit. Never zero or negative: a degenerate
// screen or reference falls back to 1 so nothing divides by zero.
[[nodiscard]] float ComputeScaleFactor(const ScalerSettings& s, glm::vec2 screenSize) noexcept;

}  // namespace vk::ui
