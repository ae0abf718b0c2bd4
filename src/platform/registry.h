// The component types content files may name, with their designer-set
// fields. A component type registers itself in its own .cpp:
//
//   VK_REGISTER_COMPONENT(UnitTower, f) {
//     f.Base<Unit>();
//     f.Add("unitName", &UnitTower::unitName);  // fields as in fields.h
//   }
//
// The class declares VK_COMPONENT(UnitTower) in its body so that copies of
// templates can copy it. Spawning a copy remaps every registered reference
// field that points inside the copied tree to the copy's own object or
// component; references to other templates and content records stay shared.
#pragma once

#include "platform/component.h"
#include "platform/fields.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace vk {

struct ComponentType {
  std::string name;
  std::unique_ptr<Component> (*create)() = nullptr;
  const TypeInfo* type = nullptr;  // fields
  const std::type_info* cppType = nullptr;
  // The component as the record its fields are addressed from.
  void* (*record)(Component*) = nullptr;
};

class ComponentRegistry {
 public:
  static void Register(ComponentType type);
  // By the name content files write ("UnitTower"); none when unknown.
  [[nodiscard]] static const ComponentType* Find(std::string_view name);
  // The registered type of a live component; none when it was never registered.
  [[nodiscard]] static const ComponentType* TypeOf(const Component& c);
  [[nodiscard]] static std::vector<const ComponentType*> All();
};

// Points every registered reference field of `copy` (its own fields and
// those inside its records and lists) that refers into the copied tree at
// the copy's counterpart. Installed as the engine's remap hook.
void RemapRegisteredFields(Component& copy, const CloneMap& map);

template <class T>
bool RegisterComponentType(const char* name, void (*declare)(Fields<T>&)) {
  static_assert(std::is_base_of_v<Component, T>, "not a component");
  RegisterFields<T>(name, declare);
  ComponentType t;
  t.name = detail::BareName(name);
  t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  t.type = ::vk::TypeOf<T>();
  t.cppType = &typeid(T);
  t.record = [](Component* c) -> void* { return static_cast<T*>(c); };
  ComponentRegistry::Register(std::move(t));
  return true;
}

}  // namespace vk

// The statics it makes are numbered by __COUNTER__, so files compiled together
// in one batch never clash.
#define VK_REGISTER_COMPONENT(T, f) VK_REGISTER_COMPONENT_AT_(T, f, __COUNTER__)
#define VK_REGISTER_COMPONENT_AT_(T, f, line) VK_REGISTER_COMPONENT_AT2_(T, f, line)
#define VK_REGISTER_COMPONENT_AT2_(T, f, line)                                               \
  static void vkDeclareComponent_##line(::vk::Fields<T>& f);                                 \
  [[maybe_unused]] static const bool vkComponentRegistered_##line =                          \
      ::vk::RegisterComponentType<T>(#T, &vkDeclareComponent_##line);                        \
  static void vkDeclareComponent_##line(::vk::Fields<T>& f)
