#include "platform/ui/canvas_scaler.h"

#include "platform/ui/screen.h"

namespace vk::ui {

float CanvasScaler::ComputedScaleFactor() const { return ComputeScaleFactor(settings(), Screen::size()); }

}  // namespace vk::ui
