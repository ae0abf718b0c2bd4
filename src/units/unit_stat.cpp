#include "units/unit_stat.h"

namespace td {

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

}  // namespace td
