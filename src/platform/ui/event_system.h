// Turns pointers into interface events: enter and exit as a pointer moves
// over elements, down, up and click when it presses, drag while it holds.
// Each pointer (the mouse is -1, touches 0 and up by finger id) is tracked
// on its own, so two fingers work two buttons at once.
//
// Events go to the topmost picture that blocks the pointer, then up its
// parents to the first object with a pointer handler (down, up, click,
// drag); enter and exit reach the hovered object and every parent the
// pointer entered or left with it. A finger that lifts leaves everything
// it was over.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_events.h"

#include <span>
#include <vector>

namespace vk {
class Input;
}

namespace vk::ui {

class EventSystem : public Component {
  VK_COMPONENT(EventSystem)

  bool readInput = true;  // take the pointers from the game's input each frame

  EventSystem() = default;
  EventSystem(const EventSystem& o) : Component(o), readInput(o.readInput) {}

  // The event system of the running scene, or none.
  [[nodiscard]] static EventSystem* current() noexcept { return instance_.get(); }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // One frame of pointers. A touch that is no longer listed (or listed as
  // not pressed) has lifted.
  void Process(std::span<const PointerSample> samples);
  // Reads the mouse and the touches of an input.
  void ProcessInput(const Input& input);

  // Whether that pointer is over a picture that blocks it, now. With the
  // game's input the pointer's current position counts; otherwise the last
  // position processed. A finger that is not down is over nothing.
  [[nodiscard]] bool IsPointerOverGameObject(int pointerId = kMousePointer);
  // The object that pointer was last seen over (none when nothing).
  [[nodiscard]] GameObject* hoveredObject(int pointerId) const;
  // Every picture under a screen point, topmost first.
  void RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& out) const { ui::RaycastAll(screenPoint, out); }

 private:
  struct Pointer {
    int id = kMousePointer;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    bool pressed = false;
    Handle<GameObject> hovered;
    std::vector<Handle<GameObject>> chain;  // hovered and the parents it entered
    Handle<GameObject> press;               // object holding this pointer's press
    bool seen = false;                      // listed in this frame's samples
  };
  enum class Kind { Enter, Exit, Down, Up, Click, Drag };

  Pointer& Track(int id);
  void Step(Pointer& p, const PointerSample& s);
  void Release(Pointer& p, bool overPress);
  void UpdateHover(Pointer& p, GameObject* target);
  void LeaveAll(Pointer& p);
  // Sends one event to every pointer handler on an object.
  void Send(GameObject* go, Kind kind, const Pointer& p);
  [[nodiscard]] static GameObject* HandlerObject(GameObject* from);
  [[nodiscard]] GameObject* TopHit(glm::vec2 at);

  static inline Handle<EventSystem> instance_;
  std::vector<Pointer> pointers_;
  std::vector<RaycastResult> hits_;
  std::vector<Handle<GameObject>> newChain_;
  std::vector<Handle<Component>> handlers_;
  std::vector<PointerSample> samples_;
};

}  // namespace vk::ui
