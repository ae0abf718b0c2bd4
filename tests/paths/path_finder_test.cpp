// The scene's path finder: asynchronous searches spread over frames, one
// request served at a time, and immediate searches for build checks.
#include "paths/node_grid.h"
#include "paths/path_finder.h"

#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace td {
namespace {

class PathFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::SceneManager::CreateEmpty("Test");
    PathFinder::Init();
    finder = PathFinder::instance.get();
  }
  void TearDown() override { vk::Engine::Shutdown(); }
  static void Frame() { vk::Engine::RunFrame(1.0 / 60); }

  PathFinder* finder = nullptr;
};

struct Answer {
  bool done = false;
  Route route;
  std::int64_t frame = -1;
  bool searchingDuringCallback = false;
};

SetPathCallbackTD Into(Answer& a) {
  return [&a](Route wp) {
    a.done = true;
    a.route = std::move(wp);
    a.frame = vk::Time::frameCount();
    a.searchingDuringCallback = PathFinder::instance->searching;
  };
}

TEST_F(PathFinderTest, IdleFinderAnswersSmallSearchBeforeReturningAndSmoothsIt) {
  auto g = MakeFlatGrid(3, 3, 1.0f, false);
  Answer a;
  PathFinder::GetPath(&(*g)[0], &(*g)[8], g, Into(a));
  ASSERT_TRUE(a.done);
  EXPECT_TRUE(a.searchingDuringCallback);
  EXPECT_FALSE(finder->searching);
  // (0,0) (1,0) (1,1) (2,1) (2,2), smoothed in place.
  ASSERT_EQ(a.route.size(), 5u);
  EXPECT_EQ(a.route.front(), glm::vec3(0, 0, 0));
  EXPECT_EQ(a.route.back(), glm::vec3(2, 0, 2));
  EXPECT_FLOAT_EQ(a.route[1].x, 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(a.route[1].z, 1.0f / 3.0f);

  finder->pathSmoothing = PathFinder::PathSmoothing_::Off;
  Answer raw;
  PathFinder::GetPath(&(*g)[0], &(*g)[8], g, Into(raw));
  EXPECT_EQ(raw.route[1], glm::vec3(1, 0, 0));

  Answer none;
  PathFinder::GetPath(nullptr, &(*g)[8], g, Into(none));
  EXPECT_TRUE(none.done);
  EXPECT_TRUE(none.route.empty());
}

// 992 nodes never make a search pause; 1600 take one more frame.
TEST_F(PathFinderTest, SearchOverTheBudgetGoesOnInTheNextFrame) {
  auto small = MakeFlatGrid(31, 32, 1.0f, false);
  Answer a;
  PathFinder::GetPath(&(*small)[0], &(*small)[991], small, Into(a));
  EXPECT_TRUE(a.done);

  auto large = MakeFlatGrid(40, 40, 1.0f, false);
  Answer b;
  const std::int64_t asked = vk::Time::frameCount();
  PathFinder::GetPath(&(*large)[0], &(*large)[1599], large, Into(b));
  EXPECT_FALSE(b.done);
  EXPECT_TRUE(finder->searching);
  Frame();
  ASSERT_TRUE(b.done);
  EXPECT_EQ(b.frame, asked + 1);
  EXPECT_EQ(b.route.back(), glm::vec3(39, 0, 39));
  EXPECT_FALSE(finder->searching);
}

// Requests made while a search runs wait, oldest first, and the queue
// starts at most one of them per frame, after the running one answered.
TEST_F(PathFinderTest, QueuedRequestsStartOnePerFrameAfterTheRunningOne) {
  auto large = MakeFlatGrid(40, 40, 1.0f, false);
  auto small = MakeFlatGrid(3, 3, 1.0f, false);
  finder->ScanNodeLimitPerFrame = 200;
  Answer first, second, third, fromCallback;
  PathFinder::GetPath(&(*large)[0], &(*large)[1599], large, [&](Route wp) {
    Into(first)(std::move(wp));
    // A request from inside a callback is queued, not started.
    PathFinder::GetPath(&(*small)[0], &(*small)[2], small, Into(fromCallback));
    EXPECT_FALSE(fromCallback.done);
  });
  PathFinder::GetPath(&(*small)[0], &(*small)[8], small, Into(second));
  PathFinder::GetPath(&(*small)[8], &(*small)[0], small, Into(third));
  EXPECT_EQ(finder->searchQueueList.size(), 2u);

  for (int i = 0; i < 30 && !fromCallback.done; ++i) Frame();
  ASSERT_TRUE(first.done && second.done && third.done && fromCallback.done);
  EXPECT_GT(first.frame, 1);
  EXPECT_EQ(second.frame, first.frame + 1);
  EXPECT_EQ(third.frame, first.frame + 2);
  EXPECT_EQ(fromCallback.frame, first.frame + 3);
  EXPECT_EQ(third.route.front(), glm::vec3(2, 0, 2));
}

// A build check run while a sub-path's search is paused between frames
// sees its own answer, and the paused search still finds its route.
TEST_F(PathFinderTest, ForceSearchDuringAPausedSearchDisturbsNeither) {
  auto g = MakeFlatGrid(40, 40, 1.0f, false, {400, 401, 402, 403, 404, 405});
  finder->pathSmoothing = PathFinder::PathSmoothing_::Off;
  const Route alone = PathFinder::ForceSearch(&(*g)[0], &(*g)[1599], nullptr, *g);
  ASSERT_FALSE(alone.empty());

  Answer a;
  PathFinder::GetPath(&(*g)[0], &(*g)[1599], g, Into(a));
  ASSERT_FALSE(a.done);

  // Along the first row with its middle cell taken: the route steps round it.
  const Route blocked = PathFinder::ForceSearch(&(*g)[0], &(*g)[39], &(*g)[20], *g);
  ASSERT_FALSE(blocked.empty());
  for (const glm::vec3& p : blocked) EXPECT_NE(p, (*g)[20].pos);
  EXPECT_TRUE((*g)[20].walkable);

  for (int i = 0; i < 5 && !a.done; ++i) Frame();
  ASSERT_TRUE(a.done);
  EXPECT_EQ(a.route, alone);
}

TEST_F(PathFinderTest, ForceSearchOnTheOnlyPassageFindsNothing) {
  auto g = MakeFlatGrid(5, 1, 1.0f, false);
  EXPECT_TRUE(PathFinder::ForceSearch(&(*g)[0], &(*g)[4], &(*g)[2], *g).empty());
  EXPECT_TRUE((*g)[2].walkable);
  EXPECT_EQ(PathFinder::ForceSearch(&(*g)[3], &(*g)[3], nullptr, *g), (Route{{3, 0, 0}}));
}

TEST_F(PathFinderTest, NearestNodeByMode) {
  auto g = MakeFlatGrid(3, 1, 2.0f, false);  // nodes at x 0, 2, 4
  (*g)[2].walkable = false;
  struct Case {
    glm::vec3 point;
    int mode;
    int expected;  // -1: none
  };
  const std::vector<Case> cases = {
      {{3.9f, 0, 0}, 0, 2},  {{3.9f, 0, 0}, 1, 1}, {{0.1f, 0, 0}, 2, 2},
      {{1.0f, 0, 0}, 1, 0},  // halfway: the earlier node
      {{1.0f, 0, 0}, 3, -1},
  };
  for (const Case& c : cases) {
    NodeTD* n = PathFinder::GetNearestNode(c.point, *g, c.mode);
    EXPECT_EQ(n ? n->ID : -1, c.expected) << "mode " << c.mode << " at x " << c.point.x;
  }
  (*g)[2].walkable = true;
  EXPECT_EQ(PathFinder::GetNearestNode({0, 0, 0}, *g, 2), nullptr);
}

}  // namespace
}  // namespace td
