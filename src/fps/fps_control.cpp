#include "fps/fps_control.h"

#include <fmt/format.h>

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/content_db.h"
#include "core/velkin.h"
#include "fps/fps_weapon.h"
#include "fps/weapon_perks.h"
#include "paths/indicator_control.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/mathf.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/run_report.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "units/unit_tower.h"

namespace td {

namespace {

constexpr float kRigPitchLimit = 70;           // degrees up or down the player may aim
constexpr glm::vec3 kRigAboveTower{0, 5, 0};   // where the rig stands over the tower

FPSControl* RigInPlay() { return FPSControl::instance.get(); }

float RigPointerAxis(const char* name) {
  const vk::Input* in = vk::Input::instance;
  return in ? in->GetAxis(name) : 0.0f;
}

void ShowRigPointer(bool visible) {
  if (vk::Input* in = vk::Input::instance) in->SetCursorVisible(visible);
}

// What is left of a kick or of the spread after a frame of `dt` seconds
// that takes `rate` of it away per second. A long frame (fast forward on a
// slow machine) takes it all rather than throwing it the other way.
[[nodiscard]] float DecayOver(float rate, float dt) { return std::max(0.0f, 1 - rate * dt); }

}  // namespace

// ============================================================ called once at start

/*
 * Set-up, in the game's start-up order after the perks: the rig and its
 * cameras, the recoil mode, and the weapons the mode offers, in database
 * order, leaving out those the designer turned off for the mode or for
 * this scene, then those the perks unlocked.
 */
void FPSControl::Init() {
  instance.Reset(this);
  thisObj = gameObject();
  thisT = &transform();
  camMain = vk::Camera::main();
  camFPS = camT ? camT->gameObject()->GetComponent<vk::Camera>() : nullptr;

  recoilMode = std::clamp(recoilMode, 0, 2);
  if (recoilMode == 2 && weaponPivot && camT) weaponPivot->SetParent(camT);

  availableIDList.clear();
  weaponList.clear();
  if (const std::vector<FPSWeapon*>* db = FPSWeaponDB::Load()) {
    for (FPSWeapon* w : *db) {
      if (!w || w->disableInFPSControl || !IsIDAvailable(w->prefabID)) continue;
      weaponList.push_back(w);
      availableIDList.push_back(w->prefabID);
    }
  }
  // Weapons that perks bought in earlier games unlocked.
  for (FPSWeapon* w : WeaponPerks::UnlockedWeaponList())
    if (w) weaponList.push_back(w);
}

/*
 * Every weapon the mode offers gets its copy under the weapon pivot, put
 * away; the one at currentWeaponID is taken into hand. Then the rig waits,
 * inactive, until the player takes a tower.
 */
void FPSControl::Start() {
  // In a scene without game control nobody brought the rig up: it does so
  // itself.
  if (!thisObj) Init();
  if (!camMain) camMain = vk::Camera::main();  // a camera woken after game control is up by now
  if (vk::Camera* fps = camFPS.get()) fps->SetEnabled(false);
  if (!weaponList.empty()) {
    for (FPSWeapon*& w : weaponList) w = SpawnWeapon(*w);
    std::erase(weaponList, nullptr);
  }
  if (!weaponList.empty()) {
    currentWeaponID = std::clamp(currentWeaponID, 0, static_cast<int>(weaponList.size()) - 1);
    currentWeapon = weaponList[std::size_t(currentWeaponID)];
    currentWeapon->gameObject()->SetActive(true);
  }
  thisObj->SetActive(false);
}

// The rig going to rest (or away with its scene) ends the kick and the
// shake where they are; the next shot starts both afresh.
void FPSControl::OnDisable() {
  recoiling = false;
  recoilDir = glm::vec3(0.0f);
  shaking = false;
  shakeMagnitude = 0;
}

// A level left while the player holds a tower's gun gives the pointer back.
void FPSControl::OnDestroy() {
  if (isInFPSMode) ShowRigPointer(true);
  if (instance.Refers(this)) instance.Reset();
}

void FPSControl::RemapReferences(const vk::CloneMap& map) {
  weaponPivot = map.MapTransform(weaponPivot);
  cameraPivot = map.MapTransform(cameraPivot);
  camT = map.MapTransform(camT);
}

// A put-away copy of the weapon under the weapon pivot.
FPSWeapon* FPSControl::SpawnWeapon(const FPSWeapon& weaponTemplate) {
  vk::GameObject* go = vk::Instantiate(weaponTemplate.gameObject(), weaponPivot ? weaponPivot->gameObject() : thisObj);
  go->transform().SetLocalPosition(glm::vec3(0));
  go->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  go->SetActive(false);
  return go->GetComponent<FPSWeapon>();
}

// ============================================================ queries

bool FPSControl::IsIDAvailable(int ID) {
  const FPSControl* c = RigInPlay();
  if (!c) return true;
  return std::find(c->unavailableIDList.begin(), c->unavailableIDList.end(), ID) == c->unavailableIDList.end();
}
bool FPSControl::IsInFPSMode() { return RigInPlay() && RigInPlay()->isInFPSMode; }

// The building side's cursor tile stays still while a tower's gun is in hand.
[[maybe_unused]] static const bool kFPSPointerPlugged = (IndicatorControl::fpsHoldsPointer = &FPSControl::IsInFPSMode, true);
bool FPSControl::ActiveInScene() { return RigInPlay() != nullptr; }
bool FPSControl::EnableInput() {
  const FPSControl* c = RigInPlay();
  return c && c->camFPS && c->camFPS->enabled() && !c->lerping;
}
FPSWeapon* FPSControl::GetCurrentWeapon() { return RigInPlay() ? RigInPlay()->currentWeapon.get() : nullptr; }
float FPSControl::GetReloadProgress() {
  const FPSWeapon* w = GetCurrentWeapon();
  return w ? w->GetReloadProgress() : 0.0f;
}
float FPSControl::GetRecoilModifier() { return RigInPlay() ? RigInPlay()->recoilModifier : 0.0f; }
int FPSControl::GetTotalAmmoCount() {
  const FPSWeapon* w = GetCurrentWeapon();
  return w ? w->GetClipSize() : 0;
}
int FPSControl::GetCurrentAmmoCount() {
  const FPSWeapon* w = GetCurrentWeapon();
  return w ? w->GetCurrentAmmo() : 0;
}
std::string FPSControl::GetCurrentWeaponIcon() {
  const FPSWeapon* w = GetCurrentWeapon();
  return w ? w->icon : std::string();
}
bool FPSControl::UseTowerWeapon() { return RigInPlay() && RigInPlay()->useTowerWeapon; }

// ============================================================ weapons

void FPSControl::AddNewWeapon(FPSWeapon* weaponTemplate) {
  if (FPSControl* c = RigInPlay()) c->AddNewWeapon_(weaponTemplate);
}

// A weapon unlocked in play joins the list once, put away like the rest.
void FPSControl::AddNewWeapon_(FPSWeapon* weaponTemplate) {
  if (!weaponTemplate) return;
  for (const FPSWeapon* w : weaponList)
    if (w && w->prefabID == weaponTemplate->prefabID) return;
  if (FPSWeapon* copy = SpawnWeapon(*weaponTemplate)) weaponList.push_back(copy);
}

void FPSControl::SelectWeapon(int val) {
  if (FPSControl* c = RigInPlay()) c->SelectWeapon_(val);
}

// The next or previous weapon, round the list; the tower's own weapon
// stays in hand in tower-weapon mode.
void FPSControl::SelectWeapon_(int val) {
  if (useTowerWeapon || weaponList.empty()) return;
  if (FPSWeapon* w = currentWeapon.get()) w->gameObject()->SetActive(false);
  const int n = static_cast<int>(weaponList.size());
  currentWeaponID += val;
  if (currentWeaponID < 0) currentWeaponID = n - 1;
  else if (currentWeaponID >= n) currentWeaponID = 0;
  currentWeapon = weaponList[std::size_t(currentWeaponID)];
  currentWeapon->gameObject()->SetActive(true);
  ++switches_;
  Velkin::OnFPSSwitchWeapon();
  PublishReport();
}

/*
 * Tower-weapon mode: the tower's own weapon comes into hand and every other
 * is put away. A tower whose weapon the list does not hold leaves the hand
 * empty, and the trigger then fires nothing.
 */
void FPSControl::SetAnchorTower(UnitTower& tower) {
  anchorTower = &tower;
  if (FPSWeapon* w = currentWeapon.get()) w->gameObject()->SetActive(false);
  currentWeapon = nullptr;
  if (tower.FPSWeaponID < 0) return;
  for (std::size_t i = 0; i < weaponList.size(); ++i) {
    FPSWeapon* w = weaponList[i];
    if (!w || w->prefabID != tower.FPSWeaponID) continue;
    currentWeaponID = static_cast<int>(i);
    currentWeapon = w;
    w->gameObject()->SetActive(true);
    return;
  }
}

// ============================================================ firing

void FPSControl::Fire() {
  if (FPSControl* c = RigInPlay()) c->Fire_();
}

// One pull of the trigger: the weapon in hand fires if it is ready, and
// the view kicks.
void FPSControl::Fire_() {
  FPSWeapon* w = currentWeapon.get();
  if (!w || !w->Fire()) return;
  Recoil(w->recoil);
  ++shotsFired_;
  Velkin::OnFPSShoot();
  PublishReport();
}

void FPSControl::Reload() {
  if (FPSWeapon* w = GetCurrentWeapon()) w->Reload();
}

/*
 * The kick of one shot: a short shake of the camera and, in weapon-kick
 * mode, a random throw of the weapon that grows with the spread (which also
 * widens the reticle); in camera-kick mode the view itself climbs. A shot
 * fired while the kick is still running replaces what is left of it.
 */
void FPSControl::Recoil(float magnitude) {
  if (recoilMode == 0) return;
  shakeMagnitude = 0.1f * magnitude;
  if (!shaking) StartRoutine(ShakeRoutine());
  if (recoilMode == 1) {
    recoilModifier += magnitude;
    const float r = recoilModifier;
    const float a = vk::Random::Range(r / 2, r);
    const float s1 = vk::Random::Value() < 0.5f ? 1.0f : -1.0f;
    const float b = vk::Random::Range(r / 2, r);
    const float s2 = vk::Random::Value() < 0.5f ? 1.0f : -1.0f;
    recoilDir = glm::vec3(a * s1, -b * s2, 0) * magnitude * 5.0f;
  } else {
    const float up = vk::Random::Range(0.3f, 1.0f);
    const float side = vk::Random::Range(-0.3f, 0.3f);
    recoilDir = glm::vec3(-up, side, 0) * magnitude * 30.0f;
  }
  if (!recoiling) StartRoutine(RecoilRoutine());
}

vk::Routine FPSControl::RecoilRoutine() {
  recoiling = true;
  while (glm::length(recoilDir) > 0.01f) {
    co_await vk::NextFrame();
    const float dt = vk::Time::deltaTime();
    if (recoilMode == 1 && weaponPivot) weaponPivot->Rotate(recoilDir * dt * 2.0f);
    else if (recoilMode == 2 && camT) camT->Rotate(recoilDir * dt);
    recoilDir *= DecayOver(20, dt);
  }
  recoiling = false;
}

vk::Routine FPSControl::ShakeRoutine() {
  shaking = true;
  // The shake is a look only: it draws from the visual stream, so how many
  // frames a shake lasts never changes the game's own draws.
  vk::Rng& rng = vk::Random::Visual();
  while (shakeMagnitude > 0) {
    const float m = shakeMagnitude;
    if (camT)
      camT->SetLocalPosition(glm::vec3(rng.Range(-m, m), rng.Range(-m, m), rng.Range(-1.5f * m, 0.0f)) * 1.5f);
    shakeMagnitude -= 0.5f * vk::Time::deltaTime();
    co_await vk::NextFrame();
  }
  shaking = false;
}

// ============================================================ called every frame

void FPSControl::Update() {
  if (!camFPS || !camFPS->enabled() || lerping) return;
  Aim();
}

/*
 * The pointer turns the aim: yaw without limit, pitch between 70 degrees
 * down and up, never any roll. The weapon eases back from its kick and the
 * spread decays.
 */
void FPSControl::Aim() {
  const float dt = vk::Time::deltaTime();
  if (cameraPivot) {
    const glm::vec3 e = cameraPivot->eulerAngles();
    const float pitch0 = e.x > 180 ? e.x - 360 : e.x;
    const float yaw = e.y + RigPointerAxis("Mouse X") * aimSensitivity;
    const float pitch = std::clamp(pitch0 - RigPointerAxis("Mouse Y") * aimSensitivity, -kRigPitchLimit, kRigPitchLimit);
    cameraPivot->SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0)));
  }
  if (weaponPivot)
    weaponPivot->SetLocalRotation(vk::Slerp(weaponPivot->localRotation(), glm::quat(1, 0, 0, 0), std::min(1.0f, 3 * dt)));
  recoilModifier *= DecayOver(2, dt);
}

// ============================================================ entering and leaving

void FPSControl::Show(UnitTower& tower) {
  if (FPSControl* c = RigInPlay()) c->Show_(tower);
}

// Whether the list holds the weapon with that prefabID.
bool FPSControl::HoldsWeapon(int prefabID) const {
  return std::any_of(weaponList.begin(), weaponList.end(),
                     [prefabID](const FPSWeapon* w) { return w && w->prefabID == prefabID; });
}

/*
 * Takes the tower: refused with a message when there is no weapon at all,
 * or in tower-weapon mode when the tower has no weapon of its own or one
 * this scene does not offer (the player would stand there empty-handed). The rig stands
 * 5 units above the tower looking the way the strategy camera looks, the
 * pointer hides, and the view flies in; a player who takes a tower again
 * while the view is still flying out turns it back in.
 */
void FPSControl::Show_(UnitTower& tower) {
  if (isInFPSMode) return;  // already holding a tower's gun
  if (weaponList.empty()) {
    Velkin::OnGameMessage("No available weapon");
    return;
  }
  if (useTowerWeapon && !HoldsWeapon(tower.FPSWeaponID)) {
    Velkin::OnGameMessage("Tower doesn't have a weapon");
    return;
  }
  if (useTowerWeapon) SetAnchorTower(tower);
  if (!camMain) camMain = vk::Camera::main();
  const vk::Camera* main = camMain.get();
  thisT->SetPosition(tower.transform().position() + kRigAboveTower);
  if (main) thisT->SetRotation(main->transform().rotation());
  ShowRigPointer(false);
  isInFPSMode = true;
  ++timesTaken_;
  PublishReport();
  Velkin::OnFPSMode(true);
  thisObj->SetActive(true);
  StopRoutine(flight_);  // a flight out still running ends where it is
  flight_ = StartRoutine(LerpToView(thisT->position()));
}

void FPSControl::Hide() {
  if (FPSControl* c = RigInPlay()) c->Hide_();
}

void FPSControl::PublishReport() const {
  const FPSWeapon* w = currentWeapon.get();
  vk::run_report::SetRaw("fps", fmt::format("{{\"taken\": {}, \"shots\": {}, \"switches\": {}, \"weapon\": \"{}\", "
                                            "\"ammo\": {}, \"clip\": {}, \"inMode\": {}}}",
                                            timesTaken_, shotsFired_, switches_, w ? w->weaponName : "",
                                            w ? w->GetCurrentAmmo() : 0, w ? w->GetClipSize() : 0, isInFPSMode));
}

// Leaving flies the view back from wherever it is, also from halfway in;
// leaving a mode the player is not in does nothing.
void FPSControl::Hide_() {
  if (!isInFPSMode) return;
  ShowRigPointer(true);
  isInFPSMode = false;
  PublishReport();
  Velkin::OnFPSMode(false);
  StopRoutine(flight_);
  flight_ = StartRoutine(LerpToMainCam());
}

// The "MainCamera" role moves to the first-person camera, or back.
void FPSControl::HandCameraRole(bool toFirstPerson) {
  vk::Camera* fps = camFPS.get();
  vk::Camera* main = camMain.get();
  if (fps) fps->gameObject()->SetTag(toFirstPerson ? "MainCamera" : "Untagged");
  if (main) main->gameObject()->SetTag(toFirstPerson ? "Untagged" : "MainCamera");
  Velkin::OnFPSSwitchCamera();
}

/*
 * The flight in, one second of game time: the first-person camera takes
 * over where the strategy camera is, with its orientation and field of
 * view, and glides to the rig while the field of view eases to its own.
 */
vk::Routine FPSControl::LerpToView(glm::vec3 target) {
  lerping = true;
  vk::Camera* fps = camFPS.get();
  vk::Camera* main = camMain.get();
  if (fps) fps->SetEnabled(true);
  HandCameraRole(true);
  if (!fps || !main || !camT || !cameraPivot) {
    lerping = false;
    co_return;
  }
  const float targetFOV = fps->fieldOfView;
  cameraPivot->SetRotation(main->transform().rotation());
  camT->SetPosition(main->transform().position());
  fps->fieldOfView = main->fieldOfView;
  const glm::vec3 startPos = camT->position();
  const float startFOV = fps->fieldOfView;
  for (float t = 0; t < 1; t += vk::Time::deltaTime()) {
    camT->SetPosition(vk::Lerp(startPos, target, t));
    fps->fieldOfView = vk::Lerp(startFOV, targetFOV, t);
    co_await vk::NextFrame();
  }
  camT->SetPosition(target);
  fps->fieldOfView = targetFOV;
  lerping = false;
}

/*
 * The flight out: the first-person camera glides back onto the strategy
 * camera (position, orientation, field of view), hands the role back and
 * switches off; the rig goes to rest unless the player took a tower again
 * meanwhile.
 */
vk::Routine FPSControl::LerpToMainCam() {
  lerping = true;
  vk::Camera* fps = camFPS.get();
  vk::Camera* main = camMain.get();
  if (fps && main && camT) {
    const glm::vec3 startPos = camT->position();
    const glm::quat startRot = camT->rotation();
    const float startFOV = fps->fieldOfView;
    for (float t = 0; t < 1; t += vk::Time::deltaTime()) {
      camT->SetPosition(vk::Lerp(startPos, main->transform().position(), t));
      camT->SetRotation(vk::Lerp(startRot, main->transform().rotation(), t));
      fps->fieldOfView = vk::Lerp(startFOV, main->fieldOfView, t);
      co_await vk::NextFrame();
    }
    camT->SetPosition(main->transform().position());
    camT->SetRotation(main->transform().rotation());
    fps->fieldOfView = main->fieldOfView;
  }
  HandCameraRole(false);
  if (fps) fps->SetEnabled(false);
  lerping = false;
  if (camT) camT->SetLocalRotation(glm::quat(1, 0, 0, 0));
  thisObj->SetActive(isInFPSMode);
}

// ============================================================ designer-set fields

VK_REGISTER_COMPONENT(td::FPSControl, f) {
  f.Add("recoilMode", &FPSControl::recoilMode);
  f.Add("aimSensitivity", &FPSControl::aimSensitivity);
  f.Add("unavailableIDList", &FPSControl::unavailableIDList);
  f.Add("weaponPivot", &FPSControl::weaponPivot);
  f.Add("cameraPivot", &FPSControl::cameraPivot);
  f.Add("camT", &FPSControl::camT);
  f.Add("useTowerWeapon", &FPSControl::useTowerWeapon);
}

}  // namespace td
