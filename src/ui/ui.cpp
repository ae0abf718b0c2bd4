/*
 * Static helpers query the current event system, input and advertising service afresh on each
 * call, so they hold no interface state beyond a reused hit list.
 */
#include "ui/ui.h"

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/services.h"
#include "platform/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

#include <string>
#include <vector>

namespace td {

bool UI::IsCursorOnUI(int inputID) {
  vk::ui::EventSystem* es = vk::ui::EventSystem::current();
  // Without an event system the answer is false.
  return es && es->IsPointerOverGameObject(inputID);
}

vk::GameObject* UI::Clone(vk::GameObject* srcObj, std::string_view name, glm::vec3 posOffset) {
  if (!srcObj) return nullptr;
  vk::GameObject* copy = vk::Instantiate(srcObj, srcObj->parent());
  copy->SetName(name.empty() ? srcObj->name() : std::string(name));
  copy->transform().SetLocalPosition(srcObj->transform().localPosition() + posOffset);
  // The source's own scale is deliberately not kept.
  copy->transform().SetLocalScale(glm::vec3(1.0f));
  return copy;
}

vk::GameObject* UI::GetHoveredUIElement(glm::vec2 cursorPos) {
  // Static so its storage is reused between calls; it is cleared first, and calls must not overlap
  // across threads.
  static std::vector<vk::ui::RaycastResult> hits;
  hits.clear();
  vk::ui::RaycastAll(cursorPos, hits);
  return hits.empty() ? nullptr : hits.front().gameObject;
}

bool UI::EscapeTakenAbove() {
  // The hook may be unset, so it is tested before being called.
  if ((scoreScreenOpen && scoreScreenOpen()) || vk::services::ads().showing()) return true;
  const vk::Input* in = vk::Input::instance;
  return in && in->KeyDownTaken(vk::Key::Escape);
}

void RectTransformCenter::Update() {
  if (auto* rt = GetComponent<vk::ui::RectTransform>()) {
    // Only the anchors are written; existing offsets from the parent's edges remain.
    rt->anchorMin = glm::vec2(0.0f);
    rt->anchorMax = glm::vec2(1.0f);
  }
}

VK_REGISTER_COMPONENT(UIItemCallback, f) { (void)f; }
VK_REGISTER_COMPONENT(RectTransformCenter, f) { (void)f; }

}  // namespace td
