#include "ui/player_settings.h"

#include <algorithm>

#include "platform/player_store.h"
#include "platform/screen.h"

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
}

void PlayerSettings::ApplyVolumes() const {}

void PlayerSettings::ApplyFullscreen() const { vk::Screen::SetFullscreen(fullscreen); }

void PlayerSettings::ApplyUIScale() const {}

void PlayerSettings::ApplyTouchMode() const {}

void PlayerSettings::ApplyShadowQuality() const {}

void PlayerSettings::ApplyAll() const {
  ApplyVolumes();
  ApplyFullscreen();
  ApplyUIScale();
  ApplyTouchMode();
  ApplyShadowQuality();
}

}  // namespace td
