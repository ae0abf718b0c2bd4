// What game control asks of the parts of the game that stand above it.
//
// Game control is at the bottom of the game: it knows no tower, no ground
// indicator and no leaderboard. The code that does fills these slots once,
// at program start, with a plain function of its own (the same way the
// interface's panels plug into the main control); an empty slot means that
// part is not in the program, and game control then does without it.
#pragma once

#include <string>

namespace vk {
class Component;
}

namespace td {

class UnitTower;

struct LevelHooks {
  // Shows the ground ring of a selected tower's range, or clears it given
  // none (paths/indicator_control.cpp).
  static inline void (*showTowerRange)(vk::Component* tower) = nullptr;
  // Puts the towers in play into the run report, leaving out one on its
  // way out (units/unit_tower_report.cpp).
  static inline void (*publishTowers)(const UnitTower* leaving) = nullptr;
  // Keeps this game's waves cleared as the current map's score; answers the
  // map's store key, or "" for a map that keeps no score
  // (progress/map_score.cpp).
  static inline std::string (*keepMapScore)() = nullptr;
  // Adds the map's kept score (by its store key) to the map's leaderboard
  // (progress/map_score.cpp).
  static inline void (*reportMapScore)(const std::string& key) = nullptr;
};

}  // namespace td
