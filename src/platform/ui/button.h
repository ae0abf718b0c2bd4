// A button: a click (press and release on it) calls its listeners while it
// is interactable.
#pragma once

#include "platform/ui/selectable.h"

#include <functional>
#include <vector>

namespace vk::ui {

class Button : public Selectable {
  VK_COMPONENT(Button)

  Button() = default;
  // Listeners are attached by code and stay with the button they were added to.
  Button(const Button& o) : Selectable(o) {}

  void AddOnClick(std::function<void()> fn) { onClick_.push_back(std::move(fn)); }
  void RemoveAllListeners() { onClick_.clear(); }
  // Calls the listeners as a click would (when interactable).
  void Press();

  void OnPointerClick(const PointerEventData& e) override;

 private:
  std::vector<std::function<void()>> onClick_;
};

}  // namespace vk::ui
