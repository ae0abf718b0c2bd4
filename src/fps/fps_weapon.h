// FPSWeapon: one first-person weapon, the component of a weapon template
// listed in the weapon database. First-person control holds a copy of each
// under its weapon pivot; only the copy in hand is active.
//
// A weapon has a clip, a cooldown between shots and a reload: pulling the
// trigger fires only when no cooldown or reload is running and a round is
// left; the last round starts the reload at once, and pulling on an empty
// clip starts one. Each shot is a copy of the level's shoot object taken
// from the object pool at every muzzle, carrying one attack whose source is
// the weapon; the hit is resolved with the weapon's numbers (perk bonuses
// included) when the shot lands.
//
// Switching away (deactivating the copy) ends its cooldown and reload for
// good; switching back finds both cleared and the ammunition as it was.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/routine.h"
#include "units/attack_instance.h"
#include "units/unit_stat.h"

namespace vk {
class Transform;
}

namespace td {

class ShootObject;

class FPSWeapon : public vk::Component, public AttackingWeapon {
  VK_COMPONENT(FPSWeapon)

 public:
  int prefabID = 0;                         // ID in the weapon database; perks look it up
  std::string weaponName = "Weapon";        // display name
  std::string icon;                         // icon sprite shown by the first-person panel
  bool disableInFPSControl = false;         // left out of first-person control's list
  int damageType = 0;                       // position in the damage table
  float recoil = 1;                         // recoil magnitude of one shot
  std::vector<vk::Transform*> shootPoints;  // muzzles, parts of the weapon: each shot leaves from every one
  std::vector<UnitStat> stats;              // stat records; the one at currentActiveStat is in force
  int currentActiveStat = 0;
  float currentCD = 0;                      // cooldown left, seconds
  int currentAmmo = 10;                     // rounds left in the clip
  std::string reloadSound;                  // clip name played when a reload starts
  std::string desp;                         // description text
  float reloadDuration = 0;                 // reload time left, seconds; 0 when not reloading

  void Awake() override;
  void OnEnable() override;
  void RemapReferences(const vk::CloneMap& map) override;

  // ---- the trigger
  // Takes one round if the weapon is ready; false when it refuses (cooling
  // down, reloading, or an empty clip, which starts a reload).
  bool Shoot();
  // Pulls the trigger and, when it fires, sends a copy of the shoot object
  // from every muzzle, all carrying the same attack. False when it refused.
  bool Fire();
  // Refills the clip after the reload time; ignored when the clip is full.
  void Reload();

  // ---- state
  [[nodiscard]] bool ReadyToFire() const { return currentCD <= 0 && currentAmmo > 0; }
  [[nodiscard]] bool IsOnCooldown() const { return currentCD > 0; }
  [[nodiscard]] bool OutOfAmmo() const { return currentAmmo < 1; }
  [[nodiscard]] bool IsReloading() const { return reloadDuration > 0; }
  [[nodiscard]] int GetCurrentAmmo() const { return currentAmmo; }
  // 0 when a reload starts, 1 when it ends.
  [[nodiscard]] float GetReloadProgress() const;

  // ---- numbers of the record in force, perk bonuses included
  [[nodiscard]] int GetClipSize() const;
  [[nodiscard]] float GetReloadDuration() const;  // at least 0.05 s
  [[nodiscard]] float GetCooldown() const;        // at least 0.05 s
  [[nodiscard]] vk::Transform* GetShootObject() const;
  [[nodiscard]] int GetShootPointCount() const { return static_cast<int>(shootPoints.size()); }
  [[nodiscard]] float GetDamageMin() const;
  [[nodiscard]] float GetDamageMax() const;
  [[nodiscard]] float GetAOERange() const override;
  [[nodiscard]] float GetCritChance() const;
  [[nodiscard]] float GetCritMultiplier() const;
  [[nodiscard]] float GetShieldBreak() const;
  [[nodiscard]] float GetShieldPierce() const;
  [[nodiscard]] bool DamageShieldOnly() const;
  // The attack's view of the weapon: its numbers through the getters above.
  [[nodiscard]] AttackerNumbers GetAttackerNumbers() const override;
  // Fresh copies; the weapon's own records never change.
  [[nodiscard]] Stun GetStun() const;
  [[nodiscard]] Slow GetSlow() const;
  [[nodiscard]] Dot GetDot() const;
  [[nodiscard]] InstantKill GetInstantKill() const;

 private:
  [[nodiscard]] const UnitStat& Level() const;
  void SpawnShot(ShootObject& shot, const AttackInstance& attack, vk::Transform& muzzle);
  vk::Routine CooldownRoutine();
  vk::Routine ReloadRoutine();
  void StartReload();
};

}  // namespace td
