// Timed routines: C++20 coroutines owned by a component.
//
//   vk::Routine Tower::ConstructRoutine() {
//     co_await vk::WaitSeconds(buildDuration);   // scaled game time
//     ...
//   }
//   StartRoutine(ConstructRoutine());
//
// Starting a routine runs it at once up to its first wait. A wait of zero or
// less ends at the next frame. Routines of an object end for good when it is
// deactivated or destroyed. `co_await Child()` starts the child at once and
// waits for it to end. Routine frames come from a pool, so starting a routine
// in steady state allocates nothing.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace vk {

class Component;
class Routine;

namespace detail {

enum class WaitKind : std::uint8_t { None, Scaled, Real, Frame, Child };

struct RoutineNode;

void* AllocRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* p, std::size_t size) noexcept;
// Starts a routine that waits inside another routine; returns its node, or
// null if it ran to its end at once.
RoutineNode* StartChild(RoutineNode* parent, Routine&& child);
void SetWait(RoutineNode* node, WaitKind kind, double until, std::int64_t frame) noexcept;
void SetWaitChild(RoutineNode* node, RoutineNode* child) noexcept;

}  // namespace detail

// Identifies a started routine so it can be stopped; stale ids do nothing.
struct RoutineId {
  std::uint32_t index = 0xffffffffu;
  std::uint32_t generation = 0;
  [[nodiscard]] bool valid() const noexcept { return index != 0xffffffffu; }
};

class Routine {
 public:
  struct promise_type {
    detail::RoutineNode* node = nullptr;

    Routine get_return_object() noexcept {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }

    static void* operator new(std::size_t size) { return detail::AllocRoutineFrame(size); }
    static void operator delete(void* p, std::size_t size) noexcept {
      detail::FreeRoutineFrame(p, size);
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) noexcept : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Drop();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Drop(); }

  // The scheduler takes the frame over.
  Handle Release() noexcept { return std::exchange(h_, nullptr); }

  // `co_await child` inside another routine.
  struct ChildAwaiter {
    Routine* child;
    detail::RoutineNode* started = nullptr;
    bool await_ready() const noexcept { return false; }
    template <typename P>
    bool await_suspend(std::coroutine_handle<P> parent) {
      started = detail::StartChild(parent.promise().node, std::move(*child));
      if (!started) return false;  // ran to its end at once: go on
      detail::SetWaitChild(parent.promise().node, started);
      return true;
    }
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{this}; }

 private:
  void Drop() noexcept {
    if (h_) h_.destroy();
    h_ = nullptr;
  }
  Handle h_ = nullptr;
};

namespace detail {
// The awaiter part every wait shares: always suspends, then the wait's own
// Suspend tells the scheduler when the routine is due again.
template <typename Wait>
struct WaitAwaiter {
  bool await_ready() const noexcept { return false; }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) const noexcept {
    static_cast<const Wait*>(this)->Suspend(h.promise().node);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of scaled game time (stops while the game is paused).
struct WaitSeconds : detail::WaitAwaiter<WaitSeconds> {
  double seconds;
  explicit WaitSeconds(double s) : seconds(s) {}
  void Suspend(detail::RoutineNode* node) const noexcept;
};

// Waits this many seconds of real time (runs on while the game is paused).
struct WaitRealSeconds : detail::WaitAwaiter<WaitRealSeconds> {
  double seconds;
  explicit WaitRealSeconds(double s) : seconds(s) {}
  void Suspend(detail::RoutineNode* node) const noexcept;
};

// Waits until the next frame.
struct NextFrame : detail::WaitAwaiter<NextFrame> {
  void Suspend(detail::RoutineNode* node) const noexcept;
};

namespace routines {

// Starts a routine owned by `owner`; runs it at once up to its first wait.
RoutineId Start(Component* owner, Routine&& r);
void Stop(RoutineId id);
// Ends every routine of the component, for good.
void StopAllOf(Component* owner);
[[nodiscard]] bool IsRunning(RoutineId id);
// Resumes every routine whose wait is over; the engine calls it once a frame.
void ResumeDue();
// Routines alive now (for figures and tests).
[[nodiscard]] std::size_t LiveCount();
// Heap allocations made for routine frames so far: blocks of frames, and
// frames too large for a block (steady state: none).
[[nodiscard]] std::size_t HeapFrameAllocations();

}  // namespace routines

}  // namespace vk
