// AutoplayPlan: a map's opening for the autoplay bot, written by the level
// designer beside the map (assets/Autoplay/Plans.json holds one object per
// plan). The tiles listed are built first, in their order, before the bot's
// own ranking of the map's tiles; on a maze map they are the cells of the
// reference maze, which keep every route open.
#pragma once

#include "platform/component.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace td {

class AutoplayPlan : public vk::Component {
  VK_COMPONENT(AutoplayPlan)

 public:
  std::vector<std::string> scenes;     // the scenes (by name) the plan is for
  std::vector<glm::vec3> firstTiles;   // tile centres (world x, y, z) built first, in order

  // The plan for a scene, or none (a map with no plan is played by the
  // ranking alone).
  [[nodiscard]] static const AutoplayPlan* For(const std::string& sceneName);
};

}  // namespace td
