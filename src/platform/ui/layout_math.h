// Where layout groups put their children: rows, columns and grids with
// padding, spacing and alignment. Pure functions over sizes, so the rules
// are tested without any scene.
#pragma once

#include "platform/ui/rect.h"

#include <glm/vec2.hpp>

#include <span>

namespace vk::ui {

// Where a block of content sits in the space it is given (text and layouts).
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// 0 left, 0.5 centre, 1 right.
[[nodiscard]] constexpr float HorizontalFraction(TextAnchor a) noexcept { return float(int(a) % 3) * 0.5f; }
// 0 top, 0.5 middle, 1 bottom (measured downwards, as rows are laid out).
[[nodiscard]] constexpr float VerticalFractionFromTop(TextAnchor a) noexcept { return float(int(a) / 3) * 0.5f; }

struct Padding {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

struct LinearLayoutSettings {
  bool vertical = false;       // a column instead of a row
  Padding padding;             // inner margin of the container, units
  float spacing = 0.0f;        // gap between neighbours, units
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;   // children take the width of their slot
  bool childControlHeight = false;  // children take the height of their slot
  bool childForceExpandWidth = false;   // slots share the free width
  bool childForceExpandHeight = false;  // slots share the free height
};

// Places children (given their current sizes, in sibling order) in a
// container of the given size. Output rectangles are in the container's
// space with (0,0) at its bottom left.
void LayoutLinear(const LinearLayoutSettings& s, glm::vec2 container, std::span<const glm::vec2> childSizes,
                  std::span<Rect> out) noexcept;

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

struct GridLayoutSettings {
  Padding padding;
  glm::vec2 cellSize{100.0f};  // every child's size, units
  glm::vec2 spacing{0.0f};     // gap between cells, units
  GridCorner startCorner = GridCorner::UpperLeft;
  GridAxis startAxis = GridAxis::Horizontal;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;     // columns or rows for the fixed constraints
};

// Columns and rows the grid uses for n children in a container.
struct GridShape {
  int columns = 0;
  int rows = 0;
};
[[nodiscard]] GridShape GridShapeFor(const GridLayoutSettings& s, glm::vec2 container, int n) noexcept;

// Places n cells in a container; same output space as LayoutLinear.
void LayoutGrid(const GridLayoutSettings& s, glm::vec2 container, int n, std::span<Rect> out) noexcept;

}  // namespace vk::ui
