// The windowed back end: an SDL2 window with OpenGL drawing, SDL input fed
// to the game's input layer, SDL_mixer sound, its own frame cap,
// screenshots and drawing figures. Under SDL_VIDEODRIVER=offscreen the same
// back end draws with no display.
#pragma once

#include "platform/engine.h"

#include <memory>
#include <string>

namespace vk::gl {

struct BackendOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  int fps = 60;                // frame cap; 0 runs uncapped
  std::string screenshot;      // PNG of the last frame, written by Finish
  bool stats = false;          // figures every second on stderr and in the closing report
  std::string dataDir;         // where F12 screenshots go
  bool sound = true;
};

// Opens the window; nullptr with a one-line message for the player when
// there is no display (or no usable OpenGL).
std::unique_ptr<Backend> CreateBackend(const BackendOptions& options, std::string* error);

}  // namespace vk::gl
