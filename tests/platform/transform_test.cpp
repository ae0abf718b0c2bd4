// Transforms: parenting, world and local poses, Euler angles, interpolation.
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/time.h"

#include <gtest/gtest.h>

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

}  // namespace
