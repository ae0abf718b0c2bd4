#include "units/shoot_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/object_pool.h"
#include "core/velkin.h"
#include "platform/game_object.h"
#include "platform/line_renderer.h"
#include "platform/log.h"
#include "platform/mathf.h"
#include "platform/registry.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "units/unit.h"
#include "units/unit_index.h"
#include "units/unit_turret.h"

namespace td {

namespace {

// Seconds of game time an instant effect shot (a tower's beam or zap) takes
// to land after it is fired.
constexpr double kEffectShotDelay = 0.125;
// A first-person instant strike: the moment between the trigger and the
// cast, and how long the shot stays to show its hit before it goes back.
constexpr double kFPSStrikeDelay = 0.05;
constexpr double kFPSStrikeLinger = 0.1;

}  // namespace

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;


// A unit still in play: its object exists and is out of the pool.
Unit* Live(const vk::Handle<Unit>& h) {
  Unit* u = h.get();
  return u && u->gameObject()->activeInHierarchy() ? u : nullptr;
}

void SpawnEffect(vk::GameObject* effect, const glm::vec3& pos, const glm::quat& rot, bool autoReturn,
                 float duration) {
  if (effect) ObjectPoolManager::Spawn(effect, pos, rot, autoReturn ? duration : -1.0f);
}

}  // namespace

float MissileSpeedModifierAt(float s) noexcept {
  if (s >= 1) return 1;
  return std::sin(kHalfPi * std::sin(kHalfPi * std::max(0.0f, s)));
}

// ============================================================ called once at creation

void ShootObject::Awake() {
  thisObj = gameObject();
  thisT = &transform();
  thisObj->SetLayer(Velkin::GetLayerShootObject());
  if (autoSearchLineRenderer) {
    for (vk::LineRenderer* l : thisObj->GetComponentsInChildren<vk::LineRenderer>(true))
      if (std::find(lineList.begin(), lineList.end(), l) == lineList.end()) lineList.push_back(l);
  }
  if (type == ShootObjectType_::FPSProjectile) AddCollisionSphere();
  for (vk::GameObject* e : {shootEffect, hitEffect, destroyEffect})
    if (e) ObjectPoolManager::New(e, 2);
}

/*
 * A first-person bullet finds what it strikes by its own sphere. One the
 * template gives it sets the hit radius; without one it gets a sphere of
 * the designer's hit radius (0.15 when none is set). Either way the sphere
 * reports what it touches.
 */
void ShootObject::AddCollisionSphere() {
  auto* sphere = thisObj->GetComponent<vk::SphereCollider>();
  if (sphere) {
    hitRadius = sphere->radius;
  } else {
    if (hitRadius <= 0) hitRadius = 0.15f;
    sphere = thisObj->AddComponent<vk::SphereCollider>();
    sphere->SetRadius(hitRadius);
  }
  sphere->reportsContacts = true;
}

void ShootObject::RemapReferences(const vk::CloneMap& map) {
  map.Remap(shootPoint);
  for (vk::LineRenderer*& l : lineList) l = map.Map(l);
}

float ShootObject::GetMaxShootRange() const {
  return type == ShootObjectType_::Projectile || type == ShootObjectType_::Missile ? maxShootRange : 1.0f;
}
float ShootObject::GetMaxShootAngle() const {
  return type == ShootObjectType_::Projectile || type == ShootObjectType_::Missile ? maxShootAngle : 0.0f;
}

// ============================================================ firing

/*
 * Fires the volley's attack at its target from the muzzle. A target that is
 * already gone gets nothing: the shot goes straight back to the pool. So
 * does one that died and came back from the pool since the attack was
 * resolved: that is another creep now.
 */
void ShootObject::Shoot(const AttackInstance& attack, vk::Transform* muzzle) {
  Unit* t = Live(attack.tgtUnit);
  if (t && attack.tgtLife != 0 && attack.tgtLife != t->lifeGeneration()) t = nullptr;
  if (!t) {
    Return();
    return;
  }
  attInstance = attack;
  target = t;
  targetLife_ = t->lifeGeneration();
  targetPos = t->GetTargetT().position();
  hitThreshold = std::max(0.1f, t->hitThreshold);
  shootPoint.Reset(muzzle ? muzzle->gameObject() : nullptr);
  if (muzzle) thisT->SetRotation(muzzle->rotation());
  ShootEffect();
  hit = false;
  switch (type) {
    case ShootObjectType_::Projectile: StartRoutine(ProjectileRoutine()); break;
    case ShootObjectType_::Missile: StartRoutine(MissileRoutine()); break;
    case ShootObjectType_::Beam: StartRoutine(BeamRoutine()); break;
    case ShootObjectType_::Effect: StartRoutine(EffectRoutine()); break;
    default: StartRoutine(EffectRoutine()); break;
  }
}

// The target while it is in play in the life the shot was fired at.
Unit* ShootObject::LiveTarget() const {
  Unit* t = Live(target);
  return t && t->lifeGeneration() == targetLife_ ? t : nullptr;
}

bool ShootObject::FollowTarget() {
  Unit* t = LiveTarget();
  if (t) targetPos = t->GetTargetT().position();
  return t != nullptr;
}

void ShootObject::Return() { ObjectPoolManager::Unspawn(gameObject()); }

// ============================================================ flight

/*
 * An arcing shell: it leaves pitched up by up to maxShootAngle (more the
 * farther the target) and levels onto the target as it closes in. After
 * 3.5 s in the air it flies straight at the target.
 */
vk::Routine ShootObject::ProjectileRoutine() {
  const float launch = vk::Time::time();
  vk::Transform& t = *thisT;
  glm::vec3 to = targetPos - t.position();
  if (to != glm::vec3(0)) t.SetRotation(vk::LookRotation(to));
  const float k = std::min(1.0f, glm::length(to) / std::max(1e-4f, maxShootRange));
  t.SetRotation(t.rotation() * glm::angleAxis(glm::radians(-k * maxShootAngle), glm::vec3(1, 0, 0)));
  const float initialPitch = vk::QuatToEuler(t.rotation()).x;
  const float h = std::min(targetPos.y, t.position().y);
  const float total = std::max(1e-4f, glm::length(to));

  while (!hit) {
    (void)FollowTarget();
    const glm::vec3 pos = t.position();
    const float dFlat = glm::distance(glm::vec3(pos.x, h, pos.z), targetPos);
    const float d = glm::distance(pos, targetPos);
    if (d < hitThreshold) {
      Hit();
      co_return;
    }
    const glm::vec3 dir = targetPos - pos;
    if (vk::Time::time() - launch > 3.5f) {
      if (dir != glm::vec3(0)) t.SetRotation(vk::LookRotation(dir));
    } else if (dir != glm::vec3(0)) {
      const float f = std::min(1.0f, dFlat / total);
      const glm::vec3 direct = vk::QuatToEuler(vk::LookRotation(dir));
      const float pitch = vk::LerpAngle(initialPitch, direct.x, 1 - f);
      t.SetRotation(vk::EulerToQuat({pitch, direct.y, 0}));
    }
    t.SetPosition(pos + t.forward() * std::min(speed * vk::Time::deltaTime(), d));
    if (glm::distance(t.position(), targetPos) < hitThreshold) {
      Hit();
      co_return;
    }
    co_await vk::WaitSeconds(vk::Time::fixedDeltaTime());
  }
}

/*
 * A missile leaves at a random pitch and to a random side, then, once it
 * has flown about as long as a straight flight would take, homes in on the
 * target ever more tightly. Its launch draws come from the game's stream:
 * they decide when it lands.
 */
vk::Routine ShootObject::MissileRoutine() {
  StartRoutine(MissileSpeedRoutine());
  vk::Transform& t = *thisT;
  const float pitch = vk::Random::Range(0.5f * maxShootAngle, maxShootAngle);
  float yaw = vk::Random::Range(0.5f * shootAngleY, maxShootAngle);
  if (vk::Random::Value() > 0.5f) yaw = -yaw;
  const glm::vec3 to = targetPos - t.position();
  if (to != glm::vec3(0)) t.SetRotation(vk::LookRotation(to));
  glm::quat wanted = t.rotation() * vk::EulerToQuat({-pitch, yaw, 0});
  const float r = vk::Random::Range(4.0f, 10.0f);
  const float total = glm::length(to);
  const float estimated = total / std::max(1e-4f, speed);
  const float launch = vk::Time::time();
  const glm::vec3 launchPos = t.position();
  const float step = vk::Time::fixedDeltaTime();

  while (!hit) {
    (void)FollowTarget();
    const float d = glm::distance(t.position(), targetPos);
    const float est = estimated - (total - glm::distance(launchPos, targetPos)) / std::max(1e-4f, speed);
    const float since = vk::Time::time() - launch;
    if (since > est) {
      const glm::vec3 dir = targetPos - t.position();
      if (dir != glm::vec3(0)) wanted = vk::LookRotation(dir);
      const float denom = d * est;
      t.SetRotation(vk::Slerp(t.rotation(), wanted, denom > 0 ? (since - est) / denom : 1.0f));
    } else {
      t.SetRotation(vk::Slerp(t.rotation(), wanted, step * r));
    }
    if (d < hitThreshold) {
      Hit();
      co_return;
    }
    t.SetPosition(t.position() + t.forward() * std::min(speed * step * missileSpeedModifier, d));
    if (glm::distance(t.position(), targetPos) < hitThreshold) {
      Hit();
      co_return;
    }
    co_await vk::WaitSeconds(step);
  }
}

vk::Routine ShootObject::MissileSpeedRoutine() {
  float s = 0;
  missileSpeedModifier = 0;
  while (s < 1) {
    missileSpeedModifier = MissileSpeedModifierAt(s);
    co_await vk::NextFrame();
    s += vk::Time::deltaTime();
  }
  missileSpeedModifier = 1;
}

/*
 * A beam reaches from the muzzle to just short of the aim point, follows
 * both while it shows, and lands after beamDuration.
 */
vk::Routine ShootObject::BeamRoutine() {
  const float start = vk::Time::time();
  glm::vec3 muzzle = shootPoint ? shootPoint->transform().position() : thisT->position();
  // The tower may be destroyed while its beam shows: the beam then stays
  // where the muzzle last was.
  while (!hit) {
    (void)FollowTarget();
    if (const vk::GameObject* from = shootPoint.get(); from && from->activeInHierarchy())
      muzzle = from->transform().position();
    const float d = glm::distance(muzzle, targetPos);
    const glm::vec3 end = muzzle + vk::Normalized(targetPos - muzzle) * (d - hitThreshold);
    for (vk::LineRenderer* l : lineList) {
      if (!l) continue;
      if (l->positionCount() < 2) l->SetPositionCount(2);
      l->SetPosition(0, muzzle);
      l->SetPosition(1, end);
    }
    if (vk::Time::time() - start > beamDuration) {
      Hit();
      co_return;
    }
    co_await vk::NextFrame();
  }
}

vk::Routine ShootObject::EffectRoutine() {
  co_await vk::WaitSeconds(kEffectShotDelay);
  Hit();
}

// ============================================================ landing

/*
 * Lands the carried attack. A single-target shot lands it on the target
 * (which ignores it if it died in flight, and never sees it if it came back
 * from the pool since: that is another creep). An area shot lands the carried
 * attack on its target and a fresh, separately drawn attack on every other
 * live unit in the radius. Then the shot goes back to the pool.
 */
void ShootObject::Hit() {
  hit = true;
  HitEffect(targetPos);
  attInstance.impactPoint = targetPos;
  Unit* src = attInstance.srcUnit.get();
  Unit* tgt = LiveTarget();
  const float aoe = src ? src->GetAOERadius() : 0.0f;
  if (aoe <= 0) {
    if (tgt) tgt->ApplyEffect(attInstance);
    if (attInstance.destroy) DestroyEffect(targetPos);
  } else {
    UnitIndex::Lease lists;
    std::vector<Unit*>& splash = lists.units();
    UnitsInRange(targetPos, aoe, 0, src->GetTargetMask(), splash);
    for (Unit* u : splash) {
      if (u == tgt) {
        u->ApplyEffect(attInstance);
        if (attInstance.destroy) DestroyEffect(targetPos);
        continue;
      }
      AttackInstance extra(src, u);
      extra.Process();
      u->ApplyEffect(extra);
      if (extra.destroy) DestroyEffect(u->transform().position());
    }
  }
  Return();
}

// ============================================================ first-person shots

namespace {

// First-person shots strike everything but other shots and the interface.
constexpr LayerMask kFPSCastMask =
    vk::kAllLayers & ~vk::LayerBit(Velkin::GetLayerShootObject()) & ~vk::LayerBit(Velkin::GetLayerUI());

// The unit a collider belongs to, if any: its own object's or an ancestor's.
Unit* UnitStruck(const vk::Collider* c) {
  return c ? c->gameObject()->GetComponentInParent<Unit>() : nullptr;
}

// Nothing in the way: how far a beam reaches.
constexpr float kFPSBeamReach = 9999;

}  // namespace

/*
 * Fires straight ahead from the weapon's muzzle. A weapon given a tower's
 * kind of shot (which needs a target) has nothing to aim at: the designer
 * hears about it and the shot goes back to the pool.
 */
void ShootObject::ShootFPS(const AttackInstance& attack, vk::Transform* muzzle) {
  shootPoint.Reset(muzzle ? muzzle->gameObject() : nullptr);
  if (muzzle) {
    thisT->SetPosition(muzzle->position());
    thisT->SetRotation(muzzle->rotation());
  }
  ShootEffect();
  hit = false;
  attInstance = attack;
  switch (type) {
    case ShootObjectType_::FPSProjectile: StartRoutine(FPSProjectileRoutine()); break;
    case ShootObjectType_::FPSBeam: StartRoutine(FPSBeamRoutine(muzzle)); break;
    case ShootObjectType_::FPSEffect: StartRoutine(FPSEffectRoutine()); break;
    default:
      vk::LogWarning("ShootObject ({}): a first-person weapon cannot fire a shot of kind {}", thisObj->name(),
                     static_cast<int>(type));
      Return();
      break;
  }
}

/*
 * A bullet or grenade flies straight on, a fixed step at a time. When its
 * next step would pass something, the step ends just inside it, so a fast
 * round never slips through a thin creep; touching it lands the shot
 * (OnContactBegin). One that strikes nothing for 5 s goes back to the pool.
 */
vk::Routine ShootObject::FPSProjectileRoutine() {
  const float fired = vk::Time::time();
  vk::Transform& t = *thisT;
  while (!hit) {
    if (vk::Time::time() - fired >= 5.0f) {
      Return();
      co_return;
    }
    const float fixedStep = vk::Time::fixedDeltaTime();
    float step = speed * fixedStep;
    vk::RaycastHit h;
    if (vk::Physics::SphereCast(vk::Ray{t.position(), t.forward()}, hitRadius, h, step, kFPSCastMask))
      step = h.distance + hitRadius;
    t.SetPosition(t.position() + t.forward() * step);
    co_await vk::WaitSeconds(fixedStep);
  }
}

void ShootObject::OnContactBegin(vk::Collider& other) {
  if (hit || type != ShootObjectType_::FPSProjectile) return;
  if (other.gameObject()->layer() == Velkin::GetLayerShootObject()) return;  // shots pass each other
  hit = true;
  const glm::vec3 pos = thisT->position();
  FPSHit(UnitStruck(&other), pos);
  HitEffect(pos);
  Return();
}

/*
 * A beam shows from the muzzle to the first thing in its way for
 * beamDuration, turning with the muzzle as the player aims, and lands on
 * the first thing it meets, once. It follows the muzzle rather than hanging
 * under it, so a weapon put away mid-beam never carries a stale beam along.
 */
vk::Routine ShootObject::FPSBeamRoutine(vk::Transform* muzzle) {
  const float fired = vk::Time::time();
  const vk::Handle<vk::GameObject> muzzleObj = muzzle ? muzzle->gameObject() : nullptr;
  vk::Transform& t = *thisT;
  while (vk::Time::time() - fired < beamDuration) {
    if (muzzleObj && muzzleObj->activeInHierarchy()) {
      t.SetPosition(muzzle->position());
      t.SetRotation(muzzle->rotation());
    }
    vk::RaycastHit h;
    float length = kFPSBeamReach;
    if (vk::Physics::SphereCast(vk::Ray{t.position(), t.forward()}, hitRadius, h, vk::kUnlimited, kFPSCastMask)) {
      length = h.distance;
      if (!hit) {
        hit = true;
        FPSHit(UnitStruck(h.collider), h.point);
        HitEffect(h.point);
      }
    }
    DrawBeam(length);
    co_await vk::WaitSeconds(vk::Time::fixedDeltaTime());
  }
  Return();
}

// Every line of the beam from the muzzle to `length` ahead, in the space
// the line is drawn in.
void ShootObject::DrawBeam(float length) {
  for (vk::LineRenderer* l : lineList) {
    if (!l) continue;
    if (l->positionCount() < 2) l->SetPositionCount(2);
    if (l->useWorldSpace) {
      l->SetPosition(0, thisT->position());
      l->SetPosition(1, thisT->position() + thisT->forward() * length);
    } else {
      l->SetPosition(0, glm::vec3(0));
      l->SetPosition(1, glm::vec3(0, 0, length));
    }
  }
}

// An instant strike: a moment after the trigger, a thin cast straight ahead
// lands on the first thing it meets.
vk::Routine ShootObject::FPSEffectRoutine() {
  co_await vk::WaitSeconds(kFPSStrikeDelay);
  vk::RaycastHit h;
  if (vk::Physics::SphereCast(vk::Ray{thisT->position(), thisT->forward()}, 0.5f * hitRadius, h, vk::kUnlimited,
                              kFPSCastMask)) {
    hit = true;
    FPSHit(UnitStruck(h.collider), h.point);
    HitEffect(h.point);
  }
  co_await vk::WaitSeconds(kFPSStrikeLinger);
  Return();
}

/*
 * Lands a first-person shot at `point`. A single-target weapon resolves its
 * attack on the creep struck, if it struck one; a blast weapon resolves a
 * fresh attack on every live creep within its radius, struck or not (a
 * grenade on the road still catches the creeps around it). A shot whose
 * weapon is gone lands nothing: there are no numbers to resolve with.
 */
void ShootObject::FPSHit(Unit* unit, const glm::vec3& point) {
  attInstance.impactPoint = point;
  const AttackingWeapon* w = attInstance.srcWeapon.get();
  if (!w) return;
  const float aoe = w->GetAOERange();
  if (aoe <= 0) {
    if (!unit || !unit->isCreep || unit->destroyed || !unit->gameObject()->activeInHierarchy()) return;
    attInstance.tgtUnit = unit;
    attInstance.tgtLife = unit->lifeGeneration();
    attInstance.Process();
    unit->ApplyEffect(attInstance);
    if (attInstance.destroy) DestroyEffect(unit->transform().position());
    return;
  }
  UnitIndex::Lease lists;
  std::vector<Unit*>& splash = lists.units();
  UnitsInRange(point, aoe, 0, Velkin::Mask(Velkin::GetLayerCreep(), Velkin::GetLayerCreepF()), splash);
  for (Unit* u : splash) {
    AttackInstance blast;
    blast.srcWeapon = attInstance.srcWeapon;
    blast.tgtUnit = u;
    blast.tgtLife = u->lifeGeneration();
    blast.impactPoint = point;
    blast.Process();
    u->ApplyEffect(blast);
    if (blast.destroy) DestroyEffect(u->transform().position());
  }
}

void ShootObject::ShootEffect() {
  SpawnEffect(shootEffect, thisT->position(), thisT->rotation(), destroyShootEffect, destroyShootDuration);
}
void ShootObject::HitEffect(const glm::vec3& pos) {
  SpawnEffect(hitEffect, pos, thisT->rotation(), destroyHitEffect, destroyHitDuration);
}
void ShootObject::DestroyEffect(const glm::vec3& pos) {
  SpawnEffect(destroyEffect, pos, thisT->rotation(), destroyDestroyEffect, destroyDestroyDuration);
}

// ============================================================ designer-set fields

VK_ENUM(ShootObjectType_, Projectile, Missile, Beam, Effect, FPSProjectile, FPSBeam, FPSEffect);

// What a shot template sets; the muzzle, target and carried attack are
// given at each firing.
VK_REGISTER_COMPONENT(ShootObject, f) {
  f.Add("type", &ShootObject::type);
  f.Add("speed", &ShootObject::speed);
  f.Add("beamDuration", &ShootObject::beamDuration);
  f.Add("autoSearchLineRenderer", &ShootObject::autoSearchLineRenderer);
  f.Add("lineList", &ShootObject::lineList);
  f.Add("shootEffect", &ShootObject::shootEffect);
  f.Add("destroyShootEffect", &ShootObject::destroyShootEffect);
  f.Add("destroyShootDuration", &ShootObject::destroyShootDuration);
  f.Add("hitEffect", &ShootObject::hitEffect);
  f.Add("destroyHitEffect", &ShootObject::destroyHitEffect);
  f.Add("destroyHitDuration", &ShootObject::destroyHitDuration);
  f.Add("destroyEffect", &ShootObject::destroyEffect);
  f.Add("destroyDestroyEffect", &ShootObject::destroyDestroyEffect);
  f.Add("destroyDestroyDuration", &ShootObject::destroyDestroyDuration);
  f.Add("hitRadius", &ShootObject::hitRadius);
  f.Add("maxShootAngle", &ShootObject::maxShootAngle);
  f.Add("maxShootRange", &ShootObject::maxShootRange);
  f.Add("hitThreshold", &ShootObject::hitThreshold);
  f.Add("shootAngleY", &ShootObject::shootAngleY);
}

}  // namespace td
