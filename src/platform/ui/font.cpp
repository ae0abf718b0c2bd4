#include "platform/ui/font.h"

#include "platform/ui/utf8.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace vk::ui {

struct Font::Impl {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  float ascentUnits = 0.0f, descentUnits = 0.0f, lineGapUnits = 0.0f;
  std::unordered_map<std::uint64_t, Glyph> glyphs;
  std::vector<unsigned char> scratch;  // one glyph's coverage before it is copied in
  // Shelf packer state: rows of glyphs filled left to right.
  int shelfX = 0, shelfY = 0, shelfHeight = 0;

  [[nodiscard]] float Scale(int px) const { return stbtt_ScaleForMappingEmToPixels(&info, float(px)); }
};

namespace {

constexpr int kPadding = 1;  // empty pixels around each glyph against bleeding
constexpr int kWhiteSize = 4;

std::uint64_t GlyphKey(char32_t cp, int px) { return (std::uint64_t(cp) << 16) | std::uint64_t(px); }

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  const long n = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  if (n <= 0) {
    std::fclose(f);
    return false;
  }
  out.resize(std::size_t(n));
  const bool ok = std::fread(out.data(), 1, out.size(), f) == out.size();
  std::fclose(f);
  return ok;
}

}  // namespace

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
  auto impl = std::make_unique<Impl>();
  if (!ReadFile(path, impl->bytes)) {
    if (error) *error = "cannot read font " + path;
    return nullptr;
  }
  const int offset = stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset)) {
    if (error) *error = "not a TrueType font: " + path;
    return nullptr;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl->info, &ascent, &descent, &gap);
  impl->ascentUnits = float(ascent);
  impl->descentUnits = float(descent);
  impl->lineGapUnits = float(gap);
  return std::unique_ptr<Font>(new Font(std::move(impl)));
}

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  atlas_ = std::make_shared<Texture>(kAtlasSize, kAtlasSize);
  ResetAtlas();
}

Font::~Font() = default;

std::size_t Font::cachedGlyphs() const noexcept { return impl_->glyphs.size(); }

// Starts the atlas over: clears coverage and the glyph cache and puts the
// white patch back in the corner.
void Font::ResetAtlas() {
  Texture& t = *atlas_;
  std::fill(t.pixels(), t.pixels() + std::size_t(t.width()) * t.height() * 4, std::uint8_t(0));
  // Coverage lives in alpha; colour is white so vertex colour tints it.
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      std::uint8_t* p = t.PixelAt(x, y);
      p[0] = p[1] = p[2] = 255;
    }
  for (int y = 0; y < kWhiteSize; ++y)
    for (int x = 0; x < kWhiteSize; ++x) t.PixelAt(x, y)[3] = 255;
  const float texel = 1.0f / float(kAtlasSize);
  whiteUv_ = Rect{{1.5f * texel, 1.5f * texel}, {2.5f * texel, 2.5f * texel}};
  impl_->glyphs.clear();
  impl_->shelfX = kWhiteSize + kPadding;
  impl_->shelfY = 0;
  impl_->shelfHeight = kWhiteSize;
  ++generation_;
  t.MarkChanged();
}

FontMetrics Font::Metrics(int px) const {
  px = std::clamp(px, kMinPixelSize, kMaxPixelSize);
  const float s = impl_->Scale(px);
  FontMetrics m;
  m.ascent = impl_->ascentUnits * s;
  m.descent = impl_->descentUnits * s;
  m.lineHeight = (impl_->ascentUnits - impl_->descentUnits + impl_->lineGapUnits) * s;
  return m;
}

bool Font::HasGlyph(char32_t cp) const { return stbtt_FindGlyphIndex(&impl_->info, int(cp)) != 0; }

float Font::Kerning(char32_t left, char32_t right, int px) const {
  px = std::clamp(px, kMinPixelSize, kMaxPixelSize);
  return float(stbtt_GetCodepointKernAdvance(&impl_->info, int(left), int(right))) * impl_->Scale(px);
}

// Renders one glyph's coverage into free atlas space. False when the atlas
// has no room left for it.
bool Font::Rasterise(char32_t cp, int px, Glyph& out) {
  Impl& im = *impl_;
  const float s = im.Scale(px);
  const int index = stbtt_FindGlyphIndex(&im.info, int(cp));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&im.info, index, &advance, &bearing);
  out = Glyph{};
  out.advance = float(advance) * s;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&im.info, index, s, s, &x0, &y0, &x1, &y1);
  const int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return true;  // a space: advance only

  const int size = atlas_->width();
  if (w + 2 * kPadding > size || h + 2 * kPadding > size) return true;  // too big to ever fit: draw nothing
  if (im.shelfX + w + kPadding > size) {
    im.shelfY += im.shelfHeight + kPadding;
    im.shelfX = 0;
    im.shelfHeight = 0;
  }
  if (im.shelfY + h + kPadding > size) return false;
  const int ax = im.shelfX + kPadding, ay = im.shelfY + kPadding;
  im.scratch.assign(std::size_t(w) * h, 0);
  stbtt_MakeGlyphBitmap(&im.info, im.scratch.data(), w, h, w, s, s, index);
  // The bitmap's first row is its top; the atlas counts rows from the bottom.
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      atlas_->PixelAt(ax + col, ay + (h - 1 - row))[3] = im.scratch[std::size_t(row) * w + col];
  atlas_->MarkChanged();
  im.shelfX = ax + w + kPadding;
  im.shelfHeight = std::max(im.shelfHeight, h + kPadding);

  const float inv = 1.0f / float(size);
  out.uv = Rect{{float(ax) * inv, float(ay) * inv}, {float(ax + w) * inv, float(ay + h) * inv}};
  out.offset = {float(x0), float(-y1)};  // stb measures y downwards from the baseline
  out.size = {float(w), float(h)};
  return true;
}

const Glyph& Font::GetGlyph(char32_t cp, int px) {
  px = std::clamp(px, kMinPixelSize, kMaxPixelSize);
  // Control characters (a carriage return from a file written on another
  // system) show nothing; a tab is four spaces wide.
  const bool control = cp < 0x20 || cp == 0x7F;
  if (!control && cp != U' ' && !HasGlyph(cp)) cp = HasGlyph(kReplacementChar) ? kReplacementChar : U'?';
  const std::uint64_t key = GlyphKey(cp, px);
  if (auto it = impl_->glyphs.find(key); it != impl_->glyphs.end()) return it->second;
  Glyph g;
  if (control) {
    if (cp == U'\t') g.advance = 4.0f * GetGlyph(U' ', px).advance;
    return impl_->glyphs.emplace(key, g).first->second;
  }
  if (!Rasterise(cp, px, g)) {
    // Full: start over. Text drawn this frame fetches its glyphs again.
    ResetAtlas();
    Rasterise(cp, px, g);
  }
  return impl_->glyphs.emplace(key, g).first->second;
}

}  // namespace vk::ui
