#include "platform/mathf.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

namespace vk {

// ---------------------------------------------------------------------------
// Scalars

float RoundHalfToEven(float v) noexcept {
  if (!std::isfinite(v)) return v;
  const float f = std::floor(v);
  const float diff = v - f;  // exact: v and its floor share the high bits
  if (diff < 0.5f) return f;
  if (diff > 0.5f) return f + 1.0f;
  return std::fmod(f, 2.0f) == 0.0f ? f : f + 1.0f;
}

int RoundHalfToEvenInt(float v) noexcept {
  if (std::isnan(v)) return 0;
  const float r = RoundHalfToEven(v);
  if (r >= 2147483648.0f) return INT_MAX;
  if (r <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(r);
}

// ---------------------------------------------------------------------------
// Vectors

float Angle(const glm::vec3& a, const glm::vec3& b) noexcept {
  const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (!(denom > 1e-15f)) return 0.0f;
  const float c = Clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) noexcept {
  const glm::vec3 diff = target - current;
  const float dist2 = glm::dot(diff, diff);
  if (dist2 == 0.0f || (maxDistance >= 0.0f && dist2 <= maxDistance * maxDistance)) return target;
  return current + diff / std::sqrt(dist2) * maxDistance;
}

// ---------------------------------------------------------------------------
// Rotations

glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t) noexcept {
  return glm::normalize(glm::slerp(a, b, t));
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) noexcept {
  return SlerpUnclamped(a, b, Clamp01(t));
}

glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) noexcept {
  t = Clamp01(t);
  const glm::quat end = glm::dot(a, b) < 0.0f ? -b : b;
  return glm::normalize(a * (1.0f - t) + end * t);
}

float Angle(const glm::quat& a, const glm::quat& b) noexcept {
  const float d = std::fmin(std::fabs(glm::dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) noexcept {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

// ---------------------------------------------------------------------------
// Number texts

namespace {

// Copies text into out, cut to fit, always ended with '\0'.
std::size_t Emit(char* out, std::size_t cap, const char* text, std::size_t n) noexcept {
  if (cap == 0) return 0;
  if (n > cap - 1) n = cap - 1;
  std::memcpy(out, text, n);
  out[n] = '\0';
  return n;
}

// NaN and the infinities; false for ordinary numbers.
bool SpecialText(float value, const char*& text) noexcept {
  if (std::isnan(value)) {
    text = "NaN";
  } else if (std::isinf(value)) {
    text = value > 0 ? "Infinity" : "-Infinity";
  } else {
    return false;
  }
  return true;
}

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Longest text: a sign, 39 integer digits of the largest float, a point and
// nine decimals fit with room to spare.
constexpr std::size_t kScratch = 64;

}  // namespace

std::size_t FormatFixedTo(char* out, std::size_t cap, float value, int decimals) noexcept {
  const char* special = nullptr;
  if (SpecialText(value, special)) return Emit(out, cap, special, std::strlen(special));
  const int d = std::clamp(decimals, 0, 9);

  // A float times a power of ten up to 1e9 is exact in a double (24 + 21
  // bits of mantissa), so the tie test below sees the true value and halves
  // go away from zero.
  const double scaled = std::round(std::fabs(static_cast<double>(value)) * kPow10[d]);
  char digits[kScratch];
  const auto r = fmt::format_to_n(digits, sizeof digits, "{:.0f}", scaled);
  std::size_t nd = r.size;

  char text[kScratch];
  std::size_t n = 0;
  if (value < 0 && scaled != 0.0) text[n++] = '-';
  // Pad with leading zeros so there is at least one integer digit.
  const std::size_t need = static_cast<std::size_t>(d) + 1;
  std::size_t pad = nd < need ? need - nd : 0;
  const std::size_t total = nd + pad;
  const std::size_t intDigits = total - static_cast<std::size_t>(d);
  for (std::size_t i = 0; i < total; ++i) {
    if (i == intDigits) text[n++] = '.';
    text[n++] = i < pad ? '0' : digits[i - pad];
  }
  return Emit(out, cap, text, n);
}

std::string FormatFixed(float value, int decimals) {
  char buf[kScratch];
  const std::size_t n = FormatFixedTo(buf, sizeof buf, value, decimals);
  return std::string(buf, n);
}

std::size_t FormatGeneralTo(char* out, std::size_t cap, float value) noexcept {
  const char* special = nullptr;
  if (SpecialText(value, special)) return Emit(out, cap, special, std::strlen(special));
  if (value == 0.0f) return Emit(out, cap, "0", 1);

  // The shortest digits that read back as this float, as d.ddde±x.
  char sci[kScratch];
  const auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
  const std::size_t len = static_cast<std::size_t>(res.ptr - sci);
  const char* e = static_cast<const char*>(std::memchr(sci, 'e', len));
  int exp = 0;
  std::from_chars(e + 1 + (e[1] == '+'), sci + len, exp);
  // Everyday numbers read without an exponent.
  if (exp <= -5 || exp >= 15) return Emit(out, cap, sci, len);

  char digits[16];
  std::size_t nd = 0;
  const bool negative = sci[0] == '-';
  for (const char* p = sci + negative; p < e; ++p)
    if (*p != '.') digits[nd++] = *p;

  char text[kScratch];
  std::size_t n = 0;
  if (negative) text[n++] = '-';
  if (exp < 0) {
    text[n++] = '0';
    text[n++] = '.';
    for (int i = 0; i < -exp - 1; ++i) text[n++] = '0';
    for (std::size_t i = 0; i < nd; ++i) text[n++] = digits[i];
  } else {
    const auto intDigits = static_cast<std::size_t>(exp) + 1;
    for (std::size_t i = 0; i < intDigits; ++i) text[n++] = i < nd ? digits[i] : '0';
    if (nd > intDigits) {
      text[n++] = '.';
      for (std::size_t i = intDigits; i < nd; ++i) text[n++] = digits[i];
    }
  }
  return Emit(out, cap, text, n);
}

std::string FormatGeneral(float value) {
  char buf[kScratch];
  const std::size_t n = FormatGeneralTo(buf, sizeof buf, value);
  return std::string(buf, n);
}

}  // namespace vk
