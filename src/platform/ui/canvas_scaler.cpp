/*
 * Feeds the scaler's settings and the current screen size to ComputeScaleFactor.
 */
#include "platform/ui/canvas_scaler.h"

#include "platform/screen.h"

namespace vk::ui {

float CanvasScaler::ComputedScaleFactor() const {
  return ComputeScaleFactor(settings(), glm::vec2(float(Screen::width()), float(Screen::height())));
}

}  // namespace vk::ui
