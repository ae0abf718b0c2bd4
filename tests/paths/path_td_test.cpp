// Paths as creeps and the spawn manager read them: sections, spawn point,
// remaining length, and routes across walkable platforms.
#include "paths/path_td.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "core/velkin.h"
#include "paths/node_grid.h"
#include "paths/platform_td.h"
#include "platform/engine.h"
#include "platform/line_renderer.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "paths/path_finder.h"
#include "paths/path_search.h"

namespace {

using td::PathTD;
using td::PlatformTD;
using td::SubPath;

vk::GameObject* WaypointPathTd(glm::vec3 p, const char* name = "WP") {
  vk::GameObject* go = vk::GameObject::Create(name);
  go->transform().SetPosition(p);
  return go;
}

// A 5 × 3 walkable grid of 1-unit cells, its first cell at `origin`.
PlatformTD* Platform(glm::vec3 origin) {
  vk::GameObject* go = WaypointPathTd(origin, "Platform");
  go->SetLayer(td::Velkin::GetLayerPlatform());
  auto* p = go->AddComponent<PlatformTD>();
  p->gridSize = 1.0f;
  p->nodeGraph = td::MakeFlatGrid(5, 3, 1.0f, false, {}, origin.y);
  for (td::NodeTD& n : *p->nodeGraph) n.pos += glm::vec3(origin.x, 0, origin.z);
  p->nodeGraph->FinishLinks();
  return p;
}

PathTD* MakePath(std::vector<vk::GameObject*> wps) {
  auto* path = vk::GameObject::Create("Path")->AddComponent<PathTD>();
  for (vk::GameObject* w : wps) path->wpList.emplace_back(w);
  return path;
}

class Paths : public ::testing::Test {
 protected:
  void SetUp() override { vk::SceneManager::CreateEmpty("Test"); }
  void TearDown() override {
    SubPath::onPathChangedE.Clear();
    vk::Engine::Shutdown();
  }
};

// Set-up drops waypoints that are gone without skipping the one after, keeps
// the loop point inside the path, and leaves a path of plain points linear.
TEST_F(Paths, InitBuildsOneSectionPerLivingWaypoint) {
  vk::GameObject* a = WaypointPathTd({0, 0, 0}, "A");
  vk::GameObject* gone = WaypointPathTd({1, 0, 0}, "Gone");
  vk::GameObject* b = WaypointPathTd({2, 0, 0}, "B");
  vk::GameObject* c = WaypointPathTd({3, 0, 0}, "C");
  vk::GameObject* gone2 = WaypointPathTd({4, 0, 0}, "Gone2");
  PathTD* path = MakePath({a, gone, gone2, b, c, WaypointPathTd({5, 0, 0}), WaypointPathTd({6, 0, 0}), WaypointPathTd({7, 0, 0})});
  path->loop = true;
  path->loopPoint = 10;
  vk::DestroyImmediate(gone);
  vk::DestroyImmediate(gone2);
  path->Init();

  ASSERT_EQ(path->GetPathWPCount(), 6);
  ASSERT_EQ(path->wpSectionList.size(), 6u);
  EXPECT_EQ(path->wpSectionList[1].waypointT.get(), b);
  EXPECT_EQ(path->wpSectionList[2].waypointT.get(), c);
  EXPECT_EQ(path->GetLoopPoint(), 5);
  EXPECT_TRUE(path->IsLinearPath());
}

// The whole length is the sum of the legs; a plain section contributes the
// gap from the section before it, wherever its waypoint is now.
TEST_F(Paths, DistanceSumsTheLegsThatRemain) {
  vk::GameObject* a = WaypointPathTd({0, 0, 0});
  vk::GameObject* b = WaypointPathTd({3, 0, 4});
  vk::GameObject* c = WaypointPathTd({3, 0, 10});
  PathTD* path = MakePath({a, b, c});
  path->Init();
  EXPECT_FLOAT_EQ(path->GetPathDistance(1), 5.0f + 6.0f);
  EXPECT_FLOAT_EQ(path->GetPathDistance(2), 6.0f);
  EXPECT_FLOAT_EQ(path->GetPathDistance(3), 0.0f);
  c->transform().SetPosition({3, 0, 7});
  EXPECT_FLOAT_EQ(path->GetPathDistance(1), 5.0f + 3.0f);
}

// A spawn waypoint with extra points spawns creeps at the first of them and
// faces them the way the waypoint faces.
TEST_F(Paths, SpawnPointAndDirectionComeFromTheFirstWaypoint) {
  vk::GameObject* a = WaypointPathTd({0, 0, 0});
  a->transform().SetEulerAngles({0, 90, 0});
  a->AddComponent<td::WPSubPath>()->posList = {{-2, 0, 1}, {-1, 0, 1}};
  PathTD* path = MakePath({a, WaypointPathTd({5, 0, 0})});
  path->Init();
  EXPECT_EQ(path->GetSpawnPoint(), glm::vec3(-2, 0, 1));
  const glm::vec3 fwd = path->GetSpawnDirection() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(fwd.x, 1.0f, 1e-5f);
  // Walkers read the waypoint itself.
  EXPECT_EQ(path->GetWPSectionPath(0), std::vector<glm::vec3>{glm::vec3(0, 0, 0)});
}

// Crossing a platform makes the path non-linear. Until its first route
// arrives the crossing is the midpoint of the waypoints on either side; the
// route that arrives is the smoothed search result, and the change is
// announced for that sub-path alone.
TEST_F(Paths, PlatformSectionWalksTheMidpointUntilItsRouteArrives) {
  // One node a frame: every route takes frames to arrive.
  auto* finder = vk::GameObject::Create("PathFinder")->AddComponent<td::PathFinder>();
  finder->ScanNodeLimitPerFrame = 1;
  vk::Engine::RunFrame(1.0 / 60);
  PlatformTD* platform = Platform({10, 0, 0});
  vk::GameObject* before = WaypointPathTd({8, 0, 1});
  vk::GameObject* after = WaypointPathTd({16, 0, 1});
  PathTD* one = MakePath({WaypointPathTd({0, 0, 1}), before, platform->gameObject(), after});
  PathTD* two = MakePath({WaypointPathTd({12, 0, -5}), platform->gameObject(), WaypointPathTd({12, 0, 6})});
  one->Init();
  two->Init();
  EXPECT_FALSE(one->IsLinearPath());
  ASSERT_EQ(platform->subPathList.size(), 2u);
  EXPECT_EQ(one->wpSectionList[2].pathIDOnPlatform, 0);
  EXPECT_EQ(two->wpSectionList[1].pathIDOnPlatform, 1);

  std::vector<SubPath*> changed;
  auto onChange = [&](SubPath& sp) { changed.push_back(&sp); };
  SubPath::Subscribe(SubPath::PathChangedHandler::Bind(onChange));

  platform->InitSubPaths();
  EXPECT_EQ(one->GetWPSectionPath(2), std::vector<glm::vec3>{glm::vec3(12, 0, 1)});
  EXPECT_TRUE(changed.empty());

  while (changed.empty()) vk::Engine::RunFrame(1.0 / 60);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], platform->GetSubPath(0));
  const std::vector<glm::vec3> route = one->GetWPSectionPath(2);
  ASSERT_GE(route.size(), 5u);
  EXPECT_EQ(route.front(), glm::vec3(10, 0, 1));  // entry: nearest cell to the waypoint before
  EXPECT_EQ(route.back(), glm::vec3(14, 0, 1));   // exit: nearest cell to the waypoint after
  td::Route expected = td::PathFinder::ForceSearch(platform->subPathList[0]->startN,
                                                  platform->subPathList[0]->endN, nullptr, *platform->nodeGraph);
  EXPECT_EQ(route, expected);
  // The other crossing's route comes in later, announced for it alone.
  while (changed.size() < 2) vk::Engine::RunFrame(1.0 / 60);
  EXPECT_EQ(changed[1], platform->GetSubPath(1));
  // The section's ends follow the route; the distance runs along it.
  EXPECT_EQ(one->wpSectionList[2].GetStartPos(), glm::vec3(10, 0, 1));
  EXPECT_FLOAT_EQ(one->GetPathDistance(2), 2.0f + 4.0f + 2.0f);
}

// A sub-path whose alternative route was found while a build point was
// evaluated adopts it (smoothed once more) and forgets it.
TEST_F(Paths, SwitchingToTheAlternativeRouteSmoothsAndEmptiesIt) {
  SubPath sp;
  sp.altPath = {{0, 0, 0}, {3, 0, 0}, {3, 0, 3}};
  sp.SwitchToSubPath();
  EXPECT_EQ(sp.path, (td::Route{{0, 0, 0}, {2, 0, 1}, {3, 0, 3}}));
  EXPECT_TRUE(sp.altPath.empty());
}

}  // namespace

namespace {

// The path's line: pieces along and between plain sections, markers where a
// platform is entered and left, all under one "PathLine" object.
TEST_F(Paths, PathLineJoinsSectionsAndMarksPlatformCrossings) {
  vk::GameObject* lineT = vk::GameObject::CreateDetached("PathLinePiece");
  lineT->AddComponent<vk::LineRenderer>();
  vk::GameObject* pointT = vk::GameObject::CreateDetached("PathPoint");

  PlatformTD* platform = Platform({10, 0, 0});
  vk::GameObject* a = WaypointPathTd({0, 0, 1});
  vk::GameObject* b = WaypointPathTd({8, 0, 1});
  vk::GameObject* c = WaypointPathTd({16, 0, 1});
  PathTD* path = MakePath({a, b, platform->gameObject(), c});
  path->Init();
  platform->InitSubPaths();  // no path finder in the scene: the first search answers at once
  path->CreatePathLine(lineT, pointT);

  vk::GameObject* root = path->gameObject()->FindChild("PathLine");
  ASSERT_NE(root, nullptr);
  std::vector<std::pair<glm::vec3, glm::vec3>> lines;
  std::vector<glm::vec3> markers;
  for (vk::GameObject* piece : root->children()) {
    if (auto* line = piece->GetComponent<vk::LineRenderer>())
      lines.emplace_back(line->GetPosition(0), line->GetPosition(1));
    else
      markers.push_back(piece->transform().position());
  }
  using L = std::pair<glm::vec3, glm::vec3>;
  EXPECT_EQ(lines, (std::vector<L>{L({0, 0, 1}, {8, 0, 1}), L({8, 0, 1}, {10, 0, 1}), L({14, 0, 1}, {16, 0, 1})}));
  EXPECT_EQ(markers, (std::vector<glm::vec3>{{10, 0, 1}, {14, 0, 1}}));
  vk::DestroyImmediate(lineT);
  vk::DestroyImmediate(pointT);
}

}  // namespace
