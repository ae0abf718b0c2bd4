/*
 * Carries rectangles between the scene's children and the layout arithmetic. Each Arrange gathers
 * the children, has LayoutLinear or LayoutGrid fill rects_, and writes the results back through
 * PlaceChild. The vectors are shared scratch matched by index: entry i of each belongs to the same
 * child, so they must be refilled together on every pass.
 */
#include "platform/ui/layout_group.h"

#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"

namespace vk::ui {

void LayoutGroup::CollectChildren() {
  children_.clear();
  for (Transform* t : transform().children()) {
    GameObject* g = t->gameObject();
    if (!g->activeSelf()) continue;
    if (RectTransform* rt = g->GetComponent<RectTransform>()) children_.push_back(rt);
  }
}

// With both anchors on one point, sizeDelta is the size itself and the position runs from the
// group's top left corner to the child's pivot. In a group 100 high, a 30 by 30 rectangle at (10,
// 60) with a centred pivot gives (10 + 15, 60 + 15 - 100) = (25, -25).
void LayoutGroup::PlaceChild(RectTransform& child, const Rect& r, float containerHeight) const {
  child.anchorMin = child.anchorMax = glm::vec2(0.0f, 1.0f);
  child.sizeDelta = r.size();
  child.SetAnchoredPosition(r.min + r.size() * child.pivot - glm::vec2(0.0f, containerHeight));
}

// ---------------------------------------------------------------------------

HorizontalLayoutGroup::HorizontalLayoutGroup(const HorizontalLayoutGroup& o)
    : LayoutGroup(o), padding(o.padding), spacing(o.spacing), childAlignment(o.childAlignment),
      childControlWidth(o.childControlWidth), childControlHeight(o.childControlHeight),
      childForceExpandWidth(o.childForceExpandWidth), childForceExpandHeight(o.childForceExpandHeight),
      vertical_(o.vertical_) {}

void HorizontalLayoutGroup::Arrange() {
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  CollectChildren();
  sizes_.clear();
  // All sizes are read before the first PlaceChild, which overwrites the anchors and sizeDelta
  // they may depend on.
  for (RectTransform* c : children_) sizes_.push_back(c->size());
  rects_.resize(children_.size());
  const glm::vec2 container = self->size();
  // Filled by position, so the order here must follow the struct's fields. vertical_ alone makes
  // this a column.
  LinearLayoutSettings s{vertical_, padding, spacing, childAlignment, childControlWidth, childControlHeight,
                         childForceExpandWidth, childForceExpandHeight};
  LayoutLinear(s, container, sizes_, rects_);
  for (std::size_t i = 0; i < children_.size(); ++i) PlaceChild(*children_[i], rects_[i], container.y);
}

GridLayoutGroup::GridLayoutGroup(const GridLayoutGroup& o)
    : LayoutGroup(o), padding(o.padding), cellSize(o.cellSize), spacing(o.spacing), startCorner(o.startCorner),
      startAxis(o.startAxis), childAlignment(o.childAlignment), constraint(o.constraint),
      constraintCount(o.constraintCount) {}

void GridLayoutGroup::Arrange() {
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  CollectChildren();
  rects_.resize(children_.size());
  const glm::vec2 container = self->size();
  GridLayoutSettings s{padding, cellSize, spacing, startCorner, startAxis, childAlignment, constraint,
                       constraintCount};
  // Children's own sizes are not read: each one is given cellSize. No children means an empty
  // rects_, and LayoutGrid returns at once.
  LayoutGrid(s, container, int(children_.size()), rects_);
  for (std::size_t i = 0; i < children_.size(); ++i) PlaceChild(*children_[i], rects_[i], container.y);
}

}  // namespace vk::ui
