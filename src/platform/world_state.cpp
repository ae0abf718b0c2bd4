// The world's one instance and its lists: live components in the order
// they were added, each scene's roots in the order they became roots.
#include "platform/world_state.h"

#include "platform/handle.h"
#include "platform/routine.h"

#include <algorithm>

namespace vk {

World::World() {
  detail::TouchSlotTable();
  (void)routines::LiveCount();
}

World::~World() {
  // End of the program: free what is left without calling any hooks.
  for (Scene* s : {active.get(), persistent.get()}) {
    if (!s) continue;
    while (!s->roots_.empty()) WorldAccess::DestroyNow(s->roots_.back(), false);
  }
  while (!detachedRoots.empty()) WorldAccess::DestroyNow(*detachedRoots.begin(), false);
}

World& W() {
  static World w;
  return w;
}

void WorldAccess::RegisterTree(GameObject* go) {
  for (auto& c : go->components_) Register(c.get());
  for (Transform* ch : go->transform_.children()) RegisterTree(ch->gameObject());
}

void WorldAccess::SetScene(GameObject* go, Scene* s) {
  go->scene_ = s;
  for (Transform* ch : go->transform_.children()) SetScene(ch->gameObject(), s);
}

// A scene's roots stand in the order they became roots (root orders only
// grow), so an object is found by its order instead of by a walk.
void WorldAccess::RemoveRoot(GameObject* go) {
  World& w = W();
  if (go->scene_) {
    auto& roots = go->scene_->roots_;
    const auto at = std::lower_bound(roots.begin(), roots.end(), go->rootOrder_,
                                     [](const GameObject* r, std::uint64_t order) { return r->rootOrder_ < order; });
    if (at != roots.end() && *at == go) roots.erase(at);
    else roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
  } else {
    w.detachedRoots.erase(go);
  }
}

void WorldAccess::AddRoot(GameObject* go) {
  go->rootOrder_ = ++W().rootOrders;
  if (go->scene_) go->scene_->roots_.push_back(go);
  else W().detachedRoots.insert(go);
}

}  // namespace vk
