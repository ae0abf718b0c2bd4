// The three shipped maps, played headless: each loads without a single
// content problem or warning, every creep kind walks each map's routes to
// the end, a player who builds nothing loses, and the towers placed on the
// map at the start hold the first wave.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <glm/geometric.hpp>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/content_db.h"
#include "core/event.h"
#include "core/game_control.h"
#include "core/resource_manager.h"
#include "core/velkin.h"
#include "paths/build_manager.h"
#include "paths/path_td.h"
#include "paths/platform_td.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace td {
namespace {

constexpr double kFrame = 1.0 / 60;

struct MapCase {
  const char* scene;
  const char* caption;
  int waves;
  int paths;
};

const std::vector<MapCase> kMaps = {
    {"Velkin_Demo_Maze_Terrain_Scene1", "Military Base", 20, 2},
    {"Velkin_Demo_Maze_Terrain_Scene2", "Military Base Sand", 22, 2},
    {"Velkin_Demo_Maze_Terrain", "Sunny", 25, 2},
};

// Listens to one of the hub's events for as long as it lives.
template <class... A>
class Listen {
 public:
  Listen(Event<A...>& event, std::function<void(A...)> f) : event_(event), f_(std::move(f)) {
    event_.Subscribe(Event<A...>::Handler::Bind(f_));
  }
  ~Listen() { event_.Unsubscribe(Event<A...>::Handler::Bind(f_)); }
  Listen(const Listen&) = delete;
  Listen& operator=(const Listen&) = delete;

 private:
  Event<A...>& event_;
  std::function<void(A...)> f_;
};

class Maps : public ::testing::TestWithParam<MapCase> {
 protected:
  void SetUp() override {
    vk::log::SetEcho(false);
    vk::Time::Reset();
    vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
    ASSERT_TRUE(vk::Resources::InstallSceneLoader());
  }
  void TearDown() override { vk::Engine::Shutdown(); }

  // Loads the map; the level has not had its first frame yet.
  void Load() { ASSERT_TRUE(vk::SceneManager::LoadNow(GetParam().scene)); }

  // The level's top-level objects that are pre-placed towers.
  static std::vector<vk::GameObject*> PrePlacedTowers() {
    std::vector<vk::GameObject*> out;
    for (UnitTower* t : vk::FindObjectsOfType<UnitTower>(true))
      if (t->gameObject()->parent() == nullptr) out.push_back(t->gameObject());
    return out;
  }

  // The centres of a platform's cells, row by row.
  static std::vector<glm::vec3> Tiles(const PlatformTD& p) {
    std::vector<glm::vec3> out;
    const int nx = int(p.size.x + 0.5f), nz = int(p.size.y + 0.5f);
    for (int k = 0; k < nz; ++k)
      for (int i = 0; i < nx; ++i)
        out.push_back(p.transform().TransformPoint(
            glm::vec3((float(i) + 0.5f) / float(nx) - 0.5f, 0.0f, (float(k) + 0.5f) / float(nz) - 0.5f)));
    return out;
  }

  static std::vector<PathTD*> Paths() {
    std::vector<PathTD*> paths = vk::FindObjectsOfType<PathTD>(true);
    std::sort(paths.begin(), paths.end(),
              [](PathTD* a, PathTD* b) { return a->gameObject()->name() < b->gameObject()->name(); });
    return paths;
  }

  // Plays at `speed` times normal speed until `done` or `seconds` of game time.
  static double PlayUntil(double seconds, float speed, const std::function<bool()>& done) {
    double t = 0;
    vk::Engine::RunFrame(kFrame);  // the level starts: game control sets its own time scale
    vk::Time::SetTimeScale(speed);
    while (t < seconds && !done()) {
      vk::Engine::RunFrame(kFrame);
      t += kFrame * speed;
    }
    return t;
  }
};

// A player opening the map finds it whole: no content problem, no warning,
// the camera rig tagged for the game, the map's waves and routes.
TEST_P(Maps, LoadsWithNoProblemAndNoWarning) {
  vk::LogCapture log;
  Load();
  for (int i = 0; i < 10; ++i) vk::Engine::RunFrame(kFrame);
  for (const vk::ContentProblem& p : vk::Resources::report().problems()) ADD_FAILURE() << p.Text();
  for (const vk::LogCapture::Entry& e : log.Entries())
    EXPECT_NE(e.kind, vk::LogKind::Warning) << e.text;

  ASSERT_TRUE(SpawnManager::instance);
  EXPECT_EQ(int(SpawnManager::instance->waveList.size()), GetParam().waves);
  EXPECT_EQ(int(Paths().size()), GetParam().paths);
  vk::GameObject* cam = vk::FindWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  EXPECT_NE(cam->GetComponent<vk::Camera>(), nullptr);
  EXPECT_TRUE(GameControl::IsGamePlaying());
  EXPECT_EQ(GameControl::GetPlayerLife(), 20);
}

// One of every creep kind is sent down the map's routes (taking turns), and
// every one of them arrives at the destination and costs its life.
TEST_P(Maps, EveryCreepKindWalksItsRouteToTheEnd) {
  Load();
  for (vk::GameObject* t : PrePlacedTowers()) vk::DestroyImmediate(t);
  const std::vector<PathTD*> paths = Paths();
  ASSERT_FALSE(paths.empty());
  const std::vector<UnitCreep*>* kinds = CreepDB::Load();
  ASSERT_NE(kinds, nullptr);
  ASSERT_EQ(kinds->size(), 18u);

  Wave wave;
  wave.subWaveList.clear();
  wave.duration = 1000;
  int lifeCost = 0;
  for (std::size_t i = 0; i < kinds->size(); ++i) {
    SubWave sw;
    sw.unit = (*kinds)[i]->gameObject();
    sw.delay = float(i) * 0.5f;
    sw.path = paths[i % paths.size()];
    wave.subWaveList.push_back(sw);
    lifeCost += (*kinds)[i]->lifeCost;
  }
  SpawnManager::instance->waveList = {wave};
  SpawnManager::instance->autoStartDelay = 0.5f;
  GameControl::instance->playerLife = GameControl::instance->playerLifeCap = 1000;

  std::multiset<std::string> arrived;
  Listen<UnitCreep&> arrival(Velkin::onCreepDestinationE, [&](UnitCreep& c) { arrived.insert(c.unitName); });
  PlayUntil(400, 8, [&] { return arrived.size() == kinds->size(); });

  std::multiset<std::string> want;
  for (const UnitCreep* c : *kinds) want.insert(c->unitName);
  EXPECT_EQ(arrived, want);
  EXPECT_EQ(GameControl::GetPlayerLife(), 1000 - lifeCost);
}

// Every kind in the build bar can be built on the map: on some platform
// that allows it, at a tile the build manager reports free, it is paid for,
// goes up and ends its construction.
TEST_P(Maps, EveryBuildableKindBuildsOnAPlatformThatAllowsIt) {
  Load();
  ASSERT_TRUE(BuildManager::instance);
  SpawnManager::instance->autoStartDelay = 0.2f;  // the Salvage Yard waits for the first wave
  PlayUntil(1, 1, [] { return GameControl::IsGameStarted(); });
  ASSERT_TRUE(GameControl::IsGameStarted());
  for (Rsc& r : ResourceManager::GetResourceList()) r.value = 100000;

  const std::vector<BuildableTower*> kinds = BuildManager::GetTowerList();
  std::vector<int> ids;
  for (const BuildableTower* k : kinds) ids.push_back(k->GetPrefabID());
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));  // the advanced kinds come by upgrading
  for (std::size_t index = 0; index < kinds.size(); ++index) {
    const int id = kinds[index]->GetPrefabID();
    SCOPED_TRACE("tower kind " + std::to_string(id));
    BuildInfo info;
    info.status = TileStatus_::NoPlatform;
    for (PlatformTD* p : BuildManager::instance->buildPlatforms) {
      if (std::find(p->availableTowerIDList.begin(), p->availableTowerIDList.end(), id) ==
          p->availableTowerIDList.end())
        continue;
      for (const glm::vec3& tile : Tiles(*p)) {
        info = BuildManager::CheckBuildPoint(vk::Camera::main()->WorldToScreenPoint(tile), id);
        if (info.status == TileStatus_::Available) break;
      }
      if (info.status == TileStatus_::Available) break;
    }
    ASSERT_EQ(info.status, TileStatus_::Available) << "no platform takes it";
    const int coins = ResourceManager::GetResourceList()[0].value;
    EXPECT_EQ(BuildManager::BuildTower(int(index), &info), "");
    EXPECT_LT(ResourceManager::GetResourceList()[0].value, coins);
    UnitTower* built = nullptr;
    for (UnitTower* t : vk::FindObjectsOfType<UnitTower>())
      if (t->prefabID == id && !t->IsSampleTower() && glm::distance(t->transform().position(), info.position) < 0.01f)
        built = t;
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->IsInConstruction());
    vk::Time::SetTimeScale(4);
    for (int i = 0; i < 200 && built->IsInConstruction(); ++i) vk::Engine::RunFrame(kFrame);
    EXPECT_FALSE(built->IsInConstruction());
    EXPECT_GT(built->HP, 0);
  }
}

// On the map's walkable platform a Barricade put on the creeps' route takes
// its cell: the route goes around it and no creep route is cut.
TEST_P(Maps, ABarricadeOnTheRouteMakesTheCreepsGoAround) {
  Load();
  vk::Engine::RunFrame(kFrame);
  PlatformTD* yard = nullptr;
  for (PlatformTD* p : BuildManager::instance->buildPlatforms)
    if (p->IsWalkable()) yard = p;
  ASSERT_NE(yard, nullptr);
  ASSERT_FALSE(yard->subPathList.empty());
  const std::size_t routes = yard->subPathList.size();
  const Route before = yard->GetSubPathPath(0);
  ASSERT_GE(before.size(), 2u);

  // The first cell of the route, past its entry, that may take a Barricade.
  const int barricade = 6;
  BuildInfo info;
  for (std::size_t i = 1; i + 1 < before.size() && info.status != TileStatus_::Available; ++i)
    info = BuildManager::CheckBuildPoint(vk::Camera::main()->WorldToScreenPoint(before[i]), barricade);
  ASSERT_EQ(info.status, TileStatus_::Available);
  ASSERT_EQ(BuildManager::BuildTower(barricade, &info), "");
  for (int i = 0; i < 30; ++i) vk::Engine::RunFrame(kFrame);

  for (std::size_t r = 0; r < routes; ++r) {
    SCOPED_TRACE("route " + std::to_string(r));
    const Route& after = yard->GetSubPathPath(int(r));
    ASSERT_GE(after.size(), 2u) << "the route is cut";
    for (const glm::vec3& p : after)
      EXPECT_GT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(info.position.x, info.position.z)), 0.7f);
  }
}

// With the pre-placed towers taken out and no one building, the waves
// overrun the base: life reaches 0 and the game is lost.
TEST_P(Maps, WithoutTowersTheGameIsLost) {
  Load();
  for (vk::GameObject* t : PrePlacedTowers()) vk::DestroyImmediate(t);
  bool over = false, won = true;
  Listen<bool> gameOver(Velkin::onGameOverE, [&](bool w) {
    over = true;
    won = w;
  });
  PlayUntil(600, 8, [&] { return over; });
  EXPECT_TRUE(over);
  EXPECT_FALSE(won);
  EXPECT_EQ(GameControl::GetPlayerLife(), 0);
}

// The towers on the map at the start fight the first wave: they kill some
// of it, and the player comes out of it with more life than without them.
TEST_P(Maps, PrePlacedTowersHoldTheFirstWave) {
  std::map<bool, int> lifeAfterWave1, kills;
  for (const bool withTowers : {false, true}) {
    SCOPED_TRACE(withTowers ? "with towers" : "without towers");
    Load();
    const std::vector<vk::GameObject*> towers = PrePlacedTowers();
    ASSERT_GE(towers.size(), 2u);
    ASSERT_LE(towers.size(), 3u);
    if (!withTowers)
      for (vk::GameObject* t : towers) vk::DestroyImmediate(t);
    bool cleared = false;
    int killed = 0;
    Listen<int> waveCleared(Velkin::onWaveClearedE, [&](int id) { cleared = cleared || id == 0; });
    Listen<UnitCreep&> kill(Velkin::onCreepDestroyedE, [&](UnitCreep&) { ++killed; });
    PlayUntil(300, 8, [&] { return cleared; });
    EXPECT_TRUE(cleared);
    lifeAfterWave1[withTowers] = GameControl::GetPlayerLife();
    kills[withTowers] = killed;
    vk::Engine::Shutdown();
    vk::Time::Reset();
  }
  EXPECT_EQ(kills[false], 0);
  EXPECT_GT(kills[true], 0);
  EXPECT_GT(lifeAfterWave1[true], 0);
  EXPECT_GT(lifeAfterWave1[true], lifeAfterWave1[false]);
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, Maps, ::testing::ValuesIn(kMaps),
                         [](const ::testing::TestParamInfo<MapCase>& info) {
                           std::string n = info.param.caption;
                           n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
                           return n;
                         });

}  // namespace
}  // namespace td
