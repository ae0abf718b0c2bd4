// The audio manager in a bare scene, heard through the recording output a
// run with no window uses: which clip each event of the game plays, on which
// of the ten effect sources, the music's order and the two volumes.
#include <gtest/gtest.h>

#include "abilities/ability.h"
#include "abilities/perk.h"
#include "camera_audio/audio_manager.h"
#include "core/velkin.h"
#include "platform/audio.h"
#include "platform/audio_recorder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"

namespace td {
namespace {

constexpr double kFrame = 1.0 / 60;

class Sounds : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::Time::Reset();
    vk::log::SetEcho(false);
    recorder.Install();
    vk::SceneManager::CreateEmpty("Sounds");
  }
  void TearDown() override {
    vk::Engine::Shutdown();
    vk::AudioListener::SetVolume(1);
  }

  // A manager with every event's clip set, as the maps have it; `tune`
  // sets designer fields before it wakes.
  template <class Tune>
  AudioManager* Manager(Tune tune) {
    vk::GameObject* go = vk::GameObject::Create("AudioManager");
    go->SetActive(false);
    auto* m = go->AddComponent<AudioManager>();
    m->gameWonSound = "snd_game_won";
    m->gameLostSound = "snd_game_lost";
    m->lostLifeSound = "snd_life_lost";
    m->newWaveSound = "snd_wave_start";
    m->waveClearedSound = "snd_wave_cleared";
    m->creepReachDestinationSound = "snd_breach";
    m->towerConstructingSound = "snd_build_start";
    m->towerConstructedSound = "snd_build_done";
    m->towerUpgradedSound = "snd_upgrade";
    m->towerSoldSound = "snd_sell";
    m->towerDestroyedSound = "snd_tower_destroyed";
    m->abilityActivatedSound = "snd_ability_cast";
    m->energyFullSound = "snd_energy_full";
    m->fpsModeSound = "snd_fps_mode";
    m->fpsReloadSound = "reload_carbine";
    m->fpsSwitchWeaponSound = "snd_weapon_switch";
    m->perkPurchasedSound = "snd_perk";
    m->buttonClickSound = "snd_ui_click";
    tune(*m);
    go->SetActive(true);
    return m;
  }
  AudioManager* Manager() {
    return Manager([](AudioManager&) {});
  }

  // The clip names played since the last call.
  std::vector<std::string> Heard() {
    std::vector<std::string> out;
    for (const auto& p : recorder.Plays()) out.push_back(p.clip);
    recorder.Clear();
    return out;
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) vk::Engine::RunFrame(kFrame);
  }

  vk::RecordingAudioOutput recorder;
};

using Strings = std::vector<std::string>;

TEST_F(Sounds, EachEventPlaysItsClip) {
  Manager();
  vk::GameObject* holder = vk::GameObject::Create("Units");
  holder->SetActive(false);
  UnitCreep& creep = *holder->AddComponent<UnitCreep>();
  UnitTower& tower = *holder->AddComponent<UnitTower>();
  Ability ability;
  Perk perk;
  struct Case {
    const char* what;
    std::function<void()> raise;
    Strings heard;
  } cases[] = {
      {"the player wins", [] { Velkin::OnGameOver(true); }, {"snd_game_won"}},
      {"the player loses", [] { Velkin::OnGameOver(false); }, {"snd_game_lost"}},
      {"a life is lost", [] { Velkin::OnLife(-1); }, {"snd_life_lost"}},
      {"a life is gained", [] { Velkin::OnLife(2); }, {}},
      {"a wave starts", [] { Velkin::OnNewWave(1); }, {"snd_wave_start"}},
      {"a wave is cleared", [] { Velkin::OnWaveCleared(0); }, {"snd_wave_cleared"}},
      {"a creep gets through", [&] { Velkin::OnCreepDestination(creep); }, {"snd_breach"}},
      {"a tower goes up", [&] { Velkin::OnTowerConstructing(tower); }, {"snd_build_start"}},
      {"a tower is built", [&] { Velkin::OnTowerConstructed(tower); }, {"snd_build_done"}},
      {"a tower is upgraded", [&] { Velkin::OnTowerUpgraded(tower); }, {"snd_upgrade"}},
      {"a tower is sold", [&] { Velkin::OnTowerSold(tower); }, {"snd_sell"}},
      {"a tower is destroyed", [&] { Velkin::OnUnitTowerDestroyed(tower); }, {"snd_tower_destroyed"}},
      {"an ability fires", [&] { Velkin::OnAbilityActivated(ability); }, {"snd_ability_cast"}},
      {"the energy is full", [] { Velkin::OnEnergyFull(); }, {"snd_energy_full"}},
      {"first person begins and ends", [] { Velkin::OnFPSMode(true); Velkin::OnFPSMode(false); },
       {"snd_fps_mode", "snd_fps_mode"}},
      {"a reload starts", [] { Velkin::OnFPSReload(true); }, {"reload_carbine"}},
      {"a reload ends", [] { Velkin::OnFPSReload(false); }, {}},
      {"the weapon is switched", [] { Velkin::OnFPSSwitchWeapon(); }, {"snd_weapon_switch"}},
      {"a perk is bought", [&] { Velkin::OnPerkPurchased(perk); }, {"snd_perk"}},
      {"a button is pressed", [] { AudioManager::PlayButtonClickSound(); }, {"snd_ui_click"}},
  };
  Heard();
  for (const Case& c : cases) {
    c.raise();
    EXPECT_EQ(Heard(), c.heard) << c.what;
    Frames(120);  // every source free again
  }
}

TEST_F(Sounds, AnEventWithoutAClipPlaysNothing) {
  Manager([](AudioManager& m) { m.newWaveSound.clear(); });
  Heard();
  Velkin::OnNewWave(1);
  Velkin::OnWaveCleared(0);
  EXPECT_EQ(Heard(), Strings{"snd_wave_cleared"});
}

// Ten sources: ten sounds at once use them all; the eleventh cuts the
// first off and takes its place.
TEST_F(Sounds, AnEleventhSoundInOneFrameReusesTheFirstSource) {
  AudioManager* m = Manager();
  ASSERT_EQ(m->audioSourceList.size(), 10u);
  EXPECT_EQ(m->audioSourceList.front()->gameObject()->name(), "AudioSource1");
  EXPECT_EQ(m->audioSourceList.back()->gameObject()->name(), "AudioSource10");
  EXPECT_EQ(m->audioSourceList.front()->gameObject()->transform().parent(), &m->transform());
  Heard();
  for (int i = 0; i < 10; ++i) Velkin::OnNewWave(i + 1);
  auto plays = recorder.Plays();
  ASSERT_EQ(plays.size(), 10u);
  const std::uint32_t firstVoice = plays.front().voice;
  for (vk::AudioSource* s : m->audioSourceList) EXPECT_TRUE(s->isPlaying());
  Velkin::OnGameOver(true);
  plays = recorder.Plays();
  ASSERT_EQ(plays.size(), 11u);
  EXPECT_EQ(plays.back().clip, "snd_game_won");
  EXPECT_TRUE(recorder.Find(firstVoice)->stopped);
  EXPECT_EQ(m->audioSourceList.front()->clip->name, "snd_game_won");
  for (std::size_t i = 1; i < 10; ++i) {
    EXPECT_EQ(m->audioSourceList[i]->clip->name, "snd_wave_start");
    EXPECT_FALSE(recorder.Find(plays[i].voice)->stopped);
  }
  // Once the early ones have ended, the first free source takes the next.
  Frames(70);  // 1.2 s: the horn calls (1 s) are over, the fanfare (1.6 s) is not
  Velkin::OnLife(-1);
  EXPECT_EQ(m->audioSourceList[1]->clip->name, "snd_life_lost");
}

// In order, the tracks follow one another and the list starts again after
// the third; the music is heard at the music volume, not the effects'.
TEST_F(Sounds, MusicPlaysTheTracksInOrderAndComesRound) {
  vk::Store().SetInt("Velkin_MusicVolume", 60);
  vk::Store().SetInt("Velkin_SFXVolume", 20);
  AudioManager* m = Manager([](AudioManager& a) { a.musicList = {"snd_sell", "snd_upgrade", "snd_perk"}; });
  ASSERT_NE(m->musicSource, nullptr);
  EXPECT_TRUE(m->musicSource->ignoreListenerVolume);
  std::vector<std::string> order;
  std::vector<int> nextIds;
  Strings heard = Heard();
  for (int i = 0; i < 300 && order.size() < 5; ++i) {
    for (const auto& p : recorder.Plays()) EXPECT_FLOAT_EQ(p.volume, 0.6f) << p.clip;
    for (const std::string& clip : heard) {
      order.push_back(clip);
      nextIds.push_back(m->currentTrackID);
    }
    Frames(1);
    heard = Heard();
  }
  EXPECT_EQ(order, (Strings{"snd_sell", "snd_upgrade", "snd_perk", "snd_sell", "snd_upgrade"}));
  EXPECT_EQ(nextIds, (std::vector<int>{1, 2, 0, 1, 2}));
  EXPECT_FLOAT_EQ(vk::AudioListener::volume(), 0.2f);
}

TEST_F(Sounds, ShuffledMusicKeepsPlayingTracksOfTheList) {
  AudioManager* m = Manager([](AudioManager& a) {
    a.musicList = {"snd_sell", "snd_upgrade"};
    a.shuffle = true;
  });
  Strings heard;
  for (int i = 0; i < 400; ++i) {
    for (const std::string& clip : Heard()) heard.push_back(clip);
    Frames(1);
  }
  EXPECT_GE(heard.size(), 6u);
  for (const std::string& clip : heard) EXPECT_TRUE(clip == "snd_sell" || clip == "snd_upgrade") << clip;
  EXPECT_TRUE(m->musicSource->isPlaying() || !heard.empty());
}

// The options panel moves the volumes: heard at once and kept in the
// player's settings for the next run.
TEST_F(Sounds, VolumesApplyAtOnceAndAreKept) {
  AudioManager* m = Manager([](AudioManager& a) { a.musicList = {"snd_game_lost"}; });
  EXPECT_FLOAT_EQ(AudioManager::GetMusicVolume(), 0.8f);  // nothing stored yet: 80 %
  EXPECT_FLOAT_EQ(AudioManager::GetSFXVolume(), 0.8f);
  const std::uint32_t musicVoice = recorder.Plays().back().voice;
  AudioManager::SetMusicVolume(0.25f);
  EXPECT_FLOAT_EQ(recorder.Find(musicVoice)->volume, 0.25f);
  EXPECT_EQ(vk::Store().GetInt("Velkin_MusicVolume"), 25);
  Velkin::OnNewWave(1);
  const std::uint32_t effectVoice = recorder.Plays().back().voice;
  AudioManager::SetSFXVolume(0.5f);
  EXPECT_FLOAT_EQ(recorder.Find(effectVoice)->volume, 0.5f);
  EXPECT_FLOAT_EQ(recorder.Find(musicVoice)->volume, 0.25f);  // the music keeps its own
  EXPECT_EQ(vk::Store().GetInt("Velkin_SFXVolume"), 50);
  AudioManager::SetSFXVolume(3);
  EXPECT_FLOAT_EQ(AudioManager::GetSFXVolume(), 1);
  EXPECT_NE(m, nullptr);
}

TEST_F(Sounds, PlaySoundWithNoManagerMakesOne) {
  ASSERT_FALSE(AudioManager::instance);
  AudioManager::PlaySound("snd_sell");
  AudioManager* m = AudioManager::instance.get();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject()->name(), "AudioManager");
  EXPECT_EQ(m->audioSourceList.size(), 10u);
  EXPECT_EQ(m->musicSource, nullptr);
  EXPECT_EQ(Heard(), Strings{"snd_sell"});
  AudioManager::PlaySound(std::shared_ptr<vk::AudioClip>{});
  AudioManager::PlaySound("");
  EXPECT_EQ(Heard(), Strings{});
}

// The manager of the first scene lives on; one placed in the next scene
// gives way to it, and nothing is heard twice.
TEST_F(Sounds, TheFirstScenesManagerOutlivesTheNext) {
  AudioManager* first = Manager([](AudioManager& a) { a.musicList = {"snd_game_lost"}; });
  vk::SceneManager::RegisterCodeScene("Next", [this] {
    Manager();
    return true;
  });
  ASSERT_TRUE(vk::SceneManager::LoadNow("Next"));
  Frames(2);
  EXPECT_EQ(AudioManager::instance.get(), first);
  EXPECT_EQ(vk::FindObjectsOfType<AudioManager>().size(), 1u);
  Heard();
  Velkin::OnNewWave(1);
  EXPECT_EQ(Heard(), Strings{"snd_wave_start"});
}

}  // namespace
}  // namespace td
