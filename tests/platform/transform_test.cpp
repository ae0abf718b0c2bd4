// Transforms: parenting, world and local poses, Euler angles, interpolation.
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/time.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class Transforms : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::Time::Reset();
    vk::SceneManager::CreateEmpty("T");
  }
  void TearDown() override { vk::Engine::Shutdown(); }
};

TEST_F(Transforms, ChildFollowsParentPoseAndScale) {
  vk::GameObject* base = vk::GameObject::Create("base");
  vk::GameObject* turret = vk::GameObject::Create("turret", base);
  base->transform().SetPosition({10, 0, 0});
  base->transform().SetEulerAngles({0, 90, 0});
  base->transform().SetLocalScale({2, 2, 2});
  turret->transform().SetLocalPosition({0, 1, 1});
  // Yaw 90 turns forward (+Z) to +X.
  ExpectNear(base->transform().forward(), {1, 0, 0});
  ExpectNear(turret->transform().position(), {12, 2, 0});
  ExpectNear(turret->transform().lossyScale(), {2, 2, 2});
  ExpectNear(base->transform().InverseTransformPoint(turret->transform().position()), {0, 1, 1});

  // Re-parenting keeps the world pose when asked.
  turret->SetParent(nullptr, true);
  ExpectNear(turret->transform().position(), {12, 2, 0});
  ExpectNear(turret->transform().lossyScale(), {2, 2, 2});
}

TEST_F(Transforms, EulerAnglesRoundTrip) {
  vk::GameObject* go = vk::GameObject::Create("g");
  const glm::vec3 cases[] = {{0, 0, 0}, {0, 270, 0}, {30, 45, 0}, {10, 200, 5}, {350, 10, 0}};
  for (const glm::vec3& e : cases) {
    go->transform().SetEulerAngles(e);
    ExpectNear(go->transform().eulerAngles(), e, 1e-2f);
  }
  // Pitch about X tips forward downwards (positive pitch looks down).
  go->transform().SetEulerAngles({90, 0, 0});
  ExpectNear(go->transform().forward(), {0, -1, 0});
}

TEST_F(Transforms, LookAtPointsForwardAtTheTarget) {
  vk::GameObject* go = vk::GameObject::Create("g");
  go->transform().SetPosition({1, 1, 1});
  go->transform().LookAt({1, 1, 11});
  ExpectNear(go->transform().forward(), {0, 0, 1});
  go->transform().LookAt({-4, 1, 1});
  ExpectNear(go->transform().forward(), {-1, 0, 0});
  ExpectNear(go->transform().up(), {0, 1, 0});
}

// Something moved in fixed steps is drawn between its last two poses.
class Mover : public vk::Component {
  VK_COMPONENT(Mover)
  void FixedUpdate() override { transform().Translate({1, 0, 0}, vk::Space::World); }
};

TEST_F(Transforms, DrawingInterpolatesBetweenFixedSteps) {
  vk::Time::SetFixedDeltaTime(0.015f);
  vk::GameObject* go = vk::GameObject::Create("m");
  go->AddComponent<Mover>();
  vk::Engine::RunFrame(1.0 / 60);  // one step at 0.015; 0.00167 s past it
  const float x = go->transform().position().x;
  EXPECT_FLOAT_EQ(x, 1.0f);
  const float alpha = vk::Time::fixedStepAlpha();
  EXPECT_NEAR(alpha, (1.0 / 60 - 0.015) / 0.015, 1e-4);
  const glm::mat4 m = go->transform().InterpolatedWorldMatrix(alpha);
  EXPECT_NEAR(m[3].x, alpha, 1e-4) << "between 0 (before the step) and 1 (after)";
  // Not moved in the latest step: drawn where it is.
  go->GetComponent<Mover>()->SetEnabled(false);
  vk::Engine::RunFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(go->transform().InterpolatedWorldMatrix(0.5f)[3].x, go->transform().position().x);
}

// An index that keeps objects by position watches their transforms: its
// clock moves when a watched pose may have changed, and only then.
TEST_F(Transforms, WatchedClockMovesOnlyForWatchedPoses) {
  vk::GameObject* cart = vk::GameObject::Create("cart");
  vk::GameObject* rider = vk::GameObject::Create("rider", cart);
  vk::GameObject* shot = vk::GameObject::Create("shot");
  vk::GameObject* other = vk::GameObject::Create("other");
  rider->transform().SetWatched(true);

  auto ticks = [](auto&& change) {
    const std::uint64_t before = vk::Transform::watchedClock();
    change();
    return vk::Transform::watchedClock() != before;
  };
  EXPECT_FALSE(ticks([&] { shot->transform().SetPosition({1, 2, 3}); }));
  EXPECT_TRUE(ticks([&] { rider->transform().SetLocalPosition({0, 1, 0}); }));
  EXPECT_TRUE(ticks([&] { cart->transform().SetEulerAngles({0, 90, 0}); }));  // carries the rider
  EXPECT_TRUE(ticks([&] { rider->SetParent(other); }));
  EXPECT_FALSE(ticks([&] { cart->transform().SetPosition({5, 0, 0}); }));  // no longer carries it
  EXPECT_TRUE(ticks([&] { other->transform().SetLocalScale({2, 2, 2}); }));

  // Watches nest: the rider stays watched until both are taken back.
  rider->transform().SetWatched(true);
  rider->transform().SetWatched(false);
  EXPECT_TRUE(ticks([&] { other->transform().SetPosition({0, 0, 1}); }));
  rider->transform().SetWatched(false);
  rider->transform().SetWatched(false);  // one too many is ignored
  EXPECT_FALSE(ticks([&] { other->transform().SetPosition({0, 0, 2}); }));
  EXPECT_FALSE(ticks([&] { rider->transform().SetPosition({0, 0, 2}); }));
}

// A scene lists its roots in the order they became roots.
TEST_F(Transforms, RootOrderFollowsTheScenesRoots) {
  vk::GameObject* a = vk::GameObject::Create("a");
  vk::GameObject* b = vk::GameObject::Create("b");
  vk::GameObject* c = vk::GameObject::Create("c", a);
  EXPECT_LT(a->rootOrder(), b->rootOrder());
  a->SetParent(b);
  c->SetParent(nullptr);
  a->SetParent(nullptr);
  const auto& roots = vk::SceneManager::active()->roots();
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0], b);
  EXPECT_EQ(roots[1], c);
  EXPECT_EQ(roots[2], a);
  EXPECT_LT(b->rootOrder(), c->rootOrder());
  EXPECT_LT(c->rootOrder(), a->rootOrder());
}

// Parenting an object under itself or its own child is refused, and the
// object stays a listed root of its scene.
TEST_F(Transforms, ParentingUnderItsOwnChildIsRefusedAndNothingIsLost) {
  vk::GameObject* a = vk::GameObject::Create("a");
  vk::GameObject* child = vk::GameObject::Create("child", a);
  vk::GameObject* grandchild = vk::GameObject::Create("grandchild", child);
  for (vk::GameObject* under : {a, child, grandchild}) {
    SCOPED_TRACE(under->name());
    a->SetParent(under);
    EXPECT_EQ(a->parent(), nullptr);
    const auto& roots = vk::SceneManager::active()->roots();
    EXPECT_EQ(std::count(roots.begin(), roots.end(), a), 1);
  }
  EXPECT_EQ(grandchild->parent(), child);
  EXPECT_EQ(vk::FindGameObject("a"), a);
}

}  // namespace
