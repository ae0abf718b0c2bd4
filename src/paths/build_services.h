// What the build manager asks of the rest of the game: the tower database,
// towers unlocked by perks, the resource wallet, the creeps on the field,
// tower selection and the hub's event for a newly buildable kind.
//
// GameBuildServices() answers from the game's own managers and is what a
// level's build manager uses; a level without one of them gets the neutral
// answer (no towers, enough resources, no creeps). Tests give their own.
#pragma once

#include "paths/buildable_tower.h"

#include <vector>

namespace vk {
class GameObject;
}

namespace td {

class BuildServices {
 public:
  virtual ~BuildServices() = default;
  // The tower templates of the database, in database order.
  [[nodiscard]] virtual std::vector<BuildableTower*> GetTowerDBList() const = 0;
  // Kinds unlocked by perks bought before this level.
  [[nodiscard]] virtual std::vector<BuildableTower*> GetUnlockedTowerList() const { return {}; }
  // -1 when the wallet covers `cost`, else the position of the first kind
  // that falls short.
  [[nodiscard]] virtual int HasSufficientResource(const std::vector<int>& cost) const = 0;
  virtual void SpendResource(const std::vector<int>& cost) = 0;
  // Creeps alive on the field.
  [[nodiscard]] virtual int GetActiveUnitCount() const { return 0; }
  // Selects a tower (showing its range).
  virtual void SelectTower(BuildableTower& /*tower*/) {}
  // Raises the hub's event for a kind that became buildable.
  virtual void OnNewBuildableTower(BuildableTower& /*tower*/) {}
  // Removes the colliders of an object and its children (samples never
  // take part in physics).
  virtual void RemoveColliders(vk::GameObject& /*go*/) {}
};

// The services a level's build manager starts with: the game's own, which
// the waves put here at program start (waves/game_build_services.cpp: the
// hub's tower database, the wallet, the spawn manager's creeps, the
// indicators for a selection, the hub's event for a kind unlocked in
// play), or, in a program without them, the neutral answer.
[[nodiscard]] BuildServices& GameBuildServices();
void SetGameBuildServices(BuildServices* services);

}  // namespace td
