// The three shipped maps, played headless: each loads without a single
// content problem or warning, every creep kind walks each map's routes to
// the end, and a player who builds nothing loses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/content_db.h"
#include "core/event.h"
#include "core/game_control.h"
#include "core/velkin.h"
#include "paths/path_td.h"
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

INSTANTIATE_TEST_SUITE_P(ShippedMaps, Maps, ::testing::ValuesIn(kMaps),
                         [](const ::testing::TestParamInfo<MapCase>& info) {
                           std::string n = info.param.caption;
                           n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
                           return n;
                         });

}  // namespace
}  // namespace td
