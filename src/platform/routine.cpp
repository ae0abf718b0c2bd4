#include "platform/routine.h"

#include "platform/component.h"
#include "platform/time.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <new>
#include <vector>

namespace vk {
namespace detail {

struct RoutineNode {
  Routine::Handle h = nullptr;
  Component* owner = nullptr;
  std::uint32_t index = 0;
  std::uint32_t generation = 1;
  WaitKind wait = WaitKind::None;
  double until = 0;
  std::int64_t frame = 0;
  RoutineNode* child = nullptr;   // the routine this one waits on
  RoutineNode* waiter = nullptr;  // the routine waiting on this one
  RoutineNode* ownerPrev = nullptr;
  RoutineNode* ownerNext = nullptr;
  bool live = false;
  bool running = false;
  bool killed = false;
  std::uint32_t listStamp = 0;
};

namespace {

// ---- frame pool: size classes of powers of two ----
constexpr std::size_t kMinClass = 64;
constexpr int kClasses = 8;  // 64 .. 8192 bytes

struct FreeBlock {
  FreeBlock* next;
};

struct Scheduler {
  std::deque<RoutineNode> nodes;
  std::vector<RoutineNode*> freeNodes;
  std::vector<RoutineNode*> live;
  FreeBlock* freeFrames[kClasses] = {};
  std::size_t framesMade[kClasses] = {};
  std::vector<std::unique_ptr<std::byte[]>> slabs;  // every frame of a size class lives in one of these
  std::size_t heapFrames = 0;
  std::size_t liveCount = 0;
  bool compactPending = false;
  std::uint32_t stamp = 0;
};

Scheduler& S() {
  static Scheduler s;
  return s;
}

int ClassOf(std::size_t size) {
  std::size_t c = kMinClass;
  for (int i = 0; i < kClasses; ++i, c <<= 1)
    if (size <= c) return i;
  return -1;
}

// Out of nodes: three times as many as there are (at least 32), with room
// in the lists for all of them, so routines that pile up now and then grow
// the scheduler a few times instead of at every new high. The lowest new
// node is handed out first.
void AddNodes(Scheduler& s) {
  const std::size_t first = s.nodes.size();
  const std::size_t count = std::max<std::size_t>(32, 3 * first);
  for (std::size_t i = 0; i < count; ++i) {
    s.nodes.emplace_back();
    s.nodes.back().index = std::uint32_t(first + i);
  }
  s.freeNodes.reserve(s.nodes.size());
  s.live.reserve(2 * s.nodes.size());
  for (std::size_t i = s.nodes.size(); i-- > first;) s.freeNodes.push_back(&s.nodes[i]);
}

RoutineNode* NewNode(Component* owner) {
  Scheduler& s = S();
  RoutineNode* n;
  if (s.freeNodes.empty()) AddNodes(s);
  n = s.freeNodes.back();
  s.freeNodes.pop_back();
  n->owner = owner;
  n->live = true;
  n->running = n->killed = false;
  n->wait = WaitKind::None;
  n->child = n->waiter = nullptr;
  // Link at the head of the owner's list.
  RoutineNode*& head = owner->routineHead_;
  n->ownerPrev = nullptr;
  n->ownerNext = head;
  if (head) head->ownerPrev = n;
  head = n;
  s.live.push_back(n);
  ++s.liveCount;
  return n;
}

void FreeNode(RoutineNode* n) {
  Scheduler& s = S();
  if (n->h) {
    Routine::Handle h = n->h;
    n->h = nullptr;
    h.destroy();
  }
  if (n->ownerPrev) n->ownerPrev->ownerNext = n->ownerNext;
  else if (n->owner) n->owner->routineHead_ = n->ownerNext;
  if (n->ownerNext) n->ownerNext->ownerPrev = n->ownerPrev;
  n->ownerPrev = n->ownerNext = nullptr;
  n->owner = nullptr;
  n->live = false;
  ++n->generation;
  s.freeNodes.push_back(n);
  --s.liveCount;
  s.compactPending = true;
}

void Resume(RoutineNode* n);

// A routine ended or was stopped: whoever waited on it goes on.
void ReleaseWaiter(RoutineNode* n) {
  RoutineNode* w = n->waiter;
  n->waiter = nullptr;
  if (!w || !w->live || w->child != n) return;
  w->child = nullptr;
  w->wait = WaitKind::None;
  if (!w->killed && !w->running) Resume(w);
}

void Kill(RoutineNode* n) {
  if (!n->live) return;
  if (n->child) {
    RoutineNode* c = n->child;
    n->child = nullptr;
    c->waiter = nullptr;
    Kill(c);
  }
  if (n->running) {
    n->killed = true;  // ends once it suspends
    return;
  }
  RoutineNode* w = n->waiter;
  n->waiter = nullptr;
  FreeNode(n);
  if (w && w->live && !w->killed) {
    w->child = nullptr;
    w->wait = WaitKind::Frame;
    w->frame = Time::frameCount() + 1;
  }
}

void Resume(RoutineNode* n) {
  n->running = true;
  n->wait = WaitKind::None;
  n->h.resume();
  n->running = false;
  if (n->killed) {
    RoutineNode* w = n->waiter;
    n->waiter = nullptr;
    FreeNode(n);
    if (w && w->live && !w->killed) {
      w->child = nullptr;
      w->wait = WaitKind::Frame;
      w->frame = Time::frameCount() + 1;
    }
    return;
  }
  if (n->h.done()) {
    RoutineNode* w = n->waiter;
    FreeNode(n);
    if (w) {
      n->waiter = w;
      ReleaseWaiter(n);
    }
  }
}

bool Due(const RoutineNode& n) {
  switch (n.wait) {
    // A hair of tolerance: sixty frames of 1/60 s add up to a hair under one second.
    case WaitKind::Scaled: return Time::timeD() >= n.until - 1e-9;
    case WaitKind::Real: return Time::realtimeD() >= n.until - 1e-9;
    case WaitKind::Frame: return Time::frameCount() >= n.frame;
    default: return false;
  }
}

RoutineNode* Adopt(Component* owner, Routine&& r) {
  Routine::Handle h = r.Release();
  if (!h) return nullptr;
  RoutineNode* n = NewNode(owner);
  n->h = h;
  h.promise().node = n;
  return n;
}

}  // namespace

namespace {

/*
 * A size class that ran out gets three times as many frames as it has (at
 * least eight, at most a megabyte's worth) in one block: a battle whose
 * shots in flight creep upwards now and then makes a handful of blocks, not
 * one allocation per new high.
 */
void AddFrames(Scheduler& s, int c) {
  const std::size_t size = kMinClass << c;
  const std::size_t count =
      std::clamp<std::size_t>(3 * s.framesMade[c], 8, std::max<std::size_t>(1, (1u << 20) / size));
  s.slabs.push_back(std::make_unique<std::byte[]>(size * count));
  ++s.heapFrames;
  std::byte* block = s.slabs.back().get();
  for (std::size_t i = count; i-- > 0;) {
    auto* b = reinterpret_cast<FreeBlock*>(block + i * size);
    b->next = s.freeFrames[c];
    s.freeFrames[c] = b;
  }
  s.framesMade[c] += count;
}

}  // namespace

void* AllocRoutineFrame(std::size_t size) {
  Scheduler& s = S();
  const int c = ClassOf(size);
  if (c < 0) {
    ++s.heapFrames;
    return ::operator new(size);
  }
  if (!s.freeFrames[c]) AddFrames(s, c);
  FreeBlock* b = s.freeFrames[c];
  s.freeFrames[c] = b->next;
  return b;
}

void FreeRoutineFrame(void* p, std::size_t size) noexcept {
  const int c = ClassOf(size);
  if (c < 0) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = S().freeFrames[c];
  S().freeFrames[c] = b;
}

RoutineNode* StartChild(RoutineNode* parent, Routine&& child) {
  Component* owner = parent ? parent->owner : nullptr;
  if (!owner) return nullptr;
  RoutineNode* n = Adopt(owner, std::move(child));
  if (!n) return nullptr;
  const std::uint32_t gen = n->generation;
  Resume(n);
  // Still alive and waiting: the parent waits on it.
  if (n->live && n->generation == gen) {
    n->waiter = parent;
    return n;
  }
  return nullptr;
}

void SetWait(RoutineNode* node, WaitKind kind, double until, std::int64_t frame) noexcept {
  if (!node) return;
  node->wait = kind;
  node->until = until;
  node->frame = frame;
}

void SetWaitChild(RoutineNode* node, RoutineNode* child) noexcept {
  node->wait = WaitKind::Child;
  node->child = child;
}

}  // namespace detail

using detail::WaitKind;

void WaitSeconds::Suspend(detail::RoutineNode* node) const noexcept {
  if (seconds <= 0) {
    detail::SetWait(node, WaitKind::Frame, 0, Time::frameCount() + 1);
  } else {
    detail::SetWait(node, WaitKind::Scaled, Time::timeD() + seconds, Time::frameCount() + 1);
  }
}

void WaitRealSeconds::Suspend(detail::RoutineNode* node) const noexcept {
  if (seconds <= 0) {
    detail::SetWait(node, WaitKind::Frame, 0, Time::frameCount() + 1);
  } else {
    detail::SetWait(node, WaitKind::Real, Time::realtimeD() + seconds, Time::frameCount() + 1);
  }
}

void NextFrame::Suspend(detail::RoutineNode* node) const noexcept {
  detail::SetWait(node, WaitKind::Frame, 0, Time::frameCount() + 1);
}

namespace routines {

RoutineId Start(Component* owner, Routine&& r) {
  if (!owner) return {};
  detail::RoutineNode* n = detail::Adopt(owner, std::move(r));
  if (!n) return {};
  const RoutineId id{n->index, n->generation};
  detail::Resume(n);
  return id;
}

void Stop(RoutineId id) {
  auto& s = detail::S();
  if (!id.valid() || id.index >= s.nodes.size()) return;
  detail::RoutineNode& n = s.nodes[id.index];
  if (n.live && n.generation == id.generation) detail::Kill(&n);
}

void StopAllOf(Component* owner) {
  if (!owner) return;
  // Killing may free nodes and unlink them: walk from the head each time.
  detail::RoutineNode* n = owner->routineHead_;
  while (n) {
    detail::RoutineNode* next = n->ownerNext;
    if (!n->killed) {
      detail::Kill(n);
      n = owner->routineHead_;
      // Skip nodes that are only marked (still running).
      while (n && n->killed) n = n->ownerNext;
    } else {
      n = next;
    }
  }
}

bool IsRunning(RoutineId id) {
  auto& s = detail::S();
  if (!id.valid() || id.index >= s.nodes.size()) return false;
  const detail::RoutineNode& n = s.nodes[id.index];
  return n.live && n.generation == id.generation && !n.killed;
}

void ResumeDue() {
  auto& s = detail::S();
  const std::size_t count = s.live.size();
  for (std::size_t i = 0; i < count; ++i) {
    detail::RoutineNode* n = s.live[i];
    if (!n->live || n->killed || n->running) continue;
    if (detail::Due(*n)) detail::Resume(n);
  }
  if (s.compactPending) {
    std::size_t w = 0;
    ++s.stamp;
    for (std::size_t i = 0; i < s.live.size(); ++i) {
      detail::RoutineNode* n = s.live[i];
      // A node freed and re-used stands in the list twice: keep it once.
      if (n->live && n->listStamp != s.stamp) {
        n->listStamp = s.stamp;
        s.live[w++] = n;
      }
    }
    s.live.resize(w);
    s.compactPending = false;
  }
}

std::size_t LiveCount() { return detail::S().liveCount; }
std::size_t HeapFrameAllocations() { return detail::S().heapFrames; }

}  // namespace routines
}  // namespace vk
