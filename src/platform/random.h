// Random numbers for the game's rules and for its looks.
//
// Every rule of the game (hit chances, damage rolls, rewards, generated
// waves, sideways offsets of creeps) draws from one seeded stream, so the
// same seed and the same inputs replay the same game on any machine. Effects
// that only change what is drawn (muzzle flicker, idle swings) draw from a
// second stream, so a frame drawn more or less never shifts the game's draws.
//
// The generator and the mapping to floats and ranges are our own, written
// with exact integer steps, so the sequences do not depend on the standard
// library's distributions.
#pragma once

#include <cstdint>

namespace vk {

// One stream of random numbers (xoshiro256** seeded through splitmix64).
class Rng {
 public:
  explicit Rng(std::uint64_t seed = 0) noexcept { Seed(seed); }

  // Restarts the stream: the same seed gives the same sequence.
  void Seed(std::uint64_t seed) noexcept;

  // The next raw 64 bits.
  std::uint64_t Next() noexcept;

  // A float in [0, 1], both ends included.
  float Value() noexcept;

  // A float in [a, b], both ends included (also when b < a).
  float Range(float a, float b) noexcept;

  // An integer in [a, b): the top is excluded; a >= b returns a.
  int Range(int a, int b) noexcept;

  // An integer in [0, n) for n > 0, without bias; 0 when n is 0.
  std::uint64_t Below(std::uint64_t n) noexcept;

  // The mapping from raw bits to [0, 1]: all zero bits give 0, all ones 1.
  static float UnitFromBits(std::uint64_t bits) noexcept;
  // The point at fraction t in [0, 1] of [a, b]: exactly a at 0, b at 1.
  static float Mix(float a, float b, float t) noexcept;

 private:
  std::uint64_t s_[4];
};

// The stream of the game's rules, seeded by the game (--seed).
Rng& GameRng() noexcept;
// The stream of visual effects; nothing that changes the game draws from it.
Rng& VisualRng() noexcept;

// The game's uniform random numbers, all drawn from GameRng().
namespace Random {

inline void Seed(std::uint64_t seed) noexcept { GameRng().Seed(seed); }
inline float Value() noexcept { return GameRng().Value(); }
inline float Range(float a, float b) noexcept { return GameRng().Range(a, b); }
inline int Range(int a, int b) noexcept { return GameRng().Range(a, b); }
// The visual-effects stream, for looks only.
inline Rng& Visual() noexcept { return VisualRng(); }

}  // namespace Random

}  // namespace vk
