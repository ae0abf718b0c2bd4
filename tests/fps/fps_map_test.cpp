// First-person mode on a shipped map: the rig rests with a copy of every
// weapon, and taking one of the towers placed on the map puts that tower's
// own weapon in hand and the view above it, until the player leaves.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "fps/fps_control.h"
#include "fps/fps_weapon.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "units/unit_tower.h"

namespace td {
namespace {

constexpr double kMapFrame = 1.0 / 60;

TEST(FirstPersonOnAMap, TakingAPlacedSentryGunPutsTheCarbineInHand) {
  vk::log::SetEcho(false);
  vk::Time::Reset();
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  ASSERT_TRUE(vk::Resources::InstallSceneLoader());
  ASSERT_TRUE(vk::SceneManager::LoadNow("Velkin_Demo_Maze_Terrain_Scene1"));
  for (int i = 0; i < 3; ++i) vk::Engine::RunFrame(kMapFrame);

  FPSControl* rig = FPSControl::instance.get();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->weaponList.size(), 3u);
  EXPECT_FALSE(rig->gameObject()->activeSelf());
  vk::Camera* strategy = vk::Camera::main();
  ASSERT_NE(strategy, nullptr);

  UnitTower* sentry = nullptr;
  for (UnitTower* t : vk::FindObjectsOfType<UnitTower>())
    if (t->unitName == "Sentry Gun") sentry = t;
  ASSERT_NE(sentry, nullptr);
  FPSControl::Show(*sentry);
  for (int i = 0; i < 70; ++i) vk::Engine::RunFrame(kMapFrame);
  EXPECT_TRUE(FPSControl::EnableInput());
  ASSERT_NE(FPSControl::GetCurrentWeapon(), nullptr);
  EXPECT_EQ(FPSControl::GetCurrentWeapon()->weaponName, "Service Carbine");
  EXPECT_EQ(FPSControl::GetCurrentAmmoCount(), 30);
  EXPECT_NE(vk::Camera::main(), strategy);
  EXPECT_NEAR(glm::distance(rig->camT->position(), sentry->transform().position() + glm::vec3(0, 5, 0)), 0.0f,
              1e-3f);

  FPSControl::Hide();
  for (int i = 0; i < 70; ++i) vk::Engine::RunFrame(kMapFrame);
  EXPECT_EQ(vk::Camera::main(), strategy);
  EXPECT_FALSE(rig->gameObject()->activeSelf());
  vk::Engine::Shutdown();
}

}  // namespace
}  // namespace td
