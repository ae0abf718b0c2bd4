#include "paths/auto_adjust_grid.h"

#include "platform/game_object.h"
#include "platform/renderer.h"

namespace td {

void AutoAdjustGrid::Start() {
  auto* renderer = GetComponent<vk::Renderer>();
  if (renderer == nullptr || gridSize <= 0.0f) return;
  const glm::vec3 world = transform().lossyScale();
  renderer->material()->SetTextureScale("_MainTex", glm::vec2(world.x / gridSize, world.z / gridSize));
}

}  // namespace td
