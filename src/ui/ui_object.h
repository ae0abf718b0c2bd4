// Wrappers over an interface element made from a template: they find the
// element's parts by the names of its children ("Image", "Text",
// "TextAlt", "Highlight", ...) and hang pointer callbacks on it. They hold
// plain pointers into the element, which lives as long as the panel that
// made the wrapper.
#pragma once

#include "ui/ui.h"

#include <glm/vec3.hpp>

#include <string_view>

namespace vk {
class GameObject;
class Transform;
namespace ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace vk

namespace td {

class UIObject {
 public:
  vk::GameObject* rootObj = nullptr;
  vk::Transform* rootT = nullptr;
  vk::ui::RectTransform* rectT = nullptr;
  vk::ui::Image* imgRoot = nullptr;   // the picture on the root
  vk::ui::Image* imgIcon = nullptr;   // child "Image"
  vk::ui::Text* label = nullptr;      // child "Text"
  UIItemCallback* itemCallback = nullptr;

  UIObject() = default;
  explicit UIObject(vk::GameObject* obj);
  virtual ~UIObject() = default;
  UIObject(const UIObject&) = default;
  UIObject& operator=(const UIObject&) = default;

  virtual void Init();
  // Adds a pointer forwarder to the root (once) and stores the callbacks;
  // any may be empty.
  void SetCallback(UIItemCallback::Callback enter, UIItemCallback::Callback exit,
                   UIItemCallback::CallbackInputDependent down, UIItemCallback::CallbackInputDependent up);
  // Copies the element with UI::Clone and wraps the copy.
  static UIObject Clone(vk::GameObject* srcObj, std::string_view name = "", glm::vec3 posOffset = {});

  // Writes the label, when there is one.
  void SetText(std::string_view text) const;
  void SetIcon(std::string_view sprite) const;
};

class UIButton : public UIObject {
 public:
  vk::ui::Text* labelAlt = nullptr;        // child "TextAlt"
  vk::ui::Text* labelAlt2 = nullptr;       // child "TextAlt2"
  vk::GameObject* imgHoverHighlight = nullptr;  // child "HoverHighlight"
  vk::GameObject* imgDisHighlight = nullptr;    // child "DisableHighlight"
  vk::GameObject* imgHighlight = nullptr;       // child "Highlight"
  vk::ui::Button* button = nullptr;        // the button widget on the root

  UIButton() = default;
  explicit UIButton(vk::GameObject* obj);

  void Init() override;
  static UIButton Clone(vk::GameObject* srcObj, std::string_view name = "", glm::vec3 posOffset = {});
  // Shows or hides the button; a shown one starts without its hover and
  // disabled highlights.
  void SetActive(bool flag) const;
  void SetHighlight(bool on) const;
  void SetInteractable(bool on) const;
};

}  // namespace td
