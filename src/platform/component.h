// Components: the behaviour on scene objects.
//
// The engine calls the hooks in the order a scene engine does: Awake once
// when the object first becomes active in a scene (even if the component is
// disabled), OnEnable on every activation (pooled copies too), Start once
// before the first frame update, then FixedUpdate each fixed step, Update and
// LateUpdate each frame, OnDisable on deactivation and OnDestroy at the end.
#pragma once

#include "platform/handle.h"
#include "platform/routine.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace vk {

class GameObject;
class Transform;

// Maps the objects and components of a template to those of its copy, so
// references inside the copied tree point at the copy's own parts.
class CloneMap {
 public:
  void Add(const Tracked* from, Tracked* to) { map_[from] = to; }
  template <typename T>
  [[nodiscard]] T* Map(T* p) const {
    if (!p) return p;
    auto it = map_.find(p);
    return it == map_.end() ? p : static_cast<T*>(it->second);
  }
  template <typename T>
  void Remap(Handle<T>& h) const {
    if (T* p = h.get()) h.Reset(Map(p));
  }
  template <typename T>
  void Remap(T*& p) const {
    p = Map(p);
  }
  // A transform of the copied tree maps to the transform of the copy's
  // matching object; one outside the tree stays as it is.
  [[nodiscard]] Transform* MapTransform(Transform* t) const;

 private:
  std::unordered_map<const Tracked*, Tracked*> map_;
};

class Component : public Tracked {
 public:
  Component() = default;
  Component(const Component& o) : Tracked(o), enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  // ---- hooks ----
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Which of FixedUpdate, Update and LateUpdate the component's type
  // overrides (detail::kHook... bits), so the frame passes skip the rest
  // without touching them. VK_COMPONENT answers for its type; any other
  // type is taken to override all three.
  [[nodiscard]] virtual std::uint8_t HookMask() const noexcept;

  // ---- copying (see VK_COMPONENT) ----
  [[nodiscard]] virtual std::unique_ptr<Component> Clone() const { return nullptr; }
  [[nodiscard]] virtual const char* TypeName() const { return "Component"; }
  // Points references into the template at the copy's own objects.
  virtual void RemapReferences(const CloneMap&) {}

  [[nodiscard]] GameObject* gameObject() const noexcept { return owner_; }
  [[nodiscard]] Transform& transform() const noexcept { return *ownerTransform_; }
  [[nodiscard]] bool enabled() const noexcept { return enabled_; }
  void SetEnabled(bool on);
  [[nodiscard]] bool isActiveAndEnabled() const noexcept { return enabledCalled_; }
  [[nodiscard]] bool awoken() const noexcept { return awoken_; }
  [[nodiscard]] bool started() const noexcept { return started_; }

  template <typename T>
  [[nodiscard]] T* GetComponent() const;

  // ---- routines ----
  RoutineId StartRoutine(Routine r) { return routines::Start(this, std::move(r)); }
  void StopRoutine(RoutineId id) { routines::Stop(id); }
  void StopAllRoutines() { routines::StopAllOf(this); }

  // The scheduler's list of this component's routines.
  detail::RoutineNode* routineHead_ = nullptr;

 private:
  friend class GameObject;
  friend struct WorldAccess;
  friend struct WorldPasses;

  GameObject* owner_ = nullptr;
  Transform* ownerTransform_ = nullptr;  // the owner's, kept beside it so transform() is one load
  std::size_t listIndex_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;
  bool destroyPending_ = false;
};

// Runs a component's Awake now, before its object's turn (a manager that
// brings the others up in a fixed order). Does nothing if it already ran or
// the component is not in a scene.
void RunAwakeNow(Component* c);

}  // namespace vk

namespace vk::detail {

inline constexpr std::uint8_t kHookFixedUpdate = 1, kHookUpdate = 2, kHookLateUpdate = 4, kAllHooks = 7;

// The hooks T overrides: a hook whose name T finds in Component itself is
// the empty one. A name T cannot take the address of plainly (overloaded)
// counts as overridden.
template <typename T>
constexpr std::uint8_t HooksOf() noexcept {
  using Plain = void (Component::*)();
  std::uint8_t m = 0;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Plain>; }) m |= kHookFixedUpdate;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Plain>; }) m |= kHookUpdate;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Plain>; }) m |= kHookLateUpdate;
  return m;
}

}  // namespace vk::detail

// Declares a component type: copyable by `vk::Instantiate`, with its type
// name as content files write it and the hooks it overrides. Place at the
// top of the class body.
#define VK_COMPONENT(T)                                                          \
 public:                                                                         \
  [[nodiscard]] std::uint8_t HookMask() const noexcept override {                \
    /* a subclass that left the macro out keeps every hook */                    \
    return typeid(*this) == typeid(T) ? ::vk::detail::HooksOf<T>() : ::vk::detail::kAllHooks; \
  }                                                                              \
  [[nodiscard]] std::unique_ptr<::vk::Component> Clone() const override {       \
    return std::make_unique<T>(*this);                                           \
  }                                                                              \
  static constexpr const char* kTypeName = #T;                                   \
  [[nodiscard]] const char* TypeName() const override { return kTypeName; }            \
                                                                                 \
 public:
