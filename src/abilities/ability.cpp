#include "abilities/ability.h"

#include <fmt/format.h>

#include <glm/gtc/quaternion.hpp>

#include "abilities/ability_manager.h"
#include "abilities/perk_manager.h"
#include "core/content_db.h"
#include "core/object_pool.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/registry.h"

namespace td {
namespace {

// A number as the descriptions write it: 50, 12.5, 2.5.
std::string DespPlain(float v) { return fmt::format("{:.7g}", v); }
// A number with no decimals: 25.
std::string DespWhole(float v) { return fmt::format("{:.0f}", v); }

}  // namespace

AbilityEffect AbilityEffect::Clone() const {
  AbilityEffect c = *this;
  c.slow = slow.Clone();
  c.dot = dot.Clone();
  c.slow.duration = duration;
  c.dot.duration = duration;
  return c;
}

Ability Ability::Clone() const {
  Ability c = *this;
  c.effect = effect.Clone();
  return c;
}

// ============================================================ in play

void Ability::Init() {
  usedRemained = maxUseCount >= 1 ? maxUseCount : -1;
  if (indicator) {
    AbilityManager* am = AbilityManager::instance.get();
    indicator = vk::Instantiate(indicator, am ? am->gameObject() : nullptr);
  }
}

std::string Ability::IsAvailable() const {
  if (GetCost() > AbilityManager::GetEnergy()) return "Insufficient Energy";
  if (currentCD > 0) return "Ability is on cooldown";
  if (maxUseCount > 0 && usedCount >= maxUseCount) return "Usage limit exceed";
  return "";
}

float Ability::GetCost() const { return (1 - PerkManager::GetAbilityCost(ID)) * static_cast<float>(cost); }
float Ability::GetCooldown() const { return cooldown * (1 - PerkManager::GetAbilityCooldown(ID)); }
float Ability::GetAOERadius() const { return aoeRadius * (1 + PerkManager::GetAbilityAOERadius(ID)); }

/*
 * The effect as it lands, with this ability's perk bonuses. The duration
 * bonus lengthens the stun and the buffs; the slow and the burn keep the
 * effect's own duration, which they got when the level copied the
 * ability, and take only their own perk bonus.
 */
AbilityEffect Ability::GetActiveEffect() const {
  AbilityEffect e = effect;
  e.duration = effect.duration * (1 + PerkManager::GetAbilityDuration(ID));
  const float dmg = 1 + PerkManager::GetAbilityDamage(ID);
  e.damageMin = effect.damageMin * dmg;
  e.damageMax = effect.damageMax * dmg;
  e.stunChance = effect.stunChance * (1 + PerkManager::GetAbilityStunChance(ID));
  Slow slow = effect.slow.Clone();
  e.slow = PerkManager::ModifySlowWithPerkBonus(slow, ID, 2);
  Dot dot = effect.dot.Clone();
  e.dot = PerkManager::ModifyDotWithPerkBonus(dot, ID, 2);
  e.damageBuff = effect.damageBuff * (1 + PerkManager::GetAbilityDamageBuff(ID));
  e.rangeBuff = effect.rangeBuff * (1 + PerkManager::GetAbilityRangeBuff(ID));
  e.cooldownBuff = effect.cooldownBuff * (1 + PerkManager::GetAbilityCooldownBuff(ID));
  const float hp = 1 + PerkManager::GetAbilityHPGain(ID);
  e.HPGainMin = effect.HPGainMin * hp;
  e.HPGainMax = effect.HPGainMax * hp;
  return e;
}

// One use: counted, cooling down, and its effect template shown where it
// lands (handed back to the pool after its time, unless it stays).
void Ability::Activate(glm::vec3 pos) {
  usedCount += 1;
  usedRemained -= 1;
  if (AbilityManager* am = AbilityManager::instance.get()) am->StartRoutine(am->CooldownRoutine(this));
  if (effectObj)
    ObjectPoolManager::Spawn(effectObj, pos, glm::quat(1, 0, 0, 0), destroyEffectObj ? destroyEffectDuration : -1);
}

/*
 * The description the ability bar shows: one line per part of the effect,
 * in a fixed order, naming the target ("hostile target in range") or the
 * whole map when the ability takes no target.
 */
std::string Ability::GetDesp() const {
  if (useCustomDesp) return desp;
  const AbilityEffect e = GetActiveEffect();
  const bool t = requireTargetSelection;
  std::string text;
  if (e.damageMax > 0)
    text += "Deals " + DespPlain(e.damageMin) + "-" + DespPlain(e.damageMax) +
            (t ? " to hostile target in range\n" : " to all hostile on the map\n");
  if (e.stunChance > 0 && e.duration > 0)
    text += DespWhole(e.stunChance * 100) +
            (t ? "% chance to stun hostile target for " : "% chance to stun all hostile on the map for ") +
            DespPlain(e.duration) + "s\n";
  if (e.slow.IsValid())
    text += (t ? "Slows hostile target down for " : "Slows all hostile on the map down for ") + DespPlain(e.duration) +
            "s\n";
  if (e.dot.GetTotalDamage() > 0)
    text += "Deals " + DespWhole(e.dot.GetTotalDamage()) +
            (t ? " to hostile target over " : " to all hostile on the map over ") + DespPlain(e.duration) + "s\n";
  if (e.HPGainMax > 0)
    text += "Restore " + DespPlain(e.HPGainMin) + "-" + DespPlain(e.HPGainMax) +
            (t ? " of friendly target HP\n" : " of all tower HP\n");
  if (e.duration > 0 && e.damageBuff > 0)
    text += (t ? "Increase friendly target damage by " : "Increase all towers damage by ") +
            DespWhole(e.damageBuff * 100) + "%\n";
  if (e.duration > 0 && e.rangeBuff > 0)
    text += (t ? "Increase friendly target range by " : "Increase all towers range by ") +
            DespWhole(e.rangeBuff * 100) + "%\n";
  if (e.duration > 0 && e.cooldownBuff > 0)
    text += (t ? "Decrease friendly target cooldown by " : "Decrease all towers cooldown by ") +
            DespWhole(e.cooldownBuff * 100) + "%\n";
  return text;
}

// ============================================================ content fields

VK_ENUM(Ability::TargetType_, Hostile, Friendly, Hybrid);

VK_FIELDS(td::AbilityEffect, f) {
  f.Add("duration", &AbilityEffect::duration);
  f.Add("damageMin", &AbilityEffect::damageMin);
  f.Add("damageMax", &AbilityEffect::damageMax);
  f.Add("stunChance", &AbilityEffect::stunChance);
  f.Add("slow", &AbilityEffect::slow);
  f.Add("dot", &AbilityEffect::dot);
  f.Add("damageBuff", &AbilityEffect::damageBuff);
  f.Add("rangeBuff", &AbilityEffect::rangeBuff);
  f.Add("cooldownBuff", &AbilityEffect::cooldownBuff);
  f.Add("HPGainMin", &AbilityEffect::HPGainMin);
  f.Add("HPGainMax", &AbilityEffect::HPGainMax);
}

VK_FIELDS(td::Ability, f) {
  f.Base<VelkinItem>();
  f.Add("disableInAbilityManager", &Ability::disableInAbilityManager);
  f.Add("cost", &Ability::cost);
  f.Add("cooldown", &Ability::cooldown);
  f.Add("currentCD", &Ability::currentCD);
  f.Add("requireTargetSelection", &Ability::requireTargetSelection);
  f.Add("singleUnitTargeting", &Ability::singleUnitTargeting);
  f.Add("targetType", &Ability::targetType);
  f.Add("maxUseCount", &Ability::maxUseCount);
  f.Add("usedCount", &Ability::usedCount);
  f.Add("usedRemained", &Ability::usedRemained);
  f.Add("useDefaultEffect", &Ability::useDefaultEffect);
  f.Add("effect", &Ability::effect);
  f.Add("aoeRadius", &Ability::aoeRadius);
  f.Add("effectDelay", &Ability::effectDelay);
  f.Add("indicator", &Ability::indicator);
  f.Add("effectObj", &Ability::effectObj);
  f.Add("destroyEffectObj", &Ability::destroyEffectObj);
  f.Add("destroyEffectDuration", &Ability::destroyEffectDuration);
  f.Add("useCustomDesp", &Ability::useCustomDesp);
  f.Add("desp", &Ability::desp);
}

// The ability database: its list of records.
VK_REGISTER_COMPONENT(td::AbilityDB, f) { f.Add("abilityList", &AbilityDB::abilityList); }

}  // namespace td
