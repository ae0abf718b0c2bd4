// UnitAnimation: plays a tower's or creep's model from the unit's own
// moments. The unit calls its PlayAnim... forwarders (units/unit.h), which
// reach the UnitAnimation registered with it; this turns each into the
// animator's parameters (triggers "Spawn", "Hit", "Attack", "Construct",
// "Deconstruct"; bools "Destroyed", "Destination"; float "Speed").
//
// The animator's controller plays placeholder clips ("DummyMove",
// "DummyHit", ...); at creation every clip set here is laid over its
// placeholder, so one controller serves every model. Three answers carry
// combat timing: how long an attack's wind-up lasts before the shots leave,
// how long a dead unit stays before it goes back to the pool, and the same
// for a creep that has reached the destination.
#pragma once

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/component.h"

namespace vk {
class Animator;
struct ClipRecipe;
}  // namespace vk

namespace td {

class UnitAnimation : public vk::Component {
  VK_COMPONENT(UnitAnimation)

 public:
  vk::Animator* animator = nullptr;   // the animator of the unit's model, usually a child ("Model")
  bool resetAnimatorPosition = true;  // each enable puts the model back at the pose it had at creation
  // The clips, made from their content at creation; none plays nothing.
  std::shared_ptr<vk::ClipRecipe> clipIdle;
  std::shared_ptr<vk::ClipRecipe> clipHit;        // when damaged
  std::shared_ptr<vk::ClipRecipe> clipDestroyed;  // its length is how long the wreck stays
  std::shared_ptr<vk::ClipRecipe> clipAttack;
  float attackDelay = 0;                        // seconds between the attack's start and the shots leaving
  std::shared_ptr<vk::ClipRecipe> clipMove;       // walk; plays at the unit's speed
  std::shared_ptr<vk::ClipRecipe> clipSpawn;      // a creep entering the map
  std::shared_ptr<vk::ClipRecipe> clipDestination;  // a creep arriving; its length is how long it stays
  std::shared_ptr<vk::ClipRecipe> clipConstruct;    // a tower built or upgraded
  std::shared_ptr<vk::ClipRecipe> clipDeconstruct;  // a tower sold or taken down
  glm::vec3 defaultPos{0.0f};                     // the model's local position at creation
  glm::quat defaultRot{1.0f, 0.0f, 0.0f, 0.0f};   // and its local rotation

  void Awake() override;
  void OnEnable() override;

  void PlayMove(float speed);
  void PlaySpawn();
  void PlayHit();
  void PlayConstruct();
  void PlayDeconstruct();
  // Seconds before the volley leaves: attackDelay, with or without a clip.
  [[nodiscard]] float PlayAttack();
  // Seconds the unit stays for its death clip; 0 without one.
  [[nodiscard]] float PlayDestroyed();
  // Seconds the creep stays for its arrival clip; 0 without one.
  [[nodiscard]] float PlayDestination();

 private:
  bool ready_ = false;  // an animator was found at creation
  int speedId_ = -1;    // the animator's "Speed" parameter
};

}  // namespace td
