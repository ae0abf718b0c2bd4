// The maze level: a walkable platform that a script walls off with
// barricades. Each accepted barricade lengthens the creeps' route, the one
// that would close the maze is refused as blocked while the route stays
// open, and the creeps then walk the bent route around the wall.
#include "core/game_control.h"
#include "core/resource_manager.h"
#include "paths/build_manager.h"
#include "paths/platform_td.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "platform/time.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"

#include <gtest/gtest.h>

#include "support/frame_hook.h"
#include "support/scratch_dir.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace td {
namespace {

float Length(const Route& r) {
  float s = 0;
  for (std::size_t i = 1; i < r.size(); ++i) s += glm::distance(r[i - 1], r[i]);
  return s;
}

// The barricades of the wall stand on the middle column, x = 0.
bool InsideWall(glm::vec3 p) {
  for (const float z : {-3.0f, -1.5f, 0.0f, 1.5f}) {
    if (std::abs(p.x) < 0.7f && std::abs(p.z - z) < 0.7f) return true;
  }
  return false;
}

bool OnPlatform(glm::vec3 p) { return std::abs(p.x) < 5.25f && std::abs(p.z) < 3.75f; }

TEST(MazeLevel, ScriptedWallLengthensTheRouteRefusesTheClosingBuildAndCreepsWalkAround) {
  vk::log::SetEcho(false);
  vk::LogCapture log;
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  vk::Resources::InstallSceneLoader();
  vk::ScriptRunner script;
  ASSERT_TRUE(script.Load(VELKIN_FIXTURES "/paths/maze_level.script"));
  vk::Input input;
  vk::Input::instance = &input;
  velkin_test::ScopedFrameHook feed([&] {
    script.Update(input, static_cast<long>(vk::Time::frameCount()), vk::Time::realtimeD());
    input.BeginFrame(static_cast<float>(vk::Time::unscaledDeltaTime()));
  });
  const std::string name = vk::Resources::AddSceneFile(VELKIN_FIXTURES "/paths/maze_level.json");
  ASSERT_TRUE(vk::SceneManager::LoadNow(name));

  PlatformTD* maze = vk::FindObjectOfType<PlatformTD>();
  ASSERT_NE(maze, nullptr);
  float straight = 0;
  float walled = 0;
  float highestOnPlatform = -10;
  int framesInsideWall = 0;
  for (int frame = 1; frame <= 1200 && !GameControl::IsGameOver(); ++frame) {
    vk::Engine::RunFrame(1.0 / 60);
    ASSERT_FALSE(script.failed()) << (script.errors().empty() ? "" : script.errors().back());
    const Route& route = maze->GetSubPathPath(0);
    if (frame == 2) {
      straight = Length(route);
      // Previews of every kind in the build list, and none can be hit.
      ASSERT_TRUE(BuildManager::instance);
      EXPECT_EQ(BuildManager::instance->sampleTowerList.size(), BuildManager::instance->towerList.size());
      EXPECT_FALSE(BuildManager::instance->towerList.empty());
      for (BuildableTower* sample : BuildManager::instance->sampleTowerList) {
        ASSERT_NE(sample, nullptr);
        EXPECT_TRUE(sample->TowerObject()->GetComponentsInChildren<vk::Collider>(true).empty());
      }
    }
    if (frame == 8) {
      walled = Length(route);
      // The closing barricade was refused and the maze stays open.
      EXPECT_TRUE(log.Has("build Barricade at (0, 3) refused: Invalid build position (Blocked)"));
      EXPECT_FALSE(route.empty());
      EXPECT_EQ(vk::FindObjectsOfType<UnitTower>().size(), 4u);
    }
    for (UnitCreep* c : vk::FindObjectsOfType<UnitCreep>()) {
      const glm::vec3 p = c->transform().position();
      if (!OnPlatform(p)) continue;
      highestOnPlatform = std::max(highestOnPlatform, p.z);
      if (InsideWall(p)) ++framesInsideWall;
    }
  }
  // Straight across is six cells of 1.5; around the wall it climbs two rows
  // and comes back down (15 cell to cell, about 11 once the corners are
  // smoothed).
  EXPECT_NEAR(straight, 9.0f, 0.01f);
  EXPECT_GT(walled, straight + 2.0f);
  // The creeps went through the gap in the top row and never through a barricade.
  EXPECT_GT(highestOnPlatform, 2.5f);
  EXPECT_EQ(framesInsideWall, 0);
  EXPECT_TRUE(GameControl::IsGameOver());
  EXPECT_TRUE(GameControl::HasPlayerWon());
  EXPECT_EQ(GameControl::GetPlayerLife(), 8);
  vk::Input::instance = nullptr;
  vk::Engine::Shutdown();
}

// Upgrading from a script keeps the cell taken; selling frees it and the
// route straightens again; a sale where no tower stands is a mistake of the
// script.
TEST(MazeLevel, ScriptedSaleAndUpgrade) {
  vk::log::SetEcho(false);
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  vk::ScriptRunner script;
  ASSERT_TRUE(script.Parse("frame 3 build Barricade 0 0\n"
                           "frame 5 upgrade 0 0\n"
                           "frame 120 sell 0 0\n"
                           "frame 200 sell 3 3\n",
                           "sale.script"));
  vk::Input input;
  vk::Input::instance = &input;
  velkin_test::ScopedFrameHook feed([&] {
    script.Update(input, static_cast<long>(vk::Time::frameCount()), vk::Time::realtimeD());
    input.BeginFrame(static_cast<float>(vk::Time::unscaledDeltaTime()));
  });
  ASSERT_TRUE(vk::SceneManager::LoadNow(vk::Resources::AddSceneFile(VELKIN_FIXTURES "/paths/maze_level.json")));
  PlatformTD* maze = vk::FindObjectOfType<PlatformTD>();
  ASSERT_NE(maze, nullptr);

  auto runTo = [&](int last) {
    while (vk::Time::frameCount() < last && !script.failed()) vk::Engine::RunFrame(1.0 / 60);
  };
  runTo(4);
  EXPECT_EQ(ResourceManager::GetResourceList()[0].value, 185);  // a barricade costs 15
  runTo(6);
  // The barricade turned into the first kind it upgrades to, which holds its
  // cell: the route still steps aside.
  const std::vector<UnitTower*> towers = vk::FindObjectsOfType<UnitTower>();
  ASSERT_EQ(towers.size(), 1u);
  EXPECT_NE(towers[0]->unitName, "Barricade");
  const int afterUpgrade = ResourceManager::GetResourceList()[0].value;
  EXPECT_LT(afterUpgrade, 185);
  EXPECT_GT(Length(maze->GetSubPathPath(0)), 9.2f);
  EXPECT_FALSE(script.failed());

  runTo(190);  // sold at frame 120, torn down within a second
  EXPECT_TRUE(vk::FindObjectsOfType<UnitTower>().empty());
  EXPECT_NEAR(Length(maze->GetSubPathPath(0)), 9.0f, 0.01f);
  EXPECT_GT(ResourceManager::GetResourceList()[0].value, afterUpgrade);
  EXPECT_FALSE(script.failed());

  runTo(210);
  ASSERT_TRUE(script.failed());
  EXPECT_NE(script.errors().back().find("sale.script:4: no tower at (3, 3)"), std::string::npos)
      << script.errors().back();
  vk::Input::instance = nullptr;
  vk::Engine::Shutdown();
}

// The same level and script, played by the executable with no window.
TEST(MazeLevel, RunsHeadlessFromTheCommandLine) {
  const velkin_test::ScratchDir data("velkin-maze-headless");
  const std::string cmd = std::string("\"") + VELKIN_EXE + "\" --headless --seed 3 --data-dir \"" + data.str() +
                          "\" --scene-file \"" VELKIN_FIXTURES "/paths/maze_level.json\" --script \"" VELKIN_FIXTURES
                          "/paths/maze_level.script\" 2>/dev/null";
  std::string out;
  int rc = -1;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), int(buf.size()), p)) out += buf.data();
    rc = pclose(p);
  }
  EXPECT_EQ(rc, 0);
  const std::size_t line = out.rfind("{\"frames\"");
  ASSERT_NE(line, std::string::npos) << out;
  const std::string report = out.substr(line);
  EXPECT_NE(report.find("\"won\":true"), std::string::npos) << report;
  EXPECT_NE(report.find("\"life\":8"), std::string::npos) << report;
  // Four barricades of 15 coins each; the refused one cost nothing.
  EXPECT_NE(report.find("\"Coins\":140"), std::string::npos) << report;
}

}  // namespace
}  // namespace td
