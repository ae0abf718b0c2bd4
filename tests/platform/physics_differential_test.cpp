// The grid against the brute-force reference on random worlds: every query
// must give the same colliders, in the same order, with the same numbers,
// while the colliders move, switch off, die and are reborn.
#include "platform/physics_world.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cstring>
#include <ostream>
#include <random>
#include <vector>

namespace vk {
namespace {

// What a random world looks like.
struct WorldKind {
  const char* name;
  int colliders;
  float area;         // half width of the square the colliders start in
  float boxShare;     // fraction of boxes
  float bigShare;     // fraction of boxes too large for a cell (platforms)
  float cellSize;
  float churn;        // 1: colliders jump, die, switch off; 0: they only walk
};

void PrintTo(const WorldKind& kind, std::ostream* os) { *os << kind.name; }

class Scenario {
 public:
  Scenario(const WorldKind& kind, unsigned seed) : kind_(kind), rng_(seed), world_(kind.cellSize) {
    for (int i = 0; i < kind.colliders; ++i) AddRandom();
  }

  PhysicsWorld& world() { return world_; }

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(float p) { return Uniform(0, 1) < p; }

  glm::vec3 Point() {
    return {Uniform(-kind_.area, kind_.area), Uniform(-1, 3), Uniform(-kind_.area, kind_.area)};
  }
  glm::vec3 Direction() {
    glm::vec3 d(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
    switch (Int(0, 3)) {
      case 0: d = {0, -1, 0}; break;                        // straight down
      case 1: d.y = -std::abs(d.y) - 0.5f; break;          // camera picking
      case 2: d.y = 0; break;                               // level shot
      default: break;
    }
    return d;
  }
  int Layer() { return Int(24, 31); }
  LayerMask Mask() { return Chance(0.3f) ? kAllLayers : static_cast<LayerMask>(rng_()); }

  void AddRandom() {
    const int layer = Layer();
    if (Chance(kind_.boxShare)) {
      const bool big = Chance(kind_.bigShare);
      const glm::vec3 half = big ? glm::vec3(Uniform(5, 40), Uniform(0.1f, 1), Uniform(5, 40))
                                 : glm::vec3(Uniform(0.05f, 1.5f), Uniform(0.05f, 1.5f),
                                             Uniform(0.05f, 1.5f));
      const glm::quat rot = glm::angleAxis(Uniform(0, 6.3f), glm::normalize(Direction()));
      ids_.push_back(world_.AddBox({Point(), half, rot}, layer));
    } else {
      ids_.push_back(world_.AddSphere({Point(), Uniform(0.0f, 1.2f)}, layer));
    }
    headings_.push_back(glm::vec3(Uniform(-0.5f, 0.5f), Uniform(-0.1f, 0.1f), Uniform(-0.5f, 0.5f)));
  }

  // One fixed step of mayhem: most colliders walk their way (out past the
  // first bounds of the grid, over several steps), some jump, some switch
  // off or on or change layer, a few die and new ones are born.
  void Step() {
    for (std::size_t i = 0; i < ids_.size(); ++i) {
      const ColliderId id = ids_[i];
      if (!world_.Contains(id)) continue;
      const float roll = Uniform(0, 1);
      const float c = kind_.churn;
      if (roll < 0.02f * c) {
        world_.Remove(id);
        AddRandom();
      } else if (roll < 0.05f * c) {
        world_.SetEnabled(id, !world_.Enabled(id));
      } else if (roll < 0.07f) {
        world_.SetLayer(id, Layer());
      } else if (world_.Kind(id) == ShapeKind::Sphere) {
        SphereShape s = world_.Sphere(id);
        s.center += roll < 0.07f + 0.03f * c ? Point() - s.center : headings_[i];
        world_.SetSphere(id, s);
      }
    }
  }

 private:
  WorldKind kind_;
  std::mt19937 rng_;
  PhysicsWorld world_;
  std::vector<ColliderId> ids_;
  std::vector<glm::vec3> headings_;
};

bool SamePhysicsDifferential(const PhysicsHit& a, const PhysicsHit& b) {
  return a.collider == b.collider && std::memcmp(&a.point, &b.point, sizeof a.point) == 0 &&
         std::memcmp(&a.normal, &b.normal, sizeof a.normal) == 0 && a.distance == b.distance;
}

// Runs one random query of each kind on the grid and on the reference.
void CompareQueries(Scenario& sc, int queries) {
  PhysicsWorld& w = sc.world();
  std::vector<ColliderId> ga, ba;
  std::vector<PhysicsHit> gh, bh;
  for (int q = 0; q < queries; ++q) {
    SCOPED_TRACE(q);
    const glm::vec3 p = sc.Point();
    const LayerMask mask = sc.Mask();
    const float radius = sc.Chance(0.05f) ? kUnlimited : sc.Uniform(0, 20);
    const Ray ray{sc.Chance(0.5f) ? p + glm::vec3(0, sc.Uniform(0, 60), 0) : p, sc.Direction()};
    const float limit = sc.Chance(0.5f) ? kUnlimited : sc.Uniform(0, 80);
    const float ball = sc.Uniform(0, 2);
    const glm::vec3 to = sc.Point();

    w.SetBruteForce(false);
    w.OverlapSphere(p, radius, ga, mask);
    PhysicsHit gRay, gBall, gLine;
    const bool gr = w.Raycast(ray, gRay, limit, mask);
    const bool gs = w.SphereCast(ray, ball, gBall, limit, mask);
    const bool gl = w.Linecast(p, to, &gLine, mask);
    w.RaycastAll(ray, gh, limit, mask);

    w.SetBruteForce(true);
    w.OverlapSphere(p, radius, ba, mask);
    PhysicsHit bRay, bBall, bLine;
    const bool br = w.Raycast(ray, bRay, limit, mask);
    const bool bs = w.SphereCast(ray, ball, bBall, limit, mask);
    const bool bl = w.Linecast(p, to, &bLine, mask);
    w.RaycastAll(ray, bh, limit, mask);

    ASSERT_EQ(ga, ba) << "overlap at " << p.x << "," << p.y << "," << p.z << " r " << radius;
    ASSERT_EQ(gr, br);
    if (gr) {
      ASSERT_TRUE(SamePhysicsDifferential(gRay, bRay));
    }
    ASSERT_EQ(gs, bs);
    if (gs) {
      ASSERT_TRUE(SamePhysicsDifferential(gBall, bBall));
    }
    ASSERT_EQ(gl, bl);
    if (gl) {
      ASSERT_TRUE(SamePhysicsDifferential(gLine, bLine));
    }
    ASSERT_EQ(gh.size(), bh.size());
    for (std::size_t i = 0; i < gh.size(); ++i) ASSERT_TRUE(SamePhysicsDifferential(gh[i], bh[i])) << i;
  }
}

class PhysicsDifferentialTest : public ::testing::TestWithParam<WorldKind> {};

const WorldKind kKinds[] = {
    // Creeps on a map: thousands of small spheres, some towers and obstacles.
    {"Crowd", 3000, 100, 0.1f, 0.02f, 4.0f, 1.0f},
    // Creeps that only walk, so the grid keeps them in place as they stray
    // from their cells (and out past its first bounds).
    {"Walkers", 150, 15, 0.05f, 0.0f, 4.0f, 0.0f},
    // Mostly boxes, many of them platforms bigger than a cell.
    {"Boxes", 400, 60, 0.8f, 0.2f, 4.0f, 1.0f},
    // Few colliders spread so thin that the grid has to widen its cells.
    {"Sparse", 300, 50000, 0.2f, 0.0f, 1.0f, 1.0f},
    // Everything in a heap on a few cells.
    {"Heap", 600, 3, 0.3f, 0.0f, 4.0f, 1.0f},
};

INSTANTIATE_TEST_SUITE_P(RandomWorlds, PhysicsDifferentialTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(PhysicsDifferentialTest, GridAgreesWithBruteForceWhileCollidersMove) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    Scenario sc(GetParam(), seed);
    for (int step = 0; step < 10; ++step) {
      SCOPED_TRACE(step);
      CompareQueries(sc, 100);
      if (HasFatalFailure()) return;
      sc.Step();
    }
  }
}

TEST(PhysicsDifferential, StrayAndBrokenCollidersNeitherBreakNorHideTheGrid) {
  // One collider far out, one at infinity, one with a NaN centre, among a
  // normal crowd: queries still agree and find the sane ones.
  Scenario sc({"Crowd", 500, 30, 0.1f, 0.0f, 4.0f, 1.0f}, 7);
  PhysicsWorld& w = sc.world();
  const ColliderId far = w.AddSphere({{3.0e6f, 0, 0}, 1}, 31);
  w.AddSphere({{std::numeric_limits<float>::infinity(), 0, 0}, 1}, 31);
  w.AddSphere({{std::nanf(""), 0, 0}, 1}, 31);
  CompareQueries(sc, 300);
  PhysicsHit hit;
  w.SetBruteForce(false);
  ASSERT_TRUE(w.Raycast({{2.9e6f, 0, 0}, {1, 0, 0}}, hit));
  EXPECT_EQ(hit.collider, far);
}

}  // namespace
}  // namespace vk
