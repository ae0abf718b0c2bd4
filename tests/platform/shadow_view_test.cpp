// Where the sun's shadow map looks: it covers the ground the strategy
// camera sees, and panning moves it by whole texels so shadow edges hold
// still; turning the camera changes its size only in whole steps.
#include "platform/render_quality.h"
#include "platform/shadow_view.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The maps' strategy camera: 36 back along a rig pitched 55 degrees down, turned by `yaw`.
vk::CameraView StrategyCamera(glm::vec3 pivot, float yaw = 0.0f) {
  glm::mat4 rig = glm::translate(glm::mat4(1.0f), pivot);
  rig = glm::rotate(rig, glm::radians(yaw), glm::vec3(0, 1, 0));
  rig = glm::rotate(rig, glm::radians(55.0f), glm::vec3(1, 0, 0));
  vk::CameraView cam;
  cam.cameraToWorld = glm::translate(rig, glm::vec3(0, 0, -36));
  cam.fieldOfView = 50.0f;
  cam.farClip = 400.0f;
  cam.viewportSize = {1280, 720};
  return cam;
}

const glm::vec3 kSun = glm::normalize(glm::vec3(-0.4f, -0.77f, 0.5f));

// Where a ground point lands in the shadow map, in texels.
glm::vec2 Texel(const vk::SunShadowView& v, glm::vec3 p, int size) {
  const glm::vec4 c = v.viewProj * glm::vec4(p, 1.0f);
  return (glm::vec2(c) * 0.5f + 0.5f) * float(size);
}

TEST(SunShadowView, CoversEveryGroundPointTheCameraSees) {
  const vk::CameraView cam = StrategyCamera({0, 0, -2});
  const vk::SunShadowView v = vk::FitSunShadow(cam, kSun, {});
  for (float sx : {0.0f, 0.5f, 1.0f}) {
    for (float sy : {0.0f, 0.5f, 1.0f}) {
      const vk::Ray ray = vk::ScreenPointToRay(cam, {sx * 1280.0f, sy * 720.0f});
      ASSERT_LT(ray.direction.y, 0.0f);
      const glm::vec3 ground = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
      const glm::vec4 c = v.viewProj * glm::vec4(ground, 1.0f);
      EXPECT_LE(std::abs(c.x), 1.0f) << sx << "," << sy;
      EXPECT_LE(std::abs(c.y), 1.0f) << sx << "," << sy;
      EXPECT_GT(c.z, -1.0f);
      EXPECT_LT(c.z, 1.0f);
    }
  }
  // A tower a few units up still lies between the map's near and far planes.
  const glm::vec4 top = v.viewProj * glm::vec4(0, 6, 0, 1);
  EXPECT_GT(top.z, -1.0f);
}

TEST(SunShadowView, PanningMovesTheMapByWholeTexelsAndTurningChangesItsSizeInSteps) {
  const int size = 2048;
  vk::SunShadowFit fit;
  fit.mapSize = size;
  const vk::SunShadowView start = vk::FitSunShadow(StrategyCamera({0, 0, -2}), kSun, fit);
  const glm::vec3 tree(7.3f, 0.0f, 4.1f);  // a point on the ground that stays put
  const glm::vec2 at = Texel(start, tree, size);
  for (float step : {0.013f, 0.21f, 0.5f, 3.7f}) {
    SCOPED_TRACE(step);
    const vk::SunShadowView moved = vk::FitSunShadow(StrategyCamera({step, 0, -2 + step * 0.5f}), kSun, fit);
    ASSERT_FLOAT_EQ(moved.radius, start.radius);
    const glm::vec2 shift = Texel(moved, tree, size) - at;
    EXPECT_NEAR(shift.x, std::round(shift.x), 0.02f);
    EXPECT_NEAR(shift.y, std::round(shift.y), 0.02f);
  }
  for (float yaw : {5.0f, 40.0f, 90.0f}) {
    const vk::SunShadowView turned = vk::FitSunShadow(StrategyCamera({0, 0, -2}, yaw), kSun, fit);
    const float steps = turned.radius * 2.0f / fit.sizeStep;
    EXPECT_NEAR(steps, std::round(steps), 1e-4f) << yaw;
  }
}

TEST(ShadowQuality, StoredValuesAndFlagWordsMapToQualities) {
  struct Row {
    int stored;
    vk::ShadowQuality expect;
  } rows[] = {{0, vk::ShadowQuality::Off}, {1, vk::ShadowQuality::Low}, {2, vk::ShadowQuality::High},
              {7, vk::ShadowQuality::High}, {-1, vk::ShadowQuality::High}};
  for (const Row& r : rows) EXPECT_EQ(vk::ShadowQualityFromInt(r.stored), r.expect) << r.stored;
  vk::ShadowQuality q = vk::ShadowQuality::High;
  EXPECT_TRUE(vk::ParseShadowQuality("low", &q));
  EXPECT_EQ(q, vk::ShadowQuality::Low);
  EXPECT_FALSE(vk::ParseShadowQuality("ultra", &q));
  EXPECT_EQ(q, vk::ShadowQuality::Low);
  for (vk::ShadowQuality each : {vk::ShadowQuality::Off, vk::ShadowQuality::Low, vk::ShadowQuality::High}) {
    ASSERT_TRUE(vk::ParseShadowQuality(vk::ShadowQualityName(each), &q));
    EXPECT_EQ(q, each);
  }
}

}  // namespace
