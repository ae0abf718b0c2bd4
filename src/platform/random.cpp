#include "platform/random.h"

#include <cmath>

namespace vk {
namespace {

std::uint64_t SplitMix64(std::uint64_t& x) noexcept {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr std::uint64_t Rotl(std::uint64_t x, int k) noexcept { return (x << k) | (x >> (64 - k)); }

// 24 bits are all a float in [0, 1] can hold evenly; 2^24 - 1 steps put
// both 0 and 1 among the values.
constexpr std::uint32_t kUnitSteps = (1u << 24) - 1u;

}  // namespace

void Rng::Seed(std::uint64_t seed) noexcept {
  std::uint64_t x = seed;
  for (std::uint64_t& w : s_) w = SplitMix64(x);
}

std::uint64_t Rng::Next() noexcept {
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

float Rng::UnitFromBits(std::uint64_t bits) noexcept {
  // The integer and its conversion are exact and the division is rounded
  // the IEEE way, so every machine maps the same bits to the same float.
  const auto k = static_cast<std::uint32_t>(bits >> 40);
  return static_cast<float>(k) / static_cast<float>(kUnitSteps);
}

float Rng::Mix(float a, float b, float t) noexcept {
  // (1 - t) a + t b lands exactly on a at t = 0 and on b at t = 1; the
  // explicit fused step keeps the rounding the same whether or not the
  // compiler would fuse it on its own. The clamp keeps a last-bit rounding
  // from stepping outside the range.
  float r = std::fma(t, b, (1.0f - t) * a);
  const float lo = a < b ? a : b;
  const float hi = a < b ? b : a;
  if (r < lo) r = lo;
  if (r > hi) r = hi;
  return r;
}

float Rng::Value() noexcept { return UnitFromBits(Next()); }

float Rng::Range(float a, float b) noexcept { return Mix(a, b, Value()); }

std::uint64_t Rng::Below(std::uint64_t n) noexcept {
  if (n == 0) return 0;
  // Multiply-and-shift with rejection of the few low products that would
  // favour some results.
  unsigned __int128 m = static_cast<unsigned __int128>(Next()) * n;
  auto low = static_cast<std::uint64_t>(m);
  if (low < n) {
    const std::uint64_t threshold = (0 - n) % n;
    while (low < threshold) {
      m = static_cast<unsigned __int128>(Next()) * n;
      low = static_cast<std::uint64_t>(m);
    }
  }
  return static_cast<std::uint64_t>(m >> 64);
}

int Rng::Range(int a, int b) noexcept {
  if (a >= b) return a;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(Below(span)));
}

Rng& GameRng() noexcept {
  static Rng rng(0);
  return rng;
}

Rng& VisualRng() noexcept {
  static Rng rng(0x5EED0F1A5Eull);
  return rng;
}

}  // namespace vk
