// Sound without a sound card: the synthesised clips, WAV files, and sources
// that keep time by the clock so the game behaves the same with no output.
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

TEST(Synth, EverySoundOfTheGameIsMadeAtItsLengthAndIsNotSilent) {
  struct Case {
    const char* name;
    float seconds;
  };
  const Case cases[] = {
      {"snd_wave_start", 1.0f},     {"snd_wave_cleared", 0.8f}, {"snd_life_lost", 0.4f},
      {"snd_game_won", 1.6f},       {"snd_game_lost", 2.0f},    {"snd_sell", 0.5f},
      {"snd_sentry_shot", 0.05f},   {"snd_mortar_thump", 0.4f}, {"snd_explosion_huge", 2.5f},
      {"snd_napalm", 4.0f},         {"snd_hit_small", 0.05f},   {"snd_fps_mode", 0.7f},
      {"snd_precision", 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = vk::SynthesizeClip(c.name);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), c.seconds, c.seconds * 0.25f + 0.02f);
    int peak = 0;
    for (std::int16_t s : clip->samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 3000);
    EXPECT_LE(peak, 32767);
  }
  EXPECT_FALSE(vk::SynthesizeClip("snd_no_such_sound"));
}

TEST(Synth, WavFilesRoundTripAndWinOverTheSynthesiser) {
  auto clip = vk::SynthesizeClip("snd_grenade_pop");
  ASSERT_TRUE(clip);
  const std::string dir = testing::TempDir();
  {
    const auto bytes = clip->ToWav();
    std::ofstream out(dir + "/snd_grenade_pop.wav", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::string error;
  vk::AudioClip back;
  ASSERT_TRUE(vk::AudioClip::LoadWav(dir + "/snd_grenade_pop.wav", &back, &error)) << error;
  EXPECT_EQ(back.name, "snd_grenade_pop");
  EXPECT_EQ(back.samples, clip->samples);
  EXPECT_EQ(back.sampleRate, 44100);
  // A file in the sounds folder is what plays; an unknown name says what is missing.
  {
    std::ofstream out(dir + "/snd_sell.wav", std::ios::binary);
    const auto bytes = back.ToWav();
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  auto loaded = vk::LoadSound(dir, "snd_sell", &error);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->samples.size(), clip->samples.size());
  EXPECT_FALSE(vk::LoadSound(dir, "snd_missing", &error));
  EXPECT_EQ(error, "no sound 'snd_missing' (no " + dir + "/snd_missing.wav and no synthesised sound of that name)");
  {
    std::ofstream out(dir + "/broken.wav", std::ios::binary);
    out.write("RIFF....WAVEfmt \x10\0\0\0", 20);
  }
  EXPECT_FALSE(vk::AudioClip::LoadWav(dir + "/broken.wav", &back, &error));
  EXPECT_EQ(error, dir + "/broken.wav: a chunk runs past the end of the file");
}

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { vk::SceneManager::CreateEmpty("Test"); }
  void TearDown() override {
    vk::AudioListener::SetVolume(1.0f);
    vk::Engine::Shutdown();
  }
};

TEST_F(AudioSourceTest, WithoutOutputASoundPlaysForItsLengthByTheClock) {
  ASSERT_EQ(vk::AudioOutput::instance, nullptr);
  auto* src = vk::GameObject::Create("Sfx")->AddComponent<vk::AudioSource>();
  src->clip = vk::SynthesizeClip("snd_life_lost");  // 0.4 s
  vk::Engine::RunFrame(1.0 / 60);
  EXPECT_FALSE(src->isPlaying());
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  for (int i = 0; i < 12; ++i) vk::Engine::RunFrame(1.0 / 60);  // 0.2 s
  EXPECT_TRUE(src->isPlaying());
  for (int i = 0; i < 18; ++i) vk::Engine::RunFrame(1.0 / 60);  // 0.5 s
  EXPECT_FALSE(src->isPlaying());
  src->loop = true;
  src->Play();
  for (int i = 0; i < 60; ++i) vk::Engine::RunFrame(1.0 / 60);
  EXPECT_TRUE(src->isPlaying());
  src->gameObject()->SetActive(false);  // disabling stops it
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, ListenerVolumeScalesAllButSourcesThatIgnoreIt) {
  auto* sfx = vk::GameObject::Create("Sfx")->AddComponent<vk::AudioSource>();
  auto* music = vk::GameObject::Create("Music")->AddComponent<vk::AudioSource>();
  sfx->volume = 0.8f;
  music->volume = 0.75f;
  music->ignoreListenerVolume = true;
  vk::AudioListener::SetVolume(0.5f);
  EXPECT_FLOAT_EQ(sfx->effectiveVolume(), 0.4f);
  EXPECT_FLOAT_EQ(music->effectiveVolume(), 0.75f);
  vk::AudioListener::SetVolume(3.0f);
  EXPECT_FLOAT_EQ(vk::AudioListener::volume(), 1.0f);
}

// A source set to play on awake plays each time its object is switched on,
// as a pooled copy is for each use; switched off it falls silent.
TEST_F(AudioSourceTest, PlayOnAwakePlaysAgainEachTimeTheObjectIsSwitchedOn) {
  vk::GameObject* go = vk::GameObject::Create("Blast");
  auto* src = go->AddComponent<vk::AudioSource>();
  src->clip = vk::SynthesizeClip("snd_life_lost");  // 0.4 s
  src->playOnAwake = true;
  vk::Engine::RunFrame(1.0 / 60);
  EXPECT_TRUE(src->isPlaying());
  go->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  for (int i = 0; i < 60; ++i) vk::Engine::RunFrame(1.0 / 60);
  go->SetActive(true);
  EXPECT_TRUE(src->isPlaying());  // at once, from the start of the clip
  for (int i = 0; i < 18; ++i) vk::Engine::RunFrame(1.0 / 60);  // 0.3 s
  EXPECT_TRUE(src->isPlaying());
  for (int i = 0; i < 9; ++i) vk::Engine::RunFrame(1.0 / 60);
  EXPECT_FALSE(src->isPlaying());
}

// A sound output that records what it is asked to do.
class RecordingOutput : public vk::AudioOutput {
 public:
  RecordingOutput() { instance = this; }
  ~RecordingOutput() override { instance = nullptr; }
  std::uint32_t Play(const vk::AudioClip&, float, bool) override {
    live.push_back(++last);
    return last;
  }
  void Stop(std::uint32_t voice) override {
    stopped.push_back(voice);
    std::erase(live, voice);
  }
  void SetVolume(std::uint32_t, float) override {}
  [[nodiscard]] bool IsPlaying(std::uint32_t voice) const override {
    return std::find(live.begin(), live.end(), voice) != live.end();
  }
  std::uint32_t last = 0;
  std::vector<std::uint32_t> live, stopped;
};

// A source that rings out lets its one-shot sound finish when its object is
// switched off or plays it again; a looping sound never rings out, and an
// ordinary source still stops.
TEST_F(AudioSourceTest, ARingingOneShotIsNeverCutShort) {
  struct Case {
    const char* what;
    bool ringOut, loop;
    std::vector<std::uint32_t> stoppedByReplay, stoppedBySwitchOff;
  };
  const Case cases[] = {
      {"rings out", true, false, {}, {}},
      {"loops", true, true, {1}, {2}},
      {"ordinary", false, false, {1}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingOutput out;
    vk::GameObject* go = vk::GameObject::Create("Shot");
    auto* src = go->AddComponent<vk::AudioSource>();
    src->clip = vk::SynthesizeClip("snd_rail_crack");
    src->ringOut = c.ringOut;
    src->loop = c.loop;
    src->Play();
    src->Play();
    EXPECT_EQ(out.stopped, c.stoppedByReplay);
    EXPECT_TRUE(src->isPlaying());
    out.stopped.clear();
    go->SetActive(false);
    EXPECT_EQ(out.stopped, c.stoppedBySwitchOff);
    EXPECT_EQ(src->isPlaying(), c.ringOut && !c.loop);
    vk::DestroyImmediate(go);
  }
}

}  // namespace
