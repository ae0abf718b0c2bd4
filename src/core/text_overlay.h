// A floating text over the map (a damage number, a heal): where, what, how
// large and in which colour. Units make one when they take damage or heal;
// the interface's text overlay shows it rising and fading over its point.
// Making one raises `onTextOverlayE` at once; with no listener (a headless
// run) nothing is formatted at all.
#pragma once

#include "core/event.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string_view>

namespace td {

struct TextOverlay {
  glm::vec3 pos{0.0f};       // world position, already scattered
  std::string_view msg;      // valid while the event is raised
  float scale = 1.0f;        // size factor of the default font size
  glm::vec4 color{1.0f};
  bool useColor = false;

  static inline Event<const TextOverlay&> onTextOverlayE;

  // Scatters the position by up to 0.75 on each axis and raises the event.
  TextOverlay(glm::vec3 position, std::string_view message, float scale = 1.0f);
  TextOverlay(glm::vec3 position, std::string_view message, glm::vec4 color, float scale = 1.0f);

  [[nodiscard]] static bool HasListeners() noexcept { return !onTextOverlayE.Empty(); }
  // A number with no decimals, as damage and heals are shown.
  static void ShowNumber(glm::vec3 position, float value, glm::vec4 color);
};

}  // namespace td
