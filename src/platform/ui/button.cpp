#include "platform/ui/button.h"

namespace vk::ui {

void Button::Press() {
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  // A listener may add or remove listeners: call the ones there were.
  for (std::size_t i = 0, n = onClick_.size(); i < n && i < onClick_.size(); ++i) onClick_[i]();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

}  // namespace vk::ui
