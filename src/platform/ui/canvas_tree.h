// A canvas' elements in tree order, kept between frames: which interface
// components each object has (found once, not looked up every frame) and
// each element's rectangle as the last layout pass made it, with what it was
// made from, and what the kept branches (RetainedBranch) drew last. The
// layout pass checks that the tree still has the shape it
// was made with and makes it again when not (an object added, moved,
// re-ordered or gone, a component added or freed).
#pragma once

#include "platform/ui/canvas_group.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/rect.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace vk {
class Component;
class GameObject;
}  // namespace vk

namespace vk::ui {

class Graphic;
class LayoutGroup;
class RectMask;
class RectTransform;

// How an element's rectangle changed in this pass.
enum class LayoutChange : std::uint8_t {
  None,   // as it was
  Moved,  // the same rectangle, shifted (its branch shifts with it)
  Made,   // laid out anew
};

struct CanvasNode {
  GameObject* go = nullptr;
  RectTransform* rt = nullptr;
  const CanvasGroup* group = nullptr;
  const RectMask* mask = nullptr;
  std::uint32_t parent = 0;
  std::uint32_t end = 0;  // one past the last element of this branch
  std::uint32_t firstGraphic = 0, graphicCount = 0;
  std::uint32_t firstLayout = 0, layoutCount = 0;
  std::uint32_t childCount = 0, componentCount = 0;
  std::uint32_t sibling = 0;  // its place among its parent's children
  std::int32_t kept = -1;     // a kept branch's root: its entry in CanvasTree::kept
  bool groupBelow = false;    // a canvas group somewhere below this element

  // What the rectangle was made from.
  std::uint64_t generation = 0;  // 0: never laid out
  glm::vec3 localPos{0.0f};
  glm::quat localRot{1, 0, 0, 0};
  glm::vec3 localScale{1.0f};
  glm::vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, sizeDelta{0.0f};
  std::uint32_t parentVersion = 0;
  // The rectangle: size in units, world matrix and corners, screen pixels
  // per unit (the product of the scales' x on the way down).
  std::uint32_t version = 0;  // grows with every change of the rectangle
  glm::vec2 size{0.0f};
  Rect rect;
  glm::mat4 world{1.0f};
  glm::vec2 corners[4]{};
  float pixelScale = 1.0f;

  // A kept branch's root: the elements below were passed over since they
  // were last laid out (they are laid out afresh when next visited), and
  // the transform clock when the branch was last laid out.
  bool staleBelow = false;
  std::uint64_t laidBelowAt = 0;

  // This pass only.
  LayoutChange change = LayoutChange::None;
  std::uint32_t versionBefore = 0;
  glm::vec3 shift{0.0f};
  GroupState state;
  Clip clipBelow;  // the clip for what lies below (a mask narrows it)
};

// What a kept branch drew last, with what its drawing depends on beyond
// its own stamps: the root's rectangle, the state and clip from above, the
// font atlas and the layout generation.
struct KeptBranch {
  const GameObject* go = nullptr;  // the root it was drawn for
  bool valid = false;
  DrawList::Recording drawing;
  std::uint64_t drawnAt = 0;  // transform clock after the drawing
  std::uint64_t fontGeneration = 0, layoutGeneration = 0;
  glm::vec2 origin{0.0f};  // the root's world position then
  glm::mat4 world{1.0f};
  glm::vec2 size{0.0f};
  float pixelScale = 1.0f;
  GroupState state;
  Clip clip;
};

struct CanvasTree {
  std::vector<CanvasNode> nodes;      // tree order; nodes[0] is the canvas' object
  std::vector<Graphic*> graphics;     // by node, firstGraphic .. + graphicCount
  std::vector<LayoutGroup*> layouts;  // by node, firstLayout .. + layoutCount
  std::vector<KeptBranch> kept;       // by kept root, in tree order; outlives a remake of the tree
  // This pass: what snapping pictures drew inside kept branches being
  // drawn, vertices counted in the draw list.
  std::vector<DrawList::Recording::Snapped> snapped;
  std::uint64_t builtAtGone = ~std::uint64_t{0};  // vk::GoneEpoch when made
};

}  // namespace vk::ui
