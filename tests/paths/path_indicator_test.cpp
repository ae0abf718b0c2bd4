// The path markers: an emitter that walks a path from its spawn point,
// drops a chevron turned to its heading every tenth of a second, starts
// again at the end, and turns onto a platform's new route when a tower is
// built into the maze.
#include "paths/path_indicator.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "paths/path_td.h"
#include "paths/platform_td.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/particle_system.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "support/frame_hook.h"

namespace td {
namespace {

constexpr double kFrame = 1.0 / 60;

vk::GameObject* Waypoint(glm::vec3 p) {
  vk::GameObject* go = vk::GameObject::Create("WP");
  go->transform().SetPosition(p);
  return go;
}

PathTD* PlainPath(const std::vector<glm::vec3>& points, bool loop = false, int loopPoint = 0) {
  auto* path = vk::GameObject::Create("Path")->AddComponent<PathTD>();
  path->createPathLine = false;
  path->loop = loop;
  path->loopPoint = loopPoint;
  for (const glm::vec3& p : points) path->wpList.emplace_back(Waypoint(p));
  path->Init();
  return path;
}

// An indicator on its own object; its emitter would emit ten marks a second
// by itself, which the indicator switches off.
PathIndicator* Indicator(PathTD* path, float delay = 2.0f) {
  vk::GameObject* go = vk::GameObject::Create("Indicator");
  go->SetActive(false);
  auto* ps = go->AddComponent<vk::ParticleSystem>();
  ps->rateOverTime = 10;
  ps->startLifetime = 30;
  ps->shape = vk::ParticleSystem::Shape::Point;
  ps->startSpeed = 0;
  auto* ind = go->AddComponent<PathIndicator>();
  ind->path = path;
  ind->pSystem = ps;
  ind->delayBeforeStart = delay;
  go->SetActive(true);
  return ind;
}

void RunFor(double seconds) {
  for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) vk::Engine::RunFrame(kFrame);
}

class PathMarkers : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::log::SetEcho(false);
    vk::Time::Reset();
    vk::SceneManager::CreateEmpty("Markers");
  }
  void TearDown() override { vk::Engine::Shutdown(); }
};

// A, B, C on a path that does not loop: two seconds at A, then 5 units a
// second to B and on to C, and from C straight back to A. Marks come every
// tenth of a second, each turned to the heading (east is a quarter turn).
TEST_F(PathMarkers, WalkFromTheSpawnPointDroppingMarksAndStartAgainAtTheEnd) {
  const glm::vec3 a(0, 0, 0), b(10, 0, 0), c(10, 0, 10);
  PathIndicator* ind = Indicator(PlainPath({a, b, c}));
  RunFor(1.9);
  ASSERT_NE(ind->indicatorT, nullptr);
  const vk::Transform& t = *ind->indicatorT;
  const vk::ParticleSystem& marks = *ind->pSystem;
  EXPECT_LT(glm::distance(t.position(), a), 1e-4f) << "waits at the spawn point";
  EXPECT_FALSE(ind->moving);
  EXPECT_EQ(marks.particleCount(), 0) << "the emitter's own emission is off";

  RunFor(0.1 + 1.0);  // one second on the way
  EXPECT_TRUE(ind->moving);
  EXPECT_NEAR(t.position().x, 5.0f, 0.1f);
  // About ten marks in the second (a wait ends on the first frame past it).
  EXPECT_GE(marks.particleCount(), 8);
  EXPECT_LE(marks.particleCount(), 10);
  ASSERT_GT(marks.particleCount(), 0);
  EXPECT_NEAR(marks.particles().back().rotation, 1.5707963f, 1e-4f);
  EXPECT_NEAR(marks.particles().back().position.x, 5.0f - 0.5f, 0.6f) << "marks lie where the emitter was";

  // Past B it heads north (heading 0); the step onto a point stops on it.
  RunFor(1.5);
  EXPECT_NEAR(t.position().x, 10.0f, 1e-4f);
  EXPECT_NEAR(t.position().z, 2.5f, 0.15f);
  EXPECT_NEAR(std::remainder(marks.particles().back().rotation, 6.2831853f), 0.0f, 1e-3f);

  // C is 20 units on from A: reached at 6 s, then the walk starts again at A.
  float farthest = 0;
  bool backAtA = false;
  for (int i = 0; i < 120 && !backAtA; ++i) {
    vk::Engine::RunFrame(kFrame);
    farthest = std::max(farthest, t.position().z);
    backAtA = glm::distance(t.position(), a) < 0.2f;
  }
  EXPECT_TRUE(backAtA);
  // The last frame began less than 0.1 from C: it counts C as reached and
  // puts the marker back at A in the same frame.
  EXPECT_GT(farthest, 9.9f);
  EXPECT_EQ(ind->waypointID, 1);
  RunFor(1.0);
  EXPECT_NEAR(t.position().x, 5.0f, 0.2f) << "and heads for B again at once";
}

// A looping path goes on from its end to the loop point's section without a
// jump; one that loops to section 0 walks back to the spawn point.
TEST_F(PathMarkers, ALoopingPathWalksOnFromItsEndWithoutAJump) {
  struct Case {
    int loopPoint;
    glm::vec3 expectedHeadingFor;
  };
  for (const Case& k : {Case{1, {10, 0, 0}}, Case{0, {0, 0, 0}}}) {
    SCOPED_TRACE(k.loopPoint);
    vk::SceneManager::CreateEmpty("Loop");
    PathIndicator* ind = Indicator(PlainPath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true, k.loopPoint), 0);
    vk::Engine::RunFrame(kFrame);
    ASSERT_NE(ind->indicatorT, nullptr);
    const vk::Transform& t = *ind->indicatorT;
    glm::vec3 last = t.position();
    float biggestStep = 0;
    bool wrapped = false;
    for (int i = 0; i < 9 * 60; ++i) {
      vk::Engine::RunFrame(kFrame);
      biggestStep = std::max(biggestStep, glm::distance(last, t.position()));
      last = t.position();
      if (ind->waypointID == k.loopPoint && glm::distance(t.position(), glm::vec3(0, 0, 10)) > 0.5f) wrapped = true;
      if (wrapped) break;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_LE(biggestStep, 5.0f / 60 + 1e-4f) << "no jump anywhere on the walk";
    EXPECT_EQ(ind->subPath.front(), k.expectedHeadingFor);
  }
}

// On the maze level, a wall of barricades is built across the platform
// while the marker is crossing it: the marker takes the new route from
// where it stands and goes around through the gap at the top, as the
// creeps will; a marker switched off hears nothing of it.
TEST_F(PathMarkers, FollowTheNewRouteWhenATowerIsBuiltIntoTheMaze) {
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  vk::Resources::InstallSceneLoader();
  vk::ScriptRunner script;
  ASSERT_TRUE(script.Parse("frame 235 build Barricade 0 0\nframe 236 build Barricade 0 1.5\n"
                           "frame 237 build Barricade 0 -1.5\nframe 238 build Barricade 0 -3\n",
                           "wall"));
  vk::Input input;
  vk::Input::instance = &input;
  velkin_test::ScopedFrameHook feed([&] {
    script.Update(input, static_cast<long>(vk::Time::frameCount()), vk::Time::realtimeD());
    input.BeginFrame(static_cast<float>(vk::Time::unscaledDeltaTime()));
  });
  const std::string name = vk::Resources::AddSceneFile(VELKIN_FIXTURES "/paths/maze_level.json");
  ASSERT_TRUE(vk::SceneManager::LoadNow(name));
  auto* maze = vk::FindObjectOfType<PlatformTD>();
  auto* path = vk::FindObjectOfType<PathTD>();
  ASSERT_NE(maze, nullptr);
  ASSERT_NE(path, nullptr);
  PathIndicator* ind = Indicator(path);
  PathIndicator* asleep = Indicator(path);
  asleep->gameObject()->SetActive(false);
  const std::vector<glm::vec3> straight = asleep->subPath;

  // By frame 235 (3.9 s) the marker has come 9.5 units from the spawn
  // point at x = -12: on the platform, heading along the straight route.
  RunFor(234 * kFrame);
  const vk::Transform& t = *ind->indicatorT;
  ASSERT_EQ(ind->waypointID, 1);
  ASSERT_GT(t.position().x, -5.25f);
  ASSERT_LT(t.position().x, -1.5f);
  const int headingBefore = ind->subWaypointID;

  RunFor(5 * kFrame);
  ASSERT_FALSE(script.failed()) << (script.errors().empty() ? "" : script.errors().back());
  const Route& route = maze->GetSubPathPath(0);
  ASSERT_GT(route.size(), straight.size()) << "the wall bent the route";
  EXPECT_EQ(ind->subPath, std::vector<glm::vec3>(route.begin(), route.end()));
  EXPECT_EQ(ind->subWaypointID, std::min(headingBefore, int(route.size()) - 1));
  EXPECT_EQ(asleep->subPath, straight) << "a switched-off marker keeps what it had";

  // On through the gap above the wall and off the platform at the far side.
  float highest = -10;
  int framesInsideWall = 0;
  for (int i = 0; i < 8 * 60 && ind->waypointID == 1; ++i) {
    vk::Engine::RunFrame(kFrame);
    const glm::vec3 p = t.position();
    highest = std::max(highest, p.z);
    if (std::abs(p.x) < 0.7f && p.z > -3.7f && p.z < 2.2f) ++framesInsideWall;
  }
  EXPECT_EQ(ind->waypointID, 2);
  EXPECT_GT(highest, 2.5f);
  EXPECT_EQ(framesInsideWall, 0);
  vk::Input::instance = nullptr;
}

// A marker set up without its emitter says so once and stays put.
TEST_F(PathMarkers, AMarkerWithoutItsEmitterSaysSo) {
  vk::LogCapture log;
  vk::GameObject* go = vk::GameObject::Create("Lost");
  go->SetActive(false);
  go->AddComponent<PathIndicator>()->path = PlainPath({{0, 0, 0}, {10, 0, 0}});
  go->SetActive(true);
  RunFor(3.0);
  EXPECT_EQ(log.CountOf("Lost: PathIndicator needs a path and a pSystem to show the way"), 1);
  EXPECT_FALSE(go->GetComponent<PathIndicator>()->moving);
}

// Every shipped map runs one marker along each of its paths: four seconds
// in, each has left its spawn point and laid marks behind it.
TEST_F(PathMarkers, EveryShippedMapRunsAMarkerAlongEachPath) {
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  ASSERT_TRUE(vk::Resources::InstallSceneLoader());
  for (const char* scene : {"Velkin_Demo_Maze_Terrain_Scene1", "Velkin_Demo_Maze_Terrain_Scene2",
                            "Velkin_Demo_Maze_Terrain"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(vk::SceneManager::LoadNow(scene));
    RunFor(4.0);
    const std::vector<PathTD*> paths = vk::FindObjectsOfType<PathTD>();
    ASSERT_FALSE(paths.empty());
    for (const PathTD* path : paths) {
      SCOPED_TRACE(path->gameObject()->name());
      int markers = 0;
      for (const PathIndicator* ind : vk::FindObjectsOfType<PathIndicator>()) {
        if (ind->path.get() != path) continue;
        ++markers;
        EXPECT_TRUE(ind->moving);
        ASSERT_NE(ind->indicatorT, nullptr);
        EXPECT_GT(glm::distance(ind->indicatorT->position(), path->GetSpawnPoint()), 5.0f);
        EXPECT_GT(ind->pSystem->particleCount(), 10);
      }
      EXPECT_EQ(markers, 1);
    }
  }
}

}  // namespace
}  // namespace td
