/*
 * Casts an object's components in order until one proves to be a tower; otherwise returns null.
 */
#include "paths/buildable_tower.h"

#include "platform/game_object.h"

namespace td {

BuildableTower* FindBuildableTower(const vk::GameObject* go) {
  if (go == nullptr) return nullptr;
  for (const auto& c : go->components()) {
    if (auto* t = dynamic_cast<BuildableTower*>(c.get())) return t;
  }
  return nullptr;
}

}  // namespace td
