// A small helper the panels share: run a function when the button widget on
// an element is clicked (nothing when the element or its button is missing).
#pragma once

#include <functional>

#include "platform/game_object.h"
#include "platform/ui/button.h"

namespace td {

inline void OnButtonClick(vk::GameObject* obj, std::function<void()> fn) {
  if (!obj) return;
  if (auto* b = obj->GetComponent<vk::ui::Button>()) b->AddOnClick(std::move(fn));
}

}  // namespace td
