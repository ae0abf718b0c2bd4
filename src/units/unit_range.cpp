// The hub's range query over units, answered here where a unit is whole:
// the living units among the colliders a sphere overlap finds.
#include <vector>

#include <glm/geometric.hpp>

#include "core/velkin.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "units/unit.h"

namespace td {

namespace {

// The overlap's colliders, reused by every range query.
std::vector<vk::Collider*>& RangeOverlapScratch() {
  static std::vector<vk::Collider*> colliders;
  return colliders;
}

}  // namespace

std::vector<Unit*> Velkin::GetUnitInRange(glm::vec3 pos, float range, LayerMask mask) {
  return GetUnitInRange(pos, range, 0.0f, mask);
}

std::vector<Unit*> Velkin::GetUnitInRange(glm::vec3 pos, float range, float minRange, LayerMask mask) {
  std::vector<Unit*> out;
  GetUnitInRange(pos, range, minRange, mask, out);
  return out;
}

void Velkin::GetUnitInRange(glm::vec3 pos, float range, float minRange, LayerMask mask, std::vector<Unit*>& out) {
  out.clear();
  std::vector<vk::Collider*>& colliders = RangeOverlapScratch();
  vk::Physics::OverlapSphere(pos, range, colliders, mask);
  for (vk::Collider* c : colliders) {
    Unit* unit = c && c->gameObject() ? c->gameObject()->GetComponent<Unit>() : nullptr;
    if (!unit || unit->IsDestroyed()) continue;
    if (glm::distance(pos, unit->transform().position()) <= range) out.push_back(unit);
  }
  if (minRange > 0) {
    std::size_t kept = 0;
    for (Unit* u : out)
      if (glm::distance(pos, u->transform().position()) > minRange) out[kept++] = u;
    out.resize(kept);
  }
}

}  // namespace td
