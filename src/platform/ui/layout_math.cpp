#include "platform/ui/layout_math.h"

#include <algorithm>
#include <cmath>

namespace vk::ui {

// ---------------------------------------------------------------------------
// rows and columns
// ---------------------------------------------------------------------------

// Lays out along one axis. "Main" is the direction the children follow
// (x for a row, y downwards for a column); positions are measured from the
// container's top left and turned into bottom-left rectangles at the end.
void LayoutLinear(const LinearLayoutSettings& s, glm::vec2 container, std::span<const glm::vec2> sizes,
                  std::span<Rect> out) noexcept {
  const std::size_t n = std::min(sizes.size(), out.size());
  if (n == 0) return;
  const int main = s.vertical ? 1 : 0;
  const int cross = 1 - main;
  const glm::vec2 inner{container.x - s.padding.left - s.padding.right,
                        container.y - s.padding.top - s.padding.bottom};
  const bool controlMain = s.vertical ? s.childControlHeight : s.childControlWidth;
  const bool controlCross = s.vertical ? s.childControlWidth : s.childControlHeight;
  const bool expandMain = s.vertical ? s.childForceExpandHeight : s.childForceExpandWidth;
  const bool expandCross = s.vertical ? s.childForceExpandWidth : s.childForceExpandHeight;
  const float alignMain = s.vertical ? VerticalFractionFromTop(s.childAlignment) : HorizontalFraction(s.childAlignment);
  const float alignCross = s.vertical ? HorizontalFraction(s.childAlignment) : VerticalFractionFromTop(s.childAlignment);

  float used = s.spacing * float(n - 1);
  for (std::size_t i = 0; i < n; ++i) used += sizes[i][main];
  const float free = inner[main] - used;
  // With expanding slots the free space goes to the slots; otherwise the
  // whole block moves by the alignment.
  const float slotExtra = expandMain && free > 0.0f ? free / float(n) : 0.0f;
  float cursor = (expandMain && free > 0.0f) ? 0.0f : free * alignMain;

  for (std::size_t i = 0; i < n; ++i) {
    glm::vec2 size = sizes[i];
    const float slot = size[main] + slotExtra;
    float offsetInSlot = 0.0f;
    if (controlMain) {
      size[main] = slot;
    } else {
      offsetInSlot = (slot - size[main]) * alignMain;
    }
    float crossPos;
    if (controlCross && expandCross) {
      size[cross] = inner[cross];
      crossPos = 0.0f;
    } else {
      crossPos = (inner[cross] - size[cross]) * alignCross;
    }
    // From the top left of the inner area, then into bottom-left space.
    glm::vec2 fromTopLeft;
    fromTopLeft[main] = cursor + offsetInSlot;
    fromTopLeft[cross] = crossPos;
    const float left = s.padding.left + fromTopLeft.x;
    const float top = s.padding.top + fromTopLeft.y;
    out[i] = Rect::FromMinSize({left, container.y - top - size.y}, size);
    cursor += slot + s.spacing;
  }
}

// ---------------------------------------------------------------------------
// grids
// ---------------------------------------------------------------------------

GridShape GridShapeFor(const GridLayoutSettings& s, glm::vec2 container, int n) noexcept {
  if (n <= 0) return {};
  const int count = std::max(1, s.constraintCount);
  switch (s.constraint) {
    case GridConstraint::FixedColumnCount: return {count, (n + count - 1) / count};
    case GridConstraint::FixedRowCount: return {(n + count - 1) / count, count};
    case GridConstraint::Flexible: break;
  }
  // As many columns as fit the width (at least one), rows as needed.
  const float width = container.x - s.padding.left - s.padding.right;
  const float step = s.cellSize.x + s.spacing.x;
  int columns = step > 0.0f ? int(std::floor((width + s.spacing.x + 0.001f) / step)) : n;
  columns = std::clamp(columns, 1, n);
  return {columns, (n + columns - 1) / columns};
}

void LayoutGrid(const GridLayoutSettings& s, glm::vec2 container, int n, std::span<Rect> out) noexcept {
  n = std::min(n, int(out.size()));
  if (n <= 0) return;
  const GridShape shape = GridShapeFor(s, container, n);
  // Cells actually filled along each axis: a short last row does not widen
  // the block.
  int cellsX, cellsY;
  if (s.startAxis == GridAxis::Horizontal) {
    cellsX = std::min(shape.columns, n);
    cellsY = (n + cellsX - 1) / cellsX;
  } else {
    cellsY = std::min(shape.rows, n);
    cellsX = (n + cellsY - 1) / cellsY;
  }
  const glm::vec2 block{cellsX * s.cellSize.x + (cellsX - 1) * s.spacing.x,
                        cellsY * s.cellSize.y + (cellsY - 1) * s.spacing.y};
  const glm::vec2 inner{container.x - s.padding.left - s.padding.right,
                        container.y - s.padding.top - s.padding.bottom};
  const float startX = s.padding.left + (inner.x - block.x) * HorizontalFraction(s.childAlignment);
  const float startY = s.padding.top + (inner.y - block.y) * VerticalFractionFromTop(s.childAlignment);
  const bool fromRight = s.startCorner == GridCorner::UpperRight || s.startCorner == GridCorner::LowerRight;
  const bool fromBottom = s.startCorner == GridCorner::LowerLeft || s.startCorner == GridCorner::LowerRight;

  for (int i = 0; i < n; ++i) {
    int ix, iy;
    if (s.startAxis == GridAxis::Horizontal) {
      ix = i % cellsX;
      iy = i / cellsX;
    } else {
      iy = i % cellsY;
      ix = i / cellsY;
    }
    if (fromRight) ix = cellsX - 1 - ix;
    if (fromBottom) iy = cellsY - 1 - iy;
    const float left = startX + ix * (s.cellSize.x + s.spacing.x);
    const float top = startY + iy * (s.cellSize.y + s.spacing.y);
    out[i] = Rect::FromMinSize({left, container.y - top - s.cellSize.y}, s.cellSize);
  }
}

}  // namespace vk::ui
