#include "units/unit_index.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include <glm/geometric.hpp>

#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "units/unit.h"
#include "units/unit_attack.h"

namespace td {

namespace {

constexpr std::size_t kNotIndexed = std::numeric_limits<std::size_t>::max();
constexpr float kIndexCell = 4.0f;   // world units; about the spacing of creeps on a crowded road
constexpr int kIndexMaxCells = 512;  // per axis; a wider spread gets larger cells
constexpr std::size_t kIndexListRoom = 64;  // units a caller's list has room for from its first query

bool OnIndexMask(const vk::GameObject* go, LayerMask mask) {
  return (mask >> static_cast<unsigned>(go->layer())) & 1u;
}

// 0 for the active scene, 1 for the kept one, -1 for any other.
int WalkSceneRank(const vk::GameObject* go) {
  const vk::Scene* s = go->scene();
  if (s && s == vk::SceneManager::active()) return 0;
  if (s && s == vk::SceneManager::persistent()) return 1;
  return -1;
}

// The distance test of a walk over the scene, for a unit standing at `at`.
bool WithinWalkRange(const glm::vec3& at, const glm::vec3& pos, float r2, float min2) {
  const glm::vec3 d = at - pos;
  const float d2 = glm::dot(d, d);
  return !(d2 > r2 || d2 < min2);
}

// What a walk over the scene asks of a unit besides its distance.
bool PassesWalkFlags(const Unit* u, LayerMask mask) {
  return !u->destroyed && u->isActiveAndEnabled() && OnIndexMask(u->gameObject(), mask);
}

// The filter of a walk over the scene, on the unit's live position.
bool PassesWalkTest(const Unit* u, const glm::vec3& pos, float r2, float min2, LayerMask mask) {
  return PassesWalkFlags(u, mask) && WithinWalkRange(u->transform().position(), pos, r2, min2);
}

// Room for `bound` units with some to spare: a list grows a few times while
// crowds grow, never during a query.
void MakeRoom(std::vector<Unit*>& out, std::size_t bound) {
  if (out.capacity() < bound) out.reserve(std::max(kIndexListRoom, bound + bound / 2));
}

// The caller's list takes what was found; it grows only when more units
// were found than it ever held, and then to twice as many.
void HandOver(const std::vector<Unit*>& found, std::vector<Unit*>& out) {
  if (out.capacity() < found.size()) out.reserve(std::max(kIndexListRoom, found.size() * 2));
  out.assign(found.begin(), found.end());
}

}  // namespace

struct UnitIndex::Lease::Lists {
  std::vector<Unit*> units;
  std::vector<TargetCandidate> candidates;
};

// What the index keeps: the units, and their grid as filed at `filedAt`.
struct UnitIndexState {
  struct Entry {
    glm::vec3 at;
    Unit* unit;
  };
  struct Key {
    Unit* unit;
    std::uint32_t begin, end;  // into keyParts
  };

  std::vector<Unit*> units;
  std::vector<const vk::Transform*> transforms;  // beside each unit its transform: filing reads no unit
  std::vector<Entry> staging;  // the units as read, before filing
  std::vector<Unit*> found;    // a query's answer before the caller's list takes it
  bool membersChanged = true;
  std::uint64_t filedAt = 0;

  // The grid: cells of `cell` world units from (originX, originZ), `nx` by
  // `nz`; cellStart has one more element than there are cells.
  float cell = kIndexCell, originX = 0, originZ = 0;
  int nx = 0, nz = 0;
  std::vector<std::uint32_t> cellStart;
  std::vector<Entry> entries;
  std::vector<Unit*> unfiled;  // at a position that is not a finite number: tested by every query
  std::vector<std::uint32_t> cellOf;

  // Scratch of the scene-order sort.
  struct FlatKey {
    std::uint64_t key;
    Unit* unit;
  };
  std::vector<Key> keys;
  std::vector<std::uint64_t> keyParts;
  std::vector<FlatKey> flat;

  // Lists for lending: every one made, and those not lent now.
  std::vector<std::unique_ptr<UnitIndex::Lease::Lists>> lists;
  std::vector<UnitIndex::Lease::Lists*> spareLists;

  void Refile();
  void SortBySceneOrder(std::vector<Unit*>& list);
  bool SortRootsBySceneOrder(std::vector<Unit*>& list);
};

namespace {

UnitIndexState& IndexState() {
  if (!Velkin::unitIndex) Velkin::unitIndex = new UnitIndexState;
  return *Velkin::unitIndex;
}

}  // namespace

/*
 * Files every unit in the cell of its position by a counting sort: one pass
 * to find the extent and count, one to place. Cells are square; a spread
 * wider than kIndexMaxCells cells makes them larger.
 */
void UnitIndexState::Refile() {
  filedAt = vk::Transform::watchedClock();
  membersChanged = false;
  // Room for every unit in the sort's scratch too, so a crowd bunching up
  // in one place never makes a query allocate.
  if (keys.capacity() < units.size()) {
    keys.reserve(units.size() * 2);
    keyParts.reserve(units.size() * 8);
    flat.reserve(units.size() * 2);
    found.reserve(units.size() * 2);
  }
  staging.clear();
  unfiled.clear();
  float minX = std::numeric_limits<float>::max(), minZ = minX;
  float maxX = std::numeric_limits<float>::lowest(), maxZ = maxX;
  for (std::size_t i = 0; i < units.size(); ++i) {
    Unit* u = units[i];
    const glm::vec3 p = transforms[i]->position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      unfiled.push_back(u);
      continue;
    }
    staging.push_back({p, u});
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z);
    maxZ = std::max(maxZ, p.z);
  }
  entries.resize(staging.size());
  if (staging.empty()) {
    nx = nz = 0;
    cellStart.assign(1, 0);
    return;
  }
  const double spread = std::max(double(maxX) - minX, double(maxZ) - minZ);
  cell = float(std::max(double(kIndexCell), spread / (kIndexMaxCells - 1) * 1.001));
  originX = minX;
  originZ = minZ;
  nx = std::clamp(int((double(maxX) - minX) / cell) + 1, 1, kIndexMaxCells);
  nz = std::clamp(int((double(maxZ) - minZ) / cell) + 1, 1, kIndexMaxCells);
  // The crowd's spread wavers by a cell or two: room to spare keeps it from
  // growing the grid each time.
  const std::size_t cells = std::size_t(nx) * std::size_t(nz) + 1;
  if (cellStart.capacity() < cells) cellStart.reserve(cells + cells / 2);
  cellStart.assign(cells, 0);
  cellOf.resize(staging.size());
  for (std::size_t i = 0; i < staging.size(); ++i) {
    const int cx = std::min(nx - 1, int((staging[i].at.x - originX) / cell));
    const int cz = std::min(nz - 1, int((staging[i].at.z - originZ) / cell));
    cellOf[i] = std::uint32_t(cz * nx + cx);
    ++cellStart[cellOf[i] + 1];
  }
  for (std::size_t i = 1; i < cellStart.size(); ++i) cellStart[i] += cellStart[i - 1];
  // Each cell's write cursor starts at its first slot; afterwards every
  // cursor stands at the next cell's start, so shifting restores the starts.
  for (std::size_t i = 0; i < staging.size(); ++i) entries[cellStart[cellOf[i]]++] = staging[i];
  for (std::size_t i = cellStart.size() - 1; i > 0; --i) cellStart[i] = cellStart[i - 1];
  cellStart[0] = 0;
}

/*
 * The common case of a crowd: every unit on an object at the top of its
 * scene. The path is then scene, root order and own component, which fit
 * one number each unit; false (nothing changed) when a unit is on a child
 * or the numbers do not fit.
 */
bool UnitIndexState::SortRootsBySceneOrder(std::vector<Unit*>& list) {
  constexpr int kOwnBits = 16, kRootBits = 46;
  flat.clear();
  for (Unit* u : list) {
    const vk::GameObject* go = u->gameObject();
    if (go->parent()) return false;
    const auto& comps = go->components();
    std::uint64_t own = 0;
    while (own < comps.size() && comps[own].get() != u) ++own;
    const std::uint64_t root = go->rootOrder();
    if (own >> kOwnBits || root >> kRootBits) return false;
    const auto rank = std::uint64_t(WalkSceneRank(go));  // 0 or 1: the query kept no other
    flat.push_back({rank << (kOwnBits + kRootBits) | root << kOwnBits | own, u});
  }
  std::sort(flat.begin(), flat.end(), [](const FlatKey& a, const FlatKey& b) { return a.key < b.key; });
  for (std::size_t i = 0; i < flat.size(); ++i) list[i] = flat[i].unit;
  return true;
}

/*
 * Puts the list in the order a walk over the scene meets the units: scenes
 * (active, then kept), roots in the order they became roots, and inside an
 * object first its own components in order, then its children in order.
 * Each unit's key is that path; an own component's step sorts before any
 * child's.
 */
void UnitIndexState::SortBySceneOrder(std::vector<Unit*>& list) {
  if (list.size() < 2) return;
  if (SortRootsBySceneOrder(list)) return;
  constexpr std::uint64_t kChild = std::uint64_t{1} << 40;
  keys.clear();
  keyParts.clear();
  for (Unit* u : list) {
    const auto begin = std::uint32_t(keyParts.size());
    const vk::GameObject* go = u->gameObject();
    const auto& comps = go->components();
    std::uint64_t own = 0;
    while (own < comps.size() && comps[own].get() != u) ++own;
    keyParts.push_back(own);  // the path is built leaf first, then reversed
    const vk::GameObject* g = go;
    for (; g->parent(); g = g->parent()) keyParts.push_back(kChild + std::uint64_t(g->transform().GetSiblingIndex()));
    keyParts.push_back(g->rootOrder());
    keyParts.push_back(std::uint64_t(WalkSceneRank(g)));
    std::reverse(keyParts.begin() + begin, keyParts.end());
    keys.push_back({u, begin, std::uint32_t(keyParts.size())});
  }
  const std::vector<std::uint64_t>& parts = keyParts;
  std::sort(keys.begin(), keys.end(), [&parts](const Key& a, const Key& b) {
    return std::lexicographical_compare(parts.begin() + a.begin, parts.begin() + a.end, parts.begin() + b.begin,
                                        parts.begin() + b.end);
  });
  for (std::size_t i = 0; i < keys.size(); ++i) list[i] = keys[i].unit;
}

// ============================================================ lent lists

UnitIndex::Lease::Lease() {
  UnitIndexState& s = IndexState();
  if (s.spareLists.empty()) {
    s.lists.push_back(std::make_unique<Lists>());
    s.spareLists.reserve(s.lists.size());
    lists_ = s.lists.back().get();
    lists_->units.reserve(kIndexListRoom);
    lists_->candidates.reserve(kIndexListRoom);
  } else {
    lists_ = s.spareLists.back();
    s.spareLists.pop_back();
  }
}

// The spare list has room for every list made: a lease ending allocates nothing.
UnitIndex::Lease::~Lease() {
  lists_->units.clear();
  lists_->candidates.clear();
  IndexState().spareLists.push_back(lists_);
}

std::vector<Unit*>& UnitIndex::Lease::units() noexcept { return lists_->units; }
std::vector<TargetCandidate>& UnitIndex::Lease::candidates() noexcept { return lists_->candidates; }

// ============================================================ membership

void UnitIndex::Add(Unit& u) {
  UnitIndexState& s = IndexState();
  if (u.indexSlot_.at != kNotIndexed) return;
  u.indexSlot_.at = s.units.size();
  s.units.push_back(&u);
  s.transforms.push_back(&u.transform());
  s.membersChanged = true;
  u.transform().SetWatched(true);
}

void UnitIndex::Remove(Unit& u) {
  if (u.indexSlot_.at == kNotIndexed || !Velkin::unitIndex) return;
  UnitIndexState& s = IndexState();
  const std::size_t at = u.indexSlot_.at;
  Unit* last = s.units.back();
  s.units[at] = last;
  s.transforms[at] = s.transforms.back();
  last->indexSlot_.at = at;
  s.units.pop_back();
  s.transforms.pop_back();
  u.indexSlot_.at = kNotIndexed;
  s.membersChanged = true;
  u.transform().SetWatched(false);
}

std::size_t UnitIndex::Count() { return Velkin::unitIndex ? Velkin::unitIndex->units.size() : 0; }

// ============================================================ queries

/*
 * The cells the ball's square covers, tested with the walk's own sums on the
 * filed positions (which are the live ones: the index files again whenever a
 * unit may have moved), then the walk's other tests, then the scene's order.
 * A query the grid cannot bound (a position or range that is not a finite
 * number) tests every unit.
 */
void UnitIndex::Query(const glm::vec3& pos, float range, float minRange, LayerMask mask, std::vector<Unit*>& out) {
  UnitIndexState& s = IndexState();
  std::vector<Unit*>& found = s.found;
  found.clear();
  const float r2 = range * range, min2 = minRange * minRange;
  const bool bounded = std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(pos.z) && std::isfinite(r2);
  if (!bounded) {
    MakeRoom(found, s.units.size());
    for (Unit* u : s.units)
      if (PassesWalkTest(u, pos, r2, min2, mask) && WalkSceneRank(u->gameObject()) >= 0) found.push_back(u);
    s.SortBySceneOrder(found);
    HandOver(found, out);
    return;
  }
  if (s.membersChanged || s.filedAt != vk::Transform::watchedClock()) s.Refile();
  for (Unit* u : s.unfiled)
    if (PassesWalkTest(u, pos, r2, min2, mask) && WalkSceneRank(u->gameObject()) >= 0) found.push_back(u);
  if (s.nx > 0) {
    const float reach = std::sqrt(r2) * 1.0001f + 1e-4f;
    const auto cellAt = [&s](float v, float origin, int n) {
      return int(std::clamp((v - origin) / s.cell, -1.0f, float(n)));
    };
    const int x0 = std::max(0, cellAt(pos.x - reach, s.originX, s.nx));
    const int x1 = std::min(s.nx - 1, cellAt(pos.x + reach, s.originX, s.nx));
    const int z0 = std::max(0, cellAt(pos.z - reach, s.originZ, s.nz));
    const int z1 = std::min(s.nz - 1, cellAt(pos.z + reach, s.originZ, s.nz));
    std::size_t bound = found.size();
    for (int z = z0; z <= z1 && x0 <= x1; ++z) {
      const std::uint32_t* row = s.cellStart.data() + std::size_t(z) * std::size_t(s.nx);
      bound += row[x1 + 1] - row[x0];
    }
    MakeRoom(found, bound);
    for (int z = z0; z <= z1; ++z) {
      const std::uint32_t* row = s.cellStart.data() + std::size_t(z) * std::size_t(s.nx);
      for (std::uint32_t i = row[x0]; i < row[x1 + 1]; ++i) {
        // The filed position is the live one, to the bit: the distance is
        // tested first, and only a unit in range is looked at itself.
        const UnitIndexState::Entry& e = s.entries[i];
        if (!WithinWalkRange(e.at, pos, r2, min2)) continue;
        if (PassesWalkFlags(e.unit, mask) && WalkSceneRank(e.unit->gameObject()) >= 0) found.push_back(e.unit);
      }
    }
  }
  s.SortBySceneOrder(found);
  HandOver(found, out);
}

void UnitIndex::QueryByScan(const glm::vec3& pos, float range, float minRange, LayerMask mask,
                            std::vector<Unit*>& out) {
  out.clear();
  for (vk::Scene* sc : {vk::SceneManager::active(), vk::SceneManager::persistent()}) {
    if (!sc) continue;
    for (vk::GameObject* r : sc->roots()) r->CollectInChildren<Unit>(out, false);
  }
  const float r2 = range * range, min2 = minRange * minRange;
  std::erase_if(out, [&](Unit* u) { return !PassesWalkTest(u, pos, r2, min2, mask); });
}

}  // namespace td
