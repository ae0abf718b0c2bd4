// The small scripts that give towers, shots and effects their look: a
// rail beam that scrolls and fades, a one-shot effect that goes back to the
// pool after its time, a machine gun's flickering muzzle flash, a dish that
// swings now and then, a part that spins, a pump that bobs, and a group of
// parts merged into one mesh. None of them changes the game: they only move
// and tint what is drawn, and their random draws come from the visual
// stream. (The ability marker's particles are abilities/ability_indicator.h.)
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/component.h"
#include "platform/routine.h"

namespace vk {
class LineRenderer;
class Renderer;
class Transform;
}  // namespace vk

namespace td {

// A beam drawn by the line renderer on its object: its texture scrolls,
// and each time it is shown it fades from half to no alpha in about a
// quarter of a second (four fixed steps' worth of fade per step).
class LaserFade : public vk::Component {
  VK_COMPONENT(LaserFade)

 public:
  vk::LineRenderer* lineR = nullptr;   // found at creation
  glm::vec2 uvAnimationRate{1.0f, 0.0f};  // texture units per second
  glm::vec2 uvOffset{0.0f};            // grows on across reuses

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  vk::Routine Fade();
};

// Hands its object back to the pool (or destroys it) `duration` seconds
// after each time it is shown.
class SelfDeactivator : public vk::Component {
  VK_COMPONENT(SelfDeactivator)

 public:
  bool useObjectPool = true;  // back to the pool; false destroys the object
  float duration = 1;         // seconds of life after each enable

  void OnEnable() override;

 private:
  vk::Routine Countdown();
};

// A muzzle flash that flickers on and off every 0.05 s, jittering about
// half a unit in front of its parent.
class Blink_MGMuzzle : public vk::Component {
  VK_COMPONENT(Blink_MGMuzzle)

 public:
  float posOffset = 0.025f;        // largest jitter per axis, local units
  vk::Renderer* ren = nullptr;     // found at start
  vk::Transform* thisT = nullptr;  // found at start

  void Start() override;
  void OnEnable() override;

 private:
  vk::Routine Blink();
};

// A part that swings now and then to a random angle about one local axis
// and eases there.
class RandomRotate : public vk::Component {
  VK_COMPONENT(RandomRotate)

 public:
  enum class Axis_ { X = 0, Y = 1, Z = 2 };
  Axis_ rotateAxis = Axis_::X;  // the local axis of the swing
  float min = -30;              // degrees
  float max = 30;               // degrees
  glm::quat targetRot{1.0f, 0.0f, 0.0f, 0.0f};
  float rotateSpeed = 0;        // easing rate; 0 until the first swing is drawn

  void Start() override;
  void Update() override;

 private:
  vk::Routine Swing();
};

// A steady spin about the world's up axis: speed x 35 degrees a second.
class RotateYaxis : public vk::Component {
  VK_COMPONENT(RotateYaxis)

 public:
  float speed = 5;                 // spin rate factor
  vk::Transform* thisT = nullptr;  // found at start

  void Start() override;
  void Update() override;
};

// A resource tower's pump: dips up to `mag` below where it started and
// comes back every pi / speed seconds of game time.
class RscTowerPump : public vk::Component {
  VK_COMPONENT(RscTowerPump)

 public:
  float speed = 5;                 // radians per second of game time
  float mag = 1;                   // depth of the dip, local units
  glm::vec3 origin{0.0f};          // local position at start
  vk::Transform* thisT = nullptr;  // found at start

  void Start() override;
  void Update() override;
};

// Merges the meshes of its object's children into one mesh on the object,
// once at start, so many small parts cost one draw.
class CombineMesh : public vk::Component {
  VK_COMPONENT(CombineMesh)

 public:
  void Start() override;
};

}  // namespace td
