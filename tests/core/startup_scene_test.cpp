// A level loaded from a scene file comes up in game control's fixed order,
// whatever order the file lists its managers in.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace td
