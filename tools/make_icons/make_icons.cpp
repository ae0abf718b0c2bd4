// make_icons: renders the game's icon sprites from one list.
//
// Every icon is a flat pictogram on a transparent square: an optional
// background shape (disc, ring, rounded square, diamond) and an optional
// glyph of the Font Awesome 4.7 icon font, looked up by its glyph name in
// the font's style sheet. Variants of an entry ("_on", "_off") override its
// colours, so a perk's three states stay alike.
//
//   make_icons --list tools/make_icons/icons.json --out assets/Icons
//              [--font FILE.ttf] [--css FILE.css] [--only NAME]
//
// Exits 1 with a message for an unknown glyph, a bad colour or a file that
// cannot be written; nothing is half-written on error (each PNG is written
// only once its picture is complete).
#include <nlohmann/json.hpp>
#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

bool ParseColor(const std::string& s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    char* end = nullptr;
    const std::string part = s.substr(1 + i * 2, 2);
    v[i] = unsigned(std::strtoul(part.c_str(), &end, 16));
    if (*end) return false;
  }
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}

std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Glyph names of the style sheet: ".fa-star:before { content: "\f005"; }",
// several names sharing one rule for aliases.
std::map<std::string, int> ReadGlyphNames(const std::string& css) {
  std::map<std::string, int> names;
  std::vector<std::string> pending;
  std::istringstream in(css);
  std::string line;
  while (std::getline(in, line)) {
    std::size_t p = 0;
    while ((p = line.find(".fa-", p)) != std::string::npos) {
      const std::size_t e = line.find(":before", p);
      if (e == std::string::npos) break;
      pending.push_back(line.substr(p + 4, e - p - 4));
      p = e;
    }
    const std::size_t c = line.find("content: \"\\");
    if (c != std::string::npos && !pending.empty()) {
      const int code = int(std::strtol(line.c_str() + c + 11, nullptr, 16));
      for (const std::string& n : pending) names[n] = code;
      pending.clear();
    } else if (line.find('}') != std::string::npos) {
      pending.clear();
    }
  }
  return names;
}

// Coverage of a pixel by a shape given as a signed distance (negative
// inside), with a one-pixel soft edge.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

float ShapeDistance(const std::string& shape, float x, float y, float size, float thickness) {
  const float c = size * 0.5f;
  const float dx = x - c, dy = y - c;
  const float r = size * 0.5f - 1.0f;
  if (shape == "disc") return std::hypot(dx, dy) - r;
  if (shape == "ring") return std::abs(std::hypot(dx, dy) - (r - thickness * 0.5f)) - thickness * 0.5f;
  if (shape == "diamond") return (std::abs(dx) + std::abs(dy) - r) * 0.70710678f;
  if (shape == "square") {
    const float corner = size * 0.18f;
    const float qx = std::abs(dx) - (r - corner), qy = std::abs(dy) - (r - corner);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - corner;
  }
  return 1e9f;
}

// Source-over blending of one colour with coverage onto a pixel (straight
// alpha, as PNG stores it).
void Blend(float* dst, const Color& c, float cover) {
  const float a = c.a * cover;
  const float outA = a + dst[3] * (1.0f - a);
  if (outA <= 0.0f) return;
  const float src[3] = {c.r, c.g, c.b};
  for (int k = 0; k < 3; ++k) dst[k] = (src[k] * a + dst[k] * dst[3] * (1.0f - a)) / outA;
  dst[3] = outA;
}

struct IconSpec {
  std::string name;
  std::string shape;         // "", "disc", "ring", "square", "diamond"
  Color shapeColor;
  std::string glyph;         // Font Awesome name, "" for none
  Color glyphColor;
  float glyphScale = 0.8f;   // the glyph's larger side as a fraction of the icon
  float ringThickness = 10;  // pixels
};

class Renderer {
 public:
  bool Init(const std::string& fontPath, const std::string& cssPath, std::string& error) {
    const std::string bytes = ReadText(fontPath);
    if (bytes.empty()) {
      error = "cannot read icon font " + fontPath;
      return false;
    }
    font_.assign(bytes.begin(), bytes.end());
    if (!stbtt_InitFont(&info_, font_.data(), stbtt_GetFontOffsetForIndex(font_.data(), 0))) {
      error = "not a TrueType font: " + fontPath;
      return false;
    }
    names_ = ReadGlyphNames(ReadText(cssPath));
    if (names_.empty()) {
      error = "no glyph names in " + cssPath;
      return false;
    }
    return true;
  }

  bool Render(const IconSpec& s, int size, std::vector<unsigned char>& rgba, std::string& error) {
    std::vector<float> px(std::size_t(size) * size * 4, 0.0f);
    if (!s.shape.empty()) {
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          const float d = ShapeDistance(s.shape, x + 0.5f, y + 0.5f, float(size), s.ringThickness);
          if (d >= 1e8f) {
            error = "unknown shape \"" + s.shape + "\"";
            return false;
          }
          Blend(&px[(std::size_t(y) * size + x) * 4], s.shapeColor, Coverage(d));
        }
    }
    if (!s.glyph.empty() && !DrawGlyph(s, size, px, error)) return false;
    rgba.resize(px.size());
    for (std::size_t i = 0; i < px.size(); ++i) rgba[i] = (unsigned char)std::lround(std::clamp(px[i], 0.0f, 1.0f) * 255);
    return true;
  }

 private:
  // The glyph, scaled so its larger side fills glyphScale of the icon and
  // centred by its own ink, not by the font's metrics.
  bool DrawGlyph(const IconSpec& s, int size, std::vector<float>& px, std::string& error) {
    const auto it = names_.find(s.glyph);
    if (it == names_.end()) {
      error = "no Font Awesome glyph named \"" + s.glyph + "\"";
      return false;
    }
    const int index = stbtt_FindGlyphIndex(&info_, it->second);
    int x0, y0, x1, y1;
    if (!index || !stbtt_GetGlyphBox(&info_, index, &x0, &y0, &x1, &y1)) {
      error = "glyph \"" + s.glyph + "\" has no outline";
      return false;
    }
    const float scale = s.glyphScale * float(size) / float(std::max(x1 - x0, y1 - y0));
    int bx0, by0, bx1, by1;
    stbtt_GetGlyphBitmapBox(&info_, index, scale, scale, &bx0, &by0, &bx1, &by1);
    const int w = bx1 - bx0, h = by1 - by0;
    std::vector<unsigned char> cover(std::size_t(w) * h);
    stbtt_MakeGlyphBitmap(&info_, cover.data(), w, h, w, scale, scale, index);
    const int ox = (size - w) / 2, oy = (size - h) / 2;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int tx = ox + x, ty = oy + y;
        if (tx < 0 || ty < 0 || tx >= size || ty >= size) continue;
        Blend(&px[(std::size_t(ty) * size + tx) * 4], s.glyphColor, cover[std::size_t(y) * w + x] / 255.0f);
      }
    return true;
  }

  std::vector<unsigned char> font_;
  stbtt_fontinfo info_{};
  std::map<std::string, int> names_;
};

bool ReadSpec(const json& j, IconSpec& s, std::string& error) {
  const auto color = [&](const char* key, Color& out) {
    if (!j.contains(key)) return true;
    if (!j[key].is_string() || !ParseColor(j[key].get<std::string>(), out)) {
      error = std::string("bad colour in \"") + key + "\"";
      return false;
    }
    return true;
  };
  if (j.contains("shape")) s.shape = j["shape"].get<std::string>();
  if (j.contains("glyph")) s.glyph = j["glyph"].get<std::string>();
  if (j.contains("glyphScale")) s.glyphScale = j["glyphScale"].get<float>();
  if (j.contains("ringThickness")) s.ringThickness = j["ringThickness"].get<float>();
  return color("shapeColor", s.shapeColor) && color("glyphColor", s.glyphColor);
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "make_icons: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string list, out, only;
  std::string font = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
  std::string css = "/usr/share/fonts-font-awesome/css/font-awesome.css";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--list" && hasValue) list = argv[++i];
    else if (a == "--out" && hasValue) out = argv[++i];
    else if (a == "--font" && hasValue) font = argv[++i];
    else if (a == "--css" && hasValue) css = argv[++i];
    else if (a == "--only" && hasValue) only = argv[++i];
    else {
      std::fprintf(stderr, "usage: make_icons --list LIST.json --out DIR [--font TTF] [--css CSS] [--only NAME]\n");
      return 2;
    }
  }
  if (list.empty() || out.empty()) return Fail("--list and --out are required");

  json doc;
  try {
    doc = json::parse(ReadText(list));
  } catch (const std::exception& e) {
    return Fail(list + ": " + e.what());
  }
  std::string error;
  Renderer renderer;
  if (!renderer.Init(font, css, error)) return Fail(error);
  const int size = doc.value("size", 128);
  int written = 0;
  try {
    for (const json& entry : doc.at("icons")) {
      IconSpec base;
      base.name = entry.at("name").get<std::string>();
      if (!ReadSpec(entry, base, error)) return Fail(list + ": icon " + base.name + ": " + error);
      std::vector<IconSpec> all{base};
      if (entry.contains("variants")) {
        for (const auto& [suffix, v] : entry["variants"].items()) {
          IconSpec s = base;
          s.name = base.name + suffix;
          if (!ReadSpec(v, s, error)) return Fail(list + ": icon " + s.name + ": " + error);
          all.push_back(s);
        }
      }
      for (const IconSpec& s : all) {
        if (!only.empty() && s.name != only) continue;
        std::vector<unsigned char> rgba;
        if (!renderer.Render(s, size, rgba, error)) return Fail(list + ": icon " + s.name + ": " + error);
        const std::string path = out + "/" + s.name + ".png";
        if (!stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4))
          return Fail("cannot write " + path);
        ++written;
      }
    }
  } catch (const json::exception& e) {
    return Fail(list + ": " + e.what());
  }
  std::printf("make_icons: wrote %d icons to %s\n", written, out.c_str());
  return 0;
}
