// The sound output of windowless runs: it hears nothing and writes down
// every clip, answering "still playing?" by the clock.
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/audio_recorder.h"
#include "platform/time.h"

namespace {

// Plays made-up clips into the recording output and checks what it wrote down. Clip fills them
// with silence at 1000 samples a second, so 0.5 s is 500 samples and the length is easy to set.
// Whether a voice still plays depends on the shared game clock, which is why each test resets it
// before the first Play.
vk::AudioClip Clip(const std::string& name, float seconds) {
  vk::AudioClip c;
  c.name = name;
  c.sampleRate = 1000;
  c.samples.assign(std::size_t(seconds * 1000), 0);
  return c;
}

TEST(RecordingAudio, PlaysEndByTheClockOrWhenStopped) {
  vk::Time::Reset();
  vk::RecordingAudioOutput out;
  const vk::AudioClip shot = Clip("shot", 0.5f), hum = Clip("hum", 0.1f);
  const std::uint32_t a = out.Play(shot, 0.7f, false);
  const std::uint32_t b = out.Play(hum, 1.0f, true);
  const std::uint32_t c = out.Play(shot, 0.2f, false);
  EXPECT_TRUE(out.IsPlaying(a) && out.IsPlaying(b) && out.IsPlaying(c));
  out.Stop(c);
  out.SetVolume(a, 0.3f);
  // One jump of 0.6 s passes the end of both clips, 0.5 s and 0.1 s, so only looping can keep the
  // hum alive.
  vk::Time::BeginFrame(0.6);
  EXPECT_FALSE(out.IsPlaying(a));  // over
  EXPECT_TRUE(out.IsPlaying(b));   // loops until stopped
  EXPECT_FALSE(out.IsPlaying(c));
  EXPECT_TRUE(out.Find(c)->stopped);
  EXPECT_FALSE(out.Find(a)->stopped);  // it ended, nobody cut it off
  // Stopping a voice that has already run out leaves its record unchanged.
  out.Stop(a);
  EXPECT_FALSE(out.Find(a)->stopped);
  EXPECT_FLOAT_EQ(out.Find(a)->volume, 0.3f);
  EXPECT_EQ(out.Count("shot"), 2);
  EXPECT_EQ(out.CountsJson(), R"({"hum":1,"shot":2})");
  // Numbers that Play never gave out count as not playing.
  EXPECT_FALSE(out.IsPlaying(0));
  EXPECT_FALSE(out.IsPlaying(99));
}

// Only the latest plays are kept in order; the counts keep everything.
TEST(RecordingAudio, KeepsTheLatestPlaysInOrder) {
  vk::Time::Reset();
  vk::RecordingAudioOutput out;
  const vk::AudioClip tick = Clip("tick", 0.01f), say = Clip("say \"hi\"", 0.01f);
  std::uint32_t first = 0, last = 0;
  // Even turns play one clip and odd turns the other, so the 612 plays split into 306 each.
  for (std::size_t i = 0; i < vk::RecordingAudioOutput::kKept + 100; ++i) {
    last = out.Play(i % 2 ? tick : say, float(i % 10) / 10, false);
    if (i == 0) first = last;
  }
  const auto plays = out.Plays();
  ASSERT_EQ(plays.size(), vk::RecordingAudioOutput::kKept);
  EXPECT_EQ(plays.back().voice, last);
  // Voice numbers rise by one per play, so the oldest kept is found by counting back: with 512
  // kept and a last voice of 612 it would be 101.
  EXPECT_EQ(plays.front().voice, last - vk::RecordingAudioOutput::kKept + 1);
  // A voice pushed out of the kept list can no longer be looked up, though the total still
  // includes it.
  EXPECT_EQ(out.Find(first), nullptr);
  EXPECT_EQ(out.total(), (long long)vk::RecordingAudioOutput::kKept + 100);
  EXPECT_EQ(out.CountsJson(), R"({"say \"hi\"":306,"tick":306})");
  out.Clear();
  EXPECT_TRUE(out.Plays().empty());
  const std::uint32_t next = out.Play(tick, 1, false);
  ASSERT_EQ(out.Plays().size(), 1u);
  EXPECT_EQ(out.Plays().front().voice, next);
  EXPECT_EQ(out.Find(next)->clip, "tick");
}

}  // namespace
