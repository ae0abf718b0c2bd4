// Sound through the mixer on a machine with no sound card: the game falls
// back to a silent driver, says so once, and sources still play and stop.
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/gl/mixer_audio.h"
#include "platform/log.h"
#include "platform/scene.h"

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

}  // namespace
