// Mini-golf as a player plays it: drags on the screen, the ball rolling
// with the wind into the cup, the strokes kept as the hole's best.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "golf_shots.h"
#include "minigolf/mini_golf.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "support/game_run.h"
#include "support/scratch_dir.h"

namespace {

// The game's frame under the virtual clock.
const float kDtMiniGolfPlay = float(1.0 / 60.0);

// A screen point on an eighth of a pixel: written and read back exactly.
glm::vec2 OnEighths(glm::vec2 p) { return glm::round(p * 8.0f) / 8.0f; }

struct Plan {
  std::string script;
  int strokes = 0;
  int frames = 0;
};

// Loads the shipped mini-golf scene to learn its first hole and where the
// course lies on a 1280 x 720 screen, then plays the hole out with the
// game's own roll: each stroke a drag from the ball to where the pull ends.
Plan PlanFirstHole() {
  vk::log::SetEcho(false);
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  EXPECT_TRUE(vk::Resources::InstallSceneLoader());
  EXPECT_TRUE(vk::SceneManager::LoadNow("Velkin_MiniGolf"));
  for (int i = 0; i < 2; ++i) vk::Engine::RunFrame(1.0 / 60.0);
  vk::ui::UpdateAllLayouts();
  const golf::MiniGolf* g = vk::FindObjectOfType<golf::MiniGolf>();
  Plan plan;
  if (!g) {
    ADD_FAILURE() << "no MiniGolf in the scene";
    return plan;
  }
  const golf::Hole& h = g->hole();
  glm::vec2 at = h.tee;
  int frame = 20;
  for (int stroke = 0; stroke < 10; ++stroke) {
    const golf_test::Shot s = golf_test::BestShot(h, at, g->maxPull, kDtMiniGolfPlay);
    const glm::vec2 from = OnEighths(g->ScreenFromCourse(at));
    const glm::vec2 to = OnEighths(g->ScreenFromCourse(at - s.pull));
    // What the game will make of the drag, to the last bit.
    const glm::vec2 pull = at - g->CourseFromScreen(to);
    const golf::Outcome o = golf::Simulate(h, at, golf::ShotVelocity(pull, g->maxPull), kDtMiniGolfPlay);
    plan.script += fmt::format("frame {} drag {} {} {} {} 0.25\n", frame, from.x, from.y, to.x, to.y);
    ++plan.strokes;
    frame += 15 + int(std::ceil(o.seconds * 60.0f)) + 20;
    if (o.ball.holed) break;
    at = o.ball.position;
  }
  plan.frames = frame + 10;
  vk::Engine::Shutdown();
  return plan;
}

TEST(MiniGolfPlay, ThePlayerDragsTheBallIntoTheCupAndTheStrokesAreKeptAsTheBest) {
  const Plan plan = PlanFirstHole();
  ASSERT_GT(plan.strokes, 0);
  const velkin_test::ScratchDir dir("velkin-golf");
  const velkin_test::GameRun r = velkin_test::RunGameIn(
      dir.path(), "--headless --scene Velkin_MiniGolf --frames " + std::to_string(plan.frames), plan.script);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.EndedIn("Velkin_MiniGolf")) << r.report;
  EXPECT_NE(r.log.find(fmt::format("Mini-golf hole 1 done in {} strokes", plan.strokes)), std::string::npos)
      << plan.script << r.log;
  vk::PlayerStore stored;
  ASSERT_TRUE(stored.Open(dir.str()));
  EXPECT_EQ(stored.GetInt("Velkin_MiniGolfBest_1"), plan.strokes);

  // A worse round later does not overwrite the best.
  stored.SetInt("Velkin_MiniGolfBest_1", 1);
  stored.Close();
  const velkin_test::GameRun again = velkin_test::RunGameIn(
      dir.path(), "--headless --scene Velkin_MiniGolf --frames " + std::to_string(plan.frames), plan.script);
  ASSERT_EQ(again.code, 0) << again.out;
  vk::PlayerStore after;
  ASSERT_TRUE(after.Open(dir.str()));
  EXPECT_EQ(after.GetInt("Velkin_MiniGolfBest_1"), 1);
}

TEST(MiniGolfPlay, EscapeLeavesForTheMapMenu) {
  const velkin_test::ScratchDir dir("velkin-golf");
  const velkin_test::GameRun r =
      velkin_test::RunGameIn(dir.path(), "--headless --scene Velkin_MiniGolf --frames 20", "frame 5 key Escape\n");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.EndedIn("Velkin_MapMenu")) << r.report;
}

}  // namespace
