// A component's own switch, and waking one early.
#include "platform/component.h"
#include "platform/transform.h"
#include "platform/world_state.h"

namespace vk {

Component::~Component() = default;

std::uint8_t Component::HookMask() const noexcept { return detail::kAllHooks; }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (ownerTransform_) ownerTransform_->MarkChanged();
  // The flag is kept even when no hook can run now, on an object that is inactive or outside a
  // scene.
  if (!owner_ || !owner_->scene() || !owner_->activeInHierarchy()) return;
  if (on) {
    // Awake goes first, since a component disabled until now may not have had it.
    WorldAccess::Awake(this);
    WorldAccess::Enable(this);
  } else {
    WorldAccess::Disable(this);
  }
}

void RunAwakeNow(Component* c) {
  if (!c || !c->gameObject() || !c->gameObject()->scene()) return;
  WorldAccess::Awake(c);
}

}  // namespace vk
