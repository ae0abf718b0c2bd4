#include "platform/projection.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include <algorithm>

namespace vk {
namespace {

// The camera's pose without scale: columns right, up, forward, position.
glm::mat4 Pose(const glm::mat4& m) {
  glm::mat4 p(1.0f);
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 axis(m[i]);
    const float len = glm::length(axis);
    p[i] = glm::vec4(len > 0.0f ? axis / len : glm::vec3(i == 0, i == 1, i == 2), 0.0f);
  }
  p[3] = m[3];
  return p;
}

float Aspect(const CameraView& cam) {
  return cam.viewportSize.y > 0.0f ? cam.viewportSize.x / cam.viewportSize.y : 1.0f;
}

}  // namespace

glm::mat4 ViewMatrix(const CameraView& cam) {
  // GL's eye space looks down -z; ours looks along +z: flip z after the inverse pose.
  const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
  return flip * glm::inverse(Pose(cam.cameraToWorld));
}

glm::mat4 ProjectionMatrix(const CameraView& cam) {
  const float nearClip = std::max(cam.nearClip, 1e-4f);
  const float farClip = std::max(cam.farClip, nearClip * 1.001f);
  return glm::perspective(glm::radians(std::clamp(cam.fieldOfView, 0.01f, 179.0f)), Aspect(cam), nearClip, farClip);
}

glm::vec3 WorldToScreenPoint(const CameraView& cam, glm::vec3 world) {
  const glm::vec4 eye = ViewMatrix(cam) * glm::vec4(world, 1.0f);
  const glm::vec4 clip = ProjectionMatrix(cam) * eye;
  const float depth = -eye.z;
  if (clip.w == 0.0f) return {0.0f, 0.0f, depth};
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * cam.viewportSize.x, (ndc.y * 0.5f + 0.5f) * cam.viewportSize.y, depth};
}

namespace {

// Direction in the camera's own frame (x right, y up, z forward) through a
// screen point, scaled so its z is 1.
glm::vec3 LocalDirection(const CameraView& cam, glm::vec2 screen) {
  const float tanHalf = std::tan(glm::radians(std::clamp(cam.fieldOfView, 0.01f, 179.0f)) * 0.5f);
  const glm::vec2 size = glm::max(cam.viewportSize, glm::vec2(1.0f));
  const glm::vec2 ndc = screen / size * 2.0f - 1.0f;
  return {ndc.x * tanHalf * Aspect(cam), ndc.y * tanHalf, 1.0f};
}

}  // namespace

glm::vec3 ScreenToWorldPoint(const CameraView& cam, glm::vec3 screen) {
  const glm::mat4 pose = Pose(cam.cameraToWorld);
  return glm::vec3(pose * glm::vec4(LocalDirection(cam, glm::vec2(screen)) * screen.z, 1.0f));
}

Ray ScreenPointToRay(const CameraView& cam, glm::vec2 screen) {
  const glm::mat4 pose = Pose(cam.cameraToWorld);
  Ray r;
  r.origin = glm::vec3(pose[3]);
  r.direction = glm::normalize(glm::vec3(pose * glm::vec4(LocalDirection(cam, screen), 0.0f)));
  return r;
}

}  // namespace vk
