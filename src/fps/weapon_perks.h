// What bought perks add to the first-person weapons' numbers. The perk
// manager of a scene installs itself here when it initialises; without one
// every bonus reads as 0 and every multiplier record as zero, so a weapon
// fires with its own numbers.
#pragma once

#include <vector>

#include "core/perk_hook.h"
#include "units/unit_stat.h"

namespace td {

class FPSWeapon;

// The weapon bonuses a perk manager answers, one per weapon getter.
enum class WeaponPerkStat {
  Damage,          // damage multiplier bonus (0.1 = +10 %)
  Cooldown,        // cooldown multiplier bonus; negative fires faster
  ClipSize,        // clip size multiplier bonus
  ReloadDuration,  // reload time multiplier bonus; negative reloads faster
  AOERadius,       // blast radius multiplier bonus
  CritChance,      // added to the critical chance
  CritMultiplier,  // added to the critical damage multiplier
  ShieldBreak,     // added to the shield break chance
  ShieldPierce,    // added to the shield pierce chance
};

class WeaponPerkSource {
 public:
  // The bonus of one kind for the weapon with the given prefabID.
  [[nodiscard]] virtual float GetFPSWeaponBonus(WeaponPerkStat stat, int prefabID) const = 0;
  // Multiplier records for the weapon's effects: each number is a fraction
  // the weapon's own value grows by (a slow's slowMultiplier is a fraction
  // it shrinks by). A weapon no perk touches gets records of zeros.
  [[nodiscard]] virtual Stun GetFPSWeaponStunMultiplier(int prefabID) const = 0;
  [[nodiscard]] virtual Slow GetFPSWeaponSlowMultiplier(int prefabID) const = 0;
  [[nodiscard]] virtual Dot GetFPSWeaponDotMultiplier(int prefabID) const = 0;
  [[nodiscard]] virtual InstantKill GetFPSWeaponInstantKillMultiplier(int prefabID) const = 0;
  // Weapons that perks bought in earlier games unlocked; none by default.
  [[nodiscard]] virtual std::vector<FPSWeapon*> GetUnlockedWeaponList() const { return {}; }

 protected:
  ~WeaponPerkSource() = default;
};

class WeaponPerks : public PerkHook<WeaponPerkSource> {
 public:
  // Empty without a perk manager.
  [[nodiscard]] static std::vector<FPSWeapon*> UnlockedWeaponList() {
    const WeaponPerkSource* s = Get();
    return s ? s->GetUnlockedWeaponList() : std::vector<FPSWeapon*>{};
  }
  [[nodiscard]] static float Bonus(WeaponPerkStat stat, int prefabID) {
    const WeaponPerkSource* s = Get();
    return s ? s->GetFPSWeaponBonus(stat, prefabID) : 0.0f;
  }
  [[nodiscard]] static Stun StunMultiplier(int prefabID) {
    const WeaponPerkSource* s = Get();
    return s ? s->GetFPSWeaponStunMultiplier(prefabID) : Stun(0, 0);
  }
  [[nodiscard]] static Slow SlowMultiplier(int prefabID) {
    const WeaponPerkSource* s = Get();
    return s ? s->GetFPSWeaponSlowMultiplier(prefabID) : Slow(0, 0);
  }
  [[nodiscard]] static Dot DotMultiplier(int prefabID) {
    const WeaponPerkSource* s = Get();
    return s ? s->GetFPSWeaponDotMultiplier(prefabID) : Dot(0, 0, 0);
  }
  [[nodiscard]] static InstantKill InstantKillMultiplier(int prefabID) {
    const WeaponPerkSource* s = Get();
    return s ? s->GetFPSWeaponInstantKillMultiplier(prefabID) : InstantKill(0, 0);
  }
};

}  // namespace td
