#include "units/unit_turret.h"

#include <algorithm>
#include <cmath>

#include "core/game_control.h"
#include "core/object_pool.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/mathf.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "units/attack_instance.h"
#include "units/shoot_object.h"
#include "units/unit.h"
#include "units/unit_attack.h"
#include "units/unit_index.h"

namespace td {

namespace {

// Seconds of game time between a turret's target scans, and between a
// support tower's looks for neighbours to buff.
constexpr double kTargetScanInterval = 0.1;
constexpr double kSupportPulseInterval = 0.1;

}  // namespace

namespace {

glm::quat TurretYaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }
glm::quat TurretPitch(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }

// The pitch (Euler x, -180..180, positive looks down) of a rotation.
float PitchOf(const glm::quat& q) {
  float x = vk::QuatToEuler(q).x;
  return x > 180 ? x - 360 : x;
}

ShootObject* FirstShootObject(const Unit& u) {
  if (u.localShootObject) return u.localShootObject;
  for (const UnitStat& s : u.stats)
    if (s.shootObject) return s.shootObject;
  return nullptr;
}

}  // namespace

// ============================================================ range query

void UnitsInRange(const glm::vec3& pos, float range, float minRange, LayerMask mask, std::vector<Unit*>& out) {
  UnitIndex::Query(pos, range, minRange, mask, out);
}

// ============================================================ target scan

namespace {

// The scan with the caller's scratch lists, so a running scan allocates nothing.
void Scan(Unit& u, std::vector<Unit*>& inRange, std::vector<TargetCandidate>& candidates) {
  if (u.destroyed || u.IsInConstruction() || u.stunned) return;
  const glm::vec3 pos = u.transform().position();

  if (u.directionalTargeting) {
    u.UpdateScanRotation();
    if (u.scanDirT) u.scanDirT->SetRotation(u.dirScanRot);
  }

  if (Unit* t = u.target.get()) {
    const glm::vec3 tp = t->transform().position();
    bool drop = t->destroyed || !t->isActiveAndEnabled() || glm::distance(pos, tp) > u.GetRange();
    if (!drop && u.directionalTargeting) drop = OutOfKeepCone(ConeAngle(u.dirScanRot, pos, tp), u.dirScanFOV);
    if (drop) u.target = nullptr;
    return;
  }
  if (u.target) u.target = nullptr;  // the target's object is gone

  UnitsInRange(pos, u.GetRange(), u.GetRangeMin(), u.maskTarget, inRange);
  if (u.directionalTargeting) {
    std::erase_if(inRange, [&](Unit* c) {
      return !InAcquireCone(ConeAngle(u.dirScanRot, pos, c->transform().position()), u.dirScanFOV);
    });
  }
  if (inRange.empty()) return;
  candidates.clear();
  if (candidates.capacity() < inRange.size()) candidates.reserve(inRange.capacity());
  for (Unit* c : inRange)
    candidates.push_back({glm::distance(pos, c->transform().position()), c->HP, c->GetDistFromDestination()});
  const int pick = ChooseTarget(TargetPriority_(int(u.targetPriority)), candidates);
  if (pick < 0) return;
  u.SetTarget(inRange[std::size_t(pick)]);
}

}  // namespace

void ScanForTarget(Unit& u) {
  UnitIndex::Lease lists;
  Scan(u, lists.units(), lists.candidates());
}

vk::Routine ScanForTargetRoutine(Unit& u) {
  while (true) {
    ScanForTarget(u);
    co_await vk::WaitSeconds(kTargetScanInterval);
    if (GameControl::ResetTargetAfterShoot())
      while (u.turretOnCooldown) co_await vk::NextFrame();
  }
}

// ============================================================ volleys

/*
 * Fires a volley whenever the turret has a target it is aimed at: one
 * attack resolved for the whole volley, one shot per muzzle carrying it,
 * then the rest of the cooldown. A stunned turret finishes a volley it has
 * begun but starts no new one.
 */
vk::Routine TurretRoutine(Unit& u) {
  u.turretOnCooldown = false;
  std::erase_if(u.shootPoints, [](vk::Transform* t) { return t == nullptr; });
  if (u.shootPoints.empty()) {
    vk::LogWarning("ShootPoint not assigned for unit - {}, auto assigned", u.unitName);
    u.shootPoints.push_back(&u.transform());
  }
  if (!FirstShootObject(u)) {
    vk::LogWarning("Unit - {} has no shoot object on any level and cannot fire", u.unitName);
    co_return;
  }
  for (const UnitStat& s : u.stats)
    if (s.shootObject) ObjectPoolManager::New(s.shootObject->gameObject(), 3);
  co_await vk::NextFrame();

  while (true) {
    Unit* tgt = u.target.get();
    if (!tgt || u.stunned || u.IsInConstruction() || !u.targetInLOS) {
      co_await vk::NextFrame();
      continue;
    }
    u.turretOnCooldown = true;
    const vk::Handle<Unit> kept(tgt);
    const float delay = u.PlayAnimAttack();
    if (delay > 0) co_await vk::WaitSeconds(delay);

    AttackInstance attack(&u, kept.get());
    attack.Process();

    ShootObject* so = u.GetShootObject();
    const int muzzles = int(u.shootPoints.size());
    for (int i = 0; i < muzzles; ++i) {
      vk::Transform* sp = u.shootPoints[std::size_t(i)];
      if (so && sp) {
        vk::GameObject* obj = ObjectPoolManager::Spawn(so->gameObject(), sp->position(), sp->rotation());
        if (ShootObject* shot = obj ? obj->GetComponent<ShootObject>() : nullptr) shot->Shoot(attack, sp);
      }
      if (u.delayBetweenShootPoint > 0) co_await vk::WaitSeconds(u.delayBetweenShootPoint);
    }

    co_await vk::WaitSeconds(u.GetCooldown() - delay - u.delayBetweenShootPoint * float(muzzles));
    if (GameControl::ResetTargetAfterShoot()) u.target = nullptr;
    u.turretOnCooldown = false;
  }
}

// ============================================================ aiming

float GetSOMaxRange(const Unit& u) {
  const ShootObject* so = u.GetShootObject();
  return so ? so->GetMaxShootRange() : 1.0f;
}

float GetSOMaxAngle(const Unit& u) {
  const ShootObject* so = u.GetShootObject();
  return so ? so->GetMaxShootAngle() : 0.0f;
}

/*
 * The turret turns toward the target by a fraction of the way each step;
 * with a barrel, the turret only yaws and the barrel pitches, lifted for
 * arcing shells by up to the shoot object's launch pitch as the target gets
 * farther. The turret counts as aimed once within its tolerance.
 */
void AimTurret(Unit& u) {
  const float step = vk::Time::fixedDeltaTime();
  Unit* tgt = u.target.get();
  vk::Transform* turret = u.turretObject;
  if (tgt && !u.IsInConstruction() && !u.stunned) {
    const glm::vec3 aim = tgt->GetTargetT().position();
    if (!turret) {
      u.targetInLOS = true;
      return;
    }
    const glm::vec3 tpos = turret->position();
    const float frac = u.turretRotateSpeed * step;
    const float maxRange = std::max(1e-4f, GetSOMaxRange(u));
    if (u.rotateTurretAimInXAxis && u.barrelObject) {
      const glm::vec3 flat = glm::vec3(aim.x, tpos.y, aim.z) - tpos;
      if (flat != glm::vec3(0)) turret->SetRotation(vk::Slerp(turret->rotation(), vk::LookRotation(flat), frac));
      vk::Transform* barrel = u.barrelObject;
      const glm::vec3 toAim = aim - barrel->position();
      const float e = toAim != glm::vec3(0) ? PitchOf(vk::LookRotation(toAim)) : 0.0f;
      const float k = std::min(1.0f, glm::distance(tpos, aim) / maxRange);
      const glm::quat desired = turret->rotation() * TurretPitch(e - k * GetSOMaxAngle(u));
      barrel->SetRotation(vk::Slerp(barrel->rotation(), desired, frac));
      u.targetInLOS = vk::Angle(barrel->rotation(), desired) < u.aimTolerance;
      return;
    }
    glm::vec3 look = aim;
    if (!u.rotateTurretAimInXAxis) look.y = tpos.y;
    const glm::vec3 dir = look - tpos;
    glm::quat desired = dir != glm::vec3(0) ? vk::LookRotation(dir) : turret->rotation();
    if (u.rotateTurretAimInXAxis) {
      const float k = std::min(1.0f, glm::distance(tpos, look) / maxRange);
      desired = desired * TurretPitch(-k * GetSOMaxAngle(u));
    }
    turret->SetRotation(vk::Slerp(turret->rotation(), desired, frac));
    u.targetInLOS = vk::Angle(turret->rotation(), desired) < u.aimTolerance;
    return;
  }
  if (u.isCreep && turret && !tgt && !u.stunned)
    turret->SetLocalRotation(vk::Slerp(turret->localRotation(), glm::quat(1, 0, 0, 0), u.turretRotateSpeed * step * 0.25f));
}

void ChangeUnitScanAngle(Unit& u, int angle) {
  u.dirScanAngle = float(angle);
  u.UpdateScanRotation();
  if (u.turretObject && !u.target) u.turretObject->SetLocalRotation(TurretYaw(u.dirScanAngle));
}

// ============================================================ support

/*
 * Every tenth of a second the support unit buffs each live unit in range
 * (itself included) and takes its buff back from those that left. A unit
 * that died or vanished is simply forgotten.
 */
vk::Routine SupportRoutine(Unit& u) {
  u.supportRoutineRunning = true;
  u.StartRoutine(SupportEffectRoutine(u));
  while (true) {
    if (!u.destroyed) {
      UnitIndex::Lease lists;
      std::vector<Unit*>& inRange = lists.units();
      UnitsInRange(u.transform().position(), u.GetRange(), 0, u.maskTarget, inRange);
      const td::Buff* buff = u.GetBuff();
      std::erase_if(u.buffedUnit, [&](const vk::Handle<Unit>& h) {
        Unit* b = h.get();
        if (!b || b->destroyed) return true;
        if (std::find(inRange.begin(), inRange.end(), b) != inRange.end()) return false;
        b->UnBuff(u);
        return true;
      });
      for (Unit* c : inRange) {
        const bool has = std::any_of(u.buffedUnit.begin(), u.buffedUnit.end(),
                                     [&](const vk::Handle<Unit>& h) { return h.get() == c; });
        if (has) continue;
        if (buff) c->Buff(u, *buff);
        u.buffedUnit.emplace_back(c);
      }
    }
    co_await vk::WaitSeconds(kSupportPulseInterval);
  }
}

vk::Routine SupportEffectRoutine(Unit& u) {
  while (true) {
    co_await vk::WaitSeconds(u.GetCooldown());
    while (u.stunned || u.IsInConstruction()) co_await vk::NextFrame();
    u.SpawnEffectObject();
  }
}

}  // namespace td
