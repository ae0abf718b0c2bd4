// The per-hook passes over live components: pending Starts, then each
// fixed step, frame and after-frame update, in the order components were
// added.
#include "platform/engine.h"
#include "platform/world_state.h"

namespace vk {

struct WorldPasses {
  static void Start(Component* c) {
    c->started_ = true;
    c->Start();
  }
  static bool Ready(const Component* c) { return c && c->enabledCalled_ && c->started_; }
};

namespace world {

void RunPendingStarts() {
  World& w = W();
  // A Start may wake more components: take the list as it grows.
  for (std::size_t i = 0; i < w.pendingStart.size(); ++i) {
    Component* c = w.pendingStart[i].get();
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

void RunFixedUpdate() { VK_PASS(FixedUpdate, detail::kHookFixedUpdate) }
void RunUpdate() { VK_PASS(Update, detail::kHookUpdate) }
void RunLateUpdate() { VK_PASS(LateUpdate, detail::kHookLateUpdate) }
#undef VK_PASS

std::size_t ComponentCount() {
  std::size_t n = 0;
  for (Component* c : W().components)
    if (c) ++n;
  return n;
}

}  // namespace world

}  // namespace vk
