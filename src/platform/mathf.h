// The small maths the game's rules rely on, on top of GLM.
//
// Interpolations clamp their fraction to [0, 1], so a fade or a turn that
// overshoots its time lands on its end instead of running past it. Angles are
// in degrees, as the game's designers write them. Number texts are what the
// player reads on labels, tooltips and damage numbers.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstddef>
#include <string>

namespace vk {

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

// ---------------------------------------------------------------------------
// Scalars

[[nodiscard]] constexpr float Clamp01(float t) noexcept { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

[[nodiscard]] constexpr float Clamp(float v, float lo, float hi) noexcept {
  return v < lo ? lo : (v > hi ? hi : v);
}

// a at t <= 0, b at t >= 1.
[[nodiscard]] constexpr float Lerp(float a, float b, float t) noexcept { return a + (b - a) * Clamp01(t); }
[[nodiscard]] constexpr float LerpUnclamped(float a, float b, float t) noexcept { return a + (b - a) * t; }

// Where v lies between a and b as a fraction in [0, 1]; 0 when a equals b.
[[nodiscard]] constexpr float InverseLerp(float a, float b, float v) noexcept {
  return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

// t wrapped into [0, length).
[[nodiscard]] inline float Repeat(float t, float length) noexcept {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// The shortest signed turn from one heading to another, in (-180, 180].
[[nodiscard]] inline float DeltaAngle(float current, float target) noexcept {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// Interpolates headings the short way round: from 350 to 10 passes 0.
[[nodiscard]] inline float LerpAngle(float a, float b, float t) noexcept {
  return a + DeltaAngle(a, b) * Clamp01(t);
}

// Steps current toward target by at most maxDelta, never past it.
[[nodiscard]] inline float MoveTowards(float current, float target, float maxDelta) noexcept {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// Equal up to float noise: a relative difference of a millionth.
[[nodiscard]] inline bool Approximately(float a, float b) noexcept {
  const float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::fmax(1e-6f * scale, 1.1210388e-44f);
}

// Rounds to the nearest whole number, a half going to the even neighbour
// (2.5 gives 2, 3.5 gives 4, -2.5 gives -2).
[[nodiscard]] float RoundHalfToEven(float v) noexcept;
// The same as an int (saturating at the int range; NaN gives 0).
[[nodiscard]] int RoundHalfToEvenInt(float v) noexcept;

// a + b, stopping at the ends of the int range instead of wrapping round.
[[nodiscard]] constexpr int SaturatingAdd(int a, int b) noexcept {
  const long long sum = static_cast<long long>(a) + static_cast<long long>(b);
  return sum > 2147483647LL ? 2147483647 : (sum < -2147483647LL - 1 ? -2147483647 - 1 : static_cast<int>(sum));
}

// A float cut toward zero to an int, stopping at the ends of the int range
// (NaN gives 0), where a plain cast is undefined.
[[nodiscard]] inline int SaturatingInt(float v) noexcept {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0f) return 2147483647;
  if (v <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int>(v);
}

// Takes the whole units out of an amount that builds up (regeneration
// carried over from second to second) and leaves the fraction behind,
// without counting one by one: an amount of 1e30 gives the int range's top
// at once. An amount that is no number, or endless, is paid as that top
// and leaves nothing behind.
[[nodiscard]] inline int TakeWholeUnits(float& amount) noexcept {
  if (std::isnan(amount)) {
    amount = 0;
    return 0;
  }
  if (!(amount >= 1.0f)) return 0;
  const float whole = std::floor(amount);
  if (whole >= 2147483647.0f) {
    amount = 0;
    return 2147483647;
  }
  amount -= whole;
  return static_cast<int>(whole);
}

// ---------------------------------------------------------------------------
// Vectors

// The unit vector along v; a vector too short to have a direction (zero, or
// nearly) gives zero instead of NaN.
[[nodiscard]] inline glm::vec3 Normalized(const glm::vec3& v) noexcept {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : glm::vec3(0.0f);
}
[[nodiscard]] inline glm::vec2 Normalized(const glm::vec2& v) noexcept {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : glm::vec2(0.0f);
}

[[nodiscard]] inline glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t) noexcept {
  return a + (b - a) * Clamp01(t);
}
[[nodiscard]] inline glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) noexcept {
  return a + (b - a) * Clamp01(t);
}
[[nodiscard]] inline glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t) noexcept {
  return a + (b - a) * Clamp01(t);
}

// The angle between two directions in degrees, in [0, 180]; 0 when either is
// zero.
[[nodiscard]] float Angle(const glm::vec3& a, const glm::vec3& b) noexcept;

// Steps current toward target by at most maxDistance, never past it.
[[nodiscard]] glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target,
                                    float maxDistance) noexcept;

// ---------------------------------------------------------------------------
// Rotations

// Spherical interpolation the short way round; the fraction is clamped.
[[nodiscard]] glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) noexcept;
[[nodiscard]] glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t) noexcept;
// Normalised linear interpolation the short way round; clamped.
[[nodiscard]] glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) noexcept;

// The angle in degrees of the turn from one rotation to the other, in
// [0, 180].
[[nodiscard]] float Angle(const glm::quat& a, const glm::quat& b) noexcept;

// Turns from toward to by at most maxDegrees, never past it.
[[nodiscard]] glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) noexcept;

// ---------------------------------------------------------------------------
// Number texts

// Fixed-point text with the given number of decimals (0 to 9): "f0" and "F0"
// are decimals 0, "f1" is 1. Halves round away from zero, as a player rounds
// (2.5 reads "3", 0.25 with one decimal "0.3"); a value that rounds to zero
// reads without a minus sign.
[[nodiscard]] std::string FormatFixed(float value, int decimals);
// The same into a caller's buffer, for labels rewritten every frame: returns
// the length written (cut to fit, never past cap - 1) and ends it with '\0'.
std::size_t FormatFixedTo(char* out, std::size_t cap, float value, int decimals) noexcept;

// The shortest text that reads back as the same float: "1.5", "2", "0.1",
// "12.5". Very large and very small values use an exponent ("1e+15",
// "1e-05").
[[nodiscard]] std::string FormatGeneral(float value);
std::size_t FormatGeneralTo(char* out, std::size_t cap, float value) noexcept;

}  // namespace vk
