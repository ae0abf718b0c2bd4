// The drawable components without a window: which camera is the main one,
// what a frame would draw, particles, lines and merged meshes.
#include "platform/blur_effect.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/line_renderer.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_system.h"
#include "platform/random.h"
#include "platform/render_world.h"
#include "platform/scene.h"
#include "platform/trail_renderer.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace {

class RenderComponents : public ::testing::Test {
 protected:
  void SetUp() override { vk::SceneManager::CreateEmpty("Test"); }
  void TearDown() override { vk::Engine::Shutdown(); }

  static vk::Camera* MakeCamera(const char* tag) {
    vk::GameObject* go = vk::GameObject::Create("Cam");
    go->SetTag(tag);
    return go->AddComponent<vk::Camera>();
  }
};

TEST_F(RenderComponents, MainCameraFollowsTheTag) {
  vk::Camera* strategic = MakeCamera("MainCamera");
  vk::Camera* firstPerson = MakeCamera("Untagged");
  vk::Engine::RunFrame(1.0 / 60);
  EXPECT_EQ(vk::Camera::main(), strategic);
  // Handing the role over, as the first-person mode does.
  strategic->gameObject()->SetTag("Untagged");
  firstPerson->gameObject()->SetTag("MainCamera");
  EXPECT_EQ(vk::Camera::main(), firstPerson);
  firstPerson->SetEnabled(false);
  EXPECT_EQ(vk::Camera::main(), nullptr);
  firstPerson->SetEnabled(true);
  firstPerson->gameObject()->SetActive(false);
  EXPECT_EQ(vk::Camera::main(), nullptr);
}

TEST_F(RenderComponents, FrameHoldsOnlyActiveRenderersAndTheStrongestBlur) {
  MakeCamera("MainCamera");
  auto shared = std::make_shared<vk::Material>("Shared", glm::vec4(1, 0, 0, 1));
  std::vector<vk::MeshRenderer*> units;
  for (int i = 0; i < 4; ++i) {
    vk::GameObject* go = vk::GameObject::Create("Unit");
    units.push_back(go->AddComponent<vk::MeshRenderer>(vk::PrimitiveType::Box, shared));
  }
  units[1]->SetEnabled(false);
  units[2]->gameObject()->SetActive(false);
  units[3]->material()->SetColor("_TintColor", {0.25f, 0.5f, 0.5f, 0.5f});
  auto* blurA = vk::GameObject::Create("BlurA")->AddComponent<vk::BlurEffect>();
  auto* blurB = vk::GameObject::Create("BlurB")->AddComponent<vk::BlurEffect>();
  blurA->blurSize = 0.5f;
  blurB->blurSize = 1.5f;
  vk::Engine::RunFrame(1.0 / 60);

  vk::DrawList list;
  vk::CollectFrame(list, 1.0f);
  ASSERT_EQ(list.meshes.size(), 2u);
  EXPECT_EQ(list.meshes[0].color, glm::vec4(1, 0, 0, 1));
  // Tint 0.5 leaves a colour as it is; 0.25 halves it.
  EXPECT_EQ(list.meshes[1].color, glm::vec4(0.5f, 0, 0, 1));
  EXPECT_EQ(shared->tintColor, glm::vec4(0.5f));
  EXPECT_FLOAT_EQ(list.settings.blurSize, 1.5f);
  blurB->SetEnabled(false);
  vk::CollectFrame(list, 1.0f);
  EXPECT_FLOAT_EQ(list.settings.blurSize, 0.5f);

  // Destroying a unit takes it off the list at the end of the frame.
  vk::Destroy(units[0]->gameObject());
  vk::Engine::RunFrame(1.0 / 60);
  vk::CollectFrame(list, 1.0f);
  EXPECT_EQ(list.meshes.size(), 1u);
}

TEST_F(RenderComponents, ParticlesFollowRateLifetimeAndControls) {
  vk::GameObject* go = vk::GameObject::Create("Fx");
  auto* ps = go->AddComponent<vk::ParticleSystem>();
  ps->rateOverTime = 10.0f;
  ps->startLifetime = 0.55f;
  ps->maxParticles = 100;
  vk::Engine::RunFrame(1.0 / 60);
  ASSERT_TRUE(ps->isPlaying());
  ps->Clear();
  for (int i = 0; i < 5; ++i) ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 5);  // one every tenth of a second, none old enough to die yet
  for (int i = 0; i < 5; ++i) ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 6);  // 0.55 s lifetime: about five and a half in flight
  // Emission off, as the path marker turns it off: only Emit makes particles.
  ps->rateOverTime = 0.0f;
  ps->Clear();
  ps->Simulate(1.0f);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Emit(3);
  EXPECT_EQ(ps->particleCount(), 3);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  ps->Emit(200);
  EXPECT_EQ(ps->particleCount(), 100);
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderComponents, ParticleStartsComeFromTheVisualStreamOnly) {
  vk::GameObject* go = vk::GameObject::Create("Fx");
  auto* ps = go->AddComponent<vk::ParticleSystem>();
  ps->shape = vk::ParticleSystem::Shape::Sphere;
  ps->startSpread = 0.5f;
  vk::Random::Seed(7);
  const float expected = vk::Random::Value();
  vk::Random::Seed(7);
  ps->Emit(50);
  EXPECT_EQ(vk::Random::Value(), expected);
}

TEST_F(RenderComponents, LineIsARibbonOfItsWidthThroughItsPoints) {
  vk::Camera* cam = MakeCamera("MainCamera");
  cam->transform().SetPosition({0, 10, 0});
  cam->transform().SetEulerAngles({90, 0, 0});  // looking straight down
  vk::GameObject* go = vk::GameObject::Create("Beam");
  go->transform().SetPosition({0, 0, 5});
  auto* line = go->AddComponent<vk::LineRenderer>();
  line->SetWidth(1.0f, 0.2f);
  line->SetPositions({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}});
  vk::Engine::RunFrame(1.0 / 60);
  vk::DrawList list;
  vk::CollectFrame(list, 1.0f);
  ASSERT_EQ(list.runs.size(), 1u);
  ASSERT_EQ(list.vertices.size(), 12u);  // two quads
  float minZ = 1e9f, maxZ = -1e9f;
  for (int i = 0; i < 6; ++i) {
    minZ = std::min(minZ, list.vertices[std::size_t(i)].position.z);
    maxZ = std::max(maxZ, list.vertices[std::size_t(i)].position.z);
  }
  EXPECT_NEAR(maxZ - minZ, 1.0f, 1e-4f);  // the start is 1 wide, across the view
  // In the object's own space the same points move with it.
  line->useWorldSpace = false;
  vk::CollectFrame(list, 1.0f);
  EXPECT_NEAR(list.vertices[0].position.z, 5.0f, 0.51f);
}

TEST_F(RenderComponents, MergedMeshKeepsThePartsWhereTheyWereInOneDraw) {
  MakeCamera("MainCamera");
  auto blue = std::make_shared<vk::Material>("Blue", glm::vec4(0, 0, 1, 1));
  vk::GameObject* root = vk::GameObject::Create("Hedge");
  root->transform().SetPosition({10, 0, 0});
  root->AddComponent<vk::MeshRenderer>();
  for (int i = 0; i < 5; ++i) {
    vk::GameObject* part = vk::GameObject::Create("Part", root);
    part->transform().SetLocalPosition({float(i), 0.5f, 0});
    part->AddComponent<vk::MeshRenderer>(vk::PrimitiveType::Box, blue);
  }
  vk::Engine::RunFrame(1.0 / 60);
  EXPECT_EQ(vk::CombineChildMeshes(root), 60u);
  vk::DrawList list;
  vk::CollectFrame(list, 1.0f);
  ASSERT_EQ(list.meshes.size(), 1u);
  EXPECT_EQ(list.meshes[0].color, glm::vec4(0, 0, 1, 1));
  const vk::Mesh& m = *list.meshes[0].mesh;
  const glm::vec3 worldMin(list.meshes[0].model * glm::vec4(m.boundsMin(), 1));
  const glm::vec3 worldMax(list.meshes[0].model * glm::vec4(m.boundsMax(), 1));
  EXPECT_LT(glm::distance(worldMin, glm::vec3(9.5f, 0, -0.5f)), 1e-4f);
  EXPECT_LT(glm::distance(worldMax, glm::vec3(14.5f, 1, 0.5f)), 1e-4f);
}

TEST_F(RenderComponents, TrailKeepsRecentPointsSpacedApartAndNarrowsBehind) {
  MakeCamera("MainCamera")->transform().SetPosition({0, 10, -10});
  vk::GameObject* rocket = vk::GameObject::Create("Rocket");
  auto* trail = rocket->AddComponent<vk::TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.5f;
  trail->startWidth = 0.4f;
  trail->endWidth = 0.0f;
  vk::Engine::RunFrame(1.0 / 60);
  trail->Clear();
  // 0.1 s apart, 0.3 units apart: every other point is too close to keep.
  for (int i = 0; i < 10; ++i) trail->Record({0.3f * float(i), 0, 0}, 0.1f * float(i));
  EXPECT_EQ(trail->positionCount(), 3);  // kept at x 0, 0.6, 1.2, 1.8, 2.4; the first two are older than 0.5 s
  rocket->transform().SetPosition({2.7f, 0, 0});
  vk::DrawList list;
  vk::CollectFrame(list, 1.0f);
  ASSERT_EQ(list.runs.size(), 1u);
  // Widest at the rocket, a point at the far end.
  const auto& v = list.vertices;
  ASSERT_GE(v.size(), 6u);
  EXPECT_NEAR(glm::distance(v[0].position, v[5].position), 0.4f, 1e-4f);
  EXPECT_LT(glm::distance(v[v.size() - 5].position, v[v.size() - 4].position), 1e-4f);
  // A pooled rocket taken again starts a fresh trail.
  rocket->SetActive(false);
  rocket->SetActive(true);
  EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
