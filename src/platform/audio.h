// Sound: clips, sound sources on scene objects, and the listener's volume.
//
// A clip is 16-bit PCM in memory, read from a WAV file of the content or
// made at start by the game's small synthesiser. Sources play clips through
// the sound output the back end installs (SDL_mixer in the window); with no
// output (headless runs, or a machine without a sound device) a source still
// knows whether its clip would be playing, by the clock, so the game behaves
// the same with or without sound.
#pragma once

#include "platform/component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

class AudioClip {
 public:
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved

  [[nodiscard]] float length() const {
    return channels > 0 && sampleRate > 0 ? float(samples.size()) / float(channels) / float(sampleRate) : 0.0f;
  }

  // Reads a PCM WAV file (8 or 16 bits, mono or stereo). False with a message.
  static bool LoadWav(const std::string& path, AudioClip* out, std::string* error);
  // The clip as a WAV file in memory (what the mixer reads).
  [[nodiscard]] std::vector<std::uint8_t> ToWav() const;

  // The sound output's copy; nothing else touches it.
  mutable std::shared_ptr<void> deviceData;
};

// The game's synthesised sounds by clip name ("snd_sentry_shot",
// "snd_wave_start", ..., and the music, "music_base_march", ...); nullptr
// for a name it has no recipe for.
[[nodiscard]] std::shared_ptr<AudioClip> SynthesizeClip(std::string_view name);
// The music alone (platform/music_synth.cpp): three loops of about ninety
// seconds, composed on a beat grid; nullptr for any other name.
[[nodiscard]] std::shared_ptr<AudioClip> SynthesizeMusic(std::string_view name);
// The clip `name`: the WAV file `<soundsDir>/<name>.wav` when there is one,
// else the synthesised sound; nullptr (with a message) when neither exists.
[[nodiscard]] std::shared_ptr<AudioClip> LoadSound(const std::string& soundsDir, std::string_view name,
                                                   std::string* error);
// The same with the WAV file's path given whole (a resolved resource path).
[[nodiscard]] std::shared_ptr<AudioClip> LoadSoundFile(const std::string& path, std::string_view name,
                                                       std::string* error);
// The clip `name` from the game's sounds (assets/Sounds, else synthesised),
// loaded once and shared; none, with a warning, when neither has it.
[[nodiscard]] std::shared_ptr<AudioClip> SoundClip(std::string_view name);

// What actually makes sound; the window back end installs one.
class AudioOutput {
 public:
  static inline AudioOutput* instance = nullptr;
  virtual ~AudioOutput() = default;
  // Starts the clip; returns a voice (never 0), or 0 when it cannot play.
  virtual std::uint32_t Play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void Stop(std::uint32_t voice) = 0;
  virtual void SetVolume(std::uint32_t voice, float volume) = 0;
  [[nodiscard]] virtual bool IsPlaying(std::uint32_t voice) const = 0;
};

// The global volume every source is heard at, unless it ignores it (music).
class AudioListener {
 public:
  [[nodiscard]] static float volume() noexcept { return volume_; }
  static void SetVolume(float v);

 private:
  static inline float volume_ = 1.0f;
};

class AudioSource : public Component {
  VK_COMPONENT(AudioSource)

  AudioSource() = default;
  AudioSource(const AudioSource& o);
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  // Content: the clip by name ("snd_sentry_shot"), found at creation in
  // assets/Sounds or made by the synthesiser.
  std::string clipName;
  float volume = 1.0f;  // 0..1
  bool loop = false;
  // Plays when the object is first switched on and again each time it is
  // switched on later: a pooled shot or blast sounds at every use.
  bool playOnAwake = false;
  bool ignoreListenerVolume = false;
  // A one-shot clip that plays to its end even when its object is switched
  // off: a shot lands or a blast goes back to the pool before its sound has
  // died away. Playing again does not cut the earlier sound short either.
  bool ringOut = false;

  void Play();
  void Stop();
  [[nodiscard]] bool isPlaying() const;
  void SetVolume(float v);
  // What the source is heard at now: its volume times the listener's.
  [[nodiscard]] float effectiveVolume() const;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  // Sources currently playing (the listener retunes them when its volume changes).
  [[nodiscard]] static const std::vector<AudioSource*>& playing() noexcept { return playing_; }

 private:
  void Forget();
  [[nodiscard]] bool RingsOut() const;
  std::uint32_t voice_ = 0;
  double startedAt_ = -1.0;  // real seconds; the clock's answer when there is no output
  float playingLength_ = 0.0f;
  bool listed_ = false;
  static inline std::vector<AudioSource*> playing_;
};

}  // namespace vk
