// What each kind of tower does once it stands, one routine per kind.
//
// InitTower starts the routines of the tower's kind through
// StartKindRoutines. A turret scans and fires (the scan and volley routines
// every unit can run, units/unit_turret.h), a support tower pulses its
// buff, an area tower pulses its attack on every creep in range, a resource
// tower pays out, a mine waits for a creep to step near and blows up, and a
// block only stands in the maze. Every routine idles while the tower is
// stunned or under construction, and ends when its object leaves play.
#pragma once

#include "platform/routine.h"

namespace td {

class UnitTower;

// Sets the tower's target mask for its kind and starts the kind's routines
// on it.
void StartKindRoutines(UnitTower& tower);

// Every cooldown, one attack on each live creep in range (of the tower's
// target mode), and the effect also when the pulse finds nobody.
vk::Routine AOETowerRoutine(UnitTower& tower);
// Every cooldown, the level's listed amounts, raised by the resource perks.
vk::Routine ResourceTowerRoutine(UnitTower& tower);
// Every tenth of a second a look at the ground in range; when a ground
// creep is there, one attack on each ground creep within the area radius,
// and the mine is gone.
vk::Routine MineRoutine(UnitTower& tower);

}  // namespace td
