/*
 * Copies a level's combat numbers and gives the members of that record and of its effect records
 * their content names. Each field list pairs a text name with a member, and UnitStat's list takes
 * the effect records as whole members whose own lists stand before it. Clone and the lists are
 * kept by hand, so a new member of UnitStat needs a line in each to be copied and named.
 */
#include "units/unit_stat.h"

#include "platform/fields.h"
#include "units/shoot_object.h"

namespace td {

// Starts from a default record and assigns member by member, so a member without a line here
// silently keeps its header default: drop the minRange line and a source with 3 yields a copy with
// 0.
UnitStat UnitStat::Clone() const {
  UnitStat c;
  c.damageMin = damageMin;
  c.damageMax = damageMax;
  c.cooldown = cooldown;
  c.clipSize = clipSize;
  c.reloadDuration = reloadDuration;
  c.range = range;
  c.minRange = minRange;
  c.aoeRadius = aoeRadius;
  c.hit = hit;
  c.shieldBreak = shieldBreak;
  c.shieldPierce = shieldPierce;
  c.damageShieldOnly = damageShieldOnly;

  c.crit = crit.Clone();
  c.stun = stun.Clone();
  c.slow = slow.Clone();
  c.dot = dot.Clone();
  c.instantKill = instantKill.Clone();
  c.buff = buff.Clone();

  c.rscGain = rscGain;
  c.cost = cost;

  c.buildDuration = buildDuration;
  c.unBuildDuration = unBuildDuration;
  c.shootObject = shootObject;
  c.autoDestroyEffect = autoDestroyEffect;
  c.effectDuration = effectDuration;
  c.desp = desp;
  // effectObject and useCustomDesp keep the fresh record's none and false.
  return c;
}

// ============================================================ content fields

VK_FIELDS(td::Critical, f) {
  f.Add("chance", &Critical::chance);
  f.Add("dmgMultiplier", &Critical::dmgMultiplier);
}

VK_FIELDS(td::Stun, f) {
  f.Add("chance", &Stun::chance);
  f.Add("duration", &Stun::duration);
}

VK_FIELDS(td::Slow, f) {
  // UnitTower::InitTower overwrites this with the tower's instance ID on every level, as it does
  // for the dot and the buff.
  f.Add("effectID", &Slow::effectID);
  f.Add("duration", &Slow::duration);
  f.Add("slowMultiplier", &Slow::slowMultiplier);
}

VK_FIELDS(td::Dot, f) {
  f.Add("effectID", &Dot::effectID);
  f.Add("duration", &Dot::duration);
  // Must be positive for the dot to count: duration 3, interval 0.5 and value 4 total 24, while
  // interval 0 totals 0.
  f.Add("interval", &Dot::interval);
  f.Add("value", &Dot::value);
}

VK_FIELDS(td::InstantKill, f) {
  f.Add("chance", &InstantKill::chance);
  f.Add("HPThreshold", &InstantKill::HPThreshold);
}

VK_FIELDS(td::Buff, f) {
  f.Add("effectID", &Buff::effectID);
  f.Add("damageBuff", &Buff::damageBuff);
  f.Add("cooldownBuff", &Buff::cooldownBuff);
  f.Add("rangeBuff", &Buff::rangeBuff);
  f.Add("criticalBuff", &Buff::criticalBuff);
  f.Add("hitBuff", &Buff::hitBuff);
  f.Add("dodgeBuff", &Buff::dodgeBuff);
  f.Add("regenHP", &Buff::regenHP);
}

VK_FIELDS(td::UnitStat, f) {
  f.Add("damageMin", &UnitStat::damageMin);
  f.Add("damageMax", &UnitStat::damageMax);
  f.Add("cooldown", &UnitStat::cooldown);
  f.Add("clipSize", &UnitStat::clipSize);
  f.Add("reloadDuration", &UnitStat::reloadDuration);
  f.Add("range", &UnitStat::range);
  f.Add("minRange", &UnitStat::minRange);
  f.Add("aoeRadius", &UnitStat::aoeRadius);
  f.Add("hit", &UnitStat::hit);
  f.Add("shieldBreak", &UnitStat::shieldBreak);
  f.Add("shieldPierce", &UnitStat::shieldPierce);
  f.Add("damageShieldOnly", &UnitStat::damageShieldOnly);
  f.Add("crit", &UnitStat::crit);
  f.Add("stun", &UnitStat::stun);
  f.Add("slow", &UnitStat::slow);
  f.Add("dot", &UnitStat::dot);
  f.Add("instantKill", &UnitStat::instantKill);
  f.Add("buff", &UnitStat::buff);
  // InitTower pads or cuts this list and cost to one entry per resource kind, so a short list
  // gains zeros.
  f.Add("rscGain", &UnitStat::rscGain);
  f.Add("cost", &UnitStat::cost);
  f.Add("buildDuration", &UnitStat::buildDuration);
  f.Add("unBuildDuration", &UnitStat::unBuildDuration);
  f.Add("shootObject", &UnitStat::shootObject);
  f.Add("effectObject", &UnitStat::effectObject);
  f.Add("autoDestroyEffect", &UnitStat::autoDestroyEffect);
  f.Add("effectDuration", &UnitStat::effectDuration);
  f.Add("useCustomDesp", &UnitStat::useCustomDesp);
  f.Add("desp", &UnitStat::desp);
}

}  // namespace td
