// Scripted runs pause, resume and fast-forward the game the way the pause
// menu and the HUD's button do.
#include <gtest/gtest.h>

#include <string>

#include "core/game_control.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "platform/time.h"

namespace td {
namespace {

// Feeds short text scripts to a script runner and checks how each command changes the live game
// control and the time scale. A test parses a script, then calls Run with the frame number it
// wants, and the commands due at that frame act inside that call. The engine is not stepped
// between those calls, so the checks see each command's immediate effect.
class GameControlCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::log::SetEcho(false);
    vk::Time::Reset();
    vk::SceneManager::CreateEmpty("Level");
  }
  void TearDown() override { vk::Engine::Shutdown(); }
  // Frame numbers become seconds at 60 a second, so frame 3 is 0.05 s.
  void Run(long frame) { runner.Update(input, frame, frame / 60.0); }
  vk::Input input;
  vk::ScriptRunner runner;
};

TEST_F(GameControlCommands, PauseResumeAndFastForwardFollowTheScript) {
  auto* gc = vk::GameObject::Create("GameControl")->AddComponent<GameControl>();
  // Differs from the default of 2.5, so the scale checked after frame 2 must come from this field.
  gc->ffSpeed = 3;
  vk::Engine::RunFrame(1.0 / 60);
  ASSERT_TRUE(runner.Parse("frame 2 fast-forward\n"
                           "frame 3 pause\n"
                           "frame 4 resume\n"
                           "frame 5 fast-forward on\n"
                           "frame 6 fast-forward off\n"
                           "frame 7 fast-forward\n",
                           "level.script"));
  Run(2);
  EXPECT_EQ(vk::Time::timeScale(), 3.0f);  // a bare fast-forward toggles, like the button
  Run(3);
  EXPECT_TRUE(GameControl::IsGamePaused());
  EXPECT_EQ(vk::Time::timeScale(), 0.0f);
  Run(4);
  EXPECT_TRUE(GameControl::IsGamePlaying());
  // Pausing also switched fast forward off, so resuming gives 1 and not 3.
  EXPECT_EQ(vk::Time::timeScale(), 1.0f);
  Run(5);
  EXPECT_TRUE(GameControl::IsFastForwardOn());
  Run(6);
  EXPECT_FALSE(GameControl::IsFastForwardOn());
  // The bare toggle starts from off here, set by frame 6, so it turns on.
  Run(7);
  EXPECT_TRUE(GameControl::IsFastForwardOn());
  EXPECT_FALSE(runner.failed());
  EXPECT_TRUE(runner.Done());
}

TEST_F(GameControlCommands, BadWordsAndMissingGameControlFailTheRun) {
  // Parsing succeeds without a game control, because the command looks for one only when it runs.
  ASSERT_TRUE(runner.Parse("frame 1 pause\n", "empty.script"));
  Run(1);
  EXPECT_TRUE(runner.failed());
  ASSERT_FALSE(runner.errors().empty());
  EXPECT_NE(runner.errors().back().find("no game control"), std::string::npos) << runner.errors().back();

  vk::GameObject::Create("GameControl")->AddComponent<GameControl>();
  vk::Engine::RunFrame(1.0 / 60);
  // A fresh runner, since the first one has already failed.
  vk::ScriptRunner second;
  // The word after the command is also checked at run time, so this parses.
  ASSERT_TRUE(second.Parse("frame 1 fast-forward maybe\n", "ff.script"));
  second.Update(input, 1, 0);
  EXPECT_TRUE(second.failed());
  EXPECT_NE(second.errors().back().find("expected on or off"), std::string::npos) << second.errors().back();
  EXPECT_FALSE(GameControl::IsFastForwardOn());
}

}  // namespace
}  // namespace td
