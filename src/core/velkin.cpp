#include "core/velkin.h"

#include "core/content_db.h"
#include "platform/input.h"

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
