// PlatformTD: a build platform the level designer lays out. A platform that
// a path crosses is walkable: creeps walk across it over its node grid, and
// each crossing keeps its route as a sub-path in the platform's registry.
//
// This holds the sub-path registry, the walkable flag and the node grid the
// sub-paths search; the grid itself, the towers a platform accepts and the
// build rules come with the build manager.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "paths/node_td.h"
#include "paths/path_td.h"
#include "platform/component.h"

namespace vk {
class GameObject;
}

namespace td {

class PathTD;

class PlatformTD : public vk::Component {
  VK_COMPONENT(PlatformTD)

 public:
  PlatformTD() = default;
  PlatformTD(const PlatformTD& o);

  // One sub-path per crossing of a path over this platform, in the order
  // they were added. Sub-paths keep their address for the platform's life.
  std::vector<std::unique_ptr<SubPath>> subPathList;
  bool walkable = false;                 // creeps cross it; set whenever a path crosses it
  std::shared_ptr<NodeGraph> nodeGraph;  // the grid, walkable platforms only; index = node ID
  float gridSize = 1.5f;                 // width of one grid cell, world units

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
};

}  // namespace td
