/*
 * Plays the game's music and its sound effects from one shared manager. Creation reads the stored
 * volumes, loads the clips, starts the music and builds a fixed pool of effect sources. After
 * that, game events reach handlers that play a clip through the pool, while the per-frame update
 * only moves the music on. Effects follow the listener's volume and music has its own, so the two
 * settings stay independent. Static calls go through the shared instance, which is the first
 * manager to wake.
 */
#include "camera_audio/audio_manager.h"

#include "core/velkin.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/player_store.h"
#include "platform/random.h"
#include "platform/registry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace td {

namespace {

constexpr int kEffectSources = 10;

// An empty name gives a null clip, which Play ignores, so a sound left blank is silent.
std::shared_ptr<vk::AudioClip> ClipOf(const std::string& name) {
  return name.empty() ? nullptr : vk::SoundClip(name);
}

float Percent(int value) { return float(std::clamp(value, 0, 100)) / 100.0f; }
// Rounds to the nearest percent instead of cutting off: 0.678 is stored as 68, not 67.
int ToPercent(float value) { return int(std::lround(std::clamp(value, 0.0f, 1.0f) * 100.0f)); }

}  // namespace

// ============================================================ called once at creation

// The manager of the first scene wins: one placed in a later scene goes.
void AudioManager::Awake() {
  if (AudioManager* earlier = instance.get(); earlier != nullptr && earlier != this) {
    // Set before the destroy call, so that OnEnable and Update do nothing if they still run on
    // this object.
    duplicate_ = true;
    vk::Destroy(gameObject());
    return;
  }
  instance = this;
  thisObj = gameObject();
  thisT = &transform();
  if (dontDestroyOnLoad && thisT->parent() == nullptr) vk::DontDestroyOnLoad(thisObj);
  // The settings come first because StartMusic copies the music volume into its source.
  ReadSettings();
  LoadClips();
  StartMusic();
  MakeEffectSources();
  // The effects volume is set on the listener, so the pooled sources need no volume of their own.
  vk::AudioListener::SetVolume(sfxVolume);
}

// The two volumes start from the player's settings (in percent).
void AudioManager::ReadSettings() {
  // Percent clamps what was stored, so a value of 150 plays as full volume.
  musicVolume = Percent(vk::Store().GetInt(kMusicVolumeKey, kDefaultVolumePercent));
  sfxVolume = Percent(vk::Store().GetInt(kSFXVolumeKey, kDefaultVolumePercent));
}

void AudioManager::LoadClips() {
  gameWonClip_ = ClipOf(gameWonSound);
  gameLostClip_ = ClipOf(gameLostSound);
  lostLifeClip_ = ClipOf(lostLifeSound);
  newWaveClip_ = ClipOf(newWaveSound);
  waveClearedClip_ = ClipOf(waveClearedSound);
  creepDestinationClip_ = ClipOf(creepReachDestinationSound);
  towerDestroyedClip_ = ClipOf(towerDestroyedSound);
  towerConstructedClip_ = ClipOf(towerConstructedSound);
  towerConstructingClip_ = ClipOf(towerConstructingSound);
  towerSoldClip_ = ClipOf(towerSoldSound);
  towerUpgradedClip_ = ClipOf(towerUpgradedSound);
  abilityActivatedClip_ = ClipOf(abilityActivatedSound);
  energyFullClip_ = ClipOf(energyFullSound);
  fpsModeClip_ = ClipOf(fpsModeSound);
  fpsReloadClip_ = ClipOf(fpsReloadSound);
  fpsSwitchWeaponClip_ = ClipOf(fpsSwitchWeaponSound);
  perkPurchasedClip_ = ClipOf(perkPurchasedSound);
  buttonClickClip_ = ClipOf(buttonClickSound);
}

// The music has a source of its own, heard at the music volume whatever the
// effects volume is. In order play the next track after the first is the
// second; shuffled, any track may follow (drawn from the stream of looks,
// so music never shifts the game's own random numbers).
void AudioManager::StartMusic() {
  if (!playMusic || musicList.empty()) return;
  musicSource = thisObj->AddComponent<vk::AudioSource>();
  musicSource->loop = false;
  musicSource->ignoreListenerVolume = true;
  musicSource->volume = musicVolume;
  // One empty slot per track; PlayTrack fills a slot when its track is first played, so a long
  // list is not loaded at the start.
  tracks_.assign(musicList.size(), nullptr);
  const int count = int(musicList.size());
  if (shuffle) currentTrackID = vk::Random::Visual().Range(0, count);
  // The starting track is a designer's field and may lie outside the list, so it is brought into
  // range before use.
  currentTrackID = std::clamp(currentTrackID, 0, count - 1);
  PlayTrack(currentTrackID);
  // In order play the ID now names the track due next. With three tracks and a start at 2, track 2
  // plays and the ID wraps to 0.
  if (!shuffle) currentTrackID = (currentTrackID + 1) % count;
}

void AudioManager::PlayTrack(int index) {
  if (musicSource == nullptr || index < 0 || index >= int(musicList.size())) return;
  // A reference into the slot, so the clip loaded below is kept for the next time round.
  std::shared_ptr<vk::AudioClip>& track = tracks_[std::size_t(index)];
  if (!track) track = ClipOf(musicList[std::size_t(index)]);
  musicSource->clip = track;
  musicSource->Play();
}

void AudioManager::MakeEffectSources() {
  audioSourceList.clear();
  for (int i = 1; i <= kEffectSources; ++i) {
    vk::GameObject* child = vk::GameObject::Create("AudioSource" + std::to_string(i), thisObj);
    child->transform().SetLocalPosition(glm::vec3(0.0f));
    auto* source = child->AddComponent<vk::AudioSource>();
    source->playOnAwake = false;
    source->loop = false;
    audioSourceList.push_back(source);
  }
}

void AudioManager::OnEnable() {
  // A duplicate must not listen, or each event would be played by two managers.
  if (!duplicate_) Subscribe(true);
}

void AudioManager::OnDisable() { Subscribe(false); }

void AudioManager::OnDestroy() {
  Subscribe(false);
  // A duplicate being destroyed also comes through here, and it must leave the surviving manager's
  // instance in place.
  if (instance.Refers(this)) instance.Reset();
}

// ============================================================ called every frame

// A track that has ended gives way to the next one.
void AudioManager::Update() {
  // The music source stays null when music is off or the list is empty, so there is nothing to
  // move on.
  if (duplicate_ || musicSource == nullptr || musicSource->isPlaying()) return;
  const int count = int(musicList.size());
  if (count == 0) return;
  if (shuffle) {
    // The draw does not exclude the track that just ended, so it can play twice in a row.
    PlayTrack(vk::Random::Visual().Range(0, count));
    return;
  }
  currentTrackID = std::clamp(currentTrackID, 0, count - 1);
  // Played first and advanced afterwards, matching StartMusic, so the ID keeps naming the next
  // track due.
  PlayTrack(currentTrackID);
  currentTrackID = (currentTrackID + 1) % count;
}

// ============================================================ effects

// The first free source plays the clip; with all ten busy the first one
// is cut off for it.
void AudioManager::Play(const std::shared_ptr<vk::AudioClip>& clip) {
  if (!clip || audioSourceList.empty()) return;
  vk::AudioSource* source = audioSourceList.front();
  for (vk::AudioSource* s : audioSourceList) {
    if (!s->isPlaying()) {
      source = s;
      break;
    }
  }
  source->clip = clip;
  source->Play();
}

void AudioManager::PlaySound(const std::shared_ptr<vk::AudioClip>& clip) {
  // Checked before Init, so a request with no clip does not create a manager.
  if (!clip) return;
  if (!instance) Init();
  // Read again because Init may have just created the manager, whose Awake sets the instance.
  if (AudioManager* m = instance.get()) m->Play(clip);
}

void AudioManager::PlaySound(const std::string& clipName) { PlaySound(ClipOf(clipName)); }

// Unlike PlaySound this creates no manager: the click clip belongs to the manager, so without one
// there is nothing to play.
void AudioManager::PlayButtonClickSound() {
  if (AudioManager* m = instance.get()) m->Play(m->buttonClickClip_);
}

void AudioManager::Init() {
  if (instance) return;
  // A manager made this way has the fields' default values, as no scene data fills them in.
  vk::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
}

void AudioManager::OnGameOver(bool playerWon) { Play(playerWon ? gameWonClip_ : gameLostClip_); }

void AudioManager::OnLife(int valueChanged) {
  // Only a loss is heard; a gained life or a change of zero stays silent.
  if (valueChanged < 0) Play(lostLifeClip_);
}

void AudioManager::OnFPSReload(bool flag) {
  if (flag) Play(fpsReloadClip_);
}

void AudioManager::Subscribe(bool on) {
  // Makes repeated calls harmless: OnDisable followed by OnDestroy unsubscribes once, and a
  // duplicate that never subscribed removes nothing.
  if (on == subscribed_) return;
  subscribed_ = on;
  // One list serves both directions, so an event added below is also released. Each handler is
  // rebuilt from the same method and object, which is how unsubscribing finds the one added
  // earlier.
  auto hook = [on](auto& event, auto handler) {
    if (on) {
      event.Subscribe(handler);
    } else {
      event.Unsubscribe(handler);
    }
  };
  hook(Velkin::onGameOverE, Velkin::GameOverHandler::Of<&AudioManager::OnGameOver>(this));
  hook(Velkin::onLifeE, Velkin::LifeHandler::Of<&AudioManager::OnLife>(this));
  hook(Velkin::onNewWaveE, Velkin::NewWaveHandler::Of<&AudioManager::OnNewWave>(this));
  hook(Velkin::onWaveClearedE, Velkin::WaveClearedHandler::Of<&AudioManager::OnWaveCleared>(this));
  hook(Velkin::onCreepDestinationE, Velkin::CreepDestinationHandler::Of<&AudioManager::OnCreepDestination>(this));
  hook(Velkin::onTowerDestroyedE, Velkin::TowerDestroyedHandler::Of<&AudioManager::OnTowerDestroyed>(this));
  hook(Velkin::onTowerConstructingE, Velkin::TowerConstructingHandler::Of<&AudioManager::OnTowerConstructing>(this));
  hook(Velkin::onTowerConstructedE, Velkin::TowerConstructedHandler::Of<&AudioManager::OnTowerConstructed>(this));
  hook(Velkin::onTowerUpgradedE, Velkin::TowerUpgradedHandler::Of<&AudioManager::OnTowerUpgraded>(this));
  hook(Velkin::onTowerSoldE, Velkin::TowerSoldHandler::Of<&AudioManager::OnTowerSold>(this));
  hook(Velkin::onAbilityActivatedE, Velkin::AbilityActivatedHandler::Of<&AudioManager::OnAbilityActivated>(this));
  hook(Velkin::onEnergyFullE, Velkin::EnergyFullHandler::Of<&AudioManager::OnEnergyFull>(this));
  hook(Velkin::onFPSModeE, Velkin::FPSModeHandler::Of<&AudioManager::OnFPSMode>(this));
  hook(Velkin::onFPSReloadE, Velkin::FPSReloadHandler::Of<&AudioManager::OnFPSReload>(this));
  hook(Velkin::onFPSSwitchWeaponE, Velkin::FPSSwitchWeaponHandler::Of<&AudioManager::OnFPSSwitchWeapon>(this));
  hook(Velkin::onPerkPurchasedE, Velkin::PerkPurchasedHandler::Of<&AudioManager::OnPerkPurchased>(this));
}

// ============================================================ volumes

void AudioManager::SetSFXVolume(float value) {
  sfxVolume = std::clamp(value, 0.0f, 1.0f);
  vk::AudioListener::SetVolume(sfxVolume);
  // Stored as a percent, the form ReadSettings expects when the next manager wakes.
  vk::Store().SetInt(kSFXVolumeKey, ToPercent(sfxVolume));
}

void AudioManager::SetMusicVolume(float value) {
  musicVolume = std::clamp(value, 0.0f, 1.0f);
  // With no manager or no music playing, the value is still kept and stored, and StartMusic
  // applies it later.
  if (AudioManager* m = instance.get(); m != nullptr && m->musicSource != nullptr) m->musicSource->SetVolume(musicVolume);
  vk::Store().SetInt(kMusicVolumeKey, ToPercent(musicVolume));
}

// ============================================================ designer-set fields

VK_REGISTER_COMPONENT(AudioManager, f) {
  // The volumes are not registered here because they come from the player's settings. Each string
  // is the name a field is registered under, so renaming a member need not change it.
  f.Add("dontDestroyOnLoad", &AudioManager::dontDestroyOnLoad);
  f.Add("musicList", &AudioManager::musicList);
  f.Add("playMusic", &AudioManager::playMusic);
  f.Add("shuffle", &AudioManager::shuffle);
  f.Add("currentTrackID", &AudioManager::currentTrackID);
  f.Add("gameWonSound", &AudioManager::gameWonSound);
  f.Add("gameLostSound", &AudioManager::gameLostSound);
  f.Add("lostLifeSound", &AudioManager::lostLifeSound);
  f.Add("newWaveSound", &AudioManager::newWaveSound);
  f.Add("waveClearedSound", &AudioManager::waveClearedSound);
  f.Add("creepReachDestinationSound", &AudioManager::creepReachDestinationSound);
  f.Add("towerDestroyedSound", &AudioManager::towerDestroyedSound);
  f.Add("towerConstructedSound", &AudioManager::towerConstructedSound);
  f.Add("towerConstructingSound", &AudioManager::towerConstructingSound);
  f.Add("towerSoldSound", &AudioManager::towerSoldSound);
  f.Add("towerUpgradedSound", &AudioManager::towerUpgradedSound);
  f.Add("abilityActivatedSound", &AudioManager::abilityActivatedSound);
  f.Add("energyFullSound", &AudioManager::energyFullSound);
  f.Add("fpsModeSound", &AudioManager::fpsModeSound);
  f.Add("fpsReloadSound", &AudioManager::fpsReloadSound);
  f.Add("fpsSwitchWeaponSound", &AudioManager::fpsSwitchWeaponSound);
  f.Add("perkPurchasedSound", &AudioManager::perkPurchasedSound);
  f.Add("buttonClickSound", &AudioManager::buttonClickSound);
}

}  // namespace td
