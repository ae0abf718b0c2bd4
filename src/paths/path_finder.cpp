/*
 * Answers route requests over platform grids in two ways. GetPath starts a routine that may spread
 * its search over several frames, or queues the request while another runs; Update later starts
 * queued ones, and the result goes to the callback. ForceSearch finishes before it returns. Both
 * smooth a route that is not empty, and both create the shared instance first if there is none.
 */
#include "paths/path_finder.h"

#include "platform/game_object.h"

#include <glm/geometric.hpp>

#include <limits>
#include "platform/registry.h"

namespace td {

// ---------------------------------------------------------------------------
// Called once at start

void PathFinder::Awake() {
  if (!instance) instance = this;
}

void PathFinder::OnDestroy() {
  // Only the registered finder clears the handle, so destroying a second one leaves the first in
  // use.
  if (instance.get() == this) instance.Reset();
}

void PathFinder::Init() {
  if (instance) return;
  vk::GameObject* go = vk::GameObject::Create("PathFinder");
  PathFinder* finder = go->AddComponent<PathFinder>();
  if (!instance) instance = finder;  // an object made outside the frame wakes later
}

// ---------------------------------------------------------------------------
// Requests

void PathFinder::GetPath(NodeTD* startN, NodeTD* endN, std::shared_ptr<NodeGraph> graph,
                         SetPathCallbackTD callBackFunc) {
  Init();
  instance->GetPath_(startN, endN, std::move(graph), std::move(callBackFunc));
}

void PathFinder::GetPath_(NodeTD* startN, NodeTD* endN, std::shared_ptr<NodeGraph> graph,
                          SetPathCallbackTD callBackFunc) {
  // All asynchronous requests share asyncSearch_, and starting another now would overwrite the
  // paused one's state.
  if (searching) {
    searchQueueList.emplace_back(startN, endN, std::move(graph), std::move(callBackFunc));
    return;
  }
  StartRoutine(SearchRoutine_(startN, endN, std::move(graph), std::move(callBackFunc)));
}

// The asynchronous search: takes at most ScanNodeLimitPerFrame + 1 nodes a
// frame. The callback runs before `searching` clears, so a request made from
// inside it (a creep re-routing on a route change) waits in the queue.
vk::Routine PathFinder::SearchRoutine_(NodeTD* startN, NodeTD* endN, std::shared_ptr<NodeGraph> graph,
                                       SetPathCallbackTD callBackFunc) {
  searching = true;
  Route result;
  // Without a graph the search is skipped, and the callback still runs with an empty route.
  if (graph) {
    // The routine holds its own shared_ptr to the graph, so the nodes outlive the pauses even if
    // the caller lets go of it.
    asyncSearch_.Begin(*graph, startN, endN);
    // Each pass gets a fresh budget: at the default 1000, a search that takes 2500 nodes needs
    // three passes and so waits for two frames.
    while (asyncSearch_.Run(ScanNodeLimitPerFrame) == RouteSearch::Status::Paused) {
      co_await vk::NextFrame();
    }
    asyncSearch_.CopyRoute(result);
    if (!result.empty()) SmoothPath(result);
  }
  if (callBackFunc) callBackFunc(std::move(result));
  searching = false;
}

Route PathFinder::ForceSearch(NodeTD* startN, NodeTD* endN, NodeTD* blockN, NodeGraph& graph) {
  Route result;
  ForceSearch(startN, endN, blockN, graph, result);
  return result;
}

void PathFinder::ForceSearch(NodeTD* startN, NodeTD* endN, NodeTD* blockN, NodeGraph& graph, Route& out) {
  Init();
  // A separate search object from the asynchronous one, reused by every forced search.
  RouteSearch& search = instance->forceSearch_;
  search.Begin(graph, startN, endN, blockN);
  search.Run();
  search.CopyRoute(out);
  if (!out.empty()) SmoothPath(out);
}

NodeTD* PathFinder::GetNearestNode(glm::vec3 point, NodeGraph& graph, int searchMode) {
  if (searchMode < 0 || searchMode > 2) return nullptr;
  NodeTD* best = nullptr;
  float bestDist = std::numeric_limits<float>::infinity();
  for (NodeTD& n : graph) {
    if (searchMode == 1 && !n.walkable) continue;
    if (searchMode == 2 && n.walkable) continue;
    const float d = glm::distance(point, n.pos);
    // The strict comparison keeps the earlier node on a tie, and best stays null if the mode
    // filters out every node.
    if (d < bestDist) {
      bestDist = d;
      best = &n;
    }
  }
  return best;
}

Route& PathFinder::SmoothPath(Route& p) {
  // With no finder in the scene the mode falls back to On, so smoothing works without creating
  // one.
  const PathSmoothing_ mode = instance ? instance->pathSmoothing : PathSmoothing_::On;
  return mode == PathSmoothing_::On ? td::MeanSmoothPath(p) : p;
}

// ---------------------------------------------------------------------------
// Called every frame

// Starts the oldest waiting request when no search runs: one per frame.
void PathFinder::Update() {
  if (searching || searchQueueList.empty()) return;
  // Taken off the queue before it starts, because a short search can run its callback inside
  // StartRoutine, and that callback may append new requests.
  SearchQueue next = std::move(searchQueueList.front());
  searchQueueList.pop_front();
  StartRoutine(SearchRoutine_(next.startNode, next.endNode, std::move(next.graph),
                              std::move(next.callBackFunc)));
}


// ============================================================ designer-set fields

VK_ENUM(PathFinder::PathSmoothing_, Off, On);

VK_REGISTER_COMPONENT(PathFinder, f) {
  f.Add("pathSmoothing", &PathFinder::pathSmoothing);
  f.Add("ScanNodeLimitPerFrame", &PathFinder::ScanNodeLimitPerFrame);
}

}  // namespace td
