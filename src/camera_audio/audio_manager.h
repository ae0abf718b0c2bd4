// AudioManager: the game's music and the sounds of its events. One manager
// lives from the first scene that has one to the end of the run (a manager
// placed in a later scene gives way to it): it plays the scene's tracks one
// after another (or at random), plays a clip for each event of the hub on a
// pool of ten effect sources (the eleventh at once cuts the first off), and
// holds the two volumes, read from the player's settings when it starts and
// changed at once by the options panel.
//
// Anyone plays a one-shot sound through PlaySound (a weapon's reload, an
// interface click); with no manager in the scene one is made on the spot.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"

namespace vk {
class AudioClip;
class AudioSource;
class GameObject;
class Transform;
}  // namespace vk

namespace td {

struct Ability;
struct Perk;
class UnitCreep;
class UnitTower;

class AudioManager : public vk::Component {
  VK_COMPONENT(AudioManager)

 public:
  bool dontDestroyOnLoad = true;                  // keep the manager (and its music) across scene loads
  std::vector<vk::AudioSource*> audioSourceList;  // the ten effect sources, made at creation on own children
  static inline float musicVolume = 0.75f;        // 0..1
  static inline float sfxVolume = 0.75f;          // 0..1, the listener's volume every effect is heard at
  std::vector<std::string> musicList;             // clip names of the tracks
  bool playMusic = true;
  bool shuffle = false;                           // pick tracks at random instead of in order
  int currentTrackID = 0;                         // the track order play gives next
  vk::AudioSource* musicSource = nullptr;         // made at creation when there is music
  static inline vk::Handle<AudioManager> instance;
  vk::GameObject* thisObj = nullptr;
  vk::Transform* thisT = nullptr;

  // Clip names of the events' sounds; an empty name plays nothing.
  std::string gameWonSound, gameLostSound, lostLifeSound, newWaveSound, waveClearedSound,
      creepReachDestinationSound, towerDestroyedSound, towerConstructedSound, towerConstructingSound,
      towerSoldSound, towerUpgradedSound, abilityActivatedSound, energyFullSound, fpsModeSound, fpsReloadSound,
      fpsSwitchWeaponSound, perkPurchasedSound;
  // A button of the interface was pressed.
  std::string buttonClickSound;

  // The player's settings the volumes are kept under, in percent.
  static constexpr const char* kMusicVolumeKey = "Velkin_MusicVolume";
  static constexpr const char* kSFXVolumeKey = "Velkin_SFXVolume";
  static constexpr int kDefaultVolumePercent = 80;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Plays a clip on a free effect source, making a manager first when the
  // scene has none.
  static void PlaySound(const std::shared_ptr<vk::AudioClip>& clip);
  // The same by clip name (assets/Sounds, else the synthesiser).
  static void PlaySound(const std::string& clipName);
  // The interface's click, for every button press.
  static void PlayButtonClickSound();
  // Makes a manager (a scene object named "AudioManager") when there is none.
  static void Init();

  // Volumes from 0 to 1, applied at once and kept in the player's settings.
  static void SetSFXVolume(float value);
  static void SetMusicVolume(float value);
  [[nodiscard]] static float GetSFXVolume() { return sfxVolume; }
  [[nodiscard]] static float GetMusicVolume() { return musicVolume; }

 private:
  // What the events play.
  void OnGameOver(bool playerWon);
  void OnLife(int valueChanged);
  void OnNewWave(int) { Play(newWaveClip_); }
  void OnWaveCleared(int) { Play(waveClearedClip_); }
  void OnCreepDestination(UnitCreep&) { Play(creepDestinationClip_); }
  void OnTowerDestroyed(UnitTower&) { Play(towerDestroyedClip_); }
  void OnTowerConstructing(UnitTower&) { Play(towerConstructingClip_); }
  void OnTowerConstructed(UnitTower&) { Play(towerConstructedClip_); }
  void OnTowerUpgraded(UnitTower&) { Play(towerUpgradedClip_); }
  void OnTowerSold(UnitTower&) { Play(towerSoldClip_); }
  void OnAbilityActivated(Ability&) { Play(abilityActivatedClip_); }
  void OnEnergyFull() { Play(energyFullClip_); }
  void OnFPSMode(bool) { Play(fpsModeClip_); }
  void OnFPSReload(bool flag);
  void OnFPSSwitchWeapon() { Play(fpsSwitchWeaponClip_); }
  void OnPerkPurchased(Perk&) { Play(perkPurchasedClip_); }

  void Subscribe(bool on);
  void LoadClips();
  void StartMusic();
  void PlayTrack(int index);
  void MakeEffectSources();
  void Play(const std::shared_ptr<vk::AudioClip>& clip);
  static void ReadSettings();

  bool duplicate_ = false;  // gave way to the manager of an earlier scene
  bool subscribed_ = false;
  std::shared_ptr<vk::AudioClip> gameWonClip_, gameLostClip_, lostLifeClip_, newWaveClip_, waveClearedClip_,
      creepDestinationClip_, towerDestroyedClip_, towerConstructedClip_, towerConstructingClip_, towerSoldClip_,
      towerUpgradedClip_, abilityActivatedClip_, energyFullClip_, fpsModeClip_, fpsReloadClip_,
      fpsSwitchWeaponClip_, perkPurchasedClip_, buttonClickClip_;
  std::vector<std::shared_ptr<vk::AudioClip>> tracks_;  // parallel to musicList, made when first played
};

}  // namespace td
