// The maths of a perspective camera, apart from any scene object, so the
// renderer, the physics queries and the tests share one definition.
//
// A camera looks along its local +z with +y up and +x to the right, as every
// object's forward is +z. Screen points are in pixels with (0, 0) at the
// bottom-left corner of the view and y growing upwards; their z is the
// distance in front of the camera in world units.
#pragma once

#include "platform/ray.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace vk {

struct CameraView {
  glm::mat4 cameraToWorld{1.0f};  // the camera object's world matrix (its scale is ignored)
  float fieldOfView = 60.0f;      // vertical, degrees
  float nearClip = 0.3f;          // world units
  float farClip = 1000.0f;        // world units
  glm::vec2 viewportSize{1280.0f, 720.0f};  // pixels
};

// World to the camera's GL eye space (looking down -z).
[[nodiscard]] glm::mat4 ViewMatrix(const CameraView& cam);
// Eye space to GL clip space.
[[nodiscard]] glm::mat4 ProjectionMatrix(const CameraView& cam);
// Screen point (x, y in pixels, z = distance in front of the camera).
[[nodiscard]] glm::vec3 WorldToScreenPoint(const CameraView& cam, glm::vec3 world);
// The world point at screen point (x, y) lying `z` units in front of the camera.
[[nodiscard]] glm::vec3 ScreenToWorldPoint(const CameraView& cam, glm::vec3 screen);
// The ray from the camera's position through a screen point (its z is ignored).
[[nodiscard]] Ray ScreenPointToRay(const CameraView& cam, glm::vec2 screen);

}  // namespace vk
