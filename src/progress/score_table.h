// The player's scores as text (velkin-td --scores): each map's best and
// last result, the lifetime counters with their leaderboards, the latest
// games, and the achievement ladders with what is unlocked and what is next.
#pragma once

#include <string>

namespace td {

[[nodiscard]] std::string ScoresTable();

}  // namespace td
