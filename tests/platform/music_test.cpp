// The game's three music loops, made by the synthesiser: each lasts about a
// minute and a half, ends on its bar line, never clips and never falls
// silent for a stretch a player would notice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio.h"

namespace {

TEST(Music, EachLoopIsAMinuteAndAHalfOfSoundWithoutGaps) {
  struct Track {
    const char* name;
    double seconds;  // bars x beats a bar x 60 / bpm
  } tracks[] = {{"music_base_march", 36 * 4 * 60.0 / 100}, {"music_desert_drive", 40 * 4 * 60.0 / 110},
                {"music_meadow", 36 * 4 * 60.0 / 95}};
  for (const Track& t : tracks) {
    const auto clip = vk::SynthesizeClip(t.name);
    ASSERT_NE(clip, nullptr) << t.name;
    EXPECT_EQ(clip->name, t.name);
    EXPECT_NEAR(clip->length(), t.seconds, 0.01) << t.name;
    int peak = 0;
    for (std::int16_t s : clip->samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_LE(peak, 32767 * 0.86) << t.name;
    EXPECT_GE(peak, 32767 * 0.80) << t.name;
    // Every second carries sound at a level a listener hears.
    const std::size_t second = std::size_t(clip->sampleRate);
    for (std::size_t at = 0; at + second <= clip->samples.size(); at += second) {
      double sum = 0;
      for (std::size_t i = at; i < at + second; ++i) sum += double(clip->samples[i]) * clip->samples[i];
      EXPECT_GT(std::sqrt(sum / double(second)), 32767 * 0.02) << t.name << " at " << at / second << " s";
    }
  }
  EXPECT_EQ(vk::SynthesizeMusic("music_elevator"), nullptr);
  EXPECT_EQ(vk::SynthesizeMusic("snd_wave_start"), nullptr);
  EXPECT_NE(vk::SynthesizeClip("snd_ui_click"), nullptr);
}

}  // namespace
