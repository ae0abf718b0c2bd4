/*
 * Sets the texture's tiling once at start to the object's world scale over gridSize, along x and
 * z: a scale of 20 by 10 with gridSize 2 gives 10 by 5 tiles.
 */
#include "paths/auto_adjust_grid.h"

#include "platform/game_object.h"
#include "platform/renderer.h"
#include "platform/registry.h"

namespace td {

void AutoAdjustGrid::Start() {
  auto* renderer = GetComponent<vk::Renderer>();
  if (renderer == nullptr || gridSize <= 0.0f) return;
  const glm::vec3 world = transform().lossyScale();
  renderer->material()->SetTextureScale("_MainTex", glm::vec2(world.x / gridSize, world.z / gridSize));
}


// ============================================================ designer-set fields

VK_REGISTER_COMPONENT(AutoAdjustGrid, f) { f.Add("gridSize", &AutoAdjustGrid::gridSize); }

}  // namespace td
