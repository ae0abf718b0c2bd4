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
    {"Sunny", "Velkin_Demo_Maze_Terrain",
     "A sunny meadow crossed by hedgerows: close the gaps with towers and barricades and make the creeps walk the "
     "long way round."},
    {"Military Base", "Velkin_Demo_Maze_Terrain_Scene1",
     "A temperate army base: the North Road and the Airfield Lane meet and run through the Checkpoint Yard to the "
     "Command Bunker."},
    {"Military Base Sand", "Velkin_Demo_Maze_Terrain_Scene2",
     "A desert outpost: the Convoy Road and the East Wadi both cross the Convoy Depot before the long road to the "
     "Field HQ."},
}};

// The map shown under `caption`, or none.
[[nodiscard]] constexpr const MapEntry* FindMapByCaption(std::string_view caption) {
  for (const MapEntry& m : kMapTable)
    if (m.caption == caption) return &m;
  return nullptr;
}

// The map whose scene is `scene`, or none.
[[nodiscard]] constexpr const MapEntry* FindMapByScene(std::string_view scene) {
  for (const MapEntry& m : kMapTable)
    if (m.scene == scene) return &m;
  return nullptr;
}

}  // namespace td
