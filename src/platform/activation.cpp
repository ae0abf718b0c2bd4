// Waking and putting to sleep: Awake and OnEnable as an object becomes
// active in a live scene, OnDisable as it stops, and the batches that make
// the objects of a scene or of a copy wake together.
#include "platform/routine.h"
#include "platform/world_state.h"

namespace vk {

void WorldAccess::Awake(Component* c) {
  if (c->awoken_) return;
  c->awoken_ = true;
  c->Awake();
}

void WorldAccess::Enable(Component* c) {
  if (c->enabledCalled_ || !c->enabled_ || c->destroyPending_) return;
  GameObject* go = c->owner_;
  if (!go->activeInHierarchy_) return;
  c->enabledCalled_ = true;
  c->OnEnable();
  if (!c->started_) W().pendingStart.emplace_back(c);
}

void WorldAccess::Disable(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  c->OnDisable();
}

// The object just became active in a live scene: wake its components,
// then its active children.
void WorldAccess::ActivateTree(GameObject* go) {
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
    Enable(c);
    if (!go->activeInHierarchy_) return;
  }
  for (std::size_t i = 0; i < go->transform_.children().size(); ++i) {
    GameObject* ch = go->transform_.children()[i]->gameObject();
    if (ch->activeSelf_) ActivateTree(ch);
    if (!go->activeInHierarchy_) return;
  }
}

void WorldAccess::DeactivateTree(GameObject* go) {
  if (!go->activeInHierarchy_) return;
  go->activeInHierarchy_ = false;
  for (std::size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    Disable(c);
    routines::StopAllOf(c);
  }
  for (std::size_t i = 0; i < go->transform_.children().size(); ++i)
    DeactivateTree(go->transform_.children()[i]->gameObject());
}

// Wakes the tree now, or at the end of the current batch.
void WorldAccess::ActivateOrQueue(GameObject* go) {
  World& w = W();
  if (w.batchDepth > 0) {
    w.batchRoots.emplace_back(go);
    return;
  }
  ActivateTree(go);
}

ActivationBatch::ActivationBatch() { ++W().batchDepth; }

ActivationBatch::~ActivationBatch() {
  World& w = W();
  if (--w.batchDepth > 0) return;
  auto roots = std::move(w.batchRoots);
  w.batchRoots.clear();
  for (auto& h : roots)
    if (GameObject* go = h.get()) WorldAccess::ActivateTree(go);
}

}  // namespace vk
