// A level written as a content file: its path finder, grid builder, build
// manager and walkable platform come up from the scene's own fields, the
// platform gets its grid from the scene's colliders and the creeps' route
// across it is searched.
#include "core/velkin.h"
#include "paths/build_manager.h"
#include "paths/node_generator.h"
#include "paths/path_finder.h"
#include "paths/platform_td.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace td {
namespace {

TEST(ContentScene, AWalkablePlatformFromAFileGetsItsGridAndRoute) {
  vk::log::SetEcho(false);
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  const std::string name = vk::Resources::AddSceneFile(VELKIN_FIXTURES "/paths/walkable_platform.json");
  ASSERT_TRUE(vk::SceneManager::LoadNow(name));
  EXPECT_TRUE(vk::Resources::report().empty());

  ASSERT_TRUE(PathFinder::instance);
  EXPECT_EQ(PathFinder::instance->pathSmoothing, PathFinder::PathSmoothing_::Off);
  ASSERT_TRUE(NodeGenerator::instance);
  ASSERT_TRUE(BuildManager::instance);
  EXPECT_EQ(BuildManager::GetGridSize(), 1.0f);

  PlatformTD* p = vk::FindObjectOfType<PlatformTD>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->unavailableTowerIDList, std::vector<int>{4});
  // 7.2 world units at 1 per cell: 7 columns, 5 rows.
  EXPECT_EQ(p->size, glm::vec2(7, 5));
  ASSERT_NE(p->GetNodeGraph(), nullptr);
  const NodeGraph& graph = *p->GetNodeGraph();
  ASSERT_EQ(graph.size(), 35u);
  // The rock stands on the cell at column 3, top row; every other cell is ground.
  for (const NodeTD& n : graph) {
    const bool rock = std::abs(n.pos.x) < 0.01f && std::abs(n.pos.z - 2.0f) < 0.01f;
    EXPECT_EQ(n.walkable, !rock) << n.ID;
    EXPECT_NEAR(n.pos.y, rock ? 1.0f : 0.0f, 1e-4f) << n.ID;  // the ray lands on the rock's top
  }

  vk::Engine::RunFrame(1.0 / 60);
  ASSERT_EQ(p->subPathList.size(), 1u);
  const Route& route = p->GetSubPathPath(0);
  // Straight along the middle row, entry to exit.
  ASSERT_EQ(route.size(), 7u);
  for (std::size_t i = 0; i < route.size(); ++i) {
    EXPECT_NEAR(route[i].x, -3.0f + float(i), 1e-4f);
    EXPECT_NEAR(route[i].z, 0.0f, 1e-4f);
  }
  vk::Engine::Shutdown();
}

}  // namespace
}  // namespace td
