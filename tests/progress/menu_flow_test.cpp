// The way into the game: the splash screen, the map menu with its tooltips,
// and each map reached from the menu with the player's own clicks.
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>
#include <vector>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/map_table.h"
#include "progress/score_screens.h"
#include "support/game_run.h"
#include "support/scratch_dir.h"

namespace {

using velkin_test::GameRun;
using velkin_test::RunGameIn;
using velkin_test::ScratchDir;

// Tests the menu in two ways. The fixture loads the menu scene in this process and pushes pointer
// events into an input object that the following frames read, so a test can inspect live objects
// between frames. Most of the later tests start the game through RunGameIn with a script of input
// in a scratch directory, then judge it by its exit code, report, log or stored values. Click
// positions for the menu's buttons come from loading the same menu here, measuring it and shutting
// the engine down before the game is started.
constexpr double kFrame = 1.0 / 60;

// ---------------------------------------------------------------- the menu in play

// The shipped menu scene, with the player's pointer fed through the game's
// input into the interface's event system.
class MapMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::log::SetEcho(false);
    vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
    ASSERT_TRUE(vk::Resources::InstallSceneLoader());
    // Set before the scene loads and any frame runs, so the events pushed into input_ are the ones
    // the menu sees from its first frame on.
    vk::Input::instance = &input_;
    ASSERT_TRUE(vk::SceneManager::LoadNow("Velkin_MapMenu"));
    Frames(2);
  }
  void TearDown() override {
    vk::Engine::Shutdown();
    // The global pointer refers to a member of this fixture, which is destroyed after the test. It
    // is cleared only after the engine has shut down, so nothing is left pointing at a dead
    // object.
    vk::Input::instance = nullptr;
  }

  // Input advances before the engine in each step, so an event pushed between two calls is seen by
  // the first frame of the next call.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      input_.BeginFrame(float(kFrame));
      vk::Engine::RunFrame(kFrame);
    }
  }

  // Paths start below the canvas, so "Tooltip" means MenuCanvas/Tooltip. A missing canvas gives
  // null, which a test can assert on.
  static vk::GameObject* Find(const std::string& path) {
    vk::GameObject* canvas = vk::FindGameObject("MenuCanvas");
    return canvas ? canvas->Find(path) : nullptr;
  }

  // Layouts are brought up to date first because the corners depend on them. Corners 0 and 2 are
  // diagonal opposites, so their average is the middle: (100, 200) and (300, 260) give (200, 230).
  static glm::vec2 Centre(vk::GameObject* go) {
    vk::ui::UpdateAllLayouts();
    glm::vec2 c[4];
    go->GetComponent<vk::ui::RectTransform>()->GetWorldCorners(c);
    return (c[0] + c[2]) * 0.5f;
  }

  // The button must have a child called "Text" that carries a Text component, since both lookups
  // are dereferenced directly.
  static std::string Caption(vk::GameObject* button) {
    return button->FindChild("Text")->GetComponent<vk::ui::Text>()->text;
  }

  // Runs one frame after the move, so hover effects have already happened when this returns.
  void MoveTo(glm::vec2 p) {
    input_.Push(vk::InputEvent::MouseMoveTo(p));
    Frames(1);
  }

  vk::Input input_;
};

TEST_F(MapMenuTest, EveryMapHasItsButtonAndItsTooltipWhileThePointerIsOverIt) {
  vk::GameObject* tooltip = Find("Tooltip");
  ASSERT_NE(tooltip, nullptr);
  EXPECT_FALSE(tooltip->activeSelf()) << "nothing is hovered yet";

  // Paired with kMapTable by index, so the order must match the table's, and a further table entry
  // needs a further name here.
  const char* names[] = {"Button", "Button2", "Button3"};
  for (std::size_t i = 0; i < td::kMapTable.size(); ++i) {
    SCOPED_TRACE(names[i]);
    vk::GameObject* b = Find(std::string("Maps/") + names[i]);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Caption(b), td::kMapTable[i].caption);

    MoveTo(Centre(b));
    EXPECT_TRUE(tooltip->activeSelf());
    const auto* text = Find("Tooltip/Text")->GetComponent<vk::ui::Text>();
    EXPECT_EQ(text->text, td::kMapTable[i].tooltip);
    // The check before this ties the shown text to the table, so this one really guards the
    // wording of the table itself.
    EXPECT_EQ(text->text.find("TODO"), std::string::npos);

    MoveTo({640, 10});  // off every button
    EXPECT_FALSE(tooltip->activeSelf());
    // Hiding the tooltip deactivates it without destroying it, so the text pointer taken while it
    // was visible still works, and the old map's text must be gone.
    EXPECT_EQ(text->text, "");
  }
  // The copies sit between the first map and the endless button.
  vk::GameObject* maps = Find("Maps");
  std::vector<std::string> order;
  for (vk::GameObject* c : maps->children()) order.push_back(c->name());
  // Comparing the whole list makes an extra, missing or swapped child fail, not just a wrong
  // neighbour.
  EXPECT_EQ(order, (std::vector<std::string>{"Button", "Button2", "Button3", "Endless"}));
}

TEST_F(MapMenuTest, AButtonForASceneTheGameDoesNotHaveIsGreyedAndDoesNothing) {
  // Endless play and the mini-golf game are buttons of the menu: each one is
  // live exactly when its scene is in the game's build list.
  for (const char* path : {"Maps/Endless", "MiniGolf"}) {
    SCOPED_TRACE(path);
    vk::GameObject* b = Find(path);
    ASSERT_NE(b, nullptr);
    // Wrapping one side in std::string compares characters; two plain char pointers would compare
    // addresses. A negative build index means the scene is not in the list.
    const bool inGame = vk::SceneManager::BuildIndexOf(path == std::string("MiniGolf") ? "Velkin_MiniGolf"
                                                                                        : "Velkin_Demo_Maze_Terrain_Endless") >= 0;
    EXPECT_EQ(b->GetComponent<vk::ui::Button>()->IsInteractable(), inGame);
  }
}

TEST_F(MapMenuTest, TheScoreButtonsOpenTheLeaderboardsAndTheAchievements) {
  for (const char* path : {"More/Leaderboards", "More/Achievements"}) {
    SCOPED_TRACE(path);
    vk::GameObject* b = Find(path);
    ASSERT_NE(b, nullptr);
    const glm::vec2 at = Centre(b);
    MoveTo(at);
    // Press and release go in separate frames at the same spot, with the pointer already there, so
    // the event system sees a complete click on this button.
    input_.Push(vk::InputEvent::MousePress(0, at));
    Frames(1);
    input_.Push(vk::InputEvent::MouseRelease(0, at));
    Frames(2);
    ASSERT_TRUE(td::ScoreScreen::IsOpen());
    EXPECT_EQ(td::ScoreScreen::instance->which, std::string(path) == "More/Leaderboards"
                                                    ? vk::GameServices::Screen::Leaderboards
                                                    : vk::GameServices::Screen::Achievements);
    // Closed before the next button is tried, otherwise the open check could pass on the screen
    // left from this one.
    td::ScoreScreen::Close();
    Frames(2);
  }
}

// ---------------------------------------------------------------- the executable

TEST(Splash, WaitsTwoSecondsForTheMenuAndGoesAtOnceOnAClickOrATap) {
  struct Case {
    const char* what;
    const char* script;
    int frames;
    const char* scene;
  };
  // At 60 frames a second, 100 frames are about 1.67 s and 130 about 2.17 s, one on each side of
  // the two-second wait. The input cases stop at frame 7, so reaching the menu there can only come
  // from the click or tap.
  const Case cases[] = {
      {"nothing, 1.7 s", "", 100, "Velkin_Splash"},
      {"nothing, 2.2 s", "", 130, "Velkin_MapMenu"},
      {"a click", "frame 5 click 640 360\n", 7, "Velkin_MapMenu"},
      {"a tap", "frame 5 tap 200 600\n", 7, "Velkin_MapMenu"},
      {"a key that is not Escape", "frame 5 key Space\n", 7, "Velkin_Splash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case keeps anything one run stores away from the next.
    const ScratchDir dir("velkin-splash");
    const GameRun r = RunGameIn(dir.path(), "--headless --scene 0 --frames " + std::to_string(c.frames), c.script);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(r.EndedIn(c.scene)) << r.report;
  }
}

TEST(Splash, EscapeQuitsTheGame) {
  const ScratchDir dir("velkin-splash");
  const GameRun r = RunGameIn(dir.path(), "--headless --scene 0 --frames 600", "frame 5 key Escape 0.5\n");
  ASSERT_EQ(r.code, 0) << r.out;
  // Of the 600 frames allowed only 5 are run, so the key ended the game. The comma closes the
  // number; without it 50 or 500 would match too.
  EXPECT_NE(r.report.find("\"frames\":5,"), std::string::npos) << r.report;
  EXPECT_TRUE(r.EndedIn("Velkin_Splash")) << r.report;
}

// The splash and the menu come first in the build list; a headless run
// with no scene named still plays a map, the first of the list.
TEST(Splash, TheBuildListStartsWithTheSplashAndTheMenuAndABareHeadlessRunPlaysAMap) {
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  ASSERT_TRUE(vk::Resources::InstallSceneLoader());
  const auto& list = vk::SceneManager::buildList();
  // Stops the test before the list is indexed. Five is the splash, the menu and three maps.
  ASSERT_GE(list.size(), 5u);
  EXPECT_EQ(list[0], "Velkin_Splash");
  EXPECT_EQ(list[1], "Velkin_MapMenu");
  // Indices 0 and 1 belong to the splash and the menu, so a map must come at 2 or later; a scene
  // missing from the list fails as well.
  for (const td::MapEntry& m : td::kMapTable) EXPECT_GE(vk::SceneManager::BuildIndexOf(m.scene), 2) << m.scene;

  const ScratchDir dir("velkin-splash");
  const GameRun r = RunGameIn(dir.path(), "--headless --frames 2");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.EndedIn(list[2])) << r.report;
}

// Where the menu's map buttons are on a 1280 x 720 screen, read from the
// shipped menu as it lays itself out.
std::vector<glm::vec2> MapButtonCentres() {
  vk::log::SetEcho(false);
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  EXPECT_TRUE(vk::Resources::InstallSceneLoader());
  EXPECT_TRUE(vk::SceneManager::LoadNow("Velkin_MapMenu"));
  for (int i = 0; i < 2; ++i) vk::Engine::RunFrame(kFrame);
  vk::ui::UpdateAllLayouts();
  std::vector<glm::vec2> out;
  vk::GameObject* maps = vk::FindGameObject("MenuCanvas")->Find("Maps");
  for (const char* name : {"Button", "Button2", "Button3"}) {
    glm::vec2 c[4];
    maps->FindChild(name)->GetComponent<vk::ui::RectTransform>()->GetWorldCorners(c);
    out.push_back((c[0] + c[2]) * 0.5f);
  }
  // The centres are plain values, so they stay usable after the scene they were measured in is
  // gone.
  vk::Engine::Shutdown();
  return out;
}

TEST(MenuFlow, ThePlayerClicksFromTheSplashThroughTheMenuIntoEachMap) {
  const std::vector<glm::vec2> at = MapButtonCentres();
  // The loop indexes both lists with the same i, so a difference in length has to stop the test
  // here.
  ASSERT_EQ(at.size(), td::kMapTable.size());
  for (std::size_t i = 0; i < td::kMapTable.size(); ++i) {
    const td::MapEntry& map = td::kMapTable[i];
    SCOPED_TRACE(std::string(map.caption));
    const ScratchDir dir("velkin-flow");
    // The first click leaves the splash at once, the menu then has 20 frames to come up, and the
    // pointer rests on the button for 10 frames before the click.
    const std::string script = "frame 10 click 640 360\n"
                               "frame 30 move " + std::to_string(at[i].x) + " " + std::to_string(at[i].y) + "\n"
                               "frame 40 click " + std::to_string(at[i].x) + " " + std::to_string(at[i].y) + "\n";
    const GameRun r = RunGameIn(dir.path(), "--headless --scene 0 --frames 60", script);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(r.EndedIn(std::string(map.scene))) << r.report;
    vk::PlayerStore stored;
    ASSERT_TRUE(stored.Open(dir.str()));
    // The stored value is the map's caption, not the name of its scene file. It is read through a
    // new store after the run has ended, so it must have reached the disk.
    EXPECT_EQ(stored.GetString("SceneName"), map.caption);
  }
}

}  // namespace

namespace {

// Where a button of the menu is on a 1280 x 720 screen, by its path under
// the menu's canvas.
glm::vec2 MenuButtonCentre(const std::string& path) {
  vk::log::SetEcho(false);
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  EXPECT_TRUE(vk::Resources::InstallSceneLoader());
  EXPECT_TRUE(vk::SceneManager::LoadNow("Velkin_MapMenu"));
  vk::Engine::RunFrame(kFrame);
  vk::ui::UpdateAllLayouts();
  // Zeroed so that a missing button, already recorded as a failure, yields (0, 0) and not
  // indeterminate numbers.
  glm::vec2 c[4] = {};
  if (vk::GameObject* b = vk::FindGameObject("MenuCanvas")->Find(path))
    b->GetComponent<vk::ui::RectTransform>()->GetWorldCorners(c);
  else
    ADD_FAILURE() << "no " << path;
  vk::Engine::Shutdown();
  return (c[0] + c[2]) * 0.5f;
}

// The pointer arrives two frames early so the button is hovered before it is pressed: frame 10
// gives a move at 8 and a click at 10. The frame passed must therefore be larger than 2.
std::string ClickAt(int frame, glm::vec2 p) {
  return fmt::format("frame {} move {} {}\nframe {} click {} {}\n", frame - 2, p.x, p.y, frame, p.x, p.y);
}

TEST(MenuFlow, TheMenusOtherButtonsShareQuitAndOpenTheMiniGolfGame) {
  {
    const ScratchDir dir("velkin-flow");
    // The button's centre is an argument, so the menu is measured and the engine shut down before
    // the game starts.
    const GameRun r = RunGameIn(dir.path(), "--headless --scene Velkin_MapMenu --frames 30",
                                ClickAt(10, MenuButtonCentre("Links/Share")));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.log.find("Shared \"Play This Game\": the text is on the clipboard"), std::string::npos) << r.log;
  }
  {
    const ScratchDir dir("velkin-flow");
    // The limit of 300 is far beyond the click, which tells quitting apart from simply running out
    // of frames.
    const GameRun r = RunGameIn(dir.path(), "--headless --scene Velkin_MapMenu --frames 300",
                                ClickAt(10, MenuButtonCentre("More/Quit")));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.report.find("\"frames\":11,"), std::string::npos) << "the click's release quits: " << r.report;
  }
  {
    const ScratchDir dir("velkin-flow");
    const GameRun r = RunGameIn(dir.path(), "--headless --scene Velkin_MapMenu --frames 30",
                                ClickAt(10, MenuButtonCentre("MiniGolf")));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(r.EndedIn("Velkin_MiniGolf")) << r.report;
  }
}

}  // namespace
