// The fighting routines every unit can run: the target scan, the turret's
// volleys from its muzzles, the turret's aiming each fixed step, and the
// support pulse that buffs friendly units in range. Turret towers and
// offence creeps run the scan and the turret routine; support towers and
// support creeps run the support routine. The owner starts them in its
// set-up; they end when its object goes back to the pool.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "core/velkin.h"
#include "platform/routine.h"

namespace td {

class Unit;

// The live units (not destroyed, in an active object) on the mask's layers
// whose position lies within range and not nearer than minRange, in the
// scene's order, found through the unit index (units/unit_index.h). `out`
// is cleared and refilled, so a caller that keeps it allocates nothing once
// it has grown.
void UnitsInRange(const glm::vec3& pos, float range, float minRange, LayerMask mask, std::vector<Unit*>& out);

// One scan: drops a target that died, walked out of range or out of the
// cone; without a target picks one by the unit's priority.
void ScanForTarget(Unit& u);
vk::Routine ScanForTargetRoutine(Unit& u);
vk::Routine TurretRoutine(Unit& u);
vk::Routine SupportRoutine(Unit& u);
vk::Routine SupportEffectRoutine(Unit& u);

// Turns turret and barrel toward the target by one fixed step and decides
// whether the turret is aimed; called from the unit's fixed step.
void AimTurret(Unit& u);

// Sets the direction of the scan cone (degrees about the vertical axis).
void ChangeUnitScanAngle(Unit& u, int angle);

// The launch range and pitch of the shoot object the unit fires now.
[[nodiscard]] float GetSOMaxRange(const Unit& u);
[[nodiscard]] float GetSOMaxAngle(const Unit& u);

}  // namespace td
