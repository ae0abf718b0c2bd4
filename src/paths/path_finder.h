// The path finder: the scene's one route searcher across platform grids.
//
// Routes of sub-paths and of creeps caught inside a platform section when
// its route changes are searched asynchronously, one at a time, oldest
// request first; a search that takes more nodes than the per-frame budget
// goes on in the next frame, so a large platform never stalls a frame.
// The blocking test of a build point searches at once (`ForceSearch`).
// Found routes are in walking order and, with smoothing on, smoothed.
#pragma once

#include "paths/node_td.h"
#include "paths/path_search.h"
#include "core/startup_hook.h"
#include "platform/component.h"
#include "platform/handle.h"

#include <glm/vec3.hpp>

#include <deque>
#include <functional>
#include <memory>

namespace td {

// Receives a found route (empty when there is none).
using SetPathCallbackTD = std::function<void(Route wp)>;

// One waiting request.
struct SearchQueue {
  // Nodes of `graph`, which the request holds: they live as long as it.
  NodeTD* startNode = nullptr;
  NodeTD* endNode = nullptr;
  std::shared_ptr<NodeGraph> graph;
  SetPathCallbackTD callBackFunc;

  SearchQueue(NodeTD* start, NodeTD* end, std::shared_ptr<NodeGraph> g, SetPathCallbackTD cb)
      : startNode(start), endNode(end), graph(std::move(g)), callBackFunc(std::move(cb)) {}
};

class PathFinder : public vk::Component, public StartupHook {
  VK_COMPONENT(PathFinder)

  enum class PathSmoothing_ { Off = 0, On = 1 };

  std::deque<SearchQueue> searchQueueList;  // waiting requests, oldest first
  bool searching = false;                   // an asynchronous search is running
  static inline vk::Handle<PathFinder> instance;
  PathSmoothing_ pathSmoothing = PathSmoothing_::On;  // designer-set: smooth found routes
  int ScanNodeLimitPerFrame = 1000;  // designer-set: nodes an asynchronous search takes per frame

  PathFinder() = default;
  PathFinder(const PathFinder& o)
      : Component(o), pathSmoothing(o.pathSmoothing), ScanNodeLimitPerFrame(o.ScanNodeLimitPerFrame) {}

  // ---- requests ----

  // Searches a route from startN to endN over the graph and hands it to
  // the callback; creates the path finder when the scene has none. When
  // idle the search starts at once (and a small one answers before this
  // returns); otherwise it waits its turn.
  static void GetPath(NodeTD* startN, NodeTD* endN, std::shared_ptr<NodeGraph> graph,
                      SetPathCallbackTD callBackFunc);
  void GetPath_(NodeTD* startN, NodeTD* endN, std::shared_ptr<NodeGraph> graph,
                SetPathCallbackTD callBackFunc);

  // The route from startN to endN with blockN (if any) taken as occupied,
  // searched to the end now; empty when there is none. Never disturbs an
  // asynchronous search of the same graph that is paused between frames.
  static Route ForceSearch(NodeTD* startN, NodeTD* endN, NodeTD* blockN, NodeGraph& graph);
  // The same into `out`, reusing its storage (a dragged tower asks every frame).
  static void ForceSearch(NodeTD* startN, NodeTD* endN, NodeTD* blockN, NodeGraph& graph, Route& out);

  // The node nearest to `point` in straight-line distance: searchMode 0
  // any node, 1 walkable nodes, 2 occupied nodes; ties go to the earlier
  // node; none when no node qualifies.
  static NodeTD* GetNearestNode(glm::vec3 point, NodeGraph& graph, int searchMode = 1);

  // ---- route lists ----

  // With smoothing on, the three-point moving average of the list in place.
  static Route& SmoothPath(Route& p);
  static Route& MeanSmoothPath(Route& p) { return td::MeanSmoothPath(p); }
  static Route InvertArray(const Route& p) { return td::InvertArray(p); }
  static void ResetGraph(NodeGraph& graph) { td::ResetGraph(graph); }

  // Creates a "PathFinder" object carrying one when the scene has none.
  static void Init();

  // ---- engine hooks ----
  void Awake() override;
  // Game control brings the scene's one up early in its set-up.
  [[nodiscard]] StartupStep GetStartupStep() const override { return StartupStep::PathFinder; }
  void RunStartupStep() override { vk::RunAwakeNow(this); }
  void Update() override;
  void OnDestroy() override;

 private:
  vk::Routine SearchRoutine_(NodeTD* startN, NodeTD* endN, std::shared_ptr<NodeGraph> graph,
                             SetPathCallbackTD callBackFunc);

  RouteSearch asyncSearch_;  // the one asynchronous search, reused
  RouteSearch forceSearch_;  // the immediate searches, apart from it
};

}  // namespace td
