// Rectangle maths of the interface: where an element sits inside its parent
// given its anchors, pivot, anchored position and size.
//
// Interface space has its origin at the bottom left of the screen and y
// pointing up, like screen points; one unit is one pixel before the canvas
// scaler's factor.
#pragma once

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include <algorithm>

namespace vk::ui {

struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  [[nodiscard]] constexpr glm::vec2 size() const noexcept { return max - min; }
  [[nodiscard]] constexpr float width() const noexcept { return max.x - min.x; }
  [[nodiscard]] constexpr float height() const noexcept { return max.y - min.y; }
  [[nodiscard]] constexpr glm::vec2 center() const noexcept { return (min + max) * 0.5f; }
  // Inclusive on every edge, so a click on a border line hits.
  [[nodiscard]] constexpr bool Contains(glm::vec2 p) const noexcept {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  // The point at the given fraction of the rectangle (0,0 bottom left).
  [[nodiscard]] constexpr glm::vec2 At(glm::vec2 f) const noexcept { return min + size() * f; }
  [[nodiscard]] static constexpr Rect FromMinSize(glm::vec2 m, glm::vec2 s) noexcept { return {m, m + s}; }
  [[nodiscard]] constexpr bool operator==(const Rect&) const = default;
};

[[nodiscard]] inline Rect Intersect(const Rect& a, const Rect& b) noexcept {
  Rect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
  r.max = glm::max(r.max, r.min);
  return r;
}

// How an element is placed in its parent's rectangle.
struct RectPlacement {
  glm::vec2 anchorMin{0.5f};         // fraction of the parent where the lower-left anchor sits
  glm::vec2 anchorMax{0.5f};         // fraction of the parent where the upper-right anchor sits
  glm::vec2 pivot{0.5f};             // fraction of the element that its position names
  glm::vec2 anchoredPosition{0.0f};  // pivot offset from the anchor point, interface units
  glm::vec2 sizeDelta{100.0f};       // size beyond the anchors' span, interface units
};

// The point between the anchors, weighted by the pivot, in the parent's
// rectangle: where the element's pivot lies when its anchored position is 0.
[[nodiscard]] constexpr glm::vec2 AnchorPoint(const Rect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                              glm::vec2 pivot) noexcept {
  const glm::vec2 lo = parent.At(anchorMin);
  const glm::vec2 hi = parent.At(anchorMax);
  return lo + (hi - lo) * pivot;
}

// The element's size: the span of its anchors in the parent plus its size
// delta. Stretched elements grow with their parent; pinned ones keep theirs.
[[nodiscard]] constexpr glm::vec2 PlacedSize(glm::vec2 parentSize, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                             glm::vec2 sizeDelta) noexcept {
  return (anchorMax - anchorMin) * parentSize + sizeDelta;
}

// The element's rectangle in the same space as the parent's.
[[nodiscard]] constexpr Rect PlaceRect(const Rect& parent, const RectPlacement& p) noexcept {
  const glm::vec2 size = PlacedSize(parent.size(), p.anchorMin, p.anchorMax, p.sizeDelta);
  const glm::vec2 pivotAt = AnchorPoint(parent, p.anchorMin, p.anchorMax, p.pivot) + p.anchoredPosition;
  return Rect::FromMinSize(pivotAt - size * p.pivot, size);
}

}  // namespace vk::ui
