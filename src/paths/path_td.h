// Paths: the routes creeps walk from a spawn point to the destination.
//
// The level designer lays a path out as an ordered list of waypoints. At
// start-up every waypoint becomes a section: a plain waypoint is a point on
// the ground, a waypoint that is a walkable platform is a sub-path whose
// route across the platform's grid is searched, and searched again whenever
// a tower changes the free cells. Creeps, the spawn manager and the path
// indicator read the path section by section.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/event.h"
#include "core/startup_hook.h"
#include "paths/node_td.h"
#include "paths/path_search.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/handle.h"

namespace td {

class PathTD;
class PlatformTD;

// The route of one path across one walkable platform. Owned by the
// platform's registry.
class SubPath {
 public:
  using PathChangedHandler = Callback<void(SubPath& subPath)>;
  // Shared by every sub-path: raised when one of them gets a new route.
  static inline Event<SubPath&> onPathChangedE;

  vk::Handle<PathTD> parentPath;          // the path this sub-path belongs to
  vk::Handle<PlatformTD> parentPlatform;  // the platform it crosses; set by Init
  int wpIDPlatform = 0;                   // index of the platform waypoint in the parent path
  vk::Handle<vk::GameObject> connectStart;  // waypoint just before the platform
  vk::Handle<vk::GameObject> connectEnd;    // waypoint just after it
  // Nodes of parentPlatform's grid: the platform makes its grid once, at
  // set-up, before its sub-paths find these, and keeps it for its life.
  NodeTD* startN = nullptr;               // entry: walkable node nearest to connectStart
  NodeTD* endN = nullptr;                 // exit: walkable node nearest to connectEnd
  Route path;                             // current route, entry to exit
  Route altPath;                          // route found while a build point was evaluated
  const NodeTD* altPathNode = nullptr;    // the cell altPath was found around

  // The platform's grid exists: find entry and exit, walk the midpoint of
  // the two connecting waypoints until the first route arrives, and ask for it.
  void Init(PlatformTD& platform);
  // Asks for a new route from entry to exit over the graph; it arrives later.
  void SearchNewPath(std::shared_ptr<NodeGraph> graph);
  // A new route: replaces the current one and tells the listeners.
  void SetPath(Route newPath);
  // Some point of the route lies closer than 0.85 grid cells to the node.
  [[nodiscard]] bool IsNodeInPath(const NodeTD& node) const;
  // Adopts the alternative route found while the build point was evaluated,
  // smoothed once more. Without one prepared for the cell now being built
  // on, searches again instead: creeps never get an empty or stale route.
  void SwitchToSubPath();

  static void Subscribe(PathChangedHandler h) { onPathChangedE.Subscribe(h); }
  static void Unsubscribe(PathChangedHandler h) { onPathChangedE.Unsubscribe(h); }
};

// One section of a path: the waypoint it stands for and, for a plain
// waypoint, its points.
class WPSection {
 public:
  explicit WPSection(vk::GameObject* waypoint);

  vk::Handle<vk::GameObject> waypointT;  // the waypoint this section stands for
  std::vector<glm::vec3> posList;        // plain sections: the points fixed at set-up
  bool isPlatform = false;
  vk::Handle<PlatformTD> platform;       // platform sections only
  int pathIDOnPlatform = 0;              // index of its sub-path in the platform's registry

  // Plain: the waypoint's current position alone; platform: posList.
  [[nodiscard]] std::vector<glm::vec3> GetPosList() const;
  void SetPosList(std::vector<glm::vec3> list) { posList = std::move(list); }
  // Plain: first / last of posList; platform: first / last point of the current route.
  [[nodiscard]] glm::vec3 GetStartPos() const;
  [[nodiscard]] glm::vec3 GetEndPos() const;
  [[nodiscard]] SubPath* GetSubPath() const;
};

// Extra points of a plain waypoint, set by the level designer.
class WPSubPath : public vk::Component {
  VK_COMPONENT(WPSubPath)

 public:
  std::vector<glm::vec3> posList;  // world points, in walking order
};

class PathTD : public vk::Component, public StartupHook {
  VK_COMPONENT(PathTD)

 public:
  bool isLinearPath = true;                       // cleared by Init when a waypoint is a platform
  std::vector<vk::Handle<vk::GameObject>> wpList; // waypoints in walking order: spawn first, destination last
  std::vector<WPSection> wpSectionList;           // one per waypoint, built by Init
  bool createPathLine = true;                     // draw the path on the ground at start
  float dynamicOffset = 1.0f;                     // half-width of each creep's sideways offset, world units
  bool loop = false;                              // creeps reaching the end start again from loopPoint
  int loopPoint = 0;                              // section where looping creeps resume
  bool showGizmo = true;                          // editor display only
  glm::vec4 gizmoColor{0.0f, 0.0f, 1.0f, 1.0f};   // editor display only

  // Builds the sections; registers a sub-path on each platform crossed.
  // Game control runs it for every path while the scene is set up, at the
  // paths' step of its start-up, in scene order.
  void Init();
  [[nodiscard]] StartupStep GetStartupStep() const override { return StartupStep::Path; }
  void RunStartupStep() override { Init(); }
  // Draws the path line when the path asks for one.
  void Start() override;

  // The points of section ID: a plain section's waypoint where it is now, or
  // a platform section's current route. `out` is replaced.
  void GetWPSectionPath(int ID, std::vector<glm::vec3>& out) const;
  [[nodiscard]] std::vector<glm::vec3> GetWPSectionPath(int ID) const;
  [[nodiscard]] int GetPathWPCount() const noexcept { return int(wpList.size()); }
  [[nodiscard]] glm::vec3 GetSpawnPoint() const;
  [[nodiscard]] glm::quat GetSpawnDirection() const;
  [[nodiscard]] int GetLoopPoint() const noexcept { return loopPoint; }
  [[nodiscard]] bool IsLinearPath() const noexcept { return isLinearPath; }
  // Length of the path that remains after section wpID - 1 (wpID is at least 1).
  [[nodiscard]] float GetPathDistance(int wpID) const;

  // Draws the path on the ground under a "PathLine" child: a copy of the
  // line piece (whose line renderer takes two points) along and between
  // sections, and a copy of the marker where a platform is entered and left.
  void CreatePathLine(const vk::GameObject* lineTemplate, const vk::GameObject* pointTemplate);
};

}  // namespace td
