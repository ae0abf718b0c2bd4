// Draws a frame's draw list with OpenGL 3.3: lit, fogged, instanced meshes
// (every draw of one mesh and surface goes out in one call), the
// camera-facing geometry of lines, particles and trails, and the full-screen
// blur. The frame is drawn into an image of its own, then shown; that image
// is what screenshots read. Needs a current GL context.
#pragma once

#include "platform/draw_list.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vk::gl {

struct FrameStats {
  int drawCalls = 0;
  std::int64_t triangles = 0;
};

class Device {
 public:
  Device();
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Compiles the shaders and makes the buffers. False with a message.
  bool Init(std::string* error);

  // Draws the list into the frame image of the given size and copies it to
  // the window's framebuffer (when `present` is set).
  void Render(const DrawList& list, int width, int height, bool present = true);

  // Draws over every finished frame, after the blur and before it is shown,
  // with the frame image bound: the interface. Returns its draw calls.
  void SetOverlay(std::function<int(int width, int height)> overlay);

  // Waits until everything drawn so far is done (for timing a frame).
  void Finish() const;

  // The last frame's pixels, RGBA8, rows from the top.
  void ReadPixels(std::vector<std::uint8_t>* rgba, int* width, int* height) const;

  [[nodiscard]] const FrameStats& lastStats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  FrameStats stats_;
};

}  // namespace vk::gl
