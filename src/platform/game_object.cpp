// Scene objects: making them, their layer and active switch, parenting,
// finding children by name or path, and attaching components.
#include "platform/game_object.h"
#include "platform/world_state.h"

#include <algorithm>

namespace vk {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

// A child takes its parent's scene, which need not be the active one. Under a template that scene
// is null, so the new object is not activated.
GameObject* GameObject::Create(std::string name, GameObject* parent) {
  World& w = W();
  GameObject* go = WorldAccess::NewObject(std::move(name));
  if (parent) {
    go->scene_ = parent->scene_;
    go->transform_.SetParent(&parent->transform_, false);
  } else {
    // A root needs a scene to live in, so an empty one is made first when none is active.
    if (!w.active) SceneManager::CreateEmpty();
    go->scene_ = w.active.get();
    WorldAccess::AddRoot(go);
  }
  if (go->scene_) WorldAccess::ActivateOrQueue(go);
  return go;
}

GameObject* GameObject::CreateDetached(std::string name) {
  GameObject* go = WorldAccess::NewObject(std::move(name));
  WorldAccess::AddRoot(go);
  return go;
}

void GameObject::SetLayer(int layer) {
  // Asking for 40 gives 31 and -3 gives 0. The clamped value is compared, so asking for 40 twice
  // marks only one change.
  const int clamped = std::clamp(layer, 0, 31);
  if (clamped == layer_) return;
  layer_ = clamped;
  transform_.MarkChanged();  // colliders re-read their layer with their pose
}

void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (Transform* ch : transform_.children()) ch->gameObject()->SetLayerRecursively(layer);
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  transform_.MarkChanged();
  // A template only records its switch; it is not woken or disabled.
  if (!scene_) return;
  if (on) {
    WorldAccess::ActivateOrQueue(this);
  } else {
    WorldAccess::DeactivateTree(this);
  }
}

GameObject* GameObject::parent() const noexcept {
  Transform* p = transform_.parent();
  return p ? p->gameObject() : nullptr;
}

std::vector<GameObject*> GameObject::children() const {
  std::vector<GameObject*> out;
  out.reserve(transform_.children().size());
  for (Transform* t : transform_.children()) out.push_back(t->gameObject());
  return out;
}

void GameObject::SetParent(GameObject* p, bool keepWorld) {
  if (p == parent()) return;
  // An object cannot go under itself or under one of its own children: the
  // move is refused and the object stays where it was, still listed.
  for (const GameObject* a = p; a; a = a->parent())
    if (a == this) return;
  // Read before the move, so the end of the method can compare the old state with the new
  // parent's.
  const bool wasActive = activeInHierarchy_;
  // Tested while the old parent link still stands, since only an object without a parent is listed
  // as a root.
  if (!transform_.parent()) WorldAccess::RemoveRoot(this);
  transform_.SetParent(p ? &p->transform_ : nullptr, keepWorld);
  if (p) {
    if (p->scene_ != scene_) {
      if (!scene_ && p->scene_) WorldAccess::RegisterTree(this);
      WorldAccess::SetScene(this, p->scene_);
    }
  } else {
    if (!scene_) WorldAccess::AddRoot(this);
    else WorldAccess::AddRoot(this);
  }
  if (!scene_) return;
  const bool parentActive = !p || p->activeInHierarchy_;
  // activeSelf_ keeps an object that is itself switched off asleep under an active parent.
  if (wasActive && !parentActive) WorldAccess::DeactivateTree(this);
  else if (!wasActive && parentActive && activeSelf_) WorldAccess::ActivateOrQueue(this);
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (Transform* t : transform_.children())
    if (t->gameObject()->name_ == name) return t->gameObject();
  return nullptr;
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  // For "Turret/Barrel" the first pass finds Turret and leaves "Barrel"; the second sees no slash
  // and stops. Empty parts are skipped, so "/A//B" equals "A/B" and an empty path gives this
  // object. A missing name leaves cur null.
  while (!path.empty() && cur) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    cur = part.empty() ? cur : cur->FindChild(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

// A child's whole subtree is searched before the next child, so a grandchild under the first child
// wins over a later direct child.
GameObject* GameObject::FindDeep(std::string_view name) const {
  for (Transform* t : transform_.children()) {
    GameObject* g = t->gameObject();
    if (g->name_ == name) return g;
    if (GameObject* d = g->FindDeep(name)) return d;
  }
  return nullptr;
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->ownerTransform_ = &transform_;
  components_.push_back(std::move(c));
  transform_.MarkChanged();
  if (scene_) {
    WorldAccess::Register(raw);
    if (activeInHierarchy_) {
      WorldAccess::Awake(raw);
      // Checked again because Awake may run code that switches this object off.
      if (activeInHierarchy_) WorldAccess::Enable(raw);
    }
  }
  return raw;
}

void GameObject::RemoveComponent(Component* c) { Destroy(c); }

bool SwitchedOnToRoot(const GameObject* go) noexcept {
  if (!go) return false;
  for (; go; go = go->parent())
    if (!go->activeSelf()) return false;
  return true;
}

}  // namespace vk
