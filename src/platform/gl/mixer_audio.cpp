#include "platform/gl/mixer_audio.h"

#include "platform/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace vk::gl {
namespace {

constexpr int kChannels = 32;

// A clip's sound as the mixer holds it. The game's clips are shared and
// live for the whole run, longer than the mixer: the mixer gives back every
// chunk it made as it closes, and a clip played through a later mixer loads
// its chunk again.
struct Chunk {
  Mix_Chunk* chunk = nullptr;
  ~Chunk() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

int MixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

class MixerAudio final : public AudioOutput {
 public:
  ~MixerAudio() override {
    if (AudioOutput::instance == this) AudioOutput::instance = nullptr;
    Mix_HaltChannel(-1);
    for (const std::weak_ptr<Chunk>& weak : chunks_) {
      if (const std::shared_ptr<Chunk> c = weak.lock()) {
        Mix_FreeChunk(c->chunk);
        c->chunk = nullptr;
      }
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open() {
    if (TryOpen()) return true;
    // No usable device: the dummy driver keeps the mixer (and the game's
    // timing of sounds) running without one.
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!TryOpen()) return false;
    Log("No sound device ({}): the game plays silently", why);
    return true;
  }

  std::uint32_t Play(const AudioClip& clip, float volume, bool loop) override {
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) return 0;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return 0;
    Mix_Volume(channel, MixVolume(volume));
    serial_[std::size_t(channel)] = ++nextSerial_ & 0xffffffu;
    return Voice(channel);
  }

  void Stop(std::uint32_t voice) override {
    const int c = ChannelOf(voice);
    if (c >= 0) Mix_HaltChannel(c);
  }

  void SetVolume(std::uint32_t voice, float volume) override {
    const int c = ChannelOf(voice);
    if (c >= 0) Mix_Volume(c, MixVolume(volume));
  }

  bool IsPlaying(std::uint32_t voice) const override {
    const int c = ChannelOf(voice);
    return c >= 0 && Mix_Playing(c);
  }

 private:
  bool TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return false;
    Mix_AllocateChannels(kChannels);
    return true;
  }

  Mix_Chunk* ChunkOf(const AudioClip& clip) {
    if (auto* c = static_cast<Chunk*>(clip.deviceData.get()); c && c->chunk) return c->chunk;
    const std::vector<std::uint8_t> wav = clip.ToWav();
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), int(wav.size()));
    auto c = std::make_shared<Chunk>();
    c->chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!c->chunk) {
      LogWarning("Cannot play the sound {}: {}", clip.name, Mix_GetError());
      return nullptr;
    }
    clip.deviceData = c;
    std::erase_if(chunks_, [](const std::weak_ptr<Chunk>& w) { return w.expired(); });
    chunks_.push_back(c);
    return c->chunk;
  }

  // A voice is the channel and a serial, so a channel reused by a later
  // sound does not answer for an earlier one.
  std::uint32_t Voice(int channel) const { return (serial_[std::size_t(channel)] << 8) | std::uint32_t(channel + 1); }
  int ChannelOf(std::uint32_t voice) const {
    const int c = int(voice & 0xffu) - 1;
    if (c < 0 || c >= kChannels || serial_[std::size_t(c)] != (voice >> 8)) return -1;
    return c;
  }

  std::vector<std::weak_ptr<Chunk>> chunks_;  // every chunk this mixer made
  std::uint32_t serial_[kChannels] = {};
  std::uint32_t nextSerial_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenMixerAudio() {
  auto m = std::make_unique<MixerAudio>();
  if (!m->Open()) {
    LogWarning("Sound is off: {}", SDL_GetError());
    return nullptr;
  }
  AudioOutput::instance = m.get();
  return m;
}

}  // namespace vk::gl
