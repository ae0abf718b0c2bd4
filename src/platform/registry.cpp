#include "platform/registry.h"

#include "platform/log.h"

#include <typeindex>
#include <unordered_map>

namespace vk {

// Engine files that register components and that nothing else may name
// (content is their only user): naming them here keeps the linker from
// leaving them out of a program. An engine file that registers components
// adds its function to this list.
void KeepColliderTypes();
void KeepInterfaceTypes();
void KeepRenderTypes();

namespace {

void KeepEngineTypes() {
  KeepColliderTypes();
  KeepInterfaceTypes();
  KeepRenderTypes();
}

struct Table {
  std::vector<std::unique_ptr<ComponentType>> types;
  std::unordered_map<std::string, const ComponentType*> byName;
  std::unordered_map<std::type_index, const ComponentType*> byCpp;
};

Table& TheTable() {
  static Table t;
  static const bool kept = (KeepEngineTypes(), true);
  (void)kept;
  return t;
}

// Lists and records are walked only when they can hold a reference that
// points into the copied tree; shared records stay shared, so they never do.
bool HoldsRefs(const TypeInfo& t) {
  if (t.holdsRefs >= 0) return t.holdsRefs != 0;
  bool refs = false;
  switch (t.kind) {
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::TransformRef:
      refs = true;
      break;
    case FieldKind::List:
      refs = HoldsRefs(*t.element);
      break;
    case FieldKind::Record:
      t.holdsRefs = 0;  // a record that contains itself through a list
      if (const RecordInfo* r = RecordOf(t))
        for (const FieldInfo& f : r->fields) refs = refs || HoldsRefs(*f.type);
      break;
    default:
      break;
  }
  t.holdsRefs = refs ? 1 : 0;
  return refs;
}

void RemapValue(const TypeInfo& t, void* p, const CloneMap& map) {
  switch (t.kind) {
    case FieldKind::ObjectRef: {
      GameObject* g = t.getObject(p);
      if (GameObject* m = map.Map(g); m != g) t.setObject(p, m);
      return;
    }
    case FieldKind::ComponentRef: {
      Component* c = t.getComponent(p);
      if (Component* m = map.Map(c); m != c) t.setComponent(p, m);
      return;
    }
    case FieldKind::TransformRef: {
      Transform* tr = t.getTransform(p);
      if (!tr) return;
      GameObject* g = tr->gameObject();
      if (GameObject* m = map.Map(g); m != g) t.setTransform(p, &m->transform());
      return;
    }
    case FieldKind::List:
      if (!HoldsRefs(*t.element)) return;
      for (std::size_t i = 0, n = t.listSize(p); i < n; ++i) RemapValue(*t.element, t.listAt(p, i), map);
      return;
    case FieldKind::Record:
      if (!HoldsRefs(t)) return;
      for (const FieldInfo& f : RecordOf(t)->fields)
        if (HoldsRefs(*f.type)) RemapValue(*f.type, f.address(p), map);
      return;
    default:
      return;
  }
}

}  // namespace

void ComponentRegistry::Register(ComponentType type) {
  Table& t = TheTable();
  if (t.byName.count(type.name)) {
    LogWarning("component type {} is registered twice; the first one stays", type.name);
    return;
  }
  t.types.push_back(std::make_unique<ComponentType>(std::move(type)));
  const ComponentType* c = t.types.back().get();
  t.byName.emplace(c->name, c);
  t.byCpp.emplace(std::type_index(*c->cppType), c);
  SetRemapFieldsHook(&RemapRegisteredFields);
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  const Table& t = TheTable();
  const auto it = t.byName.find(std::string(name));
  return it == t.byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::TypeOf(const Component& c) {
  const Table& t = TheTable();
  const auto it = t.byCpp.find(std::type_index(typeid(c)));
  return it == t.byCpp.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::All() {
  std::vector<const ComponentType*> out;
  for (const auto& c : TheTable().types) out.push_back(c.get());
  return out;
}

void RemapRegisteredFields(Component& copy, const CloneMap& map) {
  const ComponentType* type = ComponentRegistry::TypeOf(copy);
  if (!type) return;
  RemapValue(*type->type, type->record(&copy), map);
}

}  // namespace vk
