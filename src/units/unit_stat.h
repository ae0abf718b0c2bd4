// The combat numbers of one level of a tower, creep or first-person weapon,
// and the effect records they own (critical hit, stun, slow, damage over
// time, instant kill, support buff). Abilities reuse the effect records and
// perks a whole UnitStat, whose numbers they read as bonuses.
//
// Chances are fractions 0..1 tested against a uniform random number drawn
// from [0, 1]: the effect happens when the number is smaller than the chance.
// Multiplier bonuses are fractions added to 1 (0.2 is +20 %). Durations,
// intervals and cooldowns are seconds of scaled game time.
#pragma once

#include <string>
#include <vector>

#include "platform/random.h"

namespace vk {
class GameObject;
}

namespace td {

class ShootObject;

struct Critical {
  float chance = 0;         // chance of a critical hit
  float dmgMultiplier = 0;  // a critical hit deals damage x (1 + dmgMultiplier)

  [[nodiscard]] Critical Clone() const { return *this; }
};

struct Stun {
  float chance = 0;    // chance that a hit stuns
  float duration = 0;  // stun length, seconds

  Stun() = default;
  Stun(float c, float dur) : chance(c), duration(dur) {}

  // A stun worth describing: it lasts and it can happen.
  [[nodiscard]] bool IsValid() const { return duration > 0 && chance > 0; }
  // Whether this hit stuns, given a fresh uniform draw from [0, 1].
  [[nodiscard]] bool IsApplicable(float roll) const { return duration > 0 && roll < chance; }
  // Whether this hit stuns, drawing from the game's random source.
  [[nodiscard]] bool IsApplicable() const { return duration > 0 && vk::Random::Value() < chance; }
  [[nodiscard]] Stun Clone() const { return *this; }
};

struct Slow {
  int effectID = 0;           // carried with the slow, not otherwise read
  float duration = 0;         // slow length, seconds
  float slowMultiplier = 1;   // factor on the target's move speed while slowed (0.5 = half speed)

  Slow() = default;
  Slow(float s, float dur) : duration(dur), slowMultiplier(s) {}

  // A valid slow is always applied; it has no chance. A multiplier of 0 is
  // not valid, so a slow can never stop a creep outright.
  [[nodiscard]] bool IsValid() const { return duration > 0 && slowMultiplier > 0; }
  [[nodiscard]] Slow Clone() const { return *this; }
};

struct Dot {
  int effectID = 0;    // carried with the effect, not otherwise read
  float duration = 0;  // total length, seconds
  float interval = 0;  // seconds between two ticks
  float value = 0;     // damage of one tick, straight to HP

  Dot() = default;
  Dot(float dur, float i, float val) : duration(dur), interval(i), value(val) {}

  // duration / interval x value: what descriptions show and what decides
  // whether the dot is present at all. A dot without a positive interval has
  // no ticks and counts as absent.
  [[nodiscard]] float GetTotalDamage() const {
    if (interval <= 0) return 0;
    return duration / interval * value;
  }
  [[nodiscard]] Dot Clone() const { return *this; }
};

struct InstantKill {
  float chance = 0;         // chance that a qualifying hit kills outright
  float HPThreshold = 0.3f; // the target qualifies at or below this fraction of its full HP

  InstantKill() = default;
  InstantKill(float c, float th) : chance(c), HPThreshold(th) {}

  [[nodiscard]] bool IsValid() const { return HPThreshold > 0 && chance > 0; }
  // Whether a hit on a target with HP of fullHP kills it, given a fresh
  // uniform draw from [0, 1]. HP exactly at the threshold qualifies.
  [[nodiscard]] bool IsApplicable(float HP, float fullHP, float roll) const {
    if (HP / fullHP > HPThreshold) return false;
    return roll < chance;
  }
  // As above, drawing from the game's random source; a target above the
  // threshold costs no draw.
  [[nodiscard]] bool IsApplicable(float HP, float fullHP) const {
    if (HP / fullHP > HPThreshold) return false;
    return vk::Random::Value() < chance;
  }
  [[nodiscard]] InstantKill Clone() const { return *this; }
};

// What a support tower grants to the units in its range.
struct Buff {
  int effectID = 0;         // carried with the buff, not otherwise read
  float damageBuff = 0;     // damage multiplier bonus
  float cooldownBuff = 0;   // fraction taken off the cooldown
  float rangeBuff = 0;      // range multiplier bonus
  float criticalBuff = 0;   // added to the critical chance
  float hitBuff = 0;        // added to the hit chance
  float dodgeBuff = 0;      // added to the dodge chance
  float regenHP = 0;        // HP restored per second

  [[nodiscard]] Buff Clone() const { return *this; }
};

struct UnitStat {
  float damageMin = 5;           // lower bound of one attack's damage, before bonuses
  float damageMax = 6;           // upper bound of one attack's damage, before bonuses
  float cooldown = 1;            // seconds between attacks, support pulses or resource payouts
  float clipSize = -1;           // shots per clip of a first-person weapon
  float reloadDuration = 2;      // seconds to reload a first-person weapon
  float range = 10;              // attack, support or trigger range, world units, before bonuses
  float minRange = 0;            // units nearer than this are not targeted
  float aoeRadius = 0;           // area damage radius around the impact; 0 = single target
  float hit = 0;                 // hit chance before the target's dodge is taken off
  float shieldBreak = 0;         // chance a hit destroys the target's shield for good
  float shieldPierce = 0;        // chance a hit bypasses the shield and lands its share on HP
  bool damageShieldOnly = false; // attacks only wear the shield down, never HP

  Critical crit;
  Stun stun{0, 0};
  Slow slow{0, 0};               // invalid, so no slow, until both numbers are positive
  Dot dot{0, 0, 0};
  InstantKill instantKill{0, 0};
  Buff buff;                     // what a support tower grants

  std::vector<int> rscGain;      // resources a resource tower pays at each cooldown, per kind
  std::vector<int> cost;         // price of reaching this level, per kind

  float buildDuration = 1;       // seconds to construct into this level
  float unBuildDuration = 1;     // seconds to deconstruct from this level when sold

  ShootObject* shootObject = nullptr;    // projectile template fired at this level; shared content, never destroyed in play
  vk::GameObject* effectObject = nullptr; // effect template spawned when the tower acts; shared content
  bool autoDestroyEffect = true;         // return the effect copy to the pool by itself
  float effectDuration = 1.5f;           // seconds before that return

  bool useCustomDesp = false;    // the hand-written desp replaces the generated description
  std::string desp;              // hand-written description

  // An independent copy for perks: every number and flag, fresh effect
  // records and lists, the same shoot object and text. The effect template
  // and the custom-description flag are not carried over.
  [[nodiscard]] UnitStat Clone() const;
};

}  // namespace td
