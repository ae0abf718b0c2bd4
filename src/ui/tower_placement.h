// Placing a tower by drag and drop: the sample of a kind follows the
// player's pointer over the map, tile by tile, and is built where the
// player lets it go. The build manager starts it on the sample
// (UnitTower::StartDragNDrop); this file plugs the routine in.
#pragma once

#include "platform/routine.h"

namespace td {

class UnitTower;

// The sample follows the pointer (the mouse for a negative pointerID, else
// that finger) until the player builds or gives up; it then hides the
// sample, which ends the routine.
vk::Routine TowerPlacementRoutine(UnitTower& sample, int pointerID);

}  // namespace td
