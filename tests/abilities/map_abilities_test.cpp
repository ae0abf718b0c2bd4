// The six abilities on a shipped map, cast by script commands as the
// autoplay bot casts them: each costs its energy, starts its cooldown,
// shows its effect where it lands and does what it says to the creeps or
// towers there. And perks bought in one run of the game are there again
// when the game is started anew on the same data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "abilities/ability_manager.h"
#include "abilities/perk_manager.h"
#include "core/resource_manager.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "platform/time.h"
#include "support/run_command.h"
#include "support/scratch_dir.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace td {
namespace {

constexpr double kMapFrame = 1.0 / 60;

class AbilitiesOnAMap : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::log::SetEcho(false);
    vk::Time::Reset();
    vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
    ASSERT_TRUE(vk::Resources::InstallSceneLoader());
    ASSERT_TRUE(vk::SceneManager::LoadNow("Velkin_Demo_Maze_Terrain_Scene1"));
    Frames(3);
  }
  void TearDown() override { vk::Engine::Shutdown(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++frame_;
      runner_.Update(input_, frame_, frame_ * kMapFrame);
      vk::Engine::RunFrame(kMapFrame);
    }
  }
  void Seconds(double s) { Frames(int(s / kMapFrame + 0.5)); }
  // Runs one script line now.
  void Command(const std::string& line) {
    ASSERT_TRUE(runner_.Parse(fmt::format("frame {} {}\n", frame_ + 1, line), "map.script")) << line;
    Frames(1);
    ASSERT_FALSE(runner_.failed()) << line << ": " << (runner_.errors().empty() ? "" : runner_.errors().back());
  }

  static Ability& Named(const std::string& name) {
    for (Ability& a : AbilityManager::GetAbilityList())
      if (a.name == name) return a;
    ADD_FAILURE() << "no ability " << name;
    return AbilityManager::GetAbilityList().front();
  }
  static std::vector<UnitCreep*> Creeps() {
    std::vector<UnitCreep*> out;
    for (UnitCreep* c : vk::FindObjectsOfType<UnitCreep>())
      if (!c->IsDestroyed()) out.push_back(c);
    return out;
  }
  static UnitTower* PlacedTower() {
    for (UnitTower* t : vk::FindObjectsOfType<UnitTower>())
      if (!t->IsSampleTower() && !t->IsInConstruction()) return t;
    return nullptr;
  }
  // How many copies of an effect template are out in the scene now.
  static int Shown(const std::string& effect) {
    int n = 0;
    for (vk::GameObject* go : vk::SceneManager::active()->roots())
      if (go->name() == effect && go->activeInHierarchy()) ++n;
    return n;
  }
  static void FillEnergy() { AbilityManager::GainEnergy(1000); }
  // Calls the next wave when the road is empty, and waits for it to arrive.
  void WaitForCreeps() {
    if (Creeps().empty()) Command("next wave");
    for (int i = 0; i < 60 * 30 && Creeps().empty(); ++i) Frames(1);
    Seconds(2);
    ASSERT_FALSE(Creeps().empty());
  }

  vk::Input input_;
  vk::ScriptRunner runner_;
  long frame_ = 0;
};

TEST_F(AbilitiesOnAMap, EachAbilityCastByScriptCostsItsEnergyAndDoesWhatItSays) {
  ASSERT_TRUE(AbilityManager::IsOn());
  ASSERT_TRUE(PerkManager::IsOn());
  EXPECT_EQ(AbilityManager::GetAbilityCount(), 5);  // Precision Strike waits for its perk
  EXPECT_FLOAT_EQ(AbilityManager::GetEnergy(), 0);
  Seconds(3);
  EXPECT_FLOAT_EQ(AbilityManager::GetEnergy(), 0);  // no charge before the first wave
  Command("next wave");
  Seconds(12);
  ASSERT_GE(Creeps().size(), 3u);
  EXPECT_GT(AbilityManager::GetEnergy(), 0);

  // Artillery Barrage on the leading creep: 90-130 around it, 40 energy.
  vk::LogCapture log;
  FillEnergy();
  std::vector<UnitCreep*> before = Creeps();
  Command("cast Artillery_Barrage creep");
  EXPECT_EQ(Shown("BarrageImpact"), 1);
  EXPECT_NEAR(AbilityManager::GetEnergy(), 60, 0.1f);
  EXPECT_NEAR(Named("Artillery Barrage").currentCD, 20, 0.1f);
  Seconds(1.1);
  const int hurt = static_cast<int>(std::count_if(before.begin(), before.end(), [](UnitCreep* c) {
    return c->IsDestroyed() || c->HP < c->GetFullHP();
  }));
  EXPECT_GE(hurt, 1);
  Command("cast Artillery_Barrage creep");
  EXPECT_TRUE(log.Has("cast Artillery Barrage refused: Ability is on cooldown"));

  // EMP Pulse: no target, the whole map, three uses a game.
  Seconds(4);
  FillEnergy();
  Command("cast EMP_Pulse");
  EXPECT_EQ(Named("EMP Pulse").usedRemained, 2);
  EXPECT_EQ(Shown("EMPWave"), 1);
  Seconds(0.3);
  const std::vector<UnitCreep*> now = Creeps();
  ASSERT_FALSE(now.empty());
  EXPECT_GE(std::count_if(now.begin(), now.end(), [](UnitCreep* c) { return c->stunned; }), 1);

  // Napalm Strike: burns and slows.
  WaitForCreeps();
  FillEnergy();
  std::vector<UnitCreep*> hit;
  std::function<void(Unit&)> onDamaged = [&hit](Unit& u) {
    if (u.IsCreep()) hit.push_back(static_cast<UnitCreep*>(&u));
  };
  Command("cast Napalm_Strike creep");
  Seconds(0.5);
  Velkin::onUnitDamagedE.Subscribe(Velkin::UnitDamagedHandler::Bind(onDamaged));
  Seconds(0.15);  // the strike lands 0.6 s after the cast
  Velkin::onUnitDamagedE.Clear();
  ASSERT_FALSE(hit.empty());
  // Each creep it reached is slowed to 0.7 and burning, unless the blast
  // itself finished it.
  for (UnitCreep* c : hit) EXPECT_TRUE(c->IsDestroyed() || c->slowMultiplier <= 0.7f) << c->unitName;
  EXPECT_EQ(Shown("NapalmFire"), 1);

  // Overdrive Order and Repair Drones on a tower placed on the map.
  UnitTower* tower = PlacedTower();
  ASSERT_NE(tower, nullptr);
  const glm::vec3 at = tower->transform().position();
  const float damage = tower->GetDamageMin();
  FillEnergy();
  Command(fmt::format("cast Overdrive_Order {} {}", at.x, at.z));
  Seconds(0.4);
  EXPECT_FLOAT_EQ(tower->GetDamageMin(), damage * 1.3f);
  tower->HP = 1;
  FillEnergy();
  Command(fmt::format("cast Repair_Drones {} {}", at.x, at.z));
  Seconds(0.6);
  EXPECT_GE(tower->HP, std::min(121.0f, tower->GetFullHP()));

  // Precision Strike comes with its perk; it needs a creep under the pick.
  EXPECT_EQ(PerkManager::PurchasePerk(19, false), "");
  ASSERT_EQ(AbilityManager::GetAbilityCount(), 6);
  WaitForCreeps();
  FillEnergy();
  Command("cast Precision_Strike -80 -80");
  EXPECT_TRUE(log.Has("cast Precision Strike refused: Invalid target for ability"));
  EXPECT_NEAR(AbilityManager::GetEnergy(), 100, 0.1f);
  UnitCreep* lead = nullptr;
  for (UnitCreep* c : Creeps())
    if (c->gameObject()->layer() == Velkin::GetLayerCreep() &&
        (!lead || c->GetDistFromDestination() < lead->GetDistFromDestination()))
      lead = c;
  ASSERT_NE(lead, nullptr);
  const float leadHP = lead->HP;
  Command("cast Precision_Strike creep");
  EXPECT_NEAR(AbilityManager::GetEnergy(), 55, 0.1f);
  EXPECT_EQ(Shown("PrecisionBeam"), 1);
  Seconds(0.5);
  EXPECT_TRUE(lead->IsDestroyed() || lead->HP <= leadHP - 450) << lead->HP;
}

TEST_F(AbilitiesOnAMap, TheBarDescribesEachShippedAbilityInThePlayersWords) {
  ASSERT_EQ(PerkManager::PurchasePerk(19, false), "");  // Strike Authorisation
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Artillery Barrage", "Deals 90-130 to hostile target in range\n30% chance to stun hostile target for 1s\n"},
      {"EMP Pulse", "75% chance to stun all hostile on the map for 2.5s\n"},
      {"Napalm Strike",
       "Deals 20-30 to hostile target in range\nSlows hostile target down for 4s\nDeals 80 to hostile target over 4s\n"},
      {"Overdrive Order",
       "Increase friendly target damage by 30%\nIncrease friendly target range by 10%\n"
       "Decrease friendly target cooldown by 20%\n"},
      {"Repair Drones", "Restore 120-160 of friendly target HP\n"},
      {"Precision Strike", "Deals 450-550 to hostile target in range\n"},
  };
  ASSERT_EQ(AbilityManager::GetAbilityCount(), 6);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Ability& a = AbilityManager::GetAbilityList()[i];
    EXPECT_EQ(a.name, expected[i].first);
    EXPECT_EQ(a.GetDesp(), expected[i].second) << a.name;
  }
}

// ------------------------------------------------------------ two runs of the game

std::string RunGame(const std::string& dataDir, const std::string& args) {
  const velkin_test::CommandRun r = velkin_test::RunCommand(std::string(VELKIN_EXE) +
                                                            " --headless --frames 20 --seed 3 --scene 'Military Base'"
                                                            " --data-dir " + dataDir + " " + args + " 2>/dev/null");
  EXPECT_EQ(r.code, 0) << r.out;
  return r.out;
}

TEST(PerksAcrossRuns, PerksBoughtInOneRunAreThereWhenTheGameStartsAgain) {
  const velkin_test::ScratchDir dir("velkin-perk-runs");
  const std::string script = dir.str() + "/buy.script";
  {
    std::FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("frame 2 perk Field_Medics\nframe 3 perk Capacitor_Banks\nframe 4 perk Reinforced_Bunker\n", f);
    std::fclose(f);
  }
  const std::string first = RunGame(dir.str(), "--script " + script);
  EXPECT_NE(first.find("\"perkPoint\":2"), std::string::npos) << first;
  EXPECT_NE(first.find("\"life\":23"), std::string::npos) << first;  // Field Medics: 3 life now

  const std::string second = RunGame(dir.str(), "");
  EXPECT_NE(second.find("\"perkPoint\":2"), std::string::npos) << second;
  EXPECT_NE(second.find("\"life\":23"), std::string::npos) << second;  // and again at every start
  EXPECT_NE(second.find("\"Coins\":240"), std::string::npos) << second;  // without paying again

  vk::PlayerStore stored;
  ASSERT_TRUE(stored.Open(dir.str()));
  EXPECT_EQ(stored.GetInt("Velkin_UnlockedPerkCount"), 2);
  EXPECT_EQ(stored.GetInt("Velkin_UnlockedPerk_ID_0"), 0);
  EXPECT_EQ(stored.GetInt("Velkin_UnlockedPerk_ID_1"), 5);
}

}  // namespace
}  // namespace td
