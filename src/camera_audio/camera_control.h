// CameraControl: the strategy camera. The component sits on the rig's pivot
// (thisT), which pans over the ground and turns; the main camera hangs under
// it (camT) and only slides along its own depth, which is the zoom. Keys,
// the screen edge, a mouse drag or one finger pan it (a flick glides on);
// the wheel and a pinch zoom it, easing to the new depth; the right mouse
// button (or a two-finger twist) turns it; the pivot, the depth and the
// pitch all stay within the designer's limits. It moves the same on screen
// at any game speed and while the game is paused, and it stands still while
// the player holds a tower's gun in first person.
//
// It also owns the camera's blur, which the interface fades in behind its
// modal screens (TurnBlurOn, TurnBlurOff, FadeBlur: a quarter second of real
// time, so a fade runs while the game is paused).
#pragma once

#include <glm/vec3.hpp>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/routine.h"

namespace vk {
class BlurEffect;
class Transform;
}  // namespace vk

namespace td {

class CameraControl : public vk::Component {
  VK_COMPONENT(CameraControl)

 public:
  float initialMousePosX = 0, initialMousePosY = 0;  // pointer when the right button went down, pixels
  float initialRotX = 0, initialRotY = 0;            // pivot yaw and pitch then, degrees
  glm::vec3 lastTouchPos{9999.0f};                   // last drag position; (9999, 9999, 9999): none
  glm::vec3 moveDir{0.0f};                           // drag-pan direction on the ground, unit length
  float moveMagnitude = 0;                           // drag-pan speed factor, dying away
  float touchZoomSpeed = 0;                          // pinch-zoom speed, dying away
  vk::Transform* camT = nullptr;                     // the camera under the pivot (default: the child camera), own part
  vk::Handle<vk::BlurEffect> blurEffect;             // the camera's blur, found on camT's object

  float panSpeed = 5;       // world units per second at full key or drag speed
  float zoomSpeed = 5;      // depth per unit of the wheel axis; pinch: per pixel of spread per second
  float rotationSpeed = 1;  // degrees per pixel of a right-button drag
  bool enableMouseZoom = true;
  bool enableMouseRotate = true;
  bool enableMousePanning = false;  // pan while the pointer rests at a screen edge
  bool enableKeyPanning = true;
  int mousePanningZoneWidth = 10;   // pixels of the screen-edge zone
  bool enableTouchPan = true;
  bool enableTouchZoom = true;
  bool enableTouchRotate = false;
  // Dragging the map with the primary mouse button held pans it as a finger does.
  bool enableMouseDragPan = true;
  float minPosX = -10, maxPosX = 10, minPosZ = -10, maxPosZ = 10;  // the pivot's rectangle on the ground
  float minZoomDistance = 8, maxZoomDistance = 30;  // camera distance behind the pivot, world units
  float minRotateAngle = 10, maxRotateAngle = 89;   // pivot pitch, degrees

  float deltaT = 0;       // this frame's movement step, seconds
  float currentZoom = 0;  // depth the camera eases towards (negative: behind the pivot)
  vk::Transform* thisT = nullptr;
  static inline vk::Handle<CameraControl> instance;
  bool fpsOn = false;          // the player is in first person: no input, no SetPosition
  bool avoidClipping = false;  // pull the camera in front of whatever stands between it and the pivot
  bool obstacle = false;       // something stood in the way this frame
  bool showGizmo = true;       // editor aid only

  // The main interface control installs this so a fast drag can drop the
  // tower selection; the camera never reaches into the interface itself.
  static inline void (*clearSelectedTower)() = nullptr;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Puts the pivot at a world position (centring a selection), unless the
  // player is in first person.
  static void SetPosition(glm::vec3 pos);
  static void Enable();
  static void Disable();
  // Fade the camera's own blur in (0 to 2) or out (2 to 0).
  static void TurnBlurOn();
  static void TurnBlurOff();
  // Fades any blur from one size to another over a quarter second of real
  // time; the fade runs on the camera control.
  static void FadeBlur(vk::BlurEffect* effect, float startValue, float targetValue);

  void OnFPSMode(bool flag) { fpsOn = flag; }

 private:
  void StepTime();
  [[nodiscard]] bool PointerFreeForMap() const;
  void DragPan(float yaw);
  void PinchZoom(float frameTime);
  void TouchTwist();
  void MouseRotate();
  void KeyPan(float yaw);
  void EdgePan(float yaw);
  void WheelZoom();
  void EaseDepth(float frameTime);
  void ClampPivot();
  void PublishRunReport() const;
  vk::Routine FadeBlurRoutine(vk::Handle<vk::BlurEffect> effect, float startValue, float targetValue);

  bool mouseDragging_ = false;  // the primary button went down on the map, not on the interface
};

}  // namespace td
