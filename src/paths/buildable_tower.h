// What the platforms, the build manager and the ground indicators need of a
// tower.
//
// Towers are their own component; the building side reaches them only
// through this narrow face, so it can be built and tested on its own. A
// tower component derives from it beside vk::Component (a test can
// implement it with a few fields). A tower kind is its template; a built
// tower or a sample is a copy of it.
#pragma once

#include <vector>

namespace vk {
class GameObject;
}

namespace td {

class PlatformTD;
struct NodeTD;

class BuildableTower {
 public:
  virtual ~BuildableTower() = default;

  // ---- the kind
  // The kind's id in the tower database.
  [[nodiscard]] virtual int GetPrefabID() const = 0;
  // Mines lie on the ground: they take no cell of a walkable grid and
  // never block a route.
  [[nodiscard]] virtual bool IsMine() const = 0;
  // Resource towers earn resources: not buildable before the first wave.
  [[nodiscard]] virtual bool IsResourceTower() const = 0;
  // Resource and block towers show no range when selected.
  [[nodiscard]] virtual bool ShowsNoRange() const = 0;
  // Kinds kept out of the build manager's list.
  [[nodiscard]] virtual bool DisableInBuildManager() const = 0;
  // The price of building one (with perk modifiers), one amount per
  // resource kind.
  [[nodiscard]] virtual std::vector<int> GetCost() const = 0;
  // The tower's scene object (the template's for a kind).
  [[nodiscard]] virtual vk::GameObject* TowerObject() const = 0;

  // ---- a built tower
  // The tower took `node` of `platform` (a walkable platform's grid); it
  // hands the node back through `UnbuildTower` when it leaves the game.
  virtual void SetPlatform(PlatformTD* platform, NodeTD* node) = 0;
  // Its instance number among the level's towers.
  virtual void InitTower(int instanceID) = 0;
  // Starts its construction (a new tower, not an upgrade).
  virtual void Build() = 0;

  // ---- a sample (the preview of a kind)
  virtual void SetAsSampleTower(BuildableTower* kind) = 0;
  // Starts the routine that follows the pointer tile by tile and builds on
  // release.
  virtual void StartDragNDrop(int pointerID) = 0;
  [[nodiscard]] virtual bool InDragNDrop() const = 0;
  // Ends a running drag at its next step.
  virtual void ExitDragNDrop() = 0;

  // ---- range display
  [[nodiscard]] virtual float GetRange() const = 0;
  [[nodiscard]] virtual bool DirectionalTargeting() const = 0;
  // Degrees about the vertical axis the scan cone points, from the tower's facing.
  [[nodiscard]] virtual float DirScanAngle() const = 0;
};

// The tower face of a scene object: the first component that has one.
[[nodiscard]] BuildableTower* FindBuildableTower(const vk::GameObject* go);

}  // namespace td
