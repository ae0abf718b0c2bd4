// The size of the game's view in pixels. The window back end keeps it up to
// date as the window is resized; a headless run has the default size.
#pragma once

namespace vk {

class Screen {
 public:
  [[nodiscard]] static int width() noexcept { return width_; }
  [[nodiscard]] static int height() noexcept { return height_; }
  // Whether the screen is kept from dimming and sleeping while the game
  // runs (the window back end tells the desktop).
  [[nodiscard]] static bool neverSleep() noexcept { return neverSleep_; }
  static void SetNeverSleep(bool on) noexcept { neverSleep_ = on; }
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
  static inline bool neverSleep_ = false;
};

}  // namespace vk
