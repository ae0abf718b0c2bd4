#include "core/velkin.h"

#include "core/content_db.h"
#include <glm/geometric.hpp>

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "units/unit.h"

namespace td {

namespace {

// Whether a current touch of that finger is in the given phase. The search
// goes on past a touch of the finger in another phase.
bool AnyTouchInPhase(int pointerID, vk::TouchPhase phase) {
  const vk::Input* input = vk::Input::instance;
  if (!input) return false;
  for (const vk::Touch& t : input->touches())
    if (t.fingerId == pointerID && t.phase == phase) return true;
  return false;
}

// The overlap's colliders, reused by every range query.
std::vector<vk::Collider*>& OverlapScratch() {
  static std::vector<vk::Collider*> colliders;
  return colliders;
}

}  // namespace

// ============================================================ content lists

void Velkin::InitDB() {
  if (init) return;
  init = true;
  towerDBList = TowerDB::Load();
  abilityDBList = AbilityDB::Load();
  perkDBList = PerkDB::Load();
  fpsWeaponDBList = FPSWeaponDB::Load();
}

// ============================================================ units around a point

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
  std::vector<vk::Collider*>& colliders = OverlapScratch();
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

// ============================================================ touches

glm::vec3 Velkin::GetTouchPosition(int pointerID) {
  if (const vk::Input* input = vk::Input::instance) {
    for (const vk::Touch& t : input->touches())
      if (t.fingerId == pointerID) return {t.position.x, t.position.y, 0.0f};
  }
  return {0.0f, -50.0f, 0.0f};
}

bool Velkin::IsTouchStarting(int pointerID) { return AnyTouchInPhase(pointerID, vk::TouchPhase::Began); }

bool Velkin::IsTouchEnding(int pointerID) { return AnyTouchInPhase(pointerID, vk::TouchPhase::Ended); }

}  // namespace td
