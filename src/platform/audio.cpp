/*
 * Turns WAV bytes into 16-bit samples and back, builds sounds from a table of layered waveforms,
 * and plays clips through sources. LoadSound makes a path for LoadSoundFile, which prefers a file
 * on disk and otherwise asks SynthesizeClip; names outside its table go on to SynthesizeMusic.
 * Sources share the list playing_, through which a new listener volume reaches them, and each
 * holds a voice from AudioOutput, with 0 for none. AudioOutput::instance may be null, and a source
 * then counts as playing by the realtime clock.
 */
#include "platform/audio.h"

#include "platform/time.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>

namespace vk {

// ---------------------------------------------------------------- WAV files

namespace {

// Lowest byte first, whatever the machine's own order: 44 AC 00 00 gives 0xAC44, or 44100. The top
// byte is made unsigned before its shift because 128 or more moved up by 24 would not fit an int.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// The inverse of U32: 36 is written as 24 00 00 00.
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(std::uint8_t(x >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
  v.push_back(std::uint8_t(x));
  v.push_back(std::uint8_t(x >> 8));
}

}  // namespace

// `out` is written only after every check has passed, so a failed load leaves the caller's clip as
// it was. `error` may be null.
bool AudioClip::LoadWav(const std::string& path, AudioClip* out, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = path + ": " + what;
    return false;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open the file");
  const std::vector<std::uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The size test must come first: the two compares read up to byte 11.
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
    return fail("not a WAV file");
  int channels = 0, rate = 0, bits = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  // Each chunk is a four-letter id, a size and a body. Chunks of other kinds are stepped over, and
  // fewer than 8 bytes left at the end are ignored.
  for (std::size_t pos = 12; pos + 8 <= d.size();) {
    const std::uint32_t size = U32(&d[pos + 4]);
    const std::size_t body = pos + 8;
    // Tested before the body is touched, since the size comes from the file and the format fields
    // and samples are read on the strength of it.
    if (body + size > d.size()) return fail("a chunk runs past the end of the file");
    if (std::memcmp(&d[pos], "fmt ", 4) == 0 && size >= 16) {
      if (U16(&d[body]) != 1) return fail("only plain PCM sound is read");
      channels = U16(&d[body + 2]);
      rate = int(U32(&d[body + 4]));
      // Bytes 8 to 13 of the format, the byte rate and frame size, are passed over because they
      // follow from the other fields.
      bits = U16(&d[body + 14]);
    } else if (std::memcmp(&d[pos], "data", 4) == 0) {
      // Only remembered here and decoded after the walk, so the format may come before or after
      // the samples. The pointer is good as long as `d` lives.
      data = &d[body];
      dataSize = size;
    }
    // Chunks start on even offsets, so an odd body has a padding byte after it: a body of 5 bytes
    // at 20 puts the next chunk at 26.
    pos = body + size + (size & 1);
  }
  // With no format chunk the fields are still 0 and fail here too.
  if (channels < 1 || channels > 2 || rate <= 0) return fail("missing or unusable format");
  if (bits != 8 && bits != 16) return fail("only 8 or 16 bits per sample are read");
  if (!data) return fail("no sound data");
  out->channels = channels;
  out->sampleRate = rate;
  out->samples.clear();
  if (bits == 16) {
    // An odd last byte is dropped. Stereo samples stay interleaved as in the file.
    for (std::size_t i = 0; i + 1 < dataSize; i += 2) out->samples.push_back(std::int16_t(U16(data + i)));
  } else {
    // 8-bit WAV samples are unsigned with silence at 128, so they are centred before scaling: 0
    // becomes -32768, 128 becomes 0 and 255 becomes 32512.
    for (std::size_t i = 0; i < dataSize; ++i) out->samples.push_back(std::int16_t((int(data[i]) - 128) << 8));
  }
  // "sounds/boom.wav" is named "boom". Only '/' separates folders, and only a lower-case ".wav" is
  // cut off.
  const std::size_t slash = path.find_last_of('/');
  std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".wav") == 0) base.resize(base.size() - 4);
  out->name = base;
  return true;
}

// Always writes 16-bit PCM behind a 44-byte header, so a clip loaded from 8 bits comes out twice
// as large.
std::vector<std::uint8_t> AudioClip::ToWav() const {
  std::vector<std::uint8_t> v;
  const std::uint32_t bytes = std::uint32_t(samples.size() * 2);
  v.insert(v.end(), {'R', 'I', 'F', 'F'});
  // This size leaves out the first 8 bytes of the file, so 44 - 8 = 36 header bytes count: 100
  // samples are 200 bytes and give 236.
  Put32(v, 36 + bytes);
  v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(v, 16);
  Put16(v, 1);
  Put16(v, std::uint16_t(channels));
  Put32(v, std::uint32_t(sampleRate));
  // Bytes per second, then bytes per frame below: 44100 mono gives 88200 and 2.
  Put32(v, std::uint32_t(sampleRate * channels * 2));
  Put16(v, std::uint16_t(channels * 2));
  Put16(v, 16);
  v.insert(v.end(), {'d', 'a', 't', 'a'});
  Put32(v, bytes);
  for (std::int16_t s : samples) Put16(v, std::uint16_t(s));
  return v;
}

// ---------------------------------------------------------------- synthesiser

namespace {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// One voice of a sound: a waveform whose pitch glides from f0 to f1 (for
// noise, a low-pass cutoff gliding from f0 to f1; 0 leaves it unfiltered),
// starting at `start` for `dur` seconds, with a fast attack and an
// exponential decay (`decay` per second).
struct Layer {
  Wave wave;
  float f0, f1;
  float start, dur;
  float amp;
  // The level falls as exp(-decay * t): at 4, about 0.14 is left after half a second. 0 holds it
  // steady.
  float decay = 4.0f;
  // Read for pitched waves only. 0.3 lets the pitch stray up to 30% either way.
  float jitter = 0.0f;  // random pitch wobble, fraction
};

// `layers` only refers to its array and does not own it. The static table keeps those arrays
// alive; a Recipe copied out of a temporary one would be left dangling.
struct Recipe {
  const char* name;
  std::initializer_list<Layer> layers;
};

// A row reads wave, f0, f1, start, dur, amp, decay, jitter. {Q, 587, 587, 0.4f, 0.55f, 0.25f, 2}
// is a steady 587 Hz square wave from 0.4 s to 0.95 s.
constexpr Wave S = Wave::Sine, Q = Wave::Square, W = Wave::Saw, T = Wave::Triangle, N = Wave::Noise;

// Short, soft-edged sounds: shots crack, blasts rumble, chimes ring.
const Recipe kRecipes[] = {
    {"snd_wave_start", {{Q, 440, 440, 0.0f, 0.35f, 0.25f, 2}, {Q, 587, 587, 0.4f, 0.55f, 0.25f, 2},
                        {N, 3000, 3000, 0.0f, 0.9f, 0.08f, 3}}},
    {"snd_wave_cleared", {{S, 660, 660, 0.0f, 0.3f, 0.35f, 6}, {S, 880, 880, 0.2f, 0.3f, 0.35f, 6},
                          {S, 1320, 1320, 0.4f, 0.4f, 0.35f, 5}}},
    {"snd_life_lost", {{S, 110, 80, 0.0f, 0.35f, 0.6f, 9}, {Q, 880, 880, 0.05f, 0.1f, 0.12f, 10}}},
    {"snd_breach", {{N, 400, 3000, 0.0f, 0.35f, 0.3f, 3}, {T, 900, 700, 0.35f, 0.15f, 0.3f, 20}}},
    {"snd_game_won", {{Q, 523, 523, 0.0f, 0.2f, 0.2f, 4}, {T, 659, 659, 0.2f, 0.2f, 0.25f, 4},
                      {Q, 784, 784, 0.4f, 0.2f, 0.2f, 4}, {T, 523, 523, 0.6f, 1.0f, 0.2f, 1.5f},
                      {T, 659, 659, 0.6f, 1.0f, 0.2f, 1.5f}, {T, 784, 784, 0.6f, 1.0f, 0.2f, 1.5f}}},
    {"snd_game_lost", {{T, 392, 392, 0.0f, 0.6f, 0.25f, 2}, {T, 311, 311, 0.5f, 0.6f, 0.25f, 2},
                       {T, 262, 262, 1.0f, 1.0f, 0.25f, 1.5f}, {N, 200, 150, 0.0f, 2.0f, 0.2f, 1}}},
    {"snd_build_start", {{N, 1500, 800, 0.0f, 0.08f, 0.5f, 30}, {N, 1500, 800, 0.2f, 0.08f, 0.5f, 30},
                         {N, 1500, 800, 0.4f, 0.08f, 0.5f, 30}}},
    {"snd_build_done", {{N, 6000, 6000, 0.0f, 0.02f, 0.3f, 60}, {N, 6000, 6000, 0.08f, 0.02f, 0.3f, 60},
                        {N, 6000, 6000, 0.16f, 0.02f, 0.3f, 60}, {S, 1760, 1760, 0.25f, 0.25f, 0.35f, 8}}},
    {"snd_upgrade", {{W, 300, 900, 0.0f, 0.45f, 0.2f, 1}, {S, 1760, 1760, 0.45f, 0.15f, 0.35f, 10}}},
    {"snd_sell", {{S, 1500, 1500, 0.0f, 0.1f, 0.3f, 15}, {S, 1300, 1300, 0.12f, 0.1f, 0.3f, 15},
                  {S, 1100, 1100, 0.24f, 0.1f, 0.3f, 15}, {S, 900, 900, 0.36f, 0.12f, 0.3f, 15}}},
    {"snd_tower_destroyed", {{N, 2000, 200, 0.0f, 1.0f, 0.6f, 3}, {S, 90, 40, 0.0f, 0.8f, 0.5f, 4}}},
    {"snd_ability_cast", {{N, 3000, 1000, 0.0f, 0.15f, 0.25f, 10}, {S, 500, 1000, 0.15f, 0.35f, 0.3f, 4}}},
    {"snd_energy_full", {{S, 220, 330, 0.0f, 0.35f, 0.25f, 1}, {S, 1320, 1320, 0.3f, 0.3f, 0.3f, 7}}},
    {"snd_fps_mode", {{W, 200, 600, 0.0f, 0.7f, 0.18f, 1.5f, 0.03f}}},
    {"snd_weapon_switch", {{N, 5000, 5000, 0.0f, 0.02f, 0.4f, 80}, {N, 5000, 5000, 0.1f, 0.02f, 0.4f, 80}}},
    // The interface's click: a short woody tick.
    {"snd_ui_click", {{T, 1800, 1200, 0.0f, 0.04f, 0.3f, 60}, {N, 6000, 6000, 0.0f, 0.015f, 0.15f, 120}}},
    {"snd_perk", {{T, 523, 523, 0.0f, 0.7f, 0.2f, 3}, {T, 659, 659, 0.05f, 0.7f, 0.2f, 3},
                  {T, 784, 784, 0.1f, 0.7f, 0.2f, 3}, {S, 2093, 2637, 0.3f, 0.3f, 0.15f, 8}}},
    {"snd_sentry_shot", {{N, 0, 0, 0.0f, 0.04f, 0.6f, 60}, {Q, 180, 150, 0.0f, 0.05f, 0.3f, 60}}},
    {"snd_mortar_thump", {{S, 90, 60, 0.0f, 0.35f, 0.7f, 9}, {N, 800, 200, 0.02f, 0.35f, 0.25f, 8}}},
    {"snd_howitzer_boom", {{S, 55, 35, 0.0f, 0.9f, 0.8f, 4}, {N, 0, 0, 0.0f, 0.05f, 0.5f, 50},
                           {N, 600, 150, 0.0f, 0.9f, 0.3f, 4}}},
    {"snd_skyguard_burst", {{N, 0, 0, 0.0f, 0.025f, 0.5f, 80}, {N, 0, 0, 0.05f, 0.025f, 0.5f, 80}}},
    {"snd_rail_crack", {{S, 600, 2400, 0.0f, 0.25f, 0.2f, 0}, {N, 0, 0, 0.25f, 0.08f, 0.6f, 40}}},
    {"snd_tesla_zap", {{Q, 120, 160, 0.0f, 0.35f, 0.25f, 5, 0.3f}, {N, 4000, 2000, 0.0f, 0.35f, 0.15f, 6}}},
    {"snd_relay_ping", {{S, 1200, 1200, 0.0f, 0.2f, 0.25f, 12}, {S, 1200, 1200, 0.25f, 0.2f, 0.1f, 12}}},
    {"snd_salvage_clink", {{T, 2400, 2300, 0.0f, 0.1f, 0.3f, 30}, {S, 1500, 1500, 0.15f, 0.08f, 0.25f, 20},
                           {S, 1800, 1800, 0.27f, 0.1f, 0.25f, 20}}},
    {"snd_mine_blast", {{N, 0, 0, 0.0f, 0.6f, 0.6f, 7}, {S, 70, 45, 0.0f, 0.4f, 0.7f, 8}}},
    {"snd_technical_shot", {{N, 5000, 5000, 0.0f, 0.05f, 0.6f, 50}, {Q, 140, 120, 0.0f, 0.06f, 0.3f, 50}}},
    {"snd_rocket_launch", {{N, 500, 4000, 0.0f, 0.5f, 0.35f, 3}}},
    {"snd_carbine_shot", {{N, 0, 0, 0.0f, 0.03f, 0.6f, 70}, {S, 220, 120, 0.0f, 0.1f, 0.5f, 30}}},
    {"snd_grenade_pop", {{S, 400, 150, 0.0f, 0.2f, 0.5f, 10}}},
    {"snd_railcarbine_crack", {{S, 900, 2000, 0.0f, 0.15f, 0.15f, 2}, {N, 0, 0, 0.15f, 0.06f, 0.6f, 50}}},
    // First-person reloads: magazine out and in; break-open clunk and shell
    // drop; the rail capacitor spinning up.
    {"reload_carbine", {{N, 5000, 5000, 0.0f, 0.03f, 0.5f, 80}, {N, 3000, 3000, 0.35f, 0.04f, 0.5f, 60},
                        {S, 300, 200, 0.35f, 0.08f, 0.3f, 30}}},
    {"reload_grenade", {{S, 140, 90, 0.0f, 0.15f, 0.5f, 15}, {N, 1500, 600, 0.0f, 0.1f, 0.4f, 25},
                        {T, 1800, 1700, 0.45f, 0.2f, 0.25f, 12}, {T, 1800, 1700, 0.6f, 0.15f, 0.15f, 15}}},
    {"reload_rail", {{W, 120, 900, 0.0f, 1.0f, 0.18f, 1.0f}, {S, 240, 1800, 0.0f, 1.0f, 0.1f, 1.0f}}},
    {"snd_hit_small", {{T, 3000, 2600, 0.0f, 0.05f, 0.3f, 60}}},
    {"snd_explosion_medium", {{N, 3000, 200, 0.0f, 0.7f, 0.6f, 5}, {S, 80, 50, 0.0f, 0.5f, 0.5f, 6}}},
    {"snd_explosion_large", {{N, 2500, 120, 0.0f, 1.2f, 0.7f, 3}, {S, 60, 35, 0.0f, 1.0f, 0.6f, 3}}},
    {"snd_explosion_huge", {{N, 2500, 100, 0.0f, 1.0f, 0.6f, 3}, {N, 2500, 100, 0.4f, 1.0f, 0.6f, 3},
                            {N, 2500, 100, 0.8f, 1.0f, 0.6f, 3}, {S, 45, 30, 0.0f, 2.5f, 0.6f, 1.2f}}},
    {"snd_vehicle_wreck", {{N, 2500, 300, 0.0f, 0.5f, 0.5f, 6}, {T, 1400, 900, 0.2f, 0.5f, 0.2f, 10, 0.2f}}},
    {"snd_infantry_down", {{N, 400, 150, 0.0f, 0.2f, 0.5f, 15}}},
    {"snd_drone_down", {{N, 6000, 3000, 0.0f, 0.4f, 0.2f, 5}, {S, 1800, 400, 0.0f, 0.6f, 0.25f, 2}}},
    {"snd_barrage", {{S, 1500, 600, 0.0f, 0.5f, 0.15f, 0}, {N, 2000, 150, 0.5f, 0.5f, 0.5f, 6},
                     {N, 2000, 150, 0.7f, 0.5f, 0.5f, 6}, {N, 2000, 150, 0.85f, 0.5f, 0.5f, 6},
                     {N, 2000, 150, 1.0f, 0.5f, 0.5f, 6}, {N, 2000, 150, 1.15f, 0.35f, 0.5f, 6}}},
    {"snd_emp", {{S, 160, 40, 0.0f, 0.8f, 0.6f, 2}, {N, 5000, 2000, 0.5f, 0.7f, 0.15f, 4}}},
    {"snd_napalm", {{N, 300, 3000, 0.0f, 0.5f, 0.4f, 2}, {N, 1500, 600, 0.4f, 3.6f, 0.25f, 0.8f, 0.5f}}},
    {"snd_overdrive", {{W, 262, 523, 0.0f, 0.6f, 0.12f, 1}, {W, 330, 659, 0.0f, 0.6f, 0.12f, 1},
                       {S, 1000, 3000, 0.6f, 0.2f, 0.25f, 6}}},
    {"snd_repair", {{W, 90, 95, 0.0f, 1.2f, 0.12f, 1, 0.1f}, {N, 6000, 6000, 0.3f, 0.02f, 0.3f, 80},
                    {N, 6000, 6000, 0.6f, 0.02f, 0.3f, 80}, {N, 6000, 6000, 0.9f, 0.02f, 0.3f, 80}}},
    {"snd_precision", {{S, 400, 2000, 0.0f, 0.45f, 0.2f, 0}, {N, 0, 0, 0.45f, 0.08f, 0.6f, 40},
                       {N, 1500, 150, 0.45f, 0.35f, 0.5f, 6}}},
};

// A small deterministic noise source, apart from the game's random streams.
struct Noise {
  // Must not start at 0: the shifts would keep it there and each value would be -1.
  std::uint32_t s;
  // A 32-bit xorshift step, scaled to the range -1 to 1.
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s) / 2147483648.0f - 1.0f;
  }
};

// Adds one layer to `mix`, lengthening it as needed, so layers may overlap and come in any order
// of time. At a rate of 10000, a start of 0.4 and a length of 0.55 fill samples 4000 to 9499.
// `noise` runs on from layer to layer, so reordering a recipe's noise layers changes its sound.
void Render(const Layer& l, int rate, std::vector<float>& mix, Noise& noise) {
  const int first = int(l.start * float(rate));
  const int count = int(l.dur * float(rate));
  if (int(mix.size()) < first + count) mix.resize(std::size_t(first + count), 0.0f);
  // Summed step by step because the pitch glides; frequency times time would give the wrong pitch.
  // Double keeps the small steps exact enough as the sum grows.
  double phase = 0.0;
  float filtered = 0.0f;
  float wobble = 0.0f;
  for (int i = 0; i < count; ++i) {
    const float t = float(i) / float(rate);
    // Glides by equal ratios, as pitch is heard: 500 to 1000 passes 707 halfway, not 750. If
    // either end is 0 the value stays at f0, which avoids dividing by zero.
    const float f = l.f1 > 0.0f && l.f0 > 0.0f ? l.f0 * std::pow(l.f1 / l.f0, t / l.dur) : l.f0;
    // Fades of 4 ms in and 10 ms out keep the ends from clicking. A 0.02 s layer is thus free of
    // both only between 4 and 10 ms.
    const float attack = std::min(1.0f, t / 0.004f);
    const float release = std::min(1.0f, (l.dur - t) / 0.01f);
    const float env = attack * release * std::exp(-l.decay * t);
    float v = 0.0f;
    if (l.wave == Wave::Noise) {
      const float white = noise.Next();
      if (f > 0.0f) {
        // One-pole low-pass: each sample moves the fraction `a` of the way to the white noise.
        // 3000 Hz at a rate of 44100 gives about 0.35. It is worked out per sample because the
        // cutoff glides.
        const float a = 1.0f - std::exp(-6.2831853f * f / float(rate));
        filtered += a * (white - filtered);
        v = filtered * 1.5f;
      } else {
        v = white;
      }
    } else {
      // A new wobble is drawn every 200 samples and held between. Layers without jitter draw
      // nothing, so they leave the noise sequence alone.
      if (l.jitter > 0.0f && i % 200 == 0) wobble = noise.Next() * l.jitter;
      phase += double(f * (1.0f + wobble)) / double(rate);
      const float p = float(phase - std::floor(phase));
      switch (l.wave) {
        case Wave::Sine: v = std::sin(6.2831853f * p); break;
        // Square and saw stop at 0.6 because their overtones sound louder than a sine of the same
        // peak.
        case Wave::Square: v = p < 0.5f ? 0.6f : -0.6f; break;
        case Wave::Saw: v = (2.0f * p - 1.0f) * 0.6f; break;
        // Runs from -1 at p = 0 through 0 at 0.25 to 1 at 0.5, and back.
        case Wave::Triangle: v = 1.0f - 4.0f * std::fabs(p - 0.5f); break;
        case Wave::Noise: break;
      }
    }
    mix[std::size_t(first + i)] += v * env * l.amp;
  }
}

}  // namespace

std::shared_ptr<AudioClip> SynthesizeClip(std::string_view name) {
  for (const Recipe& r : kRecipes) {
    if (name != r.name) continue;
    auto clip = std::make_shared<AudioClip>();
    clip->name = r.name;
    std::vector<float> mix;
    // Seeded from the name's length alone, so a name gives the same samples on every run.
    Noise noise{0x9E3779B9u ^ std::uint32_t(name.size() * 2654435761u)};
    for (const Layer& l : r.layers) Render(l, clip->sampleRate, mix, noise);
    float peak = 0.0f;
    for (float v : mix) peak = std::max(peak, std::fabs(v));
    // Only ever turns down: a peak of 1.8 is halved to 0.9, while a peak of 0.5 stays, so quiet
    // recipes remain quiet.
    const float gain = peak > 0.9f ? 0.9f / peak : 1.0f;
    clip->samples.reserve(mix.size());
    for (float v : mix) clip->samples.push_back(std::int16_t(std::lround(std::clamp(v * gain, -1.0f, 1.0f) * 32767.0f)));
    return clip;
  }
  return SynthesizeMusic(name);
}

// `name` has no extension: "sounds" and "snd_sell" look for sounds/snd_sell.wav.
std::shared_ptr<AudioClip> LoadSound(const std::string& soundsDir, std::string_view name, std::string* error) {
  return LoadSoundFile(soundsDir + "/" + std::string(name) + ".wav", name, error);
}

std::shared_ptr<AudioClip> LoadSoundFile(const std::string& path, std::string_view name, std::string* error) {
  // Opened only to learn whether the file exists. One that exists but cannot be read is an error
  // with LoadWav's message, not a reason to synthesise, so a broken file does not go unnoticed.
  std::ifstream probe(path, std::ios::binary);
  if (probe) {
    auto clip = std::make_shared<AudioClip>();
    if (AudioClip::LoadWav(path, clip.get(), error)) return clip;
    return nullptr;
  }
  if (auto clip = SynthesizeClip(name)) return clip;
  if (error) *error = "no sound '" + std::string(name) + "' (no " + path + " and no synthesised sound of that name)";
  return nullptr;
}

// ---------------------------------------------------------------- listener and sources

void AudioListener::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  // Handing each source its own volume back changes nothing in it but makes it send its effective
  // volume again.
  for (AudioSource* s : AudioSource::playing()) s->SetVolume(s->volume);
}

// Copies the settings but not the voice, start time or place in playing_. A copy holding the same
// voice would silence the original when stopped or destroyed.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      clipName(o.clipName),
      volume(o.volume),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      ignoreListenerVolume(o.ignoreListenerVolume),
      ringOut(o.ringOut) {}

AudioSource::~AudioSource() {
  if (voice_ && AudioOutput::instance) AudioOutput::instance->Stop(voice_);
  // Without this, playing_ would keep a pointer to a dead source, and the next listener volume
  // change would follow it.
  Forget();
}

// A volume of 0.5 under a listener at 0.4 gives 0.2, or 0.5 when the listener is ignored.
float AudioSource::effectiveVolume() const {
  return std::clamp(volume, 0.0f, 1.0f) * (ignoreListenerVolume ? 1.0f : AudioListener::volume());
}

void AudioSource::Play() {
  if (RingsOut()) {
    // The earlier sound ends on its own; this source now answers for the new one.
    voice_ = 0;
    startedAt_ = -1.0;
  } else {
    Stop();
  }
  // Comes after the stop above, so playing with no clip or an empty one still ends or lets go of
  // the earlier sound.
  if (!clip || clip->samples.empty()) return;
  startedAt_ = Time::realtimeD();
  // Kept apart from the clip, which may be replaced while this one is still sounding.
  playingLength_ = clip->length();
  if (AudioOutput::instance) voice_ = AudioOutput::instance->Play(*clip, effectiveVolume(), loop);
  // A source stays listed after its sound ends by itself, so a replay must not add it twice:
  // Forget removes a single entry.
  if (!listed_) {
    playing_.push_back(this);
    listed_ = true;
  }
}

// Does no harm on an idle source. The start time of -1 is what isPlaying takes as not playing.
void AudioSource::Stop() {
  if (voice_ && AudioOutput::instance) AudioOutput::instance->Stop(voice_);
  voice_ = 0;
  startedAt_ = -1.0;
  Forget();
}

bool AudioSource::isPlaying() const {
  if (startedAt_ < 0.0) return false;
  if (voice_ && AudioOutput::instance) return AudioOutput::instance->IsPlaying(voice_);
  // No sound output: the clip plays on the clock.
  return loop || Time::realtimeD() - startedAt_ < double(playingLength_);
}

void AudioSource::SetVolume(float v) {
  // Stored as given; effectiveVolume limits it to 0..1 when it is used.
  volume = v;
  if (voice_ && AudioOutput::instance) AudioOutput::instance->SetVolume(voice_, effectiveVolume());
}

void AudioSource::Awake() {
  // A clip set directly wins over the name.
  if (!clip && !clipName.empty()) clip = SoundClip(clipName);
}

// The first switch-on plays at Start (so a clip set right after the source
// was added is the one heard); every later one plays at once.
void AudioSource::OnEnable() {
  // Without started(), the first switch-on would play here and then again from Start.
  if (playOnAwake && started()) Play();
}

void AudioSource::Start() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  if (!RingsOut()) Stop();
}

// A loop has no end of its own to ring out to, so looping sources are always stopped.
bool AudioSource::RingsOut() const { return ringOut && !loop; }

void AudioSource::Forget() {
  if (!listed_) return;
  // listed_ ensures the search finds an entry; erasing at end() would be undefined. Do not call
  // this while walking playing_, as erasing shifts the entries.
  playing_.erase(std::find(playing_.begin(), playing_.end(), this));
  listed_ = false;
}

}  // namespace vk
