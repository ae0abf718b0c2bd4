// Scenes: the build list, code scenes and the content loader, loads at the
// end of the frame, objects kept across loads, and finding objects by name,
// tag or type in the loaded scenes.
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/world_state.h"

namespace vk {

Scene* SceneManager::active() { return W().active.get(); }
Scene* SceneManager::persistent() { return W().persistent.get(); }

void SceneManager::SetBuildList(std::vector<std::string> names) { W().buildList = std::move(names); }
const std::vector<std::string>& SceneManager::buildList() { return W().buildList; }

// Gives the first match when a name is listed twice, and -1 for a scene outside the build list.
int SceneManager::BuildIndexOf(std::string_view name) {
  const auto& l = W().buildList;
  for (std::size_t i = 0; i < l.size(); ++i)
    if (l[i] == name) return int(i);
  return -1;
}

void SceneManager::RegisterCodeScene(std::string name, Builder build) {
  W().codeScenes[std::move(name)] = std::move(build);
}

bool SceneManager::HasCodeScene(std::string_view name) {
  return W().codeScenes.find(name) != W().codeScenes.end();
}

void SceneManager::SetLoader(Loader loader) { W().loader = std::move(loader); }

// Only notes the name: a second call before the load runs replaces the first, and an unknown name
// is not noticed until LoadNow.
void SceneManager::LoadScene(std::string_view name) {
  World& w = W();
  w.pendingLoad = std::string(name);
  w.loadPending = true;
}

// The index becomes a name here, so changing the build list afterwards does not alter the pending
// load.
void SceneManager::LoadScene(int buildIndex) {
  const auto& l = W().buildList;
  if (buildIndex < 0 || std::size_t(buildIndex) >= l.size()) {
    LogWarning("no scene with build index {}", buildIndex);
    return;
  }
  LoadScene(l[std::size_t(buildIndex)]);
}

// Goes by name rather than index, so scenes outside the build list (index -1) reload too.
void SceneManager::ReloadActive() {
  if (Scene* s = active()) LoadScene(s->name());
}

bool SceneManager::loadPending() { return W().loadPending; }

void SceneManager::AddSceneChangeListener(std::function<void(const Scene&)> fn) {
  W().sceneListeners.push_back(std::move(fn));
}

Scene* SceneManager::CreateEmpty(std::string name) {
  World& w = W();
  // Only the active scene is emptied; objects in the persistent scene stay. The loop ends only
  // because destroying a root takes it out of roots_.
  if (w.active) {
    while (!w.active->roots_.empty()) WorldAccess::DestroyNow(w.active->roots_.back(), true);
    world::ProcessDestroys();
  }
  w.active = std::make_unique<Scene>();
  w.active->name_ = std::move(name);
  // Looks up name_ because the argument has been moved from.
  w.active->buildIndex_ = BuildIndexOf(w.active->name_);
  return w.active.get();
}

bool SceneManager::LoadNow(std::string_view nameIn) {
  World& w = W();
  // A copy, since the view may point into the active scene's own name, which CreateEmpty frees.
  const std::string name(nameIn);
  const auto code = w.codeScenes.find(name);
  // Checked before anything is destroyed, so an unknown name with no loader set leaves the current
  // scene in place. Past this point the old scene is gone even if the build fails, and the
  // listeners still run.
  if (code == w.codeScenes.end() && !w.loader) {
    LogWarning("scene '{}' is unknown", name);
    return false;
  }
  CreateEmpty(name);
  bool ok = false;
  {
    // The inner scope ends the batch before the listeners are called, so the new objects are awake
    // by then unless an outer batch is open.
    ActivationBatch batch;
    ok = code != w.codeScenes.end() ? code->second() : w.loader(name);
  }
  if (!ok) LogWarning("scene '{}' could not be loaded", name);
  for (auto& fn : w.sceneListeners) fn(*w.active);
  return ok;
}

void SceneManager::ProcessPending() {
  World& w = W();
  if (!w.loadPending) return;
  // The request is cleared before loading, so a LoadScene call made during the load stays pending
  // for the next call instead of being wiped.
  w.loadPending = false;
  const std::string name = std::move(w.pendingLoad);
  w.pendingLoad.clear();
  LoadNow(name);
}

void DontDestroyOnLoad(GameObject* go) {
  // Only roots that belong to a scene can move; children and templates outside every scene are
  // left alone.
  if (!go || go->parent() || !go->scene()) return;
  World& w = W();
  if (!w.persistent) {
    w.persistent = std::make_unique<Scene>();
    WorldAccess::NameScene(w.persistent.get(), "DontDestroyOnLoad");
  }
  WorldAccess::RemoveRoot(go);
  WorldAccess::SetScene(go, w.persistent.get());
  WorldAccess::AddRoot(go);
}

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
  // Inactive objects end the walk here, as nothing below them can be active in the hierarchy.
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

// Walks both scenes in full even when the first object matches, so avoid calling it every frame.
GameObject* FindWithTag(std::string_view tag) {
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

}  // namespace vk
