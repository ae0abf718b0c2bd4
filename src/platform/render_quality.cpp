/*
 * Holds the one shadow quality the whole process shares and converts it from a stored number and
 * to and from its lower-case word.
 */
#include "platform/render_quality.h"

namespace vk {
namespace {
ShadowQuality g_quality = kDefaultShadowQuality;
}  // namespace

ShadowQuality GetShadowQuality() noexcept { return g_quality; }
void SetShadowQuality(ShadowQuality quality) noexcept { g_quality = quality; }

ShadowQuality ShadowQualityFromInt(int value) noexcept {
  switch (value) {
    case 0: return ShadowQuality::Off;
    case 1: return ShadowQuality::Low;
    case 2: return ShadowQuality::High;
    default: return kDefaultShadowQuality;
  }
}

bool ParseShadowQuality(std::string_view text, ShadowQuality* out) noexcept {
  // The match is exact and case-sensitive, so "High" fails, and a failed parse leaves the target
  // as it was.
  if (text == "off") *out = ShadowQuality::Off;
  else if (text == "low") *out = ShadowQuality::Low;
  else if (text == "high") *out = ShadowQuality::High;
  else return false;
  return true;
}

const char* ShadowQualityName(ShadowQuality quality) noexcept {
  switch (quality) {
    case ShadowQuality::Off: return "off";
    case ShadowQuality::Low: return "low";
    case ShadowQuality::High: return "high";
  }
  // Reached only by a value cast from outside the three enumerators.
  return "high";
}

}  // namespace vk
