// Marks a branch the canvas may draw again from what it drew last: health
// bars and floating texts, hundreds of which move every frame and little
// else. While nothing below the element was stamped (a pose set, an object
// switched, a component added or switched, a setter of a picture or a
// rectangle, Transform::MarkChanged) and the element itself kept its size,
// turn and scale, the canvas replays the branch's last triangles, moved
// with the element, instead of visiting each element in it.
//
// The promise that comes with it: code that writes a field of a picture or
// a rectangle in the branch directly (not through a setter) stamps it
// after (Graphic::MarkChanged, Transform::MarkChanged). A branch holding a
// mask or a layout group is never kept, nor one inside another kept branch.
#pragma once

#include "platform/component.h"

namespace vk::ui {

class RetainedBranch : public Component {
  VK_COMPONENT(RetainedBranch)
};

}  // namespace vk::ui
