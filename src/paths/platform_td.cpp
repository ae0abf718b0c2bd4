#include "paths/platform_td.h"

#include <algorithm>

#include "core/velkin.h"
#include "paths/node_generator.h"
#include "paths/node_grid.h"
#include "paths/path_finder.h"
#include "platform/game_object.h"
#include "platform/mathf.h"
#include "platform/renderer.h"
#include "platform/registry.h"

namespace td {

// A copy of a platform starts with no crossings: paths register theirs when
// they set up, and the grid is made for each platform on its own.
PlatformTD::PlatformTD(const PlatformTD& o)
    : vk::Component(o),
      unavailableTowerIDList(o.unavailableTowerIDList),
      walkable(o.walkable),
      GizmoShowNodes(o.GizmoShowNodes),
      gridSize(o.gridSize) {}

// ---------------------------------------------------------------------------
// Set-up

void PlatformTD::Init(float g, bool autoAdjustTextureToGrid, std::span<BuildableTower* const> towerList) {
  thisObj = gameObject();
  thisT = &transform();
  gridSize = g;
  thisObj->SetLayer(Velkin::GetLayerPlatform());
  Format(g, autoAdjustTextureToGrid);
  VerifyTowers(towerList);
  if (!walkable) return;
  nodeGraph = NodeGenerator::GenerateNode(*this, 0.0f);
  InitSubPaths();
}

void PlatformTD::Format(float g, bool autoAdjustTextureToGrid) {
  vk::Transform& t = transform();
  t.SetEulerAngles(glm::vec3(0.0f, t.eulerAngles().y, 0.0f));
  const glm::vec3 world = t.lossyScale();
  const int nx = std::max(1, vk::RoundHalfToEvenInt(world.x / g));
  const int nz = std::max(1, vk::RoundHalfToEvenInt(world.z / g));
  t.SetLocalScale(glm::vec3(static_cast<float>(nx) * g, 1.0f, static_cast<float>(nz) * g));
  size = glm::vec2(static_cast<float>(nx), static_cast<float>(nz));
  // A grid texture shows one tile per cell.
  auto* renderer = autoAdjustTextureToGrid ? GetComponent<vk::Renderer>() : nullptr;
  if (renderer != nullptr) {
    const glm::vec3 scaled = t.lossyScale();
    renderer->material()->SetTextureOffset("_MainTex", glm::vec2(0.5f, 0.5f));
    renderer->material()->SetTextureScale("_MainTex", glm::vec2(scaled.x / g, scaled.z / g));
  }
}

void PlatformTD::VerifyTowers(std::span<BuildableTower* const> towerList) {
  availableTowerIDList.clear();
  for (const BuildableTower* tower : towerList) {
    if (tower == nullptr) continue;
    const int id = tower->GetPrefabID();
    if (std::find(unavailableTowerIDList.begin(), unavailableTowerIDList.end(), id) ==
        unavailableTowerIDList.end()) {
      availableTowerIDList.push_back(id);
    }
  }
}

void PlatformTD::GenerateNode(float heightOffset) { nodeGraph = NodeGenerator::GenerateNode(*this, heightOffset); }

void PlatformTD::InitSubPaths() {
  for (auto& sp : subPathList) sp->Init(*this);
}

// ---------------------------------------------------------------------------
// Building and selling

void PlatformTD::BuildTower(glm::vec3 pos, BuildableTower& tower) {
  if (!walkable || tower.IsMine() || !nodeGraph) return;
  NodeTD* node = GetNearestNode(pos);
  if (node == nullptr) return;
  // The detours prepared by the last accepted check hold only if the free
  // cells did not change since (a sale between the check and the build).
  const bool prepared = IsPreparedFor(node);
  node->walkable = false;
  ++graphVersion_;
  tower.SetPlatform(this, node);
  for (auto& sp : subPathList) {
    if (!sp->IsNodeInPath(*node)) continue;
    if (prepared) {
      sp->SwitchToSubPath();
    } else {
      sp->SearchNewPath(nodeGraph);
    }
  }
}

void PlatformTD::UnbuildTower(NodeTD* node) {
  if (node == nullptr || !nodeGraph || nodeGraph->IndexOf(node) < 0) return;
  node->walkable = true;
  ++graphVersion_;
  for (auto& sp : subPathList) sp->SearchNewPath(nodeGraph);
}

bool PlatformTD::CheckForBlock(glm::vec3 pos) {
  NodeTD* node = GetNearestNode(pos);
  if (node == nullptr) return true;  // no free cell to build on
  const float half = gridSize * 0.5f;
  for (auto& sp : subPathList) {
    // Entry and exit cells stay free. The tile centre lies at the
    // platform's origin and the cell's node on its surface, so the
    // distance is taken across the ground.
    if ((sp->startN != nullptr && HorizontalDistance(pos, sp->startN->pos) < half) ||
        (sp->endN != nullptr && HorizontalDistance(pos, sp->endN->pos) < half)) {
      return true;
    }
    if (!sp->IsNodeInPath(*node)) continue;
    PathFinder::ForceSearch(sp->startN, sp->endN, node, *nodeGraph, sp->altPath);
    sp->altPathNode = node;
    if (sp->altPath.empty()) return true;
  }
  nextBuildNode = node;
  nextBuildVersion_ = graphVersion_;
  return false;
}

NodeTD* PlatformTD::GetNearestNode(glm::vec3 point) const {
  return nodeGraph ? PathFinder::GetNearestNode(point, *nodeGraph) : nullptr;
}

// ---------------------------------------------------------------------------
// The sub-path registry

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


// ============================================================ designer-set fields

VK_REGISTER_COMPONENT(PlatformTD, f) {
  f.Add("unavailableTowerIDList", &PlatformTD::unavailableTowerIDList);
  f.Add("walkable", &PlatformTD::walkable);
  f.Add("GizmoShowNodes", &PlatformTD::GizmoShowNodes);
}

}  // namespace td
