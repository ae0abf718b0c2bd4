// Scenes and the scene manager.
//
// A scene is a named list of root objects with a build index. Loading a
// scene (by name or index) happens at the end of the frame: the old scene's
// objects are destroyed (except those kept across loads), the new scene is
// built, and then its objects wake up together: every Awake/OnEnable before
// any Start.
#pragma once

#include "platform/game_object.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

class Scene {
 public:
  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] int buildIndex() const noexcept { return buildIndex_; }
  [[nodiscard]] const std::vector<GameObject*>& roots() const noexcept { return roots_; }

 private:
  friend struct WorldAccess;
  friend struct World;
  friend class SceneManager;
  friend class Engine;
  std::string name_;
  int buildIndex_ = -1;
  std::vector<GameObject*> roots_;
};

class SceneManager {
 public:
  // Builds a scene's objects into the active scene; false when it failed.
  using Builder = std::function<bool()>;
  // Content loader: builds the named scene from content; false when unknown.
  using Loader = std::function<bool(const std::string& name)>;

  [[nodiscard]] static Scene* active();
  // The scene that holds objects kept across loads.
  [[nodiscard]] static Scene* persistent();

  // Scene names in build order (index = build index).
  static void SetBuildList(std::vector<std::string> names);
  [[nodiscard]] static const std::vector<std::string>& buildList();
  [[nodiscard]] static int BuildIndexOf(std::string_view name);
  // A scene built by code (tests, demos); takes precedence over content.
  static void RegisterCodeScene(std::string name, Builder build);
  [[nodiscard]] static bool HasCodeScene(std::string_view name);
  static void SetLoader(Loader loader);

  // Deferred to the end of the frame, like a scene engine does.
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  static void ReloadActive();
  // Loads now (start-up and tests); false when the scene is unknown or failed.
  static bool LoadNow(std::string_view name);
  // Makes an empty scene active now (headless runs with no scene, tests).
  static Scene* CreateEmpty(std::string name = "Empty");
  // Runs a pending load; the engine calls it at the end of each frame.
  static void ProcessPending();
  [[nodiscard]] static bool loadPending();
  // Called after every scene change (store flush, for example).
  static void AddSceneChangeListener(std::function<void(const Scene&)> fn);
};

// Objects being built together (a scene, a copy of a template) wake up
// together: nothing is activated until the outermost batch ends.
class ActivationBatch {
 public:
  ActivationBatch();
  ~ActivationBatch();
  ActivationBatch(const ActivationBatch&) = delete;
  ActivationBatch& operator=(const ActivationBatch&) = delete;
};

// Every component of type T in the active and persistent scenes, in scene
// order (depth first, roots in order).
template <typename T>
[[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Scene* s : {SceneManager::active(), SceneManager::persistent()}) {
    if (!s) continue;
    for (GameObject* r : s->roots()) r->CollectInChildren<T>(out, includeInactive);
  }
  return out;
}
template <typename T>
[[nodiscard]] T* FindObjectOfType(bool includeInactive = false) {
  auto all = FindObjectsOfType<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}
// An object by name anywhere in the loaded scenes (active ones only).
[[nodiscard]] GameObject* FindGameObject(std::string_view name);
[[nodiscard]] GameObject* FindWithTag(std::string_view tag);
[[nodiscard]] std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

}  // namespace vk
