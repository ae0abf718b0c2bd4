// An ability: one of the player's energy-priced spells (artillery barrage,
// EMP pulse, napalm, tower overdrive, repair drones, precision strike). The
// ability database holds the master records; the ability manager of a level
// plays with its own copies (Clone), so a cooldown or a use count never
// touches the database or another level.
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "core/velkin_item.h"
#include "units/unit_stat.h"

namespace vk {
class GameObject;
}

namespace td {

// What an ability does to the units it reaches: the hostile part (damage,
// stun, slow, burn) lands on creeps, the friendly part (buffs, repair) on
// towers.
struct AbilityEffect {
  float duration = 0;      // seconds of the stun and the tower buffs; the duration the description names
  float damageMin = 0;     // damage dealt to each hostile unit hit, lower bound
  float damageMax = 0;     // upper bound
  float stunChance = 0;    // chance (0..1) per hostile unit to be stunned for `duration`
  Slow slow{0, 0};         // slow of the hostile units; invalid (no slow) until both numbers are positive
  Dot dot{0, 0, 0};        // damage over time on the hostile units; none by default
  float damageBuff = 0;    // damage bonus (fraction) of each friendly tower hit, for `duration`
  float rangeBuff = 0;     // range bonus (fraction), for `duration`
  float cooldownBuff = 0;  // fraction taken off the cooldown, for `duration`
  float HPGainMin = 0;     // hit points restored to each friendly tower hit, lower bound
  float HPGainMax = 0;     // upper bound

  // An independent copy with fresh slow and dot records, whose durations
  // become the effect's own: the slow and the burn last as long as the effect.
  [[nodiscard]] AbilityEffect Clone() const;
};

struct Ability : VelkinItem {
  // Which units a single-unit pick may land on.
  enum class TargetType_ { Hostile = 0, Friendly = 1, Hybrid = 2 };

  bool disableInAbilityManager = false;  // not offered at level start (a perk may add it later)
  int cost = 10;                         // energy, before the perk discount
  float cooldown = 10;                   // seconds, before the perk reduction
  float currentCD = 0;                   // seconds of cooldown remaining
  bool requireTargetSelection = true;    // the player picks a point or unit first; else it hits the whole map at once
  bool singleUnitTargeting = false;      // the pick must be a unit
  TargetType_ targetType = TargetType_::Hostile;  // which units a single-unit pick may hit
  int maxUseCount = -1;                  // uses allowed per game; 0 or less is unlimited
  int usedCount = 0;                     // uses so far
  int usedRemained = 0;                  // uses left (-1 and below when unlimited)
  bool useDefaultEffect = true;          // the manager applies `effect` with its own routine
  AbilityEffect effect;                  // what the ability does
  float aoeRadius = 2;                   // world units around the picked point
  float effectDelay = 0.25f;             // seconds between activation and the effect
  // Templates, shared content: they live as long as the loaded content.
  vk::GameObject* indicator = nullptr;   // own target marker template; none uses the manager's
  vk::GameObject* effectObj = nullptr;   // effect template spawned at the activation point; shared content
  bool destroyEffectObj = true;          // return the spawned effect after destroyEffectDuration
  float destroyEffectDuration = 1.5f;    // seconds
  bool useCustomDesp = false;            // `desp` replaces the generated description
  std::string desp;                      // hand-written description

  // A copy the manager may change freely: every field copied, the effect
  // through its own Clone; the marker and effect templates stay shared.
  [[nodiscard]] Ability Clone() const;

  // ---- in play (the ability manager's copies)
  // Ready for a game: the uses left, and an own marker copied under the
  // ability manager.
  void Init();
  // "" when it may be used now, else the refusal shown to the player.
  [[nodiscard]] std::string IsAvailable() const;
  // Energy cost, cooldown and radius with the perk bonuses.
  [[nodiscard]] float GetCost() const;
  [[nodiscard]] float GetCooldown() const;
  [[nodiscard]] float GetAOERadius() const;
  // The effect with the perk bonuses applied.
  [[nodiscard]] AbilityEffect GetActiveEffect() const;
  // The bookkeeping and the look of one use at pos: counts, cooldown, the
  // effect template.
  void Activate(glm::vec3 pos);
  // What the ability does, in the player's words.
  [[nodiscard]] std::string GetDesp() const;
};

}  // namespace td
