/*
 * Opens an SDL2 window with an OpenGL 3.3 core context and owns both until the Window goes. Open
 * works in a fixed order: video subsystem, driver check, context attributes, window, context,
 * version check. A step that fails fills in the error and returns nullptr; once the Window object
 * exists, that early return also destroys it, and the destructor frees whatever had been made by
 * then.
 */
#include "platform/gl/gl_window.h"

#include "platform/gl/gl_api.h"

#include <SDL.h>

#include <cstring>

namespace vk::gl {

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  auto fail = [&](std::string what) -> std::unique_ptr<Window> {
    if (error) *error = std::move(what);
    return nullptr;
  };
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return fail(std::string("No display to open a window on (") + SDL_GetError() +
                "): run with --headless, or set SDL_VIDEODRIVER=offscreen to draw without one");
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool noScreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  // SDL falls back to drawing offscreen when it finds no display; the
  // player asked for a window, so say so unless offscreen was asked for.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // With the variable unset and the driver "offscreen" this fails; with SDL_VIDEODRIVER=offscreen
  // the two names match and opening goes on.
  if (noScreen && !(asked && SDL_strcasecmp(asked, driver) == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("No display to open a window on: run with --headless, or set SDL_VIDEODRIVER=offscreen to draw without one");
  }
  std::unique_ptr<Window> w(new Window());
  w->offscreen_ = noScreen;

  // SDL reads these attributes while it creates the window and the context, so they have to be set
  // before either.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width, options.height, flags);
  if (!w->window_) return fail(std::string("Cannot open the game window: ") + SDL_GetError());
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail(std::string("Cannot create an OpenGL 3.3 context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
  // No vsync here: the game paces its own frames.
  SDL_GL_SetSwapInterval(0);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // glGetString can return null, which a std::string must not be given.
  w->glVersion_ = version ? version : "";
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  // Major and minor fold into one number: 3.3 gives 33 and passes, 4.1 gives 41, 3.2 gives 32 and
  // is refused.
  if (major * 10 + minor < 33) return fail("The OpenGL context is older than 3.3: " + w->glVersion_);
  return w;
}

Window::~Window() {
  // The context goes before the window it was made for; either may be null after a failed Open.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // On a high-DPI screen the drawable can have more pixels than the window has units, so the
  // window size is just the fallback for an empty answer.
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

}  // namespace vk::gl
