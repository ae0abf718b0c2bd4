// How much of the light the renderer works out: sun shadows and the
// sky-and-ground ambient. Off draws the plain light (one ambient, no
// shadows), the cheapest; low a smaller shadow map with a light filter;
// high a larger map with a softer filter. The player's choice is kept
// under "Velkin_ShadowQuality" (0 off, 1 low, 2 high); the command line
// may override it for one run.
#pragma once

#include <string_view>

namespace vk {

enum class ShadowQuality : int { Off = 0, Low = 1, High = 2 };

inline constexpr std::string_view kShadowQualityKey = "Velkin_ShadowQuality";
inline constexpr ShadowQuality kDefaultShadowQuality = ShadowQuality::High;

// The quality the next frames are drawn with.
[[nodiscard]] ShadowQuality GetShadowQuality() noexcept;
void SetShadowQuality(ShadowQuality quality) noexcept;

// A stored value (0, 1, 2) as a quality; anything else is the default.
[[nodiscard]] ShadowQuality ShadowQualityFromInt(int value) noexcept;
// "off", "low", "high"; false on anything else.
bool ParseShadowQuality(std::string_view text, ShadowQuality* out) noexcept;
[[nodiscard]] const char* ShadowQualityName(ShadowQuality quality) noexcept;

}  // namespace vk
