/*
 * Connects a unit's events to its model's animator. Awake runs the set-up once and sets ready_,
 * which every Play method checks, so a model without an animator ignores all calls. OnEnable then
 * clears what the previous life left in the animator before the copy is used again. Move, spawn,
 * hit and construction calls only set a parameter, while attack, death and arrival also return
 * seconds that the caller uses as a delay.
 */
#include "units/unit_animation.h"

#include "platform/animator.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/transform.h"
#include "units/unit.h"

namespace td {

namespace {

// Placeholder names of the unit controller, beside the field that fills each.
struct Slot {
  const char* placeholder;
  std::shared_ptr<vk::ClipRecipe> UnitAnimation::*clip;
};
// The names must match the controller's placeholder clips exactly. PlayDestroyed and
// PlayDestination look up two of them again by the same text, so a rename has to be made in both
// places.
constexpr Slot kSlots[] = {
    {"DummyIdle", &UnitAnimation::clipIdle},
    {"DummyHit", &UnitAnimation::clipHit},
    {"DummyAttack", &UnitAnimation::clipAttack},
    {"DummyMove", &UnitAnimation::clipMove},
    {"DummySpawn", &UnitAnimation::clipSpawn},
    {"DummyDestroyed", &UnitAnimation::clipDestroyed},
    {"DummyDestination", &UnitAnimation::clipDestination},
    {"DummyConstruct", &UnitAnimation::clipConstruct},
    {"DummyDeconstruct", &UnitAnimation::clipDeconstruct},
};

}  // namespace

// ============================================================ set-up

/*
 * Once per copy: remember the model's pose, lay this unit's clips over the
 * controller's placeholders, and register with the unit so its moments
 * reach the model. Without an animator the unit simply has no animation.
 */
void UnitAnimation::Awake() {
  // Returning here leaves ready_ false and the unit without a registered driver.
  if (!animator) {
    vk::LogWarning("Animator component is not assigned for UnitAnimation");
    return;
  }
  const vk::Transform& t = animator->transform();
  // Taken before any clip is laid over the controller, so OnEnable has an unanimated pose to go
  // back to.
  defaultPos = t.localPosition();
  defaultRot = t.localRotation();
  for (const Slot& s : kSlots) {
    const std::shared_ptr<vk::ClipRecipe>& recipe = this->*s.clip;
    // A field left empty keeps the controller's placeholder; the Play methods with a clip of their
    // own test that field, so they never trigger a bare placeholder.
    if (recipe) animator->SetOverride(s.placeholder, recipe->Shared(s.placeholder));
  }
  // Looked up once because a creep sends its speed on every LateUpdate.
  speedId_ = animator->ParameterId("Speed");
  ready_ = true;
  if (Unit* unit = gameObject()->GetComponent<Unit>()) unit->SetUnitAnimation(this);
}

// Each time the unit comes out of the pool: alive, not arrived, at rest.
void UnitAnimation::OnEnable() {
  if (!ready_ || !animator) return;
  // PlayDestroyed and PlayDestination set these and nothing else here clears them, so a reused
  // copy would otherwise still be marked as dead or arrived.
  animator->SetBool("Destroyed", false);
  animator->SetBool("Destination", false);
  if (resetAnimatorPosition) {
    animator->transform().SetLocalPosition(defaultPos);
    animator->transform().SetLocalRotation(defaultRot);
  }
  animator->Rebind();
}

// ============================================================ the unit's moments

void UnitAnimation::PlayMove(float speed) {
  if (ready_) animator->SetFloat(speedId_, speed);
}
void UnitAnimation::PlaySpawn() {
  if (ready_ && clipSpawn) animator->SetTrigger("Spawn");
}
void UnitAnimation::PlayHit() {
  if (ready_ && clipHit) animator->SetTrigger("Hit");
}
void UnitAnimation::PlayConstruct() {
  if (ready_ && clipConstruct) animator->SetTrigger("Construct");
}
void UnitAnimation::PlayDeconstruct() {
  if (ready_ && clipDeconstruct) animator->SetTrigger("Deconstruct");
}

float UnitAnimation::PlayAttack() {
  // The delay is returned even when no trigger is set, so combat timing does not depend on the
  // model.
  if (ready_ && clipAttack) animator->SetTrigger("Attack");
  return attackDelay;
}

float UnitAnimation::PlayDestroyed() {
  if (!ready_ || !clipDestroyed) return 0;
  animator->SetBool("Destroyed", true);
  // The length is asked for under the placeholder's name, since that is the key the unit's own
  // clip was laid over.
  return animator->GetClipLength("DummyDestroyed");
}

float UnitAnimation::PlayDestination() {
  if (!ready_ || !clipDestination) return 0;
  animator->SetBool("Destination", true);
  return animator->GetClipLength("DummyDestination");
}

// ============================================================ designer-set fields

VK_REGISTER_COMPONENT(td::UnitAnimation, f) {
  // Content refers to the fields by these strings. The default pose is left out because Awake
  // measures it.
  f.Add("animator", &UnitAnimation::animator);
  f.Add("resetAnimatorPosition", &UnitAnimation::resetAnimatorPosition);
  f.Add("clipIdle", &UnitAnimation::clipIdle);
  f.Add("clipHit", &UnitAnimation::clipHit);
  f.Add("clipDestroyed", &UnitAnimation::clipDestroyed);
  f.Add("clipAttack", &UnitAnimation::clipAttack);
  f.Add("attackDelay", &UnitAnimation::attackDelay);
  f.Add("clipMove", &UnitAnimation::clipMove);
  f.Add("clipSpawn", &UnitAnimation::clipSpawn);
  f.Add("clipDestination", &UnitAnimation::clipDestination);
  f.Add("clipConstruct", &UnitAnimation::clipConstruct);
  f.Add("clipDeconstruct", &UnitAnimation::clipDeconstruct);
}

}  // namespace td
