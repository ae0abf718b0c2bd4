// UIFPS: the panel of the first-person mode. It shows the weapon in hand
// (its icon and "ammunition/clip"), a reticle whose ring widens with the
// recoil, and a reload bar under an animated "Reloading" label, and it turns
// the player's keys, wheel and buttons into the first-person controller's
// operations: fire, reload, switch weapon, leave.
//
// The main interface control shows it when the mode starts and hides it
// when the mode ends. It is inactive and transparent the rest of the time,
// and hears the controller's events only while it is on screen.
#pragma once

#include <glm/vec2.hpp>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/routine.h"
#include "ui/ui_object.h"

namespace vk {
class GameObject;
namespace ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace vk

namespace td {

class UIFPS : public vk::Component {
  VK_COMPONENT(UIFPS)

 public:
  // Widgets below are parts of the interface tree this panel belongs to,
  // set in the scene: the scene builds and unloads them with the panel and
  // none is destroyed on its own, so plain pointers to them cannot dangle.
  bool touchMode = false;                          // touch layout: on-screen buttons, the fire button fires
  vk::GameObject* buttonGroupObj = nullptr;        // fire, reload, previous, next (touch layout only)
  vk::GameObject* buttonFireObj = nullptr;
  UIButton buttonExit;                             // leaves the mode
  vk::GameObject* buttonExitObj = nullptr;
  vk::GameObject* buttonReloadObj = nullptr;       // the touch layout's reload, previous and next
  vk::GameObject* buttonPrevObj = nullptr;
  vk::GameObject* buttonNextObj = nullptr;
  vk::ui::Text* lbReloading = nullptr;
  UIObject fpsItem;                                // root image: the weapon icon; label: the ammunition
  vk::GameObject* fpsItemObj = nullptr;
  vk::GameObject* recticleObj = nullptr;           // hidden while reloading
  vk::ui::RectTransform* recticleSpreadRectT = nullptr;  // the ring that widens with the recoil
  glm::vec2 recticleSpreadDefaultSize{0.0f};       // the ring's size when the panel was made
  vk::ui::Image* imgReloadProgress = nullptr;      // filled 0..1 while reloading
  vk::GameObject* reloadProgressObj = nullptr;     // the bar's parent, shown only while reloading
  vk::GameObject* thisObj = nullptr;
  vk::ui::CanvasGroup* canvasGroup = nullptr;
  static inline vk::Handle<UIFPS> instance;
  float scrollCD = 0;        // seconds until the wheel may switch weapons again
  bool reloading = false;
  bool touchFiring = false;  // the fire button is held
  bool isOn = false;

  // Seconds the wheel waits after it switched weapons.
  static constexpr float kScrollGuard = 0.15f;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

  static void Show();
  static void Hide();
  [[nodiscard]] static bool IsOn();
  [[nodiscard]] static bool InScene();
  void Show_();
  void Hide_();

  // ---- the panel's buttons
  void OnFireButtonDown(vk::GameObject* obj, int pointerID);
  void OnFireButtonUp(vk::GameObject* obj, int pointerID);
  void OnFireButton();
  void OnReloadButton();
  void OnPrevWeaponButton();
  void OnNextWeaponButton();
  void OnExitFPSButton();

  // ---- the controller's events
  void OnShoot();
  void OnReload(bool flag);
  void OnSwitchWeapon();

  // The ring's size for a recoil modifier.
  [[nodiscard]] static glm::vec2 SpreadSize(glm::vec2 defaultSize, float recoilModifier);
  // The reload label after n dots: the word between two equal runs of dots.
  [[nodiscard]] static std::string ReloadingText(int dots);

 private:
  void UpdateAmmoCount();
  [[nodiscard]] bool WeaponInHand();
  void HandleInput();
  vk::Routine ReloadLabelRoutine();

  vk::RoutineId reloadLabel_;    // the label routine of the reload under way
  bool noWeaponLogged_ = false;  // "no weapon in hand" was written since one was last held
};

}  // namespace td
