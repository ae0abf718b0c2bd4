// What units tell the parts of the game that stand above them.
//
// A creep knows no spawn manager and no ability manager: when it arrives,
// dies or leaves children behind, it reports through these slots, which the
// waves and the abilities fill once, at program start, with their own
// static operations (each acts on its scene's manager, and does nothing when
// the scene has none). An empty slot means that part is not in the program.
#pragma once

namespace td {

class UnitCreep;

struct BattleHooks {
  // Energy earned: a destroyed creep's and a cleared wave's gain
  // (abilities/ability_manager.cpp).
  static inline void (*gainEnergy)(int value) = nullptr;
  // A creep at its destination on a path that does not loop leaves its
  // wave (waves/spawn_manager.cpp).
  static inline void (*creepReachedDestination)(UnitCreep& creep) = nullptr;
  // A child a dying creep leaves behind joins the dying creep's wave; the
  // answer is the child's spawn number, 0 with no waves to join
  // (waves/spawn_manager.cpp).
  static inline int (*addDestroyedSpawn)(UnitCreep& child) = nullptr;
  // A destroyed creep leaves its wave (waves/spawn_manager.cpp).
  static inline void (*creepDestroyed)(UnitCreep& creep) = nullptr;
};

}  // namespace td
