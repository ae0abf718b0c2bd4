// Base of everything the interface draws (images, texts): a colour, whether
// pointers stop at it, and a tint that buttons use for their states.
#pragma once

#include "platform/component.h"
#include "platform/transform.h"
#include "platform/ui/draw_list.h"

#include <glm/vec4.hpp>

#include <cstdint>

namespace vk::ui {

class RectTransform;

// What a picture needs to add itself to the frame's draw list.
struct DrawContext {
  DrawList* list = nullptr;
  float alpha = 1.0f;   // the canvas groups above it
  float pixelScale = 1.0f;  // screen pixels per unit at this element
  Clip clip;
  // The element's rectangle as the canvas' layout pass left it: its world
  // corners (lower left, lower right, upper right, upper left) and its size
  // in units. Without them a picture measures its rectangle itself.
  const glm::vec2* corners = nullptr;
  glm::vec2 size{0.0f};
};

class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};     // RGBA 0..1
  bool raycastTarget = true;  // pointers stop at this picture

  // Multiplies the colour when drawn; a button's normal, hover and pressed
  // tints go here so the designer's colour stays as set.
  void SetTint(glm::vec4 tint) noexcept {
    if (tint == tint_) return;
    tint_ = tint;
    MarkChanged();
  }
  // Sets the colour, stamping the change (see MarkChanged).
  void SetColor(glm::vec4 c) noexcept {
    if (c == color) return;
    color = c;
    MarkChanged();
  }
  [[nodiscard]] glm::vec4 tint() const noexcept { return tint_; }
  [[nodiscard]] glm::vec4 DrawnColor(float groupAlpha) const noexcept {
    glm::vec4 c = color * tint_;
    c.a *= groupAlpha;
    return c;
  }

  // DrawnColor packed for the draw list, kept while the colour stays.
  [[nodiscard]] std::uint32_t PackedDrawnColor(float groupAlpha) noexcept {
    const glm::vec4 c = DrawnColor(groupAlpha);
    if (c != packedFrom_) {
      packedFrom_ = c;
      packed_ = PackColor(c);
    }
    return packed_;
  }

  [[nodiscard]] RectTransform* rectTransform() const;
  // Tells the canvas the picture changed. Its setters do it; code that
  // writes a field itself calls it after, or a kept branch (RetainedBranch)
  // goes on drawing the picture as it was.
  void MarkChanged() noexcept {
    if (gameObject()) transform().MarkChanged();
  }
  // Adds the picture to the draw list.
  virtual void Populate(DrawContext& ctx) = 0;
  // True for a picture that puts its vertices on whole pixels from its
  // rectangle's lower left corner (texts).
  [[nodiscard]] virtual bool SnapsToPixels() const noexcept { return false; }

 private:
  glm::vec4 tint_{1.0f};
  glm::vec4 packedFrom_{1.0f};
  std::uint32_t packed_ = 0xFFFFFFFFu;  // PackColor of packedFrom_
};

}  // namespace vk::ui
