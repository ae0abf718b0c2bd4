// The sounds of the shipped shots and effects: each copy the pool hands out
// sounds its own clip as it appears, every time it is handed out, and the
// sound rings out even when the shot lands or the effect goes back to the
// pool before the clip is over.
#include <algorithm>
#include <string>
#include <vector>

#include "combat_fixture.h"
#include "platform/audio.h"
#include "platform/resources.h"

namespace td {
namespace {

using testing::Battlefield;
using testing::kFrame;

class ContentSounds : public Battlefield {
 protected:
  void SetUp() override {
    Battlefield::SetUp();
    vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  }
  void TearDown() override {
    Battlefield::TearDown();
    vk::Resources::UnloadAll();
  }

  static vk::AudioSource* SoundOf(vk::GameObject* go) { return go->GetComponent<vk::AudioSource>(); }
};

struct SoundCase {
  const char* path;
  const char* clip;  // nullptr: the template is silent
};

const std::vector<SoundCase> kSounds = {
    {"Prefabs/Shots/TracerRound", "snd_sentry_shot"},
    {"Prefabs/Shots/MortarShell", "snd_mortar_thump"},
    {"Prefabs/Shots/HowitzerShell", "snd_howitzer_boom"},
    {"Prefabs/Shots/FlakBurst", "snd_skyguard_burst"},
    {"Prefabs/Shots/RailBeam", "snd_rail_crack"},
    {"Prefabs/Shots/CreepTracer", "snd_technical_shot"},
    {"Prefabs/Shots/CreepRocket", "snd_rocket_launch"},
    {"Prefabs/Shots/FPSBullet", "snd_carbine_shot"},
    {"Prefabs/Shots/FPSGrenade", "snd_grenade_pop"},
    {"Prefabs/Shots/FPSRailSlug", "snd_railcarbine_crack"},
    {"Prefabs/Effects/SparkHit", "snd_hit_small"},
    {"Prefabs/Effects/RailSpark", "snd_hit_small"},
    {"Prefabs/Effects/FlakPuff", "snd_hit_small"},
    {"Prefabs/Effects/ShellBlast", "snd_explosion_medium"},
    {"Prefabs/Effects/RocketBlast", "snd_explosion_medium"},
    {"Prefabs/Effects/BigBlast", "snd_explosion_large"},
    {"Prefabs/Effects/WreckSmokeLarge", "snd_explosion_large"},
    {"Prefabs/Effects/WreckSmokeHuge", "snd_explosion_huge"},
    {"Prefabs/Effects/WreckSmoke", "snd_vehicle_wreck"},
    {"Prefabs/Effects/DustPuff", "snd_infantry_down"},
    {"Prefabs/Effects/DroneSparks", "snd_drone_down"},
    {"Prefabs/Effects/DroneSparksLarge", "snd_drone_down"},
    {"Prefabs/Effects/TeslaDischarge", "snd_tesla_zap"},
    {"Prefabs/Effects/RelayPulse", "snd_relay_ping"},
    {"Prefabs/Effects/SalvagePayout", "snd_salvage_clink"},
    {"Prefabs/Effects/MineBlast", "snd_mine_blast"},
    {"Prefabs/Effects/BarrageImpact", "snd_barrage"},
    {"Prefabs/Effects/EMPWave", "snd_emp"},
    {"Prefabs/Effects/NapalmFire", "snd_napalm"},
    {"Prefabs/Effects/OverdriveFlare", "snd_overdrive"},
    {"Prefabs/Effects/RepairSwarm", "snd_repair"},
    {"Prefabs/Effects/PrecisionBeam", "snd_precision"},
    // The shot sounds at the muzzle, and the audio manager sounds building
    // and collapsing towers: a clip here would double theirs.
    {"Prefabs/Effects/MuzzleFlashSmall", nullptr},
    {"Prefabs/Effects/MuzzleFlashLarge", nullptr},
    {"Prefabs/Effects/MuzzleSmoke", nullptr},
    {"Prefabs/Effects/RailCharge", nullptr},
    {"Prefabs/Effects/RocketLaunch", nullptr},
    {"Prefabs/Effects/ConstructionDust", nullptr},
    {"Prefabs/Effects/TowerCollapse", nullptr},
};

// Every copy sounds as it appears, again on each later use of the same
// copy, and keeps sounding when it goes back to the pool at once.
TEST_F(ContentSounds, EveryPooledCopySoundsItsClipEachTimeItIsHandedOut) {
  vk::LogCapture log;
  for (const SoundCase& c : kSounds) {
    SCOPED_TRACE(c.path);
    vk::GameObject* tmpl = vk::Resources::Load(c.path);
    ASSERT_NE(tmpl, nullptr);
    // Until the pool hands out a copy it has handed out before, and once more.
    std::vector<vk::GameObject*> seen;
    bool reused = false;
    for (int use = 0; use < 8 && !reused; ++use) {
      vk::GameObject* copy = ObjectPoolManager::Spawn(tmpl, {0, 1, 0}, glm::quat(1, 0, 0, 0));
      ASSERT_NE(copy, nullptr);
      reused = std::find(seen.begin(), seen.end(), copy) != seen.end();
      seen.push_back(copy);
      vk::Engine::RunFrame(kFrame);
      vk::AudioSource* src = SoundOf(copy);
      if (!c.clip) {
        EXPECT_EQ(src, nullptr);
        ObjectPoolManager::Unspawn(copy);
        reused = true;
        break;
      }
      ASSERT_NE(src, nullptr);
      ASSERT_NE(src->clip, nullptr);
      EXPECT_EQ(src->clip->name, c.clip);
      EXPECT_FALSE(src->loop);
      EXPECT_TRUE(src->isPlaying()) << "use " << use << ": silent";
      // Taken back straight away, as a shot that lands at once: the sound
      // still plays to its end, and then stops.
      ObjectPoolManager::Unspawn(copy);
      ASSERT_FALSE(copy->activeSelf());
      if (src->clip->length() > 2 * kFrame) {
        vk::Engine::RunFrame(kFrame);
        EXPECT_TRUE(src->isPlaying()) << "use " << use << ": cut short";
      }
      Seconds(src->clip->length() + 0.1);
      EXPECT_FALSE(src->isPlaying()) << "use " << use;
    }
    EXPECT_TRUE(reused) << "the pool never handed out a copy again";
  }
  EXPECT_FALSE(log.HasWarning("no sound"));
  for (const vk::ContentProblem& p : vk::Resources::report().problems()) ADD_FAILURE() << p.Text();
}

// A rail beam lands after a fifth of a second, before its crack: the crack is
// still heard after the beam is gone.
TEST_F(ContentSounds, ARailBeamsCrackIsHeardAfterTheBeamLands) {
  auto* tmpl = vk::Resources::Load<ShootObject>("Prefabs/Shots/RailBeam");
  ASSERT_NE(tmpl, nullptr);
  UnitTower* lancer = Tower(TowerType_::Block, {Level(10)});
  lancer->SetupTargetLayerMask();
  Unit* creep = Creep({6, 0, 0}, 1000);
  vk::GameObject* obj = ObjectPoolManager::Spawn(tmpl->gameObject(), {0, 1, 0}, glm::quat(1, 0, 0, 0));
  auto* shot = obj->GetComponent<ShootObject>();
  AttackInstance attack(lancer, creep);
  attack.Process();
  shot->Shoot(attack, &lancer->transform());
  vk::AudioSource* src = SoundOf(obj);
  ASSERT_NE(src, nullptr);

  Seconds(0.27);  // landed at 0.2 s; the crack starts at 0.25 s
  EXPECT_FALSE(obj->activeSelf());
  EXPECT_LT(creep->HP, 1000);
  EXPECT_TRUE(src->isPlaying());
  Seconds(0.2);
  EXPECT_FALSE(src->isPlaying());
}

}  // namespace
}  // namespace td
