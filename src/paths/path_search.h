// The route search across a platform grid (A*), and the small list helpers
// the path finder applies to its results.
//
// Which node the search takes next decides which of several equally short
// routes the creeps walk, so the rule is fixed: the open node with the
// smallest F score, ties going to the node that holds the lowest open-list
// slot. Slots are handed out in order and reused first-in first-out once
// freed. `RouteSearch` keeps that rule with an indexed four-way heap keyed on
// (F, slot); `SlotScanSearch` is the plain form of the same rule (a slot
// array scanned from the start for the minimum) kept as the reference the
// heap is checked against.
#pragma once

#include "paths/node_td.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace td {

using Route = std::vector<glm::vec3>;

// Straight-line 3D distance: the heuristic toward the target.
[[nodiscard]] float NodeDistance(glm::vec3 a, glm::vec3 b) noexcept;

// Three-point moving average in place: each inner point becomes the mean of
// itself, its already smoothed predecessor and its successor. The ends never
// move; lists of two points or fewer are left alone.
Route& MeanSmoothPath(Route& p);

// A new list with the points in reverse order.
[[nodiscard]] Route InvertArray(const Route& p);

// One search, resumable across frames. Its scores and list marks live in
// the search, never in the nodes, so searches on the same graph (a paused
// one and an immediate one) never disturb each other. The buffers are
// kept between searches: a search that reuses its object allocates nothing
// once it has seen its largest graph.
class RouteSearch {
 public:
  enum class Status : std::uint8_t { Found, NoRoute, Paused };

  // Starts a search from `start` to `end` over `graph`, with `blocked` (if
  // any) treated as not walkable. Missing or foreign nodes find no route.
  void Begin(const NodeGraph& graph, const NodeTD* start, const NodeTD* end,
             const NodeTD* blocked = nullptr);

  // Runs until the route is found, there is none, or more than
  // `nodeBudget` nodes were taken from the open list in this call (then
  // Paused; the next call goes on). A negative budget means no limit.
  Status Run(int nodeBudget = -1);

  // The route found, from start to end, appended to `out` (cleared first).
  // Empty when there is none.
  void CopyRoute(Route& out) const;

  // When set, the index of every node expanded is appended, in order.
  void RecordExpansions(std::vector<int>* out) noexcept { trace_ = out; }

  [[nodiscard]] Status status() const noexcept { return status_; }
  [[nodiscard]] int expandedCount() const noexcept { return expanded_; }
  // The most nodes the open list held at once.
  [[nodiscard]] int openPeak() const noexcept { return slotCount_; }
  [[nodiscard]] const NodeGraph* graph() const noexcept { return graph_; }

 private:
  // Scratch of one node for this search.
  struct Cell {
    float g;
    float h;
    std::int32_t parent;
    std::int32_t slot;
  };

  void Expand(std::int32_t current);
  std::int32_t TakeSlot() noexcept;
  void HeapPush(std::uint64_t key);
  std::uint64_t HeapPop();
  void SiftUp(std::int32_t pos, std::uint64_t key);

  const NodeGraph* graph_ = nullptr;
  std::int32_t start_ = -1;
  std::int32_t end_ = -1;
  std::int32_t blocked_ = -1;
  std::int32_t current_ = -1;
  std::uint32_t base_ = 0;
  Status status_ = Status::NoRoute;
  int expanded_ = 0;
  std::vector<Cell> cells_;
  // The list each node is on, apart from the cells so the common test
  // (already seen?) reads a small array: below `base_` the node is
  // untouched (Unassigned), base_ + 1 Open, base_ + 2 Close. A new search
  // raises `base_` and so forgets the last one without clearing anything.
  std::vector<std::uint32_t> marks_;
  // The open list: a four-way heap of keys (F score bits above, slot number
  // below), which orders exactly as "smallest F, then lowest slot". Slot
  // numbers index the node in each slot and the slot's heap position.
  std::vector<std::uint64_t> heap_;
  std::int32_t heapSize_ = 0;
  std::vector<std::int32_t> slotNode_;
  std::vector<std::int32_t> slotPos_;
  // Freed slots, oldest first (a ring: at most one per node).
  std::vector<std::int32_t> freeSlots_;
  std::size_t freeHead_ = 0;
  std::size_t freeCount_ = 0;
  std::int32_t slotCount_ = 0;
  std::vector<int>* trace_ = nullptr;
};

// The same search written directly on the node fields with the linear slot
// scan, run to the end at once, leaving every node Unassigned with no parent
// afterwards (`scoreG` of the start node is whatever was left there). The
// reference that `RouteSearch` must match, node for node.
struct SlotScanResult {
  bool found = false;
  Route route;                // start to end, unsmoothed
  std::vector<int> expanded;  // indices of the nodes expanded, in order
};
SlotScanResult SlotScanSearch(NodeGraph& graph, NodeTD* start, NodeTD* end, NodeTD* blocked = nullptr);

// Every node Unassigned with no parent.
void ResetGraph(NodeGraph& graph);

}  // namespace td
