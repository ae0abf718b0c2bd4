/*
 * Keeps the list of enabled cameras and turns a camera's settings, pose and the screen size into a
 * CameraView. The point and ray conversions build a fresh view at each call and hand it to the
 * free functions of the same names. OnEnable adds the camera to the shared list that main()
 * searches; OnDisable and the destructor take it out.
 */
#include "platform/camera.h"

#include "platform/game_object.h"
#include "platform/screen.h"
#include "platform/transform.h"

#include <algorithm>

namespace vk {

// registered_ is not copied: the copy is not in active_ until its own OnEnable runs.
Camera::Camera(const Camera& o)
    : Component(o),
      fieldOfView(o.fieldOfView),
      nearClipPlane(o.nearClipPlane),
      farClipPlane(o.farClipPlane),
      backgroundColor(o.backgroundColor) {}

Camera::~Camera() { Unregister(); }

Camera* Camera::main() {
  for (Camera* c : active_)
    if (c->gameObject() && c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
// The max keeps a zero height, as a minimised window may have, from dividing by zero.
float Camera::aspect() const { return float(pixelWidth()) / float(std::max(1, pixelHeight())); }

CameraView Camera::View() const {
  CameraView v;
  v.cameraToWorld = transform().localToWorldMatrix();
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClipPlane;
  v.farClip = farClipPlane;
  v.viewportSize = {float(pixelWidth()), float(pixelHeight())};
  return v;
}

CameraView Camera::ViewAt(float alpha) const {
  CameraView v = View();
  // Only the pose is interpolated; the field of view and clip planes are the current ones.
  v.cameraToWorld = transform().InterpolatedWorldMatrix(alpha);
  return v;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const { return vk::WorldToScreenPoint(View(), world); }
glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const { return vk::ScreenToWorldPoint(View(), screen); }
Ray Camera::ScreenPointToRay(glm::vec3 screen) const { return vk::ScreenPointToRay(View(), glm::vec2(screen)); }

void Camera::OnEnable() {
  if (registered_) return;
  active_.push_back(this);
  registered_ = true;
}

void Camera::OnDisable() { Unregister(); }

void Camera::Unregister() {
  // Also guards the erase below, which must not be given end().
  if (!registered_) return;
  active_.erase(std::find(active_.begin(), active_.end(), this));
  registered_ = false;
}

}  // namespace vk
