// PlatformTD: a build platform the level designer lays out, on which towers
// snap to a square grid.
//
// A platform that a path crosses is walkable: creeps walk across it over its
// node grid, each crossing keeps its route as a sub-path in the platform's
// registry, and towers built on it form a maze. Building on a walkable
// platform is refused where it would cut a route.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "paths/buildable_tower.h"
#include "paths/node_td.h"
#include "paths/path_td.h"
#include "platform/component.h"

namespace vk {
class GameObject;
class Transform;
}  // namespace vk

namespace td {

class PathTD;

class PlatformTD : public vk::Component {
  VK_COMPONENT(PlatformTD)

 public:
  PlatformTD() = default;
  PlatformTD(const PlatformTD& o);

  glm::vec2 size{0.0f};                     // cells along local x and z, set by Format
  std::vector<int> unavailableTowerIDList;  // designer-set: tower kinds not buildable here
  std::vector<int> availableTowerIDList;    // tower kinds buildable here (VerifyTowers)
  // One sub-path per crossing of a path over this platform, in the order
  // they were added. Sub-paths keep their address for the platform's life.
  std::vector<std::unique_ptr<SubPath>> subPathList;
  bool walkable = false;                 // creeps cross it; set whenever a path crosses it
  vk::GameObject* thisObj = nullptr;     // own object, set by Init
  vk::Transform* thisT = nullptr;
  NodeTD* nextBuildNode = nullptr;       // cell of the last build point CheckForBlock accepted (own grid)
  std::shared_ptr<NodeGraph> nodeGraph;  // the grid, walkable platforms only; index = node ID
  bool GizmoShowNodes = true;            // editor display only
  float gridSize = 1.5f;                 // width of one grid cell (the build manager's), world units

  // ---- set-up
  // Called by the build manager for every platform after the paths set up:
  // layer, cell size, buildable kinds, and for a walkable platform its grid
  // and the first route searches.
  void Init(float gridSize, bool autoAdjustTextureToGrid, std::span<BuildableTower* const> towerList);
  // Keeps only the yaw and makes the platform a whole number of cells.
  void Format(float gridSize, bool autoAdjustTextureToGrid);
  // The buildable kinds: those of the list this platform does not refuse.
  void VerifyTowers(std::span<BuildableTower* const> towerList);
  // Builds the grid again with the given height offset (set-up only).
  void GenerateNode(float heightOffset);

  // ---- building and selling
  // A tower now stands at `pos`: on a walkable platform it takes the
  // nearest free cell, and the routes through that cell change.
  void BuildTower(glm::vec3 pos, BuildableTower& tower);
  // A tower left `node`: the cell is free again and every route is
  // searched again.
  void UnbuildTower(NodeTD* node);
  // True when a tower at `pos` would cut a route (or stand on an entry or
  // exit cell). Accepting a point prepares the detours the build adopts.
  [[nodiscard]] bool CheckForBlock(glm::vec3 pos);
  // True while the detours prepared by the last accepted check still hold
  // for `node`: it is that check's cell and no cell changed since.
  [[nodiscard]] bool IsPreparedFor(const NodeTD* node) const noexcept {
    return node != nullptr && node == nextBuildNode && graphVersion_ == nextBuildVersion_;
  }

  // ---- the sub-path registry
  // A path crosses this platform between startP and endP at its waypoint wpID.
  int AddSubPath(PathTD& pathInstance, int wpID, vk::GameObject* startP, vk::GameObject* endP);
  [[nodiscard]] SubPath* GetSubPath(int ID) const;
  // The current route of sub-path ID; empty for an unknown one.
  [[nodiscard]] const Route& GetSubPathPath(int ID) const;

  // The grid exists: every sub-path finds its entry and exit and asks for
  // its first route, in order.
  void InitSubPaths();

  void SetWalkable(bool flag) { walkable = flag; }
  [[nodiscard]] bool IsWalkable() const noexcept { return walkable; }
  [[nodiscard]] NodeGraph* GetNodeGraph() const noexcept { return nodeGraph.get(); }
  [[nodiscard]] float GetGridSize() const noexcept { return gridSize; }
  // The walkable node nearest to a point; none without a grid.
  [[nodiscard]] NodeTD* GetNearestNode(glm::vec3 point) const;

 private:
  // Counts changes of the grid's free cells, so detours prepared before a
  // sale or another build are not taken for current.
  std::uint64_t graphVersion_ = 0;
  std::uint64_t nextBuildVersion_ = 0;
};

}  // namespace td
