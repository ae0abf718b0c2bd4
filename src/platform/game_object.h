// Scene objects: a name, tag, layer, active flag, transform, components and
// children. Objects live in a scene; a template is an object tree outside
// any scene (never updated) that copies are spawned from.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

class Scene;

class GameObject : public Tracked {
 public:
  // A new active object in the active scene (under `parent` when given).
  static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
  // A new object outside any scene: the root of a template.
  static GameObject* CreateDetached(std::string name = "GameObject");

  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  [[nodiscard]] const std::string& tag() const noexcept { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  [[nodiscard]] bool CompareTag(std::string_view t) const noexcept { return tag_ == t; }
  [[nodiscard]] int layer() const noexcept { return layer_; }
  void SetLayer(int layer);
  // Sets the layer of this object and everything below it.
  void SetLayerRecursively(int layer);

  void SetActive(bool on);
  [[nodiscard]] bool activeSelf() const noexcept { return activeSelf_; }
  [[nodiscard]] bool activeInHierarchy() const noexcept { return activeInHierarchy_; }

  [[nodiscard]] Transform& transform() noexcept { return transform_; }
  [[nodiscard]] const Transform& transform() const noexcept { return transform_; }
  [[nodiscard]] GameObject* parent() const noexcept;
  [[nodiscard]] std::vector<GameObject*> children() const;
  void SetParent(GameObject* parent, bool keepWorld = true);
  // Direct child by name.
  [[nodiscard]] GameObject* FindChild(std::string_view name) const;
  // Descendant by a path of child names, "Turret/Barrel".
  [[nodiscard]] GameObject* Find(std::string_view path) const;
  // Descendant anywhere below, by name, depth first.
  [[nodiscard]] GameObject* FindDeep(std::string_view name) const;

  [[nodiscard]] Scene* scene() const noexcept { return scene_; }
  // Grows each time an object becomes a root: a scene lists its roots in
  // this order, so it places a root among the others without a search.
  [[nodiscard]] std::uint64_t rootOrder() const noexcept { return rootOrder_; }
  [[nodiscard]] bool isTemplate() const noexcept { return scene_ == nullptr; }
  [[nodiscard]] bool destroyPending() const noexcept { return destroyPending_; }

  // ---- components ----
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* AddComponentCopy(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

  template <typename T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  [[nodiscard]] std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <typename T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_.children())
      if (T* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <typename T>
  [[nodiscard]] T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent())
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const noexcept {
    return components_;
  }
  // Removes a component at the end of the frame (OnDisable, OnDestroy first).
  void RemoveComponent(Component* c);

  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* ch : transform_.children())
      ch->gameObject()->CollectInChildren<T>(out, includeInactive);
  }

 private:
  friend struct WorldAccess;
  explicit GameObject(std::string name);
  Component* Attach(std::unique_ptr<Component> c);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  Scene* scene_ = nullptr;
  std::uint64_t rootOrder_ = 0;
};

template <typename T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

// Destroys the object and everything below it at the end of the frame.
void Destroy(GameObject* go);
void Destroy(Component* c);
// Destroys now, calling OnDisable and OnDestroy where they are due.
void DestroyImmediate(GameObject* go);
// Spawns a deep copy of a template (or any object) in the active scene.
// References that point inside the copied tree are remapped to the copy.
GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const glm::vec3& position,
                        const glm::quat& rotation, GameObject* parent = nullptr);
// Keeps the object (and its children) across scene loads.
void DontDestroyOnLoad(GameObject* go);
// Whether the object and every parent up to its root are switched on (an
// absent object is not). Unlike activeInHierarchy this holds already while
// a scene wakes and its later objects are not activated yet.
[[nodiscard]] bool SwitchedOnToRoot(const GameObject* go) noexcept;

// Hook the content layer installs to remap registered reference fields of a
// copied component (references the component does not remap itself).
using RemapFieldsFn = void (*)(Component& copy, const CloneMap& map);
void SetRemapFieldsHook(RemapFieldsFn fn);

}  // namespace vk
