// What bought perks add to towers' numbers. The perk manager of a scene
// installs itself here when it initialises; without one (and for creeps)
// every bonus reads as 0 and effect records pass through unchanged.
#pragma once

#include <vector>

#include "core/perk_hook.h"
#include "units/unit_stat.h"

namespace td {

class UnitTower;

// The tower bonuses a perk manager answers, one per unit getter.
enum class TowerPerkStat {
  HP, HPRegen, HPStagger, Shield, ShieldRegen, ShieldStagger, Damage, Cooldown, ClipSize,
  ReloadDuration, Range, AOERadius, Hit, Dodge, CritChance, CritMultiplier, ShieldBreak, ShieldPierce,
  BuildCost, UpgradeCost,  // price discounts of building and upgrading a tower (fractions)
};

class TowerPerkSource {
 public:
  // The bonus of one kind for towers of the given prefabID.
  [[nodiscard]] virtual float GetTowerBonus(TowerPerkStat stat, int prefabID) const = 0;
  // The effect records of a tower's level with the perk bonus of the given
  // source kind (0: tower) applied to the copy given.
  virtual Stun ModifyStunWithPerkBonus(Stun stun, int prefabID, int type) const = 0;
  virtual Slow ModifySlowWithPerkBonus(Slow slow, int prefabID, int type) const = 0;
  virtual Dot ModifyDotWithPerkBonus(Dot dot, int prefabID, int type) const = 0;
  virtual InstantKill ModifyInstantKillWithPerkBonus(InstantKill ik, int prefabID, int type) const = 0;
  // Extra gain of a resource tower's payout, one fraction per resource kind
  // (0.5 pays half as much again); none by default.
  [[nodiscard]] virtual const std::vector<float>& GetRscTowerGain() const { return NoGain(); }
  // Kinds that perks bought in earlier games unlocked; none by default.
  [[nodiscard]] virtual std::vector<UnitTower*> GetUnlockedTowerList() const { return {}; }

 protected:
  ~TowerPerkSource() = default;
  static const std::vector<float>& NoGain() {
    static const std::vector<float> none;
    return none;
  }
};

class TowerPerks : public PerkHook<TowerPerkSource> {
 public:
  [[nodiscard]] static float Bonus(TowerPerkStat stat, int prefabID) {
    const TowerPerkSource* s = Get();
    return s ? s->GetTowerBonus(stat, prefabID) : 0.0f;
  }
  // Empty without a perk manager.
  [[nodiscard]] static std::vector<UnitTower*> UnlockedTowerList() {
    const TowerPerkSource* s = Get();
    return s ? s->GetUnlockedTowerList() : std::vector<UnitTower*>{};
  }
  // Empty without a perk manager.
  [[nodiscard]] static const std::vector<float>& RscTowerGain() {
    static const std::vector<float> none;
    const TowerPerkSource* s = Get();
    return s ? s->GetRscTowerGain() : none;
  }
};

}  // namespace td
