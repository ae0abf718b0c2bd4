// The small scripts on towers, shots and effects: each does its one thing
// to what is drawn, on the clock the game runs on.
#include "units/effect_scripts.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "combat_fixture.h"
#include "core/object_pool.h"
#include "platform/game_object.h"
#include "platform/handle.h"
#include "platform/line_renderer.h"
#include "platform/material.h"
#include "platform/mesh_renderer.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace td {
namespace {

using testing::Battlefield;

class EffectScripts : public Battlefield {
 protected:
  static void Frames(int n, double dt = testing::kFrame) {
    for (int i = 0; i < n; ++i) vk::Engine::RunFrame(dt);
  }
  // Degrees between a rotation and none.
  static float AngleOf(const glm::quat& q) { return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(q.w)))); }
};

// With a fixed step of 0.02 s the beam's tint alpha runs 0.5, 0.46, 0.42 ...
// one step apart, ends at 0 and stays there until the beam is shown again;
// its texture scrolls on the whole time and keeps its offset across shows.
TEST_F(EffectScripts, ALaserBeamScrollsAndFadesEachTimeItIsShown) {
  vk::Time::SetFixedDeltaTime(0.02f);
  vk::GameObject* go = vk::GameObject::Create("Beam");
  go->SetActive(false);
  auto* line = go->AddComponent<vk::LineRenderer>();
  line->SetSharedMaterial(std::make_shared<vk::Material>("Beam"));
  auto* fade = go->AddComponent<LaserFade>();
  fade->uvAnimationRate = {2, 0};
  go->SetActive(true);
  auto alpha = [&] { return line->material()->GetColor("_TintColor").a; };
  EXPECT_FLOAT_EQ(alpha(), 0.5f);
  for (const float expected : {0.46f, 0.42f, 0.38f, 0.34f}) {
    Frames(1, 0.02);
    EXPECT_NEAR(alpha(), expected, 1e-4f);
  }
  Frames(20, 0.02);
  EXPECT_FLOAT_EQ(alpha(), 0.0f);
  const float offset = line->material()->GetTextureOffset("_MainTex").x;
  EXPECT_NEAR(offset, 2 * 24 * 0.02f, 1e-3f);
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FLOAT_EQ(alpha(), 0.5f) << "shown again: the fade starts over";
  Frames(1, 0.02);
  EXPECT_GT(line->material()->GetTextureOffset("_MainTex").x, offset) << "the scroll is never reset";
}

// Back to the pool after its time, and the same copy lives its time again
// when it comes out; told not to use the pool, it is destroyed instead.
TEST_F(EffectScripts, AOneShotEffectLeavesAfterItsTime) {
  vk::GameObject* tmpl = vk::GameObject::CreateDetached("Puff");
  tmpl->AddComponent<SelfDeactivator>()->duration = 0.5f;
  vk::GameObject* puff = ObjectPoolManager::Spawn(tmpl, glm::vec3(0), glm::quat(1, 0, 0, 0));
  Seconds(0.45);
  EXPECT_TRUE(puff->activeSelf());
  Seconds(0.1);
  EXPECT_FALSE(puff->activeSelf());
  vk::GameObject* again = nullptr;
  for (int i = 0; i < 16 && again != puff; ++i) again = ObjectPoolManager::Spawn(tmpl, glm::vec3(0), glm::quat(1, 0, 0, 0));
  ASSERT_EQ(again, puff);
  Seconds(0.45);
  EXPECT_TRUE(puff->activeSelf());
  Seconds(0.1);
  EXPECT_FALSE(puff->activeSelf());

  vk::GameObject* once = vk::GameObject::Create("Once");
  once->SetActive(false);
  auto* d = once->AddComponent<SelfDeactivator>();
  d->useObjectPool = false;
  d->duration = 0.5f;
  once->SetActive(true);
  const vk::Handle<vk::GameObject> h(once);
  Seconds(0.55);
  EXPECT_FALSE(h.get()) << "destroyed";
}

// The muzzle flash flickers on and off every 0.05 s, half a unit ahead and
// never further than posOffset from there; with no renderer it only waits.
TEST_F(EffectScripts, AMuzzleFlashFlickersAroundItsPlace) {
  vk::GameObject* flash = vk::GameObject::Create("Flash");
  auto* ren = flash->AddComponent<vk::MeshRenderer>(vk::PrimitiveType::Cone);
  flash->AddComponent<Blink_MGMuzzle>();
  vk::GameObject* bare = vk::GameObject::Create("Bare");
  bare->AddComponent<Blink_MGMuzzle>();
  // Enabled before its start found the renderer, it idles a frame and then flickers.
  Frames(1);
  int toggles = 0;
  bool was = ren->enabled();
  float farthest = 0;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    if (ren->enabled() != was) ++toggles;
    was = ren->enabled();
    const glm::vec3 d = flash->transform().localPosition() - glm::vec3(0, 0, 0.5f);
    farthest = std::max({farthest, std::abs(d.x), std::abs(d.y), std::abs(d.z)});
  }
  EXPECT_NEAR(toggles, 20, 2) << "twenty a second";
  EXPECT_LE(farthest, 0.025f + 1e-6f);
  EXPECT_GT(farthest, 0.0f);
  EXPECT_EQ(bare->transform().localPosition(), glm::vec3(0)) << "no renderer: nothing moves";
}

// A dish swinging about y between -30 and 30 degrees stays still for its
// first second, then never turns further than 30 degrees from its neutral
// orientation.
TEST_F(EffectScripts, ARandomSwingStaysWithinItsAngles) {
  vk::GameObject* dish = vk::GameObject::Create("Dish");
  auto* r = dish->AddComponent<RandomRotate>();
  r->rotateAxis = RandomRotate::Axis_::Y;
  Seconds(0.95);
  EXPECT_LT(AngleOf(dish->transform().localRotation()), 1e-3f);
  float widest = 0;
  for (int i = 0; i < 40 * 60; ++i) {
    Frames(1);
    const glm::quat q = dish->transform().localRotation();
    widest = std::max(widest, AngleOf(q));
    ASSERT_LT(std::abs(q.x) + std::abs(q.z), 1e-4f) << "turns about y alone";
  }
  EXPECT_GT(widest, 1.0f);
  EXPECT_LE(widest, 30.0f + 0.01f);
}

// A spin of 175 degrees a second at the default speed; a pump that stands
// at its place at time 0 and dips at most `mag` below it.
TEST_F(EffectScripts, SpinsAndPumpsKeepTheirRates) {
  vk::GameObject* spinner = vk::GameObject::Create("Spinner");
  spinner->AddComponent<RotateYaxis>();
  vk::GameObject* pump = vk::GameObject::Create("Pump");
  pump->transform().SetLocalPosition({1, 2, 3});
  auto* p = pump->AddComponent<RscTowerPump>();
  p->mag = 0.5f;
  Frames(1);
  EXPECT_NEAR(pump->transform().localPosition().y, 2.0f - 0.5f * std::abs(std::sin(vk::Time::time() * 5)), 1e-4f);
  const float yaw0 = spinner->transform().eulerAngles().y;
  float lowest = 2;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    lowest = std::min(lowest, pump->transform().localPosition().y);
  }
  EXPECT_NEAR(std::remainder(spinner->transform().eulerAngles().y - yaw0, 360.0f), 175.0f * 0.5f, 0.5f);
  EXPECT_NEAR(lowest, 1.5f, 0.01f) << "the bottom of the dip at t = pi / 10";
  EXPECT_GE(lowest, 1.5f - 1e-5f);
}

// Three parts become one mesh on their parent, drawn with the first part's
// material; the parts' own renderers go off.
TEST_F(EffectScripts, CombinedPartsBecomeOneMesh) {
  vk::GameObject* group = vk::GameObject::Create("Group");
  group->SetActive(false);
  std::vector<vk::MeshRenderer*> parts;
  for (int i = 0; i < 3; ++i) {
    vk::GameObject* c = vk::GameObject::Create("Part", group);
    c->transform().SetLocalPosition({float(i), 0, 0});
    parts.push_back(c->AddComponent<vk::MeshRenderer>(vk::PrimitiveType::Box,
                                                      std::make_shared<vk::Material>("M" + std::to_string(i))));
  }
  group->AddComponent<CombineMesh>();
  group->SetActive(true);
  Frames(1);
  auto* own = group->GetComponent<vk::MeshRenderer>();
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(own->mesh());
  EXPECT_EQ(own->mesh()->triangleCount(), 3 * parts[0]->mesh()->triangleCount());
  EXPECT_EQ(own->sharedMaterial()->name, "M0");
  for (const vk::MeshRenderer* r : parts) EXPECT_FALSE(r->enabled());
}

}  // namespace
}  // namespace td
