#include "paths/path_search.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>

namespace td {

float NodeDistance(glm::vec3 a, glm::vec3 b) noexcept { return glm::distance(a, b); }

Route& MeanSmoothPath(Route& p) {
  if (p.size() > 2) {
    for (std::size_t i = 1; i + 1 < p.size(); ++i) p[i] = (p[i - 1] + p[i] + p[i + 1]) / 3.0f;
  }
  return p;
}

Route InvertArray(const Route& p) { return Route(p.rbegin(), p.rend()); }

void ResetGraph(NodeGraph& graph) {
  for (NodeTD& n : graph) {
    n.listState = ListStateTD_::Unassigned;
    n.parent = nullptr;
  }
}

// ---------------------------------------------------------------------------
// The heap search

namespace {

constexpr std::uint64_t kEmptyKey = ~std::uint64_t{0};
// The open list is a four-way heap: half the levels of a binary one, and
// the four children of a position sit side by side, so a pop walks a
// shorter chain of dependent loads. Empty keys past the end let the walk
// compare all four children without a bounds test.
constexpr std::size_t kHeapPad = 5;

// Scores are never negative (step costs and distances are not), and the
// bits of non-negative floats order as the floats do, so one integer
// comparison orders by F and then by slot.
inline std::uint64_t KeyOf(float f, std::int32_t slot) noexcept {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return (static_cast<std::uint64_t>(bits) << 32) | static_cast<std::uint32_t>(slot);
}

inline std::int32_t SlotOf(std::uint64_t key) noexcept {
  return static_cast<std::int32_t>(key & 0xffffffffu);
}

}  // namespace

void RouteSearch::Begin(const NodeGraph& graph, const NodeTD* start, const NodeTD* end,
                        const NodeTD* blocked) {
  graph_ = &graph;
  start_ = graph.IndexOf(start);
  end_ = graph.IndexOf(end);
  blocked_ = graph.IndexOf(blocked);
  current_ = start_;
  expanded_ = 0;
  // Only the heap positions the last search used can hold keys.
  std::fill(heap_.begin(), heap_.begin() + std::min<std::size_t>(heap_.size(), slotCount_ + kHeapPad), kEmptyKey);
  heapSize_ = 0;
  freeHead_ = 0;
  freeCount_ = 0;
  slotCount_ = 0;
  if (start_ < 0 || end_ < 0 || !graph.linksReady()) {
    status_ = Status::NoRoute;
    current_ = -1;
    return;
  }
  const std::size_t n = graph.size();
  if (cells_.size() < n) {
    cells_.resize(n, Cell{0.0f, 0.0f, -1, -1});
    marks_.resize(n, 0);
    heap_.resize(n + kHeapPad, kEmptyKey);
    slotNode_.resize(n + 1);
    slotPos_.resize(n + 1);
    freeSlots_.resize(n + 1);
  }
  if (base_ >= 0xfffffff0u) {  // the marks would wrap: forget every old one
    std::fill(marks_.begin(), marks_.end(), 0u);
    base_ = 0;
  }
  base_ += 3;
  Cell& s = cells_[static_cast<std::size_t>(start_)];
  marks_[static_cast<std::size_t>(start_)] = base_;
  s.g = 0.0f;
  s.h = NodeDistance(graph.links().pos[static_cast<std::size_t>(start_)],
                     graph.links().pos[static_cast<std::size_t>(end_)]);
  s.parent = -1;
  status_ = Status::Paused;
}

std::int32_t RouteSearch::TakeSlot() noexcept {
  if (freeCount_ == 0) return slotCount_++;
  const std::int32_t slot = freeSlots_[freeHead_];
  if (++freeHead_ == freeSlots_.size()) freeHead_ = 0;
  --freeCount_;
  return slot;
}

void RouteSearch::Expand(std::int32_t current) {
  const NodeGraph::Links& L = graph_->links();
  const NodeGraph& graph = *graph_;
  const std::uint32_t open = base_ + 1;
  const std::uint32_t closed = base_ + 2;
  std::uint32_t* marks = marks_.data();
  marks[current] = closed;
  const float g = cells_[static_cast<std::size_t>(current)].g;
  const glm::vec3 target = L.pos[static_cast<std::size_t>(end_)];
  const std::int32_t last = L.first[static_cast<std::size_t>(current) + 1];
  // Scoring and opening are one pass: a neighbour that is not walkable is
  // scored but never opened, and nothing ever reads those scores.
  for (std::int32_t k = L.first[static_cast<std::size_t>(current)]; k < last; ++k) {
    const std::int32_t j = L.target[static_cast<std::size_t>(k)];
    const std::uint32_t mark = marks[j];
    if (mark == open) {
      Cell& n = cells_[static_cast<std::size_t>(j)];
      const float t = g + L.cost[static_cast<std::size_t>(k)];
      if (t < n.g) {
        n.parent = current;
        n.g = t;
        SiftUp(slotPos_[static_cast<std::size_t>(n.slot)], KeyOf(n.g + n.h, n.slot));
      }
    } else if (mark < base_) {
      if (!graph.walkable(static_cast<std::size_t>(j)) || j == blocked_) continue;
      marks[j] = open;
      Cell& n = cells_[static_cast<std::size_t>(j)];
      n.g = g + L.cost[static_cast<std::size_t>(k)];
      n.h = NodeDistance(L.pos[static_cast<std::size_t>(j)], target);
      n.parent = current;
      n.slot = TakeSlot();
      slotNode_[static_cast<std::size_t>(n.slot)] = j;
      HeapPush(KeyOf(n.g + n.h, n.slot));
    }
  }
}

RouteSearch::Status RouteSearch::Run(int nodeBudget) {
  if (status_ != Status::Paused) return status_;
  int taken = 0;
  for (;;) {
    if (current_ == end_) return status_ = Status::Found;
    if (trace_ != nullptr) trace_->push_back(current_);
    ++expanded_;
    Expand(current_);
    if (slotCount_ < 1 || heapSize_ == 0) return status_ = Status::NoRoute;
    const std::int32_t slot = SlotOf(HeapPop());
    std::size_t back = freeHead_ + freeCount_;
    if (back >= freeSlots_.size()) back -= freeSlots_.size();
    freeSlots_[back] = slot;
    ++freeCount_;
    current_ = slotNode_[static_cast<std::size_t>(slot)];
    if (nodeBudget >= 0 && ++taken > nodeBudget) return status_ = Status::Paused;
  }
}

void RouteSearch::CopyRoute(Route& out) const {
  out.clear();
  if (status_ != Status::Found) return;
  const auto& pos = graph_->links().pos;
  for (std::int32_t i = end_; i >= 0; i = cells_[static_cast<std::size_t>(i)].parent) {
    out.push_back(pos[static_cast<std::size_t>(i)]);
    if (i == start_) break;
  }
  std::reverse(out.begin(), out.end());
}

void RouteSearch::HeapPush(std::uint64_t key) { SiftUp(heapSize_++, key); }

void RouteSearch::SiftUp(std::int32_t pos, std::uint64_t key) {
  std::uint64_t* h = heap_.data();
  while (pos > 0) {
    const std::int32_t up = (pos - 1) >> 2;
    const std::uint64_t parent = h[up];
    if (parent <= key) break;
    h[pos] = parent;
    slotPos_[static_cast<std::size_t>(SlotOf(parent))] = pos;
    pos = up;
  }
  h[pos] = key;
  slotPos_[static_cast<std::size_t>(SlotOf(key))] = pos;
}

// Takes the smallest key. The hole left at the top walks down along the
// smallest children to a leaf, and the last key climbs back up from there:
// the last key is usually large, so it rarely climbs far, and the descent
// needs no comparison with it.
std::uint64_t RouteSearch::HeapPop() {
  std::uint64_t* h = heap_.data();
  const std::uint64_t top = h[0];
  const std::int32_t n = --heapSize_;
  const std::uint64_t key = h[n];
  h[n] = kEmptyKey;  // positions past the end stay empty: no bounds test below
  if (n == 0) return top;
  std::int32_t pos = 0;
  for (std::int32_t c = 1; c < n; c = 4 * pos + 1) {
    const std::uint64_t a = h[c];
    const std::uint64_t b = h[c + 1];
    const std::uint64_t x = h[c + 2];
    const std::uint64_t y = h[c + 3];
    const bool ab = b < a;
    const bool xy = y < x;
    const std::uint64_t m0 = ab ? b : a;
    const std::uint64_t m1 = xy ? y : x;
    const std::int32_t i0 = c + (ab ? 1 : 0);
    const std::int32_t i1 = c + 2 + (xy ? 1 : 0);
    const bool second = m1 < m0;
    const std::uint64_t m = second ? m1 : m0;
    const std::int32_t child = second ? i1 : i0;
    h[pos] = m;
    slotPos_[static_cast<std::size_t>(SlotOf(m))] = pos;
    pos = child;
  }
  SiftUp(pos, key);
  return top;
}

// ---------------------------------------------------------------------------
// The slot-scan search on the node fields

SlotScanResult SlotScanSearch(NodeGraph& graph, NodeTD* start, NodeTD* end, NodeTD* blocked) {
  SlotScanResult result;
  if (start == nullptr || end == nullptr) return result;
  const bool blockedWasWalkable = blocked != nullptr && blocked->walkable;
  if (blocked != nullptr) blocked->walkable = false;

  std::vector<NodeTD*> slots(graph.size(), nullptr);
  std::size_t count = 0;
  std::deque<std::size_t> emptied;
  NodeTD* current = start;
  for (;;) {
    if (current == end) {
      result.found = true;
      break;
    }
    current->listState = ListStateTD_::Close;
    result.expanded.push_back(graph.IndexOf(current));
    current->ProcessNeighbour(*end);
    for (NodeTD* n : current->neighbourNode) {
      if (n->listState != ListStateTD_::Unassigned || !n->walkable) continue;
      n->listState = ListStateTD_::Open;
      if (!emptied.empty()) {
        slots[emptied.front()] = n;
        emptied.pop_front();
      } else {
        slots[count++] = n;
      }
    }
    if (count < 1) break;
    std::size_t best = count;
    for (std::size_t s = 0; s < count; ++s) {
      if (slots[s] == nullptr) continue;
      if (best == count || slots[s]->scoreF < slots[best]->scoreF) best = s;
    }
    if (best == count) break;
    current = slots[best];
    slots[best] = nullptr;
    emptied.push_back(best);
  }

  if (result.found) {
    for (NodeTD* n = end; n != nullptr; n = n->parent) result.route.push_back(n->pos);
    result.route = InvertArray(result.route);
  }
  if (blocked != nullptr) blocked->walkable = blockedWasWalkable;
  ResetGraph(graph);
  return result;
}

}  // namespace td
