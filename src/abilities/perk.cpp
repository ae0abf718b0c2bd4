/*
 * Builds the neutral bonus record, makes a perk's independent copy, and registers the perk's
 * content fields and the database list. The master list enters through the registered component;
 * PerkManager then takes its working records through Clone.
 */
#include "abilities/perk.h"

#include "core/content_db.h"
#include "platform/fields.h"
#include "platform/registry.h"

namespace td {

UnitStat ZeroBonusStat() {
  // Seven numbers are reset here; the rest of UnitStat, such as hit or crit, keeps what its own
  // default constructor gives.
  UnitStat s;
  s.damageMin = 0;
  s.damageMax = 0;
  s.cooldown = 0;
  s.clipSize = 0;
  s.reloadDuration = 0;
  s.range = 0;
  s.aoeRadius = 0;
  return s;
}

Perk Perk::Clone() const {
  // The plain copy already duplicates the strings, numbers and vectors; stats and effects are then
  // replaced by what their own Clone returns.
  Perk c = *this;
  c.stats = stats.Clone();
  c.effects = effects.Clone();
  return c;
}

// ============================================================ content fields

VK_ENUM(PerkType_, NewTower, NewAbility, NewFPSWeapon, GainLife, LifeCap, LifeRegen, LifeWaveClearedBonus, GainRsc,
        RscRegen, RscGain, RscCreepKilledGain, RscWaveClearedGain, RscResourceTowerGain, Tower, TowerSpecific, Ability,
        AbilitySpecific, FPSWeapon, FPSWeaponSpecific, EnergyRegen, EnergyIncreaseCap, EnergyCreepKilledBonus,
        EnergyWaveClearedBonus);

// The quoted content names are separate from the C++ names, so renaming a member must leave its
// string as it stands or existing content no longer matches.
VK_FIELDS(td::Perk, f) {
  f.Base<VelkinItem>();
  f.Sprite("iconUnavailable", &Perk::iconUnavailable);
  f.Sprite("iconPurchased", &Perk::iconPurchased);
  f.Add("repeatable", &Perk::repeatable);
  f.Add("purchased", &Perk::purchased);
  f.Add("purchasedCount", &Perk::purchasedCount);
  f.Add("type", &Perk::type);
  f.Add("cost", &Perk::cost);
  f.Add("minLevel", &Perk::minLevel);
  f.Add("minWave", &Perk::minWave);
  f.Add("minPerkPoint", &Perk::minPerkPoint);
  f.Add("prereq", &Perk::prereq);
  f.Add("itemIDList", &Perk::itemIDList);
  f.Add("itemID", &Perk::itemID);
  f.Add("value", &Perk::value);
  f.Add("valueAlt", &Perk::valueAlt);
  f.Add("valueRscList", &Perk::valueRscList);
  f.Add("stats", &Perk::stats);
  f.Add("effects", &Perk::effects);
  f.Add("HP", &Perk::HP);
  f.Add("HPRegen", &Perk::HPRegen);
  f.Add("HPStagger", &Perk::HPStagger);
  f.Add("shield", &Perk::shield);
  f.Add("shieldRegen", &Perk::shieldRegen);
  f.Add("shieldStagger", &Perk::shieldStagger);
  f.Add("buildCost", &Perk::buildCost);
  f.Add("upgradeCost", &Perk::upgradeCost);
  f.Add("abCost", &Perk::abCost);
  f.Add("abCooldown", &Perk::abCooldown);
  f.Add("abAOERadius", &Perk::abAOERadius);
  f.Add("desp", &Perk::desp);
}

// The perk database: its list of records.
VK_REGISTER_COMPONENT(td::PerkDB, f) { f.Add("perkList", &PerkDB::perkList); }

}  // namespace td
