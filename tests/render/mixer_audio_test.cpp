// Sound through the mixer on a machine with no sound card: the game falls
// back to a silent driver, says so once, and sources still play and stop.
#include "core/object_pool.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/gl/mixer_audio.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(MixerAudio, PlaysAndStopsWithoutASoundCard) {
  // Force the first attempt to fail the way a machine without ALSA devices does.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  vk::LogCapture log;
  auto out = vk::gl::OpenMixerAudio();
  ASSERT_TRUE(out);
  EXPECT_TRUE(log.HasFragment("the game plays silently"));
  EXPECT_EQ(vk::AudioOutput::instance, out.get());

  vk::SceneManager::CreateEmpty("Test");
  auto* src = vk::GameObject::Create("Sfx")->AddComponent<vk::AudioSource>();
  src->clip = vk::SynthesizeClip("snd_game_lost");
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  src->SetVolume(0.3f);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  vk::Engine::Shutdown();
  out.reset();
  EXPECT_EQ(vk::AudioOutput::instance, nullptr);
}

// Through the mixer, a pooled shot copy starts its clip as it appears, and
// the clip keeps playing after the shot is back in the pool.
TEST(MixerAudio, APooledShotSoundsThroughTheMixer) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto out = vk::gl::OpenMixerAudio();
  ASSERT_TRUE(out);
  vk::log::SetEcho(false);
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  vk::SceneManager::CreateEmpty("Test");
  td::ObjectPoolManager::Init();
  vk::GameObject* tmpl = vk::Resources::Load("Prefabs/Shots/HowitzerShell");
  ASSERT_NE(tmpl, nullptr);
  vk::GameObject* shell = td::ObjectPoolManager::Spawn(tmpl, {0, 1, 0}, glm::quat(1, 0, 0, 0));
  vk::Engine::RunFrame(1.0 / 60);
  auto* src = shell->GetComponent<vk::AudioSource>();
  ASSERT_NE(src, nullptr);
  EXPECT_EQ(src->clip->name, "snd_howitzer_boom");
  EXPECT_TRUE(src->isPlaying());
  td::ObjectPoolManager::Unspawn(shell);
  EXPECT_TRUE(src->isPlaying());
  vk::Engine::Shutdown();
  vk::Resources::UnloadAll();
  out.reset();
}

// The game's clips live for the whole run, longer than the mixer: closing
// the mixer gives back every sound it loaded for them (the music alone is
// some sixty megabytes once decoded), and a later mixer plays them again.
TEST(MixerAudio, ClosingTheMixerGivesBackTheSoundsItLoaded) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  vk::log::SetEcho(false);
  const std::shared_ptr<vk::AudioClip> clips[] = {vk::SynthesizeClip("snd_game_lost"),
                                                  vk::SynthesizeClip("snd_wave_start")};
  for (const auto& clip : clips) ASSERT_TRUE(clip);
  // A first mixer opened and closed: what SDL keeps of its own after that
  // stays the same however often the mixer comes and goes.
  // With the event loop up (an earlier test in this process opened a
  // window), opening a device queues device events; the queue keeps its
  // entries for reuse, so they are drained before each count.
  const auto drained = [] {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return SDL_GetNumAllocations();
  };
  vk::gl::OpenMixerAudio().reset();
  const int before = drained();
  for (int session = 0; session < 2; ++session) {
    SCOPED_TRACE(session);
    auto out = vk::gl::OpenMixerAudio();
    ASSERT_TRUE(out);
    for (const auto& clip : clips) EXPECT_NE(out->Play(*clip, 1.0f, false), 0u);
    EXPECT_NE(out->Play(*clips[0], 1.0f, true), 0u);
    out.reset();
    EXPECT_EQ(drained(), before);
  }
}

}  // namespace
