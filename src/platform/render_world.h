// Gathers what the scene shows into a draw list: the main camera (or the
// first camera, when none is tagged), the sun, the blur, and every active
// renderer at the pose `alpha` of the way between the last two fixed steps.
// Headless runs can gather too, which is how tests check what would be drawn.
#pragma once

#include "platform/draw_list.h"

namespace vk {

void CollectFrame(DrawList& list, float alpha);

}  // namespace vk
