// A level loaded from a scene file comes up in game control's fixed order,
// whatever order the file lists its managers in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_control.h"
#include "core/object_pool.h"
#include "core/resource_manager.h"
#include "core/startup_hook.h"
#include "core/velkin.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace td {
namespace {

std::vector<std::string>& Seen() {
  static std::vector<std::string> seen;
  return seen;
}

// Stands in for a manager of the level and notes what it finds of the
// level when game control brings it up.
class StartupProbe : public vk::Component, public StartupHook {
  VK_COMPONENT(StartupProbe)
 public:
  StartupStep step = StartupStep::Path;
  std::string label;
  [[nodiscard]] StartupStep GetStartupStep() const override { return step; }
  void RunStartupStep() override {
    std::string note = label;
    if (const ObjectPoolManager* pool = ObjectPoolManager::instance.get()) note += " pool=" + pool->gameObject()->name();
    if (Velkin::init) note += " db";
    if (ResourceManager::instance) note += " coins=" + std::to_string(ResourceManager::GetResourceList()[0].value);
    note += " step=" + std::to_string(vk::Time::fixedDeltaTime());
    Seen().push_back(note);
  }
};

VK_REGISTER_COMPONENT(StartupProbe, f) {
  f.Add("step", &StartupProbe::step);
  f.Add("label", &StartupProbe::label);
}

TEST(StartupScene, ASceneFileStartsInTheFixedOrder) {
  vk::log::SetEcho(false);
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  vk::Time::SetTimeScale(0.25f);
  const std::string name = vk::Resources::AddSceneFile(VELKIN_FIXTURES "/core/startup_order.json");
  ASSERT_TRUE(vk::SceneManager::LoadNow(name));
  EXPECT_TRUE(vk::Resources::report().empty());

  const std::string step = " step=" + std::to_string(0.02f);
  const std::vector<std::string> want = {
      "nodes pool=Pool" + step,
      "pathB pool=Pool" + step,
      "pathA pool=Pool" + step,
      "perks pool=Pool db coins=240" + step,
      "build pool=Pool db coins=240" + step,
      "indicators pool=Pool db coins=240" + step,
  };
  EXPECT_EQ(Seen(), want);
  EXPECT_EQ(vk::Time::timeScale(), 1.0f);
  EXPECT_EQ(vk::FindObjectsOfType<ObjectPoolManager>(true).size(), 1u);  // the scene's own pool serves

  vk::Engine::RunFrame(1.0 / 60);
  EXPECT_EQ(GameControl::GetPlayerLife(), 20);
  EXPECT_TRUE(GameControl::IsGamePlaying());
  vk::Engine::Shutdown();
}

// A headless run of a small level reports the game it played on its last
// line: still playing, life cut to its cap, the starting resources.
TEST(StartupScene, AHeadlessRunReportsStateLifeAndResources) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("velkin-core-run-" + std::to_string(::getpid()));
  const std::string cmd = std::string(VELKIN_EXE) + " --headless --frames 30 --scene-file " VELKIN_FIXTURES
                          "/core/small_level.json --data-dir " + data.string() + " 2>/dev/null";
  FILE* out = ::popen(cmd.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string last, line;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, out)) {
    line = buf;
    if (!line.empty() && line != "\n") last = line;
  }
  const int rc = ::pclose(out);
  std::filesystem::remove_all(data);
  EXPECT_EQ(rc, 0);
  EXPECT_NE(last.find("\"state\":\"Play\""), std::string::npos) << last;
  EXPECT_NE(last.find("\"won\":false"), std::string::npos) << last;
  EXPECT_NE(last.find("\"life\":15"), std::string::npos) << last;
  EXPECT_NE(last.find("\"resources\":{\"Coins\":240,\"Gears\":10,\"Gems\":0}"), std::string::npos) << last;
}

}  // namespace
}  // namespace td
