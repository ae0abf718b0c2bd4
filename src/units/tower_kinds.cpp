/*
 * Gives a standing tower its behaviour as endless coroutines on the tower itself, chosen once from
 * its type. Area and resource towers share a rhythm of waiting out the cooldown, then any stun or
 * construction, then acting. A mine polls instead and ends its routine after one blast. Area and
 * mine hits both go through one helper that resolves an attack per unit.
 */
#include "units/tower_kinds.h"

#include <vector>

#include "core/resource_manager.h"
#include "core/velkin.h"
#include "platform/transform.h"
#include "units/attack_instance.h"
#include "units/unit_index.h"
#include "units/unit_tower.h"
#include "units/unit_turret.h"

namespace td {

namespace {

// How often a mine looks at the ground around it, seconds.
constexpr double kMineLookInterval = 0.1;

// Checks once a frame, and costs no frame when the tower is already free to act.
vk::Routine WaitWhileStunnedOrBuilding(const UnitTower& tower) {
  while (tower.stunned || tower.IsInConstruction()) co_await vk::NextFrame();
}

// One resolved attack of the tower on each unit of the list.
void AttackEach(UnitTower& tower, const std::vector<Unit*>& units) {
  for (Unit* u : units) {
    // A fresh attack per unit keeps one unit's miss or kill from carrying over to the next;
    // ApplyEffect ignores missed attacks and units already dying.
    AttackInstance attack(&tower, u);
    attack.Process();
    u->ApplyEffect(attack);
  }
}

}  // namespace

void StartKindRoutines(UnitTower& tower) {
  switch (tower.type) {
    case TowerType_::Turret:
      tower.SetupTargetLayerMask();
      tower.StartRoutine(ScanForTargetRoutine(tower));
      tower.StartRoutine(TurretRoutine(tower));
      break;
    case TowerType_::AOE:
      tower.SetupTargetLayerMask();
      tower.StartRoutine(AOETowerRoutine(tower));
      break;
    case TowerType_::Support:
      tower.maskTarget = Velkin::Mask(Velkin::GetLayerTower());
      tower.StartRoutine(SupportRoutine(tower));
      break;
    case TowerType_::Resource: tower.StartRoutine(ResourceTowerRoutine(tower)); break;
    case TowerType_::Mine: tower.StartRoutine(MineRoutine(tower)); break;
    case TowerType_::Block: break;
  }
}

vk::Routine AOETowerRoutine(UnitTower& tower) {
  while (true) {
    // Read anew each round, so a buff counts from the next wait: 2 s with a 0.25 cooldown buff
    // gives 1.5 s. A stun that ends within the wait delays nothing.
    co_await vk::WaitSeconds(tower.GetCooldown());
    co_await WaitWhileStunnedOrBuilding(tower);
    // Borrowed only after the waits and given back at the end of the round, so the list is never
    // held while the routine sleeps.
    UnitIndex::Lease lists;
    std::vector<Unit*>& hit = lists.units();
    UnitsInRange(tower.transform().position(), tower.GetRange(), 0, tower.maskTarget, hit);
    AttackEach(tower, hit);
    tower.SpawnEffectObject();
  }
}

// The level's list itself never changes: the perks raise what is paid.
vk::Routine ResourceTowerRoutine(UnitTower& tower) {
  while (true) {
    co_await vk::WaitSeconds(tower.GetCooldown());
    co_await WaitWhileStunnedOrBuilding(tower);
    tower.SpawnEffectObject();
    ResourceManager::GainResource(tower.GetResourceGain(), &TowerPerks::RscTowerGain(), true);
  }
}

// Flying creeps pass over a mine whatever its target mode.
vk::Routine MineRoutine(UnitTower& tower) {
  const LayerMask ground = Velkin::Mask(Velkin::GetLayerCreep());
  while (true) {
    co_await vk::WaitSeconds(kMineLookInterval);
    // Skips this look but keeps polling, so a mine still being built arms itself once construction
    // ends.
    if (tower.destroyed || tower.IsInConstruction()) continue;
    UnitIndex::Lease lists;
    std::vector<Unit*>& hit = lists.units();
    UnitsInRange(tower.transform().position(), tower.GetRange(), 0, ground, hit);
    if (hit.empty()) continue;
    // Range only sets the mine off; the blast reaches the area radius, which may be smaller or
    // larger.
    UnitsInRange(tower.transform().position(), tower.GetAOERadius(), 0, ground, hit);
    AttackEach(tower, hit);
    tower.SpawnEffectObject();
    tower.Destroyed(0);
    // Ends the routine so that one mine cannot blow up twice.
    co_return;
  }
}

}  // namespace td
