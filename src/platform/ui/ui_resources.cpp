/*
 * Keeps one store for the whole program with the interface font and the sprites by path, each
 * filled on first request. Failures are kept as well, so a missing font or picture is tried once
 * and warned about once. Clear forgets the sprites but neither the font nor a failed try at it.
 */
#include "platform/ui/ui_resources.h"

#include "platform/log.h"
#include "platform/resources.h"

#include <unordered_map>

#ifndef VELKIN_FONT_DIR
#define VELKIN_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace vk::ui::resources {

namespace {

struct Store {
  std::unique_ptr<Font> font;
  bool fontTried = false;
  std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites;
};

Store& TheStore() {
  static Store store;
  return store;
}

}  // namespace

Font* DefaultFont() {
  Store& s = TheStore();
  if (!s.font && !s.fontTried) {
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
  if (key.empty()) return nullptr;
  std::shared_ptr<Sprite> sprite;
  // A bare "rsc_coin" is looked up as "Icons/rsc_coin", but the cache key stays as the caller
  // wrote it, so the two spellings are loaded and kept separately.
  const std::string resourcePath = key.find('/') == std::string::npos ? "Icons/" + key : key;
  // The resolver refuses paths that leave the content folder, with a line.
  if (const auto file = Resources::Resolve(resourcePath, ".png")) {
    std::string error;
    sprite = LoadSpriteFile(*file, &error);
    if (sprite) {
      sprite->name = key;
    } else {
      LogWarning("sprite \"{}\" not loaded: {}", key, error);
    }
  }
  s.sprites.emplace(key, sprite);  // a failure is remembered too: one warning per path
  return sprite;
}

// Sprites still held elsewhere live on through their shared_ptr; the next LoadSprite reads the
// file again, failed ones included.
void Clear() { TheStore().sprites.clear(); }

}  // namespace vk::ui::resources
