#include "units/attack_instance.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/random.h"
#include "units/damage_table.h"
#include "units/unit.h"

namespace td {

AttackerNumbers AttackerNumbers::Of(const Unit& s) {
  AttackerNumbers n = ReadGetters(s);
  n.name = s.unitName;
  n.hit = s.GetHit();
  return n;
}

TargetNumbers TargetNumbers::Of(const Unit& t) {
  TargetNumbers n;
  n.dodge = t.GetDodge();
  n.HP = t.HP;
  n.fullHP = t.GetFullHP();
  n.shield = t.shield;
  n.defaultShield = t.defaultShield;
  n.armorType = t.armorType;
  n.immuneToCrit = t.immuneToCrit;
  n.immuneToStun = t.immuneToStun;
  n.immuneToSlow = t.immuneToSlow;
  return n;
}

AttackInstance::AttackInstance(Unit* sUnit, Unit* tUnit)
    : srcUnit(sUnit), tgtUnit(tUnit), tgtLife(tUnit ? tUnit->lifeGeneration() : 0) {}

void AttackInstance::Process() {
  if (processed) return;
  processed = true;
  if (srcUnit) {
    Process_SrcUnit();
  } else if (srcWeapon) {
    Process_SrcWeapon();
  }
}

void AttackInstance::Process_SrcUnit() {
  Unit* s = srcUnit.get();
  Unit* t = tgtUnit.get();
  if (!s || !t) return;
  Resolve(AttackerNumbers::Of(*s), TargetNumbers::Of(*t), false);
}

// A weapon whose copy is gone (its scene unloaded while the shot flew)
// resolves nothing, and the shot lands nothing.
void AttackInstance::Process_SrcWeapon() {
  const AttackingWeapon* w = srcWeapon.get();
  Unit* t = tgtUnit.get();
  if (!w || !t) return;
  Resolve(w->GetAttackerNumbers(), TargetNumbers::Of(*t), true);
}

void AttackInstance::ClearOutcome() {
  missed = critical = destroy = false;
  stunned = slowed = dotted = false;
  instantKill = breakShield = pierceShield = false;
  damage = damageHP = damageShield = 0;
  stun = Stun();
  slow = Slow();
  dot = Dot();
}

/*
 * The rules of one attack, in the order they draw: hit against dodge, the
 * instant kill (only a target low enough draws for it), the damage roll
 * shared among the volley's muzzles, the critical hit, the damage table,
 * the split between shield and HP with its pierce and shield-only rules,
 * and, unless the blow kills, shield break, stun, slow and damage over time.
 * A killing blow carries no effects: the target is gone before they matter.
 */
void AttackInstance::Resolve(const AttackerNumbers& s, const TargetNumbers& t, bool fromWeapon) {
  ClearOutcome();
  vk::Rng& rng = vk::GameRng();

  if (!fromWeapon) {
    if (s.hit <= 0)
      vk::LogWarning("Attacking unit ({}) has default hitChance of 0%, is this intended?", s.name);
    const float chance = std::clamp(s.hit - t.dodge, 0.0f, 1.0f);
    if (chance < rng.Value()) {
      missed = true;
      return;
    }
  }

  if (s.instantKill.IsApplicable(t.HP, t.fullHP)) {
    damage = t.HP;
    damageHP = t.HP;
    instantKill = true;
    destroy = true;
    return;
  }

  damage = rng.Range(s.damageMin, s.damageMax) / float(std::max(1, s.shootPointCount));

  const float critChance = t.immuneToCrit ? -1.0f : s.critChance;
  if (rng.Value() < critChance) {
    critical = true;
    damage += damage * s.critMultiplier;
  }

  damage *= DamageTable::GetModifier(t.armorType, s.damageType);

  if (damage >= t.shield) {
    damageShield = t.shield;
    damageHP = damage - t.shield;
  } else {
    damageShield = damage;
    damageHP = 0;
  }

  if (rng.Value() < s.shieldPierce && damageShield > 0) {
    damageHP += damageShield;
    damageShield = 0;
    pierceShield = true;
  }

  if (s.damageShieldOnly) damageHP = 0;

  if (damageHP >= t.HP) {
    destroy = true;
    return;
  }

  if (rng.Value() < s.shieldBreak && t.defaultShield > 0) breakShield = true;

  stunned = s.stun.IsApplicable();
  if (t.immuneToStun) stunned = false;
  slowed = s.slow.IsValid() && !t.immuneToSlow;
  dotted = s.dot.GetTotalDamage() > 0;

  if (stunned) stun = s.stun.Clone();
  if (slowed) slow = s.slow.Clone();
  if (dotted) dot = s.dot.Clone();
}

}  // namespace td
