// Contact-begin events of moving spheres: a shot flying into a creep
// reports the touch once, and again only after they parted.
#include "platform/physics_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace vk {
namespace {

constexpr int kCreepPhysicsContacts = 31;
constexpr int kTowerPhysicsContacts = 29;
constexpr int kShotPhysicsContacts = 28;

std::vector<ContactBegin> Step(PhysicsWorld& w) {
  const auto span = w.StepContacts();
  return {span.begin(), span.end()};
}

class ContactTest : public ::testing::TestWithParam<bool> {
 protected:
  ContactTest() { world.SetBruteForce(GetParam()); }

  ColliderId Shot(float z) {
    const ColliderId id = world.AddSphere({{0, 0, z}, 0.25f}, kShotPhysicsContacts);
    world.SetReportsContacts(id, true);
    return id;
  }
  void Move(ColliderId id, float z) { world.SetSphere(id, {{0, 0, z}, world.Sphere(id).radius}); }

  PhysicsWorld world;
};

INSTANTIATE_TEST_SUITE_P(GridAndBrute, ContactTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Brute" : "Grid"; });

TEST_P(ContactTest, ShotReportsTouchOncePerPairUntilTheyPart) {
  const ColliderId creep = world.AddSphere({{0, 0, 5}, 0.5f}, kCreepPhysicsContacts);
  const ColliderId shot = Shot(0);
  const std::vector<ContactBegin> none;
  const std::vector<ContactBegin> touch{{shot, creep}};

  EXPECT_EQ(Step(world), none);
  Move(shot, 4.24f);  // 0.01 short of touching
  EXPECT_EQ(Step(world), none);
  Move(shot, 4.25f);  // surfaces meet
  EXPECT_EQ(Step(world), touch);
  Move(shot, 4.8f);  // still inside
  EXPECT_EQ(Step(world), none);
  Move(shot, 6.0f);  // out the far side
  EXPECT_EQ(Step(world), none);
  Move(shot, 5.2f);  // and back in
  EXPECT_EQ(Step(world), touch);

  // Switching the creep off parts them; on again is a new touch.
  world.SetEnabled(creep, false);
  EXPECT_EQ(Step(world), none);
  world.SetEnabled(creep, true);
  EXPECT_EQ(Step(world), touch);
  // The creep dies: its pair is forgotten, a new creep there is a new touch.
  world.Remove(creep);
  EXPECT_EQ(Step(world), none);
  const ColliderId next = world.AddSphere({{0, 0, 5}, 0.5f}, kCreepPhysicsContacts);
  EXPECT_EQ(Step(world), (std::vector<ContactBegin>{{shot, next}}));
}

TEST_P(ContactTest, IgnoredLayersAndOwnCollidersNeverTouch) {
  world.IgnoreLayerCollision(kShotPhysicsContacts, kShotPhysicsContacts);
  EXPECT_TRUE(world.GetIgnoreLayerCollision(kShotPhysicsContacts, kShotPhysicsContacts));
  EXPECT_FALSE(world.GetIgnoreLayerCollision(kShotPhysicsContacts, kCreepPhysicsContacts));

  const ColliderId a = Shot(0);
  const ColliderId b = Shot(0.1f);  // two shots through each other: nothing
  const ColliderId tower = world.AddBox({{0, 0, 0}, {1, 1, 1}, {}}, kTowerPhysicsContacts);
  world.SetGroup(a, 7);
  world.SetGroup(tower, 7);  // the tower that fired shot a
  EXPECT_EQ(Step(world), (std::vector<ContactBegin>{{b, tower}}));

  // Layers colliding again: the shots meet at the next step (each reports).
  world.IgnoreLayerCollision(kCreepPhysicsContacts, kShotPhysicsContacts, true);  // order of the two layers is free
  EXPECT_TRUE(world.GetIgnoreLayerCollision(kShotPhysicsContacts, kCreepPhysicsContacts));
  world.IgnoreLayerCollision(kShotPhysicsContacts, kShotPhysicsContacts, false);
  EXPECT_EQ(Step(world), (std::vector<ContactBegin>{{a, b}, {b, a}}));
  const ColliderId creep = world.AddSphere({{0, 0, 0}, 0.5f}, kCreepPhysicsContacts);
  EXPECT_EQ(Step(world), (std::vector<ContactBegin>{}));
  world.IgnoreLayerCollision(kShotPhysicsContacts, kCreepPhysicsContacts, false);
  EXPECT_EQ(Step(world), (std::vector<ContactBegin>{{a, creep}, {b, creep}}));
}

TEST_P(ContactTest, OnlySpheresThatAskReportAndBoxesNeverDo) {
  const ColliderId creep = world.AddSphere({{0, 0, 0}, 0.5f}, kCreepPhysicsContacts);
  const ColliderId box = world.AddBox({{0, 0, 0}, {1, 1, 1}, {}}, kTowerPhysicsContacts);
  world.SetReportsContacts(box, true);
  EXPECT_EQ(Step(world), (std::vector<ContactBegin>{}));
  world.SetReportsContacts(creep, true);
  EXPECT_EQ(Step(world), (std::vector<ContactBegin>{{creep, box}}));
}

}  // namespace
}  // namespace vk
