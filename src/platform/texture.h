// Pictures the renderer puts on surfaces: RGBA8 pixels held on the CPU,
// loaded from PNG files of the content or made in code, and PNG output for
// screenshots.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vk {

class Texture {
 public:
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // RGBA8, rows from the top
  bool repeat = true;   // wrap (tiles, scrolling beams) or clamp at the edges
  bool smooth = true;   // linear filtering with mipmaps, or nearest texels

  // Loads a PNG (or any picture stb_image reads). False with a message.
  static bool Load(const std::string& path, Texture* out, std::string* error);
  // A checker-free grid: `cells` cells per side, lines `border` of a cell wide.
  static Texture Grid(int size, int cells, float border, std::uint32_t fill, std::uint32_t line);
  // A round spot fading to transparent at its rim (soft particles).
  static Texture SoftDot(int size);

  // Call after editing pixels so the renderer uploads them again.
  void MarkChanged() { ++revision_; }
  [[nodiscard]] std::uint32_t revision() const { return revision_; }

  // The renderer's copy (a GL texture); nothing else touches it.
  mutable std::shared_ptr<void> deviceData;
  mutable std::uint32_t deviceRevision = 0;

 private:
  std::uint32_t revision_ = 1;
};

// Writes RGBA8 pixels (rows from the top) as a PNG file. False on failure.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba);

}  // namespace vk
