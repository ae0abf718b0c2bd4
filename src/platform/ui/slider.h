// A slider: a value in a range, shown by a fill rectangle stretched to the
// value and a handle at it; pressing or dragging on it sets the value.
// Value changes call the listeners (not when set without notice).
#pragma once

#include "platform/handle.h"
#include "platform/ui/selectable.h"

#include <functional>
#include <vector>

namespace vk::ui {

class RectTransform;

class Slider : public Selectable {
  VK_COMPONENT(Slider)

  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;     // values snap to integers
  Direction direction = Direction::LeftToRight;
  Handle<RectTransform> fillRect;    // stretched from the start to the value
  Handle<RectTransform> handleRect;  // placed at the value
  float startValue = 0.0f;           // the value a loaded slider starts at

  Slider() = default;
  Slider(const Slider& o);

  [[nodiscard]] float value() const noexcept { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  [[nodiscard]] float normalizedValue() const noexcept;
  void SetNormalizedValue(float f) { SetValue(minValue + (maxValue - minValue) * f); }
  void AddOnValueChanged(std::function<void(float)> fn) { onValueChanged_.push_back(std::move(fn)); }

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

  // Moves the fill and handle to the value.
  void UpdateVisuals();

 private:
  [[nodiscard]] float Clamped(float v) const;
  void SetFromPointer(glm::vec2 screen);

  float value_ = 0.0f;
  bool valueSet_ = false;  // set by code before it woke: startValue no longer counts
  std::vector<std::function<void(float)>> onValueChanged_;
};

}  // namespace vk::ui
