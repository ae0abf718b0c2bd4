/*
 * Finds the parts of an interface element once, at construction, and keeps pointers to them for
 * later calls. UIButton runs the lookup of UIObject first, then adds its own button, labels and
 * highlights. A part the element lacks stays null, so code that uses the fields directly must
 * allow for that.
 */
#include "ui/ui_object.h"

#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/ui_text.h"

#include <string>

namespace td {

namespace {

// Gives null both when the child is missing and when it lacks the component. The root must not be
// null; both Init methods test it first.
template <class T>
T* PartOf(vk::GameObject* root, std::string_view childName) {
  vk::GameObject* child = root->FindChild(childName);
  return child ? child->GetComponent<T>() : nullptr;
}

}  // namespace

UIObject::UIObject(vk::GameObject* obj) : rootObj(obj) { UIObject::Init(); }

void UIObject::Init() {
  if (!rootObj) return;
  rootT = &rootObj->transform();
  rectT = rootObj->GetComponent<vk::ui::RectTransform>();
  imgRoot = rootObj->GetComponent<vk::ui::Image>();
  imgIcon = PartOf<vk::ui::Image>(rootObj, "Image");
  label = PartOf<vk::ui::Text>(rootObj, "Text");
}

void UIObject::SetCallback(UIItemCallback::Callback enter, UIItemCallback::Callback exit,
                           UIItemCallback::CallbackInputDependent down, UIItemCallback::CallbackInputDependent up) {
  if (!rootObj) return;
  // Looks on the root before adding one: another copy of this wrapper may already have put a
  // forwarder there without this copy knowing.
  if (!itemCallback) itemCallback = rootObj->GetComponent<UIItemCallback>();
  if (!itemCallback) itemCallback = rootObj->AddComponent<UIItemCallback>();
  itemCallback->thisObj = rootObj;
  itemCallback->SetEnterCallback(std::move(enter));
  itemCallback->SetExitCallback(std::move(exit));
  itemCallback->SetDownCallback(std::move(down));
  itemCallback->SetUpCallback(std::move(up));
}

UIObject UIObject::Clone(vk::GameObject* srcObj, std::string_view name, glm::vec3 posOffset) {
  return UIObject(UI::Clone(srcObj, name, posOffset));
}

void UIObject::SetText(std::string_view text) const {
  SetLabel(label, text);
}

void UIObject::SetIcon(std::string_view sprite) const {
  if (imgIcon && imgIcon->spriteName != sprite) imgIcon->SetSprite(std::string(sprite));
}

UIButton::UIButton(vk::GameObject* obj) {
  rootObj = obj;
  // rootObj is set first because Init reads it. The default base constructor did no lookup, so the
  // parts are searched for once.
  UIButton::Init();
}

void UIButton::Init() {
  UIObject::Init();
  // The base Init returns silently on a null root, so the test is needed again here.
  if (!rootObj) return;
  button = rootObj->GetComponent<vk::ui::Button>();
  labelAlt = PartOf<vk::ui::Text>(rootObj, "TextAlt");
  labelAlt2 = PartOf<vk::ui::Text>(rootObj, "TextAlt2");
  imgHighlight = rootObj->FindChild("Highlight");
  imgHoverHighlight = rootObj->FindChild("HoverHighlight");
  imgDisHighlight = rootObj->FindChild("DisableHighlight");
}

UIButton UIButton::Clone(vk::GameObject* srcObj, std::string_view name, glm::vec3 posOffset) {
  return UIButton(UI::Clone(srcObj, name, posOffset));
}

void UIButton::SetActive(bool flag) const {
  if (!rootObj) return;
  // Cleared before the root is shown, so that marks left from its last use do not appear;
  // imgHighlight keeps its state.
  if (flag) {
    if (imgHoverHighlight) imgHoverHighlight->SetActive(false);
    if (imgDisHighlight) imgDisHighlight->SetActive(false);
  }
  rootObj->SetActive(flag);
}

void UIButton::SetHighlight(bool on) const {
  if (imgHighlight) imgHighlight->SetActive(on);
}

void UIButton::SetInteractable(bool on) const {
  if (button) button->SetInteractable(on);
}

}  // namespace td
