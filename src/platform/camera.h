// A camera: field of view, clip planes, the "MainCamera" tag, and the
// conversions between the world and the screen that picking and the
// interface use. Screen points are pixels from the bottom-left corner; a
// screen point's z is the distance in front of the camera.
#pragma once

#include "platform/component.h"
#include "platform/projection.h"
#include "platform/ray.h"

#include <glm/vec4.hpp>

#include <vector>

namespace vk {

class Camera : public Component {
  VK_COMPONENT(Camera)

  Camera() = default;
  Camera(const Camera& o);
  ~Camera() override;

  float fieldOfView = 60.0f;     // vertical, degrees
  float nearClipPlane = 0.3f;    // world units
  float farClipPlane = 1000.0f;  // world units
  glm::vec4 backgroundColor{0.62f, 0.72f, 0.82f, 1.0f};

  // The enabled camera on an active object tagged "MainCamera" (the first
  // enabled such camera), or none.
  [[nodiscard]] static Camera* main();
  // Every enabled camera, in the order they were enabled.
  [[nodiscard]] static const std::vector<Camera*>& all() noexcept { return active_; }

  [[nodiscard]] int pixelWidth() const;
  [[nodiscard]] int pixelHeight() const;
  [[nodiscard]] float aspect() const;

  // The camera as the renderer and the maths see it (at the current pose,
  // or interpolated between fixed steps for drawing).
  [[nodiscard]] CameraView View() const;
  [[nodiscard]] CameraView ViewAt(float alpha) const;
  [[nodiscard]] glm::mat4 worldToCameraMatrix() const { return ViewMatrix(View()); }
  [[nodiscard]] glm::mat4 projectionMatrix() const { return ProjectionMatrix(View()); }

  [[nodiscard]] glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  [[nodiscard]] glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
  [[nodiscard]] Ray ScreenPointToRay(glm::vec3 screen) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unregister();
  bool registered_ = false;
  static inline std::vector<Camera*> active_;
};

}  // namespace vk
