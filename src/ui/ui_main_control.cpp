#include "ui/ui_main_control.h"

#include "camera_audio/camera_control.h"
#include "core/game_control.h"
#include "core/velkin.h"
#include "fps/fps_control.h"
#include "paths/build_manager.h"
#include "platform/blur_effect.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/registry.h"
#include "platform/run_report.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/text.h"
#include "ui/ui.h"
#include "ui/ui_ability_button.h"
#include "ui/ui_build_button.h"
#include "ui/ui_hud.h"
#include "ui/ui_options.h"
#include "ui/ui_screens.h"
#include "units/unit_tower.h"

#include <algorithm>

namespace td {

namespace {

constexpr float kBlurFade = 0.25f;     // seconds of real time a blur takes to fade
constexpr float kBlurFull = 2.0f;      // blur size behind a modal screen
constexpr float kMenuSettle = 0.25f;   // seconds of real time before a closed menu lets time run
constexpr float kGameOverWait = 0.1f;  // seconds of real time before the game-over screen

UIMainControl* Live() { return UIMainControl::instance.get(); }

vk::ui::Text* TextOf(vk::GameObject* obj) {
  if (!obj) return nullptr;
  if (auto* t = obj->GetComponent<vk::ui::Text>()) return t;
  vk::GameObject* child = obj->FindChild("Text");
  return child ? child->GetComponent<vk::ui::Text>() : nullptr;
}

bool TowerBeingDragged() { return UnitTower::inDragNDropRoutine; }

}  // namespace

UIMainControl::UIMainControl(const UIMainControl& o)
    : Component(o),
      perkMenuOnly(o.perkMenuOnly),
      touchMode(o.touchMode),
      usePieBuildMenu(o.usePieBuildMenu),
      enableHPOverlay(o.enableHPOverlay),
      enableTextOverlay(o.enableTextOverlay),
      alwaysShowNextButton(o.alwaysShowNextButton),
      uiBlurEffect(o.uiBlurEffect),
      autoCenterCamera(o.autoCenterCamera),
      limitScale(o.limitScale),
      scalerList(o.scalerList),
      enableInput(o.enableInput),
      screenPanelObj(o.screenPanelObj) {}

// ============================================================ called once at start

void UIMainControl::Awake() {
  instance = this;
  // A fast camera drag drops the selection through this.
  CameraControl::clearSelectedTower = &UIMainControl::ClearSelectedTower;
  ApplyPlayerSettings();
}

void UIMainControl::OnEnable() {
  Velkin::onGameOverE.Subscribe(Velkin::GameOverHandler::Of<&UIMainControl::OnGameOver>(this));
  Velkin::onFPSModeE.Subscribe(Velkin::FPSModeHandler::Of<&UIMainControl::OnFPSMode>(this));
  Velkin::onTowerConstructedE.Subscribe(Velkin::TowerConstructedHandler::Of<&UIMainControl::OnTowerConstructed>(this));
}

void UIMainControl::OnDisable() {
  Velkin::onGameOverE.Unsubscribe(Velkin::GameOverHandler::Of<&UIMainControl::OnGameOver>(this));
  Velkin::onFPSModeE.Unsubscribe(Velkin::FPSModeHandler::Of<&UIMainControl::OnFPSMode>(this));
  Velkin::onTowerConstructedE.Unsubscribe(Velkin::TowerConstructedHandler::Of<&UIMainControl::OnTowerConstructed>(this));
}

// The run's closing line says how many towers the player put up.
void UIMainControl::OnTowerConstructed(UnitTower&) { vk::run_report::SetInt("towersBuilt", ++towersBuilt_); }

void UIMainControl::OnDestroy() {
  if (instance.get() == this) instance.Reset();
  if (CameraControl::clearSelectedTower == &UIMainControl::ClearSelectedTower) CameraControl::clearSelectedTower = nullptr;
}

// The player's own choices from the options: touch layout and the size of
// the interface.
void UIMainControl::ApplyPlayerSettings() {
  if (vk::Store().HasKey("Velkin_TouchMode")) touchMode = vk::Store().GetInt("Velkin_TouchMode") != 0;
}

void UIMainControl::Start() {
  vk::run_report::SetInt("towersBuilt", 0);
  ApplyScalers(vk::Store().GetInt("Velkin_UIScale", 100));
  if (screenPanelObj) screenPanelObj->SetActive(false);
  if (vk::GameObject* b1 = screenPanelObj ? screenPanelObj->FindDeep("Button1") : nullptr) {
    if (auto* b = b1->GetComponent<vk::ui::Button>()) {
      b->AddOnClick([] {
        switch (OpenScreen()) {
          case UIModal_::Pause: ResumeGame(); break;
          case UIModal_::PerkMenu: ClosePerkMenu(); break;
          case UIModal_::PurchaseMenu: ClosePurchaseMenu(); break;
          case UIModal_::GameOver: GameControl::RestartScene(); break;
          case UIModal_::None: break;
        }
      });
    }
  }
  if (vk::GameObject* b2 = screenPanelObj ? screenPanelObj->FindDeep("Button2") : nullptr) {
    if (auto* b = b2->GetComponent<vk::ui::Button>()) {
      b->AddOnClick([] {
        switch (OpenScreen()) {
          case UIModal_::Pause: GameControl::RestartScene(); break;
          case UIModal_::GameOver: GameControl::LoadNextScene(); break;
          default: break;
        }
      });
    }
  }
  if (perkMenuOnly) {
    if (UIHUD* hud = UIHUD::GetInstance()) hud->gameObject()->SetActive(false);
    if (UIBuildButton* bb = UIBuildButton::GetInstance()) bb->gameObject()->SetActive(false);
    if (UIAbilityButton* ab = UIAbilityButton::GetInstance()) ab->gameObject()->SetActive(false);
    if (UIScreens::towerView.Present() && UIScreens::towerView.hide) UIScreens::towerView.hide();
    if (UIScreens::perkMenuDisableCloseButton) UIScreens::perkMenuDisableCloseButton();
    OnPerkMenu();
  }
}

// With a screen at least as wide as the interface was made for, it keeps
// its own pixel size; on a narrower one it shrinks with the screen. The
// player's interface size (percent) scales either.
void UIMainControl::ApplyScalers(int percent) { interfaceScale_.Apply(scalerList, limitScale, percent); }

void UIMainControl::SetTouchMode(bool on) {
  if (Live()) Live()->touchMode = on;
}

void UIMainControl::SetInterfaceScale(int percent) {
  if (Live()) Live()->ApplyScalers(percent);
}

// ============================================================ settings

bool UIMainControl::InTouchMode() { return Live() && Live()->touchMode; }
bool UIMainControl::UsePieMenu() { return Live() && Live()->usePieBuildMenu; }
bool UIMainControl::EnableHPOverlay() { return !Live() || Live()->enableHPOverlay; }
bool UIMainControl::EnableTextOverlay() { return !Live() || Live()->enableTextOverlay; }
bool UIMainControl::AlwaysShowNextButton() { return Live() && Live()->alwaysShowNextButton; }
void UIMainControl::EnableInput() {
  if (Live()) Live()->enableInput = true;
}
void UIMainControl::DisableInput() {
  if (Live()) Live()->enableInput = false;
}

float UIMainControl::GetScaleFactor() {
  const UIMainControl* mc = Live();
  if (!mc) return 1.0f;
  for (const auto& h : mc->scalerList) {
    const vk::ui::CanvasScaler* s = h.get();
    if (!s) continue;
    switch (s->uiScaleMode) {
      case vk::ui::ScaleMode::ConstantPixelSize: return s->scaleFactor > 0 ? 1.0f / s->scaleFactor : 1.0f;
      case vk::ui::ScaleMode::ScaleWithScreenSize: return s->referenceResolution.x / float(vk::Screen::width());
      default: return 1.0f;
    }
  }
  return 1.0f;
}

// ============================================================ called every frame

void UIMainControl::Update() {
  const vk::Input* in = vk::Input::instance;
  if (!in) return;
  // A score screen or an advertisement over the game answers Escape itself.
  if (in->GetKeyDown(vk::Key::Escape) && !UI::EscapeTakenAbove()) {
    // A tower being dragged into place takes the key (it cancels the drag)
    // and the frame: no tap is read either.
    if (TowerBeingDragged()) return;
    HandleEscape();
  }
  if (!enableInput || in->touchCount() > 1) return;
  if (UI::IsCursorOnUI(0) || UI::IsCursorOnUI(-1)) return;
  const bool touchDown = in->touchCount() == 1 && in->GetTouch(0).phase == vk::TouchPhase::Began;
  if (touchDown) {
    OnCursorDown(glm::vec3(in->GetTouch(0).position, 0.0f));
  } else if (in->GetMouseButtonDown(0)) {
    OnCursorDown(glm::vec3(in->mousePosition(), 0.0f));
  }
}

// The run's closing line names the modal screen open at the end ("screen":
// "Pause", "PerkMenu", "PurchaseMenu", "GameOver" or ""), written when it
// changes.
void UIMainControl::LateUpdate() {
  const UIModal_ now = OpenScreen();
  if (screenReported_ && now == reportedScreen_) return;
  screenReported_ = true;
  reportedScreen_ = now;
  const char* name = "";
  switch (now) {
    case UIModal_::Pause: name = "Pause"; break;
    case UIModal_::PerkMenu: name = "PerkMenu"; break;
    case UIModal_::PurchaseMenu: name = "PurchaseMenu"; break;
    case UIModal_::GameOver: name = "GameOver"; break;
    case UIModal_::None: break;
  }
  vk::run_report::SetString("screen", name);
}

// Escape goes to the first of these that is on: the tower panel (it hides),
// an ability waiting for its target, the perk menu (it closes), the
// first-person mode (it ends), the store (it closes), the options over the
// pause menu (they close, the game stays paused); otherwise it pauses or
// resumes, and with the level over it does nothing. Panels of their own
// take the key themselves; the main control's plain panels, the store and
// a selection without a tower panel are closed here.
void UIMainControl::HandleEscape() {
  if (IsTowerPanelOn()) {
    if (!UIScreens::towerView.Present()) ClearSelectedTower();
    return;
  }
  if (UIAbilityButton::IsSelectingTarget()) return;
  if (ScreenIsOn(UIModal_::PerkMenu)) {
    if (plainScreen_ == UIModal_::PerkMenu) ClosePerkMenu();
    return;
  }
  if (FPSControl::IsInFPSMode()) return;
  if (ScreenIsOn(UIModal_::PurchaseMenu)) {
    ClosePurchaseMenu();
    return;
  }
  if (UIOptions::IsOn()) return;
  TogglePause_();
}

// ============================================================ selection

void UIMainControl::OnCursorDown(glm::vec3 cursorPos) {
  UnitTower* tower = GameControl::Select(cursorPos);
  GameControl::SelectTower(tower);
  if (tower) {
    if (!BuildManager::UseDragNDrop()) UIBuildButton::Hide();
    if (autoCenterCamera) CameraControl::SetPosition(tower->transform().position());
    ShowTowerPanel(*tower);
    return;
  }
  HideTowerPanel();
  if (BuildManager::UseDragNDrop() || !BuildManager::GetInstance()) return;
  const BuildInfo info = BuildManager::CheckBuildPoint(cursorPos, -1);
  UIBuildButton::Show(&info);
  if (info.status == TileStatus_::Available && autoCenterCamera) CameraControl::SetPosition(info.position);
}

void UIMainControl::ShowTowerPanel(UnitTower& tower) {
  selectedTower_ = static_cast<vk::Component*>(&tower);
  if (UIScreens::towerView.Present() && UIScreens::towerView.show) UIScreens::towerView.show(tower);
}

void UIMainControl::HideTowerPanel() {
  selectedTower_.Reset();
  if (UIScreens::towerView.Present() && UIScreens::towerView.hide) UIScreens::towerView.hide();
}

void UIMainControl::ClearSelectedTower() {
  GameControl::SelectTower(nullptr);
  if (UIMainControl* mc = Live()) mc->HideTowerPanel();
}

UnitTower* UIMainControl::GetSelectedTower() {
  const UIMainControl* mc = Live();
  if (!mc) return nullptr;
  auto* t = dynamic_cast<UnitTower*>(mc->selectedTower_.get());
  return t && !t->destroyed ? t : nullptr;
}

bool UIMainControl::IsTowerPanelOn() {
  if (UIScreens::towerView.Present()) return UIScreens::towerView.isOn && UIScreens::towerView.isOn();
  return GetSelectedTower() != nullptr;
}

// ============================================================ first-person mode

void UIMainControl::OnFPSMode(bool flag) {
  if (flag) {
    UIBuildButton::Hide();
    UIAbilityButton::Hide();
    if (UIScreens::fpsPanel.Present() && UIScreens::fpsPanel.show) UIScreens::fpsPanel.show();
  } else {
    UIBuildButton::Show(nullptr);
    UIAbilityButton::Show();
    if (UIScreens::fpsPanel.Present() && UIScreens::fpsPanel.hide) UIScreens::fpsPanel.hide();
  }
}

// ============================================================ blur

// The interface's own blur and the strategy camera's fade together.
void UIMainControl::BlurOn() {
  StopRoutine(blurRoutine_);
  blurRoutine_ = StartRoutine(FadeBlurRoutine(blurSize_, kBlurFull));
  CameraControl::TurnBlurOn();
}

void UIMainControl::BlurOff() {
  StopRoutine(blurRoutine_);
  blurRoutine_ = StartRoutine(FadeBlurRoutine(blurSize_, 0.0f));
  CameraControl::TurnBlurOff();
}

// Fades the blur over kBlurFade seconds of real time from where it is.
vk::Routine UIMainControl::FadeBlurRoutine(float from, float to) {
  float t = 0.0f;
  while (t < 1.0f) {
    blurSize_ = from + (to - from) * t;
    if (vk::BlurEffect* b = uiBlurEffect.get()) b->blurSize = blurSize_;
    t += vk::Time::unscaledDeltaTime() / kBlurFade;
    co_await vk::NextFrame();
  }
  blurSize_ = to;
  if (vk::BlurEffect* b = uiBlurEffect.get()) b->blurSize = blurSize_;
}

// ============================================================ pause

void UIMainControl::TogglePause() {
  if (UIMainControl* mc = Live()) mc->TogglePause_();
}

void UIMainControl::TogglePause_() {
  if (GameControl::IsGamePlaying()) {
    PauseGame_();
  } else if (GameControl::IsGamePaused()) {
    StartRoutine(ResumeGameRoutine());
  }
}

void UIMainControl::PauseGame() {
  if (UIMainControl* mc = Live()) mc->PauseGame_();
}

void UIMainControl::ResumeGame() {
  if (UIMainControl* mc = Live()) mc->StartRoutine(mc->ResumeGameRoutine());
}

void UIMainControl::PauseGame_() {
  vk::Log("_PauseGame");
  BlurOn();
  GameControl::PauseGame();
  ShowScreen(UIModal_::Pause);
}

vk::Routine UIMainControl::ResumeGameRoutine() {
  vk::Log("_ResumeGame");
  BlurOff();
  GameControl::ResumeGame();
  HideScreen(UIModal_::Pause);
  co_await vk::WaitRealSeconds(kMenuSettle);
}

// ============================================================ perk and purchase menus

void UIMainControl::OnPerkMenu() {
  if (UIMainControl* mc = Live()) mc->OpenMenu(UIModal_::PerkMenu);
}
void UIMainControl::OnPurchaseMenu() {
  if (UIMainControl* mc = Live()) mc->OpenMenu(UIModal_::PurchaseMenu);
}
void UIMainControl::ClosePerkMenu() {
  if (UIMainControl* mc = Live()) mc->StartRoutine(mc->CloseMenuRoutine(UIModal_::PerkMenu));
}
void UIMainControl::ClosePurchaseMenu() {
  if (UIMainControl* mc = Live()) mc->StartRoutine(mc->CloseMenuRoutine(UIModal_::PurchaseMenu));
}

void UIMainControl::OpenMenu(UIModal_ which) {
  if (GameControl::IsGameOver()) return;
  HideTowerPanel();
  GameControl::SelectTower(nullptr);
  BlurOn();
  GameControl::PauseGame();
  ShowScreen(which);
  vk::Time::SetTimeScale(0.0f);
}

// The game goes back to playing at once, but time runs again only after
// the menu has had a quarter of a second of real time to go, and only if
// the game is still being played by then.
vk::Routine UIMainControl::CloseMenuRoutine(UIModal_ which) {
  BlurOff();
  GameControl::ResumeGame();
  vk::Time::SetTimeScale(0.0f);
  HideScreen(which);
  co_await vk::WaitRealSeconds(kMenuSettle);
  GameControl::SetTimeScaleWhilePlaying(1.0f);
}

// ============================================================ game over

// A level that ends with a tower's gun in hand gives the view back to the
// strategy camera at once, and the first-person panel goes with the mode:
// from here on a click or a key is for the game-over screen, never the
// trigger.
void UIMainControl::OnGameOver(bool won) {
  FPSControl::Hide();
  StartRoutine(GameOverDelay(won));
}

vk::Routine UIMainControl::GameOverDelay(bool won) {
  co_await WaitForRealSeconds(kGameOverWait);
  BlurOn();
  // A menu left open under the game-over screen goes, and so does the
  // selected tower's panel: nothing is built or sold once the level is over.
  if (plainScreen_ != UIModal_::None) HidePlainScreen();
  if (IsTowerPanelOn()) ClearSelectedTower();
  ShowScreen(UIModal_::GameOver, won);
}

// ============================================================ screens

UIModal_ UIMainControl::OpenScreen() {
  const UIMainControl* mc = Live();
  if (!mc) return UIModal_::None;
  for (UIModal_ m : {UIModal_::GameOver, UIModal_::PerkMenu, UIModal_::PurchaseMenu, UIModal_::Pause})
    if (mc->ScreenIsOn(m)) return m;
  return UIModal_::None;
}

bool UIMainControl::ScreenIsOn(UIModal_ which) const {
  if (plainScreen_ == which && which != UIModal_::None) return true;
  auto on = [](const ScreenHooks& h) { return h.Present() && h.isOn && h.isOn(); };
  switch (which) {
    case UIModal_::Pause: return on(UIScreens::pauseMenu);
    case UIModal_::PerkMenu: return on(UIScreens::perkMenu);
    case UIModal_::PurchaseMenu: return on(UIScreens::purchaseMenu);
    case UIModal_::GameOver:
      return UIScreens::gameOver.Present() && UIScreens::gameOver.isOn && UIScreens::gameOver.isOn();
    case UIModal_::None: return false;
  }
  return false;
}

void UIMainControl::ShowScreen(UIModal_ which, bool won) {
  auto show = [&](const ScreenHooks& h) {
    if (h.Present() && h.show) {
      h.show();
      return true;
    }
    return false;
  };
  bool own = false;
  switch (which) {
    case UIModal_::Pause: own = show(UIScreens::pauseMenu); break;
    case UIModal_::PerkMenu: own = show(UIScreens::perkMenu); break;
    case UIModal_::PurchaseMenu: own = show(UIScreens::purchaseMenu); break;
    case UIModal_::GameOver:
      if (UIScreens::gameOver.Present() && UIScreens::gameOver.show) {
        UIScreens::gameOver.show(won);
        own = true;
      }
      break;
    case UIModal_::None: return;
  }
  if (!own) ShowPlainScreen(which, won);
}

void UIMainControl::HideScreen(UIModal_ which) {
  if (plainScreen_ == which) {
    HidePlainScreen();
    return;
  }
  auto hide = [](const ScreenHooks& h) {
    if (h.Present() && h.hide) h.hide();
  };
  switch (which) {
    case UIModal_::Pause: hide(UIScreens::pauseMenu); break;
    case UIModal_::PerkMenu: hide(UIScreens::perkMenu); break;
    case UIModal_::PurchaseMenu: hide(UIScreens::purchaseMenu); break;
    case UIModal_::GameOver:
      if (UIScreens::gameOver.Present() && UIScreens::gameOver.hide) UIScreens::gameOver.hide();
      break;
    case UIModal_::None: break;
  }
}

// The plain panel: a title and up to two buttons, over a backdrop that
// keeps taps off the map.
void UIMainControl::ShowPlainScreen(UIModal_ which, bool won) {
  if (!screenPanelObj) return;
  plainScreen_ = which;
  const char* title = "";
  const char* first = "";
  const char* second = "";
  switch (which) {
    case UIModal_::Pause: title = "Paused"; first = "Resume"; second = "Restart"; break;
    case UIModal_::PerkMenu: title = "Perks"; first = "Close"; break;
    case UIModal_::PurchaseMenu: title = "Store"; first = "Close"; break;
    case UIModal_::GameOver:
      title = won ? "Level Cleared" : "Game Over";
      first = "Restart";
      second = won || alwaysShowNextButton ? "Next Level" : "";
      break;
    case UIModal_::None: return;
  }
  if (vk::ui::Text* t = TextOf(screenPanelObj->FindDeep("Title"))) t->SetText(title);
  for (auto [name, text] : {std::pair{"Button1", first}, std::pair{"Button2", second}}) {
    vk::GameObject* b = screenPanelObj->FindDeep(name);
    if (!b) continue;
    b->SetActive(*text != '\0');
    if (vk::ui::Text* t = TextOf(b)) t->SetText(text);
  }
  auto* group = screenPanelObj->GetComponent<vk::ui::CanvasGroup>();
  if (group) {
    FadeIn(group, kBlurFade, screenPanelObj);
  } else {
    screenPanelObj->SetActive(true);
  }
}

void UIMainControl::HidePlainScreen() {
  plainScreen_ = UIModal_::None;
  if (screenPanelObj) screenPanelObj->SetActive(false);
}

// ============================================================ fades and waits

void UIMainControl::FadeIn(vk::ui::CanvasGroup* group, float duration, vk::GameObject* obj) {
  UIMainControl* mc = Live();
  if (!mc || !group) return;
  mc->StartRoutine(mc->FadeInRoutine(group, duration > 0 ? 1.0f / duration : 1e6f, obj));
}

void UIMainControl::FadeOut(vk::ui::CanvasGroup* group, float duration, vk::GameObject* obj) {
  UIMainControl* mc = Live();
  if (!mc || !group) return;
  mc->StartRoutine(mc->FadeOutRoutine(group, duration > 0 ? 1.0f / duration : 1e6f, obj));
}

vk::Routine UIMainControl::FadeInRoutine(vk::Handle<vk::ui::CanvasGroup> group, float rate,
                                         vk::Handle<vk::GameObject> obj) {
  if (vk::GameObject* o = obj.get()) o->SetActive(true);
  float t = 0.0f;
  while (t < 1.0f) {
    vk::ui::CanvasGroup* g = group.get();
    if (!g) co_return;
    g->alpha = t;
    t += vk::Time::unscaledDeltaTime() * rate;
    co_await vk::NextFrame();
  }
  if (vk::ui::CanvasGroup* g = group.get()) g->alpha = 1.0f;
}

vk::Routine UIMainControl::FadeOutRoutine(vk::Handle<vk::ui::CanvasGroup> group, float rate,
                                          vk::Handle<vk::GameObject> obj) {
  float t = 0.0f;
  while (t < 1.0f) {
    vk::ui::CanvasGroup* g = group.get();
    if (!g) co_return;
    g->alpha = 1.0f - t;
    t += vk::Time::unscaledDeltaTime() * rate;
    co_await vk::NextFrame();
  }
  if (vk::ui::CanvasGroup* g = group.get()) g->alpha = 0.0f;
  if (vk::GameObject* o = obj.get()) o->SetActive(false);
}

vk::Routine UIMainControl::WaitForRealSeconds(float seconds) {
  const double until = vk::Time::realtimeD() + seconds;
  while (vk::Time::realtimeD() < until) co_await vk::NextFrame();
}

// ============================================================ designer-set fields

VK_REGISTER_COMPONENT(UIMainControl, f) {
  f.Add("perkMenuOnly", &UIMainControl::perkMenuOnly);
  f.Add("touchMode", &UIMainControl::touchMode);
  f.Add("usePieBuildMenu", &UIMainControl::usePieBuildMenu);
  f.Add("enableHPOverlay", &UIMainControl::enableHPOverlay);
  f.Add("enableTextOverlay", &UIMainControl::enableTextOverlay);
  f.Add("alwaysShowNextButton", &UIMainControl::alwaysShowNextButton);
  f.Add("uiBlurEffect", &UIMainControl::uiBlurEffect);
  f.Add("autoCenterCamera", &UIMainControl::autoCenterCamera);
  f.Add("limitScale", &UIMainControl::limitScale);
  f.Add("scalerList", &UIMainControl::scalerList);
  f.Add("enableInput", &UIMainControl::enableInput);
  f.Add("screenPanelObj", &UIMainControl::screenPanelObj);
}

}  // namespace td
