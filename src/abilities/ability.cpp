#include "abilities/ability.h"

#include "platform/fields.h"

namespace td {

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

}  // namespace td
