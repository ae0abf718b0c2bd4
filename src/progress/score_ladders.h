// The player's lifetime counters and what they feed: for each counter its
// key in the player store, the leaderboard it is reported to and its ladder
// of sixteen achievements; and the per-map score keys.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace td {

// The counters in the order the leaderboards are reported.
struct Ladder {
  std::string_view key;        // counter key in the player store
  std::string_view label;      // achievement name after the threshold ("25 DRONE DESTROYED")
  std::string_view title;      // what the screens call it
  std::string_view board;      // its leaderboard's default name
};

inline constexpr std::array<Ladder, 7> kLadders{{
    {"WaveCleared", " WAVE CLEARED", "Waves cleared", "Zerith Who Cleared Most Waves"},
    {"VehicleDestroyedCount", " VEHICLE DESTROYED", "Vehicles destroyed", "Zerith Who Destroyed More Vehicles"},
    {"TransportDestroyedCount", " TRANSPORT DESTROYED", "Transports destroyed", "Zerith Who Destroyed More Transports"},
    {"MissileLauncherDestroyedCount", " MISSILELAUNCHER DESTROYED", "Missile launchers destroyed",
     "Zerith Who Destroyed More Missile Launcher"},
    {"TankDestroyedCount", " TANK DESTROYED", "Tanks destroyed", "Zerith Who Destroyed More Tank"},
    {"MilitarySpecialForceDestroyedCount", " MILITARYFORCE DESTROYED", "Special forces destroyed",
     "Zerith Who Destroyed More Military Special Force"},
    {"DroneDestroyedCount", " DRONE DESTROYED", "Drones destroyed", "Zerith Who Destroyed More Drone"},
}};

// The rungs of every ladder, lowest first.
inline constexpr std::array<int, 16> kAchievementThresholds{5,   10,  15,  25,   50,   75,   100,  150,
                                                            250, 500, 750, 1000, 2500, 5000, 7500, 10000};

// The maps whose last result is kept under a key of its own.
struct MapScoreKey {
  std::string_view caption;  // the map's name, as "SceneName" holds it
  std::string_view key;
};
inline constexpr std::array<MapScoreKey, 3> kMapScoreKeys{{
    {"Military Base", "scoreMilitaryBase"},
    {"Military Base Sand", "scoreMilitaryBaseSunny"},
    {"Sunny", "scoreSunny"},
}};

[[nodiscard]] constexpr const Ladder* FindLadder(std::string_view key) {
  for (const Ladder& l : kLadders)
    if (l.key == key) return &l;
  return nullptr;
}

[[nodiscard]] constexpr const MapScoreKey* FindMapScoreKey(std::string_view caption) {
  for (const MapScoreKey& m : kMapScoreKeys)
    if (m.caption == caption) return &m;
  return nullptr;
}

// The achievement for reaching `threshold` on the counter under `key`
// ("25 DRONE DESTROYED"); empty for a threshold off the ladder or a key
// that has none.
[[nodiscard]] std::string AchievementName(int threshold, std::string_view key);

}  // namespace td
