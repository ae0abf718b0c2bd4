// The root of an interface tree drawn over the 3D scene in screen space.
// Each layout pass it fits itself to the screen (through its scaler, when
// it has one), keeps every element on its anchors and lets the layout
// groups arrange their children; then its pictures are drawn in tree order
// (later siblings on top) and pointers hit the topmost one.
#pragma once

#include "platform/component.h"
#include "platform/ui/draw_list.h"

#include <glm/vec2.hpp>

#include <array>
#include <vector>

namespace vk {
class GameObject;
}

namespace vk::ui {

class Graphic;

class Canvas : public Component {
  VK_COMPONENT(Canvas)

  int sortingOrder = 0;  // canvases with a higher order are drawn over lower ones

  // Pixels per unit (the scaler's factor, 1 without one).
  [[nodiscard]] float scaleFactor() const;
  // Fits the canvas to the screen and lays its tree out.
  void UpdateLayout();
};

// One picture under a screen point, topmost first.
struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  int depth = 0;  // drawing order; higher is on top
};

// Every active canvas of the active and persistent scenes, lowest sorting
// order first (ties in scene order). Fixed room, so a frame allocates
// nothing to find them; canvases past the room are left out.
struct CanvasList {
  static constexpr int kCapacity = 64;
  std::array<Canvas*, kCapacity> items{};
  int count = 0;
  [[nodiscard]] Canvas** begin() noexcept { return items.data(); }
  [[nodiscard]] Canvas** end() noexcept { return items.data() + count; }
};
void CollectCanvases(CanvasList& out);
// Lays out every canvas.
void UpdateAllLayouts();
// Adds every canvas' pictures to the list (after laying them out).
void BuildDrawList(DrawList& list);
// The pictures that pointers stop at under a screen point, topmost first:
// active, enabled, marked as raycast targets, under canvas groups that
// block pointers (whatever their alpha). Lays out first.
void RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& out);

}  // namespace vk::ui
