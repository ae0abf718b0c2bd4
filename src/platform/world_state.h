// The world behind the scene engine: every live component, the work waiting
// for the end of the frame, the loaded scenes and the loop's hooks.
//
// Only the engine's own lifecycle code includes this: components, objects,
// activation, destruction, copies, the passes, the loop and the scene
// manager each live in a file of their own and share this state.
// WorldAccess is the one friend of Component, GameObject, Transform and
// Scene that may touch their insides.
#pragma once

#include "platform/game_object.h"
#include "platform/scene.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vk {

struct World {
  std::vector<Component*> components;  // live components, in the order added
  std::vector<std::uint8_t> hookMasks; // beside each: the hooks its type overrides
  bool componentsDirty = false;
  std::vector<Handle<Component>> pendingStart;
  std::vector<Handle<GameObject>> pendingDestroy;
  std::vector<Handle<Component>> pendingComponentDestroy;
  std::vector<Handle<GameObject>> batchRoots;
  int batchDepth = 0;
  std::unordered_set<GameObject*> detachedRoots;
  std::unique_ptr<Scene> active;
  std::unique_ptr<Scene> persistent;
  std::vector<std::string> buildList;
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
  World();
  ~World();
};

// The one world of the program run, made on first use.
World& W();

// Privileged access for the lifecycle code.
struct WorldAccess {
  // ---- the world's lists (world_state.cpp)
  static void Register(Component* c) {
    World& w = W();
    c->listIndex_ = w.components.size();
    w.components.push_back(c);
    w.hookMasks.push_back(c->HookMask());
  }
  static void Unregister(Component* c) {
    World& w = W();
    if (c->listIndex_ < w.components.size() && w.components[c->listIndex_] == c) {
      w.components[c->listIndex_] = nullptr;
      w.componentsDirty = true;
    }
  }
  static void RegisterTree(GameObject* go);
  static void SetScene(GameObject* go, Scene* s);
  // A scene's roots stand in the order they became roots (root orders only
  // grow), so an object is found by its order instead of by a walk.
  static void RemoveRoot(GameObject* go);
  static void AddRoot(GameObject* go);
  static GameObject* NewObject(std::string name) { return new GameObject(std::move(name)); }
  static void Reindex(Component* c, std::size_t i) { c->listIndex_ = i; }
  static void NameScene(Scene* s, std::string name) { s->name_ = std::move(name); }

  // ---- waking and sleeping (activation.cpp)
  static void Awake(Component* c);
  static void Enable(Component* c);
  static void Disable(Component* c);
  // The object just became active in a live scene: wake its components,
  // then its active children.
  static void ActivateTree(GameObject* go);
  static void DeactivateTree(GameObject* go);
  // Wakes the tree now, or at the end of the current batch.
  static void ActivateOrQueue(GameObject* go);

  // ---- going away (destruction.cpp)
  static void CallOnDestroy(GameObject* go);
  static void DestroyNow(GameObject* go, bool callHooks);
  static void UnregisterTree(GameObject* go);
  static void DeleteTree(GameObject* go);
  static void DestroyComponentNow(Component* c);
  // True the first time: the object is queued for the end of the frame.
  static bool MarkDestroy(GameObject* go);
  static bool MarkDestroy(Component* c) { return !std::exchange(c->destroyPending_, true); }

  // ---- copies of templates (instantiate.cpp)
  static GameObject* CopyTree(const GameObject* src, GameObject* parent, Scene* scene, CloneMap& map,
                              std::vector<std::pair<const Component*, Component*>>& copies);
};

}  // namespace vk
