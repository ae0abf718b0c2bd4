// Pictures the interface draws from: the font atlas and sprites loaded from
// PNG files (the interface's own kind, apart from the 3D surfaces' textures,
// because the atlas changes while the game runs). Pixels live in memory (RGBA, 8 bits each, rows bottom-up as GL
// wants them); the renderer uploads them again whenever the version moves,
// so the headless game draws the same lists with no GPU at all.
#pragma once

#include "platform/ui/rect.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vk::ui {

class Texture {
 public:
  Texture(int width, int height);  // fully transparent
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  [[nodiscard]] int width() const noexcept { return width_; }
  [[nodiscard]] int height() const noexcept { return height_; }
  [[nodiscard]] std::uint8_t* pixels() noexcept { return pixels_.data(); }
  [[nodiscard]] const std::uint8_t* pixels() const noexcept { return pixels_.data(); }
  // RGBA of one pixel, x from the left, y from the bottom.
  [[nodiscard]] std::uint8_t* PixelAt(int x, int y) noexcept { return &pixels_[(std::size_t(y) * width_ + x) * 4]; }
  [[nodiscard]] const std::uint8_t* PixelAt(int x, int y) const noexcept {
    return &pixels_[(std::size_t(y) * width_ + x) * 4];
  }

  // Bumped by whoever changes the pixels.
  [[nodiscard]] std::uint64_t version() const noexcept { return version_; }
  void MarkChanged() noexcept { ++version_; }

  // Sprites drawn smaller than their file get mipmaps; the font atlas,
  // drawn at its own pixel size, does not need them.
  bool mipmaps = false;

  // What the renderer keeps for this texture (its own name for it and the
  // version it uploaded); released with the texture.
  struct RendererSlot {
    unsigned handle = 0;
    std::uint64_t uploadedVersion = 0;
    void (*release)(unsigned handle) = nullptr;
  };
  [[nodiscard]] RendererSlot& rendererSlot() const noexcept { return slot_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
  mutable RendererSlot slot_;
};

// A picture inside a texture: the whole PNG for an icon.
struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect uv{{0.0f, 0.0f}, {1.0f, 1.0f}};  // the picture's part of the texture
  glm::vec2 size{0.0f};                // native size in pixels
  std::string name;                    // resource path it was loaded from
};

// Reads a PNG (or any picture stb_image reads) into a sprite; null and a
// reason when the file is missing or broken.
[[nodiscard]] std::shared_ptr<Sprite> LoadSpriteFile(const std::string& path, std::string* error);

}  // namespace vk::ui
