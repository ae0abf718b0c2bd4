// ShootObject: the visible carrier of an attack — an arcing shell, a homing
// missile, a beam or an instant effect. A turret takes one from the object
// pool per muzzle and hands it the volley's resolved attack; the shot flies
// to its target and, on arrival, lands the attack on it (or on every unit
// within the attacker's area radius), shows its hit and kill effects and
// goes back to the pool.
//
// The first-person kinds leave a weapon's muzzle straight ahead and find
// what they strike by physics: a bullet or grenade that flies until its
// sphere touches something, a beam that reaches to the first thing in its
// way, and an instant strike. Their attack is resolved with the weapon's
// numbers on whatever creep they strike, or on every creep within the
// weapon's blast radius.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/physics.h"
#include "platform/routine.h"
#include "units/attack_instance.h"

namespace vk {
class GameObject;
class LineRenderer;
class Transform;
}  // namespace vk

namespace td {

class Unit;

enum class ShootObjectType_ {
  Projectile = 0, Missile = 1, Beam = 2, Effect = 3, FPSProjectile = 4, FPSBeam = 5, FPSEffect = 6,
};

// A missile's fraction of full speed s seconds after launch: from standstill
// to full speed over one second along an eased curve.
[[nodiscard]] float MissileSpeedModifierAt(float s) noexcept;

class ShootObject : public vk::Component, public vk::ContactListener {
  VK_COMPONENT(ShootObject)

 public:
  ShootObjectType_ type = ShootObjectType_::Projectile;
  float speed = 5;                       // world units per second
  float beamDuration = 0.5f;             // seconds a beam shows before it hits
  // The muzzle it left from: a part of the tower or weapon that fired, which
  // may be sold, upgraded into another kind or left while the shot flies.
  vk::Handle<vk::GameObject> shootPoint;
  bool hit = false;                      // landed; set once
  bool autoSearchLineRenderer = true;    // gather the hierarchy's lines into lineList at creation
  std::vector<vk::LineRenderer*> lineList;  // parts of the shot's own tree
  // Effect templates (shared content, outliving any scene).
  vk::GameObject* shootEffect = nullptr; // at the muzzle when fired
  bool destroyShootEffect = true;
  float destroyShootDuration = 1.5f;     // seconds before it returns to the pool
  vk::GameObject* hitEffect = nullptr;   // where the shot lands
  bool destroyHitEffect = true;
  float destroyHitDuration = 1.5f;
  vk::GameObject* destroyEffect = nullptr;  // where the shot kills a unit
  bool destroyDestroyEffect = true;
  float destroyDestroyDuration = 1.5f;
  AttackInstance attInstance;
  vk::GameObject* thisObj = nullptr;
  vk::Transform* thisT = nullptr;
  float hitRadius = 0.1f;                // radius of first-person casts
  vk::Handle<Unit> target;
  glm::vec3 targetPos{0.0f};             // follows the target while it exists
  float maxShootAngle = 30;              // greatest launch pitch, degrees
  float maxShootRange = 0.5f;            // distance at which the full pitch is used
  float hitThreshold = 0.15f;            // distance to the aim point that counts as arrived
  float shootAngleY = 20;                // sideways spread of a missile's launch, degrees
  float missileSpeedModifier = 1;        // current fraction of speed a missile flies at

  void Awake() override;
  void RemapReferences(const vk::CloneMap& map) override;

  // Fires at the attack's target from the muzzle.
  void Shoot(const AttackInstance& attack, vk::Transform* muzzle);
  // Lands the carried attack and goes back to the pool.
  void Hit();
  // Fires a first-person shot straight ahead from the weapon's muzzle.
  void ShootFPS(const AttackInstance& attack, vk::Transform* muzzle);
  // Lands a first-person shot that struck `unit` (none: the ground or a
  // wall) at `point`.
  void FPSHit(Unit* unit, const glm::vec3& point);
  // A first-person bullet's sphere touched something.
  void OnContactBegin(vk::Collider& other) override;

  void ShootEffect();
  void HitEffect(const glm::vec3& pos);
  void DestroyEffect(const glm::vec3& pos);

  [[nodiscard]] float GetMaxShootRange() const;
  [[nodiscard]] float GetMaxShootAngle() const;

 private:
  [[nodiscard]] bool FollowTarget();
  void Return();
  vk::Routine ProjectileRoutine();
  vk::Routine MissileRoutine();
  vk::Routine MissileSpeedRoutine();
  vk::Routine BeamRoutine();
  vk::Routine EffectRoutine();
  vk::Routine FPSProjectileRoutine();
  vk::Routine FPSBeamRoutine(vk::Transform* muzzle);
  vk::Routine FPSEffectRoutine();
  void AddCollisionSphere();
  void DrawBeam(float length);

  [[nodiscard]] Unit* LiveTarget() const;

  std::uint32_t targetLife_ = 0;      // the life of the target this shot was fired at
};

}  // namespace td
