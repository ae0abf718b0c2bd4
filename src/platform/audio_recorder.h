// The sound output of a run with no window: nothing is heard, every clip
// the game would play is written down. Sources ask it whether a voice still
// plays and it answers by the clock (real time, the virtual clock in
// headless runs), so music moves on to its next track and a pool of
// sources fills and frees exactly as it would with a sound card.
//
// It keeps a count of every clip by name (the closing JSON line of a
// headless run lists them under "sounds") and the latest plays in order,
// so tests can check which clip an event played and on which voice.
#pragma once

#include "platform/audio.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

class RecordingAudioOutput final : public AudioOutput {
 public:
  struct Played {
    std::string clip;
    float volume = 0;
    bool loop = false;
    std::uint32_t voice = 0;
    double at = 0;        // real seconds when it started
    double length = 0;    // seconds
    bool stopped = false;  // cut off before its end
  };

  // The latest plays kept, oldest first once it wraps.
  static constexpr std::size_t kKept = 512;

  RecordingAudioOutput();
  ~RecordingAudioOutput() override;
  // Installs itself as AudioOutput::instance while it lives (unless another
  // output is installed already).
  void Install();

  std::uint32_t Play(const AudioClip& clip, float volume, bool loop) override;
  void Stop(std::uint32_t voice) override;
  void SetVolume(std::uint32_t voice, float volume) override;
  [[nodiscard]] bool IsPlaying(std::uint32_t voice) const override;

  // Plays in order, oldest first (at most kKept).
  [[nodiscard]] std::vector<Played> Plays() const;
  // The last play of a voice, or none when it has left the record.
  [[nodiscard]] const Played* Find(std::uint32_t voice) const;
  [[nodiscard]] int Count(std::string_view clip) const;
  [[nodiscard]] long long total() const noexcept { return total_; }
  // {"snd_wave_start":3,...} in name order.
  [[nodiscard]] std::string CountsJson() const;
  void Clear();

 private:
  Played* Slot(std::uint32_t voice);
  [[nodiscard]] const Played* Slot(std::uint32_t voice) const;

  std::vector<Played> ring_;
  std::size_t next_ = 0;
  long long total_ = 0;
  std::uint32_t nextVoice_ = 0;
  std::map<std::string, int, std::less<>> counts_;
};

}  // namespace vk
