// Draws the interface's draw list with OpenGL 3.3 over the finished 3D
// frame: one buffer upload and one draw call per batch (texture and clip),
// in screen pixels, alpha-blended, no depth. Needs a current GL context.
#pragma once

#include "platform/ui/draw_list.h"

#include <memory>
#include <string>

namespace vk::gl {

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Compiles the shader and makes the buffers. False with a message.
  bool Init(std::string* error);
  // Draws into the bound framebuffer, whose size is given in pixels.
  // Returns the number of draw calls made.
  int Draw(const ui::DrawList& list, int width, int height);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The interface over every frame: lays out every canvas of the running
// scenes, builds their draw list and draws it. The back end hands Draw to
// the device as its overlay.
class InterfaceOverlay {
 public:
  bool Init(std::string* error) { return renderer_.Init(error); }
  int Draw(int width, int height);
  [[nodiscard]] const ui::DrawList& lastList() const noexcept { return list_; }

 private:
  UiRenderer renderer_;
  ui::DrawList list_;
};

}  // namespace vk::gl
