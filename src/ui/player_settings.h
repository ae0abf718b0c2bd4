// The player's settings: sound volumes, fullscreen, interface size, touch
// layout, shadow quality and whether advertisements show. They live in the player's store, so a change in
// the options panel holds for the rest of the run and for every later start.
//
// Load reads the stored values (a missing or out-of-range value reads as its
// default, or is clamped into its range); Save writes them back. The Apply
// operations hand each setting to the part of the game that uses it; the
// executable applies the stored settings once before the first scene (the
// main control reads the interface size and touch layout as its scene
// starts, the map menu's canvas scale the interface size as the menu
// starts), the options panel applies each change the moment it is made.
#pragma once

namespace td {

struct PlayerSettings {
  // The store keys, shared by everything that reads or writes a setting.
  static constexpr const char* kMusicVolumeKey = "Velkin_MusicVolume";
  static constexpr const char* kSFXVolumeKey = "Velkin_SFXVolume";
  static constexpr const char* kFullscreenKey = "Velkin_Fullscreen";
  static constexpr const char* kUIScaleKey = "Velkin_UIScale";
  static constexpr const char* kTouchModeKey = "Velkin_TouchMode";
  static constexpr const char* kShadowQualityKey = "Velkin_ShadowQuality";
  static constexpr const char* kAdsOffKey = "Velkin_AdsOff";

  static constexpr int kMinUIScale = 50;   // percent
  static constexpr int kMaxUIScale = 200;  // percent

  int musicVolume = 80;     // 0..100
  int sfxVolume = 80;       // 0..100
  bool fullscreen = false;
  int uiScale = 100;        // percent of the interface's designed size
  bool touchMode = false;   // buttons act on a second tap; the first-person fire button shows
  int shadowQuality = 2;    // 0 off, 1 low, 2 high
  bool adsOff = false;      // no banner and no advertisement between games (rewarded ones stay in the store)

  // What the store holds now.
  [[nodiscard]] static PlayerSettings Load();
  // Writes every setting to the store.
  void Save() const;

  // Each setting into the part of the game that uses it.
  void ApplyVolumes() const;
  void ApplyFullscreen() const;
  void ApplyUIScale() const;
  void ApplyTouchMode() const;
  void ApplyShadowQuality() const;
  void ApplyAds() const;
  // All of the above, as a new run starts.
  void ApplyAll() const;

  friend bool operator==(const PlayerSettings&, const PlayerSettings&) = default;
};

}  // namespace td
