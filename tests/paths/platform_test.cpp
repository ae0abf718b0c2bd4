// Platforms: their cell grid, and how building on a walkable one changes
// the creeps' routes across it or is refused where it would cut them.
#include "paths/box_world.h"
#include "paths/test_tower.h"
#include "core/velkin.h"
#include "paths/auto_adjust_grid.h"
#include "platform/mesh_renderer.h"
#include "paths/node_generator.h"
#include "paths/node_grid.h"
#include "paths/path_finder.h"
#include "paths/platform_td.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace td {
namespace {

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::SceneManager::CreateEmpty("Test");
    PathFinder::Init();
    NodeGenerator::Init();
    NodeGenerator::instance->SetWorldQueries(&world);
    PathFinder::instance->pathSmoothing = PathFinder::PathSmoothing_::Off;
  }
  void TearDown() override { vk::Engine::Shutdown(); }
  static void Frame() { vk::Engine::RunFrame(1.0 / 60); }

  // A platform of cols × rows cells of size g centred on the origin, its
  // top at height 0.5, crossed from left to right along its middle row.
  PlatformTD* MakeCrossedPlatform(int cols, int rows, float g = 1.0f) {
    vk::GameObject* go = vk::GameObject::Create("Platform");
    go->transform().SetLocalScale(glm::vec3(cols * g, 1.0f, rows * g));
    world.Add(glm::vec3(0.0f), glm::vec3(cols * g / 2, 0.5f, rows * g / 2), Velkin::GetLayerPlatform());
    PlatformTD* p = go->AddComponent<PlatformTD>();
    before = vk::GameObject::Create("Before");
    before->transform().SetPosition(glm::vec3(-(cols * g / 2 + 2), 0, 0));
    after = vk::GameObject::Create("After");
    after->transform().SetPosition(glm::vec3(cols * g / 2 + 2, 0, 0));
    p->AddSubPath(*vk::GameObject::Create("Path")->AddComponent<PathTD>(), 1, before, after);
    return p;
  }
  void InitPlatform(PlatformTD* p, float g = 1.0f) {
    std::vector<BuildableTower*> kinds;
    p->Init(g, false, kinds);
  }
  // The cell at column c, row r of a platform centred on the origin.
  static glm::vec3 Cell(PlatformTD* p, int c, int r, float g = 1.0f) {
    const glm::vec3 s = p->transform().localScale();
    return glm::vec3((c + 0.5f) * g - s.x / 2, 0.0f, (r + 0.5f) * g - s.z / 2);
  }
  static bool RouteTouches(const Route& route, const NodeTD& n) {
    for (const glm::vec3& q : route)
      if (glm::distance(q, n.pos) < 0.5f) return true;
    return false;
  }
  static float Length(const Route& r) {
    float s = 0;
    for (std::size_t i = 1; i < r.size(); ++i) s += glm::distance(r[i - 1], r[i]);
    return s;
  }
  // Keeps the path finder busy with a long search on another grid, so
  // requests queue for some frames.
  void OccupyPathFinder() {
    busy = MakeFlatGrid(40, 40, 1.0f, false);
    PathFinder::instance->ScanNodeLimitPerFrame = 100;
    PathFinder::GetPath(&(*busy)[0], &(*busy)[1599], busy, [](Route) {});
  }

  BoxWorld world;
  vk::GameObject* before = nullptr;
  vk::GameObject* after = nullptr;
  std::shared_ptr<NodeGraph> busy;
};

TEST_F(PlatformTest, FormatMakesWholeCellsAndKeepsOnlyTheYaw) {
  struct Case {
    glm::vec3 worldScale;
    float g;
    glm::vec2 cells;
    glm::vec3 localScale;
  };
  const std::vector<Case> cases = {
      {{7, 1, 5}, 2.0f, {4, 2}, {8, 1, 4}},  // 3.5 → 4, 2.5 → 2
      {{0.4f, 1, 0.4f}, 2.0f, {1, 1}, {2, 1, 2}},
      {{4.5f, 3, 6}, 1.5f, {3, 4}, {4.5f, 1, 6}},
  };
  for (const Case& c : cases) {
    vk::GameObject* go = vk::GameObject::Create("P");
    go->transform().SetLocalScale(c.worldScale);
    go->transform().SetEulerAngles(glm::vec3(10, 30, 5));
    PlatformTD* p = go->AddComponent<PlatformTD>();
    p->Format(c.g, false);
    EXPECT_EQ(p->size, c.cells);
    EXPECT_EQ(go->transform().localScale(), c.localScale);
    const glm::vec3 e = go->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 30.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
  }
}

// A grid texture on the platform shows one tile per cell.
TEST_F(PlatformTest, FormatFitsTheGridTextureToTheCells) {
  vk::GameObject* go = vk::GameObject::Create("P");
  go->transform().SetLocalScale(glm::vec3(7, 1, 5));
  auto* r = go->AddComponent<vk::MeshRenderer>(vk::PrimitiveType::Box);
  go->AddComponent<PlatformTD>()->Format(2.0f, true);
  EXPECT_EQ(r->material()->GetTextureScale("_MainTex"), glm::vec2(4, 2));
  EXPECT_EQ(r->material()->GetTextureOffset("_MainTex"), glm::vec2(0.5f, 0.5f));

  vk::GameObject* tiles = vk::GameObject::Create("Tiles");
  tiles->transform().SetLocalScale(glm::vec3(6, 1, 3));
  auto* tr = tiles->AddComponent<vk::MeshRenderer>(vk::PrimitiveType::Box);
  tiles->AddComponent<AutoAdjustGrid>()->gridSize = 1.5f;
  Frame();
  EXPECT_EQ(tr->material()->GetTextureScale("_MainTex"), glm::vec2(4, 2));
}

TEST_F(PlatformTest, VerifyTowersKeepsTheKindsThePlatformAccepts) {
  PlatformTD* p = vk::GameObject::Create("P")->AddComponent<PlatformTD>();
  p->unavailableTowerIDList = {2};
  p->availableTowerIDList = {9};
  TestTower a(1), b(2), c(3);
  std::vector<BuildableTower*> kinds = {&a, &b, &c};
  p->VerifyTowers(kinds);
  EXPECT_EQ(p->availableTowerIDList, (std::vector<int>{1, 3}));
}

// Cells get nodes on the ground; scenery takes cells, towers standing at
// set-up and terrain do not; a ridge parts two cells.
TEST_F(PlatformTest, GridFollowsGroundSceneryAndRidges) {
  PlatformTD* p = MakeCrossedPlatform(4, 3);
  p->gameObject()->transform().SetPosition(glm::vec3(0.0f));
  world.Add(Cell(p, 1, 1) + glm::vec3(0, 0.8f, 0.3f), glm::vec3(0.2f), 0);  // a crate, 0.3 off centre
  world.Add(Cell(p, 2, 2) + glm::vec3(0, 1, 0), glm::vec3(0.4f), Velkin::GetLayerTower());
  world.Add(glm::vec3(0.0f, 1.0f, Cell(p, 0, 0).z), glm::vec3(0.05f, 0.5f, 0.4f),
            Velkin::GetLayerTerrain());  // a ridge between columns 1 and 2 of row 0
  InitPlatform(p);
  const NodeGraph& g = *p->GetNodeGraph();
  ASSERT_EQ(g.size(), 12u);
  EXPECT_EQ(p->gameObject()->layer(), Velkin::GetLayerPlatform());
  EXPECT_EQ(g[0].pos, glm::vec3(-1.5f, 0.5f, -1.0f));
  EXPECT_FALSE(g[5].walkable) << "the crate takes its cell";
  EXPECT_TRUE(g[10].walkable) << "a tower standing at set-up does not";
  EXPECT_EQ(g[10].pos.y, 0.5f);
  auto linked = [&](int a, int b) {
    for (const NodeTD* n : g[a].neighbourNode)
      if (n->ID == b) return true;
    return false;
  };
  EXPECT_FALSE(linked(1, 2)) << "the ridge parts them";
  EXPECT_TRUE(linked(2, 3));
  EXPECT_FALSE(linked(4, 5)) << "nobody links to an obstacle cell";
}

TEST_F(PlatformTest, FirstRouteShowsTheMidpointUntilTheSearchAnswers) {
  PlatformTD* p = MakeCrossedPlatform(5, 3);
  OccupyPathFinder();
  InitPlatform(p);
  SubPath* sp = p->GetSubPath(0);
  ASSERT_NE(sp->startN, nullptr);
  EXPECT_EQ(sp->startN->ID, 5);
  EXPECT_EQ(sp->endN->ID, 9);
  EXPECT_EQ(sp->path, Route{glm::vec3(0.0f)});
  for (int i = 0; i < 40; ++i) Frame();
  ASSERT_EQ(sp->path.size(), 5u);
  EXPECT_EQ(sp->path.front(), sp->startN->pos);
  EXPECT_EQ(sp->path.back(), sp->endN->pos);
}

// The story of a maze: towers beside and on the route lengthen it, the one
// that would close it is refused, entry and exit cells stay free, mines
// never count, and a sale opens the way again.
TEST_F(PlatformTest, BuildingLengthensTheRouteAndNeverClosesIt) {
  PlatformTD* p = MakeCrossedPlatform(5, 3);
  InitPlatform(p);
  SubPath* sp = p->GetSubPath(0);
  int changes = 0;
  auto count = [&changes](SubPath&) { ++changes; };
  SubPath::Subscribe(SubPath::PathChangedHandler::Bind(count));
  const float straight = Length(sp->path);
  NodeGraph& g = *p->GetNodeGraph();

  // A cell off the route: accepted, the route stays as it is.
  TestTower t1;
  EXPECT_FALSE(p->CheckForBlock(Cell(p, 2, 0)));
  p->BuildTower(Cell(p, 2, 0), t1);
  EXPECT_EQ(t1.node, &g[2]);
  EXPECT_FALSE(g[2].walkable);
  EXPECT_EQ(changes, 0);

  // A cell on the route with a detour: accepted; the prepared detour is
  // taken the moment the tower stands.
  TestTower t2;
  EXPECT_FALSE(p->CheckForBlock(Cell(p, 2, 1)));
  EXPECT_FALSE(sp->altPath.empty());
  p->BuildTower(Cell(p, 2, 1), t2);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(sp->altPath.empty());
  EXPECT_FALSE(RouteTouches(sp->path, g[7]));
  EXPECT_GT(Length(sp->path), straight);

  // The last gap of column 2: refused, nothing changes.
  const Route open = sp->path;
  NodeTD* const accepted = p->nextBuildNode;
  EXPECT_TRUE(p->CheckForBlock(Cell(p, 2, 2)));
  EXPECT_EQ(p->nextBuildNode, accepted);
  EXPECT_EQ(sp->path, open);
  EXPECT_TRUE(g[12].walkable);

  // Entry and exit cells are refused even with room around them.
  EXPECT_TRUE(p->CheckForBlock(Cell(p, 0, 1)));
  EXPECT_TRUE(p->CheckForBlock(Cell(p, 4, 1)));

  // A mine on the route takes no cell.
  TestTower mine(5, true);
  p->BuildTower(Cell(p, 2, 2), mine);
  EXPECT_EQ(mine.platform, nullptr);
  EXPECT_TRUE(g[12].walkable);
  EXPECT_EQ(sp->path, open);

  // Selling the tower in the middle searches again: straight across.
  p->UnbuildTower(t2.node);
  EXPECT_TRUE(g[7].walkable);
  EXPECT_EQ(changes, 2);
  EXPECT_FLOAT_EQ(Length(sp->path), straight);
  SubPath::Unsubscribe(SubPath::PathChangedHandler::Bind(count));
}

// Building where no check prepared a detour asks for a search; the route
// changes when it answers.
TEST_F(PlatformTest, UncheckedBuildOnTheRouteSearchesAgain) {
  PlatformTD* p = MakeCrossedPlatform(5, 3);
  InitPlatform(p);
  SubPath* sp = p->GetSubPath(0);
  const Route straight = sp->path;
  OccupyPathFinder();
  TestTower t;
  p->BuildTower(Cell(p, 2, 1), t);
  EXPECT_EQ(sp->path, straight) << "creeps keep the old route until the search answers";
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_FALSE(RouteTouches(sp->path, *t.node));
  EXPECT_EQ(sp->path.size(), 7u);
}

// A check accepted while a route was still on its way: the route that
// arrives runs over the checked cell, and the build there must not hand
// the creeps an empty route.
TEST_F(PlatformTest, BuildAfterTheRouteMovedOntoTheCheckedCellKeepsARoute) {
  PlatformTD* p = MakeCrossedPlatform(7, 5);
  InitPlatform(p);
  SubPath* sp = p->GetSubPath(0);
  NodeGraph& g = *p->GetNodeGraph();
  OccupyPathFinder();
  TestTower x;
  p->BuildTower(Cell(p, 3, 2), x);  // queued: the route still runs straight

  // Where the detour will run: the cell of column 3 it passes.
  RouteSearch s;
  s.Begin(g, sp->startN, sp->endN);
  s.Run();
  Route detour;
  s.CopyRoute(detour);
  NodeTD* a = nullptr;
  for (NodeTD* c : {&g[10], &g[24]})
    if (RouteTouches(detour, *c)) a = c;
  ASSERT_NE(a, nullptr);

  EXPECT_FALSE(p->CheckForBlock(a->pos));  // not on the straight route: no detour prepared
  for (int i = 0; i < 40; ++i) Frame();
  ASSERT_TRUE(RouteTouches(sp->path, *a)) << "the queued route arrived over the checked cell";

  TestTower y;
  p->BuildTower(a->pos, y);
  for (int i = 0; i < 5; ++i) Frame();
  ASSERT_FALSE(sp->path.empty());
  EXPECT_FALSE(RouteTouches(sp->path, *a));
  EXPECT_FALSE(RouteTouches(sp->path, *x.node));
  EXPECT_EQ(sp->path.front(), sp->startN->pos);
  EXPECT_EQ(sp->path.back(), sp->endN->pos);
}

// A detour prepared before a sale is not taken for current: the build
// searches with the cells as they are now.
TEST_F(PlatformTest, DetourPreparedBeforeASaleIsSearchedAgain) {
  PlatformTD* p = MakeCrossedPlatform(5, 3);
  InitPlatform(p);
  SubPath* sp = p->GetSubPath(0);
  NodeGraph& g = *p->GetNodeGraph();
  TestTower wall1, wall2;
  p->BuildTower(Cell(p, 3, 0), wall1);
  p->BuildTower(Cell(p, 3, 2), wall2);
  // Route straight through column 3's only gap; a check on column 1's
  // middle prepares a detour through row 0 or 2.
  EXPECT_FALSE(p->CheckForBlock(Cell(p, 1, 1)));
  const Route prepared = sp->altPath;
  ASSERT_FALSE(prepared.empty());
  p->UnbuildTower(wall1.node);  // sold between the tap and the build
  TestTower t;
  p->BuildTower(Cell(p, 1, 1), t);
  ASSERT_FALSE(sp->path.empty());
  EXPECT_FALSE(RouteTouches(sp->path, g[6]));
  const Route fresh = PathFinder::ForceSearch(sp->startN, sp->endN, nullptr, g);
  EXPECT_EQ(sp->path, fresh);
}

}  // namespace
}  // namespace td
