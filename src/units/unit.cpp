#include "units/unit.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/registry.h"
#include "core/object_pool.h"
#include "core/text_overlay.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "units/unit_animation.h"
#include "units/unit_index.h"

namespace td {

namespace {

const UnitStat& NoStat() {
  static const UnitStat none;
  return none;
}


}  // namespace

// ============================================================ called once at creation

/*
 * Creation: the unit remembers its object, falls back to its own transform
 * as the only muzzle, starts with no buff (the construction values of the
 * buff fields are not meant for play) and remembers the first level's shoot
 * object as the one to use when a level names none.
 */
void Unit::Awake() {
  thisObj = gameObject();
  thisT = &transform();
  if (shootPoints.empty()) shootPoints.push_back(thisT);
  ResetBuff();
  localShootObject = nullptr;
  for (const UnitStat& s : stats) {
    if (s.shootObject) {
      localShootObject = s.shootObject;
      break;
    }
  }
}

Unit::~Unit() { UnitIndex::Remove(*this); }

void Unit::OnEnable() { UnitIndex::Add(*this); }
void Unit::OnDisable() { UnitIndex::Remove(*this); }

// A supporter leaving the game by any way (turned into another kind, its
// scene unloaded) takes its buff with it.
void Unit::OnDestroy() {
  if (supportRoutineRunning) UnbuffAll();
}

// A copy's transform fields point at the copy's own parts.
void Unit::RemapReferences(const vk::CloneMap& map) {
  targetPoint = map.MapTransform(targetPoint);
  turretObject = map.MapTransform(turretObject);
  barrelObject = map.MapTransform(barrelObject);
  scanDirT = map.MapTransform(scanDirT);
  for (vk::Transform*& t : shootPoints) t = map.MapTransform(t);
  map.Remap(uAnimation);
}

// Each time the unit enters play.
void Unit::Init() {
  ++lifeGeneration_;
  destroyed = false;
  stunned = false;
  HP = GetFullHP();
  shield = GetFullShield();
  currentHPStagger = 0;
  currentShieldStagger = 0;
  ResetBuff();
  ResetSlow();
}

// ============================================================ called every fixed step

/*
 * Regeneration: a support buff heals through the stagger, the unit's own HP
 * regeneration and its shield wait for the stagger to run out. A dying unit
 * keeps regenerating while it waits out its death.
 */
void Unit::FixedUpdate() {
  const float step = vk::Time::fixedDeltaTime();
  if (regenHPBuff != 0) HP = std::clamp(HP + regenHPBuff * step, 0.0f, GetFullHP());
  if (HPRegenRate > 0 && currentHPStagger <= 0)
    HP = std::clamp(HP + GetHPRegenRate() * step, 0.0f, GetFullHP());
  if (defaultShield > 0 && shieldRegenRate > 0 && currentShieldStagger <= 0)
    shield = std::clamp(shield + GetShieldRegenRate() * step, 0.0f, GetFullShield());
  currentHPStagger -= step;
  currentShieldStagger -= step;
}

// ============================================================ damage and healing

/*
 * Lands a resolved attack: shield and HP take their shares (unclamped), the
 * unit staggers, and either dies or suffers the attack's effects. A missed
 * attack, or one on a unit already dying, changes nothing.
 */
void Unit::ApplyEffect(const AttackInstance& attack) {
  if (destroyed || attack.missed) return;
  shield -= attack.damageShield;
  HP -= attack.damageHP;
  TextOverlay::ShowNumber(GetTextOverlayPos(), attack.damage, glm::vec4(1.0f));
  PlayAnimHit();
  Velkin::OnUnitDamaged(*this, attack.damageHP + attack.damageShield, &attack);
  currentHPStagger = GetHPStaggerDuration();
  currentShieldStagger = GetShieldStaggerDuration();
  if (attack.destroy || HP <= 0) {
    Destroyed(0);
    return;
  }
  if (attack.breakShield) {
    defaultShield = 0;
    shield = 0;
  }
  if (attack.stunned) ApplyStun(attack.stun.duration);
  if (attack.slowed) StartRoutine(SlowRoutine(attack.slow));
  if (attack.dotted) StartRoutine(DotRoutine(attack.dot));
}

void Unit::ApplyDamage(float dmg) {
  DamageHP(dmg);
  if (HP <= 0) Destroyed(0);
}

// Raw HP damage (damage over time, abilities): the plain stagger durations,
// without the tower perk reduction; destruction is the caller's to decide.
void Unit::DamageHP(float dmg) {
  HP -= dmg;
  TextOverlay::ShowNumber(GetTextOverlayPos(), dmg, glm::vec4(1.0f));
  Velkin::OnUnitDamaged(*this, dmg, nullptr);
  PlayAnimHit();
  currentHPStagger = HPStaggerDuration;
  currentShieldStagger = shieldStaggerDuration;
}

void Unit::RestoreHP(float value) {
  TextOverlay::ShowNumber(GetTextOverlayPos(), value, glm::vec4(0.0f, 1.0f, 0.4f, 1.0f));
  HP = std::clamp(HP + value, 0.0f, GetFullHP());
}

// ============================================================ status effects

// A new stun replaces what remains of the running one, shorter or longer.
void Unit::ApplyStun(float duration) {
  stunDuration = duration;
  if (!stunned) StartRoutine(StunRoutine());
}

vk::Routine Unit::StunRoutine() {
  stunned = true;
  while (stunDuration > 0) {
    stunDuration -= vk::Time::deltaTime();
    co_await vk::NextFrame();
  }
  stunned = false;
}

void Unit::ApplySlow(const Slow& slow) { StartRoutine(SlowRoutine(slow)); }

vk::Routine Unit::SlowRoutine(Slow slow) {
  slowEffectList.push_back(slow);
  ResetSlowMultiplier();
  co_await vk::WaitSeconds(slow.duration);
  for (auto it = slowEffectList.begin(); it != slowEffectList.end(); ++it) {
    if (it->slowMultiplier == slow.slowMultiplier && it->duration == slow.duration &&
        it->effectID == slow.effectID) {
      slowEffectList.erase(it);
      break;
    }
  }
  ResetSlowMultiplier();
}

/*
 * While any slow is in force the multiplier only falls (the strongest slow
 * seen so far holds); it comes back to 1 when the last slow ends.
 */
void Unit::ResetSlowMultiplier() {
  if (slowEffectList.empty()) {
    slowMultiplier = 1;
    return;
  }
  for (const Slow& s : slowEffectList) slowMultiplier = std::min(slowMultiplier, s.slowMultiplier);
  slowMultiplier = std::max(0.0f, slowMultiplier);
}

void Unit::ResetSlow() {
  slowEffectList.clear();
  ResetSlowMultiplier();
}

void Unit::ApplyDot(const Dot& dot) { StartRoutine(DotRoutine(dot)); }

// Whole ticks only: a dot of 2.5 s at 1 s intervals ticks twice.
vk::Routine Unit::DotRoutine(Dot dot) {
  const int ticks = dot.interval > 0 ? int(std::floor(dot.duration / dot.interval)) : 0;
  for (int i = 0; i < ticks; ++i) {
    co_await vk::WaitSeconds(dot.interval);
    if (destroyed) co_return;
    DamageHP(dot.value);
    if (HP <= 0) {
      Destroyed(0);
      co_return;
    }
  }
}

// ============================================================ buffs

void Unit::Buff(const Unit& from, const td::Buff& buff) {
  const auto has = [&](const ReceivedBuff& r) { return r.from.Refers(&from); };
  if (std::any_of(activeBuffList.begin(), activeBuffList.end(), has)) return;
  activeBuffList.push_back({vk::Handle<Unit>(const_cast<Unit*>(&from)), buff});
  UpdateBuffStat();
}

void Unit::UnBuff(const Unit& from) {
  const std::size_t n = std::erase_if(activeBuffList, [&](const ReceivedBuff& r) { return r.from.Refers(&from); });
  if (n > 0) UpdateBuffStat();
}

// The strongest buff of each kind wins; buffs of one kind never add up. A
// buff whose supporter is gone is dropped on the way.
void Unit::UpdateBuffStat() {
  ClearBuffStats();
  std::erase_if(activeBuffList, [](const ReceivedBuff& r) { return !r.from; });
  for (const ReceivedBuff& r : activeBuffList) {
    const td::Buff& b = r.buff;
    damageBuffMul = std::max(damageBuffMul, b.damageBuff);
    cooldownBuffMul = std::max(cooldownBuffMul, b.cooldownBuff);
    if (!supportRoutineRunning) rangeBuffMul = std::max(rangeBuffMul, b.rangeBuff);
    criticalBuffMod = std::max(criticalBuffMod, b.criticalBuff);
    hitBuffMod = std::max(hitBuffMod, b.hitBuff);
    dodgeBuffMod = std::max(dodgeBuffMod, b.dodgeBuff);
    regenHPBuff = std::max(regenHPBuff, b.regenHP);
  }
}

void Unit::ClearBuffStats() {
  damageBuffMul = cooldownBuffMul = rangeBuffMul = 0;
  criticalBuffMod = hitBuffMod = dodgeBuffMod = 0;
  regenHPBuff = 0;
}

void Unit::ResetBuff() {
  activeBuffList.clear();
  ClearBuffStats();
}

void Unit::UnbuffAll() {
  for (const vk::Handle<Unit>& u : buffedUnit)
    if (Unit* unit = u.get()) unit->UnBuff(*this);
  buffedUnit.clear();
}

// Ability buffs of one kind add up while they run.
void Unit::ABBuffDamage(float value, float duration) { StartRoutine(ABBuffRoutine(&dmgABMul, value, duration)); }
void Unit::ABBuffRange(float value, float duration) { StartRoutine(ABBuffRoutine(&rangeABMul, value, duration)); }
void Unit::ABBuffCooldown(float value, float duration) { StartRoutine(ABBuffRoutine(&cdABMul, value, duration)); }

vk::Routine Unit::ABBuffRoutine(float* field, float value, float duration) {
  *field += value;
  co_await vk::WaitSeconds(duration);
  *field -= value;
}

// ============================================================ death

/*
 * Death: the unit is marked, its death effect appears where attackers aim,
 * a support unit takes its buff back, and after `delay` seconds its object
 * goes back to the pool, which ends every routine it still runs.
 */
void Unit::Destroyed(float delay) {
  destroyed = true;
  if (destroyedEffObj) {
    ObjectPoolManager::Spawn(destroyedEffObj, GetTargetT().position(), transform().rotation(),
                             autoDestroyEff ? destroyEffDuration : -1.0f);
  }
  if (supportRoutineRunning) UnbuffAll();
  StartRoutine(Destroyed_(delay));
}

vk::Routine Unit::Destroyed_(float delay) {
  co_await vk::WaitSeconds(delay);
  ObjectPoolManager::Unspawn(gameObject());
}

void Unit::SpawnEffectObject() {
  const UnitStat& s = Level();
  if (!s.effectObject) return;
  ObjectPoolManager::Spawn(s.effectObject, transform().position(), transform().rotation(),
                           s.autoDestroyEffect ? s.effectDuration : -1.0f);
}

// ============================================================ stats

const UnitStat& Unit::Level() const {
  if (currentActiveStat < 0 || currentActiveStat >= int(stats.size())) return NoStat();
  return stats[std::size_t(currentActiveStat)];
}

float Unit::B(TowerPerkStat stat) const { return isTower ? TowerPerks::Bonus(stat, prefabID) : 0.0f; }

float Unit::GetFullHP() const { return defaultHP * (1 + B(TowerPerkStat::HP)); }
float Unit::GetFullShield() const { return defaultShield * (1 + B(TowerPerkStat::Shield)); }
float Unit::GetHPRegenRate() const { return HPRegenRate * (1 + B(TowerPerkStat::HPRegen)); }
float Unit::GetShieldRegenRate() const { return shieldRegenRate * (1 + B(TowerPerkStat::ShieldRegen)); }
float Unit::GetHPStaggerDuration() const { return HPStaggerDuration * (1 - B(TowerPerkStat::HPStagger)); }
float Unit::GetShieldStaggerDuration() const {
  return shieldStaggerDuration * (1 - B(TowerPerkStat::ShieldStagger));
}
float Unit::GetDamageMin() const {
  return std::max(0.0f, Level().damageMin * (1 + damageBuffMul + dmgABMul + B(TowerPerkStat::Damage)));
}
float Unit::GetDamageMax() const {
  return std::max(0.0f, Level().damageMax * (1 + damageBuffMul + dmgABMul + B(TowerPerkStat::Damage)));
}
float Unit::GetCooldown() const {
  return std::max(0.05f, Level().cooldown * (1 - cooldownBuffMul - cdABMul - B(TowerPerkStat::Cooldown)));
}
float Unit::GetRange() const {
  return std::max(0.0f, Level().range * (1 + rangeBuffMul + rangeABMul + B(TowerPerkStat::Range)));
}
float Unit::GetRangeMin() const { return Level().minRange; }
float Unit::GetAOERadius() const { return Level().aoeRadius * (1 + B(TowerPerkStat::AOERadius)); }
float Unit::GetHit() const { return Level().hit + hitBuffMod + B(TowerPerkStat::Hit); }
float Unit::GetDodge() const { return dodgeChance + dodgeBuffMod + B(TowerPerkStat::Dodge); }
float Unit::GetCritChance() const { return Level().crit.chance + criticalBuffMod + B(TowerPerkStat::CritChance); }
float Unit::GetCritMultiplier() const { return Level().crit.dmgMultiplier + B(TowerPerkStat::CritMultiplier); }
float Unit::GetShieldBreak() const { return Level().shieldBreak + B(TowerPerkStat::ShieldBreak); }
float Unit::GetShieldPierce() const { return Level().shieldPierce + B(TowerPerkStat::ShieldPierce); }
bool Unit::DamageShieldOnly() const { return Level().damageShieldOnly; }

// A tower's effects carry its perk bonuses on a copy; the level's record
// itself never changes.
Stun Unit::GetStun() const {
  const TowerPerkSource* perks = isTower ? TowerPerks::Get() : nullptr;
  return perks ? perks->ModifyStunWithPerkBonus(Level().stun.Clone(), prefabID, 0) : Level().stun;
}
Slow Unit::GetSlow() const {
  const TowerPerkSource* perks = isTower ? TowerPerks::Get() : nullptr;
  return perks ? perks->ModifySlowWithPerkBonus(Level().slow.Clone(), prefabID, 0) : Level().slow;
}
Dot Unit::GetDot() const {
  const TowerPerkSource* perks = isTower ? TowerPerks::Get() : nullptr;
  return perks ? perks->ModifyDotWithPerkBonus(Level().dot.Clone(), prefabID, 0) : Level().dot;
}
InstantKill Unit::GetInstantKill() const {
  const TowerPerkSource* perks = isTower ? TowerPerks::Get() : nullptr;
  return perks ? perks->ModifyInstantKillWithPerkBonus(Level().instantKill.Clone(), prefabID, 0)
               : Level().instantKill;
}
const td::Buff* Unit::GetBuff() const { return &Level().buff; }
ShootObject* Unit::GetShootObject() const {
  return Level().shootObject ? Level().shootObject : localShootObject;
}
vk::GameObject* Unit::GetEffectObject() const { return Level().effectObject; }
const std::vector<int>& Unit::GetResourceGain() const { return Level().rscGain; }
const UnitStat& Unit::GetBaseStats() const { return stats.empty() ? NoStat() : stats.front(); }

void Unit::UpdateScanRotation() {
  dirScanRot = transform().rotation();
  if (isTower) dirScanRot = dirScanRot * glm::angleAxis(glm::radians(dirScanAngle), glm::vec3(0, 1, 0));
}

vk::Transform& Unit::GetTargetT() const { return targetPoint ? *targetPoint : transform(); }
glm::vec3 Unit::GetTextOverlayPos() const { return GetTargetT().position() + glm::vec3(0, 0.05f, 0); }

// ============================================================ animation

void Unit::PlayAnimMove(float speed) {
  if (uAnimation) uAnimation->PlayMove(speed);
}
void Unit::PlayAnimSpawn() {
  if (uAnimation) uAnimation->PlaySpawn();
}
void Unit::PlayAnimHit() {
  if (uAnimation) uAnimation->PlayHit();
}
void Unit::PlayAnimConstruct() {
  if (uAnimation) uAnimation->PlayConstruct();
}
void Unit::PlayAnimDeconstruct() {
  if (uAnimation) uAnimation->PlayDeconstruct();
}
float Unit::PlayAnimDestroyed() { return uAnimation ? uAnimation->PlayDestroyed() : 0.0f; }
float Unit::PlayAnimDestination() { return uAnimation ? uAnimation->PlayDestination() : 0.0f; }
float Unit::PlayAnimAttack() { return uAnimation ? uAnimation->PlayAttack() : 0.0f; }


// ============================================================ designer-set fields

VK_ENUM(Unit::TargetPriority_, Nearest, Weakest, Toughest, First, Random);

// The fields every tower and creep template may set.
VK_FIELDS(Unit, f) {
  f.Add("prefabID", &Unit::prefabID);
  f.Add("unitName", &Unit::unitName);
  f.Sprite("iconSprite", &Unit::iconSprite);
  f.Add("useCustomDesp", &Unit::useCustomDesp);
  f.Add("desp", &Unit::desp);
  f.Add("defaultHP", &Unit::defaultHP);
  f.Add("HPRegenRate", &Unit::HPRegenRate);
  f.Add("HPStaggerDuration", &Unit::HPStaggerDuration);
  f.Add("defaultShield", &Unit::defaultShield);
  f.Add("shieldRegenRate", &Unit::shieldRegenRate);
  f.Add("shieldStaggerDuration", &Unit::shieldStaggerDuration);
  f.Add("damageType", &Unit::damageType);
  f.Add("armorType", &Unit::armorType);
  f.Add("dodgeChance", &Unit::dodgeChance);
  f.Add("immuneToCrit", &Unit::immuneToCrit);
  f.Add("immuneToSlow", &Unit::immuneToSlow);
  f.Add("immuneToStun", &Unit::immuneToStun);
  f.Add("targetPoint", &Unit::targetPoint);
  f.Add("hitThreshold", &Unit::hitThreshold);
  f.Add("stats", &Unit::stats);
  f.Add("targetPriority", &Unit::targetPriority);
  f.Add("turretObject", &Unit::turretObject);
  f.Add("barrelObject", &Unit::barrelObject);
  f.Add("shootPoints", &Unit::shootPoints);
  f.Add("rotateTurretAimInXAxis", &Unit::rotateTurretAimInXAxis);
  f.Add("delayBetweenShootPoint", &Unit::delayBetweenShootPoint);
  f.Add("turretRotateSpeed", &Unit::turretRotateSpeed);
  f.Add("aimTolerance", &Unit::aimTolerance);
  f.Add("directionalTargeting", &Unit::directionalTargeting);
  f.Add("dirScanAngle", &Unit::dirScanAngle);
  f.Add("dirScanFOV", &Unit::dirScanFOV);
  f.Add("scanDirT", &Unit::scanDirT);
  f.Add("destroyedEffObj", &Unit::destroyedEffObj);
  f.Add("autoDestroyEff", &Unit::autoDestroyEff);
  f.Add("destroyEffDuration", &Unit::destroyEffDuration);
}

}  // namespace td
