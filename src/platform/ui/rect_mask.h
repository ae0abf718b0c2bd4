// Clips everything below its element to the element's rectangle (scrolling
// lists, bars that must not spill).
#pragma once

#include "platform/component.h"

namespace vk::ui {

class RectMask : public Component {
  VK_COMPONENT(RectMask)
};

}  // namespace vk::ui
