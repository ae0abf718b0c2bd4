// Small interface helpers every panel uses: whether a pointer is over the
// interface, spawning a copy of an element beside its source, the pointer
// forwarder panels hang their callbacks on, and a component that keeps an
// element stretched over its parent.
#pragma once

#include "camera_audio/audio_manager.h"
#include "platform/component.h"
#include "platform/ui/pointer_events.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <string_view>

namespace vk {
class GameObject;
}

namespace td {

class UI {
 public:
  // True when the pointer with that id (-1 the mouse, 0 and up fingers) is
  // over an element that stops pointers.
  [[nodiscard]] static bool IsCursorOnUI(int inputID = -1);
  // A copy of an element under the same parent, named `name` (the source's
  // name when empty), at the source's local position plus `posOffset`, at
  // scale 1.
  static vk::GameObject* Clone(vk::GameObject* srcObj, std::string_view name = "", glm::vec3 posOffset = {});
  // The topmost element that stops pointers at a screen point, or none.
  [[nodiscard]] static vk::GameObject* GetHoveredUIElement(glm::vec2 cursorPos);
  // True while a screen drawn over the whole game is up (a leaderboards or
  // achievements screen, a full-screen advertisement), or one of them took
  // this frame's Escape: that press is theirs, and the game's own panels
  // and the pause leave it alone.
  [[nodiscard]] static bool EscapeTakenAbove();
  // Whether a full-game screen of the menus above the interface (the
  // leaderboards or achievements) is open; they fill this in at start-up.
  static inline bool (*scoreScreenOpen)() = nullptr;
};

// Forwards pointer enter, exit, down and up over its element to the
// callbacks a panel set (each only when set). A copy starts without them.
class UIItemCallback : public vk::Component, public vk::ui::PointerHandler {
  VK_COMPONENT(UIItemCallback)

  // What a callback on an element receives: the element's object, and for
  // a press or release the pointer's id.
  using Callback = std::function<void(vk::GameObject*)>;
  using CallbackInputDependent = std::function<void(vk::GameObject*, int)>;

  Callback enterCB;
  Callback exitCB;
  CallbackInputDependent downCB;
  CallbackInputDependent upCB;
  vk::GameObject* thisObj = nullptr;

  UIItemCallback() = default;
  UIItemCallback(const UIItemCallback& o) : Component(o), PointerHandler() {}

  void Awake() override { thisObj = gameObject(); }

  void SetEnterCallback(Callback cb) { enterCB = std::move(cb); }
  void SetExitCallback(Callback cb) { exitCB = std::move(cb); }
  void SetDownCallback(CallbackInputDependent cb) { downCB = std::move(cb); }
  void SetUpCallback(CallbackInputDependent cb) { upCB = std::move(cb); }

  void OnPointerEnter(const vk::ui::PointerEventData&) override {
    if (enterCB) enterCB(Self());
  }
  void OnPointerExit(const vk::ui::PointerEventData&) override {
    if (exitCB) exitCB(Self());
  }
  void OnPointerDown(const vk::ui::PointerEventData& e) override {
    if (!downCB) return;
    AudioManager::PlayButtonClickSound();
    downCB(Self(), e.pointerId);
  }
  void OnPointerUp(const vk::ui::PointerEventData& e) override {
    if (upCB) upCB(Self(), e.pointerId);
  }

 private:
  [[nodiscard]] vk::GameObject* Self() const { return thisObj ? thisObj : gameObject(); }
};

// Stretches its element over the whole of its parent every frame.
class RectTransformCenter : public vk::Component {
  VK_COMPONENT(RectTransformCenter)
  void Update() override;
};

}  // namespace td
