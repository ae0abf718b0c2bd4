// The game's window and its OpenGL 3.3 core context (SDL2). With
// SDL_VIDEODRIVER=offscreen the same code draws into an EGL pbuffer with no
// display at all, which is how tests and screenshots run on machines
// without an X server.
#pragma once

#include <glm/vec2.hpp>

#include <memory>
#include <string>

struct SDL_Window;

namespace vk::gl {

struct WindowOptions {
  std::string title = "Velkin TD";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
};

class Window {
 public:
  // Opens the window and makes its context current. On failure returns
  // nullptr and one line for the player (with no display it suggests
  // --headless).
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Swap();
  [[nodiscard]] glm::ivec2 drawableSize() const;
  [[nodiscard]] bool offscreen() const { return offscreen_; }
  [[nodiscard]] SDL_Window* sdl() const { return window_; }
  [[nodiscard]] const std::string& glVersion() const { return glVersion_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool offscreen_ = false;
  std::string glVersion_;
};

}  // namespace vk::gl
