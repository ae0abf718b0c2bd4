/*
 * Runs the end-of-level panel, from its hidden start to the buttons that leave the level. Awake
 * makes the panel transparent and Start binds the buttons before switching it off. Other code
 * reaches it through the static calls, which are also plugged into UIScreens and do nothing when
 * the scene has no panel. Show_ fills in the labels, moves the game state to its end and submits
 * the results before fading in, and isOn_ keeps that from running twice.
 */
#include "ui/ui_game_over.h"

#include <functional>
#include <string>

#include "core/game_control.h"
#include "platform/game_object.h"
#include "platform/game_services.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/registry.h"
#include "ui/panel_buttons.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/ui_main_control.h"
#include "ui/ui_screens.h"
#include "waves/spawn_manager.h"

namespace td {

void UIGameOver::Awake() {
  instance = vk::Handle<UIGameOver>(this);
  thisObj = gameObject();
  canvasGroup = thisObj->GetComponent<vk::ui::CanvasGroup>();
  if (!canvasGroup) canvasGroup = thisObj->AddComponent<vk::ui::CanvasGroup>();
  canvasGroup->alpha = 0;
  if (auto* rt = thisObj->GetComponent<vk::ui::RectTransform>()) rt->SetAnchoredPosition({0, 0});
}

void UIGameOver::Start() {
  OnButtonClick(buttonNext, [this] { OnNextButton(); });
  OnButtonClick(buttonRestart, [this] { OnRestartButton(); });
  OnButtonClick(buttonMenu, [this] { OnMenuButton(); });
  OnButtonClick(buttonLeaderboards, [this] { OnLeaderboardsButton(); });
  OnButtonClick(buttonAchievements, [this] { OnAchievementsButton(); });
  // The panel waits, switched off, until the level ends.
  thisObj->SetActive(false);
}

void UIGameOver::OnDestroy() {
  // A newer panel may already have taken the slot, so only the current holder clears it.
  if (instance.get() == this) instance = {};
}

void UIGameOver::Show(bool won) {
  if (UIGameOver* g = instance.get()) g->Show_(won);
}
void UIGameOver::Hide() {
  if (UIGameOver* g = instance.get()) g->Hide_();
}
bool UIGameOver::IsOn() { return instance && instance->isOn_; }
bool UIGameOver::InScene() { return bool(instance); }

// The constant exists for its initializer: the comma expression fills the UIScreens slot during
// static initialization, and the value itself is not needed.
[[maybe_unused]] static const bool kGameOverPlugged =
    (UIScreens::gameOver = {&UIGameOver::InScene, &UIGameOver::Show, &UIGameOver::Hide, &UIGameOver::IsOn}, true);

void UIGameOver::Show_(bool won) {
  // The flag stays set until Hide_, so a repeated call neither pulses the state nor submits the
  // results again.
  if (isOn_) return;  // once per level
  isOn_ = true;
  if (lbTitle) lbTitle->SetText(won ? "Level Cleared!" : "Level Lost");
  const int waves = SpawnManager::GetWaveClearedCount();
  vk::Log("Wave Cleared {}", waves);
  if (lbWaves) lbWaves->SetText("Waves cleared: " + std::to_string(waves));

  // The score services listen to this pulse; the map's score is then kept.
  if (GameControl* gc = GameControl::instance.get()) {
    gc->SetGameStateProperty(GameState::Prepare);
    gc->SetGameStateProperty(GameState::GameOver);
  }
  GameControl::SubmitAchievemntandpLEaerboard();
  // The score is the wave count itself: 4 waves cleared give "Waves cleared: 4" and "Score: 4".
  if (lbScore) lbScore->SetText("Score: " + std::to_string(waves));

  // Next disappears only after a loss, and only if the main control does not ask for it to be
  // shown regardless.
  if (buttonNext && !UIMainControl::AlwaysShowNextButton() && !won) buttonNext->SetActive(false);
  UIMainControl::FadeIn(canvasGroup, 0.25f, thisObj);
}

void UIGameOver::Hide_() {
  // The flag drops before the fade begins, so IsOn already answers false while the panel is still
  // fading out.
  isOn_ = false;
  UIMainControl::FadeOut(canvasGroup, 0.25f, thisObj);
}

void UIGameOver::OnNextButton() { GameControl::LoadNextScene(); }
void UIGameOver::OnRestartButton() { GameControl::RestartScene(); }
void UIGameOver::OnMenuButton() { GameControl::LoadMainMenu(); }
// The score screens cover the panel on their own canvas; closing them
// leaves the panel as it was.
void UIGameOver::OnLeaderboardsButton() { vk::Services().ShowLeaderboards(); }
void UIGameOver::OnAchievementsButton() { vk::Services().ShowAchievements(); }

VK_REGISTER_COMPONENT(td::UIGameOver, f) {
  f.Add("lbTitle", &UIGameOver::lbTitle);
  f.Add("lbWaves", &UIGameOver::lbWaves);
  f.Add("lbScore", &UIGameOver::lbScore);
  f.Add("buttonNext", &UIGameOver::buttonNext);
  f.Add("buttonRestart", &UIGameOver::buttonRestart);
  f.Add("buttonMenu", &UIGameOver::buttonMenu);
  f.Add("buttonLeaderboards", &UIGameOver::buttonLeaderboards);
  f.Add("buttonAchievements", &UIGameOver::buttonAchievements);
}

}  // namespace td
