// The size of the game's view in pixels. The window back end keeps it up to
// date as the window is resized; a headless run has the default size.
#pragma once

namespace vk {

class Screen {
 public:
  [[nodiscard]] static int width() noexcept { return width_; }
  [[nodiscard]] static int height() noexcept { return height_; }
  // Set by the back end.
  static void SetSize(int w, int h) noexcept {
    width_ = w > 0 ? w : 1;
    height_ = h > 0 ? h : 1;
  }
  // Whether the player wants the window to fill the screen (the options'
  // fullscreen switch); the window back end follows it each frame.
  [[nodiscard]] static bool fullscreen() noexcept { return fullscreen_; }
  static void SetFullscreen(bool on) noexcept { fullscreen_ = on; }

 private:
  static inline int width_ = 1280;
  static inline int height_ = 720;
  static inline bool fullscreen_ = false;
};

}  // namespace vk
