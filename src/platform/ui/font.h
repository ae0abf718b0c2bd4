// A TrueType font rasterised on demand into one atlas texture, glyph by
// glyph at the exact pixel size text is drawn at, so text stays sharp at
// any window size and any canvas scale.
#pragma once

#include "platform/ui/rect.h"
#include "platform/ui/texture.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace vk::ui {

struct FontMetrics {
  float ascent = 0.0f;      // baseline to the top of the tallest glyph, pixels
  float descent = 0.0f;     // baseline to the lowest point, pixels (negative)
  float lineHeight = 0.0f;  // baseline to baseline, pixels
};

struct Glyph {
  Rect uv;                  // where the coverage lies in the atlas
  glm::vec2 offset{0.0f};   // bitmap's lower-left corner from the pen on the baseline, pixels, y up
  glm::vec2 size{0.0f};     // bitmap size, pixels (zero for spaces)
  float advance = 0.0f;     // pen movement after the glyph, pixels
};

class Font {
 public:
  // Smallest and largest pixel sizes glyphs are rasterised at.
  static constexpr int kMinPixelSize = 1;
  static constexpr int kMaxPixelSize = 256;
  static constexpr int kAtlasSize = 1024;

  // Reads a TrueType file; null and a reason when it cannot be used.
  [[nodiscard]] static std::unique_ptr<Font> Load(const std::string& path, std::string* error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  [[nodiscard]] FontMetrics Metrics(int pixelSize) const;
  // The glyph for a code point at a pixel size, rasterised on first use.
  // A code point the font lacks shows the font's replacement glyph.
  [[nodiscard]] const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
  [[nodiscard]] float Kerning(char32_t left, char32_t right, int pixelSize) const;
  [[nodiscard]] bool HasGlyph(char32_t codepoint) const;

  [[nodiscard]] const std::shared_ptr<Texture>& atlas() const noexcept { return atlas_; }
  // Bumped when the atlas ran full and was started over: glyphs fetched
  // before that point no longer match it.
  [[nodiscard]] std::uint64_t generation() const noexcept { return generation_; }
  // Texture coordinates of an opaque white patch, so plain coloured panels
  // batch with text in one draw.
  [[nodiscard]] Rect whiteUv() const noexcept { return whiteUv_; }
  [[nodiscard]] std::size_t cachedGlyphs() const noexcept;

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  void ResetAtlas();
  bool Rasterise(char32_t cp, int pixelSize, Glyph& out);

  std::unique_ptr<Impl> impl_;
  std::shared_ptr<Texture> atlas_;
  std::uint64_t generation_ = 0;
  Rect whiteUv_;
};

}  // namespace vk::ui
