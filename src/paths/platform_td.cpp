#include "paths/platform_td.h"

#include "paths/path_finder.h"

namespace td {

// A copy of a platform starts with no crossings: paths register theirs when
// they set up, and the grid is made for each platform on its own.
PlatformTD::PlatformTD(const PlatformTD& o)
    : vk::Component(o), walkable(o.walkable), gridSize(o.gridSize) {}

int PlatformTD::AddSubPath(PathTD& pathInstance, int wpID, vk::GameObject* startP, vk::GameObject* endP) {
  walkable = true;
  auto sp = std::make_unique<SubPath>();
  sp->parentPath.Reset(&pathInstance);
  sp->wpIDPlatform = wpID;
  sp->connectStart.Reset(startP);
  sp->connectEnd.Reset(endP);
  subPathList.push_back(std::move(sp));
  return int(subPathList.size()) - 1;
}

SubPath* PlatformTD::GetSubPath(int ID) const {
  if (ID < 0 || ID >= int(subPathList.size())) return nullptr;
  return subPathList[std::size_t(ID)].get();
}

const Route& PlatformTD::GetSubPathPath(int ID) const {
  static const Route none;
  const SubPath* sp = GetSubPath(ID);
  return sp ? sp->path : none;
}

void PlatformTD::InitSubPaths() {
  for (auto& sp : subPathList) sp->Init(*this);
}

NodeTD* PlatformTD::GetNearestNode(glm::vec3 point) const {
  return nodeGraph ? PathFinder::GetNearestNode(point, *nodeGraph) : nullptr;
}

}  // namespace td
