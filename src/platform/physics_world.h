// The physics world: a flat store of collider proxies (a sphere or an
// oriented box, a layer, an enabled flag, an owner) and the queries the
// game asks of it: sphere overlap, ray casts, sphere casts, line tests and
// contact-begin events for moving spheres.
//
// It knows nothing of scene objects. The collider components keep one
// proxy each in step with their object (platform/physics.h); tests and
// benchmarks drive a world directly.
//
// Queries run on a uniform grid over the ground plane (x, z), rebuilt
// lazily after colliders move, so that thousands of creeps moving every
// fixed step stay cheap to search. `SetBruteForce(true)` answers every
// query by testing every proxy instead; both ways call the same exact
// shape tests and give the same answers in the same order, and the tests
// hold them to it.
//
// A collider whose shape holds a NaN or an infinite number is found by no
// query.
//
// Orders: overlap results come by collider creation order; ray-cast-all
// hits by distance, then creation order; the nearest hit of a cast is the
// one of least distance, the earliest created on a tie.
#pragma once

#include "platform/physics_shapes.h"
#include "platform/ray.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace vk {

// A bit set of layer numbers (bit n = layer n).
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr int kLayerCount = 32;
inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

[[nodiscard]] constexpr LayerMask LayerBit(int layer) noexcept {
  return layer >= 0 && layer < kLayerCount ? (LayerMask{1} << layer) : 0u;
}

// Names one proxy of a world; a stale id (its proxy removed) names nothing.
struct ColliderId {
  std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t generation = 0;
  friend constexpr bool operator==(ColliderId, ColliderId) = default;
};

struct SphereShape {
  glm::vec3 center{0.0f};  // world position
  float radius = 0.5f;     // world units
};

struct BoxShape {
  glm::vec3 center{0.0f};                   // world position
  glm::vec3 halfExtents{0.5f};              // world units, along the box's own axes
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // world orientation
};

enum class ShapeKind : std::uint8_t { Sphere, Box };

// One hit of a cast.
struct PhysicsHit {
  glm::vec3 point{0.0f};   // contact point on the collider's surface
  float distance = 0.0f;   // along the ray (for sphere casts: of the sphere's centre)
  glm::vec3 normal{0.0f};  // surface normal at the point, facing the caster
  ColliderId collider;
};

// A moving sphere began to touch another collider.
struct ContactBegin {
  ColliderId self;   // the moving sphere that reports contacts
  ColliderId other;  // what it touched
  friend constexpr bool operator==(const ContactBegin&, const ContactBegin&) = default;
};

class PhysicsWorld {
 public:
  // `cellSize`: edge of a grid cell in world units; about the spacing of
  // creeps on a crowded path works well.
  explicit PhysicsWorld(float cellSize = 4.0f);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // ---- colliders -------------------------------------------------------
  // A new proxy, enabled, on `layer` (0-31; other values are clamped).
  ColliderId AddSphere(const SphereShape& shape, int layer, void* owner = nullptr);
  ColliderId AddBox(const BoxShape& shape, int layer, void* owner = nullptr);
  // False when the id names nothing.
  bool Remove(ColliderId id);
  [[nodiscard]] bool Contains(ColliderId id) const noexcept;
  [[nodiscard]] std::size_t Count() const noexcept { return live_; }

  // Setters ignore ids that name nothing. Setting a sphere shape on a box
  // proxy (or the reverse) turns it into that shape.
  void SetSphere(ColliderId id, const SphereShape& shape);
  void SetBox(ColliderId id, const BoxShape& shape);
  void SetLayer(ColliderId id, int layer);
  void SetEnabled(ColliderId id, bool enabled);
  void SetOwner(ColliderId id, void* owner);
  // Colliders of one non-zero group (the colliders of one scene object)
  // never touch each other.
  void SetGroup(ColliderId id, std::uintptr_t group);
  // A proxy that reports contacts is a moving sphere (a projectile): each
  // `StepContacts` reports what it began to touch. Boxes never report.
  void SetReportsContacts(ColliderId id, bool reports);

  [[nodiscard]] ShapeKind Kind(ColliderId id) const;
  [[nodiscard]] SphereShape Sphere(ColliderId id) const;
  [[nodiscard]] BoxShape Box(ColliderId id) const;
  [[nodiscard]] int Layer(ColliderId id) const;
  [[nodiscard]] bool Enabled(ColliderId id) const;
  [[nodiscard]] void* Owner(ColliderId id) const;
  // Creation order: larger for later colliders. (After four billion
  // creations the live colliders are renumbered, keeping their order.)
  [[nodiscard]] std::uint32_t CreationId(ColliderId id) const;

  // ---- queries ---------------------------------------------------------
  // Only enabled colliders on the layers of `mask` are found.

  // The colliders touching the ball (center, radius), by creation order,
  // into `out` (cleared first; its storage is reused). `radius` may be
  // kUnlimited: every collider on the mask. Returns the count.
  std::size_t OverlapSphere(glm::vec3 center, float radius, std::vector<ColliderId>& out,
                            LayerMask mask = kAllLayers) const;

  // The nearest hit along the ray within `maxDistance` (kUnlimited: no limit).
  bool Raycast(const Ray& ray, PhysicsHit& hit, float maxDistance = kUnlimited,
               LayerMask mask = kAllLayers) const;
  // Every collider the ray crosses, one hit each (where it enters), by
  // distance. Returns the count.
  std::size_t RaycastAll(const Ray& ray, std::vector<PhysicsHit>& out,
                         float maxDistance = kUnlimited, LayerMask mask = kAllLayers) const;
  // The first collider a ball of `radius` meets when swept along the ray.
  bool SphereCast(const Ray& ray, float radius, PhysicsHit& hit, float maxDistance = kUnlimited,
                  LayerMask mask = kAllLayers) const;
  // Whether anything lies on the segment from `from` to `to`; the nearest
  // hit goes to `hit` when given.
  bool Linecast(glm::vec3 from, glm::vec3 to, PhysicsHit* hit = nullptr,
                LayerMask mask = kAllLayers) const;

  // ---- contacts --------------------------------------------------------
  // Layers a and b (in either order) stop (true) or resume colliding.
  // Only contact events honour this; queries see every layer on the mask.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  [[nodiscard]] bool GetIgnoreLayerCollision(int a, int b) const;

  // Called once per fixed step, after the colliders moved: the pairs that
  // touch now and did not touch at the previous call, by the reporting
  // collider's creation order, then the other's. A pair reports again only
  // after it separated (or one of the two was disabled) for a step. The
  // span lives until the next call.
  std::span<const ContactBegin> StepContacts();

  // ---- grid ------------------------------------------------------------
  // Brings the grid up to date with moved colliders now; queries do this
  // by themselves when needed.
  void Refresh() const;
  // Answer every query by testing every collider (the reference the grid
  // is checked against).
  void SetBruteForce(bool on) noexcept { brute_ = on; }
  [[nodiscard]] bool BruteForce() const noexcept { return brute_; }
  [[nodiscard]] float CellSize() const noexcept { return cellSize_; }

 private:
  enum Flag : std::uint8_t { kAlive = 1, kEnabled = 2, kSane = 4, kReports = 8 };
  static constexpr std::uint8_t kSearchable = kAlive | kEnabled | kSane;

  // What every query reads, packed tight (queries over thousands of
  // colliders are bound by memory): the sphere, or the centre and world
  // half size of a box; layer, flags and creation order.
  struct Hot {
    glm::vec3 center{0.0f};
    float radius = 0.0f;     // sphere radius; 0 for a box
    glm::vec3 extent{0.0f};  // half size of the world bounds
    std::uint32_t generation = 1;
    std::uint32_t creation = 0;
    std::uint8_t layer = 0;
    ShapeKind kind = ShapeKind::Sphere;
    std::uint8_t flags = 0;
  };
  // The rest: read for boxes, owners and contacts only.
  struct Cold {
    detail::BoxData box;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    void* owner = nullptr;
    std::uintptr_t group = 0;
  };
  // A proxy as the grid keeps it: its sphere copied beside its cell
  // neighbours', so scanning a cell reads one run of memory.
  struct Entry {
    detail::SphereData sphere;  // unused for boxes
    // Follows creation order: the rank in `order_` for grid entries, the
    // creation id on the reference.
    std::uint32_t order;
    std::uint32_t slot;
    std::uint32_t generation;
    std::uint8_t layer;
    ShapeKind kind;
  };

  // Proxies by cell, rebuilt from scratch (a counting sort) when stale.
  // Each proxy sits in the one cell of its bounds' centre; queries reach
  // out by the largest half size of any gridded proxy, plus the looseness.
  // A proxy that moves but stays within the looseness of its cell, is
  // switched off or on, or changes layer, is rewritten in place, so creeps
  // walking a step rebuild nothing. Proxies too large for a cell
  // (platforms, terrain) or too far out are tested always.
  struct Grid {
    double originX = 0.0;
    double originZ = 0.0;
    double cell = 4.0;
    double inv = 0.25;  // 1 / cell
    int nx = 0;
    int nz = 0;
    double reach = 0.0;  // largest half size (x or z) of a gridded proxy
    // How far a gridded centre may stray from its cell before the grid
    // must be rebuilt; queries reach out by this much more.
    double loose = 1.0;
    double minX = 0.0, maxX = 0.0, minZ = 0.0, maxZ = 0.0;  // centres of gridded proxies
    double minY = 0.0, maxY = 0.0;                          // bounds of gridded proxies
    std::vector<std::uint32_t> cellStart;
    std::vector<Entry> entries;
    std::vector<Entry> always;
    std::vector<std::uint32_t> cellOf;
    std::vector<std::uint32_t> entryAt;    // by slot: its entry, if gridded
    std::vector<std::uint32_t> entryCell;  // by entry: its cell
    bool stale = true;
  };

  struct CastQuery;
  // One collider in the creation-ordered list (stale once its proxy is
  // removed; dropped at the next compaction).
  struct Ordered {
    std::uint32_t slot;
    std::uint32_t generation;
  };
  struct CastEntry {
    double t;
    std::uint32_t order;
    PhysicsHit hit;
  };
  // A pair touching at a step, keyed by both creation ids.
  struct Touching {
    std::uint32_t self;
    std::uint32_t other;
    ColliderId selfId;
    ColliderId otherId;
  };

  [[nodiscard]] bool Live(ColliderId id) const noexcept;
  ColliderId Add(int layer, void* owner);
  void Changed(std::uint32_t slot);
  void Regrid(std::uint32_t slot);
  void RenumberCreation();
  void Rebuild() const;
  [[nodiscard]] Entry EntryOf(std::uint32_t slot, std::uint32_t order) const noexcept;
  void FillEntry(Entry& e, std::uint32_t slot, std::uint32_t order) const noexcept;
  [[nodiscard]] bool Current(const Ordered& o) const noexcept;
  void CompactOrder() const;
  [[nodiscard]] bool Touches(const Entry& e, const glm::dvec3& c, double r) const noexcept;
  bool CastOne(const Entry& e, const CastQuery& q, detail::CastResult& out) const noexcept;
  template <typename Visit>
  void WalkOverlapGrid(const glm::dvec3& c, double r, Visit& visit) const;
  template <typename Visit>
  void WalkCast(const CastQuery& q, Visit& visit, const double* cutoff) const;
  bool CastNearest(const CastQuery& q, PhysicsHit& hit) const;
  [[nodiscard]] ColliderId IdOf(std::uint32_t slot) const noexcept;
  [[nodiscard]] LayerMask CollidesWith(int layer) const noexcept;
  [[nodiscard]] double Slack() const noexcept;

  float cellSize_;
  std::vector<Hot> hot_;
  std::vector<Cold> cold_;
  std::vector<std::uint32_t> free_;
  std::size_t live_ = 0;
  std::uint32_t nextCreation_ = 1;
  bool brute_ = false;
  mutable Grid grid_;
  // Every collider by creation order, with stale ones until compacted.
  mutable std::vector<Ordered> order_;
  mutable std::size_t orderStale_ = 0;
  // One bit per rank: grid overlaps mark their hits here and read them
  // back in rank order, which is creation order, without sorting.
  mutable std::vector<std::uint64_t> marks_;
  mutable std::vector<CastEntry> castScratch_;

  LayerMask collides_[kLayerCount];
  std::vector<Touching> touching_;
  std::vector<Touching> nowTouching_;
  std::vector<ContactBegin> begins_;
  std::vector<ColliderId> contactScratch_;
};

}  // namespace vk
