// What the platforms and the build manager need of a tower.
//
// Towers are their own component; the building side reaches them only
// through this narrow face, so it can be built and tested on its own. A
// tower component implements it (and a test can implement it with a few
// fields).
#pragma once

namespace vk {
class GameObject;
}

namespace td {

class PlatformTD;
struct NodeTD;

class BuildableTower {
 public:
  virtual ~BuildableTower() = default;

  // The tower kind's id in the tower database.
  [[nodiscard]] virtual int GetPrefabID() const = 0;
  // Mines lie on the ground: they take no cell of a walkable grid and
  // never block a route.
  [[nodiscard]] virtual bool IsMine() const = 0;
  // The tower took `node` of `platform` (a walkable platform's grid); it
  // hands the node back through `UnbuildTower` when it leaves the game.
  virtual void SetPlatform(PlatformTD* platform, NodeTD* node) = 0;
};

}  // namespace td
