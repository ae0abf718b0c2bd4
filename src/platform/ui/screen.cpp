/*
 * Holds the interface font and the sprites in one store for the whole process, filled on demand. A
 * sprite request tries the cache, then checks the path, then reads the file, and the outcome is
 * cached under the path as given. The assets folder matters only at load time, so changing it
 * leaves cached sprites as they are until Clear.
 */
#include "platform/ui/screen.h"

#include "platform/log.h"

#include <unordered_map>

#ifndef VELKIN_SOURCE_ASSETS
#define VELKIN_SOURCE_ASSETS "assets"
#endif
#ifndef VELKIN_FONT_DIR
#define VELKIN_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace vk::ui::resources {

namespace {

struct Store {
  std::string assetsDir = VELKIN_SOURCE_ASSETS;
  std::unique_ptr<Font> font;
  bool fontTried = false;
  std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites;
};

Store& TheStore() {
  static Store store;
  return store;
}

// A resource path stays inside the content folder: no absolute paths, no
// step up.
bool SafePath(std::string_view p) {
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= p.size()) {
    // Compares whole segments, so "a/../b" is refused while "a..b" passes. The last segment ends
    // at p.size(), which puts start past the end and stops the loop.
    const std::size_t end = std::min(p.find('/', start), p.size());
    if (p.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

Font* DefaultFont() {
  Store& s = TheStore();
  if (!s.font && !s.fontTried) {
    // Set before loading, so a failed load is not repeated on each call.
    s.fontTried = true;
    std::string error;
    s.font = Font::Load(std::string(VELKIN_FONT_DIR) + "/DejaVuSans.ttf", &error);
    if (!s.font) LogWarning("interface text cannot be drawn: {}", error);
  }
  return s.font.get();
}

std::shared_ptr<Sprite> LoadSprite(std::string_view path) {
  Store& s = TheStore();
  const std::string key(path);
  if (auto it = s.sprites.find(key); it != s.sprites.end()) return it->second;
  std::shared_ptr<Sprite> sprite;
  if (!SafePath(path)) {
    LogWarning("sprite \"{}\" refused: the path leaves the content folder", key);
  } else {
    std::string file = s.assetsDir + "/" + key;
    // The size test comes first because size() - 4 would wrap around on a shorter name.
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) file += ".png";
    std::string error;
    sprite = LoadSpriteFile(file, &error);
    if (sprite) sprite->name = key;
    else LogWarning("sprite \"{}\" not loaded: {}", key, error);
  }
  s.sprites.emplace(key, sprite);  // a failure is remembered too: one warning per path
  return sprite;
}

void SetAssetsDir(std::string dir) { TheStore().assetsDir = std::move(dir); }
const std::string& AssetsDir() { return TheStore().assetsDir; }
// Forgets failures too, so those paths are tried again; sprites still held elsewhere stay alive
// through their shared pointers.
void Clear() { TheStore().sprites.clear(); }

}  // namespace vk::ui::resources
