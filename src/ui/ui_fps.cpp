#include "ui/ui_fps.h"

#include <algorithm>
#include <functional>
#include <string>

#include "core/velkin.h"
#include "fps/fps_control.h"
#include "fps/fps_weapon.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/ui.h"
#include "ui/ui_main_control.h"
#include "ui/ui_screens.h"

namespace td {

namespace {

// Seconds of game time between the dots of "..Reloading..".
constexpr double kReloadDotInterval = 0.25;

}  // namespace

// ============================================================ pure rules

glm::vec2 UIFPS::SpreadSize(glm::vec2 defaultSize, float recoilModifier) {
  const float s = std::min(recoilModifier * 20.0f, 250.0f);
  return defaultSize + glm::vec2(s, s) * 2.0f;
}

std::string UIFPS::ReloadingText(int dots) {
  const std::string run(std::size_t(std::max(dots, 0)), '.');
  return run + "Reloading" + run;
}

// ============================================================ set-up

void UIFPS::Awake() {
  instance = vk::Handle<UIFPS>(this);
  thisObj = gameObject();
  canvasGroup = thisObj->GetComponent<vk::ui::CanvasGroup>();
  if (!canvasGroup) canvasGroup = thisObj->AddComponent<vk::ui::CanvasGroup>();
  canvasGroup->alpha = 0;
  if (auto* rt = thisObj->GetComponent<vk::ui::RectTransform>()) rt->SetAnchoredPosition({0, 0});

  fpsItem = UIObject(fpsItemObj);
  if (recticleSpreadRectT) recticleSpreadDefaultSize = recticleSpreadRectT->sizeDelta;
  if (imgReloadProgress && imgReloadProgress->transform().parent()) {
    reloadProgressObj = imgReloadProgress->transform().parent()->gameObject();
    reloadProgressObj->SetActive(false);
  }
  if (buttonFireObj) {
    auto* cb = buttonFireObj->GetComponent<UIItemCallback>();
    if (!cb) cb = buttonFireObj->AddComponent<UIItemCallback>();
    cb->SetDownCallback([this](vk::GameObject* o, int id) { OnFireButtonDown(o, id); });
    cb->SetUpCallback([this](vk::GameObject* o, int id) { OnFireButtonUp(o, id); });
  }
  buttonExit = UIButton(buttonExitObj);
  auto onClick = [](vk::GameObject* obj, std::function<void()> fn) {
    if (auto* b = obj ? obj->GetComponent<vk::ui::Button>() : nullptr) b->AddOnClick(std::move(fn));
  };
  // The on-screen buttons answer only as the keys do: not while the view
  // flies in or out, as it does while the panel fades away.
  auto whenAiming = [](void (UIFPS::*fn)(), UIFPS* panel) {
    return [fn, panel] {
      if (FPSControl::EnableInput()) (panel->*fn)();
    };
  };
  onClick(buttonExitObj, [this] { OnExitFPSButton(); });
  onClick(buttonReloadObj, whenAiming(&UIFPS::OnReloadButton, this));
  onClick(buttonPrevObj, whenAiming(&UIFPS::OnPrevWeaponButton, this));
  onClick(buttonNextObj, whenAiming(&UIFPS::OnNextWeaponButton, this));
  thisObj->SetActive(false);
}

void UIFPS::Start() {
  if (UIMainControl::instance) touchMode = UIMainControl::InTouchMode();
  if (buttonGroupObj) buttonGroupObj->SetActive(touchMode);
}

void UIFPS::OnEnable() {
  Velkin::onFPSShootE.Subscribe(Velkin::FPSShootHandler::Of<&UIFPS::OnShoot>(this));
  Velkin::onFPSReloadE.Subscribe(Velkin::FPSReloadHandler::Of<&UIFPS::OnReload>(this));
  Velkin::onFPSSwitchWeaponE.Subscribe(Velkin::FPSSwitchWeaponHandler::Of<&UIFPS::OnSwitchWeapon>(this));
}

void UIFPS::OnDisable() {
  Velkin::onFPSShootE.Unsubscribe(Velkin::FPSShootHandler::Of<&UIFPS::OnShoot>(this));
  Velkin::onFPSReloadE.Unsubscribe(Velkin::FPSReloadHandler::Of<&UIFPS::OnReload>(this));
  Velkin::onFPSSwitchWeaponE.Unsubscribe(Velkin::FPSSwitchWeaponHandler::Of<&UIFPS::OnSwitchWeapon>(this));
  touchFiring = false;
}

void UIFPS::OnDestroy() {
  if (instance.get() == this) instance = {};
}

// ============================================================ every frame

void UIFPS::Update() {
  if (recticleSpreadRectT)
    recticleSpreadRectT->SetSize(SpreadSize(recticleSpreadDefaultSize, FPSControl::GetRecoilModifier()));
  if (reloading && imgReloadProgress) imgReloadProgress->SetFillAmount(FPSControl::GetReloadProgress());
  if (!FPSControl::EnableInput()) return;
  HandleInput();
}

void UIFPS::HandleInput() {
  const vk::Input* in = vk::Input::instance;
  if (!in) return;
  if (in->GetKeyDown(vk::Key::R)) OnReloadButton();
  if (in->GetKeyDown(vk::Key::Q)) OnPrevWeaponButton();
  if (in->GetKeyDown(vk::Key::E)) OnNextWeaponButton();

  // The wheel switches at most once per guard time; the guard counts down
  // whether or not the wheel turns.
  if (in->GetAxisRaw("Mouse ScrollWheel") != 0 && scrollCD <= 0) {
    if (in->GetAxis("Mouse ScrollWheel") <= 0) OnNextWeaponButton();
    else OnPrevWeaponButton();
    scrollCD = kScrollGuard;
  }
  scrollCD -= float(vk::Time::deltaTime());

  // Held triggers: the weapon's own cooldown paces the shots.
  if (!touchMode) {
    if (in->GetKey(vk::Key::Space) || in->GetMouseButton(0)) OnFireButton();
  } else if (touchFiring) {
    OnFireButton();
  }
}

// Escape leaves the mode once every panel's frame has run, so the main
// control, which looks at IsOn, does not also take it for a pause.
void UIFPS::LateUpdate() {
  if (isOn && FPSControl::EnableInput() && vk::Input::instance &&
      vk::Input::instance->GetKeyDown(vk::Key::Escape) && !UI::EscapeTakenAbove())
    OnExitFPSButton();
}

// ============================================================ buttons

// Like the keys, the fire button waits for the view to land.
void UIFPS::OnFireButtonDown(vk::GameObject*, int) {
  if (!FPSControl::EnableInput()) return;
  OnFireButton();
  touchFiring = true;
}

void UIFPS::OnFireButtonUp(vk::GameObject*, int) { touchFiring = false; }

void UIFPS::OnFireButton() {
  if (!WeaponInHand()) return;
  FPSControl::Fire();
}

void UIFPS::OnReloadButton() {
  if (!WeaponInHand()) return;
  FPSControl::Reload();
}

void UIFPS::OnPrevWeaponButton() { FPSControl::SelectPrevWeapon(); }
void UIFPS::OnNextWeaponButton() { FPSControl::SelectNextWeapon(); }
void UIFPS::OnExitFPSButton() { FPSControl::Hide(); }

// A tower whose weapon the rig does not hold leaves the player empty-handed:
// the panel then fires and shows nothing, and says so once.
bool UIFPS::WeaponInHand() {
  if (FPSControl::GetCurrentWeapon()) {
    noWeaponLogged_ = false;
    return true;
  }
  if (!noWeaponLogged_) {
    vk::Log("UIFPS: no weapon in hand");
    noWeaponLogged_ = true;
  }
  return false;
}

// ============================================================ events

void UIFPS::UpdateAmmoCount() {
  if (!WeaponInHand()) return;
  if (fpsItem.label)
    fpsItem.label->SetText(std::to_string(FPSControl::GetCurrentAmmoCount()) + "/" +
                           std::to_string(FPSControl::GetTotalAmmoCount()));
}

void UIFPS::OnShoot() { UpdateAmmoCount(); }

void UIFPS::OnReload(bool flag) {
  reloading = flag;
  if (flag) {
    if (reloadLabel_.valid()) StopRoutine(reloadLabel_);
    reloadLabel_ = StartRoutine(ReloadLabelRoutine());
  }
  else UpdateAmmoCount();
}

vk::Routine UIFPS::ReloadLabelRoutine() {
  if (recticleObj) recticleObj->SetActive(false);
  if (lbReloading) lbReloading->SetText("Reloading");
  int dots = 0;
  if (reloadProgressObj) reloadProgressObj->SetActive(true);
  while (reloading) {
    if (lbReloading) lbReloading->SetText(ReloadingText(dots));
    dots = dots < 3 ? dots + 1 : 0;
    co_await vk::WaitSeconds(kReloadDotInterval);
  }
  if (reloadProgressObj) reloadProgressObj->SetActive(false);
  if (lbReloading) lbReloading->SetText("");
  if (recticleObj) recticleObj->SetActive(true);
  reloadLabel_ = {};
}

void UIFPS::OnSwitchWeapon() {
  UpdateAmmoCount();
  reloading = false;
  // The label routine sees the flag only at its next step: put the reticle
  // back at once, as a switch ends the reload on the spot.
  if (reloadProgressObj) reloadProgressObj->SetActive(false);
  if (lbReloading) lbReloading->SetText("");
  if (recticleObj) recticleObj->SetActive(true);
  if (fpsItem.imgRoot && FPSControl::GetCurrentWeapon()) fpsItem.imgRoot->SetSprite(FPSControl::GetCurrentWeaponIcon());
}

// ============================================================ show and hide

void UIFPS::Show() {
  if (UIFPS* p = instance.get()) p->Show_();
}
void UIFPS::Hide() {
  if (UIFPS* p = instance.get()) p->Hide_();
}
bool UIFPS::IsOn() { return instance && instance->isOn; }
bool UIFPS::InScene() { return bool(instance); }

// The main control shows and hides the panel as the mode starts and ends.
[[maybe_unused]] static const bool kFPSPanelPlugged =
    (UIScreens::fpsPanel = {&UIFPS::InScene, &UIFPS::Show, &UIFPS::Hide, &UIFPS::IsOn}, true);

void UIFPS::Show_() {
  if (UIMainControl::instance) touchMode = UIMainControl::InTouchMode();
  if (buttonGroupObj) buttonGroupObj->SetActive(touchMode);
  touchFiring = false;
  OnSwitchWeapon();
  if (lbReloading) lbReloading->SetText("");
  isOn = true;
  buttonExit.SetActive(true);
  UIMainControl::DisableInput();
  UIMainControl::FadeIn(canvasGroup, 0.25f, thisObj);
}

void UIFPS::Hide_() {
  isOn = false;
  touchFiring = false;
  UIMainControl::EnableInput();
  UIMainControl::FadeOut(canvasGroup, 0.25f, thisObj);
}

VK_REGISTER_COMPONENT(td::UIFPS, f) {
  f.Add("touchMode", &UIFPS::touchMode);
  f.Add("buttonGroupObj", &UIFPS::buttonGroupObj);
  f.Add("buttonFireObj", &UIFPS::buttonFireObj);
  f.Add("buttonExitObj", &UIFPS::buttonExitObj);
  f.Add("buttonReloadObj", &UIFPS::buttonReloadObj);
  f.Add("buttonPrevObj", &UIFPS::buttonPrevObj);
  f.Add("buttonNextObj", &UIFPS::buttonNextObj);
  f.Add("fpsItemObj", &UIFPS::fpsItemObj);
  f.Add("lbReloading", &UIFPS::lbReloading);
  f.Add("recticleObj", &UIFPS::recticleObj);
  f.Add("recticleSpreadRectT", &UIFPS::recticleSpreadRectT);
  f.Add("imgReloadProgress", &UIFPS::imgReloadProgress);
}

}  // namespace td
