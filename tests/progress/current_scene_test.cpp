// Which map is being played: the map scene's name in the player store, and
// maps picked on the command line by the caption the map menu shows.
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/scene.h"
#include "progress/current_scene.h"
#include "progress/map_table.h"
#include "support/run_command.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

class CurrentSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { vk::SceneManager::CreateEmpty("Map"); }
  void TearDown() override { vk::Engine::Shutdown(); }
};

TEST_F(CurrentSceneTest, StoresTheMapNameWhenTheSceneStartsAndLogsIt) {
  vk::LogCapture log;
  vk::Store().SetString("SceneName", "Sunny");
  // As content sets it up: the field is set before the object wakes.
  vk::GameObject* go = vk::GameObject::Create("CurrentScene");
  go->SetActive(false);
  go->AddComponent<td::CurrentScene>()->_name = "Military Base Sand";
  go->SetActive(true);
  vk::Engine::RunFrame(1.0 / 60);
  EXPECT_EQ(vk::Store().GetString("SceneName"), "Military Base Sand");
  EXPECT_TRUE(log.Has("Military Base Sand"));

  // A scene without one leaves the last name in place.
  vk::SceneManager::CreateEmpty("Menu");
  vk::Engine::RunFrame(1.0 / 60);
  EXPECT_EQ(vk::Store().GetString("SceneName"), "Military Base Sand");
}

using SceneRun = velkin_test::CommandRun;

SceneRun RunSceneGame(const std::string& dataDir, const std::string& args) {
  return velkin_test::RunCommand(std::string(VELKIN_EXE) + " --headless --frames 2 --data-dir " + dataDir + " " + args +
                                 " 2>&1");
}

// Every map opens by its caption, and the store remembers which map it was
// for the next run.
TEST(MapCaptions, EachCaptionOpensItsMapAndTheStoreKeepsItsName) {
  for (const td::MapEntry& map : td::kMapTable) {
    SCOPED_TRACE(std::string(map.caption));
    const velkin_test::ScratchDir dir("velkin-maps");
    const SceneRun r = RunSceneGame(dir.str(), "--scene '" + std::string(map.caption) + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("\"scene\":\"" + std::string(map.scene) + "\""), std::string::npos) << r.out;

    vk::PlayerStore stored;
    ASSERT_TRUE(stored.Open(dir.str()));
    EXPECT_EQ(stored.GetString("SceneName"), map.caption);
  }
}

TEST(MapCaptions, UnknownCaptionsAndOutOfRangeIndicesAreRefusedWithAMessage) {
  const velkin_test::ScratchDir dir("velkin-maps");
  for (const char* bad : {"'Military Bas'", "'military base'", "99", "184467440737095516160000"}) {
    SCOPED_TRACE(bad);
    const SceneRun r = RunSceneGame(dir.str(), std::string("--scene ") + bad);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("no scene"), std::string::npos) << r.out;
  }
}

}  // namespace
