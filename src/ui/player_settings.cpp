#include "ui/player_settings.h"

#include "camera_audio/audio_manager.h"

#include <algorithm>

#include "platform/player_store.h"
#include "platform/audio.h"
#include "platform/render_quality.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "ui/ui_canvas_scale.h"
#include "ui/ui_main_control.h"

namespace td {

namespace {

int StoredInRange(const char* key, int fallback, int lo, int hi) {
  return std::clamp(vk::Store().GetInt(key, fallback), lo, hi);
}

}  // namespace

PlayerSettings PlayerSettings::Load() {
  PlayerSettings s;
  s.musicVolume = StoredInRange(kMusicVolumeKey, s.musicVolume, 0, 100);
  s.sfxVolume = StoredInRange(kSFXVolumeKey, s.sfxVolume, 0, 100);
  s.fullscreen = StoredInRange(kFullscreenKey, 0, 0, 1) == 1;
  s.uiScale = StoredInRange(kUIScaleKey, s.uiScale, kMinUIScale, kMaxUIScale);
  s.touchMode = StoredInRange(kTouchModeKey, 0, 0, 1) == 1;
  s.shadowQuality = StoredInRange(kShadowQualityKey, s.shadowQuality, 0, 2);
  s.adsOff = vk::Store().GetInt(kAdsOffKey, 0) != 0;  // as the advertising service reads it
  return s;
}

void PlayerSettings::Save() const {
  vk::PlayerStore& store = vk::Store();
  store.SetInt(kMusicVolumeKey, std::clamp(musicVolume, 0, 100));
  store.SetInt(kSFXVolumeKey, std::clamp(sfxVolume, 0, 100));
  store.SetInt(kFullscreenKey, fullscreen ? 1 : 0);
  store.SetInt(kUIScaleKey, std::clamp(uiScale, kMinUIScale, kMaxUIScale));
  store.SetInt(kTouchModeKey, touchMode ? 1 : 0);
  store.SetInt(kShadowQualityKey, std::clamp(shadowQuality, 0, 2));
  store.SetInt(kAdsOffKey, adsOff ? 1 : 0);
}

// The effects are heard at the listener's volume; music has no player yet.
// The audio manager hears both at once: the effects through the listener,
// the music on its own source.
void PlayerSettings::ApplyVolumes() const {
  AudioManager::SetSFXVolume(float(sfxVolume) / 100.0f);
  AudioManager::SetMusicVolume(float(musicVolume) / 100.0f);
}

void PlayerSettings::ApplyFullscreen() const { vk::Screen::SetFullscreen(fullscreen); }

// The main control sizes the game screen from the stored scale as the scene
// starts, and the map menu sizes its own canvas the same way; a change in
// the options resizes whichever the scene has at once.
void PlayerSettings::ApplyUIScale() const {
  UIMainControl::SetInterfaceScale(uiScale);
  UICanvasScale::SetInterfaceScale(uiScale);
}

void PlayerSettings::ApplyTouchMode() const { UIMainControl::SetTouchMode(touchMode); }

void PlayerSettings::ApplyShadowQuality() const {
  vk::SetShadowQuality(vk::ShadowQualityFromInt(std::clamp(shadowQuality, 0, 2)));
}

// The banner goes at once; turned back on, it comes with the next level.
// The advertising service reads the stored value itself.
void PlayerSettings::ApplyAds() const {
  if (adsOff) vk::services::ads().HideBanner();
}

void PlayerSettings::ApplyAll() const {
  ApplyVolumes();
  ApplyFullscreen();
  ApplyTouchMode();
  ApplyShadowQuality();
}

}  // namespace td
