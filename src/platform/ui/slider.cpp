/*
 * Keeps a value within its range and shows it by moving the anchors of the fill and the handle.
 * Pointer input runs the other way: a screen point becomes a fraction along the track and goes to
 * SetNormalizedValue. UpdateVisuals and SetFromPointer must agree on axis and reversal, or the
 * handle would not land under the pointer.
 */
#include "platform/ui/slider.h"

#include "platform/game_object.h"
#include "platform/transform.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace vk::ui {

Slider::Slider(const Slider& o)
    : Selectable(o), minValue(o.minValue), maxValue(o.maxValue), wholeNumbers(o.wholeNumbers),
      direction(o.direction), fillRect(o.fillRect), handleRect(o.handleRect), startValue(o.startValue),
      value_(o.value_), valueSet_(o.valueSet_) {}

void Slider::Awake() {
  Selectable::Awake();
  // A value set before Awake, or copied from another slider, wins over startValue.
  value_ = Clamped(valueSet_ ? value_ : startValue);
  valueSet_ = true;
  UpdateVisuals();
}

void Slider::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(fillRect);
  map.Remap(handleRect);
}

float Slider::Clamped(float v) const {
  // The limits may be given in reverse, but std::clamp needs them in order.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const noexcept {
  if (maxValue == minValue) return 0.0f;
  // Also works with reversed limits: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamped(v);
  valueSet_ = true;
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  const float before = value_;
  SetValueWithoutNotify(v);
  // Compared after clamping, so setting 12 on a 0 to 10 slider already at 10 calls nobody.
  if (value_ == before) return;
  // n is taken first, so callbacks added during the loop wait for the next change; the second test
  // stops the loop if the list shrinks.
  for (std::size_t i = 0, n = onValueChanged_.size(); i < n && i < onValueChanged_.size(); ++i)
    onValueChanged_[i](value_);
}

void Slider::UpdateVisuals() {
  const float f = normalizedValue();
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  if (RectTransform* fill = fillRect.get()) {
    glm::vec2 lo{0.0f}, hi{1.0f};
    // At f = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
    if (reversed) lo[axis] = 1.0f - f; else hi[axis] = f;
    fill->SetAnchors(lo, hi);
  }
  if (RectTransform* h = handleRect.get()) {
    glm::vec2 lo{0.0f}, hi{1.0f};
    // Equal anchors on the sliding axis pin the handle to a point, so its size delta alone sets
    // its length there.
    lo[axis] = hi[axis] = reversed ? 1.0f - f : f;
    h->SetAnchors(lo, hi);
  }
}

// The value under a screen point, measured along the area the fill (or the
// handle) moves in, or the slider itself.
void Slider::SetFromPointer(glm::vec2 screen) {
  RectTransform* area = nullptr;
  // The parent is measured because the anchors are fractions of it; the fill's own rectangle
  // changes with the value.
  if (RectTransform* f = fillRect.get()) area = f->parentRect();
  if (!area)
    if (RectTransform* h = handleRect.get()) area = h->parentRect();
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  const glm::vec3 local = area->transform().InverseTransformPoint(glm::vec3(screen, 0.0f));
  const Rect r = area->rect();
  const int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  const float span = r.size()[axis];
  if (span <= 0.0f) return;
  // r.min is usually negative, as the origin is the pivot: 200 wide with a centred pivot, local 50
  // gives (50 + 100) / 200 = 0.75.
  float f = std::clamp((local[axis] - r.min[axis]) / span, 0.0f, 1.0f);
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) f = 1.0f - f;
  SetNormalizedValue(f);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  // Other pointers cannot move the value, and switching the slider off mid-drag stops it
  // following.
  if (IsInteractable() && pressedBy() == e.pointerId) SetFromPointer(e.position);
}

}  // namespace vk::ui
