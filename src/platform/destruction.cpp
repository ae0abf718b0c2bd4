// Going away: Destroy waits for the end of the frame, DestroyImmediate
// does not; either calls OnDisable and OnDestroy where they are due, ends
// the object's routines and frees the whole tree.
#include "platform/engine.h"
#include "platform/lifetime.h"
#include "platform/routine.h"
#include "platform/world_state.h"

#include <algorithm>

namespace vk {

void WorldAccess::CallOnDestroy(GameObject* go) {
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

void WorldAccess::DestroyNow(GameObject* go, bool callHooks) {
  if (callHooks) {
    DeactivateTree(go);
    CallOnDestroy(go);
  } else {
    UnregisterTree(go);
  }
  if (go->transform_.parent()) {
    go->transform_.SetParent(nullptr, false);
  } else {
    RemoveRoot(go);
  }
  DeleteTree(go);
}

void WorldAccess::UnregisterTree(GameObject* go) {
  for (auto& c : go->components_) {
    routines::StopAllOf(c.get());
    Unregister(c.get());
  }
  for (Transform* ch : go->transform_.children()) UnregisterTree(ch->gameObject());
}

void WorldAccess::DeleteTree(GameObject* go) {
  // Children first; each detaches itself from this transform.
  while (!go->transform_.children().empty()) {
    GameObject* ch = go->transform_.children().back()->gameObject();
    ch->transform_.SetParent(nullptr, false);
    DeleteTree(ch);
  }
  delete go;
}

void WorldAccess::DestroyComponentNow(Component* c) {
  GameObject* go = c->owner_;
  Disable(c);
  routines::StopAllOf(c);
  if (c->awoken_ && go->scene_) c->OnDestroy();
  routines::StopAllOf(c);
  Unregister(c);
  auto& v = go->components_;
  v.erase(std::remove_if(v.begin(), v.end(), [c](const auto& p) { return p.get() == c; }), v.end());
  go->transform_.MarkChanged();
}

// True the first time: the object is queued for the end of the frame.
bool WorldAccess::MarkDestroy(GameObject* go) {
  if (go->destroyPending_) return false;
  go->destroyPending_ = true;
  detail::CountGone();
  return true;
}

void Destroy(GameObject* go) {
  if (!go || !WorldAccess::MarkDestroy(go)) return;
  W().pendingDestroy.emplace_back(go);
}

void Destroy(Component* c) {
  if (!c || !WorldAccess::MarkDestroy(c)) return;
  W().pendingComponentDestroy.emplace_back(c);
}

void DestroyImmediate(GameObject* go) {
  if (!go) return;
  WorldAccess::DestroyNow(go, go->scene() != nullptr);
}

namespace world {

void ProcessDestroys() {
  World& w = W();
  // Destroying may queue more destroys (OnDestroy of a manager): drain.
  while (!w.pendingComponentDestroy.empty() || !w.pendingDestroy.empty()) {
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

}  // namespace world

}  // namespace vk
