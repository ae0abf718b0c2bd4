// Generation-checked handles for things that die.
//
// Every scene object and component owns a slot in one table; destroying it
// bumps the slot's generation, so a handle kept by a tower for a creep that
// went back to the pool, or a manager's `instance` after its scene was
// unloaded, answers "gone" instead of dangling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vk {

namespace detail {
std::uint32_t AcquireSlot();
void ReleaseSlot(std::uint32_t slot);
[[nodiscard]] std::uint32_t SlotGeneration(std::uint32_t slot) noexcept;
void TouchSlotTable();

// The table's generations as every handle reads them, kept current by the
// table whenever it grows. A slot's generation moves on when its object
// goes, so a handle is alive exactly while its generation is the slot's.
struct SlotGenerations {
  const std::uint32_t* at = nullptr;
  std::size_t count = 0;
};
inline SlotGenerations slotGenerations;

[[nodiscard]] inline bool SlotAlive(std::uint32_t slot, std::uint32_t generation) noexcept {
  return slot < slotGenerations.count && slotGenerations.at[slot] == generation;
}
}  // namespace detail

// Base of everything a handle can point at. Copies take a slot of their own.
class Tracked {
 public:
  Tracked() : slot_(detail::AcquireSlot()), generation_(detail::SlotGeneration(slot_)) {}
  Tracked(const Tracked&) : Tracked() {}
  Tracked& operator=(const Tracked&) { return *this; }
  virtual ~Tracked() { detail::ReleaseSlot(slot_); }

  [[nodiscard]] std::uint32_t slot() const noexcept { return slot_; }
  [[nodiscard]] std::uint32_t generation() const noexcept { return generation_; }

 private:
  std::uint32_t slot_;
  std::uint32_t generation_;
};

template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT: a null handle reads naturally
  Handle(T* p) { Reset(p); }  // NOLINT: taking a handle of a live object
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) {  // NOLINT
    Reset(other.get());
  }

  void Reset(T* p = nullptr) {
    ptr_ = p;
    if (p) {
      slot_ = p->slot();
      generation_ = p->generation();
    }
  }

  [[nodiscard]] T* get() const noexcept {
    return ptr_ && detail::SlotAlive(slot_, generation_) ? ptr_ : nullptr;
  }
  T* operator->() const noexcept { return get(); }
  T& operator*() const noexcept { return *get(); }
  explicit operator bool() const noexcept { return get() != nullptr; }

  // Same target, whether alive or not.
  [[nodiscard]] bool Refers(const T* p) const noexcept { return ptr_ == p && get() != nullptr; }
  friend bool operator==(const Handle& a, const Handle& b) noexcept { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, const T* p) noexcept { return a.get() == p; }

 private:
  T* ptr_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace vk
