// Layout groups arrange the active children of their element: in a row, in
// a column, or in a grid. Turning the component off leaves the children
// where they are. Arranged children are pinned to the top left corner of
// the group, as the layouts count from there.
#pragma once

#include "platform/component.h"
#include "platform/ui/layout_math.h"

#include <vector>

namespace vk::ui {

class RectTransform;

class LayoutGroup : public Component {
 public:
  // Places the children now; the canvas calls it each layout pass.
  virtual void Arrange() = 0;

 protected:
  // Active children that have a rectangle, in sibling order.
  void CollectChildren();
  // Puts a child at a rectangle given in the group's bottom-left space.
  void PlaceChild(RectTransform& child, const Rect& r, float containerHeight) const;

  std::vector<RectTransform*> children_;  // reused between passes
  std::vector<glm::vec2> sizes_;
  std::vector<Rect> rects_;
};

class HorizontalLayoutGroup : public LayoutGroup {
  VK_COMPONENT(HorizontalLayoutGroup)

  Padding padding;
  float spacing = 0.0f;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  HorizontalLayoutGroup() = default;
  HorizontalLayoutGroup(const HorizontalLayoutGroup& o);
  void Arrange() override;

 protected:
  bool vertical_ = false;
};

class VerticalLayoutGroup : public HorizontalLayoutGroup {
  VK_COMPONENT(VerticalLayoutGroup)

  VerticalLayoutGroup() { vertical_ = true; }
  VerticalLayoutGroup(const VerticalLayoutGroup& o) : HorizontalLayoutGroup(o) { vertical_ = true; }
};

class GridLayoutGroup : public LayoutGroup {
  VK_COMPONENT(GridLayoutGroup)

  Padding padding;
  glm::vec2 cellSize{100.0f};
  glm::vec2 spacing{0.0f};
  GridCorner startCorner = GridCorner::UpperLeft;
  GridAxis startAxis = GridAxis::Horizontal;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  GridLayoutGroup() = default;
  GridLayoutGroup(const GridLayoutGroup& o);
  void Arrange() override;
};

}  // namespace vk::ui
