#include "platform/shadow_view.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace vk {
namespace {

// The sun's view from the origin: x and y across the light, -z along it.
glm::mat4 SunRotation(glm::vec3 along) {
  const glm::vec3 up = std::abs(along.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
  return glm::lookAt(glm::vec3(0.0f), along, up);
}

}  // namespace

SunShadowView FitSunShadow(const CameraView& camera, glm::vec3 sunDirection, const SunShadowFit& fit) {
  const glm::vec3 along = glm::length(sunDirection) > 0.0f ? glm::normalize(sunDirection) : glm::vec3(0, -1, 0);
  const glm::vec3 eye(camera.cameraToWorld[3]);
  const glm::vec3 right = glm::normalize(glm::vec3(camera.cameraToWorld[0]));
  const glm::vec3 up = glm::normalize(glm::vec3(camera.cameraToWorld[1]));
  const glm::vec3 forward = glm::normalize(glm::vec3(camera.cameraToWorld[2]));
  const float tanV = std::tan(glm::radians(std::clamp(camera.fieldOfView, 0.01f, 179.0f)) * 0.5f);
  const float aspect = camera.viewportSize.y > 0.0f ? camera.viewportSize.x / camera.viewportSize.y : 1.0f;
  const float tanH = tanV * aspect;
  const float nearD = std::max(camera.nearClip, 1e-3f);
  const float maxD = std::clamp(fit.maxDistance, nearD * 2.0f, std::max(camera.farClip, nearD * 2.0f));

  // The view reaches as far as its corner rays meet the ground, no further.
  std::array<glm::vec3, 4> rays;
  float farD = nearD * 2.0f;
  for (int i = 0; i < 4; ++i) {
    const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
    rays[std::size_t(i)] = forward + right * (sx * tanH) + up * (sy * tanV);
    const float dy = rays[std::size_t(i)].y;
    const float t = dy < -1e-4f ? (fit.groundY - eye.y) / dy : maxD;
    farD = std::max(farD, std::clamp(t, nearD, maxD));
  }
  // Worked out relative to the camera, so panning gives the very same
  // numbers; the middle is the corners' mean, so turning keeps the size.
  glm::vec3 mid(0.0f);
  for (const glm::vec3& d : rays) mid += d * (nearD + farD);
  mid /= 8.0f;
  float radius = 0.0f;
  for (const glm::vec3& d : rays)
    for (const float dist : {nearD, farD}) radius = std::max(radius, glm::length(d * dist - mid));
  // Whole units, so zooming changes the texel size in steps, not every frame.
  radius = std::max(1.0f, std::ceil(radius - 1e-3f));
  glm::vec3 centre = eye + mid;

  const int size = std::max(fit.mapSize, 16);
  const float texel = 2.0f * radius / float(size);
  const glm::mat4 rot = SunRotation(along);
  glm::vec4 c = rot * glm::vec4(centre, 1.0f);
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  centre = glm::vec3(glm::inverse(rot) * c);

  const float back = radius + std::max(fit.casterReach, 0.0f);
  const glm::mat4 view = glm::lookAt(centre - along * back, centre, std::abs(along.y) < 0.99f ? glm::vec3(0, 1, 0)
                                                                                              : glm::vec3(0, 0, 1));
  const glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, back + radius);
  return {proj * view, centre, radius, texel};
}

}  // namespace vk
