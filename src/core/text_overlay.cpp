/*
 * Builds a floating text and hands it to listeners from inside the constructor, so a temporary
 * object is enough.
 */
#include "core/text_overlay.h"

#include "platform/random.h"

#include <fmt/format.h>

#include <array>

namespace td {

namespace {
// Draws from the visual stream, so a shown or skipped text leaves the game's own draws unchanged.
glm::vec3 Scatter(glm::vec3 p) {
  vk::Rng& rng = vk::Random::Visual();
  return p + glm::vec3(rng.Range(-0.75f, 0.75f), rng.Range(-0.75f, 0.75f), rng.Range(-0.75f, 0.75f));
}
}  // namespace

TextOverlay::TextOverlay(glm::vec3 position, std::string_view message, float s)
    : pos(Scatter(position)), msg(message), scale(s) {
  onTextOverlayE.Raise(*this);
}

TextOverlay::TextOverlay(glm::vec3 position, std::string_view message, glm::vec4 c, float s)
    : pos(Scatter(position)), msg(message), scale(s), color(c), useColor(true) {
  onTextOverlayE.Raise(*this);
}

void TextOverlay::ShowNumber(glm::vec3 position, float value, glm::vec4 color) {
  if (!HasListeners()) return;
  std::array<char, 32> buf{};
  // Writes at most 32 characters and no terminator, so the length comes from the returned end:
  // 12.6 gives "13", length 2.
  const auto end = fmt::format_to_n(buf.data(), buf.size(), "{:.0f}", value).out;
  const std::string_view text(buf.data(), std::size_t(end - buf.data()));
  TextOverlay(position, text, color, 1.0f);
}

}  // namespace td
