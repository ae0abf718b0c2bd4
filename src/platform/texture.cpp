/*
 * Fills CPU-side RGBA8 pictures, either by decoding a file with stb_image or by computing each
 * pixel, and writes such pixels out as PNG. The generators return a new Texture by value, whereas
 * loading overwrites the caller's object and raises its revision, so a copy uploaded earlier
 * counts as stale.
 */
#include "platform/texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace vk {

bool Texture::Load(const std::string& path, Texture* out, std::string* error) {
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb_image deliver RGBA whatever the file holds; n only reports the file's
  // own channel count.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    if (error) *error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot read the picture");
    return false;
  }
  // The output is first touched here, after decoding succeeded, so a failed load leaves the old
  // picture intact.
  out->width = w;
  out->height = h;
  out->pixels.assign(data, data + std::size_t(w) * std::size_t(h) * 4);
  stbi_image_free(data);
  const std::size_t slash = path.find_last_of('/');
  out->name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  out->MarkChanged();
  return true;
}

namespace {

// Shifts fix the byte order as R, G, B, A on any machine: 0xFF800040 becomes 255, 128, 0, 64.
void PutRgba(std::uint8_t* p, std::uint32_t rgba) {
  p[0] = std::uint8_t(rgba >> 24);
  p[1] = std::uint8_t(rgba >> 16);
  p[2] = std::uint8_t(rgba >> 8);
  p[3] = std::uint8_t(rgba);
}

}  // namespace

Texture Texture::Grid(int size, int cells, float border, std::uint32_t fill, std::uint32_t line) {
  Texture t;
  t.name = "Grid";
  t.width = t.height = std::max(size, 1);
  t.pixels.resize(std::size_t(t.width) * std::size_t(t.height) * 4);
  const float cell = float(t.width) / float(std::max(cells, 1));
  // Each cell draws half a line at both its edges, so neighbours, or repeated tiles, complete each
  // other. Size 64, 4 cells and border 0.125 give cell 16 and half 1: a two-pixel line at each
  // inner boundary.
  const float half = border * cell * 0.5f;
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      const float fx = std::fmod(float(x) + 0.5f, cell), fy = std::fmod(float(y) + 0.5f, cell);
      const bool onLine = fx < half || fx > cell - half || fy < half || fy > cell - half;
      PutRgba(&t.pixels[(std::size_t(y) * std::size_t(t.width) + std::size_t(x)) * 4], onLine ? line : fill);
    }
  }
  return t;
}

Texture Texture::SoftDot(int size) {
  Texture t;
  t.name = "SoftDot";
  t.width = t.height = std::max(size, 2);
  t.repeat = false;
  t.pixels.resize(std::size_t(t.width) * std::size_t(t.height) * 4);
  const float c = float(t.width) * 0.5f;
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      const float d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c) / c;
      const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
      std::uint8_t* p = &t.pixels[(std::size_t(y) * std::size_t(t.width) + std::size_t(x)) * 4];
      p[0] = p[1] = p[2] = 255;
      // The factor 1.6 keeps the core opaque out to 0.375 of the radius; at 0.75 alpha is 0.25 *
      // 1.6 = 0.4, stored as 102.
      p[3] = std::uint8_t(std::lround(255.0f * std::min(1.0f, a * 1.6f)));
    }
  }
  return t;
}

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba) {
  if (width <= 0 || height <= 0 || !rgba) return false;
  return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

}  // namespace vk
