// Short hands for building interface trees in code (demo scenes, tests,
// overlays made at run time): each makes an active object under a parent
// with a rectangle and the components named.
#pragma once

#include "platform/ui/layout_math.h"
#include "platform/ui/rect.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace vk {
class GameObject;
}

namespace vk::ui {

class Button;
class Canvas;
class Image;
class Slider;
class Text;

// Anchors, pivot, position and size of a new element.
struct Place {
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0.0f};  // anchored position
  glm::vec2 size{100.0f};    // size delta

  // Pinned at one point of the parent (anchor and pivot there).
  [[nodiscard]] static Place At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    return {anchor, anchor, anchor, position, size};
  }
  // Stretched over the parent with a margin on every side.
  [[nodiscard]] static Place Fill(float margin = 0.0f) {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * margin, -2 * margin}};
  }
};

// A screen canvas; with a reference resolution it scales with the screen
// (matching width), otherwise one unit is one pixel.
GameObject* MakeCanvas(const std::string& name, glm::vec2 referenceResolution = {0, 0}, int sortingOrder = 0);
GameObject* MakeRect(const std::string& name, GameObject* parent, const Place& place);
Image* MakeImage(const std::string& name, GameObject* parent, const Place& place, glm::vec4 color,
                 const std::string& sprite = "");
Text* MakeText(const std::string& name, GameObject* parent, const Place& place, const std::string& text,
               int fontSize, glm::vec4 color = {1, 1, 1, 1}, TextAnchor alignment = TextAnchor::MiddleCenter);
// A button as interface templates lay them out: the root's image and
// button, and children "Image" (icon), "Text" (label), "Highlight" and
// "HoverHighlight" (both hidden).
Button* MakeButton(const std::string& name, GameObject* parent, const Place& place, const std::string& label,
                   const std::string& icon = "");
// A horizontal slider with a background, a fill area with its fill and a
// handle.
Slider* MakeSlider(const std::string& name, GameObject* parent, const Place& place, float minValue, float maxValue);

// A colour from "#RRGGBB" or "#RRGGBBAA" (white for anything else).
[[nodiscard]] glm::vec4 Hex(const char* hex);

}  // namespace vk::ui
