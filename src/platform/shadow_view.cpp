#include "platform/shadow_view.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace vk {
namespace {

glm::vec3 SunUp(glm::vec3 along) { return std::abs(along.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1); }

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

  // What can take a shadow is what the camera sees between the ground and
  // the top of the tallest things on it: where the view's corner rays cross
  // those two heights (or their farthest reach, looking above the horizon).
  // Worked out relative to the camera, so panning gives the very same numbers.
  const glm::mat4 rot = glm::lookAt(glm::vec3(0.0f), along, SunUp(along));
  glm::vec2 lo(1e30f), hi(-1e30f);
  float zLo = 1e30f, zHi = -1e30f;
  for (int i = 0; i < 4; ++i) {
    const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
    const glm::vec3 d = forward + right * (sx * tanH) + up * (sy * tanV);
    for (const float height : {fit.groundY, fit.groundY + fit.receiverHeight}) {
      const float t = d.y < -1e-4f ? (height - eye.y) / d.y : maxD;
      const glm::vec3 p = glm::vec3(rot * glm::vec4(d * std::clamp(t, nearD, maxD), 0.0f));
      lo = glm::min(lo, glm::vec2(p));
      hi = glm::max(hi, glm::vec2(p));
      zLo = std::min(zLo, p.z);
      zHi = std::max(zHi, p.z);
    }
  }
  // A square in whole steps, so turning the camera changes the texel size
  // now and then, not every frame.
  const float step = std::max(fit.sizeStep, 0.5f);
  const float side = std::max(step, std::ceil(std::max(hi.x - lo.x, hi.y - lo.y) / step - 1e-4f) * step);
  const float radius = side * 0.5f;

  const int size = std::max(fit.mapSize, 16);
  const float texel = side / float(size);
  glm::vec4 c = rot * glm::vec4(eye, 1.0f);
  c.x = std::floor((c.x + (lo.x + hi.x) * 0.5f) / texel) * texel;
  c.y = std::floor((c.y + (lo.y + hi.y) * 0.5f) / texel) * texel;
  c.z += (zLo + zHi) * 0.5f;
  const glm::vec3 centre = glm::vec3(glm::inverse(rot) * c);

  // Light-space z grows towards the sun's back: cover the receivers and,
  // towards the sun, casters up to casterReach beyond them.
  const float depthHalf = (zHi - zLo) * 0.5f;
  const float back = depthHalf + std::max(fit.casterReach, 0.0f);
  const glm::mat4 view = glm::lookAt(centre - along * back, centre, SunUp(along));
  const glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, back + depthHalf + 1.0f);
  return {proj * view, centre, radius, texel};
}

}  // namespace vk
