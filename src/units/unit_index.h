// The live units by position: what range queries ask instead of walking
// every object of the scene.
//
// Every unit joins the index while it is enabled. The index files the units
// in a grid over the ground plane (x, z) and files them again only when a
// unit's world pose may have changed (the watched clock of vk::Transform),
// so the shots, effects and scenery moving between two target scans cost a
// scan nothing. A query answers exactly what walking the scene would: the
// same units, tested on their live positions with the same sums, listed in
// the scene's order (roots in order, each object before its children).
#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "core/velkin.h"

namespace td {

class Unit;
struct TargetCandidate;

class UnitIndex {
 public:
  // Lists lent for one answer and what its caller does with it (a scan's
  // candidates beside its units). They go back to the index when the lease
  // ends, so every caller shares a few lists that grew once to the largest
  // crowd instead of each growing its own. A caller may query again while
  // it holds one (a death that wakes another scan takes another lease); a
  // lease kept across a wait only makes the index lend more lists.
  class Lease {
   public:
    Lease();
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    [[nodiscard]] std::vector<Unit*>& units() noexcept;
    [[nodiscard]] std::vector<TargetCandidate>& candidates() noexcept;

    struct Lists;

   private:
    Lists* lists_;
  };

  // A unit enabled in a scene joins; disabled or destroyed, it leaves.
  static void Add(Unit& u);
  static void Remove(Unit& u);
  [[nodiscard]] static std::size_t Count();

  // The live units (not destroyed, enabled, in the active or the kept
  // scene) on the mask's layers whose position p has |p - pos|^2 at most
  // range^2 and not below minRange^2, in scene order, into `out` (cleared
  // first, its storage reused).
  static void Query(const glm::vec3& pos, float range, float minRange, LayerMask mask, std::vector<Unit*>& out);

  // The same by walking every object of the scene: the reference the index
  // is held to.
  static void QueryByScan(const glm::vec3& pos, float range, float minRange, LayerMask mask,
                          std::vector<Unit*>& out);
};

}  // namespace td
