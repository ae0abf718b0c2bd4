// The physics queries the building side asks of the world's colliders:
// ground under a grid cell, scenery on a cell, a ridge between two cells,
// the platform under the pointer, a tower already standing on a tile.
//
// The scene's physics answers them in the game; tests answer them with a
// few boxes. Masks are sets of physics layers (bit n = layer n).
#pragma once

#include "platform/ray.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace vk {
class GameObject;
}

namespace td {

class WorldQueries {
 public:
  virtual ~WorldQueries() = default;
  // The nearest hit along the ray within `maxDistance` (infinity: no limit):
  // the point and the object hit.
  virtual bool Raycast(const vk::Ray& ray, float maxDistance, std::uint32_t mask, glm::vec3& point,
                       vk::GameObject*& object) const = 0;
  // The first collider (in creation order) touching the ball; none if nothing does.
  [[nodiscard]] virtual vk::GameObject* OverlapSphere(glm::vec3 center, float radius,
                                                      std::uint32_t mask) const = 0;
  // Whether anything lies on the segment.
  [[nodiscard]] virtual bool Linecast(glm::vec3 from, glm::vec3 to, std::uint32_t mask) const = 0;
  // Between these two the answers cover every collider of the level, also
  // those whose objects have not woken yet (grids are built while the
  // scene sets up).
  virtual void IncludeWakingColliders() const {}
  virtual void ExcludeWakingColliders() const {}
};

// The scene's own physics; what the grid builder and the build manager use
// unless a test gives them another world.
[[nodiscard]] const WorldQueries& SceneWorldQueries();

[[nodiscard]] constexpr std::uint32_t LayerBit(int layer) noexcept { return std::uint32_t{1} << layer; }

}  // namespace td
