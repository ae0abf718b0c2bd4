// Callbacks and multicast event slots for the game's hub.
//
// A Callback is two words: the object it calls and a thunk that knows how to
// call it. It never owns what it points at and compares by identity, so a
// panel can unsubscribe exactly the callback it subscribed. An Event keeps its
// callbacks in subscription order; raising one walks the list by index and
// allocates nothing. Subscribing and unsubscribing while the event is being
// raised is safe: a callback removed mid-raise is skipped, one added mid-raise
// is first called by the next raise.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace td {

template <class Signature>
class Callback;

template <class... A>
class Callback<void(A...)> {
 public:
  using Thunk = void (*)(void*, A...);

  constexpr Callback() noexcept = default;

  // A member function of a living object: Callback<void(int)>::Of<&Hud::OnLife>(this).
  template <auto Member, class T>
  [[nodiscard]] static Callback Of(T* object) noexcept {
    return Callback(static_cast<void*>(object), &MemberThunk<Member, T>);
  }

  // A free function or static member: Callback<void(int)>::Of<&OnLife>().
  template <void (*Function)(A...)>
  [[nodiscard]] static constexpr Callback Of() noexcept {
    return Callback(nullptr, &FunctionThunk<Function>);
  }

  // A callable object (a lambda kept in a field) that the subscriber keeps
  // alive for as long as it stays subscribed.
  template <class F>
  [[nodiscard]] static Callback Bind(F& callable) noexcept {
    static_assert(std::is_invocable_v<F&, A...>, "the callable does not take the event's payload");
    return Callback(static_cast<void*>(std::addressof(callable)), &CallableThunk<F>);
  }
  template <class F>
  static Callback Bind(F&& temporary) = delete;  // would dangle

  void operator()(A... args) const { thunk_(target_, args...); }

  [[nodiscard]] explicit operator bool() const noexcept { return thunk_ != nullptr; }
  [[nodiscard]] friend bool operator==(const Callback& a, const Callback& b) noexcept {
    return a.target_ == b.target_ && a.thunk_ == b.thunk_;
  }

 private:
  constexpr Callback(void* target, Thunk thunk) noexcept : target_(target), thunk_(thunk) {}

  template <auto Member, class T>
  static void MemberThunk(void* target, A... args) {
    (static_cast<T*>(target)->*Member)(args...);
  }
  template <void (*Function)(A...)>
  static void FunctionThunk(void*, A... args) {
    Function(args...);
  }
  template <class F>
  static void CallableThunk(void* target, A... args) {
    (*static_cast<F*>(target))(args...);
  }

  void* target_ = nullptr;
  Thunk thunk_ = nullptr;
};

// One event slot: a list of callbacks of one handler type.
template <class... A>
class Event {
 public:
  using Handler = Callback<void(A...)>;

  constexpr Event() noexcept = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Adds a callback at the end. The same callback may be subscribed twice;
  // it is then called twice.
  void Subscribe(Handler handler) {
    if (handler) handlers_.push_back(handler);
  }

  // Removes the most recently subscribed occurrence of the callback; a
  // callback that is not subscribed is ignored. The place is left empty and
  // the list squeezed once it is mostly empty places (never during a raise),
  // so thousands of creeps leaving one by one do not move the list each time.
  void Unsubscribe(Handler handler) {
    for (std::size_t i = handlers_.size(); i-- > 0;) {
      if (!(handlers_[i] == handler)) continue;
      if (raising_ == 0 && i + 1 == handlers_.size()) {
        handlers_.pop_back();
        return;
      }
      handlers_[i] = Handler();
      ++holes_;
      if (raising_ == 0 && holes_ * 2 > handlers_.size()) Compact();
      return;
    }
  }

  // Calls every callback once, in subscription order, with the payload as
  // given (references stay references).
  void Raise(A... args) {
    ++raising_;
    const std::size_t count = handlers_.size();
    for (std::size_t i = 0; i < count; ++i) {
      const Handler h = handlers_[i];  // the list may grow while h runs
      if (h) h(args...);
    }
    if (--raising_ == 0 && holes_ * 2 > handlers_.size()) Compact();
  }

  [[nodiscard]] std::size_t Count() const noexcept {
    std::size_t n = 0;
    for (const Handler& h : handlers_)
      if (h) ++n;
    return n;
  }
  [[nodiscard]] bool Empty() const noexcept { return Count() == 0; }
  [[nodiscard]] bool Contains(Handler handler) const noexcept {
    for (const Handler& h : handlers_)
      if (h && h == handler) return true;
    return false;
  }
  void Clear() {
    if (raising_ > 0) {
      for (Handler& h : handlers_) h = Handler();
      holes_ = handlers_.size();
    } else {
      handlers_.clear();
      holes_ = 0;
    }
  }

 private:
  void Compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < handlers_.size(); ++i)
      if (handlers_[i]) handlers_[out++] = handlers_[i];
    handlers_.resize(out);
    holes_ = 0;
  }

  std::vector<Handler> handlers_;
  int raising_ = 0;
  std::size_t holes_ = 0;  // empty places left by callbacks taken out
};

}  // namespace td
