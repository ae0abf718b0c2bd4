// The scene's physics answering the grid builder's and the build manager's
// questions: rays down onto platforms and terrain, scenery standing on a
// cell, lines between two cells.
#include "paths/world_queries.h"

#include "platform/physics.h"

#include <vector>

namespace td {
namespace {

class SceneQueries final : public WorldQueries {
 public:
  bool Raycast(const vk::Ray& ray, float maxDistance, std::uint32_t mask, glm::vec3& point,
               vk::GameObject*& object) const override {
    vk::RaycastHit hit;
    if (!vk::Physics::Raycast(ray, hit, maxDistance, mask)) return false;
    point = hit.point;
    object = hit.gameObject();
    return true;
  }

  vk::GameObject* OverlapSphere(glm::vec3 center, float radius, std::uint32_t mask) const override {
    // Reused between calls: the grid builder asks once per cell.
    thread_local std::vector<vk::Collider*> found;
    if (vk::Physics::OverlapSphere(center, radius, found, mask) == 0) return nullptr;
    return found.front()->gameObject();
  }

  bool Linecast(glm::vec3 from, glm::vec3 to, std::uint32_t mask) const override {
    return vk::Physics::Linecast(from, to, mask);
  }

  void IncludeWakingColliders() const override { vk::Physics::EnterWakingColliders(); }
  void ExcludeWakingColliders() const override { vk::Physics::LeaveWakingColliders(); }
};

}  // namespace

const WorldQueries& SceneWorldQueries() {
  static const SceneQueries queries;
  return queries;
}

}  // namespace td
