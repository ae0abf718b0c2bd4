// The interface components as content files name them, with their
// designer-set fields, so widgets load from templates and scenes like any
// other component.
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/pointer_forwarder.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/retained_branch.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace vk::ui {

VK_ENUM(ScaleMode, ConstantPixelSize, ScaleWithScreenSize);
VK_ENUM(ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink);
VK_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
        LowerCenter, LowerRight);
VK_ENUM(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360);
VK_ENUM(Image::Type, Simple, Filled);
// Names the same four values as the enum in slider.h; a direction added there has to be added here
// too before content can use it.
VK_ENUM(Slider::Direction, LeftToRight, RightToLeft, BottomToTop, TopToBottom);
VK_ENUM(GridCorner, UpperLeft, UpperRight, LowerLeft, LowerRight);
VK_ENUM(GridAxis, Horizontal, Vertical);
VK_ENUM(GridConstraint, Flexible, FixedColumnCount, FixedRowCount);

// Not a component: the list lets a layout group below take a whole padding as one field.
VK_FIELDS(Padding, f) {
  f.Add("left", &Padding::left);
  f.Add("right", &Padding::right);
  f.Add("top", &Padding::top);
  f.Add("bottom", &Padding::bottom);
}

// Reaches content as the single field "colors" of Selectable, so Button and Slider both carry it.
VK_FIELDS(ColorBlock, f) {
  f.Color("normalColor", &ColorBlock::normalColor);
  f.Color("highlightedColor", &ColorBlock::highlightedColor);
  f.Color("pressedColor", &ColorBlock::pressedColor);
  f.Color("disabledColor", &ColorBlock::disabledColor);
}

// Image and Text pull this list in through f.Base<Graphic>(), so a field added here appears on
// both. Graphic itself is not registered as a component.
VK_FIELDS(Graphic, f) {
  f.Color("color", &Graphic::color);
  f.Add("raycastTarget", &Graphic::raycastTarget);
}

// The shared part of Button and Slider, taken in through f.Base<Selectable>().
VK_FIELDS(Selectable, f) {
  f.Add("interactable", &Selectable::interactable);
  f.Add("targetGraphic", &Selectable::targetGraphic);
  f.Add("colors", &Selectable::colors);
}

VK_REGISTER_COMPONENT(RectTransform, f) {
  f.Add("anchorMin", &RectTransform::anchorMin);
  f.Add("anchorMax", &RectTransform::anchorMax);
  f.Add("pivot", &RectTransform::pivot);
  f.Add("sizeDelta", &RectTransform::sizeDelta);
  // The content name and the member differ here: "anchoredPosition" fills startAnchoredPosition.
  // Renaming the string would break content that uses it, while renaming the member would not.
  f.Add("anchoredPosition", &RectTransform::startAnchoredPosition);
}

VK_REGISTER_COMPONENT(Canvas, f) { f.Add("sortingOrder", &Canvas::sortingOrder); }

VK_REGISTER_COMPONENT(CanvasScaler, f) {
  f.Add("uiScaleMode", &CanvasScaler::uiScaleMode);
  f.Add("scaleFactor", &CanvasScaler::scaleFactor);
  f.Add("referenceResolution", &CanvasScaler::referenceResolution);
  f.Add("screenMatchMode", &CanvasScaler::screenMatchMode);
  f.Add("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

VK_REGISTER_COMPONENT(CanvasGroup, f) {
  f.Add("alpha", &CanvasGroup::alpha);
  f.Add("interactable", &CanvasGroup::interactable);
  f.Add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  f.Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

VK_REGISTER_COMPONENT(Image, f) {
  f.Base<Graphic>();
  // Content gives the sprite by name, kept in spriteName, so this goes through f.Sprite and not a
  // plain Add.
  f.Sprite("sprite", &Image::spriteName);
  f.Add("type", &Image::type);
  f.Add("fillMethod", &Image::fillMethod);
  f.Add("fillOrigin", &Image::fillOrigin);
  f.Add("fillAmount", &Image::fillAmount);
  f.Add("fillClockwise", &Image::fillClockwise);
  f.Add("preserveAspect", &Image::preserveAspect);
}

// Text::Populate compares these members (fontSize by way of the pixel size) with the ones its
// cached layout was made from, so a value set through this list is picked up the next time the
// text is drawn.
VK_REGISTER_COMPONENT(Text, f) {
  f.Base<Graphic>();
  f.Add("text", &Text::text);
  f.Add("fontSize", &Text::fontSize);
  f.Add("alignment", &Text::alignment);
  f.Add("wrap", &Text::wrap);
  f.Add("lineSpacing", &Text::lineSpacing);
}

// Adds no fields of its own to those of Selectable.
VK_REGISTER_COMPONENT(Button, f) { f.Base<Selectable>(); }

VK_REGISTER_COMPONENT(Slider, f) {
  f.Base<Selectable>();
  f.Add("minValue", &Slider::minValue);
  f.Add("maxValue", &Slider::maxValue);
  f.Add("wholeNumbers", &Slider::wholeNumbers);
  f.Add("direction", &Slider::direction);
  f.Add("fillRect", &Slider::fillRect);
  f.Add("handleRect", &Slider::handleRect);
  // Content's "value" goes to startValue and not to the private value_, so loading calls no
  // listeners. According to slider.h, a value that code set before the slider woke takes
  // precedence over it.
  f.Add("value", &Slider::startValue);
}

VK_REGISTER_COMPONENT(HorizontalLayoutGroup, f) {
  f.Add("padding", &HorizontalLayoutGroup::padding);
  f.Add("spacing", &HorizontalLayoutGroup::spacing);
  f.Add("childAlignment", &HorizontalLayoutGroup::childAlignment);
  f.Add("childControlWidth", &HorizontalLayoutGroup::childControlWidth);
  f.Add("childControlHeight", &HorizontalLayoutGroup::childControlHeight);
  f.Add("childForceExpandWidth", &HorizontalLayoutGroup::childForceExpandWidth);
  f.Add("childForceExpandHeight", &HorizontalLayoutGroup::childForceExpandHeight);
}
// Takes the complete list of the horizontal group, so a field meant for both is added once, there.
VK_REGISTER_COMPONENT(VerticalLayoutGroup, f) { f.Base<HorizontalLayoutGroup>(); }

// Does not build on the horizontal group's list, so padding, spacing and childAlignment are named
// again here.
VK_REGISTER_COMPONENT(GridLayoutGroup, f) {
  f.Add("padding", &GridLayoutGroup::padding);
  f.Add("cellSize", &GridLayoutGroup::cellSize);
  f.Add("spacing", &GridLayoutGroup::spacing);
  f.Add("startCorner", &GridLayoutGroup::startCorner);
  f.Add("startAxis", &GridLayoutGroup::startAxis);
  f.Add("childAlignment", &GridLayoutGroup::childAlignment);
  f.Add("constraint", &GridLayoutGroup::constraint);
  f.Add("constraintCount", &GridLayoutGroup::constraintCount);
}

// A type without designer-set fields is still registered, so that content can name it. The cast to
// void keeps the compiler from warning about the unused f.
VK_REGISTER_COMPONENT(RectMask, f) { (void)f; }
VK_REGISTER_COMPONENT(RetainedBranch, f) { (void)f; }
VK_REGISTER_COMPONENT(EventSystem, f) { f.Add("readInput", &EventSystem::readInput); }
VK_REGISTER_COMPONENT(PointerForwarder, f) { (void)f; }

// The result says nothing about any state. A call from another file makes the linker take in this
// one, and the registrations above come with it.
bool InterfaceTypesRegistered() noexcept { return true; }

}  // namespace vk::ui

namespace vk {
// Named by the component registry so the widgets' registration is always
// linked into the program (content may be the only thing that names them).
void KeepInterfaceTypes() {}
}  // namespace vk
