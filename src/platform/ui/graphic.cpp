/*
 * Looks the picture's rectangle up among its object's components, uncached.
 */
#include "platform/ui/graphic.h"

#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"

namespace vk::ui {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

}  // namespace vk::ui
