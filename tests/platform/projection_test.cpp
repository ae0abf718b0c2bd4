// Camera maths: world-to-screen and screen rays agree, and the picture is
// the right way round.
#include "platform/projection.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace {

vk::CameraView TiltedCamera() {
  vk::CameraView cam;
  const glm::quat rot = glm::quat(glm::radians(glm::vec3(50, 30, 0)));
  cam.cameraToWorld = glm::translate(glm::mat4(1), glm::vec3(4, 12, -9)) * glm::mat4_cast(rot);
  cam.fieldOfView = 50.0f;
  cam.viewportSize = {1280, 720};
  return cam;
}

TEST(Projection, ScreenRayPassesThroughTheProjectedPoint) {
  const vk::CameraView cam = TiltedCamera();
  const glm::vec3 eye(cam.cameraToWorld[3]);
  const glm::vec3 points[] = {{0, 0, 0}, {3, 1, 2}, {-5, 0, 7}, {10, 2, -1}};
  for (const glm::vec3& p : points) {
    const glm::vec3 s = vk::WorldToScreenPoint(cam, p);
    EXPECT_NEAR(s.z, glm::dot(p - eye, glm::normalize(glm::vec3(cam.cameraToWorld[2]))), 1e-3f);
    const vk::Ray ray = vk::ScreenPointToRay(cam, glm::vec2(s));
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    const float along = glm::dot(p - ray.origin, ray.direction);
    const glm::vec3 closest = ray.GetPoint(along);
    EXPECT_LT(glm::length(closest - p), 1e-3f) << p.x << "," << p.y << "," << p.z;
    // And back: the screen point at that depth is the world point.
    const glm::vec3 back = vk::ScreenToWorldPoint(cam, s);
    EXPECT_LT(glm::length(back - p), 1e-3f);
  }
}

TEST(Projection, PictureIsUprightAndNotMirrored) {
  // Camera at the origin looking along +z: +x is to the right, +y up,
  // the centre of the view straight ahead.
  vk::CameraView cam;
  cam.viewportSize = {800, 600};
  const glm::vec3 centre = vk::WorldToScreenPoint(cam, {0, 0, 10});
  EXPECT_NEAR(centre.x, 400, 1e-3f);
  EXPECT_NEAR(centre.y, 300, 1e-3f);
  EXPECT_NEAR(centre.z, 10, 1e-4f);
  EXPECT_GT(vk::WorldToScreenPoint(cam, {1, 0, 10}).x, 400);
  EXPECT_GT(vk::WorldToScreenPoint(cam, {0, 1, 10}).y, 300);
  EXPECT_LT(vk::WorldToScreenPoint(cam, {0, 0, -10}).z, 0);  // behind the camera
  const vk::Ray mid = vk::ScreenPointToRay(cam, {400, 300});
  EXPECT_LT(glm::length(mid.direction - glm::vec3(0, 0, 1)), 1e-5f);
  // The top edge of the view is half the field of view up.
  const vk::Ray top = vk::ScreenPointToRay(cam, {400, 600});
  EXPECT_NEAR(glm::degrees(std::atan2(top.direction.y, top.direction.z)), cam.fieldOfView / 2, 1e-3f);
}

TEST(Projection, ScaleOfTheCameraObjectDoesNotBendTheView) {
  vk::CameraView cam = TiltedCamera();
  const glm::vec3 before = vk::WorldToScreenPoint(cam, {1, 0, 1});
  cam.cameraToWorld = cam.cameraToWorld * glm::scale(glm::mat4(1), glm::vec3(2, 3, 0.5f));
  const glm::vec3 after = vk::WorldToScreenPoint(cam, {1, 0, 1});
  EXPECT_LT(glm::length(after - before), 1e-3f);
}

}  // namespace
