// The maps of the game in the map menu's button order: the caption a player
// sees, the scene it loads and its tooltip.
#pragma once

#include <array>
#include <string_view>

namespace td {

struct MapEntry {
  std::string_view caption;
  std::string_view scene;
  std::string_view tooltip;
};

inline constexpr std::array<MapEntry, 3> kMapTable{{
    {"Sunny", "Velkin_Demo_Maze_Terrain", "TODO Description..\n"},
    {"Military Base", "Velkin_Demo_Maze_Terrain_Scene1", "TODO Description..\n"},
    {"Military Base Sand", "Velkin_Demo_Maze_Terrain_Scene2", "TODO Description.\n"},
}};

// The map shown under `caption`, or none.
[[nodiscard]] constexpr const MapEntry* FindMapByCaption(std::string_view caption) {
  for (const MapEntry& m : kMapTable)
    if (m.caption == caption) return &m;
  return nullptr;
}

}  // namespace td
