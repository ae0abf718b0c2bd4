// WaveGenerator: waves made from formulas instead of a designer's list.
//
// The spawn manager owns one, with the level's settings, and asks it for a
// wave each time one starts in endless play (or for every wave of a finite
// level that generates its waves). A generated wave is an ordinary Wave:
// how many groups and creeps, which creep kinds (those unlocked by that wave
// number), their hit points, shield, speed and spacing, which path each
// group takes, how long until the next wave and what clearing it pays all
// grow with the wave number, each with its own random spread.
//
// Wave numbers inside the generator are one-based: Generate takes the
// zero-based wave identifier and evaluates every formula at it plus 1.
#pragma once

#include <optional>
#include <vector>

namespace vk {
class GameObject;
}

namespace td {

class PathTD;
class UnitCreep;
struct SubWave;
struct Wave;

// One quantity that grows with the wave number, with a random spread.
struct ProceduralVariable {
  float startValue = 5;      // base value
  float incMultiplier = 1;   // growth per wave number
  float devMultiplier = 0.2f; // relative random spread, either way
  float minValue = 1;        // lower bound of the result
  float maxValue = 50;       // upper bound of the result

  ProceduralVariable() = default;
  // Starts at val1, capped at val2; growth, spread and minimum stay default.
  ProceduralVariable(float val1, float val2) : startValue(val1), maxValue(val2) {}

  // One random draw at wave number n: (growth x n + start) x (1 +- spread),
  // clamped (the minimum is tested first, so a minimum above the maximum
  // wins for small values).
  [[nodiscard]] float GetValueAtWave(int n) const;
};

// A creep kind the generator may put in a wave.
struct ProceduralUnitSetting {
  vk::GameObject* unit = nullptr;  // creep template to spawn
  UnitCreep* unitC = nullptr;      // its creep component (for the designer; not read)
  bool enabled = true;             // whether the kind may be used
  int minWave = 0;                 // first (one-based) wave number it may appear in
  ProceduralVariable HP{1, 50};
  ProceduralVariable shield{0, 25};
  ProceduralVariable speed{1, 6};     // world units per second
  ProceduralVariable interval{1, 6};  // seconds between two creeps of a group
};

struct WaveGenerator {
  bool similarSubWave = false;      // every group a copy of the first, creeps split evenly
  float waveSpacingTimeMin = 5;     // seconds of breathing time added to a wave's duration, at least
  float waveSpacingTimeMax = 5;     // ... and at most
  ProceduralVariable subWaveCount{1, 4};
  ProceduralVariable unitCount{5, 50};  // creeps in the whole wave
  std::vector<PathTD*> pathList;        // paths the groups may take: the level's, there as long as it
  bool utiliseAllPath = true;           // prefer a path no earlier group of the wave took
  std::vector<ProceduralVariable> rscSettingList;  // reward per resource kind
  std::vector<ProceduralUnitSetting> unitSettingList;

  // Once, at the spawn manager's start: one reward variable per resource
  // kind of the level, and no empty path entries.
  void Init();
  // Whether there is a path and a creep kind to make waves from.
  [[nodiscard]] bool CanGenerate() const noexcept { return !pathList.empty() && !unitSettingList.empty(); }
  // A new wave for the zero-based identifier; none when there is no path
  // (or no creep kind) to make one from.
  [[nodiscard]] std::optional<Wave> Generate(int waveID) const;

 private:
  [[nodiscard]] SubWave GenerateSubWave(int n, int index, const std::vector<const ProceduralUnitSetting*>& available) const;
  void AvailableKinds(int n, std::vector<const ProceduralUnitSetting*>& out) const;
  void PickPaths(Wave& wave) const;
  void ShareCreeps(Wave& wave, int total) const;
  [[nodiscard]] float TravelTime(const Wave& wave) const;
};

}  // namespace td
