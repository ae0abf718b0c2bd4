// UIMessage: the short-lived list of messages (refusals, warnings, anything
// raised through the hub's game-message event). The newest is listed
// first; each pops in, stays a second and fades, on real time, so messages
// keep coming and going while the game is paused.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/routine.h"

#include <glm/vec3.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace vk {
class GameObject;
namespace ui {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace vk

namespace td {

// One message on screen: the parts of a copy of the message template that
// the panel made and keeps for its whole life.
struct UIMsgItem {
  vk::GameObject* rootObj = nullptr;
  vk::ui::RectTransform* rectT = nullptr;
  vk::ui::Text* label = nullptr;
  vk::ui::CanvasGroup* canvasG = nullptr;
};

class UIMessage : public vk::Component {
  VK_COMPONENT(UIMessage)

 public:
  // Widgets below are parts of the interface tree this panel belongs to,
  // set in the scene: the scene builds and unloads them with the panel and
  // none is destroyed on its own, so plain pointers to them cannot dangle.
  vk::GameObject* messageObj = nullptr;  // the message template, in the scene
  std::vector<UIMsgItem> msgList;
  static inline vk::Handle<UIMessage> instance;
  glm::vec3 scale{1.0f};
  glm::vec3 scaleZoomed{1.25f};

  UIMessage() = default;
  UIMessage(const UIMessage& o) : Component(o), messageObj(o.messageObj), scale(o.scale), scaleZoomed(o.scaleZoomed) {}

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void DisplayMessage(std::string_view msg);
  // Messages on screen now (for tests and the run report).
  [[nodiscard]] int ActiveCount() const;

 private:
  void Display(std::string_view msg);
  void MakePool();
  UIMsgItem MakeItem(vk::GameObject* obj) const;
  vk::Routine DisplayRoutine(UIMsgItem item);
  vk::Routine ScaleRoutine(vk::Handle<vk::GameObject> obj, glm::vec3 from, glm::vec3 to, float duration);
  vk::Routine FadeRoutine(vk::Handle<vk::GameObject> obj, vk::ui::CanvasGroup* group, bool in, float duration);
};

}  // namespace td
