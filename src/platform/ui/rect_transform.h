// The rectangle of an interface element: anchors in its parent's rectangle,
// a pivot, a size and an anchored position, on top of the object's ordinary
// transform. The transform's local position is where the pivot sits in the
// parent's space (origin at the parent's pivot); the anchored position is
// the same point measured from the anchors, so an element pinned to a corner
// keeps its distance to that corner when the screen changes size.
#pragma once

#include "platform/component.h"
#include "platform/ui/rect.h"

#include <glm/vec2.hpp>

namespace vk::ui {

class RectTransform : public Component {
  VK_COMPONENT(RectTransform)

  // Designer-set placement.
  glm::vec2 anchorMin{0.5f};   // lower-left anchor, fraction of the parent
  glm::vec2 anchorMax{0.5f};   // upper-right anchor, fraction of the parent
  glm::vec2 pivot{0.5f};       // the point the position names, fraction of the element
  glm::vec2 sizeDelta{100.0f};  // size beyond the anchors' span, units

  // Where a freshly loaded or spawned element puts its pivot, from its
  // anchors (content files set it as "anchoredPosition"); afterwards the
  // transform's local position rules.
  glm::vec2 startAnchoredPosition{0.0f};

  [[nodiscard]] glm::vec2 anchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 p);
  // Width and height in units, anchors' span included.
  [[nodiscard]] glm::vec2 size() const;
  // Sets the size keeping the anchors (the size delta absorbs the span).
  // The setters stamp the change (Transform::MarkChanged); code that writes
  // the fields itself stamps after it, where a kept branch may hold them.
  void SetSize(glm::vec2 size);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  // The element's rectangle in its own space (origin at the pivot).
  [[nodiscard]] Rect rect() const;
  // The parent element's rectangle in the parent's own space; for a root
  // element, an empty rectangle at the origin.
  [[nodiscard]] Rect ParentRect() const;
  [[nodiscard]] RectTransform* parentRect() const;

  // Lower left, lower right, upper right, upper left, in world space (screen
  // pixels for a screen-space canvas).
  void GetWorldCorners(glm::vec2 out[4]) const;
  // True when the screen point falls inside the element's rectangle.
  [[nodiscard]] bool ContainsScreenPoint(glm::vec2 p) const;

  void Awake() override { Place(AnchorRef()); }

  // Keeps the anchored position when the parent's rectangle or the anchors
  // changed since the last layout: the layout pass calls it, parents first.
  void FollowAnchors();
  // The same with the parent's rectangle already known (the canvas' layout
  // pass carries it down the tree instead of asking each parent again).
  void FollowAnchors(const Rect& parentRect);

 private:
  void Place(glm::vec2 ref);
  [[nodiscard]] glm::vec2 AnchorRef() const;

  bool placed_ = false;
  glm::vec2 anchorRef_{0.0f};  // anchor point at the last placement
};

}  // namespace vk::ui
