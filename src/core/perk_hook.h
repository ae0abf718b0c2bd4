// The place where a scene's perk manager answers one kind of bonus: the
// game core's (life, resources), the towers' and the first-person weapons'.
// The manager installs itself when it initialises; the hook holds it by
// handle, so once the manager's scene is gone the hook reads as empty and
// every bonus as none.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"

namespace td {

template <class Source>
class PerkHook {
 public:
  PerkHook() = delete;

  // The perk manager (a component) that answers for the current scene, or
  // none (nullptr) to take it away.
  static void Install(vk::Component* owner, const Source* source) {
    owner_.Reset(owner);
    source_ = owner ? source : nullptr;
  }
  [[nodiscard]] static const Source* Get() { return owner_.get() ? source_ : nullptr; }

 private:
  static inline vk::Handle<vk::Component> owner_;
  static inline const Source* source_ = nullptr;
};

}  // namespace td
