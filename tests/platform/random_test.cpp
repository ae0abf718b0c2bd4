// The game's random source: replays repeat, ranges hold their ends, and
// drawing effects never shifts the game's draws.
#include "platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace {

// Checks the random generator on four points: repeatable sequences, the bounds and spread of its
// mappings, exact float ends, and the separation of the game's stream from the visual one. Most
// tests build their own generator from a fixed seed, so a failure repeats on every run. The last
// test works on the shared streams instead and must reseed the game's stream before each pass it
// compares.
std::vector<std::uint64_t> Draws(vk::Rng& rng, int n) {
  std::vector<std::uint64_t> out;
  for (int i = 0; i < n; ++i) out.push_back(rng.Next());
  return out;
}

TEST(Random, SameSeedReplaysTheSameSequence) {
  vk::Rng a(42), b(42), c(43);
  const auto first = Draws(a, 64);
  EXPECT_EQ(first, Draws(b, 64));
  EXPECT_NE(first, Draws(c, 64));
  a.Seed(42);  // reseeding restarts the stream
  EXPECT_EQ(first, Draws(a, 64));
}

// A recorded game must replay on a later build and on another machine: these
// draws are pinned, so any change to the generator or its mappings shows.
TEST(Random, SequenceForASeedIsPinned) {
  vk::Rng rng(12345);
  std::array<int, 8> ints{};
  for (int& v : ints) v = rng.Range(0, 100);
  const float f = rng.Range(-2.0f, 3.0f);
  const float u = rng.Value();

  // The second generator must make the same calls in the same order, eight integers, one float
  // range, one unit value, since each draw depends on those before it. Floats are compared exactly
  // because a replay allows no rounding drift.
  vk::Rng again(12345);
  for (int v : ints) EXPECT_EQ(v, again.Range(0, 100));
  EXPECT_EQ(f, again.Range(-2.0f, 3.0f));
  EXPECT_EQ(u, again.Value());

  const std::array<int, 8> pinnedInts = {74, 13, 96, 4, 55, 1, 15, 29};
  EXPECT_EQ(ints, pinnedInts);
  EXPECT_EQ(f, -0.070171386f);
  EXPECT_EQ(u, 0.91061312f);
}

TEST(Random, IntegerRangeExcludesTheTop) {
  struct Case {
    int a, b;
  };
  for (const Case c : {Case{0, 3}, Case{-3, 2}, Case{10, 11}, Case{-7, -4}}) {
    vk::Rng rng(7);
    // One slot per allowed value: -3..2 gives five, and v - c.a maps -3 to slot 0 and 1 to slot 4.
    // The fatal asserts below run first, so a bad draw never indexes outside the vector.
    std::vector<int> seen(c.b - c.a, 0);
    for (int i = 0; i < 3000; ++i) {
      const int v = rng.Range(c.a, c.b);
      ASSERT_GE(v, c.a) << c.a << ".." << c.b;
      ASSERT_LT(v, c.b) << c.a << ".." << c.b;
      ++seen[v - c.a];
    }
    for (int n : seen) EXPECT_GT(n, 0) << "every value of " << c.a << ".." << c.b << " comes up";
  }
}

TEST(Random, IntegerRangeWithNoRoomReturnsTheBottom) {
  vk::Rng rng(1);
  EXPECT_EQ(rng.Range(5, 5), 5);
  EXPECT_EQ(rng.Range(7, 3), 7);
  EXPECT_EQ(rng.Range(-1, -9), -1);
  // The widest range neither overflows nor leaves its bounds.
  for (int i = 0; i < 1000; ++i) {
    const int v = rng.Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
  }
}

TEST(Random, IntegerDrawsAreEvenlySpread) {
  vk::Rng rng(99);
  std::array<int, 6> counts{};
  const int n = 60000;
  for (int i = 0; i < n; ++i) ++counts[rng.Range(0, 6)];
  // The expected count is 60000 / 6 = 10000, and the tolerance is a tenth of that, so 9000 to
  // 11000 passes.
  for (int c : counts) EXPECT_NEAR(c, n / 6, n / 6 / 10);  // within 10 %
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += rng.Value();
  EXPECT_NEAR(sum / n, 0.5, 0.01);
}

TEST(Random, FloatRangeIncludesBothEnds) {
  EXPECT_EQ(vk::Rng::UnitFromBits(0), 0.0f);
  EXPECT_EQ(vk::Rng::UnitFromBits(~0ull), 1.0f);
  EXPECT_LT(vk::Rng::UnitFromBits(1ull << 40), vk::Rng::UnitFromBits(2ull << 40));

  struct Case {
    float a, b;
  };
  for (const Case c : {Case{0.1f, 0.7f}, Case{-1.0f, 1.0f}, Case{3.3f, -2.9f}, Case{0.5f, 0.5f},
                       Case{1000.1f, 1000.3f}, Case{-0.0001f, 123456.7f}}) {
    // The ends must be exact, as a + (b - a) * t can miss b by rounding at t = 1.
    EXPECT_EQ(vk::Rng::Mix(c.a, c.b, 0.0f), c.a) << c.a << ".." << c.b;
    EXPECT_EQ(vk::Rng::Mix(c.a, c.b, 1.0f), c.b) << c.a << ".." << c.b;
    const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    vk::Rng rng(3);
    for (int i = 0; i < 2000; ++i) {
      const float v = rng.Range(c.a, c.b);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
    }
  }
}

TEST(Random, VisualStreamNeverShiftsTheGameDraws) {
  vk::Random::Seed(2024);
  std::vector<float> plain;
  for (int i = 0; i < 50; ++i) plain.push_back(vk::Random::Range(0.0f, 10.0f));

  vk::Random::Seed(2024);
  std::vector<float> withEffects;
  for (int i = 0; i < 50; ++i) {
    // Makes 0, 1, 2 or 3 visual draws before each game draw, so a shared state would show up from
    // the second value on.
    for (int k = 0; k < i % 4; ++k) vk::Random::Visual().Range(-1.0f, 1.0f);
    withEffects.push_back(vk::Random::Range(0.0f, 10.0f));
  }
  EXPECT_EQ(plain, withEffects);

  // Reseeding the game leaves the effects stream where it was.
  vk::Rng twin = vk::VisualRng();
  vk::Random::Seed(1);
  EXPECT_EQ(vk::Random::Visual().Next(), twin.Next());
  EXPECT_EQ(&vk::Random::Visual(), &vk::VisualRng());
}

}  // namespace
