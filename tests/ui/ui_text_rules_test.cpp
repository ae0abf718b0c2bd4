// The numbers the interface writes and where the pie layout puts its
// buttons.
#include "ui/ui_ability_button.h"
#include "ui/ui_build_button.h"
#include "ui/ui_hud.h"

#include <gtest/gtest.h>

#include <cmath>

namespace td {
namespace {

// Pins down the strings and positions the interface derives from plain numbers, calling static
// functions directly so that no scene or engine is needed. The text tests sit on the rounding and
// unit boundaries, and the layout test compares button positions relative to a build point.
TEST(HUDCountdown, WritesTenthsUnderAMinuteAndWholeMinutesAbove) {
  const struct {
    float seconds;
    // 59.96 is still under a minute but rounds to 60.0 at one decimal, while exactly 60 switches
    // to minutes. Zero and negative times give an empty string.
    const char* shown;
  } cases[] = {{12.5f, "Next Wave in 12.5s"}, {59.96f, "Next Wave in 60.0s"}, {60.0f, "Next Wave in 1m"},
               {125.0f, "Next Wave in 2m"},   {0.0f, ""},                     {-1.0f, ""}};
  for (const auto& c : cases) EXPECT_EQ(UIHUD::CountdownText(c.seconds), c.shown) << c.seconds;
}

TEST(AbilityBarText, CooldownsAndEnergy) {
  // Minutes drop the remainder, so 75 seconds is 1m and 150 is 2m. Exactly 60 stays in seconds,
  // unlike the wave countdown, and 3.2 rounds up to 4s.
  EXPECT_EQ(UIAbilityButton::CooldownText(75), "1m");
  EXPECT_EQ(UIAbilityButton::CooldownText(150), "2m");
  EXPECT_EQ(UIAbilityButton::CooldownText(60), "60s");
  EXPECT_EQ(UIAbilityButton::CooldownText(3.2f), "4s");
  EXPECT_EQ(UIAbilityButton::EnergyText(12.6f, 100), "13/100");
}

// Three offered towers fan out at 60, 180 and 300 degrees, radius 52.5:
// lower right, above, lower left of the build point.
TEST(PieLayout, PlacesAroundTheBuildPoint) {
  const glm::vec2 c(400, 300);
  const auto three = UIBuildButton::PiePositions(c, 3);
  ASSERT_EQ(three.size(), 3u);
  const float r = 52.5f;
  // Angles run from straight down towards the right with y pointing up, so the offset is (r sin a,
  // -r cos a): 60 degrees gives about (45.5, -26.25) and 180 gives (0, 52.5).
  const float s = std::sin(glm::radians(60.0f)), k = std::cos(glm::radians(60.0f));
  EXPECT_NEAR(three[0].x, c.x + r * s, 1e-3);
  EXPECT_NEAR(three[0].y, c.y - r * k, 1e-3);
  EXPECT_NEAR(three[1].x, c.x, 1e-3);
  EXPECT_NEAR(three[1].y, c.y + r, 1e-3);
  EXPECT_NEAR(three[2].x, c.x - r * s, 1e-3);
  EXPECT_NEAR(three[2].y, c.y - r * k, 1e-3);

  // One and two buttons use fixed offsets in place of the circle, so they can be compared exactly.
  const auto one = UIBuildButton::PiePositions(c, 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], c + glm::vec2(0, 50));
  const auto two = UIBuildButton::PiePositions(c, 2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], c + glm::vec2(50, 10));
  EXPECT_EQ(two[1], c + glm::vec2(-50, 10));
  EXPECT_TRUE(UIBuildButton::PiePositions(c, 0).empty());
}

}  // namespace
}  // namespace td
