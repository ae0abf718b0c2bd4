// The maths the game's rules lean on: clamped interpolation, safe
// normalising, banker's rounding, angles and the number texts players read.
#include "platform/mathf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/random.h"

namespace {

TEST(Mathf, InterpolationFractionIsClamped) {
  struct Case {
    float a, b, t, want;
  };
  // A fraction outside 0 to 1 lands on the nearer end: -1 gives a, 2 gives b. Falling ranges work
  // the same way, 10 + (0 - 10) * 0.25 = 7.5, and equal ends give that value whatever the
  // fraction.
  for (const Case c : {Case{0, 10, 0.5f, 5}, Case{0, 10, -1, 0}, Case{0, 10, 2, 10}, Case{10, 0, 0.25f, 7.5f},
                       Case{3, 3, 7, 3}}) {
    EXPECT_FLOAT_EQ(vk::Lerp(c.a, c.b, c.t), c.want) << c.a << " " << c.b << " " << c.t;
  }
  EXPECT_FLOAT_EQ(vk::LerpUnclamped(0, 10, 2), 20);
  EXPECT_EQ(vk::Lerp(glm::vec3(0), glm::vec3(2, 4, 6), 3.0f), glm::vec3(2, 4, 6));
  EXPECT_EQ(vk::Lerp(glm::vec3(0), glm::vec3(2, 4, 6), -3.0f), glm::vec3(0));
  EXPECT_FLOAT_EQ(vk::InverseLerp(10, 20, 15), 0.5f);
  EXPECT_FLOAT_EQ(vk::InverseLerp(10, 20, 40), 1.0f);
  // A range of no width would divide zero by zero, so the answer is pinned to 0 instead of NaN.
  EXPECT_FLOAT_EQ(vk::InverseLerp(5, 5, 5), 0.0f);
  EXPECT_FLOAT_EQ(vk::Clamp01(-0.5f), 0.0f);
  EXPECT_FLOAT_EQ(vk::Clamp01(1.5f), 1.0f);
}

TEST(Mathf, AnglesInterpolateTheShortWayRound) {
  struct Case {
    float a, b, t, want;
  };
  // The result is the start plus a share of the signed short turn, and it isn't wrapped back into
  // one circle. From 350 to 10 the turn is +20, so halfway is 360. From 0 to 270 it is -90, so the
  // end reads -90 and not 270. The last case shows the fraction being clamped here too.
  for (const Case c : {Case{350, 10, 0.5f, 360}, Case{10, 350, 0.5f, 0}, Case{0, 90, 0.5f, 45},
                       Case{0, 270, 1, -90}, Case{-170, 170, 0.5f, -180}, Case{0, 90, 5, 90}}) {
    EXPECT_NEAR(vk::LerpAngle(c.a, c.b, c.t), c.want, 1e-4f) << c.a << " -> " << c.b << " at " << c.t;
  }
  EXPECT_NEAR(vk::DeltaAngle(1080, 90), 90, 1e-3f);
  // A half turn is equally short both ways; the positive one is expected.
  EXPECT_NEAR(vk::DeltaAngle(0, 180), 180, 1e-4f);
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
  EXPECT_FLOAT_EQ(vk::MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(vk::MoveTowards(0, -10, 3), -3);
  EXPECT_FLOAT_EQ(vk::MoveTowards(9, 10, 3), 10);
  // The vector is 5 long, so a step of 2.5 covers half of it: (1.5, 2, 0).
  const glm::vec3 step = vk::MoveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 2.5f);
  EXPECT_NEAR(step.x, 1.5f, 1e-6f);
  EXPECT_NEAR(step.y, 2.0f, 1e-6f);
  EXPECT_EQ(vk::MoveTowards(glm::vec3(1), glm::vec3(1.5f, 1, 1), 2), glm::vec3(1.5f, 1, 1));
  // With no distance left there is no direction to divide out, so a zero step at the target must
  // return the target and not NaN.
  EXPECT_EQ(vk::MoveTowards(glm::vec3(1), glm::vec3(1), 0), glm::vec3(1));
}

TEST(Mathf, NormalizingAZeroVectorGivesZero) {
  EXPECT_EQ(vk::Normalized(glm::vec3(0)), glm::vec3(0));
  // A vector this short counts as zero, because scaling it up to unit length would turn rounding
  // noise into a direction.
  EXPECT_EQ(vk::Normalized(glm::vec3(1e-7f, 0, 0)), glm::vec3(0));
  EXPECT_EQ(vk::Normalized(glm::vec2(0)), glm::vec2(0));
  const glm::vec3 n = vk::Normalized(glm::vec3(0, 3, 4));
  EXPECT_NEAR(n.y, 0.6f, 1e-6f);
  EXPECT_NEAR(n.z, 0.8f, 1e-6f);
}

TEST(Mathf, RoundHalfToEven) {
  struct Case {
    float v, want;
  };
  // Exact halves go to the even neighbour, so 12.5 falls to 12 while 13.5 rises to 14. The floats
  // just beside 2.5 are not ties and go to their nearer side. 8388609 is 2^23 + 1, where floats
  // have no fraction left: adding 0.5 and flooring would give 8388610.
  for (const Case c : {Case{12.5f, 12}, Case{13.5f, 14}, Case{2.5f, 2}, Case{3.5f, 4}, Case{0.5f, 0},
                       Case{1.5f, 2}, Case{-2.5f, -2}, Case{-3.5f, -4}, Case{-0.5f, 0}, Case{2.4999998f, 2},
                       Case{2.5000002f, 3}, Case{-1.2f, -1}, Case{7, 7}, Case{8388609, 8388609}}) {
    EXPECT_EQ(vk::RoundHalfToEven(c.v), c.want) << c.v;
    EXPECT_EQ(vk::RoundHalfToEvenInt(c.v), static_cast<int>(c.want)) << c.v;
  }
  // Converting a float outside the range of int is undefined in C++, so the integer form must
  // saturate at the limits, and NaN must give 0, before any cast.
  EXPECT_EQ(vk::RoundHalfToEvenInt(1e20f), INT_MAX);
  EXPECT_EQ(vk::RoundHalfToEvenInt(-1e20f), INT_MIN);
  EXPECT_EQ(vk::RoundHalfToEvenInt(NAN), 0);
}

TEST(Mathf, AngleBetweenDirectionsInDegrees) {
  struct Case {
    glm::vec3 a, b;
    float want;
  };
  // The inputs need not be unit length, as {5, 0, 0} and {-2, 0, 0} show. A zero vector has no
  // direction, and its angle to anything is taken as 0.
  for (const Case& c : {Case{{1, 0, 0}, {0, 1, 0}, 90}, Case{{1, 0, 0}, {5, 0, 0}, 0},
                        Case{{1, 0, 0}, {-2, 0, 0}, 180}, Case{{1, 0, 0}, {1, 1, 0}, 45},
                        Case{{0, 0, 0}, {1, 0, 0}, 0}, Case{{1, 2, 3}, {0, 0, 0}, 0}}) {
    EXPECT_NEAR(vk::Angle(c.a, c.b), c.want, 1e-3f);
  }
}

glm::quat Yaw(float degrees) { return glm::angleAxis(degrees * vk::kDeg2Rad, glm::vec3(0, 1, 0)); }

TEST(Mathf, RotationsTurnTheShortWayAndStopAtTheEnd) {
  EXPECT_NEAR(vk::Angle(Yaw(0), Yaw(90)), 90, 1e-3f);
  // The direct difference is 340 degrees, but the angle between rotations is the short one, 20.
  EXPECT_NEAR(vk::Angle(Yaw(10), Yaw(350)), 20, 1e-3f);
  EXPECT_NEAR(vk::Angle(Yaw(30), -Yaw(30)), 0, 1e-3f);  // the same rotation, negated

  // From 10 to 350 passes through 0, not through 180.
  EXPECT_NEAR(vk::Angle(vk::Slerp(Yaw(10), Yaw(350), 0.5f), Yaw(0)), 0, 1e-2f);
  EXPECT_NEAR(vk::Angle(vk::Slerp(Yaw(0), Yaw(90), 4.0f), Yaw(90)), 0, 1e-2f);
  EXPECT_NEAR(vk::Angle(vk::Slerp(Yaw(0), Yaw(90), -1.0f), Yaw(0)), 0, 1e-2f);
  EXPECT_NEAR(vk::Angle(vk::Lerp(Yaw(10), Yaw(350), 0.5f), Yaw(0)), 0, 1e-2f);
  // Past the end the turn carries on at the same rate: twice 40 degrees is 80.
  EXPECT_NEAR(vk::Angle(vk::SlerpUnclamped(Yaw(0), Yaw(40), 2.0f), Yaw(80)), 0, 1e-2f);

  EXPECT_NEAR(vk::Angle(vk::RotateTowards(Yaw(0), Yaw(90), 30), Yaw(30)), 0, 1e-2f);
  // Just 20 degrees remain, less than the 30 allowed, so the turn stops on the target.
  EXPECT_NEAR(vk::Angle(vk::RotateTowards(Yaw(0), Yaw(20), 30), Yaw(20)), 0, 1e-2f);
}

TEST(Mathf, Approximately) {
  EXPECT_TRUE(vk::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_TRUE(vk::Approximately(0.1f + 0.2f, 0.3f));
  // The tolerance grows with the values: half a unit is nothing at a million, while 0.001 is a
  // real difference near 1.
  EXPECT_TRUE(vk::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(vk::Approximately(1.0f, 1.001f));
  EXPECT_TRUE(vk::Approximately(0.0f, 0.0f));
  EXPECT_FALSE(vk::Approximately(0.0f, 1e-3f));
}

TEST(Mathf, FixedPointTexts) {
  struct Case {
    float v;
    int decimals;
    const char* want;
  };
  // Halves round away from zero here, unlike RoundHalfToEven: 2.5 gives 3 and -2.5 gives -3. The
  // digits follow the float's stored value, so 1.005f, which is slightly below 1.005, gives 1.00,
  // and 0.15f, slightly above, gives 0.2. A result that rounds to zero drops its minus sign, and
  // negative decimals count as none.
  for (const Case& c : {
           Case{35, 0, "35"},           Case{12.5f, 1, "12.5"},      Case{12.46f, 1, "12.5"},
           Case{2.5f, 0, "3"},          Case{3.5f, 0, "4"},          Case{-2.5f, 0, "-3"},
           Case{0.25f, 1, "0.3"},       Case{0.15f, 1, "0.2"},       Case{0.05f, 1, "0.1"},
           Case{0.4f, 0, "0"},          Case{-0.4f, 0, "0"},         Case{-0.0f, 1, "0.0"},
           Case{99.99f, 1, "100.0"},    Case{0, 2, "0.00"},          Case{1.005f, 2, "1.00"},
           Case{1234.5678f, 2, "1234.57"}, Case{-7.25f, 1, "-7.3"},  Case{0.001f, 3, "0.001"},
           Case{1e10f, 0, "10000000000"}, Case{149.5f, 0, "150"},    Case{5, -3, "5"},
           Case{NAN, 0, "NaN"},         Case{INFINITY, 1, "Infinity"}, Case{-INFINITY, 0, "-Infinity"},
       }) {
    EXPECT_EQ(vk::FormatFixed(c.v, c.decimals), c.want) << c.v << " with " << c.decimals << " decimals";
  }
}

TEST(Mathf, FixedPointTextIntoACutBuffer) {
  char buf[4];
  // Four bytes hold three digits and the terminator. The return value is the length written, not
  // the five characters the full text needs.
  EXPECT_EQ(vk::FormatFixedTo(buf, sizeof buf, 12345.0f, 0), 3u);
  EXPECT_STREQ(buf, "123");
  EXPECT_EQ(vk::FormatFixedTo(buf, 0, 1.0f, 0), 0u);
}

TEST(Mathf, ShortestGeneralTexts) {
  struct Case {
    float v;
    const char* want;
  };
  // The text has just enough digits to name one float: a third needs eight, and 123456789, which a
  // float can't hold exactly, ends in a zero. Small and huge values switch to an exponent of at
  // least two digits, as between 0.0001 and 1e-05.
  for (const Case& c : {
           Case{1.5f, "1.5"},      Case{2, "2"},               Case{0.1f, "0.1"},         Case{12.5f, "12.5"},
           Case{50, "50"},         Case{-3.25f, "-3.25"},      Case{0.3f, "0.3"},         Case{1.0f / 3, "0.33333334"},
           Case{0, "0"},           Case{-0.0f, "0"},           Case{1e7f, "10000000"},    Case{123456789.0f, "123456790"},
           Case{0.0001f, "0.0001"}, Case{0.00012f, "0.00012"}, Case{1e-5f, "1e-05"},      Case{1e15f, "1e+15"},
           Case{100.25f, "100.25"}, Case{NAN, "NaN"},          Case{-INFINITY, "-Infinity"},
       }) {
    EXPECT_EQ(vk::FormatGeneral(c.v), c.want) << c.v;
  }
}

TEST(Mathf, GeneralTextReadsBackAsTheSameFloat) {
  // A fixed seed keeps the run repeatable, so a failing value comes up again.
  vk::Rng rng(5);
  for (int i = 0; i < 20000; ++i) {
    // Random bits, unlike random values in a range, reach tiny and huge exponents and both signs.
    std::uint32_t bits = static_cast<std::uint32_t>(rng.Next());
    float v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    const std::string text = vk::FormatGeneral(v);
    const float back = std::strtof(text.c_str(), nullptr);
    // Negative zero loses its sign in the text but still passes, since the two zeros compare
    // equal.
    ASSERT_EQ(back, v) << text;
  }
}

}  // namespace
