/*
 * Works out a widget's state from its interactable flag, canvas groups, holding pointer and hover
 * count, and tints the target graphic to match. The state is not stored, so a change to the flag
 * or a group shows at the next ApplyTint, in LateUpdate at the latest.
 */
#include "platform/ui/selectable.h"

#include "platform/game_object.h"
#include "platform/ui/canvas_group.h"

namespace vk::ui {

// Hover and press stay behind, since those pointers are over the source and not the copy.
Selectable::Selectable(const Selectable& o)
    : Component(o), PointerHandler(), interactable(o.interactable), targetGraphic(o.targetGraphic), colors(o.colors) {}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  ApplyTint();
}

bool Selectable::IsInteractable() const { return interactable && GroupStateOf(gameObject()).interactable; }

Selectable::State Selectable::state() const {
  // The order is the priority: disabled hides a press, and a press hides hovering.
  if (!IsInteractable()) return State::Disabled;
  if (pressed()) return State::Pressed;
  if (hoverCount_ > 0) return State::Highlighted;
  return State::Normal;
}

void Selectable::ApplyTint() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  switch (state()) {
    case State::Normal: g->SetTint(colors.normalColor); break;
    case State::Highlighted: g->SetTint(colors.highlightedColor); break;
    case State::Pressed: g->SetTint(colors.pressedColor); break;
    case State::Disabled: g->SetTint(colors.disabledColor); break;
  }
}

void Selectable::OnDisable() {
  hoverCount_ = 0;
  pressedBy_ = kNone;
  ApplyTint();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
  ++hoverCount_;
  ApplyTint();
}
void Selectable::OnPointerExit(const PointerEventData&) {
  // An exit can follow OnDisable, which has already zeroed the count; going negative would swallow
  // the next enter.
  if (hoverCount_ > 0) --hoverCount_;
  ApplyTint();
}
void Selectable::OnPointerDown(const PointerEventData& e) {
  if (IsInteractable()) pressedBy_ = e.pointerId;
  ApplyTint();
}
void Selectable::OnPointerUp(const PointerEventData& e) {
  if (pressedBy_ == e.pointerId) pressedBy_ = kNone;
  ApplyTint();
}

}  // namespace vk::ui
