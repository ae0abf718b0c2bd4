/*
 * Stands in for a sound device by writing each play into a fixed ring and answering from the
 * clock. Play fills the next slot and hands out a voice number; Stop, SetVolume, IsPlaying and
 * Find go through Slot, which turns that number back into its slot or finds the play gone. The
 * counts by name and the total sit beside the ring, so they go on past what it holds.
 */
#include "platform/audio_recorder.h"

#include "platform/time.h"

#include <fmt/format.h>

namespace vk {

RecordingAudioOutput::RecordingAudioOutput() { ring_.resize(kKept); }

RecordingAudioOutput::~RecordingAudioOutput() {
  if (AudioOutput::instance == this) AudioOutput::instance = nullptr;
}

void RecordingAudioOutput::Install() {
  if (AudioOutput::instance == nullptr) AudioOutput::instance = this;
}

// Voices count up from 1; a voice's play sits in the ring at (voice - 1),
// so it is found at once while it is among the latest kKept plays.
std::uint32_t RecordingAudioOutput::Play(const AudioClip& clip, float volume, bool loop) {
  const std::uint32_t voice = ++nextVoice_;
  Played& p = ring_[next_];
  next_ = (next_ + 1) % kKept;
  p.clip = clip.name;  // reuses the slot's storage once the ring has gone round
  p.volume = volume;
  p.loop = loop;
  p.voice = voice;
  p.at = Time::realtimeD();
  p.length = clip.length();
  p.stopped = false;
  ++total_;
  if (auto it = counts_.find(std::string_view(clip.name)); it != counts_.end()) {
    ++it->second;
  } else {
    counts_.emplace(clip.name, 1);
  }
  return voice;
}

RecordingAudioOutput::Played* RecordingAudioOutput::Slot(std::uint32_t voice) {
  // With nextVoice_ at 513, voice 1 is refused (512 >= 512) because voice 513 took its slot; voice
  // 2 is still found.
  if (voice == 0 || voice > nextVoice_ || nextVoice_ - voice >= kKept) return nullptr;
  Played& p = ring_[(voice - 1) % kKept];
  // A slot emptied by Clear holds voice 0, so numbers handed out before it find nothing.
  return p.voice == voice ? &p : nullptr;
}

const RecordingAudioOutput::Played* RecordingAudioOutput::Slot(std::uint32_t voice) const {
  return const_cast<RecordingAudioOutput*>(this)->Slot(voice);
}

void RecordingAudioOutput::Stop(std::uint32_t voice) {
  // A clip that has already run out is left unmarked, so that stopped means cut short.
  if (Played* p = Slot(voice); p && IsPlaying(voice)) p->stopped = true;
}

void RecordingAudioOutput::SetVolume(std::uint32_t voice, float volume) {
  if (Played* p = Slot(voice)) p->volume = volume;
}

bool RecordingAudioOutput::IsPlaying(std::uint32_t voice) const {
  const Played* p = Slot(voice);
  if (p == nullptr || p->stopped) return false;
  return p->loop || Time::realtimeD() - p->at < p->length;
}

std::vector<RecordingAudioOutput::Played> RecordingAudioOutput::Plays() const {
  std::vector<Played> out;
  const std::size_t n = total_ < static_cast<long long>(kKept) ? static_cast<std::size_t>(total_) : kKept;
  // After 515 plays next_ is 3 and n is 512, so the oldest play is at slot 3.
  const std::size_t first = (next_ + kKept - n) % kKept;
  for (std::size_t i = 0; i < n; ++i) out.push_back(ring_[(first + i) % kKept]);
  return out;
}

const RecordingAudioOutput::Played* RecordingAudioOutput::Find(std::uint32_t voice) const { return Slot(voice); }

int RecordingAudioOutput::Count(std::string_view clip) const {
  const auto it = counts_.find(clip);
  return it == counts_.end() ? 0 : it->second;
}

std::string RecordingAudioOutput::CountsJson() const {
  std::string s = "{";
  for (const auto& [name, count] : counts_) {
    if (s.size() > 1) s += ',';
    s += '"';
    for (const char ch : name) {
      if (ch == '"' || ch == '\\') s += '\\';
      // Without the cast, bytes of 0x80 and up would be negative where char is signed, and would
      // be dropped with the control characters.
      if (static_cast<unsigned char>(ch) >= 0x20) s += ch;
    }
    s += fmt::format("\":{}", count);
  }
  return s + "}";
}

void RecordingAudioOutput::Clear() {
  for (Played& p : ring_) p = Played{};
  // Voice numbers go on instead of restarting, so next_ has to stay in step: after voice 5 comes
  // voice 6, which Slot looks for at index 5.
  next_ = nextVoice_ % kKept;
  total_ = 0;
  counts_.clear();
}

}  // namespace vk
