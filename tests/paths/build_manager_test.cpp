// The build manager: what a tap on the ground answers, what a build button
// does, and the markers on the ground.
#include "core/velkin.h"
#include "paths/box_world.h"
#include "paths/build_manager.h"
#include "paths/indicator_control.h"
#include "paths/node_generator.h"
#include "paths/path_finder.h"
#include "paths/platform_td.h"
#include "paths/test_tower.h"

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/mesh_renderer.h"
#include "platform/scene.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace td {
namespace {

// The rest of the game as the build manager asks it.
struct TestServices : BuildServices {
  std::vector<BuildableTower*> db;
  std::vector<BuildableTower*> unlocked;
  std::vector<int> wallet{100, 100};
  int activeCreeps = 0;
  int newBuildable = 0;
  std::vector<BuildableTower*> selected;

  std::vector<BuildableTower*> GetTowerDBList() const override { return db; }
  std::vector<BuildableTower*> GetUnlockedTowerList() const override { return unlocked; }
  // Returns the index of the first resource that falls short, or -1 when the wallet covers the
  // whole cost. A cost entry beyond the end of the wallet counts as short. A wallet of {100, 20}
  // against a cost of {10, 50} gives 1.
  int HasSufficientResource(const std::vector<int>& cost) const override {
    for (std::size_t i = 0; i < cost.size(); ++i)
      if (i >= wallet.size() || wallet[i] < cost[i]) return static_cast<int>(i);
    return -1;
  }
  // Subtracts without checking, so HasSufficientResource must have answered -1 for the same cost
  // first. That answer also ensures the wallet has an entry for each index used here.
  void SpendResource(const std::vector<int>& cost) override {
    for (std::size_t i = 0; i < cost.size(); ++i) wallet[i] -= cost[i];
  }
  int GetActiveUnitCount() const override { return activeCreeps; }
  void SelectTower(BuildableTower& t) override { selected.push_back(&t); }
  void OnNewBuildableTower(BuildableTower&) override { ++newBuildable; }
};

// Each test gets a fresh scene with a path finder, a node generator and a camera overhead. Kinds
// and platforms are created first and Manager() comes after them, because its Init reads the tower
// database.
class BuildManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::SceneManager::CreateEmpty("Test");
    PathFinder::Init();
    NodeGenerator::Init();
    // Manager() hands the same box world to the build manager, so the grids and the taps agree on
    // what stands where. The instance exists only after NodeGenerator::Init, hence the order.
    NodeGenerator::instance->SetWorldQueries(&world);
    vk::GameObject* cam = vk::GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition(glm::vec3(0, 30, 0));
    cam->transform().SetEulerAngles(glm::vec3(90, 0, 0));  // looking straight down
    camera = cam->AddComponent<vk::Camera>();
  }
  void TearDown() override { vk::Engine::Shutdown(); }
  static void Frame() { vk::Engine::RunFrame(1.0 / 60); }

  // A tower kind: a template outside the scene.
  TestTower* Kind(int id) {
    vk::GameObject* t = vk::GameObject::CreateDetached("Tower" + std::to_string(id));
    TestTower* k = t->AddComponent<TestTower>(id);
    // The position in this list matters as well as the id: BuildTower picks a kind by its index in
    // the tower list, so the kind created first is 0.
    services.db.push_back(k);
    return k;
  }
  // A platform of cols × rows cells centred at `at` (top at at.y + 0.5).
  PlatformTD* Platform(int cols, int rows, glm::vec3 at = glm::vec3(0.0f), float g = 2.0f) {
    vk::GameObject* go = vk::GameObject::Create("Platform");
    go->transform().SetPosition(at);
    go->transform().SetLocalScale(glm::vec3(cols * g, 1, rows * g));
    // The box takes half extents while the transform takes full sizes: 4 × 3 cells of 2 units give
    // a scale of (8, 1, 6) and a box of (4, 0.5, 3). Both must describe the same slab, or a tap
    // would hit ground that the platform doesn't cover.
    world.Add(at, glm::vec3(cols * g / 2, 0.5f, rows * g / 2), Velkin::GetLayerPlatform(), go);
    return go->AddComponent<PlatformTD>();
  }
  // A path across a platform along its middle row, left to right.
  void Cross(PlatformTD* p) {
    const glm::vec3 s = p->transform().localScale();
    const glm::vec3 at = p->transform().position();
    vk::GameObject* before = vk::GameObject::Create("Before");
    // The neighbours stand 2 units outside the left and right edges. A platform of 5 columns at 2
    // units is 10 wide, so they are at x -7 and 7, and the route enters at the cell at x -4 and
    // leaves at x 4.
    before->transform().SetPosition(at - glm::vec3(s.x / 2 + 2, 0, 0));
    vk::GameObject* after = vk::GameObject::Create("After");
    after->transform().SetPosition(at + glm::vec3(s.x / 2 + 2, 0, 0));
    p->AddSubPath(*vk::GameObject::Create("Path")->AddComponent<PathTD>(), 1, before, after);
  }
  BuildManager* Manager(float g = 2.0f) {
    vk::GameObject* go = vk::GameObject::Create("BuildManager");
    go->SetActive(false);  // set up before it starts, as game control does
    BuildManager* bm = go->AddComponent<BuildManager>();
    // Must equal the cell size given to Platform() for the platform to come out with the intended
    // number of columns and rows.
    bm->gridSize = g;
    bm->SetServices(&services);
    bm->SetWorldQueries(&world);
    bm->Init();
    go->SetActive(true);
    Frame();  // Start: masks and samples
    return bm;
  }
  // The screen point over a world point.
  glm::vec3 Over(glm::vec3 world) const { return camera->WorldToScreenPoint(world); }

  // The managers hold the addresses of the world and the services. TearDown shuts the engine down
  // before these members are destroyed, so the addresses stay valid for as long as the scene
  // lives.
  BoxWorld world;
  TestServices services;
  vk::Camera* camera = nullptr;
};

TEST_F(BuildManagerTest, TilePositionsSnapToCellCentres) {
  Kind(1);
  PlatformTD* p = Platform(4, 3);
  BuildManager* bm = Manager(2.0f);
  ASSERT_EQ(p->size, glm::vec2(4, 3));
  // An even number of columns puts a cell edge on the platform's centre and an odd number puts a
  // cell centre there. With 4 columns the x centres are -3, -1, 1 and 3; with 3 rows the z centres
  // are -2, 0 and 2. So x 0.3 goes to 1 and z 0.4 to 0.
  EXPECT_EQ(BuildManager::GetTilePos(*p, {0.3f, 0, 0.4f}), glm::vec3(1, 0, 0));
  EXPECT_EQ(BuildManager::GetTilePos(*p, {-1.2f, 0, 2.6f}), glm::vec3(-1, 0, 2));

  // A turned platform snaps in its own frame.
  p->transform().SetEulerAngles(glm::vec3(0, 90, 0));
  // After the quarter turn the platform's own x runs along world -z and its own z along world x.
  // The point is (0.3, 0.4) in that frame, snaps to (1, 0) there, and turns back to world x 0, z
  // -1.
  const glm::vec3 turned = BuildManager::GetTilePos(*p, {0.4f, 0, -0.3f});
  EXPECT_NEAR(turned.x, 0.0f, 1e-4f);
  EXPECT_NEAR(turned.z, -1.0f, 1e-4f);

  // A cell size below the lower limit is raised: 0.1 reads back as 0.25.
  bm->gridSize = 0.1f;
  bm->Init();
  EXPECT_EQ(BuildManager::GetGridSize(), 0.25f);
}

TEST_F(BuildManagerTest, TowerListTakesTheDatabaseLessRefusedKindsPlusUnlocks) {
  Kind(1);
  Kind(2)->disabled = true;
  Kind(3);
  TestTower* four = Kind(4);
  // Kind() has put the fourth kind in the database too. It is taken out again so that it can reach
  // the tower list only as an unlock.
  services.db.pop_back();
  services.unlocked.push_back(four);
  BuildManager* bm = vk::GameObject::Create("BM")->AddComponent<BuildManager>();
  bm->unavailableTowerIDList = {3};
  bm->SetServices(&services);
  bm->Init();
  ASSERT_EQ(bm->towerList.size(), 2u);
  EXPECT_EQ(bm->towerList[0]->GetPrefabID(), 1);
  EXPECT_EQ(bm->towerList[1]->GetPrefabID(), 4);
  // The manager's id list covers what came from the database, without the unlocked kind, although
  // that kind is in towerList.
  EXPECT_EQ(bm->availableTowerIDList, (std::vector<int>{1}));
}

// What a tap answers, tile by tile.
TEST_F(BuildManagerTest, BuildPointStatuses) {
  Kind(1);
  Kind(2);
  PlatformTD* open = Platform(3, 3, {-20, 0, 0});
  open->unavailableTowerIDList = {2};
  BuildManager* bm = Manager();
  TestTower standing(1);
  // The box spans y 0.5 to 1.5, so it stands right on the platform's top and in the way of a ray
  // from the camera to that tile.
  world.Add(glm::vec3(-18, 1, 0), glm::vec3(0.5f), Velkin::GetLayerTower());  // a tower on a tile

  struct Case {
    const char* name;
    glm::vec3 at;
    // A prefab id to check the tile for, or -1 to ask whether the tile takes any kind at all.
    int towerID;
    TileStatus_ status;
  };
  const std::vector<Case> cases = {
      {"free tile, any kind", {-20, 0.5f, 0}, -1, TileStatus_::Available},
      {"free tile, accepted kind", {-20, 0.5f, 2}, 1, TileStatus_::Available},
      {"kind the platform refuses", {-20, 0.5f, 2}, 2, TileStatus_::Unavailable},
      {"tile with a tower", {-18, 0.5f, 0}, -1, TileStatus_::NoPlatform},
      {"no platform", {10, 0, 10}, -1, TileStatus_::NoPlatform},
  };
  for (const Case& c : cases) {
    // The points on the platform are given at y 0.5, the height of its top. The ray through the
    // screen point then meets the top at the same x and z, and not beside it.
    const BuildInfo info = BuildManager::CheckBuildPoint(Over(c.at), c.towerID);
    EXPECT_EQ(info.status, c.status) << c.name;
  }
  const BuildInfo free = BuildManager::CheckBuildPoint(Over({-20.3f, 0.5f, 0.2f}));
  EXPECT_EQ(free.position, glm::vec3(-20, 0, 0));
  EXPECT_EQ(free.platform, open);
  // These are indices into the manager's tower list, not prefab ids, despite the name. Kind 1 is
  // at index 0; kind 2, at index 1, is missing because the platform refuses it.
  EXPECT_EQ(free.availableTowerIDList, (std::vector<int>{0}));

  // With building off in play, a creep on the field refuses every tap.
  bm->disableBuildWhenInPlay = true;
  services.activeCreeps = 1;
  EXPECT_EQ(BuildManager::CheckBuildPoint(Over({-20, 0.5f, 0})).status, TileStatus_::NotInBuildPhase);
}

// On a walkable platform a tap that would close the only route is
// Blocked, unless a mine could go there; entry cells are always Blocked.
TEST_F(BuildManagerTest, BlockedTilesOnAWalkablePlatform) {
  TestTower* gun = Kind(1);
  TestTower* mine = Kind(2);
  mine->mine = true;
  PlatformTD* p = Platform(5, 3);
  Cross(p);
  Manager();
  ASSERT_TRUE(p->IsWalkable());
  // Walls leave one gap in the middle column, at the middle row.
  TestTower w1, w2;
  // The walls go straight to the platform, past the manager's checks and costs. With three rows at
  // z -2, 0 and 2, only the cell at the origin still joins the left half to the right.
  p->BuildTower({0, 0, -2}, w1);
  p->BuildTower({0, 0, 2}, w2);

  BuildInfo gap = BuildManager::CheckBuildPoint(Over({0, 0.5f, 0}));
  EXPECT_EQ(gap.status, TileStatus_::Available) << "a mine can go there";
  // Index 1 is the mine. The tile counts as available as long as one kind can go there, so a
  // caller must still look at this list or ask for a particular kind.
  EXPECT_EQ(gap.availableTowerIDList, (std::vector<int>{1}));
  EXPECT_EQ(BuildManager::CheckBuildPoint(Over({0, 0.5f, 0}), gun->prefabID).status, TileStatus_::Blocked);
  EXPECT_EQ(BuildManager::CheckBuildPoint(Over({0, 0.5f, 0}), mine->prefabID).status, TileStatus_::Available);
  EXPECT_EQ(BuildManager::CheckBuildPoint(Over({-4, 0.5f, 0}), gun->prefabID).status, TileStatus_::Blocked)
      << "the entry cell";
  // Beside the route: fine.
  EXPECT_EQ(BuildManager::CheckBuildPoint(Over({2, 0.5f, 2}), gun->prefabID).status, TileStatus_::Available);
}

// A build button: each refusal spends nothing; a build spends, places the
// tower on the tile, numbers it and takes the cell.
TEST_F(BuildManagerTest, BuildingChecksThenSpendsAndPlaces) {
  TestTower* gun = Kind(1);
  TestTower* farm = Kind(2);
  farm->resource = true;
  PlatformTD* p = Platform(5, 3);
  Cross(p);
  BuildManager* bm = Manager();

  EXPECT_EQ(BuildManager::BuildTower(0, nullptr), "Select a Build Point First");
  BuildInfo blocked;
  blocked.status = TileStatus_::Blocked;
  EXPECT_EQ(BuildManager::BuildTower(0, &blocked), "Invalid build position");
  // This one answer is reused for the attempts below. The refused ones leave the tile free, so it
  // still holds when the build succeeds.
  BuildInfo at = BuildManager::CheckBuildPoint(Over({2, 0.5f, 0}));
  ASSERT_EQ(at.status, TileStatus_::Available);
  EXPECT_EQ(BuildManager::BuildTower(1, &at), "Cant Build Tower before spawn start");
  // The gun costs 10 of the first resource, so 5 is too little however much there is of the
  // second.
  services.wallet = {5, 100};
  EXPECT_EQ(BuildManager::BuildTower(0, &at), "Insufficient Resource");
  EXPECT_EQ(services.wallet, (std::vector<int>{5, 100}));
  EXPECT_EQ(bm->towerCount, 0);

  services.wallet = {25, 0};
  // A copy, not a reference: the sub-path's route changes when the tower goes up, and a reference
  // would compare the new route with itself.
  const Route before = p->GetSubPath(0)->path;
  EXPECT_EQ(BuildManager::BuildTower(0, &at), "");
  EXPECT_EQ(services.wallet, (std::vector<int>{15, 0}));
  EXPECT_EQ(bm->towerCount, 1);
  std::vector<TestTower*> towers;
  // The built flag picks out the tower that was placed, so a preview of the kind can't be counted
  // in its stead.
  for (TestTower* t : vk::FindObjectsOfType<TestTower>())
    if (t->built) towers.push_back(t);
  ASSERT_EQ(towers.size(), 1u);
  EXPECT_EQ(towers[0]->gameObject()->transform().position(), glm::vec3(2, 0, 0));
  EXPECT_EQ(towers[0]->instanceID, 1);
  EXPECT_EQ(towers[0]->platform, p);
  ASSERT_NE(towers[0]->node, nullptr);
  // The tower closes the node of its cell. That cell lies on the middle row, which the route
  // followed, so the route has to change.
  EXPECT_FALSE(towers[0]->node->walkable);
  EXPECT_NE(p->GetSubPath(0)->path, before) << "the creeps go round it";
  (void)gun;
}

TEST_F(BuildManagerTest, PrePlacedTowersAreNumberedBeforeBuiltOnes) {
  Kind(1);
  PlatformTD* p = Platform(3, 3);
  vk::GameObject* a = vk::GameObject::Create("A");
  // Off the centre of its cell on purpose: with cell centres at -2, 0 and 2, it belongs at x 2, z
  // -2, and it must come down to the tile's height.
  a->transform().SetPosition(glm::vec3(1.7f, 0.5f, -2.2f));
  TestTower* ta = a->AddComponent<TestTower>(1);
  vk::GameObject* b = vk::GameObject::Create("B");
  b->transform().SetPosition(glm::vec3(50, 0, 50));  // off every platform
  TestTower* tb = b->AddComponent<TestTower>(1);
  // Opened before the manager starts, so that a warning from any later step is caught.
  vk::LogCapture log;
  BuildManager* bm = Manager();
  bm->OnGameStart();
  EXPECT_EQ(ta->instanceID, 1);
  // A tower without a platform stays where it is but still gets a number, so the tower built
  // afterwards is the third.
  EXPECT_EQ(tb->instanceID, 2);
  EXPECT_EQ(a->transform().position(), glm::vec3(2, 0, -2)) << "moved onto its tile";
  EXPECT_EQ(b->transform().position(), glm::vec3(50, 0, 50));
  EXPECT_TRUE(log.Has("no platform found for pre-placed tower"));
  BuildInfo at = BuildManager::CheckBuildPoint(Over({-2, 0.5f, 2}));
  ASSERT_EQ(BuildManager::BuildTower(0, &at), "");
  EXPECT_EQ(bm->towerCount, 3);
  (void)p;
}

TEST_F(BuildManagerTest, UnlockingAKindAddsItOnce) {
  Kind(1);
  PlatformTD* p = Platform(3, 3);
  BuildManager* bm = Manager();
  vk::GameObject* t = vk::GameObject::CreateDetached("Unlocked");
  TestTower* kind = t->AddComponent<TestTower>(7);
  // The second call with the same kind must change nothing: no second list entry, no second
  // preview and no second notice to the services.
  BuildManager::AddNewTower(*kind);
  BuildManager::AddNewTower(*kind);
  EXPECT_EQ(bm->towerList.size(), 2u);
  EXPECT_EQ(bm->sampleTowerList.size(), 2u);
  EXPECT_EQ(services.newBuildable, 1);
  EXPECT_EQ(p->availableTowerIDList, (std::vector<int>{1, 7}));
  // Previews follow the order of the tower list, so index 1 is the preview of the unlocked kind.
  // It stays inactive until a drag needs it.
  auto* sample = dynamic_cast<TestTower*>(bm->sampleTowerList[1]);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->sampleOf, kind);
  EXPECT_FALSE(sample->gameObject()->activeSelf());
}

TEST_F(BuildManagerTest, DragStartsOnlyWhenTheWalletCoversTheSample) {
  Kind(1)->cost = {10, 50};
  Platform(3, 3);
  BuildManager* bm = Manager();
  bm->buildMode = BuildMode_::DragNDrop;
  services.wallet = {100, 20};
  // Dragging needs no build point, unlike building on a chosen tile; the last argument is the
  // pointer that the preview follows. The message ends in the index of the resource that falls
  // short: 20 against 50 for resource 1.
  EXPECT_EQ(BuildManager::BuildTower(0, nullptr, 3), "Insufficient Resource   1");
  auto* sample = dynamic_cast<TestTower*>(bm->sampleTowerList[0]);
  EXPECT_FALSE(sample->dragging);
  services.wallet = {100, 100};
  EXPECT_EQ(BuildManager::BuildTower(0, nullptr, 3), "");
  EXPECT_TRUE(sample->dragging);
  EXPECT_EQ(sample->dragPointer, 3);
  EXPECT_TRUE(sample->gameObject()->activeSelf());
  EXPECT_TRUE(BuildManager::InDragNDrop());
  BuildManager::ExitDragNDrop();
  EXPECT_FALSE(BuildManager::InDragNDrop());
  EXPECT_EQ(BuildManager::BuildTower_(*bm->towerList[0], nullptr), "Invalid build position");
}

// The ground markers: copies of the designer's templates.
class IndicatorTest : public BuildManagerTest {
 protected:
  vk::GameObject* Template(const char* name, bool withChildRenderer) {
    vk::GameObject* t = vk::GameObject::CreateDetached(name);
    if (withChildRenderer) {
      vk::GameObject* child = vk::GameObject::CreateDetached("Quad");
      // The renderer sits on a child, so the control has to search below the template's root to
      // find what it colours. The other templates have no renderer at all, and Init must accept
      // that.
      child->AddComponent<vk::MeshRenderer>(vk::PrimitiveType::Quad);
      child->SetParent(t);
    }
    return t;
  }
  IndicatorControl* Control() {
    vk::GameObject* go = vk::GameObject::Create("Indicators");
    IndicatorControl* ic = go->AddComponent<IndicatorControl>();
    ic->indicatorSelected = Template("Selected", true);
    ic->indicatorCursor = Template("Cursor", false);
    ic->rangeIndicator = Template("Ring", false);
    ic->rangeIndicatorCone = Template("Cone", false);
    // Init makes the copies, so the templates have to be set by now. The tests call Manager()
    // first because the tile marker is scaled to the grid size.
    ic->Init();
    return ic;
  }
};

TEST_F(IndicatorTest, SelectedTileShowsTheStatusColour) {
  Kind(1);
  Platform(3, 3);
  Manager();
  IndicatorControl* ic = Control();
  vk::GameObject* tile = ic->indicatorSelectedObj.get();
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->name(), "TileIndicator_Selected");
  EXPECT_EQ(tile->transform().localScale(), glm::vec3(2.0f));
  EXPECT_FALSE(tile->activeSelf());

  // Checking a point also moves and shows the marker, and checking one off every platform hides it
  // again.
  const BuildInfo at = BuildManager::CheckBuildPoint(Over({2, 0.5f, 2}));
  EXPECT_TRUE(tile->activeSelf());
  EXPECT_EQ(tile->transform().position(), glm::vec3(2, 0, 2));
  EXPECT_EQ(ic->indicatorSelectedRenderer->material()->color, glm::vec4(0, 1, 0, 1));
  // Only the status differs from the accepted tile, so the change from green to red can come from
  // nothing else.
  BuildInfo refused = at;
  refused.status = TileStatus_::Blocked;
  IndicatorControl::SetBuildTileIndicator(refused);
  EXPECT_EQ(ic->indicatorSelectedRenderer->material()->color, glm::vec4(1, 0, 0, 1));
  (void)BuildManager::CheckBuildPoint(Over({30, 0, 30}));
  EXPECT_FALSE(tile->activeSelf());

  BuildManager::SetTileIndicator(Over({-2, 0.5f, 0}));
  EXPECT_TRUE(ic->indicatorCursorObj->activeSelf());
  EXPECT_EQ(ic->indicatorCursorObj->transform().position(), glm::vec3(-2, 0, 0));
  IndicatorControl::SetDragNDropPhase(true);
  BuildManager::SetTileIndicator(Over({-2, 0.5f, 0}));
  EXPECT_FALSE(ic->indicatorCursorObj->activeSelf());
}

// A directional tower on a platform turned by 90°: the cone points its
// scan angle away from the tower's facing, and follows a change of it.
TEST_F(IndicatorTest, ScanConeFollowsTheTowersScanAngle) {
  Kind(1);
  Platform(3, 3)->transform().SetEulerAngles(glm::vec3(0, 90, 0));
  Manager();
  IndicatorControl* ic = Control();
  vk::GameObject* go = vk::GameObject::Create("Gun");
  go->transform().SetEulerAngles(glm::vec3(0, 90, 0));
  TestTower* gun = go->AddComponent<TestTower>(1);
  gun->directional = true;
  gun->range = 4.0f;
  IndicatorControl::ShowTowerRangeIndicator(*gun);
  vk::GameObject* cone = ic->rangeIndicatorConeObj.get();
  ASSERT_TRUE(cone->activeSelf());
  EXPECT_EQ(cone->parent(), go);
  EXPECT_FALSE(ic->rangeIndicatorObj->activeSelf());

  gun->scanAngle = 45.0f;
  // Setting the field alone is not announced to the control; this call is what turns the cone.
  IndicatorControl::TowerScanAngleChanged(*gun);
  const glm::vec3 facing = go->transform().forward();
  const glm::vec3 points = cone->transform().forward();
  // Rounding can push the dot product of two unit vectors just past 1, where acos has no value,
  // hence the clamp.
  EXPECT_NEAR(glm::degrees(std::acos(glm::clamp(glm::dot(facing, points), -1.0f, 1.0f))), 45.0f, 0.01f);
  // The cone is scaled to twice the range, 2 × 4 = 8, measured in world scale because it hangs
  // under the tower.
  EXPECT_NEAR(cone->transform().lossyScale().x, 8.0f, 1e-4f);

  // Selling the selected tower leaves the markers to the control.
  IndicatorControl::TowerRemoved(*gun);
  // The cone was a child of this object and would be destroyed with it, so TowerRemoved has to
  // come first and take it back. The frame afterwards lets the deferred destruction happen before
  // the cone is checked.
  vk::Destroy(go);
  Frame();
  ASSERT_TRUE(ic->rangeIndicatorConeObj);
  EXPECT_FALSE(ic->rangeIndicatorConeObj->activeSelf());
}

}  // namespace
}  // namespace td
