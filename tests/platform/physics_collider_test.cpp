// Collider components on scene objects: queries find them where their
// objects now are, on their objects' layers, and moving spheres tell their
// objects what they touched.
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace vk {
namespace {

constexpr int kCreep = 31;
constexpr int kTower = 29;
constexpr int kShot = 28;

class ColliderTest : public ::testing::Test {
 protected:
  void SetUp() override { SceneManager::CreateEmpty("Test"); }
  void TearDown() override { Engine::Shutdown(); }

  static GameObject* Creep(glm::vec3 at, float radius = 0.5f, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create("Creep", parent);
    go->SetLayer(kCreep);
    go->transform().SetPosition(at);
    go->AddComponent<SphereCollider>()->radius = radius;
    return go;
  }

  static std::vector<GameObject*> Around(glm::vec3 at, float r, LayerMask mask = kAllLayers) {
    std::vector<Collider*> found;
    Physics::OverlapSphere(at, r, found, mask);
    std::vector<GameObject*> objects;
    for (Collider* c : found) objects.push_back(c->gameObject());
    return objects;
  }
};

TEST_F(ColliderTest, QueriesFollowObjectsAsTheyMove) {
  GameObject* a = Creep({0, 0, 0});
  GameObject* b = Creep({10, 0, 0});
  EXPECT_EQ(Around({0, 0, 0}, 1), (std::vector{a}));
  // Moved by its transform alone, no call to physics.
  a->transform().SetPosition({20, 0, 0});
  EXPECT_TRUE(Around({0, 0, 0}, 1).empty());
  EXPECT_EQ(Around({15, 0, 0}, 5), (std::vector{a, b}));  // creation order, not distance

  // A collider on a child moves with its parent, and scales with it.
  GameObject* carrier = GameObject::Create("Carrier");
  GameObject* rider = Creep({0, 0, 0}, 0.5f, carrier);
  carrier->transform().SetPosition({0, 0, 50});
  EXPECT_EQ(Around({0, 0, 50}, 0.1f), (std::vector{rider}));
  carrier->transform().SetLocalScale(glm::vec3(4.0f));  // radius 0.5 becomes 2
  EXPECT_EQ(Around({0, 0, 51.9f}, 0.0f), (std::vector{rider}));
  EXPECT_FLOAT_EQ(rider->GetComponent<SphereCollider>()->worldRadius(), 2.0f);

  // A new radius set in code counts at once; one written straight into the
  // field counts from the next fixed step.
  b->GetComponent<SphereCollider>()->SetRadius(3.0f);
  EXPECT_EQ(Around({12.9f, 0, 0}, 0), (std::vector{b}));
  b->GetComponent<SphereCollider>()->radius = 1.0f;
  for (int i = 0; i < 2; ++i) Engine::RunFrame(Time::fixedDeltaTime());
  EXPECT_TRUE(Around({12.9f, 0, 0}, 0).empty());
}

TEST_F(ColliderTest, LayerActivationAndDestructionDecideWhatIsFound) {
  GameObject* creep = Creep({0, 0, 0});
  EXPECT_EQ(Around({0, 0, 0}, 1, LayerBit(kCreep)), (std::vector{creep}));
  creep->SetLayer(kTower);  // no movement: the layer alone must be seen
  EXPECT_TRUE(Around({0, 0, 0}, 1, LayerBit(kCreep)).empty());
  EXPECT_EQ(Around({0, 0, 0}, 1, LayerBit(kTower)), (std::vector{creep}));

  creep->SetActive(false);
  EXPECT_TRUE(Around({0, 0, 0}, 1).empty());
  creep->transform().SetPosition({5, 0, 0});  // moved while away, like a pooled copy
  creep->SetActive(true);
  EXPECT_EQ(Around({5, 0, 0}, 1), (std::vector{creep}));
  creep->GetComponent<SphereCollider>()->SetEnabled(false);
  EXPECT_TRUE(Around({5, 0, 0}, 1).empty());
  creep->GetComponent<SphereCollider>()->SetEnabled(true);

  Destroy(creep);
  Engine::RunFrame(1.0 / 60);
  EXPECT_TRUE(Around({5, 0, 0}, 1).empty());
  EXPECT_EQ(Physics::ColliderCount(), 0u);
}

TEST_F(ColliderTest, SpawnedCopiesHaveTheirOwnCollidersAndTemplatesNone) {
  GameObject* tmpl = GameObject::CreateDetached("CreepTemplate");
  tmpl->SetLayer(kCreep);
  tmpl->AddComponent<SphereCollider>()->radius = 0.75f;
  EXPECT_TRUE(Around({0, 0, 0}, kUnlimited).empty());

  GameObject* one = Instantiate(tmpl, glm::vec3(3, 0, 0), glm::quat(1, 0, 0, 0));
  GameObject* two = Instantiate(tmpl, glm::vec3(-3, 0, 0), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(Around({0, 0, 0}, kUnlimited), (std::vector{one, two}));
  EXPECT_EQ(Around({3.7f, 0, 0}, 0), (std::vector{one}));
  DestroyImmediate(one);
  EXPECT_EQ(Around({0, 0, 0}, kUnlimited), (std::vector{two}));
}

TEST_F(ColliderTest, PickingRayHitsTheTurnedBoxOfATower) {
  GameObject* tower = GameObject::Create("Tower");
  tower->SetLayer(kTower);
  auto* box = tower->AddComponent<BoxCollider>();
  box->size = {4, 2, 1};
  box->center = {0, 1, 0};
  tower->transform().SetPosition({10, 0, 0});
  tower->transform().SetEulerAngles({0, 90, 0});  // long side now along z
  Creep({10, 0, 5});  // a creep behind the tower, on another layer

  RaycastHit hit;
  // Straight down onto the tower's top, 1.5 units off its centre along z:
  // inside the turned box, outside the unturned one.
  ASSERT_TRUE(Physics::Raycast({{10, 50, 1.5f}, {0, -1, 0}}, hit, kUnlimited, LayerBit(kTower)));
  EXPECT_EQ(hit.gameObject(), tower);
  EXPECT_EQ(hit.collider, box);
  EXPECT_NEAR(hit.distance, 48.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
  EXPECT_FALSE(Physics::Raycast({{11.5f, 50, 0}, {0, -1, 0}}, kUnlimited, LayerBit(kTower)));
  // A line from behind the tower to just before the creep is blocked by
  // the tower, and by nothing else.
  EXPECT_TRUE(Physics::Linecast({10, 1, -10}, {10, 0.5f, 4}, hit));
  EXPECT_EQ(hit.gameObject(), tower);
  EXPECT_FALSE(Physics::Linecast({10, 1, -10}, {10, 0.5f, 4}, LayerBit(kCreep) | LayerBit(kShot)));
}

// A shot that flies forward every fixed step and remembers what it touched;
// like a real shot it goes back to the pool (switches off) on its first hit.
class ShotPhysicsCollider : public Component, public ContactListener {
  VK_COMPONENT(ShotPhysicsCollider)
 public:
  float speed = 20.0f;
  bool returnOnHit = true;
  std::vector<GameObject*> touched;
  void FixedUpdate() override {
    transform().Translate(glm::vec3(0, 0, speed * Time::fixedDeltaTime()), Space::World);
  }
  void OnContactBegin(Collider& other) override {
    touched.push_back(other.gameObject());
    if (returnOnHit) gameObject()->SetActive(false);
  }
};

TEST_F(ColliderTest, ShotHearsItsFirstTouchOnceAndShotsPassThroughEachOther) {
  Physics::IgnoreLayerCollision(kShot, kShot);
  GameObject* creep = Creep({0, 0, 5});
  GameObject* tower = GameObject::Create("Tower");  // the shot starts inside its tower
  tower->SetLayer(kTower);
  tower->AddComponent<BoxCollider>();

  auto fire = [&](glm::vec3 from, bool returnOnHit) {
    GameObject* go = GameObject::Create("ShotPhysicsCollider");
    go->SetLayer(kShot);
    go->transform().SetPosition(from);
    go->AddComponent<SphereCollider>()->reportsContacts = true;
    go->GetComponent<SphereCollider>()->radius = 0.15f;
    ShotPhysicsCollider* s = go->AddComponent<ShotPhysicsCollider>();
    s->returnOnHit = returnOnHit;
    return s;
  };
  ShotPhysicsCollider* first = fire({0, 0, 0}, true);
  ShotPhysicsCollider* second = fire({0, 0, 0.1f}, false);  // overlaps the first the whole way
  for (int i = 0; i < 60; ++i) Engine::RunFrame(Time::fixedDeltaTime());

  // Each hears its tower once (it started inside it), the one that stays on
  // also hears the creep once, and the shots never hear each other.
  EXPECT_EQ(first->touched, (std::vector{tower}));
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_EQ(second->touched, (std::vector{tower, creep}));

  // With shots colliding again, two shots fired together hear each other.
  Physics::IgnoreLayerCollision(kShot, kShot, false);
  ShotPhysicsCollider* c = fire({30, 0, 0}, false);
  ShotPhysicsCollider* d = fire({30, 0, 0.2f}, false);
  for (int i = 0; i < 3; ++i) Engine::RunFrame(Time::fixedDeltaTime());
  EXPECT_EQ(c->touched, (std::vector{d->gameObject()}));
  EXPECT_EQ(d->touched, (std::vector{c->gameObject()}));
}

// With no shot in play the fixed steps leave the moved poses for later; a
// shot that appears must still meet a walker where it now stands, on the
// layer it has now.
TEST_F(ColliderTest, ShotFiredLateMeetsAWalkerWhereItStandsOnItsNewLayer) {
  Physics::IgnoreLayerCollision(kShot, kCreep);  // shots hear towers only
  GameObject* walker = Creep({0, 0, 0});
  walker->AddComponent<ShotPhysicsCollider>()->speed = 20.0f;  // walks, hears nothing: no reporting sphere
  for (int i = 0; i < 30; ++i) Engine::RunFrame(Time::fixedDeltaTime());
  walker->SetLayer(kTower);
  for (int i = 0; i < 2; ++i) Engine::RunFrame(Time::fixedDeltaTime());
  const glm::vec3 at = walker->transform().position();
  ASSERT_GT(at.z, 9.0f);

  GameObject* go = GameObject::Create("ShotPhysicsCollider");
  go->SetLayer(kShot);
  go->transform().SetPosition(at + glm::vec3(0, 0, 0.1f));
  go->AddComponent<SphereCollider>()->reportsContacts = true;
  ShotPhysicsCollider* shot = go->AddComponent<ShotPhysicsCollider>();
  shot->speed = 0;
  shot->returnOnHit = false;
  Engine::RunFrame(Time::fixedDeltaTime());
  EXPECT_EQ(shot->touched, (std::vector{walker}));
}

// While a scene wakes, a manager may ask about colliders whose objects have
// not woken yet; one whose object is switched off before it wakes leaves
// nothing behind.
TEST_F(ColliderTest, WakingCollidersAnswerUntilLeftAndSwitchedOffOnesLeaveNothing) {
  const Ray down{glm::vec3(0, 10, 0), glm::vec3(0, -1, 0)};
  const Ray downAside{glm::vec3(5, 10, 0), glm::vec3(0, -1, 0)};
  {
    ActivationBatch batch;
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<BoxCollider>();
    GameObject* crate = GameObject::Create("Crate");
    crate->transform().SetPosition(glm::vec3(5, 0, 0));
    crate->AddComponent<BoxCollider>();
    EXPECT_FALSE(Physics::Raycast(down));  // nothing has woken
    Physics::EnterWakingColliders();
    EXPECT_TRUE(Physics::Raycast(down));
    EXPECT_TRUE(Physics::Raycast(downAside));
    crate->SetActive(false);
    Physics::LeaveWakingColliders();
    EXPECT_FALSE(Physics::Raycast(down));
  }
  EXPECT_TRUE(Physics::Raycast(down));        // the ground woke
  EXPECT_FALSE(Physics::Raycast(downAside));  // the crate never did
  EXPECT_EQ(Physics::ColliderCount(), 1u);
}

}  // namespace
}  // namespace vk
