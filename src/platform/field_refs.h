// The reference kinds of designer-set fields (see fields.h): scene objects,
// components and transforms, by raw pointer or by handle.
#pragma once

#include "platform/fields.h"
#include "platform/game_object.h"

#include <type_traits>

namespace vk::detail {

// Strips one pointer level but keeps a const on the pointee: `Unit*` gives Unit, `const Unit*`
// gives const Unit.
template <class T>
struct RefTarget {
  using type = std::remove_pointer_t<T>;
};
template <class T>
struct RefTarget<Handle<T>> {
  using type = T;
};

// Gives a raw pointer for either kind of field, so one getter body serves pointers and handles.
template <class F>
auto* RefGet(const F& field) {
  if constexpr (IsHandle<F>::value) return field.get();
  else return field;
}

// Picks the kind from the pointed-to type. The is_base_of test needs that type complete, so code
// declaring a component reference must see the component's definition, not just a forward
// declaration.
template <class T>
void FillReference(TypeInfo& t) {
  using U = std::remove_const_t<typename RefTarget<T>::type>;
  if constexpr (std::is_same_v<U, GameObject>) {
    // U has already lost its const, so this tests the unstripped target.
    static_assert(!std::is_const_v<typename RefTarget<T>::type>, "a reference field is not const");
    t.kind = FieldKind::ObjectRef;
    t.name = "object reference";
    t.targetName = "object";
    t.getObject = [](const void* p) -> GameObject* { return RefGet(*static_cast<const T*>(p)); };
    t.setObject = [](void* p, GameObject* g) { *static_cast<T*>(p) = g; };
  } else if constexpr (std::is_same_v<U, Transform>) {
    // Handle<Transform> would also reach this branch; only the raw pointer passes.
    static_assert(std::is_pointer_v<T>, "a transform is referenced by Transform*");
    t.kind = FieldKind::TransformRef;
    t.name = "transform reference";
    t.targetName = "transform";
    t.getTransform = [](const void* p) -> Transform* { return *static_cast<const T*>(p); };
    t.setTransform = [](void* p, Transform* tr) { *static_cast<T*>(p) = tr; };
  } else if constexpr (std::is_base_of_v<Component, U>) {
    t.kind = FieldKind::ComponentRef;
    t.name = "component reference";
    if constexpr (requires { U::kTypeName; }) t.targetName = BareName(U::kTypeName);
    else t.targetName = "component";
    t.getComponent = [](const void* p) -> Component* { return RefGet(*static_cast<const T*>(p)); };
    // A component of another type casts to null, and that null is assigned; isComponent can tell
    // beforehand.
    t.setComponent = [](void* p, Component* c) { *static_cast<T*>(p) = dynamic_cast<U*>(c); };
    t.findComponent = [](GameObject* g) -> Component* { return g ? g->GetComponent<U>() : nullptr; };
    t.isComponent = [](const Component* c) { return dynamic_cast<const U*>(c) != nullptr; };
  } else {
    // The condition depends on T, so it fires only when this branch is chosen.
    static_assert(sizeof(T) == 0, "a reference field points at a GameObject, a Transform or a component");
  }
}

}  // namespace vk::detail
