// Fades and switches a whole branch of the interface: its alpha multiplies
// every picture below it, and nested groups multiply; a group that is not
// interactable disables every button below it; one that does not block
// pointers lets them through to whatever lies beneath.
#pragma once

#include "platform/component.h"

namespace vk {
class GameObject;
}

namespace vk::ui {

class CanvasGroup : public Component {
  VK_COMPONENT(CanvasGroup)

  float alpha = 1.0f;            // 0 invisible .. 1 opaque
  bool interactable = true;      // buttons and sliders below react
  bool blocksRaycasts = true;    // pointers stop at the pictures below
  bool ignoreParentGroups = false;  // groups above it no longer count
};

// What the groups above an object (itself included) add up to.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
[[nodiscard]] GroupState GroupStateOf(const GameObject* go);

}  // namespace vk::ui
