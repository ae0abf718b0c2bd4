/*
 * Turns anchors, pivot and size delta into rectangles and keeps the transform's local position in
 * step with the parent's rectangle. Sizes are worked out afresh by walking up the parents; what is
 * stored is anchorRef_, the anchor point of the last placement. The first placement writes the
 * local position from startAnchoredPosition, and later ones shift it by the distance the anchor
 * point has moved.
 */
#include "platform/ui/rect_transform.h"

#include "platform/game_object.h"
#include "platform/transform.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace vk::ui {

RectTransform* RectTransform::parentRect() const {
  GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

// Recurses up to the first parent without a RectTransform, which counts as size zero. Anchors 0 to
// 1 with a delta of -20 in a parent 800 wide give 780.
glm::vec2 RectTransform::size() const {
  const RectTransform* p = parentRect();
  const glm::vec2 parentSize = p ? p->size() : glm::vec2(0.0f);
  return PlacedSize(parentSize, anchorMin, anchorMax, sizeDelta);
}

void RectTransform::SetSize(glm::vec2 s) {
  const RectTransform* p = parentRect();
  const glm::vec2 parentSize = p ? p->size() : glm::vec2(0.0f);
  // PlacedSize solved for the delta: a width of 300 with anchors 0 to 0.5 in a parent of 800
  // stores 300 - 400 = -100.
  const glm::vec2 delta = s - (anchorMax - anchorMin) * parentSize;
  if (delta == sizeDelta) return;
  sizeDelta = delta;
  if (gameObject()) transform().MarkChanged();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  if (min == anchorMin && max == anchorMax) return;
  anchorMin = min;
  anchorMax = max;
  if (gameObject()) transform().MarkChanged();
}

Rect RectTransform::rect() const {
  const glm::vec2 s = size();
  return Rect::FromMinSize(-s * pivot, s);
}

Rect RectTransform::ParentRect() const {
  const RectTransform* p = parentRect();
  return p ? p->rect() : Rect{};
}

glm::vec2 RectTransform::AnchorRef() const { return AnchorPoint(ParentRect(), anchorMin, anchorMax, pivot); }

// Puts the pivot where the start anchored position says, once.
void RectTransform::Place(glm::vec2 ref) {
  // Runs once per element: a second run would throw away any movement since the first.
  if (placed_ || !gameObject()) return;
  glm::vec3 lp = transform().localPosition();
  lp.x = ref.x + startAnchoredPosition.x;
  lp.y = ref.y + startAnchoredPosition.y;
  transform().SetLocalPosition(lp);
  anchorRef_ = ref;
  placed_ = true;
}

void RectTransform::FollowAnchors() { FollowAnchors(ParentRect()); }

void RectTransform::FollowAnchors(const Rect& parentRect) {
  const glm::vec2 ref = AnchorPoint(parentRect, anchorMin, anchorMax, pivot);
  if (!placed_) {
    Place(ref);
    return;
  }
  // Leaves the local position unwritten when nothing moved, so an idle element is not stamped as
  // changed.
  if (ref == anchorRef_) return;
  glm::vec3 lp = transform().localPosition();
  // For a right-edge anchor and a centred parent pivot, widening the parent from 800 to 1000 moves
  // the reference from 400 to 500. An element at x 380 goes to 480 and stays 20 units from the
  // edge.
  lp.x += ref.x - anchorRef_.x;
  lp.y += ref.y - anchorRef_.y;
  transform().SetLocalPosition(lp);
  anchorRef_ = ref;
}

glm::vec2 RectTransform::anchoredPosition() const {
  if (!placed_ || !gameObject()) return startAnchoredPosition;
  // Measured from the anchors as they are now, so a change of anchors that
  // the layout has not caught up with reads as the position it will keep.
  const glm::vec3 lp = transform().localPosition();
  return glm::vec2(lp.x, lp.y) - anchorRef_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
  if (!gameObject()) {
    startAnchoredPosition = p;
    return;
  }
  // Brings anchorRef_ up to date before it is used below. On an unplaced element this also does
  // the first placement, so a later Awake does not overwrite p.
  FollowAnchors();
  glm::vec3 lp = transform().localPosition();
  lp.x = anchorRef_.x + p.x;
  lp.y = anchorRef_.y + p.y;
  transform().SetLocalPosition(lp);
}

void RectTransform::GetWorldCorners(glm::vec2 out[4]) const {
  const Rect r = rect();
  const glm::mat4 m = transform().localToWorldMatrix();
  const glm::vec2 local[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
  for (int i = 0; i < 4; ++i) {
    const glm::vec4 w = m * glm::vec4(local[i], 0.0f, 1.0f);
    out[i] = {w.x, w.y};
  }
}

bool RectTransform::ContainsScreenPoint(glm::vec2 p) const {
  // Testing in the element's own space lets a plain rectangle test work for turned and scaled
  // elements.
  const glm::vec3 local = transform().InverseTransformPoint(glm::vec3(p, 0.0f));
  return rect().Contains({local.x, local.y});
}

}  // namespace vk::ui
