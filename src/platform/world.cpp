// Scene objects, components and their lifecycle; scenes and their loading.
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/lifetime.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace vk {

// ---- the world: every live component, pending work, scenes ----

struct World {
  // A removed component leaves a null slot here until ProcessDestroys closes the gaps, so walkers
  // of this list must expect null.
  std::vector<Component*> components;  // live components, in the order added
  std::vector<std::uint8_t> hookMasks; // beside each: the hooks its type overrides
  bool componentsDirty = false;
  // The pending lists hold handles and not pointers, because an entry may be destroyed before its
  // turn; get() then gives null and the entry is skipped.
  std::vector<Handle<Component>> pendingStart;
  std::vector<Handle<GameObject>> pendingDestroy;
  std::vector<Handle<Component>> pendingComponentDestroy;
  // Objects that wait for the outermost ActivationBatch to end before they wake.
  std::vector<Handle<GameObject>> batchRoots;
  int batchDepth = 0;
  // Roots that belong to no scene. They are listed so that the world can free them when the
  // program ends.
  std::unordered_set<GameObject*> detachedRoots;
  std::unique_ptr<Scene> active;
  std::unique_ptr<Scene> persistent;
  std::vector<std::string> buildList;
  // std::less<> lets HasCodeScene look a name up by string_view without building a string.
  std::map<std::string, SceneManager::Builder, std::less<>> codeScenes;
  SceneManager::Loader loader;
  std::string pendingLoad;
  bool loadPending = false;
  std::vector<std::function<void(const Scene&)>> sceneListeners;
  std::vector<std::function<void()>> hooks[3];
  RemapFieldsFn remapHook = nullptr;
  std::uint64_t rootOrders = 0;  // the last root order handed out

  // The handle table and the routine scheduler must outlive the world,
  // whose end frees objects: make sure they exist before it.
  World() {
    // Static objects end in the reverse of the order in which their construction finished, so
    // whatever these two calls create ends after the world.
    detail::TouchSlotTable();
    (void)routines::LiveCount();
  }
  ~World();
};

namespace {
// Built on the first call, so other files can already use it from their static initialisers.
World& W() {
  static World w;
  return w;
}
}  // namespace

// Privileged access for the lifecycle code below.
struct WorldAccess {
  // Puts the component on the list the passes walk. Its slot number is kept in the component so
  // Unregister needs no search, and its hook mask is asked for once, here. Nothing guards against
  // registering twice.
  static void Register(Component* c) {
    World& w = W();
    c->listIndex_ = w.components.size();
    w.components.push_back(c);
    w.hookMasks.push_back(c->HookMask());
  }
  // Empties the slot and does not erase it, so the other components keep their positions while a
  // pass is walking. The check that the slot holds this very component makes a second call, or one
  // for a component that was never listed, do nothing.
  static void Unregister(Component* c) {
    World& w = W();
    if (c->listIndex_ < w.components.size() && w.components[c->listIndex_] == c) {
      w.components[c->listIndex_] = nullptr;
      w.componentsDirty = true;
    }
  }

  // The flag goes up before the hook runs, so an Awake that leads back here does not run again.
  static void Awake(Component* c) {
    if (c->awoken_) return;
    c->awoken_ = true;
    c->Awake();
  }

  // Runs OnEnable once per switch-on, and only on an active object. A component switched off and
  // on before its first Start is queued twice; RunPendingStarts skips the second entry because
  // started() is true by then.
  static void Enable(Component* c) {
    if (c->enabledCalled_ || !c->enabled_ || c->destroyPending_) return;
    GameObject* go = c->owner_;
    if (!go->activeInHierarchy_) return;
    c->enabledCalled_ = true;
    c->OnEnable();
    if (!c->started_) W().pendingStart.emplace_back(c);
  }

  // OnDisable runs only as the partner of an earlier OnEnable.
  static void Disable(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    c->OnDisable();
  }

  // The object just became active in a live scene: wake its components,
  // then its active children.
  static void ActivateTree(GameObject* go) {
    // An object already active ends the walk, so one that was queued in a batch both by itself and
    // through its parent still wakes once.
    if (go->activeInHierarchy_ || !go->activeSelf_ || go->scene_ == nullptr) return;
    if (GameObject* p = go->parent(); p && !p->activeInHierarchy_) return;
    go->activeInHierarchy_ = true;
    go->transform_.SnapInterpolation();
    // Index loop: a component's Awake may add components.
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (c->destroyPending_) continue;
      Awake(c);
      if (!go->activeInHierarchy_) return;  // Awake deactivated its object
      // Awake and OnEnable run as a pair for each component before the next one is touched: the
      // second component's Awake comes after the first one's OnEnable.
      Enable(c);
      if (!go->activeInHierarchy_) return;
    }
    for (std::size_t i = 0; i < go->transform_.children().size(); ++i) {
      GameObject* ch = go->transform_.children()[i]->gameObject();
      if (ch->activeSelf_) ActivateTree(ch);
      if (!go->activeInHierarchy_) return;
    }
  }

  static void DeactivateTree(GameObject* go) {
    if (!go->activeInHierarchy_) return;
    // Cleared before any hook, so OnDisable already sees the object as inactive. activeSelf_ stays
    // as it is, which lets children that were switched on come back with their parent.
    go->activeInHierarchy_ = false;
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      Disable(c);
      // After Disable, so that routines begun in OnDisable are stopped too.
      routines::StopAllOf(c);
    }
    for (std::size_t i = 0; i < go->transform_.children().size(); ++i)
      DeactivateTree(go->transform_.children()[i]->gameObject());
  }

  // Wakes the tree now, or at the end of the current batch.
  static void ActivateOrQueue(GameObject* go) {
    World& w = W();
    if (w.batchDepth > 0) {
      w.batchRoots.emplace_back(go);
      return;
    }
    ActivateTree(go);
  }

  // Changes only the scene pointers of the tree. Root lists and component registration are left to
  // the caller.
  static void SetScene(GameObject* go, Scene* s) {
    go->scene_ = s;
    for (Transform* ch : go->transform_.children()) SetScene(ch->gameObject(), s);
  }

  // Meant for a tree that enters a scene from none: Register appends without checking, so
  // components already listed would get every pass twice.
  static void RegisterTree(GameObject* go) {
    for (auto& c : go->components_) Register(c.get());
    for (Transform* ch : go->transform_.children()) RegisterTree(ch->gameObject());
  }

  // A scene's roots stand in the order they became roots (root orders only
  // grow), so an object is found by its order instead of by a walk.
  static void RemoveRoot(GameObject* go) {
    World& w = W();
    if (go->scene_) {
      auto& roots = go->scene_->roots_;
      // With root orders 3, 7 and 9, a search for 7 lands on the second entry. If the object is
      // not where its order says, the whole list is searched instead. scene_ must still name the
      // scene that lists the object, so call this before changing it.
      const auto at = std::lower_bound(roots.begin(), roots.end(), go->rootOrder_,
                                       [](const GameObject* r, std::uint64_t order) { return r->rootOrder_ < order; });
      if (at != roots.end() && *at == go) roots.erase(at);
      else roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
    } else {
      w.detachedRoots.erase(go);
    }
  }

  static void AddRoot(GameObject* go) {
    // The new order is higher than any given before, so adding at the back keeps the list sorted
    // for RemoveRoot. scene_ has to be set first, as it decides which list takes the object.
    go->rootOrder_ = ++W().rootOrders;
    if (go->scene_) go->scene_->roots_.push_back(go);
    else W().detachedRoots.insert(go);
  }

  // Goes from parent to children. OnDestroy is called only for components that had their Awake,
  // inside a scene. Routines are stopped a second time to catch those OnDestroy started.
  static void CallOnDestroy(GameObject* go) {
    for (auto& c : go->components_) {
      Component* comp = c.get();
      routines::StopAllOf(comp);
      if (comp->awoken_ && go->scene_) comp->OnDestroy();
      routines::StopAllOf(comp);
      Unregister(comp);
    }
    for (std::size_t i = 0; i < go->transform_.children().size(); ++i)
      CallOnDestroy(go->transform_.children()[i]->gameObject());
  }

  static void DestroyNow(GameObject* go, bool callHooks) {
    // With hooks, the whole tree is switched off first, then the whole tree gets OnDestroy, and
    // only after that is anything freed, so these hooks can still reach other objects of the tree.
    if (callHooks) {
      DeactivateTree(go);
      CallOnDestroy(go);
    } else {
      UnregisterTree(go);
    }
    // Unlinks through the transform, because GameObject::SetParent(nullptr) would list the dying
    // object as a root.
    if (go->transform_.parent()) {
      go->transform_.SetParent(nullptr, false);
    } else {
      RemoveRoot(go);
    }
    DeleteTree(go);
  }

  // The quiet way out: stops routines and leaves the pass lists without calling OnDisable or
  // OnDestroy.
  static void UnregisterTree(GameObject* go) {
    for (auto& c : go->components_) {
      routines::StopAllOf(c.get());
      Unregister(c.get());
    }
    for (Transform* ch : go->transform_.children()) UnregisterTree(ch->gameObject());
  }

  static void DeleteTree(GameObject* go) {
    // Children first; each detaches itself from this transform.
    while (!go->transform_.children().empty()) {
      // Taken from the back, and SetParent must take the child off the list, or this loop would
      // not end.
      GameObject* ch = go->transform_.children().back()->gameObject();
      ch->transform_.SetParent(nullptr, false);
      DeleteTree(ch);
    }
    delete go;
  }

  static void DestroyComponentNow(Component* c) {
    GameObject* go = c->owner_;
    Disable(c);
    routines::StopAllOf(c);
    if (c->awoken_ && go->scene_) c->OnDestroy();
    routines::StopAllOf(c);
    Unregister(c);
    auto& v = go->components_;
    // Frees the component, so this has to stay the last step that concerns c.
    v.erase(std::remove_if(v.begin(), v.end(), [c](const auto& p) { return p.get() == c; }), v.end());
  }

  static GameObject* NewObject(std::string name) { return new GameObject(std::move(name)); }
  static void Reindex(Component* c, std::size_t i) { c->listIndex_ = i; }
  // True the first time: the object is queued for the end of the frame.
  static bool MarkDestroy(GameObject* go) {
    if (go->destroyPending_) return false;
    go->destroyPending_ = true;
    detail::CountGone();
    return true;
  }
  // exchange gives back the old flag, so this too is true only the first time.
  static bool MarkDestroy(Component* c) { return !std::exchange(c->destroyPending_, true); }
  static void NameScene(Scene* s, std::string name) { s->name_ = std::move(name); }

  // Copies an object with its subtree and notes each original with its copy in the map. It calls
  // no activation hooks and registers nothing. Remapping is left to Instantiate, since a reference
  // may lead to an object that is copied later in the walk.
  static GameObject* CopyTree(const GameObject* src, GameObject* parent, Scene* scene, CloneMap& map,
                              std::vector<std::pair<const Component*, Component*>>& copies) {
    GameObject* go = NewObject(src->name_);
    go->tag_ = src->tag_;
    go->layer_ = src->layer_;
    go->activeSelf_ = src->activeSelf_;
    go->scene_ = scene;
    go->transform_.pos_ = src->transform_.pos_;
    go->transform_.rot_ = src->transform_.rot_;
    go->transform_.scale_ = src->transform_.scale_;
    go->transform_.SnapInterpolation();
    map.Add(src, go);
    if (parent) go->transform_.SetParent(&parent->transform_, false);
    for (const auto& c : src->components_) {
      std::unique_ptr<Component> copy = c->Clone();
      // The copy simply goes without this component; the rest of the tree is still copied.
      if (!copy) {
        LogWarning("cannot copy component {} of '{}': its type is not declared copyable", c->TypeName(),
                   src->name_);
        continue;
      }
      copy->owner_ = go;
      copy->ownerTransform_ = &go->transform();
      // The copy begins its own life whatever state the original is in: with awoken_ or started_
      // left set it would miss its Awake or Start, and with destroyPending_ set it could never be
      // queued for destruction.
      copy->awoken_ = copy->started_ = copy->enabledCalled_ = copy->destroyPending_ = false;
      // Routines of the original are not carried over to the copy.
      copy->routineHead_ = nullptr;
      map.Add(c.get(), copy.get());
      copies.emplace_back(c.get(), copy.get());
      go->components_.push_back(std::move(copy));
    }
    for (Transform* ch : src->transform_.children())
      CopyTree(ch->gameObject(), go, scene, map, copies);
    return go;
  }
};

// Each DestroyNow takes its object off the list being emptied, which is what ends these loops.
World::~World() {
  // End of the program: free what is left without calling any hooks.
  for (Scene* s : {active.get(), persistent.get()}) {
    if (!s) continue;
    while (!s->roots_.empty()) WorldAccess::DestroyNow(s->roots_.back(), false);
  }
  while (!detachedRoots.empty()) WorldAccess::DestroyNow(*detachedRoots.begin(), false);
}

// ---- Component ----

Component::~Component() = default;


// The default asks for every pass, so a type that does not narrow its mask misses no hook.
std::uint8_t Component::HookMask() const noexcept { return detail::kAllHooks; }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // On an inactive or detached object only the flag changes; Enable reads it when the object
  // becomes active.
  if (!owner_ || !owner_->scene() || !owner_->activeInHierarchy()) return;
  if (on) {
    WorldAccess::Awake(this);
    WorldAccess::Enable(this);
  } else {
    WorldAccess::Disable(this);
  }
}

// Wakes a component ahead of its turn, even when it is disabled or its object inactive. The later
// activation then skips Awake and goes straight to Enable.
void RunAwakeNow(Component* c) {
  if (!c || !c->gameObject() || !c->gameObject()->scene()) return;
  WorldAccess::Awake(c);
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

// A child takes its parent's scene; a root goes to the active scene, which is created if there is
// none. Outside a batch the object is active at once under an active parent or as a root, so
// components wake one by one as they are attached. Inside a batch they wait and wake together at
// its end.
GameObject* GameObject::Create(std::string name, GameObject* parent) {
  World& w = W();
  GameObject* go = WorldAccess::NewObject(std::move(name));
  if (parent) {
    go->scene_ = parent->scene_;
    go->transform_.SetParent(&parent->transform_, false);
  } else {
    if (!w.active) SceneManager::CreateEmpty();
    go->scene_ = w.active.get();
    WorldAccess::AddRoot(go);
  }
  if (go->scene_) WorldAccess::ActivateOrQueue(go);
  return go;
}

// Without a scene, components attached to this object are neither registered nor woken. It comes
// to life by being moved under an object in a scene, or serves as an original for Instantiate.
GameObject* GameObject::CreateDetached(std::string name) {
  GameObject* go = WorldAccess::NewObject(std::move(name));
  WorldAccess::AddRoot(go);
  return go;
}

void GameObject::SetLayer(int layer) {
  // A layer of 40 becomes 31 and -3 becomes 0.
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
  // A detached object only remembers the switch; it counts once the object gets into a scene.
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
  // Read before the move, because the code below compares the state before with the new parent's
  // state to decide which hooks are due.
  const bool wasActive = activeInHierarchy_;
  // Has to come before SetScene, as RemoveRoot looks in the list of the scene the object is still
  // in.
  if (!transform_.parent()) WorldAccess::RemoveRoot(this);
  transform_.SetParent(p ? &p->transform_ : nullptr, keepWorld);
  if (p) {
    if (p->scene_ != scene_) {
      // Only a tree that comes from no scene is registered. One that moves between scenes is on
      // the pass lists already.
      if (!scene_ && p->scene_) WorldAccess::RegisterTree(this);
      WorldAccess::SetScene(this, p->scene_);
    }
  } else {
    if (!scene_) WorldAccess::AddRoot(this);
    else WorldAccess::AddRoot(this);
  }
  if (!scene_) return;
  const bool parentActive = !p || p->activeInHierarchy_;
  // Hooks run only when the move changes whether the object is active; going from one active
  // parent to another calls none.
  if (wasActive && !parentActive) WorldAccess::DeactivateTree(this);
  else if (!wasActive && parentActive && activeSelf_) WorldAccess::ActivateOrQueue(this);
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (Transform* t : transform_.children())
    if (t->gameObject()->name_ == name) return t->gameObject();
  return nullptr;
}

// Follows names separated by slashes, one level of children per part. Empty parts stay on the
// current object, so "Panel//Title" finds the same as "Panel/Title", and "" gives this object
// itself. A part that is not found ends the walk with null.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    cur = part.empty() ? cur : cur->FindChild(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

// Searches depth first, each child before its own children, and leaves out this object. Inactive
// objects are found too.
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
  // The owner is set before any hook, so Awake can already use its object and transform.
  raw->owner_ = this;
  raw->ownerTransform_ = &transform_;
  components_.push_back(std::move(c));
  if (scene_) {
    WorldAccess::Register(raw);
    if (activeInHierarchy_) {
      WorldAccess::Awake(raw);
      // Asked again because Awake may have switched the object off.
      if (activeInHierarchy_) WorldAccess::Enable(raw);
    }
  }
  return raw;
}

void GameObject::RemoveComponent(Component* c) { Destroy(c); }

// ---- destruction and copies ----

void Destroy(GameObject* go) {
  // A second request for the same object ends here, so it is queued once.
  if (!go || !WorldAccess::MarkDestroy(go)) return;
  W().pendingDestroy.emplace_back(go);
}

void Destroy(Component* c) {
  if (!c || !WorldAccess::MarkDestroy(c)) return;
  W().pendingComponentDestroy.emplace_back(c);
}

// Frees the object before returning, so plain pointers to it or its parts are dead afterwards.
// Hooks are called only for an object in a scene.
void DestroyImmediate(GameObject* go) {
  if (!go) return;
  WorldAccess::DestroyNow(go, go->scene() != nullptr);
}

GameObject* Instantiate(const GameObject* original, GameObject* parent) {
  if (!original) return nullptr;
  World& w = W();
  if (!parent && !w.active) SceneManager::CreateEmpty();
  Scene* scene = parent ? parent->scene() : w.active.get();
  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> copies;
  GameObject* go = WorldAccess::CopyTree(original, parent, scene, map, copies);
  // Runs after the whole tree is copied, when the map knows every copy. The hook for described
  // fields goes first and the component's own RemapReferences second, so the latter has the last
  // word.
  for (auto& [from, to] : copies) {
    if (w.remapHook) w.remapHook(*to, map);
    to->RemapReferences(map);
  }
  // With a parent, CopyTree has already linked the copy under it.
  if (!parent) WorldAccess::AddRoot(go);
  if (scene) {
    // Registration comes before waking, and the references are remapped by now, so Awake sees a
    // copy that is complete.
    WorldAccess::RegisterTree(go);
    WorldAccess::ActivateOrQueue(go);
  }
  return go;
}

GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent) {
  // Placed before it wakes, so Awake and OnEnable see the spawn pose.
  ActivationBatch batch;
  // The batch above holds the waking back until this function returns, or longer if the caller has
  // a batch open as well.
  GameObject* go = Instantiate(original, parent);
  if (go) {
    go->transform().SetPosition(position);
    go->transform().SetRotation(rotation);
    go->transform().SnapInterpolation();
  }
  return go;
}

// Follows activeSelf and not activeInHierarchy, so it also gives an answer for detached objects,
// which are never activated. Null counts as off.
bool SwitchedOnToRoot(const GameObject* go) noexcept {
  if (!go) return false;
  for (; go; go = go->parent())
    if (!go->activeSelf()) return false;
  return true;
}

// Goes by way of the owning object, because CopyTree records objects and components but not
// transforms.
Transform* CloneMap::MapTransform(Transform* t) const {
  if (!t) return t;
  GameObject* go = Map(t->gameObject());
  return go ? &go->transform() : t;
}

void DontDestroyOnLoad(GameObject* go) {
  // Only a root in a scene can be moved; a child or a detached object is left where it is.
  if (!go || go->parent() || !go->scene()) return;
  World& w = W();
  if (!w.persistent) {
    w.persistent = std::make_unique<Scene>();
    WorldAccess::NameScene(w.persistent.get(), "DontDestroyOnLoad");
  }
  // The order matters: RemoveRoot needs the old scene and AddRoot the new one. Components stay
  // registered, so no hooks run.
  WorldAccess::RemoveRoot(go);
  WorldAccess::SetScene(go, w.persistent.get());
  WorldAccess::AddRoot(go);
}

void SetRemapFieldsHook(RemapFieldsFn fn) { W().remapHook = fn; }

// ---- activation batches ----

ActivationBatch::ActivationBatch() { ++W().batchDepth; }

ActivationBatch::~ActivationBatch() {
  World& w = W();
  // Only the end of the outermost batch wakes anything.
  if (--w.batchDepth > 0) return;
  // The list is taken away before the walk, so a batch opened by a hook can fill and empty its own
  // list without disturbing this loop.
  auto roots = std::move(w.batchRoots);
  w.batchRoots.clear();
  for (auto& h : roots)
    if (GameObject* go = h.get()) WorldAccess::ActivateTree(go);
}

// ---- the per-hook passes ----

struct WorldPasses {
  static void Start(Component* c) {
    c->started_ = true;
    c->Start();
  }
  // The null check covers slots whose component has been removed.
  static bool Ready(const Component* c) { return c && c->enabledCalled_ && c->started_; }
};

namespace world {

void RunPendingStarts() {
  World& w = W();
  // A Start may wake more components: take the list as it grows.
  for (std::size_t i = 0; i < w.pendingStart.size(); ++i) {
    Component* c = w.pendingStart[i].get();
    // An entry skipped here because it is switched off is not lost: the next Enable queues it
    // again.
    if (!c || c->started() || !c->isActiveAndEnabled()) continue;
    WorldPasses::Start(c);
  }
  w.pendingStart.clear();
}

// Components added during a pass wait for the next one. A component whose
// type keeps the empty hook is skipped by its bit alone, without touching
// it: thousands of colliders and idle parts cost a pass next to nothing.
#define VK_PASS(HOOK, BIT)                            \
  World& w = W();                                     \
  const std::size_t n = w.components.size();          \
  for (std::size_t i = 0; i < n; ++i) {               \
    if (!(w.hookMasks[i] & (BIT))) continue;          \
    Component* c = w.components[i];                   \
    if (WorldPasses::Ready(c)) c->HOOK();             \
  }

// Each pass goes in the order of registration. A component not yet started is passed over, so its
// first hook of this kind comes after its Start.
void RunFixedUpdate() { VK_PASS(FixedUpdate, detail::kHookFixedUpdate) }
void RunUpdate() { VK_PASS(Update, detail::kHookUpdate) }
void RunLateUpdate() { VK_PASS(LateUpdate, detail::kHookLateUpdate) }
#undef VK_PASS

void ProcessDestroys() {
  World& w = W();
  // Destroying may queue more destroys (OnDestroy of a manager): drain.
  while (!w.pendingComponentDestroy.empty() || !w.pendingDestroy.empty()) {
    // The queues are moved out before the walk, so destroys asked for by a hook go into a fresh
    // list and are met by the next round of the loop. Single components go before whole objects.
    auto comps = std::move(w.pendingComponentDestroy);
    w.pendingComponentDestroy.clear();
    for (auto& h : comps)
      if (Component* c = h.get()) WorldAccess::DestroyComponentNow(c);
    auto objs = std::move(w.pendingDestroy);
    w.pendingDestroy.clear();
    for (auto& h : objs)
      if (GameObject* go = h.get()) DestroyImmediate(go);
  }
  if (w.componentsDirty) {
    // Closes the gaps and keeps the order: from A, null, C the component C moves to slot 1, its
    // stored index becomes 1, and its mask moves with it. The two lists must stay in step, since
    // the passes read both with one index.
    std::size_t k = 0;
    for (std::size_t i = 0; i < w.components.size(); ++i) {
      Component* c = w.components[i];
      if (!c) continue;
      WorldAccess::Reindex(c, k);
      w.hookMasks[k] = w.hookMasks[i];
      w.components[k++] = c;
    }
    w.components.resize(k);
    w.hookMasks.resize(k);
    w.componentsDirty = false;
  }
}

// Removed components whose slot has not been closed yet are not counted.
std::size_t ComponentCount() {
  std::size_t n = 0;
  for (Component* c : W().components)
    if (c) ++n;
  return n;
}

}  // namespace world

// ---- the loop ----

void Engine::AddHook(EnginePhase phase, std::function<void()> fn) {
  W().hooks[int(phase)].push_back(std::move(fn));
}

// Starts run before the updates that need them, routines resume between Update and LateUpdate, and
// destruction and scene changes wait until the passes are over.
void Engine::RunFrame(double realDt) {
  World& w = W();
  Time::BeginFrame(realDt);
  for (auto& h : w.hooks[int(EnginePhase::BeginFrame)]) h();
  world::RunPendingStarts();
  while (Time::NextFixedStep()) {
    world::RunFixedUpdate();
    for (auto& h : w.hooks[int(EnginePhase::AfterFixedStep)]) h();
    Time::EndFixedSteps();
    // A component that was enabled in this step gets its Start before the next fixed step.
    world::RunPendingStarts();
  }
  Time::EndFixedSteps();
  world::RunPendingStarts();
  world::RunUpdate();
  routines::ResumeDue();
  world::RunLateUpdate();
  world::ProcessDestroys();
  // A load asked for during the frame happens here, so the old scene is not torn down under a
  // running pass. EndOfFrame hooks already see the new scene.
  SceneManager::ProcessPending();
  for (auto& h : w.hooks[int(EnginePhase::EndOfFrame)]) h();
  log::Flush();
}

void Engine::Shutdown() {
  World& w = W();
  for (Scene* s : {w.active.get(), w.persistent.get()}) {
    if (!s) continue;
    while (!s->roots_.empty()) WorldAccess::DestroyNow(s->roots_.back(), true);
  }
  // Clears what OnDestroy hooks queued, while both scenes still exist. Detached roots are left for
  // the world's own end.
  world::ProcessDestroys();
  w.pendingStart.clear();
  w.active.reset();
  w.persistent.reset();
  log::Flush();
}

// ---- scenes ----

Scene* SceneManager::active() { return W().active.get(); }
Scene* SceneManager::persistent() { return W().persistent.get(); }

void SceneManager::SetBuildList(std::vector<std::string> names) { W().buildList = std::move(names); }
const std::vector<std::string>& SceneManager::buildList() { return W().buildList; }

// For a name listed twice the first place counts; -1 means the scene is not in the list.
int SceneManager::BuildIndexOf(std::string_view name) {
  const auto& l = W().buildList;
  for (std::size_t i = 0; i < l.size(); ++i)
    if (l[i] == name) return int(i);
  return -1;
}

void SceneManager::RegisterCodeScene(std::string name, Builder build) {
  // Registering a name again replaces its builder.
  W().codeScenes[std::move(name)] = std::move(build);
}

bool SceneManager::HasCodeScene(std::string_view name) {
  return W().codeScenes.find(name) != W().codeScenes.end();
}

void SceneManager::SetLoader(Loader loader) { W().loader = std::move(loader); }

// Only notes the request. A later one in the same frame replaces it, so the last name wins.
void SceneManager::LoadScene(std::string_view name) {
  World& w = W();
  w.pendingLoad = std::string(name);
  w.loadPending = true;
}

void SceneManager::LoadScene(int buildIndex) {
  const auto& l = W().buildList;
  if (buildIndex < 0 || std::size_t(buildIndex) >= l.size()) {
    LogWarning("no scene with build index {}", buildIndex);
    return;
  }
  LoadScene(l[std::size_t(buildIndex)]);
}

void SceneManager::ReloadActive() {
  if (Scene* s = active()) LoadScene(s->name());
}

bool SceneManager::loadPending() { return W().loadPending; }

void SceneManager::AddSceneChangeListener(std::function<void(const Scene&)> fn) {
  W().sceneListeners.push_back(std::move(fn));
}

// Takes down the current active scene at once, hooks included, and puts an empty one in its place.
// The persistent scene is not touched.
Scene* SceneManager::CreateEmpty(std::string name) {
  World& w = W();
  if (w.active) {
    while (!w.active->roots_.empty()) WorldAccess::DestroyNow(w.active->roots_.back(), true);
    // Runs while the old scene still exists, so objects queued for destruction can take themselves
    // off its root list.
    world::ProcessDestroys();
  }
  w.active = std::make_unique<Scene>();
  w.active->name_ = std::move(name);
  w.active->buildIndex_ = BuildIndexOf(w.active->name_);
  return w.active.get();
}

bool SceneManager::LoadNow(std::string_view nameIn) {
  World& w = W();
  // Copied first, because the caller's view may point at the name of the scene that CreateEmpty is
  // about to free.
  const std::string name(nameIn);
  const auto code = w.codeScenes.find(name);
  // Decided before CreateEmpty, so an unknown name leaves the current scene standing.
  if (code == w.codeScenes.end() && !w.loader) {
    LogWarning("scene '{}' is unknown", name);
    return false;
  }
  CreateEmpty(name);
  bool ok = false;
  {
    ActivationBatch batch;
    // A scene built in code wins over one the loader might know by the same name. The batch keeps
    // objects asleep until the whole scene is there, so an Awake can find objects that were
    // created after its own.
    ok = code != w.codeScenes.end() ? code->second() : w.loader(name);
  }
  if (!ok) LogWarning("scene '{}' could not be loaded", name);
  // Listeners are told after the objects woke, and also after a failed load, since the active
  // scene has changed in either case.
  for (auto& fn : w.sceneListeners) fn(*w.active);
  return ok;
}

void SceneManager::ProcessPending() {
  World& w = W();
  if (!w.loadPending) return;
  // Cleared before loading, so a LoadScene called from an Awake of the new scene remains pending
  // for the next frame.
  w.loadPending = false;
  const std::string name = std::move(w.pendingLoad);
  w.pendingLoad.clear();
  LoadNow(name);
}

// Looks through the active scene before the persistent one and returns only objects that are
// active.
GameObject* FindGameObject(std::string_view name) {
  for (Scene* s : {SceneManager::active(), SceneManager::persistent()}) {
    if (!s) continue;
    for (GameObject* r : s->roots()) {
      if (r->activeInHierarchy() && r->name() == name) return r;
      if (GameObject* d = r->FindDeep(name); d && d->activeInHierarchy()) return d;
    }
  }
  return nullptr;
}

namespace {
void CollectTagged(GameObject* g, std::string_view tag, std::vector<GameObject*>& out) {
  // Stops the whole branch, because nothing below an inactive object is active.
  if (!g->activeInHierarchy()) return;
  if (g->tag() == tag) out.push_back(g);
  for (Transform* t : g->transform().children()) CollectTagged(t->gameObject(), tag, out);
}
}  // namespace

std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (Scene* s : {SceneManager::active(), SceneManager::persistent()}) {
    if (!s) continue;
    for (GameObject* r : s->roots()) CollectTagged(r, tag, out);
  }
  return out;
}

// The first match goes by root order, each parent before its children, with the active scene ahead
// of the persistent one.
GameObject* FindWithTag(std::string_view tag) {
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

}  // namespace vk
