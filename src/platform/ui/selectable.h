// Base of the widgets a player operates (buttons, sliders): interactable or
// not, and a tint of its target picture for the normal, hovered, pressed
// and disabled states.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"

#include <glm/vec4.hpp>

namespace vk::ui {

struct ColorBlock {
  glm::vec4 normalColor{1.0f};
  glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component, public PointerHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  Handle<Graphic> targetGraphic;  // tinted by state; the root's picture when none
  ColorBlock colors;

  Selectable() = default;
  Selectable(const Selectable& o);

  // Interactable itself and under every canvas group above it.
  [[nodiscard]] bool IsInteractable() const;
  [[nodiscard]] State state() const;
  void SetInteractable(bool on) { interactable = on; }

  void Awake() override;
  void LateUpdate() override { ApplyTint(); }
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override { map.Remap(targetGraphic); }

  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  // Puts the state's tint on the target picture now (also every frame).
  void ApplyTint();

 protected:
  [[nodiscard]] bool pressed() const noexcept { return pressedBy_ != kNone; }
  [[nodiscard]] int pressedBy() const noexcept { return pressedBy_; }

 private:
  static constexpr int kNone = -1000;
  int hoverCount_ = 0;      // pointers over it
  int pressedBy_ = kNone;   // pointer holding it down
};

}  // namespace vk::ui
