// The shipped effect templates: every one the creeps, towers and shots name
// exists, is made of particle bursts that show and then die out within the
// effect's time, and shows again in full each time the pool hands it out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/object_pool.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/particle_system.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "units/unit_creep.h"

namespace td {
namespace {

constexpr double kFrameContentEffects = 1.0 / 60;

class ContentEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::log::SetEcho(false);
    vk::Time::Reset();
    vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
    vk::SceneManager::CreateEmpty("Level");
  }
  void TearDown() override { vk::Engine::Shutdown(); }
  static void Seconds(double s) {
    for (int i = 0, n = int(s / kFrameContentEffects + 0.5); i < n; ++i) vk::Engine::RunFrame(kFrameContentEffects);
  }
  static int Particles(vk::GameObject* go) {
    int n = 0;
    for (vk::ParticleSystem* ps : go->GetComponentsInChildren<vk::ParticleSystem>(true)) n += ps->particleCount();
    return n;
  }
};

// The effect name and the time it lasts, as the towers, creeps and shots use them.
struct EffectCase {
  const char* name;
  double seconds;
};

const std::vector<EffectCase> kEffects = {
    {"MuzzleFlashSmall", 0.1}, {"MuzzleFlashLarge", 0.2}, {"MuzzleSmoke", 0.6},     {"RailCharge", 0.3},
    {"RocketLaunch", 0.4},     {"SparkHit", 0.2},         {"FlakPuff", 0.4},        {"ShellBlast", 0.8},
    {"BigBlast", 1.0},         {"RocketBlast", 0.8},      {"RailSpark", 0.3},       {"TeslaDischarge", 0.6},
    {"RelayPulse", 1.0},       {"SalvagePayout", 1.2},    {"MineBlast", 1.0},       {"RepairAura", 1.0},
    {"ConstructionDust", 1.5}, {"BuildFlash", 1.0},       {"TowerCollapse", 2.0},   {"DustPuff", 1.0},
    {"WreckSmoke", 1.5},       {"WreckSmokeLarge", 2.0},  {"WreckSmokeHuge", 3.0},  {"DroneSparks", 1.0},
    {"DroneSparksLarge", 1.5}, {"BreachFlash", 1.0},      {"BarrageImpact", 1.5},   {"EMPWave", 1.5},
    {"NapalmFire", 4.0},       {"OverdriveFlare", 1.0},   {"RepairSwarm", 1.5},     {"PrecisionBeam", 0.8},
};

// Each effect, spawned from the pool, shows particles straight away and has none
// left a moment after its time; handed out again it shows again.
TEST_F(ContentEffects, EveryEffectBurstsDiesOutAndBurstsAgainWhenReused) {
  ObjectPoolManager::Init();
  for (const EffectCase& e : kEffects) {
    SCOPED_TRACE(e.name);
    vk::GameObject* tmpl = vk::Resources::Load(std::string("Prefabs/Effects/") + e.name);
    ASSERT_NE(tmpl, nullptr);
    ASSERT_FALSE(tmpl->GetComponentsInChildren<vk::ParticleSystem>(true).empty());
    for (int use = 0; use < 4; ++use) {  // the pool keeps a couple of copies: later uses reuse them
      vk::GameObject* fx = ObjectPoolManager::Spawn(tmpl, glm::vec3(0, 1, 0), glm::quat(1, 0, 0, 0), float(e.seconds));
      ASSERT_NE(fx, nullptr);
      // Blasts show on their first frame; staggered ones within a fifth of their time.
      int shown = 0;
      for (double t = 0; t < std::max(kFrameContentEffects, e.seconds * 0.2) && shown == 0; t += kFrameContentEffects) {
        vk::Engine::RunFrame(kFrameContentEffects);
        shown = Particles(fx);
      }
      EXPECT_GT(shown, 0) << "use " << use << ": nothing shows";
      Seconds(e.seconds + 0.2);
      EXPECT_FALSE(fx->activeSelf()) << "use " << use;  // back in the pool
      EXPECT_EQ(Particles(fx), 0) << "use " << use << ": particles outlive the effect";
    }
  }
  EXPECT_TRUE(vk::Resources::report().empty());
}

// Every creep names a destroyed effect and the breach flash, and the files exist.
TEST_F(ContentEffects, EveryCreepNamesItsWreckAndBreachEffects) {
  const std::filesystem::path dir = std::filesystem::path(VELKIN_TEST_ASSETS) / "Prefabs" / "Creeps";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string path = "Prefabs/Creeps/" + entry.path().stem().string();
    SCOPED_TRACE(path);
    const UnitCreep* creep = vk::Resources::Load<UnitCreep>(path);
    ASSERT_NE(creep, nullptr);
    ASSERT_NE(creep->destroyedEffObj, nullptr);
    ASSERT_NE(creep->destinationEffObj, nullptr);
    EXPECT_EQ(creep->destinationEffObj->name(), "BreachFlash");
    EXPECT_FALSE(creep->destroyedEffObj->GetComponentsInChildren<vk::ParticleSystem>(true).empty());
    ++seen;
  }
  EXPECT_EQ(seen, 18);
  EXPECT_TRUE(vk::Resources::report().empty());
}

}  // namespace
}  // namespace td
