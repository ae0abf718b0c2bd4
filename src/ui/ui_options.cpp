/*
 * Runs the options panel on its own copy of the player's settings. Start loads that copy and wires
 * the widgets; Show_ loads it again before the panel appears. A widget's handler changes one
 * value, applies it, then calls Changed, which saves the copy and redraws the widgets from it. The
 * static Show, Hide and IsOn reach the panel through the instance handle and do nothing, or give
 * false, when no panel exists.
 */
#include "ui/ui_options.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/run_report.h"
#include "ui/ui.h"
#include "ui/panel_buttons.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace td {

namespace {

// The label of a button: its child "Text".
void SetButtonText(vk::GameObject* obj, const std::string& text) {
  if (!obj) return;
  if (vk::GameObject* t = obj->FindChild("Text"))
    if (auto* label = t->GetComponent<vk::ui::Text>()) label->SetText(text);
}

}  // namespace

std::string UIOptions::ShadowText(int quality) {
  // Values other than 0 and 1 read as High, so an unexpected number still gives a label.
  switch (quality) {
    case 0: return "Shadows: Off";
    case 1: return "Shadows: Low";
    default: return "Shadows: High";
  }
}

void UIOptions::Awake() {
  instance = vk::Handle<UIOptions>(this);
  screen_.Init(*this, true);
}

void UIOptions::Start() {
  settings_ = PlayerSettings::Load();
  if (sliderMusic) sliderMusic->AddOnValueChanged([this](float v) { OnMusicSlider(v); });
  if (sliderSFX) sliderSFX->AddOnValueChanged([this](float v) { OnSFXSlider(v); });
  OnButtonClick(butFullscreenObj, [this] { OnFullscreenButton(); });
  OnButtonClick(butUIScaleDownObj, [this] { OnUIScaleButton(-1); });
  OnButtonClick(butUIScaleUpObj, [this] { OnUIScaleButton(1); });
  OnButtonClick(butTouchModeObj, [this] { OnTouchModeButton(); });
  OnButtonClick(butShadowObj, [this] { OnShadowButton(); });
  OnButtonClick(butAdsObj, [this] { OnAdsButton(); });
  OnButtonClick(butBackObj, [this] { OnBackButton(); });
  UpdateDisplay();
}

// Escape closes the panel once every panel's frame has run; the main
// control, which looks at IsOn, leaves the pause menu beneath it open.
void UIOptions::LateUpdate() {
  const vk::Input* in = vk::Input::instance;
  // isOn_ keeps a closed panel from acting on the key, and an Escape that UI::EscapeTakenAbove
  // reports as taken is left alone.
  if (isOn_ && in && in->GetKeyDown(vk::Key::Escape) && !UI::EscapeTakenAbove()) Hide_();
}

void UIOptions::OnDestroy() {
  if (instance.get() == this) instance = {};
}

void UIOptions::Show() {
  if (UIOptions* o = instance.get()) o->Show_();
}
void UIOptions::Hide() {
  // A closed panel is left as it is, so a stray Hide neither writes the report nor hides the
  // screen again.
  if (UIOptions* o = instance.get(); o && o->isOn_) o->Hide_();
}
bool UIOptions::IsOn() { return instance && instance->isOn_; }
bool UIOptions::InScene() { return bool(instance); }

void UIOptions::Show_() {
  // What the store holds now: another screen may have changed a setting.
  settings_ = PlayerSettings::Load();
  // Redrawn before the screen is shown, so the player does not see the values from the last visit.
  UpdateDisplay();
  isOn_ = true;
  vk::run_report::SetBool("optionsOpen", true);
  screen_.Show();
}

void UIOptions::Hide_() {
  isOn_ = false;
  vk::run_report::SetBool("optionsOpen", false);
  screen_.Hide();
}

// ============================================================ changes

void UIOptions::Changed() {
  // Handlers apply their change before they call this; here the whole settings copy is saved and
  // the labels follow.
  settings_.Save();
  UpdateDisplay();
}

void UIOptions::OnMusicSlider(float value) {
  // The slider gives a float: 79.6 is stored as 80, and a value outside the range is cut to 0 or
  // 100.
  settings_.musicVolume = std::clamp(int(std::lround(value)), 0, 100);
  settings_.ApplyVolumes();
  Changed();
}

void UIOptions::OnSFXSlider(float value) {
  settings_.sfxVolume = std::clamp(int(std::lround(value)), 0, 100);
  settings_.ApplyVolumes();
  Changed();
}

void UIOptions::OnFullscreenButton() {
  settings_.fullscreen = !settings_.fullscreen;
  settings_.ApplyFullscreen();
  Changed();
}

void UIOptions::OnUIScaleButton(int direction) {
  // A step of 0 or less set in the scene counts as 1, so the two buttons still move the size and
  // keep their directions. At 100 with a step of 10, direction -1 gives 90 before the clamp.
  settings_.uiScale = std::clamp(settings_.uiScale + direction * std::max(uiScaleStep, 1), PlayerSettings::kMinUIScale,
                                 PlayerSettings::kMaxUIScale);
  settings_.ApplyUIScale();
  Changed();
}

void UIOptions::OnTouchModeButton() {
  settings_.touchMode = !settings_.touchMode;
  settings_.ApplyTouchMode();
  Changed();
}

void UIOptions::OnShadowButton() {
  // Adding 2 modulo 3 steps down by one without going below zero: 2 gives 4 % 3 = 1, 1 gives 0,
  // and 0 gives 2.
  settings_.shadowQuality = (settings_.shadowQuality + 2) % 3;  // high, low, off, high ...
  settings_.ApplyShadowQuality();
  Changed();
}

void UIOptions::OnAdsButton() {
  settings_.adsOff = !settings_.adsOff;
  settings_.ApplyAds();
  Changed();
}

void UIOptions::OnBackButton() { Hide_(); }

void UIOptions::UpdateDisplay() {
  // Set without notifying: a set that notified would call OnMusicSlider, which saves and comes
  // back here through Changed.
  if (sliderMusic) sliderMusic->SetValueWithoutNotify(float(settings_.musicVolume));
  if (sliderSFX) sliderSFX->SetValueWithoutNotify(float(settings_.sfxVolume));
  if (lbMusic) lbMusic->SetText("Music " + std::to_string(settings_.musicVolume));
  if (lbSFX) lbSFX->SetText("Effects " + std::to_string(settings_.sfxVolume));
  SetButtonText(butFullscreenObj, settings_.fullscreen ? "Fullscreen: On" : "Fullscreen: Off");
  if (lbUIScale) lbUIScale->SetText("Interface size " + std::to_string(settings_.uiScale) + "%");
  SetButtonText(butTouchModeObj, settings_.touchMode ? "Touch layout: On" : "Touch layout: Off");
  SetButtonText(butShadowObj, ShadowText(settings_.shadowQuality));
  SetButtonText(butAdsObj, settings_.adsOff ? "Advertisements: Off" : "Advertisements: On");
}

// A slider, label or button object not set in the scene stays null, and UpdateDisplay skips it.
VK_REGISTER_COMPONENT(td::UIOptions, f) {
  f.Add("sliderMusic", &UIOptions::sliderMusic);
  f.Add("sliderSFX", &UIOptions::sliderSFX);
  f.Add("lbMusic", &UIOptions::lbMusic);
  f.Add("lbSFX", &UIOptions::lbSFX);
  f.Add("butFullscreenObj", &UIOptions::butFullscreenObj);
  f.Add("butUIScaleDownObj", &UIOptions::butUIScaleDownObj);
  f.Add("butUIScaleUpObj", &UIOptions::butUIScaleUpObj);
  f.Add("lbUIScale", &UIOptions::lbUIScale);
  f.Add("butTouchModeObj", &UIOptions::butTouchModeObj);
  f.Add("butShadowObj", &UIOptions::butShadowObj);
  f.Add("butAdsObj", &UIOptions::butAdsObj);
  f.Add("butBackObj", &UIOptions::butBackObj);
  f.Add("uiScaleStep", &UIOptions::uiScaleStep);
}

}  // namespace td
