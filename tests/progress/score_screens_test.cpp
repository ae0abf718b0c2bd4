// The leaderboards and achievements screens as a player uses them: opened
// the way the menus' buttons open them, rows and tabs clicked through the
// interface's own event system, closed with the Close button or Escape.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/game_services.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "platform/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/score_screens.h"

namespace td {
namespace {

class ScoreScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::log::SetEcho(false);
    vk::Time::Reset();
    vk::Input::instance = &input;
    vk::SceneManager::CreateEmpty("Menu");
    // Some history: two games on Sunny, one on Military Base.
    vk::GameServices& s = vk::Services();
    s.SetMap("Sunny");
    s.ReportScore(7, "Sunny");
    s.ReportScore(31, "Zerith Who Cleared Most Waves");
    s.BeginGame();
    s.ReportScore(11, "Sunny");
    s.ReportScore(42, "Zerith Who Cleared Most Waves");
    s.BeginGame();
    s.SetMap("Military Base");
    s.ReportScore(5, "Military Base");
    s.UnlockAchievement("5 WAVE CLEARED");
    s.UnlockAchievement("25 WAVE CLEARED");
    vk::Store().SetString("WaveCleared", "42");
  }
  void TearDown() override {
    vk::Engine::Shutdown();
    vk::Input::instance = nullptr;
  }

  // Runs frames, feeding the script's clicks and keys into the game's input.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      runner.Update(input, frame, double(frame) / 60);
      input.BeginFrame(1.0f / 60);
      vk::Engine::RunFrame(1.0 / 60);
    }
  }
  // Clicks the middle of an element of the open screen, as the mouse would.
  void Click(const std::string& path) {
    ASSERT_TRUE(ScoreScreen::instance) << "no screen open";
    vk::GameObject* go = ScoreScreen::instance->gameObject()->Find(path);
    ASSERT_TRUE(go) << path;
    glm::vec2 c[4];
    go->GetComponent<vk::ui::RectTransform>()->GetWorldCorners(c);
    const glm::vec2 mid = (c[0] + c[2]) * 0.5f;
    Say(fmt::format("frame {} click {} {}", frame + 1, mid.x, mid.y));
  }
  void Say(const std::string& line) {
    ASSERT_TRUE(runner.Parse(line + "\n", "screens.txt"));
    Frames(4);
  }
  std::string TextOf(const std::string& path) {
    vk::GameObject* go = ScoreScreen::instance ? ScoreScreen::instance->gameObject()->Find(path) : nullptr;
    return go ? go->GetComponent<vk::ui::Text>()->text : "<none>";
  }
  // Every text of the open screen, one line each.
  std::string AllText() {
    std::string out;
    if (!ScoreScreen::instance) return out;
    for (vk::ui::Text* t : vk::FindObjectsOfType<vk::ui::Text>()) out += t->text + "\n";
    return out;
  }

  vk::Input input;
  vk::ScriptRunner runner;
  long frame = 0;
};

TEST_F(ScoreScreens, TheLeaderboardsShowEachBoardAndAClickListsItsGames) {
  vk::Services().ShowLeaderboards();
  Frames(2);
  ASSERT_TRUE(ScoreScreen::IsOpen());
  EXPECT_EQ(TextOf("Panel/Title"), "Leaderboards");
  // The rows: Military Base, Military Base Sand, Sunny, then the counters.
  EXPECT_EQ(ScoreScreen::instance->selectedBoard, "Military Base");
  const std::string all = AllText();
  EXPECT_NE(all.find("Waves cleared"), std::string::npos);
  EXPECT_NE(all.find("Drones destroyed"), std::string::npos);

  Click("Panel/Boards/Board2");  // Sunny
  ASSERT_TRUE(ScoreScreen::IsOpen());
  EXPECT_EQ(ScoreScreen::instance->selectedBoard, "Sunny");
  const std::string sunny = AllText();
  EXPECT_NE(sunny.find("Recent games"), std::string::npos);
  EXPECT_NE(sunny.find("11"), std::string::npos);
  EXPECT_NE(sunny.find("7"), std::string::npos);

  Click("Panel/Boards/Board3");  // the first counter: waves cleared
  EXPECT_EQ(ScoreScreen::instance->selectedBoard, "Zerith Who Cleared Most Waves");
  EXPECT_NE(AllText().find("42"), std::string::npos);

  Click("Panel/CloseButton");
  EXPECT_FALSE(ScoreScreen::IsOpen());
}

TEST_F(ScoreScreens, TheAchievementsShowEveryLadderWithWhatIsNext) {
  vk::Services().ShowAchievements();
  Frames(2);
  ASSERT_TRUE(ScoreScreen::IsOpen());
  EXPECT_EQ(TextOf("Panel/Title"), "Achievements");
  const std::string all = AllText();
  EXPECT_NE(all.find("2 of 112 unlocked"), std::string::npos) << all;
  EXPECT_NE(all.find("Next: 50 WAVE CLEARED (8 to go)"), std::string::npos) << all;
  EXPECT_NE(all.find("Next: 5 DRONE DESTROYED (5 to go)"), std::string::npos) << all;
  EXPECT_NE(all.find("2/16"), std::string::npos);

  Click("Panel/LeaderboardsTab");
  ASSERT_TRUE(ScoreScreen::IsOpen());
  EXPECT_EQ(TextOf("Panel/Title"), "Leaderboards");
  Click("Panel/AchievementsTab");
  EXPECT_EQ(TextOf("Panel/Title"), "Achievements");

  Say(fmt::format("frame {} key Escape", frame + 1));
  EXPECT_FALSE(ScoreScreen::IsOpen());
}

TEST_F(ScoreScreens, ScriptsOpenThemAsTheMenusDo) {
  Say(fmt::format("frame {} achievements", frame + 1));
  ASSERT_TRUE(ScoreScreen::IsOpen());
  EXPECT_EQ(ScoreScreen::instance->which, vk::GameServices::Screen::Achievements);
  Say(fmt::format("frame {} leaderboards", frame + 1));
  EXPECT_EQ(ScoreScreen::instance->which, vk::GameServices::Screen::Leaderboards);
  EXPECT_EQ(vk::FindObjectsOfType<ScoreScreen>().size(), 1u) << "the one open before is replaced";
}

}  // namespace
}  // namespace td
