// The game's music, composed and played by the synthesiser: three loops of
// about ninety seconds, one for each map, written as notes on a beat grid.
//
//   "music_base_march"   100 bpm, D minor: a snare march and a bass drum,
//                         low brass chords, a bugle tune in the second and
//                         fourth phrases.
//   "music_desert_drive" 110 bpm, E minor: a driving pulse bass, hand drums
//                         and a shaker, a pentatonic lead in the last part.
//   "music_meadow"       95 bpm, G major: plucked arpeggios over a soft bass
//                         and shaker, a flute-like tune in the last part.
#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vk {

namespace {

constexpr int kMusicRate = 22050;

enum class Tone : std::uint8_t { Sine, Square, Saw, Triangle, Noise };

// One note: a waveform (noise through a low-pass at `freq`) gliding from
// `freq` to `freqEnd`, with a soft attack and an exponential decay.
struct Note {
  Tone tone;
  double start;  // seconds
  float dur;     // seconds
  float freq, freqEnd;
  float amp;
  float decay;   // per second
  float attack;  // seconds
};

struct Score {
  float bpm;
  std::vector<Note> notes;

  [[nodiscard]] double Beat(double beat) const { return beat * 60.0 / bpm; }
  void Add(Tone tone, double beat, double beats, float freq, float amp, float decay, float attack = 0.004f,
           float freqEnd = 0.0f) {
    notes.push_back({tone, Beat(beat), float(Beat(beats)), freq, freqEnd > 0.0f ? freqEnd : freq, amp, decay, attack});
  }
  // A chord held for `beats`: root, third and fifth of a triad above `root`.
  void Chord(Tone tone, double beat, double beats, int root, bool minor, float amp, float decay, float attack) {
    for (int step : {0, minor ? 3 : 4, 7}) Add(tone, beat, beats, Midi(root + step), amp, decay, attack);
  }
  static float Midi(int note) { return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f); }
};

// A small deterministic noise source of its own.
struct Hiss {
  std::uint32_t s = 0x2545F491u;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s) / 2147483648.0f - 1.0f;
  }
};

void RenderNote(const Note& n, std::vector<float>& mix, Hiss& hiss) {
  const std::size_t first = std::size_t(n.start * kMusicRate);
  const std::size_t count = std::size_t(double(n.dur) * kMusicRate);
  if (mix.size() < first + count) mix.resize(first + count, 0.0f);
  const float fall = std::exp(-n.decay / float(kMusicRate));
  const float glide = n.freqEnd != n.freq && count > 0
                          ? std::pow(n.freqEnd / n.freq, 1.0f / float(count)) : 1.0f;
  const float attackSamples = std::max(1.0f, n.attack * kMusicRate);
  const float releaseSamples = 0.01f * kMusicRate;
  const float lowPass = 1.0f - std::exp(-6.2831853f * n.freq / float(kMusicRate));
  float env = 1.0f, f = n.freq, filtered = 0.0f;
  double phase = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const float shape = std::min(1.0f, float(i) / attackSamples) * std::min(1.0f, float(count - i) / releaseSamples);
    float v = 0.0f;
    if (n.tone == Tone::Noise) {
      filtered += lowPass * (hiss.Next() - filtered);
      v = filtered * 1.5f;
    } else {
      phase += double(f) / kMusicRate;
      const float p = float(phase - std::floor(phase));
      switch (n.tone) {
        case Tone::Sine: v = std::sin(6.2831853f * p); break;
        case Tone::Square: v = p < 0.5f ? 0.6f : -0.6f; break;
        case Tone::Saw: v = (2.0f * p - 1.0f) * 0.6f; break;
        case Tone::Triangle: v = 1.0f - 4.0f * std::fabs(p - 0.5f); break;
        case Tone::Noise: break;
      }
      f *= glide;
    }
    mix[first + i] += v * env * shape * n.amp;
    env *= fall;
  }
}

// ---------------------------------------------------------------- the three loops

Score BaseMarch() {
  Score s{100, {}};
  constexpr int kBars = 36;
  // Eight bars a phrase: Dm Dm Bb Bb C C A Dm (roots in the second octave).
  const int roots[8] = {38, 38, 34, 34, 36, 36, 33, 38};
  const bool minor[8] = {true, true, false, false, false, false, false, true};
  // The bugle tune, as (note, beats) over eight bars.
  const std::pair<int, double> tune[] = {
      {69, 1}, {69, 0.5}, {69, 0.5}, {74, 2}, {72, 1}, {70, 1}, {69, 2}, {70, 1}, {69, 0.5}, {67, 0.5},
      {65, 2}, {67, 1}, {69, 1}, {70, 2}, {72, 1}, {70, 0.5}, {69, 0.5}, {67, 2}, {64, 1}, {65, 1},
      {67, 2}, {69, 1}, {67, 0.5}, {65, 0.5}, {64, 1}, {61, 1}, {62, 4}};
  const int snare[] = {0, 3, 4, 6, 7, 8, 11, 12, 13, 14, 15};  // sixteenths of a bar
  for (int bar = 0; bar < kBars; ++bar) {
    const double b0 = bar * 4.0;
    for (int k : snare) {
      const bool accent = k % 4 == 0;
      s.Add(Tone::Noise, b0 + k * 0.25, 0.5, 2600, accent ? 0.32f : 0.16f, 28);
      s.Add(Tone::Noise, b0 + k * 0.25, 0.25, 7000, 0.05f, 40);
    }
    for (double beat : {0.0, 2.0}) s.Add(Tone::Sine, b0 + beat, 1.0, 90, 0.55f, 8, 0.002f, 45);
    if (bar < 4) continue;  // the drums alone open the march
    const int phrase = (bar - 4) / 8, inPhrase = (bar - 4) % 8;
    s.Chord(Tone::Saw, b0, 4, roots[inPhrase] + 12, minor[inPhrase], 0.05f, 0.35f, 0.15f);
    s.Chord(Tone::Triangle, b0, 4, roots[inPhrase] + 24, minor[inPhrase], 0.05f, 0.5f, 0.2f);
    s.Add(Tone::Triangle, b0, 2, Score::Midi(roots[inPhrase]), 0.3f, 1.5f, 0.01f);
    s.Add(Tone::Triangle, b0 + 2, 2, Score::Midi(roots[inPhrase] + 7), 0.25f, 1.5f, 0.01f);
    if (phrase % 2 == 1 && inPhrase == 0) {
      double beat = b0;
      for (const auto& [note, beats] : tune) {
        s.Add(Tone::Square, beat, beats, Score::Midi(note), 0.09f, 1.2f, 0.02f);
        s.Add(Tone::Triangle, beat, beats, Score::Midi(note - 12), 0.1f, 1.2f, 0.02f);
        beat += beats;
      }
    }
  }
  return s;
}

Score DesertDrive() {
  Score s{110, {}};
  constexpr int kBars = 40;
  const int roots[4] = {40, 36, 38, 35};  // Em C D B
  const bool minor[4] = {true, false, false, false};
  const int lead[] = {64, 67, 69, 71, 74, 71, 69, 67, 64, 62, 64, 67, 69, 67, 64, 62};  // E minor pentatonic
  for (int bar = 0; bar < kBars; ++bar) {
    const double b0 = bar * 4.0;
    const int chord = bar % 4;
    for (int e = 0; e < 8; ++e) {
      const int note = roots[chord] + (e % 4 == 2 ? 12 : 0);
      s.Add(Tone::Square, b0 + e * 0.5, 0.45, Score::Midi(note), 0.12f, 6, 0.005f);
    }
    for (double beat : {0.0, 2.5}) s.Add(Tone::Sine, b0 + beat, 0.6, 130, 0.45f, 9, 0.002f, 80);
    for (double beat : {1.0, 1.5, 3.0, 3.5}) s.Add(Tone::Sine, b0 + beat, 0.25, 420, 0.2f, 25, 0.001f, 320);
    for (int k = 0; k < 16; ++k) s.Add(Tone::Noise, b0 + k * 0.25, 0.2, 9000, k % 2 ? 0.07f : 0.035f, 40);
    if (bar < 8) continue;
    s.Chord(Tone::Saw, b0, 4, roots[chord] + 24, minor[chord], 0.035f, 0.4f, 0.3f);
    if (bar >= 24) {
      for (int q = 0; q < 4; ++q) {
        const int note = lead[(bar * 4 + q) % 16];
        s.Add(Tone::Saw, b0 + q, 0.9, Score::Midi(note), 0.07f, 2.0f, 0.01f);
        s.Add(Tone::Triangle, b0 + q, 0.9, Score::Midi(note), 0.08f, 2.0f, 0.01f);
      }
    }
  }
  return s;
}

Score Meadow() {
  Score s{95, {}};
  constexpr int kBars = 36;
  const int roots[4] = {55, 52, 48, 50};  // G Em C D
  const bool minor[4] = {false, true, false, false};
  const int tune[] = {71, 74, 76, 74, 71, 69, 67, 69, 71, 71, 69, 67, 64, 67, 69, 67};
  for (int bar = 0; bar < kBars; ++bar) {
    const double b0 = bar * 4.0;
    const int chord = bar % 4;
    const int third = minor[chord] ? 3 : 4;
    const int arp[8] = {0, third, 7, 12, 12 + third, 12, 7, third};
    for (int e = 0; e < 8; ++e)
      s.Add(Tone::Triangle, b0 + e * 0.5, 1.2, Score::Midi(roots[chord] + arp[e]), 0.12f, 5, 0.003f);
    if (bar < 4) continue;
    for (double beat : {0.0, 2.0}) s.Add(Tone::Sine, b0 + beat, 2, Score::Midi(roots[chord] - 12), 0.3f, 2.5f, 0.01f);
    for (int e = 0; e < 8; ++e) s.Add(Tone::Noise, b0 + e * 0.5, 0.2, 7000, e % 2 ? 0.05f : 0.025f, 30);
    if (bar >= 20) {
      for (int h = 0; h < 2; ++h) {
        const int note = tune[((bar - 20) * 2 + h) % 16];
        s.Add(Tone::Sine, b0 + h * 2, 2, Score::Midi(note), 0.12f, 0.8f, 0.08f);
        s.Add(Tone::Sine, b0 + h * 2, 2, Score::Midi(note + 12), 0.03f, 1.0f, 0.08f);
      }
    }
  }
  return s;
}

std::shared_ptr<AudioClip> Render(std::string_view name, const Score& score, int bars) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::string(name);
  clip->sampleRate = kMusicRate;
  const double length = score.Beat(bars * 4.0);
  std::vector<float> mix(std::size_t(length * kMusicRate), 0.0f);
  Hiss hiss;
  for (const Note& n : score.notes) RenderNote(n, mix, hiss);
  mix.resize(std::size_t(length * kMusicRate));  // the loop ends on its bar line
  float peak = 0.0f;
  for (float v : mix) peak = std::max(peak, std::fabs(v));
  const float gain = peak > 0.0f ? 0.85f / peak : 1.0f;
  clip->samples.reserve(mix.size());
  for (float v : mix) clip->samples.push_back(std::int16_t(std::lround(std::clamp(v * gain, -1.0f, 1.0f) * 32767.0f)));
  return clip;
}

}  // namespace

std::shared_ptr<AudioClip> SynthesizeMusic(std::string_view name) {
  if (name == "music_base_march") return Render(name, BaseMarch(), 36);
  if (name == "music_desert_drive") return Render(name, DesertDrive(), 40);
  if (name == "music_meadow") return Render(name, Meadow(), 36);
  return nullptr;
}

}  // namespace vk
