/*
 * Makes pixel buffers for interface pictures and fills one from a picture file, handing it back in
 * a sprite that spans the whole texture.
 */
#include "platform/ui/texture.h"

#include <stb_image.h>

#include <cstring>

namespace vk::ui {

// A width or height of zero or less becomes 1, so the buffer holds at least one pixel.
Texture::Texture(int width, int height)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1),
      pixels_(std::size_t(width_) * height_ * 4, 0) {}

Texture::~Texture() {
  // A texture that was never uploaded still has handle 0 and nothing to release.
  if (slot_.release && slot_.handle) slot_.release(slot_.handle);
}

std::shared_ptr<Sprite> LoadSpriteFile(const std::string& path, std::string* error) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    if (error) *error = std::string("cannot read picture ") + path + ": " + stbi_failure_reason();
    return nullptr;
  }
  auto tex = std::make_shared<Texture>(w, h);
  tex->mipmaps = true;
  // Files are stored top row first; textures keep the bottom row first.
  for (int y = 0; y < h; ++y) {
    // With h = 3, file row 0 goes to texture row 2 and file row 2 to row 0. Four bytes a pixel
    // hold for any file, because stbi_load was asked for 4 channels.
    std::memcpy(tex->PixelAt(0, h - 1 - y), data + std::size_t(y) * w * 4, std::size_t(w) * 4);
  }
  stbi_image_free(data);
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = std::move(tex);
  sprite->size = {float(w), float(h)};
  sprite->name = path;
  return sprite;
}

}  // namespace vk::ui
