// What the event system tells interface components about pointers.
// Pointer ids: -1 is the mouse (its primary button), 0 and up are touches
// by finger id.
#pragma once

#include <glm/vec2.hpp>

namespace vk {
class GameObject;
}

namespace vk::ui {

inline constexpr int kMousePointer = -1;

struct PointerEventData {
  int pointerId = kMousePointer;
  glm::vec2 position{0.0f};       // screen pixels, bottom-left origin
  glm::vec2 pressPosition{0.0f};  // where the press began
  GameObject* target = nullptr;   // the object the event is delivered to
};

// Components that want pointer events derive from this as well as from
// Component; the event system finds them on the objects it hits.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerEnter(const PointerEventData&) {}
  virtual void OnPointerExit(const PointerEventData&) {}
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  // Down and up on the same object.
  virtual void OnPointerClick(const PointerEventData&) {}
  // The pointer moved while pressed on this object.
  virtual void OnDrag(const PointerEventData&) {}
};

// One pointer's state in a frame, as plain data: the event system works
// from these, whether they come from the input layer or from a test.
struct PointerSample {
  int id = kMousePointer;
  glm::vec2 position{0.0f};
  bool pressed = false;
};

}  // namespace vk::ui
