// Scales a grid texture so it shows one tile per cell of the build grid.
#pragma once

#include "platform/component.h"

namespace td {

class AutoAdjustGrid : public vk::Component {
  VK_COMPONENT(AutoAdjustGrid)

  float gridSize = 2.0f;  // designer-set: width of one tile, world units

  void Start() override;
};

}  // namespace td
