// One attack with its whole outcome: who attacks whom, hit or miss, the
// damage on shield and HP, whether the target dies, and the status effects
// it suffers.
//
// Resolving draws every random number of the attack at once and fixes the
// outcome; the target's ApplyEffect lands it, possibly much later when a
// shell arrives. The draws come from the game's seeded stream in a fixed
// order (hit, instant kill, damage roll, critical, pierce, shield break,
// stun), so a replay with the same seed resolves every attack the same way.
#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "platform/component.h"
#include "platform/handle.h"
#include "units/unit_stat.h"

namespace td {

class Unit;

// The attacker's effective numbers, read through its getters (buffs and
// perk bonuses included) at the moment the attack is resolved.
struct AttackerNumbers {
  // A unit's numbers through its getters.
  static AttackerNumbers Of(const Unit& s);
  // The numbers a unit and a first-person weapon both answer through
  // getters of the same names (the name, and a unit's hit chance, apart).
  template <class Attacker>
  static AttackerNumbers ReadGetters(const Attacker& a);

  std::string_view name;        // the attacker's unitName, for the log
  float hit = 1;                // hit chance before the target's dodge
  float damageMin = 0;
  float damageMax = 0;
  int shootPointCount = 1;      // each muzzle of a volley carries an equal share
  float critChance = 0;
  float critMultiplier = 0;     // a critical hit adds damage x this
  int damageType = 0;           // position in the damage table
  float shieldPierce = 0;
  float shieldBreak = 0;
  bool damageShieldOnly = false;
  Stun stun;
  Slow slow;
  Dot dot;
  InstantKill instantKill;
};

// What the resolution needs to know of the target, as it stands now.
struct TargetNumbers {
  // The target as it stands now.
  static TargetNumbers Of(const Unit& t);

  float dodge = 0;
  float HP = 0;
  float fullHP = 0;
  float shield = 0;              // current shield
  float defaultShield = 0;       // 0 when the unit has no shield (or lost it for good)
  int armorType = 0;             // position in the damage table
  bool immuneToCrit = false;
  bool immuneToStun = false;
  bool immuneToSlow = false;
};

template <class Attacker>
AttackerNumbers AttackerNumbers::ReadGetters(const Attacker& a) {
  AttackerNumbers n;
  n.damageMin = a.GetDamageMin();
  n.damageMax = a.GetDamageMax();
  n.shootPointCount = a.GetShootPointCount();
  n.critChance = a.GetCritChance();
  n.critMultiplier = a.GetCritMultiplier();
  n.damageType = a.damageType;
  n.shieldPierce = a.GetShieldPierce();
  n.shieldBreak = a.GetShieldBreak();
  n.damageShieldOnly = a.DamageShieldOnly();
  n.stun = a.GetStun();
  n.slow = a.GetSlow();
  n.dot = a.GetDot();
  n.instantKill = a.GetInstantKill();
  return n;
}

// What an attack asks of the first-person weapon that fires it; the weapon
// (fps/fps_weapon.h) answers.
class AttackingWeapon {
 public:
  // The weapon's numbers through its getters, perk bonuses included, as the
  // attack lands. A weapon's shot never misses: no hit chance is read.
  [[nodiscard]] virtual AttackerNumbers GetAttackerNumbers() const = 0;
  // The blast radius of its shots; 0 or less strikes one unit.
  [[nodiscard]] virtual float GetAOERange() const = 0;

 protected:
  ~AttackingWeapon() = default;
};

// The weapon an attack comes from, held by handle: a shot that outlives its
// weapon (its scene unloaded while the shot flew) finds none.
class WeaponRef {
 public:
  // A weapon component that answers as an AttackingWeapon, or none.
  template <class Weapon>
  void Reset(Weapon* weapon) {
    owner_.Reset(weapon);
    face_ = weapon;
  }
  [[nodiscard]] const AttackingWeapon* get() const { return owner_.get() ? face_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }

 private:
  vk::Handle<vk::Component> owner_;
  const AttackingWeapon* face_ = nullptr;
};

struct AttackInstance {
  bool processed = false;         // resolved; never resolved again
  WeaponRef srcWeapon;            // the first-person weapon that attacks, or none
  vk::Handle<Unit> srcUnit;       // the unit that attacks, or none
  vk::Handle<Unit> tgtUnit;       // the unit attacked
  std::uint32_t tgtLife = 0;      // the target's life aimed at (its lifeGeneration); 0 unknown
  glm::vec3 impactPoint{0.0f};    // where a projectile struck

  bool missed = false;
  bool critical = false;
  bool destroy = false;           // the attack kills the target
  bool stunned = false;
  bool slowed = false;
  bool dotted = false;
  bool instantKill = false;       // the kill came from the instant-kill effect
  bool breakShield = false;       // the target's shield breaks for good
  bool pierceShield = false;

  float damage = 0;               // whole resolved damage (after critical and damage table)
  float damageHP = 0;             // share taken from HP
  float damageShield = 0;         // share taken from the shield

  Stun stun;                      // the attacker's stun, when stunned
  Slow slow;                      // the attacker's slow, when slowed
  Dot dot;                        // the attacker's damage over time, when dotted

  AttackInstance() = default;
  AttackInstance(Unit* sUnit, Unit* tUnit);

  // Resolves the attack once, from the attacking unit or else from the
  // first-person weapon; with neither only `processed` is set.
  void Process();
  void Process_SrcUnit();
  void Process_SrcWeapon();

  // The rules themselves, on plain numbers. A unit's attack tests hit
  // against dodge first; a first-person shot (fromWeapon) never misses.
  void Resolve(const AttackerNumbers& s, const TargetNumbers& t, bool fromWeapon);

  // A copy with the same values; the effect records are copied with it.
  [[nodiscard]] AttackInstance Clone() const { return *this; }

 private:
  void ClearOutcome();
};

}  // namespace td
