#include "fps/fps_weapon.h"

#include "camera_audio/audio_manager.h"

#include <algorithm>

#include "core/content_db.h"
#include "core/object_pool.h"
#include "core/velkin.h"
#include "fps/weapon_perks.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "units/attack_instance.h"
#include "units/shoot_object.h"

namespace td {

namespace {

// The weapon's cooldown and reload never run shorter than this, whatever
// the stats and perks say.
constexpr float kWeaponShortestWait = 0.05f;

// One reload sound, on the audio manager's effect sources at the effects volume.
void PlayReloadSound(const std::string& clipName) {
  if (!clipName.empty()) AudioManager::PlaySound(clipName);
}

}  // namespace

// ============================================================ called once at creation

/*
 * A weapon always has a record in force and starts with a full clip. A clip
 * that holds no round is a content mistake the designer hears about: such a
 * weapon would only ever reload.
 */
void FPSWeapon::Awake() {
  if (stats.empty()) stats.emplace_back();
  currentActiveStat = std::clamp(currentActiveStat, 0, static_cast<int>(stats.size()) - 1);
  std::erase(shootPoints, nullptr);
  currentAmmo = GetClipSize();
  if (currentAmmo < 1)
    vk::LogWarning("FPSWeapon ({}): clipSize {} holds no round, the weapon can never fire", weaponName,
                   Level().clipSize);
}

// Taken into hand: whatever cooldown or reload was cut short by switching
// away is forgotten; the rounds stay as they were.
void FPSWeapon::OnEnable() {
  currentCD = 0;
  reloadDuration = 0;
}

void FPSWeapon::RemapReferences(const vk::CloneMap& map) {
  for (vk::Transform*& t : shootPoints) t = map.MapTransform(t);
}

const UnitStat& FPSWeapon::Level() const {
  static const UnitStat kNone;
  if (stats.empty()) return kNone;
  return stats[std::size_t(std::clamp(currentActiveStat, 0, static_cast<int>(stats.size()) - 1))];
}

// ============================================================ the trigger

/*
 * One pull of the trigger. It fires nothing while a reload or the cooldown
 * runs; an empty clip with nothing running starts the reload instead. The
 * shot that empties the clip starts the reload at once, so the player never
 * has to pull on an empty clip.
 */
bool FPSWeapon::Shoot() {
  if (IsReloading() || IsOnCooldown()) return false;
  if (currentAmmo > 0) {
    StartRoutine(CooldownRoutine());
    currentAmmo -= 1;
    if (currentAmmo < 1) StartReload();
    return true;
  }
  StartReload();
  return false;
}

AttackerNumbers FPSWeapon::GetAttackerNumbers() const {
  AttackerNumbers n = AttackerNumbers::ReadGetters(*this);
  n.name = weaponName;
  return n;
}

/*
 * Fires one round: a copy of the level's shoot object leaves every muzzle
 * (the weapon itself when it has none), all carrying one attack whose
 * source is this weapon. The attack is resolved where each shot lands.
 */
bool FPSWeapon::Fire() {
  if (!Shoot()) return false;
  ShootObject* shot = Level().shootObject;
  if (!shot) return true;  // a round is spent, but the level has nothing to fire
  AttackInstance attack;
  attack.srcWeapon.Reset(this);
  if (shootPoints.empty()) {
    SpawnShot(*shot, attack, transform());
  } else {
    for (vk::Transform* sp : shootPoints) SpawnShot(*shot, attack, *sp);
  }
  return true;
}

void FPSWeapon::SpawnShot(ShootObject& shot, const AttackInstance& attack, vk::Transform& muzzle) {
  vk::GameObject* obj = ObjectPoolManager::Spawn(shot.gameObject(), muzzle.position(), muzzle.rotation());
  if (ShootObject* copy = obj ? obj->GetComponent<ShootObject>() : nullptr) copy->ShootFPS(attack, &muzzle);
}

void FPSWeapon::Reload() {
  if (currentAmmo == GetClipSize()) return;
  StartReload();
}

// One reload at a time: asking again while the clip is being filled does
// not make it fill faster.
void FPSWeapon::StartReload() {
  if (IsReloading()) return;
  StartRoutine(ReloadRoutine());
}

float FPSWeapon::GetReloadProgress() const { return 1.0f - reloadDuration / GetReloadDuration(); }

// ============================================================ timed routines

/*
 * The cooldown ticks in fixed steps, as the physics does, and the routine
 * ends in the step the cooldown runs out: one still waiting then would go
 * on ticking the next shot's cooldown beside that shot's own routine, and
 * every second shot would come twice as soon.
 */
vk::Routine FPSWeapon::CooldownRoutine() {
  currentCD = GetCooldown();
  for (;;) {
    const float step = vk::Time::fixedDeltaTime();
    currentCD -= step;
    if (currentCD <= 0) break;
    co_await vk::WaitSeconds(step);
  }
  currentCD = 0;
}

/*
 * Empties the reload time frame by frame and fills the clip in the frame it
 * runs out, so there is no frame in which the weapon is neither reloading
 * nor loaded. The panel hears the start and the end; only the weapon in
 * hand runs routines, so every reload heard is the one in the player's
 * hands.
 */
vk::Routine FPSWeapon::ReloadRoutine() {
  Velkin::OnFPSReload(true);
  PlayReloadSound(reloadSound);
  reloadDuration = GetReloadDuration();
  while (reloadDuration > 0) {
    co_await vk::NextFrame();
    reloadDuration -= vk::Time::deltaTime();
  }
  reloadDuration = 0;
  currentAmmo = GetClipSize();
  Velkin::OnFPSReload(false);
}

// ============================================================ numbers

int FPSWeapon::GetClipSize() const {
  return static_cast<int>(Level().clipSize * (1 + WeaponPerks::Bonus(WeaponPerkStat::ClipSize, prefabID)));
}
float FPSWeapon::GetReloadDuration() const {
  return std::max(kWeaponShortestWait,
                  Level().reloadDuration * (1 + WeaponPerks::Bonus(WeaponPerkStat::ReloadDuration, prefabID)));
}
float FPSWeapon::GetCooldown() const {
  return std::max(kWeaponShortestWait, Level().cooldown * (1 + WeaponPerks::Bonus(WeaponPerkStat::Cooldown, prefabID)));
}
vk::Transform* FPSWeapon::GetShootObject() const {
  ShootObject* so = Level().shootObject;
  return so ? &so->transform() : nullptr;
}
float FPSWeapon::GetDamageMin() const {
  return std::max(0.0f, Level().damageMin * (1 + WeaponPerks::Bonus(WeaponPerkStat::Damage, prefabID)));
}
float FPSWeapon::GetDamageMax() const {
  return std::max(0.0f, Level().damageMax * (1 + WeaponPerks::Bonus(WeaponPerkStat::Damage, prefabID)));
}
float FPSWeapon::GetAOERange() const {
  return Level().aoeRadius * (1 + WeaponPerks::Bonus(WeaponPerkStat::AOERadius, prefabID));
}
float FPSWeapon::GetCritChance() const {
  return Level().crit.chance + WeaponPerks::Bonus(WeaponPerkStat::CritChance, prefabID);
}
float FPSWeapon::GetCritMultiplier() const {
  return Level().crit.dmgMultiplier + WeaponPerks::Bonus(WeaponPerkStat::CritMultiplier, prefabID);
}
float FPSWeapon::GetShieldBreak() const {
  return Level().shieldBreak + WeaponPerks::Bonus(WeaponPerkStat::ShieldBreak, prefabID);
}
float FPSWeapon::GetShieldPierce() const {
  return Level().shieldPierce + WeaponPerks::Bonus(WeaponPerkStat::ShieldPierce, prefabID);
}
bool FPSWeapon::DamageShieldOnly() const { return Level().damageShieldOnly; }

Stun FPSWeapon::GetStun() const {
  const Stun m = WeaponPerks::StunMultiplier(prefabID);
  Stun s = Level().stun.Clone();
  s.chance *= 1 + m.chance;
  s.duration *= 1 + m.duration;
  return s;
}
Slow FPSWeapon::GetSlow() const {
  const Slow m = WeaponPerks::SlowMultiplier(prefabID);
  Slow s = Level().slow.Clone();
  s.slowMultiplier *= 1 - m.slowMultiplier;
  s.duration *= 1 + m.duration;
  return s;
}
Dot FPSWeapon::GetDot() const {
  const Dot m = WeaponPerks::DotMultiplier(prefabID);
  Dot d = Level().dot.Clone();
  d.duration *= 1 + m.duration;
  d.value *= 1 + m.value;
  return d;
}
InstantKill FPSWeapon::GetInstantKill() const {
  const InstantKill m = WeaponPerks::InstantKillMultiplier(prefabID);
  InstantKill ik = Level().instantKill.Clone();
  ik.chance *= 1 + m.chance;
  ik.HPThreshold *= 1 + m.HPThreshold;
  return ik;
}

// ============================================================ designer-set fields

// What a weapon template sets; the cooldown, reload and rounds left are
// the weapon's own state in play.
VK_REGISTER_COMPONENT(td::FPSWeapon, f) {
  f.Add("prefabID", &FPSWeapon::prefabID);
  f.Add("weaponName", &FPSWeapon::weaponName);
  f.Sprite("icon", &FPSWeapon::icon);
  f.Add("disableInFPSControl", &FPSWeapon::disableInFPSControl);
  f.Add("damageType", &FPSWeapon::damageType);
  f.Add("recoil", &FPSWeapon::recoil);
  f.Add("shootPoints", &FPSWeapon::shootPoints);
  f.Add("stats", &FPSWeapon::stats);
  f.Add("currentActiveStat", &FPSWeapon::currentActiveStat);
  f.Add("reloadSound", &FPSWeapon::reloadSound);
  f.Add("desp", &FPSWeapon::desp);
}

// The weapon database: its list of weapon templates.
VK_REGISTER_COMPONENT(td::FPSWeaponDB, f) { f.Add("weaponList", &FPSWeaponDB::weaponList); }

}  // namespace td
