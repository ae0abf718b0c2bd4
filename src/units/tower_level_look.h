// TowerLevelLook: the parts a tower shows at each of its levels.
//
// A tower template carries the parts of all its levels. This component
// lists, level by level, the parts that come into view (an ammo drum, a
// second antenna), the parts they take the place of (the short barrel under
// a longer one, the small dish under the large one) and the points that
// move with them (the muzzle at the tip of the longer barrel). Upgrading a
// tower keeps its object, so the look is applied again whenever the tower's
// construction or upgrade completes, and whenever a copy is enabled.
//
// The look follows the tower's level within its own kind, not the level
// shown to the player: a Barricade turned into a Sentry Gun shows "lvl2"
// but looks like a new Sentry Gun.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/component.h"

namespace vk {
class GameObject;
class Transform;
}  // namespace vk

namespace td {

class UnitTower;

// A point of the tower that stands elsewhere from a level on.
struct TowerLevelPlace {
  vk::Transform* target = nullptr;  // the point that moves (a muzzle), a part of the tower
  glm::vec3 position{0.0f};         // its position in its parent from that level on, world units
};

// What changes when the tower reaches `level`. The changes hold for every
// level from there on, until a later entry undoes them.
struct TowerLevelParts {
  int level = 2;                       // the tower's level within its kind, 1 for the first
  std::vector<vk::GameObject*> show;   // parts that come into view
  std::vector<vk::GameObject*> hide;   // parts they replace
  std::vector<TowerLevelPlace> place;  // points that move with them
};

class TowerLevelLook : public vk::Component {
  VK_COMPONENT(TowerLevelLook)

 public:
  std::vector<TowerLevelParts> levels;  // in any order; several entries may name one level

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Shows exactly the parts of level `lvl` (1 for the first): every part
  // and point stands as the last entry at or below that level left it, or
  // as the template has it when no such entry names it.
  void ApplyLevel(int lvl);
  // The tower's current level within its kind, from its active stats.
  void ApplyTowerLevel();
  [[nodiscard]] int AppliedLevel() const noexcept { return applied_; }

 private:
  void OnTowerDone(UnitTower& tower);
  void RememberTemplatePlaces();

  // Where each moved point (in the order the entries name them) stood
  // before any level moved it. Plain positions, so a copy of an upgraded
  // tower still knows them.
  std::vector<glm::vec3> templatePlaces_;
  bool placesRemembered_ = false;
  int applied_ = 0;  // 0 until a level was applied
};

}  // namespace td
