// One attack with its whole outcome: who attacks whom, hit or miss, the
// damage on shield and HP, whether the target dies, and the status effects
// it suffers. Resolving an attack fills it; the target's ApplyEffect lands it.
#pragma once

#include <glm/vec3.hpp>

#include "platform/handle.h"
#include "units/unit_stat.h"

namespace td {

class Unit;
class FPSWeapon;

struct AttackInstance {
  bool processed = false;         // resolved; never resolved again
  FPSWeapon* srcWeapon = nullptr; // the first-person weapon that attacks, or none
  vk::Handle<Unit> srcUnit;       // the unit that attacks, or none
  vk::Handle<Unit> tgtUnit;       // the unit attacked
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

  float damage = 0;               // whole resolved damage
  float damageHP = 0;             // share taken from HP
  float damageShield = 0;         // share taken from the shield

  Stun stun;                      // the attacker's stun, when stunned
  Slow slow;                      // the attacker's slow, when slowed
  Dot dot;                        // the attacker's damage over time, when dotted
};

}  // namespace td
