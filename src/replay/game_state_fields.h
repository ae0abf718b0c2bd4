// The state of a game as named fields, for recordings to compare: life,
// resources, energy, perk points, the towers, the creeps, the random
// stream, the game state and waves cleared. Small values are kept as they
// read ("20 of 20"); unit lists as their count and a hash of every unit's
// kind, level, position, HP and shield, so a difference names its field
// and still fits on a line.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace td {

using StateFields = std::vector<std::pair<std::string, std::string>>;

// The fields of the game as it stands, in the order they are compared.
[[nodiscard]] StateFields CaptureStateFields();

}  // namespace td
