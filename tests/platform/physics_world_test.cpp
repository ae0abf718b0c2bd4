// Queries of the physics world on small hand-built scenes. Every test runs
// twice: on the grid and on the brute-force reference, so both are held to
// the same answers.
#include "platform/physics_world.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <vector>

namespace vk {
namespace {

constexpr int kCreepPhysicsWorld = 31;
constexpr int kFlying = 30;
constexpr int kTowerPhysicsWorld = 29;
constexpr int kShotPhysicsWorld = 28;
constexpr int kTerrain = 26;

class PhysicsWorldTest : public ::testing::TestWithParam<bool> {
 protected:
  PhysicsWorldTest() { world.SetBruteForce(GetParam()); }

  std::vector<ColliderId> Overlap(glm::vec3 c, float r, LayerMask mask = kAllLayers) {
    std::vector<ColliderId> out;
    world.OverlapSphere(c, r, out, mask);
    return out;
  }

  ColliderId Sphere(glm::vec3 c, float r, int layer = kCreepPhysicsWorld) {
    return world.AddSphere({c, r}, layer);
  }

  PhysicsWorld world;
};

INSTANTIATE_TEST_SUITE_P(GridAndBrute, PhysicsWorldTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Brute" : "Grid"; });

TEST_P(PhysicsWorldTest, OverlapCountsTouchingAndRespectsMaskAndEnabled) {
  const ColliderId touching = Sphere({3, 0, 0}, 1);       // surface exactly at the range
  const ColliderId justOut = Sphere({0, 0, 3.01f}, 1);    // 0.01 beyond
  const ColliderId flying = Sphere({0, 1, 0}, 0.5f, kFlying);
  const ColliderId off = Sphere({1, 0, 0}, 0.5f);
  world.SetEnabled(off, false);

  EXPECT_EQ(Overlap({0, 0, 0}, 2), (std::vector{touching, flying}));
  EXPECT_EQ(Overlap({0, 0, 0}, 2, LayerBit(kCreepPhysicsWorld)), (std::vector{touching}));
  EXPECT_TRUE(Overlap({0, 0, 0}, 2, LayerBit(kTowerPhysicsWorld)).empty());
  world.SetEnabled(off, true);
  EXPECT_EQ(Overlap({0, 0, 0}, 2, LayerBit(kCreepPhysicsWorld)), (std::vector{touching, off}));
  (void)justOut;
}

TEST_P(PhysicsWorldTest, OverlapOrderFollowsCreationEvenWhenSlotsAreReused) {
  const ColliderId a = Sphere({0, 0, 0}, 0.5f);
  const ColliderId b = Sphere({1, 0, 0}, 0.5f);
  const ColliderId c = Sphere({2, 0, 0}, 0.5f);
  ASSERT_TRUE(world.Remove(b));
  const ColliderId d = Sphere({-1, 0, 0}, 0.5f);  // takes b's slot
  EXPECT_EQ(d.index, b.index);
  EXPECT_FALSE(world.Contains(b));
  EXPECT_FALSE(world.Remove(b));
  EXPECT_EQ(Overlap({0, 0, 0}, 5), (std::vector{a, c, d}));
  // Moving colliders does not change their order.
  world.SetSphere(a, {{2.5f, 0, 0}, 0.5f});
  EXPECT_EQ(Overlap({0, 0, 0}, 5), (std::vector{a, c, d}));
}

TEST_P(PhysicsWorldTest, CreepWalkingOutPastTheOthersStaysFound) {
  // The grid keeps walking colliders in place as long as they stay near
  // their cell; one that walks out past where everything stood when the
  // grid was built must still be found, by overlaps and by rays.
  Sphere({0, 0, 0}, 0.5f);
  const ColliderId walker = Sphere({0.5f, 0, 0}, 0.5f);
  std::vector<ColliderId> found;
  world.OverlapSphere({0, 0, 0}, 1, found);  // builds the grid
  for (float x = 0.6f; x <= 4.5f; x += 0.1f) {
    SCOPED_TRACE(x);
    world.SetSphere(walker, {{x, 0, 0}, 0.5f});
    EXPECT_EQ(Overlap({x + 0.55f, 0, 0}, 0.1f), (std::vector{walker}));
    PhysicsHit hit;
    ASSERT_TRUE(world.Raycast({{x, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider, walker);
  }
}

TEST_P(PhysicsWorldTest, OverlapWithUnlimitedAndInvalidRadius) {
  const ColliderId near = Sphere({0, 0, 0}, 0.5f);
  const ColliderId far = Sphere({900, 0, -700}, 0.5f);
  const ColliderId tower = Sphere({5000, 0, 0}, 0.5f, kTowerPhysicsWorld);
  EXPECT_EQ(Overlap({0, 0, 0}, kUnlimited), (std::vector{near, far, tower}));
  EXPECT_EQ(Overlap({0, 0, 0}, kUnlimited, LayerBit(kCreepPhysicsWorld)), (std::vector{near, far}));
  EXPECT_TRUE(Overlap({0, 0, 0}, -1).empty());
  EXPECT_TRUE(Overlap({0, 0, 0}, std::nanf("")).empty());
  EXPECT_TRUE(Overlap({std::nanf(""), 0, 0}, 3).empty());
  // A radius of zero still finds what the point lies in.
  EXPECT_EQ(Overlap({0.25f, 0, 0}, 0), (std::vector{near}));
}

TEST_P(PhysicsWorldTest, OverlapSeesTheBoxTurnedNotItsBounds) {
  // A 2 x 2 x 2 box turned 45 degrees about the vertical: its corners now
  // point along the axes, out to sqrt(2).
  const glm::quat turn = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  const ColliderId box = world.AddBox({{0, 0, 0}, {1, 1, 1}, turn}, kTerrain);
  EXPECT_EQ(Overlap({1.35f, 0, 0}, 0.1f), (std::vector{box}));  // near a corner
  EXPECT_TRUE(Overlap({0.95f, 0, 0.95f}, 0.1f).empty());         // the unturned corner
  // A large box (a platform) is found all over.
  const ColliderId ground = world.AddBox({{0, -1, 0}, {100, 0.5f, 100}, {}}, kTerrain);
  EXPECT_EQ(Overlap({80, 0, -90}, 0.6f), (std::vector{ground}));
}

TEST_P(PhysicsWorldTest, RaycastReturnsNearestHitWithPointNormalAndDistance) {
  Sphere({0, 0, 10}, 1);
  const ColliderId nearest = Sphere({0, 0, 5}, 1);
  Sphere({0, 0, 5}, 1, kTowerPhysicsWorld);  // same place, later: loses the tie on the full mask
  PhysicsHit hit;
  ASSERT_TRUE(world.Raycast({{0, 0, 0}, {0, 0, 2}}, hit));
  EXPECT_EQ(hit.collider, nearest);
  EXPECT_FLOAT_EQ(hit.distance, 4.0f);
  EXPECT_EQ(hit.point, glm::vec3(0, 0, 4));
  EXPECT_EQ(hit.normal, glm::vec3(0, 0, -1));

  // Limits: a hit at exactly the limit counts, one beyond does not.
  EXPECT_TRUE(world.Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 4.0f));
  EXPECT_FALSE(world.Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 3.99f));
  // The mask picks the tower even though a creep is equally near.
  ASSERT_TRUE(world.Raycast({{0, 0, 0}, {0, 0, 1}}, hit, kUnlimited, LayerBit(kTowerPhysicsWorld)));
  EXPECT_EQ(world.Layer(hit.collider), kTowerPhysicsWorld);
  // Nothing behind the start, nothing along a zero direction.
  EXPECT_FALSE(world.Raycast({{0, 0, 0}, {0, 0, -1}}, hit));
  EXPECT_FALSE(world.Raycast({{0, 0, 0}, {0, 0, 0}}, hit));
  EXPECT_FALSE(world.Raycast({{0, 0, 0}, {0, 0, 1}}, hit, -1.0f));
}

TEST_P(PhysicsWorldTest, RayStartingInsideAColliderSeesPastIt) {
  Sphere({0, 0, 0}, 2);  // the ray starts in here
  const ColliderId beyond = Sphere({0, 0, 6}, 1);
  PhysicsHit hit;
  ASSERT_TRUE(world.Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.collider, beyond);
  EXPECT_FLOAT_EQ(hit.distance, 5.0f);
}

TEST_P(PhysicsWorldTest, PickingRayFromHighAboveResolvesASmallCreep) {
  // The platform pass casts straight down from 5000 units up.
  const ColliderId creep = Sphere({37.25f, 0.3f, -12.5f}, 0.3f);
  world.AddBox({{0, -0.5f, 0}, {100, 0.5f, 100}, {}}, kTerrain);
  PhysicsHit hit;
  ASSERT_TRUE(world.Raycast({{37.25f, 5000, -12.5f}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit.collider, creep);
  EXPECT_NEAR(hit.point.y, 0.6f, 1e-4f);
  // Beside the creep the ray lands on the ground, face normal up.
  ASSERT_TRUE(world.Raycast({{37.7f, 5000, -12.5f}, {0, -1, 0}}, hit));
  EXPECT_EQ(world.Layer(hit.collider), kTerrain);
  EXPECT_NEAR(hit.distance, 5000.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-6f);
}

TEST_P(PhysicsWorldTest, RaycastOnTurnedBoxGivesTheFaceNormal) {
  const glm::quat turn = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  const ColliderId box = world.AddBox({{0, 0, 0}, {1, 1, 2}, turn}, kTowerPhysicsWorld);
  PhysicsHit hit;
  // Straight at the box along its own -x face normal.
  const glm::vec3 faceNormal = turn * glm::vec3(-1, 0, 0);
  ASSERT_TRUE(world.Raycast({faceNormal * 10.0f, -faceNormal}, hit));
  EXPECT_EQ(hit.collider, box);
  EXPECT_NEAR(hit.distance, 9.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(hit.normal, faceNormal), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::length(hit.point - faceNormal), 0.0f, 1e-5f);
}

TEST_P(PhysicsWorldTest, RaycastAllListsEveryColliderOnceByDistance) {
  const ColliderId far = Sphere({0, 0, 9}, 1);
  const ColliderId tieFirst = Sphere({0, 0, 3}, 1, kTowerPhysicsWorld);
  const ColliderId nearBox = world.AddBox({{0, 0, 1.5f}, {0.5f, 0.5f, 0.25f}, {}}, kTerrain);
  Sphere({0, 0, 0}, 0.5f);  // contains the start: not listed
  const ColliderId tieSecond = Sphere({0, 0, 3}, 1);
  std::vector<PhysicsHit> hits;
  EXPECT_EQ(world.RaycastAll({{0, 0, 0}, {0, 0, 1}}, hits), 4u);
  std::vector<ColliderId> order;
  for (const PhysicsHit& h : hits) order.push_back(h.collider);
  EXPECT_EQ(order, (std::vector{nearBox, tieFirst, tieSecond, far}));
  EXPECT_FLOAT_EQ(hits[0].distance, 1.25f);
  EXPECT_EQ(world.RaycastAll({{0, 0, 0}, {0, 0, 1}}, hits, 2.5f), 3u);
  EXPECT_EQ(world.RaycastAll({{0, 0, 0}, {0, 0, 1}}, hits, 2.5f, LayerBit(kTerrain)), 1u);
}

TEST_P(PhysicsWorldTest, SphereCastMeetsSpheresAndRoundedBoxEdges) {
  // A ball of radius 0.5 passing over the top edge of a 2 x 2 x 2 box meets
  // the edge (not the face) first.
  const ColliderId box = world.AddBox({{0, 0, 0}, {1, 1, 1}, {}}, kTowerPhysicsWorld);
  PhysicsHit hit;
  ASSERT_TRUE(world.SphereCast({{-5, 1.25f, 0}, {1, 0, 0}}, 0.5f, hit));
  EXPECT_EQ(hit.collider, box);
  EXPECT_NEAR(hit.distance, 4.0f - std::sqrt(0.1875f), 1e-5f);
  EXPECT_NEAR(hit.point.x, -1.0f, 1e-5f);
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-5f);
  EXPECT_NEAR(hit.normal.x, -std::sqrt(0.75f), 1e-5f);
  EXPECT_NEAR(hit.normal.y, 0.5f, 1e-5f);
  // Just high enough to pass over.
  EXPECT_FALSE(world.SphereCast({{-5, 1.51f, 0}, {1, 0, 0}}, 0.5f, hit));

  // Against a sphere: stops at the gap minus both radii.
  const ColliderId creep = Sphere({0, 0, 10}, 1);
  ASSERT_TRUE(world.SphereCast({{0, 0, 3}, {0, 0, 1}}, 0.5f, hit));
  EXPECT_EQ(hit.collider, creep);
  EXPECT_FLOAT_EQ(hit.distance, 5.5f);
  EXPECT_EQ(hit.point, glm::vec3(0, 0, 9));
  EXPECT_FALSE(world.SphereCast({{0, 0, 3}, {0, 0, 1}}, 0.5f, hit, 5.4f));
}

TEST_P(PhysicsWorldTest, SphereCastLeavingItsOwnTowerHitsWhatIsAhead) {
  // The muzzle sits inside the tower's box; the first-person beam must not
  // stop on its own tower.
  world.AddBox({{0, 1, 0}, {1, 1, 1}, {}}, kTowerPhysicsWorld);
  const ColliderId creep = Sphere({0, 1, 8}, 0.5f);
  PhysicsHit hit;
  ASSERT_TRUE(world.SphereCast({{0, 1.5f, 0.9f}, {0, 0, 1}}, 0.2f, hit));
  EXPECT_EQ(hit.collider, creep);
}

TEST_P(PhysicsWorldTest, LinecastFindsWhatLiesBetweenTwoPoints) {
  const ColliderId ridge = world.AddBox({{5, 0, 0}, {0.5f, 1, 5}, {}}, kTerrain);
  PhysicsHit hit;
  EXPECT_TRUE(world.Linecast({0, 0, 0}, {10, 0, 0}, &hit));
  EXPECT_EQ(hit.collider, ridge);
  EXPECT_FLOAT_EQ(hit.distance, 4.5f);
  EXPECT_FALSE(world.Linecast({0, 0, 0}, {4.4f, 0, 0}));  // stops short of it
  EXPECT_FALSE(world.Linecast({0, 2, 0}, {10, 2, 0}));    // passes over it
  EXPECT_FALSE(world.Linecast({0, 0, 0}, {10, 0, 0}, nullptr, ~LayerBit(kTerrain)));
  EXPECT_FALSE(world.Linecast({0, 0, 0}, {0, 0, 0}));
}

TEST_P(PhysicsWorldTest, ProxiesChangeShapeLayerAndOwner) {
  int owner = 0;
  const ColliderId id = world.AddSphere({{0, 0, 0}, 1}, 99, &owner);  // layer clamped
  EXPECT_EQ(world.Layer(id), 31);
  EXPECT_EQ(world.Owner(id), &owner);
  world.SetBox(id, {{0, 0, 0}, {3, 0.5f, 0.5f}, {}});
  EXPECT_EQ(world.Kind(id), ShapeKind::Box);
  EXPECT_EQ(Overlap({2.8f, 0, 0}, 0.1f), (std::vector{id}));
  world.SetLayer(id, kShotPhysicsWorld);
  EXPECT_TRUE(Overlap({2.8f, 0, 0}, 0.1f, LayerBit(kCreepPhysicsWorld)).empty());
  EXPECT_EQ(Overlap({2.8f, 0, 0}, 0.1f, LayerBit(kShotPhysicsWorld)), (std::vector{id}));
  world.Remove(id);
  EXPECT_EQ(world.Owner(id), nullptr);
  EXPECT_TRUE(Overlap({0, 0, 0}, kUnlimited).empty());
}

}  // namespace
}  // namespace vk
