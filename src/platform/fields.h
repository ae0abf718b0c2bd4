// Designer-set fields: what content files may set on a component or a
// record, under which name, and of which kind.
//
// A component or record declares its fields once, in its own .cpp, under the
// names content files use:
//
//   VK_FIELDS(UnitStat, f) {
//     f.Add("damageMin", &UnitStat::damageMin);
//     f.Add("stats", &UnitTower::stats);           // a list of records
//     f.Add("turretObject", &Unit::turretObject);  // an object inside the same template
//     f.Color("color", &Shot::color);              // "#RRGGBB" or "#RRGGBBAA"
//     f.Sprite("icon", &VelkinItem::icon);         // an icon by name
//   }
//
// The kind of a field follows from its C++ type: bool, integers, float,
// double, std::string, enumerations (written by name or by number; names
// come from VK_ENUM), glm vectors, glm::quat (Euler degrees), std::vector of
// any of these, records with their own VK_FIELDS, shared records
// (std::shared_ptr<Record>: copies of the owner share them), and references
// (GameObject*, Component-derived T*, Transform*, vk::Handle<T>): a string is
// a path of child names inside the same template or scene, {"res": "Path"}
// a template loaded by resource path.
//
// Defaults are the initial values of the declarations; the loader only
// writes what a content file sets. Nothing here knows about JSON: the loader
// reads the file and writes fields through these descriptions.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace vk {

class GameObject;
class Component;
class Transform;
template <class T>
class Handle;

enum class FieldKind : std::uint8_t {
  Bool, Int, Float, Double, String, Enum,
  Vector,      // glm::vecN: `dims` floats
  Color,       // glm::vec3/vec4 written as "#RRGGBB" / "#RRGGBBAA"
  Quat,        // glm::quat written as Euler degrees [x, y, z]
  List,        // std::vector<element>
  Record,      // a nested record with its own fields
  Shared,      // std::shared_ptr<record>
  ObjectRef,   // GameObject*, Handle<GameObject>
  ComponentRef,  // T* or Handle<T>, T derived from Component
  TransformRef,  // Transform*
};

struct TypeInfo;

// Names of an enumeration's values.
struct EnumTable {
  std::vector<std::pair<std::string, long long>> values;
  [[nodiscard]] const std::string* NameOf(long long v) const;
  [[nodiscard]] const long long* ValueOf(std::string_view name) const;
};

enum FieldFlags : unsigned {
  kFieldNone = 0,
  kFieldSprite = 1u << 0,  // a string naming an icon sprite (assets/Icons/<name>.png)
};

struct FieldInfo {
  std::string name;
  const TypeInfo* type = nullptr;
  // The field's storage inside an object of the record that lists it.
  std::function<void*(void*)> address;
  unsigned flags = kFieldNone;
};

// The fields of one record or component type, its own and its bases'.
struct RecordInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  [[nodiscard]] const FieldInfo* Find(std::string_view fieldName) const;
};

// Everything the loader and the copier need to read and write one C++ type
// without knowing it.
struct TypeInfo {
  FieldKind kind = FieldKind::Int;
  std::string name;  // for messages: "float", "list of UnitStat", ...

  // Int and Enum
  long long (*getInt)(const void*) = nullptr;
  void (*setInt)(void*, long long) = nullptr;
  long long minInt = 0, maxInt = 0;
  std::unique_ptr<EnumTable> enumTable;  // Enum: filled by VK_ENUM

  int dims = 0;  // Vector and Color: floats stored

  // List and Shared: the element type
  const TypeInfo* element = nullptr;
  std::size_t (*listSize)(const void*) = nullptr;
  void (*listResize)(void*, std::size_t) = nullptr;
  void* (*listAt)(void*, std::size_t) = nullptr;
  // Shared: the record it points to (made when content sets it)
  void* (*sharedGet)(void*) = nullptr;
  void* (*sharedMake)(void*) = nullptr;

  // Record: its fields, declared by VK_FIELDS and put together on first use
  // (after every registration of the program has run, so a base's fields
  // are there whatever order the files started in). See RecordOf.
  const char* recordName = nullptr;
  void (*declare)() = nullptr;  // the type's declare function, type-erased
  RecordInfo (*buildRecord)(const TypeInfo&) = nullptr;
  mutable std::unique_ptr<RecordInfo> record;

  // References
  GameObject* (*getObject)(const void*) = nullptr;     // ObjectRef
  void (*setObject)(void*, GameObject*) = nullptr;
  Component* (*getComponent)(const void*) = nullptr;   // ComponentRef
  void (*setComponent)(void*, Component*) = nullptr;
  Component* (*findComponent)(GameObject*) = nullptr;  // the first of the type on an object
  bool (*isComponent)(const Component*) = nullptr;     // whether a component is of the type
  Transform* (*getTransform)(const void*) = nullptr;   // TransformRef
  void (*setTransform)(void*, Transform*) = nullptr;
  std::string targetName;                              // referenced type, for messages

  const std::type_info* cppType = nullptr;
  // Whether a value of this type can hold a reference that copying must
  // remap (worked out on first use; -1 not yet).
  mutable signed char holdsRefs = -1;
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};
template <class T>
struct IsGlmVec : std::false_type {};
template <glm::length_t N, glm::qualifier Q>
struct IsGlmVec<glm::vec<N, float, Q>> : std::true_type {};

// The mutable type table behind TypeOf (one entry per C++ type).
template <class T>
TypeInfo& MutableTypeOf();

const char* BareName(const char* qualified);
void SetEnumTable(TypeInfo& type, EnumTable table);
// Splits "A, B = 3, C" (the text of VK_ENUM's list) into names and values.
EnumTable ParseEnumList(std::string_view list);

template <class T>
void FillTypeInfo(TypeInfo& t);
template <class T>
void FillReference(TypeInfo& t);

}  // namespace detail

// The description of a C++ type as a field.
template <class T>
const TypeInfo* TypeOf() {
  return &detail::MutableTypeOf<T>();
}

// The fields of a record or component type; none when it declared none.
const RecordInfo* RecordOf(const TypeInfo& type);

// Colour storage: glm::vec3 or glm::vec4.
template <class T>
const TypeInfo* ColorTypeOf() {
  static_assert(std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>, "a colour is a glm::vec3 or vec4");
  static const TypeInfo info = [] {
    TypeInfo t;
    t.kind = FieldKind::Color;
    t.dims = static_cast<int>(T::length());
    t.name = t.dims == 4 ? "colour \"#RRGGBB\" or \"#RRGGBBAA\"" : "colour \"#RRGGBB\"";
    t.cppType = &typeid(T);
    return t;
  }();
  return &info;
}

// Builds the field list of record or component type T.
template <class T>
class Fields {
 public:
  explicit Fields(std::string name) { info_.name = std::move(name); }

  // A field of T (or of a base of T) under its content name.
  template <class C, class M>
  Fields& Add(std::string name, M C::*member, unsigned flags = kFieldNone) {
    static_assert(std::is_base_of_v<C, T>, "the member belongs to another type");
    return Push(std::move(name), TypeOf<M>(), member, flags);
  }
  // A colour written "#RRGGBB" or "#RRGGBBAA" (glm::vec3 or glm::vec4).
  template <class C, class M>
  Fields& Color(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member belongs to another type");
    return Push(std::move(name), ColorTypeOf<M>(), member, kFieldNone);
  }
  // An icon or sprite named by a string.
  template <class C>
  Fields& Sprite(std::string name, std::string C::*member) {
    return Add(std::move(name), member, kFieldSprite);
  }
  // Takes over every field of a base that declared its own.
  template <class B>
  Fields& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "not a base");
    const RecordInfo* base = RecordOf(*TypeOf<B>());
    if (!base) return *this;
    for (const FieldInfo& f : base->fields) {
      FieldInfo copy = f;
      copy.address = [inner = f.address](void* obj) {
        return inner(static_cast<B*>(static_cast<T*>(obj)));
      };
      info_.fields.push_back(std::move(copy));
    }
    return *this;
  }

  [[nodiscard]] RecordInfo Take() { return std::move(info_); }

 private:
  template <class C, class M>
  Fields& Push(std::string name, const TypeInfo* type, M C::*member, unsigned flags) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = type;
    f.flags = flags;
    f.address = [member](void* obj) -> void* {
      return static_cast<void*>(&(static_cast<C*>(static_cast<T*>(obj))->*member));
    };
    // A field declared again replaces the earlier one (a derived type
    // changing what a base declared).
    for (FieldInfo& old : info_.fields) {
      if (old.name == f.name) {
        old = std::move(f);
        return *this;
      }
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  RecordInfo info_;
};

// Records how to declare the fields of T; the VK_FIELDS macro calls it at
// start-up. `name` may carry namespaces ("td::UnitStat"); content and
// messages use the bare name.
template <class T>
bool RegisterFields(const char* name, void (*declare)(Fields<T>&)) {
  TypeInfo& t = detail::MutableTypeOf<T>();
  t.recordName = detail::BareName(name);
  t.name = t.recordName;
  t.declare = reinterpret_cast<void (*)()>(declare);
  t.buildRecord = [](const TypeInfo& self) {
    Fields<T> f(self.recordName);
    reinterpret_cast<void (*)(Fields<T>&)>(self.declare)(f);
    return f.Take();
  };
  return true;
}

template <class E>
bool RegisterEnum(EnumTable table) {
  static_assert(std::is_enum_v<E>);
  detail::SetEnumTable(detail::MutableTypeOf<E>(), std::move(table));
  return true;
}

// ---------------------------------------------------------------- details

namespace detail {

template <class T>
TypeInfo& MutableTypeOf() {
  static TypeInfo info = [] {
    TypeInfo t;
    t.cppType = &typeid(T);
    FillTypeInfo<T>(t);
    return t;
  }();
  return info;
}

template <class T>
void FillTypeInfo(TypeInfo& t) {
  if constexpr (std::is_same_v<T, bool>) {
    t.kind = FieldKind::Bool;
    t.name = "bool";
  } else if constexpr (std::is_integral_v<T>) {
    t.kind = FieldKind::Int;
    t.name = "integer";
    t.getInt = [](const void* p) { return static_cast<long long>(*static_cast<const T*>(p)); };
    t.setInt = [](void* p, long long v) { *static_cast<T*>(p) = static_cast<T>(v); };
    t.minInt = static_cast<long long>(std::numeric_limits<T>::min());
    t.maxInt = std::numeric_limits<T>::max() > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                   ? std::numeric_limits<long long>::max()
                   : static_cast<long long>(std::numeric_limits<T>::max());
  } else if constexpr (std::is_same_v<T, float>) {
    t.kind = FieldKind::Float;
    t.name = "number";
  } else if constexpr (std::is_same_v<T, double>) {
    t.kind = FieldKind::Double;
    t.name = "number";
  } else if constexpr (std::is_same_v<T, std::string>) {
    t.kind = FieldKind::String;
    t.name = "string";
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    t.kind = FieldKind::Enum;
    t.name = "enumeration";
    t.getInt = [](const void* p) { return static_cast<long long>(*static_cast<const T*>(p)); };
    t.setInt = [](void* p, long long v) { *static_cast<T*>(p) = static_cast<T>(static_cast<U>(v)); };
    t.minInt = static_cast<long long>(std::numeric_limits<U>::min());
    t.maxInt = static_cast<long long>(std::numeric_limits<U>::max());
  } else if constexpr (IsGlmVec<T>::value) {
    t.kind = FieldKind::Vector;
    t.dims = static_cast<int>(T::length());
    t.name = "vector of " + std::to_string(t.dims) + " numbers";
  } else if constexpr (std::is_same_v<T, glm::quat>) {
    t.kind = FieldKind::Quat;
    t.name = "rotation (Euler degrees [x, y, z])";
  } else if constexpr (IsVector<T>::value) {
    using E = typename T::value_type;
    static_assert(!std::is_same_v<E, bool>, "std::vector<bool> cannot be a field; use std::vector<int>");
    t.kind = FieldKind::List;
    t.element = TypeOf<E>();
    t.name = "list";
    t.listSize = [](const void* p) { return static_cast<const T*>(p)->size(); };
    t.listResize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
    t.listAt = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
  } else if constexpr (IsShared<T>::value) {
    using E = typename T::element_type;
    t.kind = FieldKind::Shared;
    t.element = TypeOf<E>();
    t.name = "record";
    t.sharedGet = [](void* p) -> void* { return static_cast<T*>(p)->get(); };
    t.sharedMake = [](void* p) -> void* {
      *static_cast<T*>(p) = std::make_shared<E>();
      return static_cast<T*>(p)->get();
    };
  } else if constexpr (std::is_pointer_v<T> || IsHandle<T>::value) {
    FillReference<T>(t);
  } else if constexpr (std::is_class_v<T>) {
    t.kind = FieldKind::Record;
    t.name = "record";
  } else {
    static_assert(sizeof(T) == 0, "this type cannot be a designer-set field");
  }
}

}  // namespace detail
}  // namespace vk

// Declares the designer-set fields of a record or component type T in its
// .cpp file: `VK_FIELDS(UnitStat, f) { f.Add("damageMin", &UnitStat::damageMin); }`.
// T may be qualified (`VK_FIELDS(td::UnitStat, f)`).
#define VK_FIELDS(T, f) VK_FIELDS_AT_(T, f, __COUNTER__)
#define VK_FIELDS_AT_(T, f, line) VK_FIELDS_AT2_(T, f, line)
#define VK_FIELDS_AT2_(T, f, line)                                                          \
  static void vkDeclareFields_##line(::vk::Fields<T>& f);                                   \
  [[maybe_unused]] static const bool vkFieldsRegistered_##line =                            \
      ::vk::RegisterFields<T>(#T, &vkDeclareFields_##line);                                 \
  static void vkDeclareFields_##line(::vk::Fields<T>& f)

// Names the values of an enumeration, in order from 0, or with explicit
// values: `VK_ENUM(TowerType_, Turret, AOE, Support)`, `VK_ENUM(Mode, Off = 0, On = 2)`.
#define VK_ENUM(E, ...) VK_ENUM_AT_(E, __COUNTER__, __VA_ARGS__)
#define VK_ENUM_AT_(E, line, ...) VK_ENUM_AT2_(E, line, __VA_ARGS__)
#define VK_ENUM_AT2_(E, line, ...)                                   \
  [[maybe_unused]] static const bool vkEnumRegistered_##line =       \
      ::vk::RegisterEnum<E>(::vk::detail::ParseEnumList(#__VA_ARGS__))

#include "platform/field_refs.h"
