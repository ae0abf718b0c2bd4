#include "platform/physics_world.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <bit>
#include <cmath>

namespace vk {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::uint32_t kNotGridded = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kAlwaysTested = kNotGridded - 1;
// The layer of a hidden grid entry: LayerBit gives it no bit.
constexpr std::uint8_t kHiddenLayer = 0xFF;
// Centres farther out than this are tested always instead of gridded, so
// that one stray collider cannot stretch the grid over half the universe.
constexpr double kFarOut = 1.0e6;

int ClampLayer(int layer) { return std::clamp(layer, 0, kLayerCount - 1); }

bool Finite(const glm::dvec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Unit direction of a ray, or false when it has none.
bool UnitDirection(const glm::vec3& dir, glm::dvec3& out) {
  const glm::dvec3 d(dir);
  const double len = glm::length(d);
  if (!(len > 0.0) || !std::isfinite(len)) return false;
  out = d / len;
  return true;
}

// The cell holding coordinate v on an axis of n cells, clamped to the grid
// (in double first: v may lie far outside it). `inv` is 1 / cell size;
// the rebuild and the queries both place by this one function, and it
// never decreases as v grows, so a query range holds the cells of every
// centre inside it.
int CellIndex(double v, double origin, double inv, int n) {
  const double i = std::floor((v - origin) * inv);
  return static_cast<int>(std::clamp(i, 0.0, static_cast<double>(n - 1)));
}

}  // namespace

struct PhysicsWorld::CastQuery {
  glm::dvec3 o{0.0};
  glm::dvec3 d{0.0, 0.0, 1.0};
  double radius = 0.0;
  double maxT = kInf;
  LayerMask mask = kAllLayers;
};

PhysicsWorld::PhysicsWorld(float cellSize)
    : cellSize_(cellSize > 0.0f && std::isfinite(cellSize) ? cellSize : 4.0f) {
  for (LayerMask& m : collides_) m = kAllLayers;
}

// ---------------------------------------------------------------------------
// Colliders
// ---------------------------------------------------------------------------

ColliderId PhysicsWorld::Add(int layer, void* owner) {
  if (nextCreation_ == std::numeric_limits<std::uint32_t>::max()) RenumberCreation();
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(hot_.size());
    hot_.emplace_back();
    cold_.emplace_back();
  }
  Hot& h = hot_[slot];
  const std::uint32_t generation = h.generation;
  h = Hot{};
  h.generation = generation;
  h.flags = kAlive | kEnabled;
  h.layer = static_cast<std::uint8_t>(ClampLayer(layer));
  h.creation = nextCreation_++;
  cold_[slot] = Cold{};
  cold_[slot].owner = owner;
  order_.push_back({slot, generation});
  grid_.stale = true;  // a new proxy needs a place
  ++live_;
  return {slot, generation};
}

ColliderId PhysicsWorld::AddSphere(const SphereShape& shape, int layer, void* owner) {
  const ColliderId id = Add(layer, owner);
  SetSphere(id, shape);
  return id;
}

ColliderId PhysicsWorld::AddBox(const BoxShape& shape, int layer, void* owner) {
  const ColliderId id = Add(layer, owner);
  SetBox(id, shape);
  return id;
}

// Gives the live colliders the creation ids 1, 2, 3, ... in their order,
// so that creation ids never run out; the contact memory follows.
void PhysicsWorld::RenumberCreation() {
  CompactOrder();
  for (std::size_t i = 0; i < order_.size(); ++i) {
    hot_[order_[i].slot].creation = static_cast<std::uint32_t>(i + 1);
  }
  nextCreation_ = static_cast<std::uint32_t>(order_.size() + 1);
  std::erase_if(touching_, [this](const Touching& t) { return !Live(t.selfId) || !Live(t.otherId); });
  for (Touching& t : touching_) {
    t.self = hot_[t.selfId.index].creation;
    t.other = hot_[t.otherId.index].creation;
  }
  std::sort(touching_.begin(), touching_.end(), [](const Touching& x, const Touching& y) {
    return x.self < y.self || (x.self == y.self && x.other < y.other);
  });
  grid_.stale = true;
}

bool PhysicsWorld::Live(ColliderId id) const noexcept {
  return id.index < hot_.size() && (hot_[id.index].flags & kAlive) &&
         hot_[id.index].generation == id.generation;
}

bool PhysicsWorld::Remove(ColliderId id) {
  if (!Live(id)) return false;
  Hot& h = hot_[id.index];
  h.flags = 0;
  ++h.generation;
  cold_[id.index].owner = nullptr;
  free_.push_back(id.index);
  --live_;
  Regrid(id.index);
  if (++orderStale_ > 64 && orderStale_ > order_.size() / 2) CompactOrder();
  return true;
}

bool PhysicsWorld::Current(const Ordered& o) const noexcept {
  const Hot& h = hot_[o.slot];
  return (h.flags & kAlive) && h.generation == o.generation;
}

// Drops removed colliders from the creation-ordered list.
void PhysicsWorld::CompactOrder() const {
  if (orderStale_ == 0) return;
  std::erase_if(order_, [this](const Ordered& o) { return !Current(o); });
  orderStale_ = 0;
  grid_.stale = true;  // ranks moved
}

bool PhysicsWorld::Contains(ColliderId id) const noexcept { return Live(id); }

ColliderId PhysicsWorld::IdOf(std::uint32_t slot) const noexcept {
  return {slot, hot_[slot].generation};
}

// Recomputes the world half size of a proxy after its shape changed. A
// shape with a NaN or infinite number is nowhere: no query finds it.
void PhysicsWorld::Changed(std::uint32_t slot) {
  Hot& h = hot_[slot];
  if (h.kind == ShapeKind::Sphere) {
    h.extent = glm::vec3(h.radius);
  } else {
    const detail::BoxData& b = cold_[slot].box;
    glm::vec3 ext(0.0f);
    for (int k = 0; k < 3; ++k) ext += glm::abs(b.axis[k]) * b.half[k];
    h.extent = ext;
  }
  // x * 0 is 0 for every finite x and NaN for infinities and NaNs.
  const glm::vec3 lo = h.center - h.extent;
  const glm::vec3 hi = h.center + h.extent;
  const bool sane = (lo.x + lo.y + lo.z + hi.x + hi.y + hi.z) * 0.0f == 0.0f;
  h.flags = static_cast<std::uint8_t>(sane ? (h.flags | kSane) : (h.flags & ~kSane));
  Regrid(slot);
}

// Keeps the grid current after one proxy changed: its entry is rewritten
// in place when it has one and its centre stays within the looseness of
// its cell; anything else (a new, grown, far or moved-away proxy) makes
// the grid stale. Hidden entries (removed, switched off, broken shapes)
// keep their place with a layer no mask matches.
void PhysicsWorld::Regrid(std::uint32_t slot) {
  Grid& g = grid_;
  if (g.stale) return;
  if (slot >= g.entryAt.size() || g.entryAt[slot] == kNotGridded) {
    g.stale = true;
    return;
  }
  const std::uint32_t at = g.entryAt[slot];
  Entry& e = g.entries[at];
  const Hot& h = hot_[slot];
  if ((h.flags & kSearchable) != kSearchable) {
    e.layer = kHiddenLayer;
    return;
  }
  const float ext = std::max(h.extent.x, h.extent.z);
  const std::uint32_t ci = g.entryCell[at];
  const double x0 = g.originX + static_cast<double>(ci % static_cast<std::uint32_t>(g.nx)) * g.cell;
  const double z0 = g.originZ + static_cast<double>(ci / static_cast<std::uint32_t>(g.nx)) * g.cell;
  if (e.generation != h.generation || ext > cellSize_ || h.center.x < x0 - g.loose ||
      h.center.x > x0 + g.cell + g.loose || h.center.z < z0 - g.loose ||
      h.center.z > z0 + g.cell + g.loose) {
    g.stale = true;
    return;
  }
  e.sphere.center = h.center;
  e.sphere.radius = h.radius;
  e.layer = h.layer;
  e.kind = h.kind;
  g.reach = std::max<double>(g.reach, ext);
  g.minY = std::min(g.minY, double(h.center.y) - double(h.extent.y));
  g.maxY = std::max(g.maxY, double(h.center.y) + double(h.extent.y));
}

void PhysicsWorld::SetSphere(ColliderId id, const SphereShape& shape) {
  if (!Live(id)) return;
  Hot& h = hot_[id.index];
  h.kind = ShapeKind::Sphere;
  h.center = shape.center;
  h.radius = std::abs(shape.radius);
  Changed(id.index);
}

void PhysicsWorld::SetBox(ColliderId id, const BoxShape& shape) {
  if (!Live(id)) return;
  Hot& h = hot_[id.index];
  Cold& c = cold_[id.index];
  h.kind = ShapeKind::Box;
  h.flags = static_cast<std::uint8_t>(h.flags & ~kReports);
  h.center = shape.center;
  h.radius = 0.0f;
  c.rotation = shape.rotation;
  const float qlen = glm::length(shape.rotation);
  const glm::quat q = qlen > 0.0f ? shape.rotation / qlen : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::mat3 m = glm::mat3_cast(q);
  c.box.center = shape.center;
  c.box.half = glm::abs(shape.halfExtents);
  for (int k = 0; k < 3; ++k) c.box.axis[k] = m[k];
  Changed(id.index);
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
  if (!Live(id)) return;
  hot_[id.index].layer = static_cast<std::uint8_t>(ClampLayer(layer));
  Regrid(id.index);  // the grid keeps a copy
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
  if (!Live(id)) return;
  Hot& h = hot_[id.index];
  if (((h.flags & kEnabled) != 0) == enabled) return;
  h.flags = static_cast<std::uint8_t>(enabled ? (h.flags | kEnabled) : (h.flags & ~kEnabled));
  Regrid(id.index);
}

void PhysicsWorld::SetOwner(ColliderId id, void* owner) {
  if (Live(id)) cold_[id.index].owner = owner;
}

void PhysicsWorld::SetGroup(ColliderId id, std::uintptr_t group) {
  if (Live(id)) cold_[id.index].group = group;
}

void PhysicsWorld::SetReportsContacts(ColliderId id, bool reports) {
  if (!Live(id)) return;
  Hot& h = hot_[id.index];
  const bool on = reports && h.kind == ShapeKind::Sphere;
  h.flags = static_cast<std::uint8_t>(on ? (h.flags | kReports) : (h.flags & ~kReports));
}

ShapeKind PhysicsWorld::Kind(ColliderId id) const {
  return Live(id) ? hot_[id.index].kind : ShapeKind::Sphere;
}

SphereShape PhysicsWorld::Sphere(ColliderId id) const {
  if (!Live(id) || hot_[id.index].kind != ShapeKind::Sphere) return {glm::vec3(0.0f), 0.0f};
  return {hot_[id.index].center, hot_[id.index].radius};
}

BoxShape PhysicsWorld::Box(ColliderId id) const {
  if (!Live(id) || hot_[id.index].kind != ShapeKind::Box) {
    return {glm::vec3(0.0f), glm::vec3(0.0f), {}};
  }
  const Cold& c = cold_[id.index];
  return {c.box.center, c.box.half, c.rotation};
}

int PhysicsWorld::Layer(ColliderId id) const { return Live(id) ? hot_[id.index].layer : 0; }

bool PhysicsWorld::Enabled(ColliderId id) const {
  return Live(id) && (hot_[id.index].flags & kEnabled);
}

void* PhysicsWorld::Owner(ColliderId id) const {
  return Live(id) ? cold_[id.index].owner : nullptr;
}

std::uint32_t PhysicsWorld::CreationId(ColliderId id) const {
  return Live(id) ? hot_[id.index].creation : 0;
}

// ---------------------------------------------------------------------------
// Grid
// ---------------------------------------------------------------------------

PhysicsWorld::Entry PhysicsWorld::EntryOf(std::uint32_t slot, std::uint32_t order) const noexcept {
  Entry e;
  FillEntry(e, slot, order);
  return e;
}

// Field by field: building the entry whole and copying it costs the
// rebuild a stalled store per collider.
void PhysicsWorld::FillEntry(Entry& e, std::uint32_t slot, std::uint32_t order) const noexcept {
  const Hot& h = hot_[slot];
  e.sphere.center = h.center;
  e.sphere.radius = h.radius;
  e.order = order;
  e.slot = slot;
  e.generation = h.generation;
  e.layer = h.layer;
  e.kind = h.kind;
}

void PhysicsWorld::Refresh() const {
  if (grid_.stale) Rebuild();
}

// Sorts every searchable proxy into the cell of its centre (a counting
// sort: one pass to size the grid, one to count, one to place, each in
// creation order, so every cell lists its proxies by creation; nothing is
// allocated once the arrays have grown). The cell size doubles when the
// colliders are spread so thinly that the grid would outgrow them.
void PhysicsWorld::Rebuild() const {
  CompactOrder();
  Grid& g = grid_;
  g.stale = false;
  g.always.clear();
  g.cellOf.resize(order_.size());
  g.entryAt.assign(hot_.size(), kNotGridded);
  marks_.assign((order_.size() + 63) / 64, 0);
  g.nx = g.nz = 0;
  g.reach = 0.0;
  g.minX = g.minZ = g.minY = kInf;
  g.maxX = g.maxZ = g.maxY = -kInf;
  std::size_t gridded = 0;
  const float limit = static_cast<float>(kFarOut);
  float minX = std::numeric_limits<float>::infinity(), minZ = minX, minY = minX;
  float maxX = -minX, maxZ = -minX, maxY = -minX, reach = 0.0f;
  for (std::uint32_t s = 0; s < order_.size(); ++s) {
    const Hot& h = hot_[order_[s].slot];
    if ((h.flags & kSearchable) != kSearchable) {
      g.cellOf[s] = kNotGridded;
      continue;
    }
    const float ext = std::max(h.extent.x, h.extent.z);
    if (std::abs(h.center.x) > limit || std::abs(h.center.z) > limit || ext > cellSize_) {
      g.cellOf[s] = kAlwaysTested;
      g.always.push_back(EntryOf(order_[s].slot, s));
      continue;
    }
    g.cellOf[s] = 0;
    ++gridded;
    reach = std::max(reach, ext);
    minX = std::min(minX, h.center.x);
    maxX = std::max(maxX, h.center.x);
    minZ = std::min(minZ, h.center.z);
    maxZ = std::max(maxZ, h.center.z);
    minY = std::min(minY, h.center.y - h.extent.y);
    maxY = std::max(maxY, h.center.y + h.extent.y);
  }
  g.reach = reach;
  g.minX = minX;
  g.maxX = maxX;
  g.minZ = minZ;
  g.maxZ = maxZ;
  g.minY = minY;
  g.maxY = maxY;
  g.entries.resize(gridded);
  g.entryCell.resize(gridded);
  if (gridded == 0) return;

  const double cap = std::max(4096.0, 4.0 * static_cast<double>(gridded));
  g.cell = cellSize_;
  for (;;) {
    const double nx = std::floor((g.maxX - g.minX) / g.cell) + 1.0;
    const double nz = std::floor((g.maxZ - g.minZ) / g.cell) + 1.0;
    if (nx * nz <= cap) {
      g.nx = static_cast<int>(nx);
      g.nz = static_cast<int>(nz);
      break;
    }
    g.cell *= 2.0;
  }
  g.inv = 1.0 / g.cell;
  g.loose = 0.25 * g.cell;
  g.originX = g.minX;
  g.originZ = g.minZ;
  // From here on the bounds are those of the cells: centres moved in place
  // stay within the looseness of their cells, not of the first bounds.
  g.maxX = g.originX + g.nx * g.cell;
  g.maxZ = g.originZ + g.nz * g.cell;

  const std::size_t cells = static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.nz);
  g.cellStart.assign(cells + 1, 0);
  for (std::uint32_t s = 0; s < order_.size(); ++s) {
    if (g.cellOf[s] >= kAlwaysTested) continue;
    const Hot& h = hot_[order_[s].slot];
    const int ix = CellIndex(h.center.x, g.originX, g.inv, g.nx);
    const int iz = CellIndex(h.center.z, g.originZ, g.inv, g.nz);
    const std::uint32_t ci = static_cast<std::uint32_t>(iz * g.nx + ix);
    g.cellOf[s] = ci;
    ++g.cellStart[ci + 1];
  }
  for (std::size_t i = 1; i <= cells; ++i) g.cellStart[i] += g.cellStart[i - 1];
  // Place each proxy at its cell's cursor; the cursors end at the next
  // cell's start, so shifting them back by one cell restores the starts.
  for (std::uint32_t s = 0; s < order_.size(); ++s) {
    const std::uint32_t ci = g.cellOf[s];
    if (ci >= kAlwaysTested) continue;
    const std::uint32_t at = g.cellStart[ci]++;
    FillEntry(g.entries[at], order_[s].slot, s);
    g.entryAt[order_[s].slot] = at;
    g.entryCell[at] = ci;
  }
  for (std::size_t i = cells; i > 0; --i) g.cellStart[i] = g.cellStart[i - 1];
  g.cellStart[0] = 0;
}

// Slack added to every reach of the grid, so that rounding in the stored
// half sizes can only make a query look at more cells, never fewer.
double PhysicsWorld::Slack() const noexcept {
  const Grid& g = grid_;
  const double scale = std::max({std::abs(g.minX), std::abs(g.maxX), std::abs(g.minZ),
                                 std::abs(g.maxZ), std::abs(g.minY), std::abs(g.maxY)});
  return 1.0e-3 + 1.0e-6 * scale;
}

bool PhysicsWorld::Touches(const Entry& e, const glm::dvec3& c, double r) const noexcept {
  return e.kind == ShapeKind::Sphere ? detail::BallTouchesSphere(c, r, e.sphere)
                                     : detail::BallTouchesBox(c, r, cold_[e.slot].box);
}

bool PhysicsWorld::CastOne(const Entry& e, const CastQuery& q,
                           detail::CastResult& out) const noexcept {
  return e.kind == ShapeKind::Sphere
             ? detail::CastAgainstSphere(q.o, q.d, q.radius, q.maxT, e.sphere, out)
             : detail::CastAgainstBox(q.o, q.d, q.radius, q.maxT, cold_[e.slot].box, out);
}

// ---------------------------------------------------------------------------
// Overlap
// ---------------------------------------------------------------------------

// Calls visit(entry) once for every gridded or always-tested proxy that
// might touch the ball.
template <typename Visit>
void PhysicsWorld::WalkOverlapGrid(const glm::dvec3& c, double r, Visit& visit) const {
  Refresh();
  const Grid& g = grid_;
  for (const Entry& e : g.always) visit(e);
  if (g.nx == 0) return;
  const double slack = Slack();
  const double e = g.reach + g.loose + r + slack;
  if (c.y + r < g.minY - slack || c.y - r > g.maxY + slack) return;
  if (c.x + e < g.minX || c.x - e > g.maxX || c.z + e < g.minZ || c.z - e > g.maxZ) return;
  const int ix0 = CellIndex(c.x - e, g.originX, g.inv, g.nx);
  const int ix1 = CellIndex(c.x + e, g.originX, g.inv, g.nx);
  const int iz0 = CellIndex(c.z - e, g.originZ, g.inv, g.nz);
  const int iz1 = CellIndex(c.z + e, g.originZ, g.inv, g.nz);
  for (int iz = iz0; iz <= iz1; ++iz) {
    // The cells of one row are contiguous in the entry list.
    const std::uint32_t from = g.cellStart[static_cast<std::size_t>(iz * g.nx + ix0)];
    const std::uint32_t to = g.cellStart[static_cast<std::size_t>(iz * g.nx + ix1 + 1)];
    for (std::uint32_t i = from; i < to; ++i) visit(g.entries[i]);
  }
}

std::size_t PhysicsWorld::OverlapSphere(glm::vec3 center, float radius,
                                        std::vector<ColliderId>& out, LayerMask mask) const {
  out.clear();
  const glm::dvec3 c(center);
  const double r = radius;
  if (!Finite(c) || !(r >= 0.0) || mask == 0) return 0;

  // The reference (and an unlimited radius) walks the colliders in
  // creation order and so answers in order.
  const bool unlimited = std::isinf(r);
  if (brute_ || unlimited) {
    for (const Ordered& o : order_) {
      if (!Current(o)) continue;
      const Hot& h = hot_[o.slot];
      if ((h.flags & kSearchable) != kSearchable || (LayerBit(h.layer) & mask) == 0) continue;
      if (unlimited || Touches(EntryOf(o.slot, 0), c, r)) out.push_back({o.slot, o.generation});
    }
    return out.size();
  }

  // The grid marks the ranks it finds and reads the marks back in order.
  Refresh();
  std::size_t lo = marks_.size();
  std::size_t hi = 0;
  auto visit = [&](const Entry& e) {
    if ((LayerBit(e.layer) & mask) == 0 || !Touches(e, c, r)) return;
    const std::size_t w = e.order >> 6;
    marks_[w] |= std::uint64_t{1} << (e.order & 63);
    lo = std::min(lo, w);
    hi = std::max(hi, w);
  };
  WalkOverlapGrid(c, r, visit);
  for (std::size_t w = lo; w <= hi && w < marks_.size(); ++w) {
    std::uint64_t bits = marks_[w];
    marks_[w] = 0;
    while (bits != 0) {
      const std::size_t rank = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      bits &= bits - 1;
      out.push_back({order_[rank].slot, order_[rank].generation});
    }
  }
  return out.size();
}

// ---------------------------------------------------------------------------
// Casts
// ---------------------------------------------------------------------------

// Calls visit(entry) once for every proxy the swept ball might meet. When
// `cutoff` is given, the walk stops once every proxy left to visit lies
// farther along the ray than *cutoff (which the visitor lowers as it finds
// hits).
//
// The grid walk goes slice by slice across the cells along the ray's main
// ground axis, nearest slice first. A proxy of slice k can only be met
// while the ray is within the grid's reach of the slice, which bounds both
// the distance of any hit in it and the cells of the slice worth visiting.
template <typename Visit>
void PhysicsWorld::WalkCast(const CastQuery& q, Visit& visit, const double* cutoff) const {
  if (brute_) {
    for (const Ordered& o : order_) {
      if (!Current(o)) continue;
      const Hot& h = hot_[o.slot];
      if ((h.flags & kSearchable) == kSearchable) visit(EntryOf(o.slot, h.creation));
    }
    return;
  }
  Refresh();
  const Grid& g = grid_;
  for (const Entry& e : g.always) visit(e);
  if (g.nx == 0) return;

  const double slack = Slack();
  const double e = g.reach + g.loose + q.radius + slack;
  // Clip the ray to the box that holds the reach of every gridded proxy.
  const double lo[3] = {g.minX - e, g.minY - q.radius - slack, g.minZ - e};
  const double hi[3] = {g.maxX + e, g.maxY + q.radius + slack, g.maxZ + e};
  double t0 = 0.0;
  double t1 = q.maxT;
  for (int a = 0; a < 3; ++a) {
    if (q.d[a] == 0.0) {
      if (q.o[a] < lo[a] || q.o[a] > hi[a]) return;
      continue;
    }
    double ta = (lo[a] - q.o[a]) / q.d[a];
    double tb = (hi[a] - q.o[a]) / q.d[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return;
  }

  // Slices run along axis A (the ray's larger ground component); the cells
  // of a slice are picked along axis B.
  const bool alongX = std::abs(q.d.x) >= std::abs(q.d.z);
  const int a = alongX ? 0 : 2;
  const int b = alongX ? 2 : 0;
  const double originA = alongX ? g.originX : g.originZ;
  const double originB = alongX ? g.originZ : g.originX;
  const int nA = alongX ? g.nx : g.nz;
  const int nB = alongX ? g.nz : g.nx;
  const double oA = q.o[a], dA = q.d[a], oB = q.o[b], dB = q.d[b];

  const double a0 = oA + dA * t0;
  const double a1 = oA + dA * t1;
  const int k0 = CellIndex(std::min(a0, a1) - e, originA, g.inv, nA);
  const int k1 = CellIndex(std::max(a0, a1) + e, originA, g.inv, nA);
  const int step = dA >= 0.0 ? 1 : -1;
  const int kEnd = step > 0 ? k1 + 1 : k0 - 1;
  for (int k = step > 0 ? k0 : k1; k != kEnd; k += step) {
    double ta = t0;
    double tb = t1;
    if (dA != 0.0) {
      double u = (originA + k * g.cell - e - oA) / dA;
      double v = (originA + (k + 1) * g.cell + e - oA) / dA;
      if (u > v) std::swap(u, v);
      ta = std::max(ta, u);
      tb = std::min(tb, v);
      if (ta > tb) continue;
    }
    if (cutoff && *cutoff < ta) return;
    const double b0 = oB + dB * ta;
    const double b1 = oB + dB * tb;
    const double bLo = std::min(b0, b1) - e;
    const double bHi = std::max(b0, b1) + e;
    if (bHi < originB || bLo > originB + nB * g.cell) continue;
    const int j0 = CellIndex(bLo, originB, g.inv, nB);
    const int j1 = CellIndex(bHi, originB, g.inv, nB);
    if (alongX) {
      for (int j = j0; j <= j1; ++j) {
        const std::size_t ci = static_cast<std::size_t>(j * g.nx + k);
        for (std::uint32_t i = g.cellStart[ci]; i < g.cellStart[ci + 1]; ++i) visit(g.entries[i]);
      }
    } else {
      const std::uint32_t from = g.cellStart[static_cast<std::size_t>(k * g.nx + j0)];
      const std::uint32_t to = g.cellStart[static_cast<std::size_t>(k * g.nx + j1 + 1)];
      for (std::uint32_t i = from; i < to; ++i) visit(g.entries[i]);
    }
  }
}

bool PhysicsWorld::CastNearest(const CastQuery& q, PhysicsHit& hit) const {
  bool found = false;
  double bestT = kInf;
  std::uint32_t bestOrder = 0;
  std::uint32_t bestSlot = 0;
  detail::CastResult best;
  auto visit = [&](const Entry& e) {
    if ((LayerBit(e.layer) & q.mask) == 0) return;
    detail::CastResult r;
    if (!CastOne(e, q, r)) return;
    if (!found || r.t < bestT || (r.t == bestT && e.order < bestOrder)) {
      found = true;
      bestT = r.t;
      bestOrder = e.order;
      bestSlot = e.slot;
      best = r;
    }
  };
  WalkCast(q, visit, &bestT);
  if (!found) return false;
  hit.point = glm::vec3(best.point);
  hit.normal = glm::vec3(best.normal);
  hit.distance = static_cast<float>(best.t);
  hit.collider = IdOf(bestSlot);
  return true;
}

namespace {

// Turns a ray and its limits into a cast, or false when it can hit nothing.
bool MakeCast(const Ray& ray, float radius, float maxDistance, LayerMask mask, glm::dvec3& o,
              glm::dvec3& d) {
  o = glm::dvec3(ray.origin);
  if (!Finite(o) || !UnitDirection(ray.direction, d)) return false;
  if (!(radius >= 0.0f) || !std::isfinite(radius)) return false;
  if (!(maxDistance >= 0.0f)) return false;
  return mask != 0;
}

}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, PhysicsHit& hit, float maxDistance,
                           LayerMask mask) const {
  return SphereCast(ray, 0.0f, hit, maxDistance, mask);
}

bool PhysicsWorld::SphereCast(const Ray& ray, float radius, PhysicsHit& hit, float maxDistance,
                              LayerMask mask) const {
  CastQuery q;
  if (!MakeCast(ray, radius, maxDistance, mask, q.o, q.d)) return false;
  q.radius = radius;
  q.maxT = maxDistance;
  q.mask = mask;
  return CastNearest(q, hit);
}

std::size_t PhysicsWorld::RaycastAll(const Ray& ray, std::vector<PhysicsHit>& out,
                                     float maxDistance, LayerMask mask) const {
  out.clear();
  CastQuery q;
  if (!MakeCast(ray, 0.0f, maxDistance, mask, q.o, q.d)) return 0;
  q.maxT = maxDistance;
  q.mask = mask;
  castScratch_.clear();
  auto visit = [&](const Entry& e) {
    if ((LayerBit(e.layer) & q.mask) == 0) return;
    detail::CastResult r;
    if (!CastOne(e, q, r)) return;
    PhysicsHit h;
    h.point = glm::vec3(r.point);
    h.normal = glm::vec3(r.normal);
    h.distance = static_cast<float>(r.t);
    h.collider = IdOf(e.slot);
    castScratch_.push_back({r.t, e.order, h});
  };
  WalkCast(q, visit, nullptr);
  std::sort(castScratch_.begin(), castScratch_.end(), [](const CastEntry& x, const CastEntry& y) {
    return x.t < y.t || (x.t == y.t && x.order < y.order);
  });
  for (const CastEntry& c : castScratch_) out.push_back(c.hit);
  return out.size();
}

bool PhysicsWorld::Linecast(glm::vec3 from, glm::vec3 to, PhysicsHit* hit, LayerMask mask) const {
  const glm::vec3 dir = to - from;
  const float length = glm::length(dir);
  if (!(length > 0.0f)) return false;
  PhysicsHit local;
  return Raycast(Ray{from, dir}, hit ? *hit : local, length, mask);
}

// ---------------------------------------------------------------------------
// Contacts
// ---------------------------------------------------------------------------

LayerMask PhysicsWorld::CollidesWith(int layer) const noexcept {
  return collides_[ClampLayer(layer)];
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
  if (ignore) {
    collides_[a] &= ~LayerBit(b);
    collides_[b] &= ~LayerBit(a);
  } else {
    collides_[a] |= LayerBit(b);
    collides_[b] |= LayerBit(a);
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (collides_[a] & LayerBit(b)) == 0;
}

// Finds every pair (reporting sphere, other collider) that touches now,
// and reports the pairs that did not touch at the previous step.
std::span<const ContactBegin> PhysicsWorld::StepContacts() {
  nowTouching_.clear();
  for (std::uint32_t s = 0; s < hot_.size(); ++s) {
    const Hot& h = hot_[s];
    if ((h.flags & (kSearchable | kReports)) != (kSearchable | kReports)) continue;
    const LayerMask mask = CollidesWith(h.layer);
    if (mask == 0) continue;
    const std::uintptr_t group = cold_[s].group;
    OverlapSphere(h.center, h.radius, contactScratch_, mask);
    for (ColliderId other : contactScratch_) {
      if (other.index == s) continue;
      if (group != 0 && cold_[other.index].group == group) continue;
      nowTouching_.push_back({h.creation, hot_[other.index].creation, IdOf(s), other});
    }
  }
  std::sort(nowTouching_.begin(), nowTouching_.end(), [](const Touching& x, const Touching& y) {
    return x.self < y.self || (x.self == y.self && x.other < y.other);
  });
  begins_.clear();
  std::size_t j = 0;
  for (const Touching& t : nowTouching_) {
    while (j < touching_.size() &&
           (touching_[j].self < t.self ||
            (touching_[j].self == t.self && touching_[j].other < t.other))) {
      ++j;
    }
    const bool before =
        j < touching_.size() && touching_[j].self == t.self && touching_[j].other == t.other;
    if (!before) begins_.push_back({t.selfId, t.otherId});
  }
  touching_.swap(nowTouching_);
  return begins_;
}

}  // namespace vk
