// The bot's hands and eyes on the screen: where a point of the world or a
// button of the interface shows, whether a click there would reach it, and
// the input a player's mouse and keyboard would give (clicks, held keys,
// wheel notches), queued as scripted input for the frame they are due.
#pragma once

#include "platform/input.h"
#include "platform/input_script.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>

namespace vk {
class GameObject;
}

namespace td::autoplay {

// The part of the screen the bot clicks the map in: clear of the HUD strip
// at the top and of the ability bar, energy bar and banner at the bottom.
struct SafeArea {
  glm::vec2 min{0.0f}, max{0.0f};
  [[nodiscard]] glm::vec2 centre() const { return (min + max) * 0.5f; }
  [[nodiscard]] bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y;
  }
  // For the screen's current size.
  [[nodiscard]] static SafeArea OfScreen();
};

// Where a world point shows on screen through the main camera; none behind
// the camera or without one.
[[nodiscard]] std::optional<glm::vec2> ScreenPointOf(glm::vec3 world);
// Whether any interface picture that takes clicks lies under a screen point.
[[nodiscard]] bool InterfaceAt(glm::vec2 screen);
// Where a click on a map point would land on the map: inside the safe area
// with no interface over it. None when it would not.
[[nodiscard]] std::optional<glm::vec2> ClickableMapPoint(glm::vec3 world);
// The centre of an interface element when a click there reaches it (the
// topmost picture under it is the element or one of its children).
[[nodiscard]] std::optional<glm::vec2> ClickableButtonPoint(const vk::GameObject* element);

class Hands {
 public:
  // The frame input is queued for.
  void SetFrame(long frame) noexcept { frame_ = frame; }
  [[nodiscard]] long frame() const noexcept { return frame_; }

  // The primary button clicked at a screen point: down this frame, up the next.
  void Click(glm::vec2 at);
  // A key held from this frame for `frames` frames.
  void Hold(vk::Key key, int frames);
  // A key pressed and let go.
  void Press(vk::Key key) { Hold(key, 0); }
  void Wheel(float notches);

  // Pushes what is due by this frame into the game's input.
  void Feed(vk::Input& input);

  [[nodiscard]] int clicks() const noexcept { return clicks_; }
  [[nodiscard]] int keys() const noexcept { return keys_; }

 private:
  vk::InputScript script_;
  long frame_ = 0;
  int clicks_ = 0, keys_ = 0;
};

}  // namespace td::autoplay
