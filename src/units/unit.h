// Unit: the base of every combatant on the map, towers and creeps alike.
//
// A unit owns its health and shield with their regeneration, the status
// effects it suffers (stun, slow, damage over time), the buffs it receives
// from support units and abilities, its death, and the getters through which
// everyone else reads its effective combat numbers. Units are copies of
// templates taken from the object pool; Init brings a reused copy back to a
// fresh state, and death hands it back to the pool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "core/velkin.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/handle.h"
#include "platform/routine.h"
#include "units/attack_instance.h"
#include "units/unit_perks.h"
#include "units/unit_stat.h"

namespace vk {
class Transform;
}

namespace td {

class ShootObject;

// The model's animation driver (units/unit_animation.h); it registers
// itself with SetUnitAnimation.
class UnitAnimation;

class Unit : public vk::Component {
  VK_COMPONENT(Unit)

 public:
  enum class TargetPriority_ { Nearest = 0, Weakest = 1, Toughest = 2, First = 3, Random = 4 };

  int prefabID = -1;              // template's ID in its content list; key of tower perk bonuses
  int instanceID = -1;            // number given when placed or spawned
  // ---- read by every fixed step: kept together at the front, so a crowd of
  // ten thousand creeps walks through few memory lines per creep
  bool isCreep = false;
  bool isTower = false;
  bool destroyed = false;
  bool stunned = false;

  float defaultHP = 10;             // full HP before perk bonus
  float HP = 10;
  float HPRegenRate = 0;            // HP per second while not staggered
  float HPStaggerDuration = 10;     // seconds HP regeneration pauses after damage
  float currentHPStagger = 0;
  float defaultShield = 0;          // full shield before perk bonus; 0 = no shield
  float shield = 0;
  float shieldRegenRate = 1;        // shield per second while not staggered
  float shieldStaggerDuration = 1;  // seconds shield regeneration pauses after damage
  float currentShieldStagger = 0;
  float regenHPBuff = 0;            // HP per second from the strongest support buff received
  float stunDuration = 0;
  float slowMultiplier = 1;

  vk::Handle<Unit> target;
  // The unit's own parts (a copy's point at the copy's own, RemapReferences)
  // and the animation driver on its own object: they live and die with it.
  vk::Transform* turretObject = nullptr;  // turns toward the target
  UnitAnimation* uAnimation = nullptr;

  // ---- name and description
  std::string unitName = "unit";  // display name, also in log lines
  std::string iconSprite;         // icon name for the interface
  bool useCustomDesp = false;     // show desp instead of a generated description
  std::string desp;               // hand-written description

  int damageType = 0;   // position in the damage table's damage types
  int armorType = 0;    // position in the damage table's armour types
  float dodgeChance = 0;
  bool immuneToCrit = false;
  bool immuneToSlow = false;
  bool immuneToStun = false;

  vk::Transform* targetPoint = nullptr;  // where attackers aim; the unit's own transform when none
  float hitThreshold = 0.25f;            // distance at which a shot counts as arrived, world units

  std::vector<UnitStat> stats;   // one per level
  int currentActiveStat = 0;
  ShootObject* localShootObject = nullptr;  // the first level's shoot object (a template), found at creation

  // ---- targeting and turrets
  TargetPriority_ targetPriority = TargetPriority_::Random;
  vk::Transform* barrelObject = nullptr;  // pitches toward the target
  std::vector<vk::Transform*> shootPoints;
  bool rotateTurretAimInXAxis = true;
  float delayBetweenShootPoint = 0;       // seconds between two muzzles' shots
  float turretRotateSpeed = 25;
  float aimTolerance = 5;                 // degrees
  bool targetInLOS = false;
  bool directionalTargeting = false;
  float dirScanAngle = 0;                 // degrees about the vertical axis
  float dirScanFOV = 60;                  // degrees
  glm::quat dirScanRot{1, 0, 0, 0};
  LayerMask maskTarget = 0;
  vk::Transform* scanDirT = nullptr;

  std::vector<Slow> slowEffectList;

  vk::GameObject* destroyedEffObj = nullptr;  // effect template spawned on death (shared content)
  bool autoDestroyEff = true;
  float destroyEffDuration = 1;               // seconds before the effect returns to the pool

  vk::GameObject* thisObj = nullptr;
  vk::Transform* thisT = nullptr;

  bool turretOnCooldown = false;
  std::vector<vk::Handle<Unit>> buffedUnit;
  bool supportRoutineRunning = false;
  // A buff received from a support unit: a copy of the supporter's record,
  // kept with a handle of the supporter it came from. A supporter that is
  // upgraded or turned into another kind frees or changes its own record,
  // so the receiver never points into it; one buff per supporter at most.
  struct ReceivedBuff {
    vk::Handle<Unit> from;
    td::Buff buff;
  };
  std::vector<ReceivedBuff> activeBuffList;  // received buffs, one per supporter
  float damageBuffMul = 0;
  float cooldownBuffMul = 0;
  float rangeBuffMul = 0;
  float criticalBuffMod = 0.1f;
  float hitBuffMod = 0.1f;
  float dodgeBuffMod = 0.1f;
  float dmgABMul = 0;
  float rangeABMul = 0;
  float cdABMul = 0;

  Unit() = default;
  Unit(const Unit&) = default;
  ~Unit() override;

  // ---- engine hooks
  void Awake() override;
  // An enabled unit is in the unit index, which range queries ask; a
  // subclass that has its own OnEnable/OnDisable calls these too.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void RemapReferences(const vk::CloneMap& map) override;

  // ---- overridden by towers and creeps
  virtual void IterateTargetPriority(int) {}
  virtual void ChangeScanAngle(int) {}
  virtual void Destroyed(float delay = 0);
  [[nodiscard]] virtual float GetDistFromDestination() const { return 0; }
  [[nodiscard]] virtual bool IsInConstruction() const { return false; }

  // ---- life
  void Init();
  void ApplyEffect(const AttackInstance& attack);
  void ApplyDamage(float dmg);
  void DamageHP(float dmg);
  void RestoreHP(float value);
  void ApplyStun(float duration);
  void ApplySlow(const Slow& slow);
  void ApplyDot(const Dot& dot);
  void ResetSlow();

  // ---- buffs
  // `from` gives `buff`; a second buff from the same supporter changes nothing.
  void Buff(const Unit& from, const td::Buff& buff);
  // Takes back whatever buff `from` gave, whichever level it came from.
  void UnBuff(const Unit& from);
  // This support unit takes its buff back from every unit it buffs and
  // forgets them, so its next pulse buffs them afresh.
  void UnbuffAll();
  void UpdateBuffStat();
  void ClearBuffStats();
  void ResetBuff();
  void ABBuffDamage(float value, float duration);
  void ABBuffRange(float value, float duration);
  void ABBuffCooldown(float value, float duration);

  void SpawnEffectObject();

  // ---- stats of the current level
  [[nodiscard]] float GetFullHP() const;
  [[nodiscard]] float GetFullShield() const;
  [[nodiscard]] float GetHPRegenRate() const;
  [[nodiscard]] float GetShieldRegenRate() const;
  [[nodiscard]] float GetHPStaggerDuration() const;
  [[nodiscard]] float GetShieldStaggerDuration() const;
  [[nodiscard]] float GetDamageMin() const;
  [[nodiscard]] float GetDamageMax() const;
  [[nodiscard]] float GetCooldown() const;
  [[nodiscard]] float GetRange() const;
  [[nodiscard]] float GetRangeMin() const;
  [[nodiscard]] float GetAOERadius() const;
  [[nodiscard]] float GetHit() const;
  [[nodiscard]] float GetDodge() const;
  [[nodiscard]] float GetCritChance() const;
  [[nodiscard]] float GetCritMultiplier() const;
  [[nodiscard]] float GetShieldBreak() const;
  [[nodiscard]] float GetShieldPierce() const;
  [[nodiscard]] bool DamageShieldOnly() const;
  [[nodiscard]] Stun GetStun() const;
  [[nodiscard]] Slow GetSlow() const;
  [[nodiscard]] Dot GetDot() const;
  [[nodiscard]] InstantKill GetInstantKill() const;
  [[nodiscard]] const td::Buff* GetBuff() const;
  [[nodiscard]] ShootObject* GetShootObject() const;
  [[nodiscard]] vk::GameObject* GetEffectObject() const;
  [[nodiscard]] const std::vector<int>& GetResourceGain() const;
  [[nodiscard]] int GetShootPointCount() const { return int(shootPoints.size()); }
  [[nodiscard]] const UnitStat& GetBaseStats() const;

  // The bare perk bonus of each kind: 0 for a creep.
  [[nodiscard]] float GetPerkMulHP() const { return B(TowerPerkStat::HP); }
  [[nodiscard]] float GetPerkMulHPRegen() const { return B(TowerPerkStat::HPRegen); }
  [[nodiscard]] float GetPerkMulHPStagger() const { return B(TowerPerkStat::HPStagger); }
  [[nodiscard]] float GetPerkMulShield() const { return B(TowerPerkStat::Shield); }
  [[nodiscard]] float GetPerkMulShieldRegen() const { return B(TowerPerkStat::ShieldRegen); }
  [[nodiscard]] float GetPerkMulShieldStagger() const { return B(TowerPerkStat::ShieldStagger); }
  [[nodiscard]] float GetPerkMulDamage() const { return B(TowerPerkStat::Damage); }
  [[nodiscard]] float GetPerkMulCooldown() const { return B(TowerPerkStat::Cooldown); }
  [[nodiscard]] float GetPerkMulClipSize() const { return B(TowerPerkStat::ClipSize); }
  [[nodiscard]] float GetPerkMulReloadDuration() const { return B(TowerPerkStat::ReloadDuration); }
  [[nodiscard]] float GetPerkMulRange() const { return B(TowerPerkStat::Range); }
  [[nodiscard]] float GetPerkMulAOERadius() const { return B(TowerPerkStat::AOERadius); }
  [[nodiscard]] float GetPerkModHit() const { return B(TowerPerkStat::Hit); }
  [[nodiscard]] float GetPerkModDodge() const { return B(TowerPerkStat::Dodge); }
  [[nodiscard]] float GetPerkModCritChance() const { return B(TowerPerkStat::CritChance); }
  [[nodiscard]] float GetPerkModCritMul() const { return B(TowerPerkStat::CritMultiplier); }
  [[nodiscard]] float GetPerkModShieldBreak() const { return B(TowerPerkStat::ShieldBreak); }
  [[nodiscard]] float GetPerkModShieldPierce() const { return B(TowerPerkStat::ShieldPierce); }

  [[nodiscard]] vk::Transform& GetTargetT() const;
  [[nodiscard]] glm::vec3 GetTextOverlayPos() const;
  [[nodiscard]] bool IsCreep() const { return isCreep; }
  [[nodiscard]] bool IsTower() const { return isTower; }
  [[nodiscard]] bool IsDestroyed() const { return destroyed; }
  // Counts the unit's entries into play (Init), from 1. A pooled creep that
  // died and came back is the same object in a new life: whoever aimed at
  // its earlier life tells them apart by this number.
  [[nodiscard]] std::uint32_t lifeGeneration() const noexcept { return lifeGeneration_; }
  [[nodiscard]] Unit* GetTarget() const { return target.get(); }
  // A new target: the turret is not yet aimed at it, whatever it was aimed
  // at before. The one place a scan sets a target.
  void SetTarget(Unit* t) {
    target.Reset(t);
    targetInLOS = false;
  }
  // The scan cone's rotation for the unit's facing now: a tower's turned
  // by dirScanAngle about the vertical axis, a creep's straight ahead. The
  // one place that follows dirScanAngle into dirScanRot.
  void UpdateScanRotation();
  [[nodiscard]] LayerMask GetTargetMask() const { return maskTarget; }
  [[nodiscard]] const std::string& GetDespGeneral() const { return desp; }

  // ---- animation
  void SetUnitAnimation(UnitAnimation* anim) { uAnimation = anim; }
  void PlayAnimMove(float speed);
  void PlayAnimSpawn();
  void PlayAnimHit();
  void PlayAnimConstruct();
  void PlayAnimDeconstruct();
  [[nodiscard]] float PlayAnimDestroyed();
  [[nodiscard]] float PlayAnimDestination();
  [[nodiscard]] float PlayAnimAttack();

 protected:
  [[nodiscard]] const UnitStat& Level() const;
  // The perk manager's tower bonus of a kind; 0 for a creep or without perks.
  [[nodiscard]] float B(TowerPerkStat stat) const;
  void ResetSlowMultiplier();
  vk::Routine Destroyed_(float delay);

 private:
  friend class UnitIndex;
  // The unit's place in the unit index; a copy starts outside it.
  struct IndexSlot {
    std::size_t at = static_cast<std::size_t>(-1);
    IndexSlot() = default;
    IndexSlot(const IndexSlot&) noexcept {}
    IndexSlot& operator=(const IndexSlot&) noexcept { return *this; }
  };
  IndexSlot indexSlot_;

  vk::Routine StunRoutine();
  vk::Routine SlowRoutine(Slow slow);
  vk::Routine DotRoutine(Dot dot);
  vk::Routine ABBuffRoutine(float* field, float value, float duration);

  std::uint32_t lifeGeneration_ = 0;
};

}  // namespace td
