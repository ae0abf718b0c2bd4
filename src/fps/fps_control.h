// FPSControl: the player takes a tower's gun in hand. The view flies from
// the strategy camera into a first-person rig placed above the tower; the
// player aims with the pointer and fires the weapon in hand, which kicks
// and shakes the view, until the view flies back.
//
// The rig is a scene object: its root carries this component; under it the
// aiming pivot (cameraPivot) with the first-person camera (camT), and the
// weapon pivot (weaponPivot) that holds a copy of every weapon. The rig is
// inactive except while the mode is in use or a flight is running. A scene
// without this component simply never offers the mode.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/startup_hook.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/routine.h"

namespace vk {
class Camera;
class GameObject;
class Transform;
}  // namespace vk

namespace td {

class FPSWeapon;
class UnitTower;

class FPSControl : public vk::Component, public StartupHook {
  VK_COMPONENT(FPSControl)

 public:
  int recoilMode = 1;                 // 0 none, 1 the weapon kicks, 2 the camera kicks
  float aimSensitivity = 2;           // degrees of turn per unit of the pointer axes
  std::vector<int> unavailableIDList; // weapon prefabIDs the mode never offers
  std::vector<int> availableIDList;   // prefabIDs of the database weapons taken in
  // In switching order: the database's templates, then, once started, the
  // copies this control made under its own weapon pivot.
  std::vector<FPSWeapon*> weaponList;
  int currentWeaponID = 0;            // index into weaponList of the weapon in hand
  vk::Handle<FPSWeapon> currentWeapon;
  vk::Transform* weaponPivot = nullptr;  // parent of the weapon copies
  vk::Transform* cameraPivot = nullptr;  // turns for yaw and pitch
  vk::Transform* camT = nullptr;         // the first-person camera
  vk::Handle<vk::Camera> camFPS;
  vk::Handle<vk::Camera> camMain;        // the strategy camera
  bool isInFPSMode = false;
  vk::GameObject* thisObj = nullptr;
  vk::Transform* thisT = nullptr;
  static inline vk::Handle<FPSControl> instance;
  glm::vec3 recoilDir{0.0f};          // kick still to come, degrees per axis
  bool recoiling = false;
  float recoilModifier = 0;           // spread: grows with every shot, decays each frame
  bool shaking = false;
  float shakeMagnitude = 0;
  bool useTowerWeapon = false;        // the weapon in hand is always the tower's; no switching
  vk::Handle<UnitTower> anchorTower;
  bool lerping = false;               // a flight is running: no aiming, no panel input

  void Init();
  [[nodiscard]] StartupStep GetStartupStep() const override { return StartupStep::FPSControl; }
  void RunStartupStep() override { Init(); }
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void RemapReferences(const vk::CloneMap& map) override;

  // ---- what the tower panel, the first-person panel and the perks call
  [[nodiscard]] static bool IsIDAvailable(int ID);
  [[nodiscard]] static bool IsInFPSMode();
  [[nodiscard]] static bool ActiveInScene();
  [[nodiscard]] static bool EnableInput();
  static void AddNewWeapon(FPSWeapon* weaponTemplate);
  void AddNewWeapon_(FPSWeapon* weaponTemplate);
  static void SelectNextWeapon() { SelectWeapon(1); }
  static void SelectPrevWeapon() { SelectWeapon(-1); }
  static void SelectWeapon(int val);
  static void Fire();
  void Fire_();
  static void Reload();
  [[nodiscard]] static float GetReloadProgress();
  [[nodiscard]] static float GetRecoilModifier();
  [[nodiscard]] static int GetTotalAmmoCount();
  [[nodiscard]] static int GetCurrentAmmoCount();
  [[nodiscard]] static std::string GetCurrentWeaponIcon();
  [[nodiscard]] static FPSWeapon* GetCurrentWeapon();
  [[nodiscard]] static bool UseTowerWeapon();
  static void Show(UnitTower& tower);
  void Show_(UnitTower& tower);
  static void Hide();
  void Hide_();
  void SetAnchorTower(UnitTower& tower);

  void Recoil(float magnitude);

 private:
  void SelectWeapon_(int val);
  [[nodiscard]] bool HoldsWeapon(int prefabID) const;
  FPSWeapon* SpawnWeapon(const FPSWeapon& weaponTemplate);
  void Aim();
  void HandCameraRole(bool toFirstPerson);
  vk::Routine LerpToView(glm::vec3 target);
  vk::Routine LerpToMainCam();
  vk::Routine RecoilRoutine();
  vk::Routine ShakeRoutine();

  // The run report's "fps": how often the player took a gun, fired and
  // switched, the weapon in hand with its rounds, and whether the player
  // is in first person now ("inMode").
  void PublishReport() const;

  vk::RoutineId flight_;  // the flight in or out now running, if any
  int timesTaken_ = 0;
  int shotsFired_ = 0;
  int switches_ = 0;
};

}  // namespace td
