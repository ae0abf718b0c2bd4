#include "ui/ui_pause_menu.h"

#include "core/game_control.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "ui/panel_buttons.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "ui/ui_main_control.h"
#include "ui/ui_options.h"
#include "ui/ui_screens.h"

namespace td {

namespace {

// Where a closed modal screen waits, far above the screen, and the seconds
// it fades in or out over (a closing one parks once its fade is done).
const glm::vec3 kModalParked(0.0f, 99999.0f, 0.0f);
constexpr float kModalFade = 0.25f;

}  // namespace

// ============================================================ modal screens

void ModalScreen::Init(vk::Component& owner, bool realTime) {
  owner_ = &owner;
  realTime_ = realTime;
  vk::GameObject* obj = owner.gameObject();
  canvasGroup_ = obj->GetComponent<vk::ui::CanvasGroup>();
  if (!canvasGroup_) canvasGroup_ = obj->AddComponent<vk::ui::CanvasGroup>();
  canvasGroup_->alpha = 0;
  canvasGroup_->interactable = false;
  canvasGroup_->blocksRaycasts = false;
  if (auto* rt = obj->GetComponent<vk::ui::RectTransform>()) rt->SetAnchoredPosition({kModalParked.x, kModalParked.y});
  else obj->transform().SetLocalPosition(kModalParked);
}

void ModalScreen::Show() {
  if (park_.valid()) {
    owner_->StopRoutine(park_);
    park_ = {};
  }
  canvasGroup_->interactable = true;
  canvasGroup_->blocksRaycasts = true;
  owner_->transform().SetLocalPosition(glm::vec3(0));
  Fade(1.0f);
}

void ModalScreen::Hide() {
  Fade(0.0f);
  if (park_.valid()) owner_->StopRoutine(park_);
  park_ = owner_->StartRoutine(DelayedPark());
}

// In a level the main control runs the fade; a scene without the game's
// interface (the map menu's options) fades the screen on its own, over the
// same quarter second of real time.
void ModalScreen::Fade(float to) {
  if (UIMainControl::instance) {
    if (to > 0.0f) UIMainControl::FadeIn(canvasGroup_, kModalFade, nullptr);
    else UIMainControl::FadeOut(canvasGroup_, kModalFade, nullptr);
    return;
  }
  if (fade_.valid()) owner_->StopRoutine(fade_);
  fade_ = owner_->StartRoutine(FadeRoutine(to));
}

vk::Routine ModalScreen::FadeRoutine(float to) {
  const float from = canvasGroup_->alpha;
  for (float t = 0.0f; t < 1.0f; t += vk::Time::unscaledDeltaTime() / kModalFade) {
    canvasGroup_->alpha = from + (to - from) * t;
    co_await vk::NextFrame();
  }
  canvasGroup_->alpha = to;
  fade_ = {};
}

vk::Routine ModalScreen::DelayedPark() {
  if (realTime_) co_await vk::WaitRealSeconds(kModalFade);
  else co_await vk::WaitSeconds(kModalFade);
  park_ = {};
  canvasGroup_->interactable = false;
  canvasGroup_->blocksRaycasts = false;
  owner_->transform().SetLocalPosition(glm::vec3(-5000, -5000, 0));
}

// ============================================================ the pause menu

void UIPauseMenu::Awake() {
  instance = vk::Handle<UIPauseMenu>(this);
  thisObj = gameObject();
  rectT = thisObj->GetComponent<vk::ui::RectTransform>();
  screen_.Init(*this);
  canvasGroup = screen_.group();
}

void UIPauseMenu::Start() {
  OnButtonClick(butResumeObj, [this] { OnResumeButton(); });
  OnButtonClick(butRestartObj, [this] { OnRestartButton(); });
  OnButtonClick(butOptionObj, [this] { OnOptionButton(); });
  OnButtonClick(butMenuObj, [this] { OnMenuButton(); });
}

void UIPauseMenu::OnDestroy() {
  if (instance.get() == this) instance = {};
}

void UIPauseMenu::Show() {
  if (UIPauseMenu* m = instance.get()) m->Show_();
}
void UIPauseMenu::Hide() {
  if (UIPauseMenu* m = instance.get()) m->Hide_();
}
bool UIPauseMenu::IsOn() { return instance && instance->isOn_; }
bool UIPauseMenu::InScene() { return bool(instance); }

[[maybe_unused]] static const bool kPausePlugged =
    (UIScreens::pauseMenu = {&UIPauseMenu::InScene, &UIPauseMenu::Show, &UIPauseMenu::Hide, &UIPauseMenu::IsOn}, true);

void UIPauseMenu::Show_() {
  isOn_ = true;
  screen_.Show();
}

void UIPauseMenu::Hide_() {
  isOn_ = false;
  UIOptions::Hide();
  screen_.Hide();
}

void UIPauseMenu::OnResumeButton() { UIMainControl::ResumeGame(); }
void UIPauseMenu::OnRestartButton() { GameControl::RestartScene(); }
void UIPauseMenu::OnMenuButton() { GameControl::LoadMainMenu(); }
// The options open over the pause menu; their back button returns here.
void UIPauseMenu::OnOptionButton() { UIOptions::Show(); }

// The menu's four buttons, set in its template.
VK_REGISTER_COMPONENT(td::UIPauseMenu, f) {
  f.Add("butResumeObj", &UIPauseMenu::butResumeObj);
  f.Add("butRestartObj", &UIPauseMenu::butRestartObj);
  f.Add("butOptionObj", &UIPauseMenu::butOptionObj);
  f.Add("butMenuObj", &UIPauseMenu::butMenuObj);
}

}  // namespace td
