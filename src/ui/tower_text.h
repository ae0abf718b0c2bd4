// The texts the tower panel shows for a tower: its stats at the current
// level, as the player reads them ("Damage:\t\t 4-6 (AOE)", "15% Chance to
// score critical hit", "Regen 1HP every 2s"), or the level's hand-written
// text when the designer gave one.
#pragma once

#include <string>

namespace td {

class UnitTower;

// The stats of the tower's current level, with its buffs and perk bonuses.
[[nodiscard]] std::string TowerStatsText(const UnitTower& tower);

}  // namespace td
