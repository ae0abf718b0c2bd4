#include "camera_audio/camera_control.h"

#include "core/velkin.h"
#include "paths/build_manager.h"
#include "platform/blur_effect.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/run_report.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "platform/ui/event_system.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace td {

namespace {

constexpr float kNoTouch = 9999.0f;
constexpr float kPausedStep = 0.015f;  // the movement step while paused or slowed, seconds

const vk::Input* In() { return vk::Input::instance; }

// The rotation about the vertical axis by a yaw in degrees.
glm::quat YawRotation(float yaw) { return glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)); }

// Pitch in (-180, 180], so a camera looking down reads as a small positive angle.
float SignedAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

glm::vec2 NormalisedOrZero(glm::vec2 v) {
  const float len = glm::length(v);
  return len > 0.0f ? v / len : glm::vec2(0.0f);
}

// The frame's real time for easing: the zoom eases at the same pace paused,
// slowed or fast-forwarded.
float EaseTime() { return std::min(vk::Time::unscaledDeltaTime(), 1.0f / 3.0f); }

}  // namespace

// ============================================================ called once at start

void CameraControl::Awake() {
  instance = this;
  thisT = &transform();
  if (camT == nullptr) {
    if (vk::Camera* child = gameObject()->GetComponentInChildren<vk::Camera>(true)) camT = &child->transform();
  }
  if (camT == nullptr) {
    if (vk::Camera* main = vk::Camera::main()) camT = &main->transform();
  }
  if (camT != nullptr) blurEffect = camT->gameObject()->GetComponent<vk::BlurEffect>();
}

void CameraControl::OnEnable() {
  Velkin::onFPSModeE.Subscribe(Velkin::FPSModeHandler::Of<&CameraControl::OnFPSMode>(this));
}

void CameraControl::OnDisable() {
  Velkin::onFPSModeE.Unsubscribe(Velkin::FPSModeHandler::Of<&CameraControl::OnFPSMode>(this));
}

// The designer's limits are kept sane: the camera never looks from below the
// horizon or past straight down, and never sits on the pivot.
void CameraControl::Start() {
  minRotateAngle = std::max(minRotateAngle, 10.0f);
  maxRotateAngle = std::min(maxRotateAngle, 89.0f);
  minZoomDistance = std::max(minZoomDistance, 1.0f);
  if (camT != nullptr) currentZoom = camT->localPosition().z;
}

void CameraControl::OnDestroy() {
  PublishRunReport();
  if (instance.Refers(this)) instance.Reset();
}

// ============================================================ called every frame

void CameraControl::Update() {
  if (fpsOn) return;
  StepTime();
  const float frameTime = EaseTime();
  const float yaw = thisT->eulerAngles().y;
  if (PointerFreeForMap()) {
    DragPan(yaw);
    PinchZoom(frameTime);
    TouchTwist();
  }
  MouseRotate();
  const float yawNow = thisT->eulerAngles().y;
  KeyPan(yawNow);
  EdgePan(yawNow);
  WheelZoom();
  EaseDepth(frameTime);
  ClampPivot();
}

// Fast forward does not speed the camera up; paused, it moves by a fixed
// step a frame.
void CameraControl::StepTime() {
  const float scale = vk::Time::timeScale();
  if (scale == 1.0f) {
    deltaT = vk::Time::deltaTime();
  } else if (scale > 1.0f) {
    deltaT = vk::Time::deltaTime() / scale;
  } else {
    deltaT = kPausedStep;
  }
}

// Touches (and a mouse drag) move the map only when the first finger is not
// on the interface and no tower is being dragged into place.
bool CameraControl::PointerFreeForMap() const {
  if (BuildManager::InDragNDrop()) return false;
  if (vk::ui::EventSystem* es = vk::ui::EventSystem::current()) return !es->IsPointerOverGameObject(0);
  return true;
}

// One finger (or the primary mouse button) drags the map; let go and it
// glides to a stop. A drag of more than a hundred pixels in one frame drops
// the tower selection.
void CameraControl::DragPan(float yaw) {
  if (!enableTouchPan) return;
  const vk::Input* in = In();
  bool moving = false;
  glm::vec2 at(0.0f);
  if (in != nullptr) {
    if (in->touchCount() == 1 && in->GetTouch(0).phase == vk::TouchPhase::Moved) {
      moving = true;
      at = in->GetTouch(0).position;
    } else if (in->touchCount() == 0 && enableMouseDragPan) {
      if (in->GetMouseButtonDown(0)) {
        vk::ui::EventSystem* es = vk::ui::EventSystem::current();
        mouseDragging_ = es == nullptr || !es->IsPointerOverGameObject(vk::ui::kMousePointer);
      }
      if (!in->GetMouseButton(0)) mouseDragging_ = false;
      if (mouseDragging_ && in->mouseDelta() != glm::vec2(0.0f)) {
        moving = true;
        at = in->mousePosition();
      }
    }
  }
  if (moving) {
    const glm::vec3 pos(at, 0.0f);
    if (lastTouchPos.x != kNoTouch) {
      const glm::vec3 delta = pos - lastTouchPos;
      const glm::vec3 ground(delta.x, 0.0f, delta.y);
      moveMagnitude = glm::length(ground) * 0.1f;
      if (moveMagnitude > 0.0f) moveDir = -glm::normalize(ground);
    }
    lastTouchPos = pos;
    if (moveMagnitude > 10.0f && clearSelectedTower != nullptr) clearSelectedTower();
  } else if (in == nullptr || in->touchCount() != 1) {
    // A finger resting in place keeps its last position; anything else ends the drag.
    const bool mouseHeld = mouseDragging_ && in != nullptr && in->touchCount() == 0;
    if (!mouseHeld) lastTouchPos = glm::vec3(kNoTouch);
  }
  thisT->Translate(YawRotation(yaw) * moveDir * moveMagnitude * panSpeed * deltaT, vk::Space::World);
  moveMagnitude *= std::max(0.0f, 1.0f - 10.0f * deltaT);
}

// Two fingers spreading or closing along the line between them zoom.
void CameraControl::PinchZoom(float frameTime) {
  if (!enableTouchZoom) return;
  const vk::Input* in = In();
  if (in != nullptr && in->touchCount() == 2 && in->GetTouch(0).phase == vk::TouchPhase::Moved) {
    const vk::Touch& t0 = in->GetTouch(0);
    const vk::Touch& t1 = in->GetTouch(1);
    const glm::vec2 before = (t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition);
    const glm::vec2 now = t0.position - t1.position;
    if (std::fabs(glm::dot(NormalisedOrZero(before), NormalisedOrZero(now))) > 0.7f) {
      touchZoomSpeed = glm::length(now) - glm::length(before);
    }
  }
  currentZoom += frameTime * zoomSpeed * touchZoomSpeed;
  touchZoomSpeed *= std::max(0.0f, 1.0f - 15.0f * frameTime);
}

// Two fingers moving together turn the view.
void CameraControl::TouchTwist() {
  if (!enableTouchRotate) return;
  const vk::Input* in = In();
  if (in == nullptr || in->touchCount() != 2) return;
  const glm::vec2 a =
      (NormalisedOrZero(in->GetTouch(0).deltaPosition) + NormalisedOrZero(in->GetTouch(1).deltaPosition)) * 0.5f;
  const glm::vec3 e = thisT->eulerAngles();
  const float pitch = std::clamp(SignedAngle(e.x) - a.y * rotationSpeed, minRotateAngle, maxRotateAngle);
  thisT->SetEulerAngles(glm::vec3(pitch, e.y + a.x * rotationSpeed, 0.0f));
}

// The right button held turns the view by how far the pointer moved since
// it went down; at a pitch limit the reference point moves along, so moving
// back turns back at once.
void CameraControl::MouseRotate() {
  if (!enableMouseRotate) return;
  const vk::Input* in = In();
  if (in == nullptr) return;
  const glm::vec2 m = in->mousePosition();
  if (in->GetMouseButtonDown(1)) {
    initialMousePosX = m.x;
    initialMousePosY = m.y;
    const glm::vec3 e = thisT->eulerAngles();
    initialRotX = e.y;
    initialRotY = SignedAngle(e.x);
  }
  if (!in->GetMouseButton(1)) return;
  const float w = float(vk::Screen::width()), h = float(vk::Screen::height());
  float pitch = initialRotY + (initialMousePosY - m.y) * rotationSpeed - (initialRotY / h) * 0.1f;
  if (pitch > maxRotateAngle) {
    initialRotY -= pitch - maxRotateAngle;
    pitch = maxRotateAngle;
  } else if (pitch < minRotateAngle) {
    initialRotY += minRotateAngle - pitch;
    pitch = minRotateAngle;
  }
  const float yaw = (m.x - initialMousePosX) * rotationSpeed + (initialRotX / w) * 0.1f + initialRotX;
  thisT->SetEulerAngles(glm::vec3(pitch, yaw, 0.0f));
}

void CameraControl::KeyPan(float yaw) {
  if (!enableKeyPanning) return;
  const vk::Input* in = In();
  if (in == nullptr) return;
  const glm::quat y = YawRotation(yaw);
  if (in->GetButton("Horizontal")) {
    thisT->Translate(y * glm::vec3(1, 0, 0) * panSpeed * deltaT * in->GetAxisRaw("Horizontal"), vk::Space::World);
  }
  if (in->GetButton("Vertical")) {
    thisT->Translate(y * glm::vec3(0, 0, 1) * panSpeed * deltaT * in->GetAxisRaw("Vertical"), vk::Space::World);
  }
}

// The pointer resting in the edge zone pans slowly, past the edge fast.
void CameraControl::EdgePan(float yaw) {
  if (!enableMousePanning) return;
  const vk::Input* in = In();
  if (in == nullptr) return;
  const glm::vec2 m = in->mousePosition();
  const float z = float(mousePanningZoneWidth);
  auto factor = [z](float at, float size) {
    if (at <= 0.0f) return -3.0f;
    if (at <= z) return -1.0f;
    if (at >= size) return 3.0f;
    if (at > size - z) return 1.0f;
    return 0.0f;
  };
  const glm::quat y = YawRotation(yaw);
  const float fx = factor(m.x, float(vk::Screen::width()));
  const float fy = factor(m.y, float(vk::Screen::height()));
  if (fx != 0.0f) thisT->Translate(y * glm::vec3(1, 0, 0) * panSpeed * deltaT * fx, vk::Space::World);
  if (fy != 0.0f) thisT->Translate(y * glm::vec3(0, 0, 1) * panSpeed * deltaT * fy, vk::Space::World);
}

void CameraControl::WheelZoom() {
  if (!enableMouseZoom) return;
  const vk::Input* in = In();
  if (in == nullptr) return;
  const float axis = in->GetAxis("Mouse ScrollWheel");
  if (axis == 0.0f) return;
  currentZoom += axis * zoomSpeed;
  currentZoom = std::clamp(currentZoom, -maxZoomDistance, -minZoomDistance);
}

// The camera slides along its depth towards the zoom (or, with
// avoidClipping, to just in front of whatever blocks the view of the pivot).
void CameraControl::EaseDepth(float frameTime) {
  if (camT == nullptr) return;
  glm::vec3 local = camT->localPosition();
  obstacle = false;
  if (avoidClipping) {
    const glm::vec3 from = thisT->position();
    const glm::vec3 to = thisT->TransformPoint(glm::vec3(0.0f, 0.0f, currentZoom));
    const float dist = glm::distance(from, to);
    vk::RaycastHit hit;
    if (dist > 0.0f && vk::Physics::Raycast(vk::Ray{from, (to - from) / dist}, hit, dist)) {
      obstacle = true;
      local.z += (-0.85f * hit.distance - local.z) * std::min(1.0f, 50.0f * frameTime);
      camT->SetLocalPosition(local);
      return;
    }
  }
  currentZoom = std::clamp(currentZoom, -maxZoomDistance, -minZoomDistance);
  local.z += (currentZoom - local.z) * std::min(1.0f, 4.0f * frameTime);
  camT->SetLocalPosition(local);
}

void CameraControl::ClampPivot() {
  glm::vec3 p = thisT->position();
  const glm::vec3 clamped(std::clamp(p.x, minPosX, maxPosX), p.y, std::clamp(p.z, minPosZ, maxPosZ));
  if (clamped != p) thisT->SetPosition(clamped);
}

// What a run reports at its end: where the camera was left.
void CameraControl::PublishRunReport() const {
  if (!instance.Refers(this) || thisT == nullptr) return;
  const glm::vec3 p = thisT->position();
  const glm::vec3 e = thisT->eulerAngles();
  const float depth = camT != nullptr ? camT->localPosition().z : 0.0f;
  vk::run_report::SetRaw("camera", fmt::format(R"({{"x":{:.3f},"y":{:.3f},"z":{:.3f},"pitch":{:.2f},"yaw":{:.2f},"zoom":{:.3f}}})",
                                               p.x, p.y, p.z, SignedAngle(e.x), e.y, depth));
}

// ============================================================ what others call

void CameraControl::SetPosition(glm::vec3 pos) {
  CameraControl* c = instance.get();
  if (c == nullptr || c->fpsOn) return;
  c->thisT->SetPosition(pos);
}

void CameraControl::Enable() {
  if (CameraControl* c = instance.get()) c->SetEnabled(true);
}

void CameraControl::Disable() {
  if (CameraControl* c = instance.get()) c->SetEnabled(false);
}

void CameraControl::TurnBlurOn() {
  if (CameraControl* c = instance.get()) FadeBlur(c->blurEffect.get(), 0.0f, 2.0f);
}

void CameraControl::TurnBlurOff() {
  if (CameraControl* c = instance.get()) FadeBlur(c->blurEffect.get(), 2.0f, 0.0f);
}

void CameraControl::FadeBlur(vk::BlurEffect* effect, float startValue, float targetValue) {
  CameraControl* c = instance.get();
  if (c == nullptr || effect == nullptr) return;
  c->StartRoutine(c->FadeBlurRoutine(effect, startValue, targetValue));
}

// Two fades on one blur overwrite each other frame by frame; the one that
// ends last leaves its target, and the effect on whenever that target shows
// any blur.
vk::Routine CameraControl::FadeBlurRoutine(vk::Handle<vk::BlurEffect> effect, float startValue, float targetValue) {
  if (vk::BlurEffect* e = effect.get()) e->SetEnabled(true);
  float t = 0.0f;
  while (t < 1.0f) {
    vk::BlurEffect* e = effect.get();
    if (e == nullptr) co_return;
    e->blurSize = startValue + (targetValue - startValue) * t;
    t += vk::Time::unscaledDeltaTime() * 4.0f;
    co_await vk::NextFrame();
  }
  vk::BlurEffect* e = effect.get();
  if (e == nullptr) co_return;
  e->blurSize = targetValue;
  e->SetEnabled(targetValue != 0.0f);
}

// ============================================================ designer-set fields

VK_REGISTER_COMPONENT(CameraControl, f) {
  f.Add("camT", &CameraControl::camT);
  f.Add("panSpeed", &CameraControl::panSpeed);
  f.Add("zoomSpeed", &CameraControl::zoomSpeed);
  f.Add("rotationSpeed", &CameraControl::rotationSpeed);
  f.Add("enableMouseZoom", &CameraControl::enableMouseZoom);
  f.Add("enableMouseRotate", &CameraControl::enableMouseRotate);
  f.Add("enableMousePanning", &CameraControl::enableMousePanning);
  f.Add("enableKeyPanning", &CameraControl::enableKeyPanning);
  f.Add("mousePanningZoneWidth", &CameraControl::mousePanningZoneWidth);
  f.Add("enableTouchPan", &CameraControl::enableTouchPan);
  f.Add("enableTouchZoom", &CameraControl::enableTouchZoom);
  f.Add("enableTouchRotate", &CameraControl::enableTouchRotate);
  f.Add("enableMouseDragPan", &CameraControl::enableMouseDragPan);
  f.Add("minPosX", &CameraControl::minPosX);
  f.Add("maxPosX", &CameraControl::maxPosX);
  f.Add("minPosZ", &CameraControl::minPosZ);
  f.Add("maxPosZ", &CameraControl::maxPosZ);
  f.Add("minZoomDistance", &CameraControl::minZoomDistance);
  f.Add("maxZoomDistance", &CameraControl::maxZoomDistance);
  f.Add("minRotateAngle", &CameraControl::minRotateAngle);
  f.Add("maxRotateAngle", &CameraControl::maxRotateAngle);
  f.Add("avoidClipping", &CameraControl::avoidClipping);
  f.Add("showGizmo", &CameraControl::showGizmo);
}

}  // namespace td
