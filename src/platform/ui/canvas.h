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
#include <cstdint>
#include <memory>
#include <vector>

namespace vk {
class GameObject;
}

namespace vk::ui {

class Graphic;

struct CanvasTree;

class Canvas : public Component {
  VK_COMPONENT(Canvas)

  int sortingOrder = 0;  // canvases with a higher order are drawn over lower ones

  Canvas();
  Canvas(const Canvas& o);
  ~Canvas() override;

  // Pixels per unit (the scaler's factor, 1 without one).
  [[nodiscard]] float scaleFactor() const;
  // Fits the canvas to the screen and lays its tree out. Elements whose
  // placement and parent did not change keep their rectangles; a branch
  // that only moved is moved, not laid out again.
  void UpdateLayout();

  void OnEnable() override;
  void OnDisable() override;

  // The canvas' elements in tree order, as the last layout pass found them
  // (the drawing and the pointers' hit tests walk it).
  [[nodiscard]] CanvasTree& tree() const { return *tree_; }

 private:
  std::unique_ptr<CanvasTree> tree_;  // never copied: a copy finds its own elements
};

// Every layout kept between passes (rectangles, text shaping) belongs to a
// generation; starting a new one makes the next pass lay every element of
// every canvas out again and shape every text again, as if nothing had been
// kept. The interface benchmark's baseline does so each frame.
void ForgetLayouts() noexcept;
// With false, every layout pass forgets first: nothing is kept between
// passes (the benchmark's way of laying everything out every time).
void KeepLayouts(bool keep) noexcept;
[[nodiscard]] std::uint64_t LayoutGeneration() noexcept;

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
// What the last BuildDrawList did with the kept branches (RetainedBranch):
// drawn again from their recordings, or drawn element by element and
// recorded.
struct KeptBranchCounts {
  int replayed = 0;
  int recorded = 0;
};
[[nodiscard]] KeptBranchCounts LastKeptBranchCounts() noexcept;
// The pictures that pointers stop at under a screen point, topmost first:
// active, enabled, marked as raycast targets, under canvas groups that
// block pointers (whatever their alpha). Lays out first.
void RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& out);

}  // namespace vk::ui
