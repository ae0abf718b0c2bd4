#include "waves/wave_generator.h"

#include <algorithm>

#include "core/resource_manager.h"
#include "paths/path_td.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/random.h"
#include "waves/spawn_manager.h"

namespace td {

// ============================================================ one quantity

float ProceduralVariable::GetValueAtWave(int n) const {
  const float r = vk::Random::Range(-devMultiplier, devMultiplier);
  const float value = (incMultiplier * float(n) + startValue) * (1 + r);
  if (value < minValue) return minValue;
  if (value > maxValue) return maxValue;
  return value;
}

// ============================================================ set-up

void WaveGenerator::Init() {
  const std::size_t kinds = std::size_t(std::max(0, ResourceManager::GetResourceCount()));
  while (rscSettingList.size() < kinds) rscSettingList.emplace_back(0.0f, 0.0f);
  rscSettingList.resize(kinds);
  pathList.erase(std::remove(pathList.begin(), pathList.end(), nullptr), pathList.end());
}

// ============================================================ making a wave

/*
 * The kinds a wave may draw from: every enabled kind unlocked by wave number
 * n. Early on, before anything is unlocked, the enabled kind that unlocks
 * first stands in, so a wave is never empty for want of a kind.
 */
void WaveGenerator::AvailableKinds(int n, std::vector<const ProceduralUnitSetting*>& out) const {
  out.clear();
  const ProceduralUnitSetting* earliest = nullptr;
  for (const ProceduralUnitSetting& s : unitSettingList) {
    if (!s.enabled) continue;
    if (s.minWave <= n) out.push_back(&s);
    if (out.empty() && (!earliest || s.minWave < earliest->minWave)) earliest = &s;
  }
  if (!out.empty()) return;
  out.push_back(earliest ? earliest : &unitSettingList.front());
}

SubWave WaveGenerator::GenerateSubWave(int n, int index,
                                       const std::vector<const ProceduralUnitSetting*>& available) const {
  SubWave sub;
  const ProceduralUnitSetting& kind = *available[std::size_t(vk::Random::Range(0, int(available.size())))];
  sub.unit = kind.unit;
  sub.count = 0;
  sub.overrideHP = kind.HP.GetValueAtWave(n);
  sub.overrideShield = kind.shield.GetValueAtWave(n);
  sub.overrideMoveSpd = kind.speed.GetValueAtWave(n);
  sub.interval = std::max(0.25f, kind.interval.GetValueAtWave(n));
  // The first group starts at once, the later ones a little after each other.
  sub.delay = vk::Random::Range(1.0f, 3.0f) * float(index);
  return sub;
}

/*
 * Each group takes the wave's first path, or now and then the next one; with
 * utiliseAllPath a path an earlier group took hands over to the next one
 * until every path has been used once.
 */
void WaveGenerator::PickPaths(Wave& wave) const {
  const int paths = int(pathList.size());
  const int p0 = vk::Random::Range(0, paths);
  std::vector<bool> used(std::size_t(paths), false);
  int usedCount = 0;
  for (SubWave& sub : wave.subWaveList) {
    int index = vk::Random::Value() > 0.75f ? p0 + 1 : p0;
    while (index >= paths) index -= paths;
    if (utiliseAllPath && usedCount < paths && used[std::size_t(index)]) index = index + 1 < paths ? index + 1 : 0;
    sub.path = pathList[std::size_t(index)];
    if (!used[std::size_t(index)]) {
      used[std::size_t(index)] = true;
      ++usedCount;
    }
  }
}

/*
 * Shares the wave's creeps out: every group gets one, then passes over the
 * groups hand out up to two more each until none is left.
 */
void WaveGenerator::ShareCreeps(Wave& wave, int total) const {
  if (similarSubWave) {
    const int each = total / int(wave.subWaveList.size());
    for (SubWave& sub : wave.subWaveList) sub.count = each;
    return;
  }
  int remaining = total;
  while (remaining > 0) {
    for (SubWave& sub : wave.subWaveList) {
      if (sub.count == 0) {
        sub.count = 1;
        remaining -= 1;
      } else {
        const int more = std::min(vk::Random::Range(0, 3), remaining);
        sub.count += more;
        remaining -= more;
      }
    }
  }
}

// The longest walk of the wave's groups, in seconds.
float WaveGenerator::TravelTime(const Wave& wave) const {
  float longest = 0;
  for (const SubWave& sub : wave.subWaveList) {
    if (!sub.path || sub.overrideMoveSpd <= 0) continue;
    longest = std::max(longest, sub.path->GetPathDistance(1) / sub.overrideMoveSpd);
  }
  return longest;
}

/*
 * The wave for zero-based identifier waveID, every quantity drawn at its
 * one-based number: groups and creeps, kinds, paths, the time until the
 * next wave (spawning, a breather, and part of the walk) and the reward.
 */
std::optional<Wave> WaveGenerator::Generate(int waveID) const {
  if (pathList.empty()) {
    vk::Log("no path at all");
    return std::nullopt;
  }
  if (unitSettingList.empty()) {
    vk::LogWarning("WaveGenerator: no creep kind to make a wave from (unitSettingList is empty)");
    return std::nullopt;
  }
  const int n = waveID + 1;
  Wave wave;
  wave.waveID = waveID;

  int groups = std::max(1, int(subWaveCount.GetValueAtWave(n)));
  // A wave has at least one creep: one of none would never be cleared.
  const int total = std::max(1, int(unitCount.GetValueAtWave(n)));
  groups = std::min(total, groups);

  std::vector<const ProceduralUnitSetting*> available;
  AvailableKinds(n, available);
  wave.subWaveList.clear();
  wave.subWaveList.reserve(std::size_t(groups));
  if (!similarSubWave) {
    for (int i = 0; i < groups; ++i) wave.subWaveList.push_back(GenerateSubWave(n, i, available));
  } else {
    wave.subWaveList.push_back(GenerateSubWave(n, 0, available));
    for (int i = 1; i < groups; ++i) wave.subWaveList.push_back(wave.subWaveList.front().Clone());
  }

  PickPaths(wave);
  ShareCreeps(wave, total);

  wave.duration = wave.CalculateSpawnDuration() + vk::Random::Range(waveSpacingTimeMin, waveSpacingTimeMax);
  wave.duration += TravelTime(wave) * vk::Random::Range(0.5f, 0.8f);

  wave.rscGainList.reserve(rscSettingList.size());
  for (const ProceduralVariable& v : rscSettingList) wave.rscGainList.push_back(int(v.GetValueAtWave(n)));
  return wave;
}

// ============================================================ designer-set fields

VK_FIELDS(ProceduralVariable, f) {
  f.Add("startValue", &ProceduralVariable::startValue);
  f.Add("incMultiplier", &ProceduralVariable::incMultiplier);
  f.Add("devMultiplier", &ProceduralVariable::devMultiplier);
  f.Add("minValue", &ProceduralVariable::minValue);
  f.Add("maxValue", &ProceduralVariable::maxValue);
}

VK_FIELDS(ProceduralUnitSetting, f) {
  f.Add("unit", &ProceduralUnitSetting::unit);
  f.Add("unitC", &ProceduralUnitSetting::unitC);
  f.Add("enabled", &ProceduralUnitSetting::enabled);
  f.Add("minWave", &ProceduralUnitSetting::minWave);
  f.Add("HP", &ProceduralUnitSetting::HP);
  f.Add("shield", &ProceduralUnitSetting::shield);
  f.Add("speed", &ProceduralUnitSetting::speed);
  f.Add("interval", &ProceduralUnitSetting::interval);
}

VK_FIELDS(WaveGenerator, f) {
  f.Add("similarSubWave", &WaveGenerator::similarSubWave);
  f.Add("waveSpacingTimeMin", &WaveGenerator::waveSpacingTimeMin);
  f.Add("waveSpacingTimeMax", &WaveGenerator::waveSpacingTimeMax);
  f.Add("subWaveCount", &WaveGenerator::subWaveCount);
  f.Add("unitCount", &WaveGenerator::unitCount);
  f.Add("pathList", &WaveGenerator::pathList);
  f.Add("utiliseAllPath", &WaveGenerator::utiliseAllPath);
  f.Add("rscSettingList", &WaveGenerator::rscSettingList);
  f.Add("unitSettingList", &WaveGenerator::unitSettingList);
}

}  // namespace td
