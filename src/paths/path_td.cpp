#include "paths/path_td.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/registry.h"
#include "platform/resources.h"
#include "core/velkin.h"
#include "paths/platform_td.h"
#include "paths/path_finder.h"
#include "platform/game_object.h"
#include "platform/line_renderer.h"
#include "platform/log.h"

namespace td {

// ============================================================ SubPath

void SubPath::Init(PlatformTD& platform) {
  parentPlatform.Reset(&platform);
  NodeGraph* graph = platform.GetNodeGraph();
  const vk::GameObject* a = connectStart.get();
  const vk::GameObject* b = connectEnd.get();
  if (graph && a) startN = PathFinder::GetNearestNode(a->transform().position(), *graph);
  if (graph && b) endN = PathFinder::GetNearestNode(b->transform().position(), *graph);
  // Until the first search answers, creeps cross on the midpoint.
  if (a && b) path.push_back((a->transform().position() + b->transform().position()) * 0.5f);
  if (graph) SearchNewPath(platform.nodeGraph);
}

/*
 * The answer may come frames later: the sub-path lives as long as its
 * platform, so an answer that arrives after the platform is gone is dropped.
 */
void SubPath::SearchNewPath(std::shared_ptr<NodeGraph> graph) {
  vk::Handle<PlatformTD> owner = parentPlatform;
  PathFinder::GetPath(startN, endN, std::move(graph), [this, owner](Route route) {
    if (owner) SetPath(std::move(route));
  });
}

void SubPath::SetPath(Route newPath) {
  path = std::move(newPath);
  onPathChangedE.Raise(*this);
}

bool SubPath::IsNodeInPath(const NodeTD& node) const {
  const PlatformTD* p = parentPlatform.get();
  const float limit = 0.85f * (p ? p->GetGridSize() : 1.5f);
  return std::any_of(path.begin(), path.end(),
                     [&](const glm::vec3& q) { return glm::distance(q, node.pos) < limit; });
}

void SubPath::SwitchToSubPath() {
  // A route prepared around another cell than the one now built on (or
  // none at all) would walk creeps through the new tower or nowhere.
  PlatformTD* p = parentPlatform.get();
  if (altPath.empty() || (p != nullptr && (altPathNode == nullptr || altPathNode != p->nextBuildNode))) {
    altPath = Route();
    altPathNode = nullptr;
    if (p != nullptr) SearchNewPath(p->nodeGraph);
    return;
  }
  Route adopted = std::move(altPath);
  altPath = Route();
  altPathNode = nullptr;
  PathFinder::SmoothPath(adopted);
  SetPath(std::move(adopted));
}

// ============================================================ WPSection

WPSection::WPSection(vk::GameObject* waypoint) : waypointT(waypoint) {}

SubPath* WPSection::GetSubPath() const {
  const PlatformTD* p = platform.get();
  return p ? p->GetSubPath(pathIDOnPlatform) : nullptr;
}

std::vector<glm::vec3> WPSection::GetPosList() const {
  if (isPlatform) return posList;
  const vk::GameObject* w = waypointT.get();
  return {w ? w->transform().position() : glm::vec3(0.0f)};
}

glm::vec3 WPSection::GetStartPos() const {
  if (isPlatform) {
    const SubPath* sp = GetSubPath();
    return sp && !sp->path.empty() ? sp->path.front() : glm::vec3(0.0f);
  }
  return posList.empty() ? glm::vec3(0.0f) : posList.front();
}

glm::vec3 WPSection::GetEndPos() const {
  if (isPlatform) {
    const SubPath* sp = GetSubPath();
    return sp && !sp->path.empty() ? sp->path.back() : glm::vec3(0.0f);
  }
  return posList.empty() ? glm::vec3(0.0f) : posList.back();
}

// ============================================================ PathTD: set-up

/*
 * Turns the waypoint list into sections, one per waypoint, dropping
 * waypoints that no longer exist. A waypoint on the platform layer is a
 * crossing of that platform: the platform keeps a sub-path for it, and the
 * path is no longer a fixed line.
 */
void PathTD::Init() {
  wpSectionList.clear();
  for (std::size_t i = 0; i < wpList.size();) {
    vk::GameObject* wp = wpList[i].get();
    if (!wp) {
      wpList.erase(wpList.begin() + std::ptrdiff_t(i));
      continue;
    }
    WPSection section(wp);
    PlatformTD* platform =
        wp->layer() == Velkin::GetLayerPlatform() ? wp->GetComponent<PlatformTD>() : nullptr;
    if (platform) {
      section.isPlatform = true;
      section.platform.Reset(platform);
      vk::GameObject* before = i > 0 ? wpList[i - 1].get() : nullptr;
      vk::GameObject* after = i + 1 < wpList.size() ? wpList[i + 1].get() : nullptr;
      section.pathIDOnPlatform = platform->AddSubPath(*this, int(i), before, after);
      isLinearPath = false;
    } else if (const WPSubPath* extra = wp->GetComponent<WPSubPath>()) {
      section.posList = extra->posList;
    } else {
      section.posList = {wp->transform().position()};
    }
    wpSectionList.push_back(std::move(section));
    ++i;
  }
  if (loop) loopPoint = std::min(loopPoint, int(wpList.size()) - 1);
}

// ============================================================ PathTD: queries

void PathTD::GetWPSectionPath(int ID, std::vector<glm::vec3>& out) const {
  out.clear();
  if (ID < 0 || ID >= int(wpSectionList.size())) return;
  const WPSection& s = wpSectionList[std::size_t(ID)];
  if (s.isPlatform) {
    if (const SubPath* sp = s.GetSubPath()) out.assign(sp->path.begin(), sp->path.end());
    return;
  }
  const vk::GameObject* w = s.waypointT.get();
  out.push_back(w ? w->transform().position() : glm::vec3(0.0f));
}

std::vector<glm::vec3> PathTD::GetWPSectionPath(int ID) const {
  std::vector<glm::vec3> out;
  GetWPSectionPath(ID, out);
  return out;
}

glm::vec3 PathTD::GetSpawnPoint() const {
  if (wpSectionList.empty()) return transform().position();
  return wpSectionList.front().GetStartPos();
}

glm::quat PathTD::GetSpawnDirection() const {
  const vk::GameObject* w = wpSectionList.empty() ? nullptr : wpSectionList.front().waypointT.get();
  return w ? w->transform().rotation() : glm::quat(1, 0, 0, 0);
}

/*
 * What remains of the path after section wpID - 1: from that section's end
 * through every later section's points. A plain section adds only the gap
 * from the section before it.
 */
float PathTD::GetPathDistance(int wpID) const {
  if (wpSectionList.empty()) return 0;
  wpID = std::max(wpID, 1);
  if (wpID - 1 >= int(wpSectionList.size())) return 0;
  glm::vec3 prev = wpSectionList[std::size_t(wpID - 1)].GetEndPos();
  float sum = 0;
  // Read in place, not copied out: every creep asks this when it spawns.
  for (int i = wpID; i < int(wpSectionList.size()); ++i) {
    const WPSection& s = wpSectionList[std::size_t(i)];
    if (s.isPlatform) {
      const SubPath* sp = s.GetSubPath();
      if (!sp || sp->path.empty()) continue;
      const Route& pts = sp->path;
      sum += glm::distance(prev, pts.front());
      for (std::size_t k = 1; k < pts.size(); ++k) sum += glm::distance(pts[k - 1], pts[k]);
      prev = pts.back();
      continue;
    }
    const vk::GameObject* w = s.waypointT.get();
    const glm::vec3 p = w ? w->transform().position() : glm::vec3(0.0f);
    sum += glm::distance(prev, p);
    prev = p;
  }
  return sum;
}

// ============================================================ the path line

namespace {

void PlaceLine(const vk::GameObject* lineTemplate, vk::GameObject* parent, glm::vec3 a, glm::vec3 b) {
  vk::GameObject* piece = vk::Instantiate(lineTemplate, a, glm::quat(1, 0, 0, 0), parent);
  if (!piece) return;
  // A piece whose template brings no line of its own styling gets a plain one.
  auto* line = piece->GetComponentInChildren<vk::LineRenderer>(true);
  if (!line) line = piece->AddComponent<vk::LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(0, a);
  line->SetPosition(1, b);
}

}  // namespace

void PathTD::Start() {
  if (createPathLine) CreatePathLine(vk::Resources::Load("ScenePrefab/PathLine"), vk::Resources::Load("ScenePrefab/PathPoint"));
}

/*
 * Straight pieces along each plain section and across the gaps between
 * sections; a platform crossing is only marked where it is entered and left,
 * since its route changes with the maze. Drawn once, at start.
 */
void PathTD::CreatePathLine(const vk::GameObject* lineTemplate, const vk::GameObject* pointTemplate) {
  if (!lineTemplate || !pointTemplate) {
    vk::LogWarning("{}: the path line needs the templates \"ScenePrefab/PathLine\" and \"ScenePrefab/PathPoint\"",
                   gameObject()->name());
    return;
  }
  vk::GameObject* root = vk::GameObject::Create("PathLine", gameObject());
  root->transform().SetPosition(transform().position());
  glm::vec3 prevEnd(0.0f);
  for (std::size_t i = 0; i < wpSectionList.size(); ++i) {
    const WPSection& s = wpSectionList[i];
    glm::vec3 start, end;
    if (s.isPlatform) {
      const SubPath* sp = s.GetSubPath();
      start = sp && sp->startN ? sp->startN->pos : s.GetStartPos();
      end = sp && sp->endN ? sp->endN->pos : s.GetEndPos();
      vk::Instantiate(pointTemplate, start, glm::quat(1, 0, 0, 0), root);
      vk::Instantiate(pointTemplate, end, glm::quat(1, 0, 0, 0), root);
    } else {
      const std::vector<glm::vec3> pts = s.GetPosList();
      for (std::size_t k = 1; k < pts.size(); ++k) PlaceLine(lineTemplate, root, pts[k - 1], pts[k]);
      start = s.GetStartPos();
      end = s.GetEndPos();
    }
    if (i > 0) PlaceLine(lineTemplate, root, prevEnd, start);
    prevEnd = end;
  }
}


// ============================================================ designer-set fields

VK_REGISTER_COMPONENT(PathTD, f) {
  f.Add("wpList", &PathTD::wpList);
  f.Add("createPathLine", &PathTD::createPathLine);
  f.Add("dynamicOffset", &PathTD::dynamicOffset);
  f.Add("loop", &PathTD::loop);
  f.Add("loopPoint", &PathTD::loopPoint);
  f.Add("showGizmo", &PathTD::showGizmo);
  f.Color("gizmoColor", &PathTD::gizmoColor);
}

VK_REGISTER_COMPONENT(WPSubPath, f) { f.Add("posList", &WPSubPath::posList); }

}  // namespace td
