// A perk: a permanent upgrade bought in the perk menu. It unlocks a tower
// kind, an ability or a first-person weapon, grants life or resources, or
// adds a lasting bonus; prerequisites make the perks a tree. The perk
// database holds the master records; the perk manager of a level plays with
// its own copies (Clone), so a purchase or a prerequisite struck off never
// touches the database.
#pragma once

#include <string>
#include <vector>

#include "abilities/ability.h"
#include "core/velkin_item.h"
#include "units/unit_stat.h"

namespace td {

// What buying a perk does. The numbers are part of the content format.
enum class PerkType_ {
  NewTower = 0,                // unlock the tower kind of itemIDList[0]
  NewAbility = 1,              // unlock the ability of itemIDList[0]
  NewFPSWeapon = 2,            // unlock the first-person weapon of itemIDList[0]
  GainLife = 3,                // gain between value and valueAlt life, once
  LifeCap = 4,                 // raise the life cap by value
  LifeRegen = 5,               // regenerate value life per second more
  LifeWaveClearedBonus = 6,    // gain value life per cleared wave
  GainRsc = 7,                 // gain valueRscList, once
  RscRegen = 8,                // generate valueRscList per second more
  RscGain = 9,                 // every income larger by valueRscList (fractions)
  RscCreepKilledGain = 10,     // kills pay more, by valueRscList
  RscWaveClearedGain = 11,     // cleared waves pay more, by valueRscList
  RscResourceTowerGain = 12,   // resource towers pay more, by valueRscList
  Tower = 13,                  // tower bonuses for every tower kind
  TowerSpecific = 14,          // tower bonuses for the kinds of itemIDList
  Ability = 15,                // ability bonuses for every ability
  AbilitySpecific = 16,        // ability bonuses for the abilities of itemIDList
  FPSWeapon = 17,              // weapon bonuses (stats) for every first-person weapon
  FPSWeaponSpecific = 18,      // weapon bonuses for the weapons of itemIDList
  EnergyRegen = 19,            // regenerate value energy per second more
  EnergyIncreaseCap = 20,      // store value more energy
  EnergyCreepKilledBonus = 21, // gain value energy more per kill
  EnergyWaveClearedBonus = 22, // gain value energy more per cleared wave
};

// The bonus record of a perk: a UnitStat whose numbers read as fractions,
// so its attack numbers start at no bonus rather than at a unit's defaults.
[[nodiscard]] UnitStat ZeroBonusStat();

struct Perk : VelkinItem {
  std::string iconUnavailable;      // menu icon while the perk cannot be bought; empty for none
  std::string iconPurchased;        // menu icon once bought; empty for none
  bool repeatable = false;          // may be bought again and again; `purchased` then stays false
  bool purchased = false;           // bought (non-repeatable perks)
  int purchasedCount = 0;           // purchases in this game
  PerkType_ type = PerkType_::NewTower;  // what a purchase does
  std::vector<int> cost;            // price, per resource kind
  int minLevel = 1;                 // level number needed
  int minWave = 0;                  // wave number (current wave + 1, at least 1) needed
  int minPerkPoint = 0;             // perk purchases needed before this one
  std::vector<int> prereq;          // IDs of the perks to buy first; struck off as they are bought
  std::vector<int> itemIDList;      // tower prefabIDs, ability IDs or weapon prefabIDs it unlocks or applies to
  int itemID = 0;                   // not read by the perk manager
  float value = 0;                  // amount of the life and energy kinds (GainLife draws up to valueAlt)
  float valueAlt = 0;               // upper end of the GainLife draw
  std::vector<float> valueRscList;  // amounts of the resource kinds, per resource kind
  UnitStat stats = ZeroBonusStat(); // tower and weapon bonuses, fractions
  AbilityEffect effects;            // ability bonuses, fractions
  float HP = 0;                     // tower bonuses, fractions
  float HPRegen = 0;
  float HPStagger = 0;
  float shield = 0;
  float shieldRegen = 0;
  float shieldStagger = 0;
  float buildCost = 0;              // fraction off the build price
  float upgradeCost = 0;            // fraction off the upgrade price
  float abCost = 0;                 // ability bonuses: fraction off the energy cost
  float abCooldown = 0;             // fraction off the cooldown
  float abAOERadius = 0;            // fraction added to the radius
  std::string desp;                 // description shown by the perk menu

  // The price, per resource kind.
  [[nodiscard]] std::vector<int>& GetCost() { return cost; }
  [[nodiscard]] const std::vector<int>& GetCost() const { return cost; }

  // "" when the perk may be bought now, else why not (the level, the wave,
  // the perks bought so far, the prerequisites); asks the perk manager.
  [[nodiscard]] std::string IsAvailable() const;
  // Marks the perk bought, paying its price when useRsc is set: "" or the
  // refusal ("Purchased", "Insufficient Coins"); a refusal spends nothing.
  std::string Purchase(bool useRsc);

  // A copy the perk manager may change freely: new lists with the same
  // entries, and copies of the bonus stats and effects.
  [[nodiscard]] Perk Clone() const;
};

}  // namespace td
