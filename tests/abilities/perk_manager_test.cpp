// Perks in play: the menu's answers (level, wave, perk points,
// prerequisites, price), each kind of perk changing the very number it
// modifies, bonuses adding up global and specific, and purchases kept in
// the player store and bought again, in list order, by the next game.
#include <functional>
#include <string>
#include <vector>

#include "ability_fixture.h"
#include "core/perk_bonus.h"
#include "core/content_db.h"
#include "fps/fps_control.h"
#include "fps/fps_weapon.h"
#include "fps/weapon_perks.h"
#include "paths/build_manager.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/resources.h"
#include "support/scratch_dir.h"
#include "units/unit_perks.h"
#include "waves/spawn_manager.h"

namespace td {
namespace {

using testing::AbilityLevel;

class PerkTest : public AbilityLevel {
 protected:
  // The base comes first, then the stored progress is wiped. The player store outlives a single
  // level, so purchases saved by one case could otherwise be restored in the next.
  void SetUp() override {
    AbilityLevel::SetUp();
    PerkManager::ClearProgress();  // every case starts with nothing bought
  }
  // Reads the current amounts in the order of the resource list, coins first and gears second, so
  // one comparison covers a payment and the resources it must leave alone.
  static std::vector<int> Purse() {
    std::vector<int> v;
    for (const Rsc& r : ResourceManager::GetResourceList()) v.push_back(r.value);
    return v;
  }
  static PerkManager& PM() { return *PerkManager::instance; }

  // A tower kind as the tower database holds it: a template outside the
  // scene, 10 damage a shot, 60 coins to build.
  static UnitTower* TowerKind(int prefabID) {
    auto* t = vk::GameObject::CreateDetached("Kind")->AddComponent<UnitTower>();
    t->isTower = true;
    t->prefabID = prefabID;
    UnitStat s;
    s.damageMin = s.damageMax = 10;
    s.cost = {60, 0, 0};
    t->stats = {s};
    return t;
  }
};

// ------------------------------------------------------------ the menu's answers

TEST_F(PerkTest, TheMenuIsToldWhyAPerkCannotBeBoughtYet) {
  AddPerk(0, "Field Medics", PerkType_::LifeRegen);
  AddPerk(1, "Supply Cache", PerkType_::LifeRegen);
  Perk& late = AddPerk(2, "Reinforced Bunker", PerkType_::LifeRegen);
  // Perk 99 does not exist. While 0 and 1 are still missing, the answer lists only their names;
  // the unknown one shows its effect once both are bought.
  late.prereq = {0, 1, 99};
  Perk& wave = AddPerk(3, "War Bonds", PerkType_::LifeRegen);
  wave.minWave = 2;
  Perk& points = AddPerk(4, "Quartermaster", PerkType_::LifeRegen);
  points.minPerkPoint = 2;
  Perk& level = AddPerk(5, "Power Grid", PerkType_::LifeRegen);
  level.minLevel = 2;
  Load();

  EXPECT_EQ(PerkManager::IsPerkAvailable(2), "Require: Field Medics, Supply Cache");
  EXPECT_EQ(PerkManager::IsPerkAvailable(3), "Unlocked at Wave 2");  // before any wave, the wave number is 1
  EXPECT_EQ(PerkManager::IsPerkAvailable(4), "Insufficient perk point");
  EXPECT_EQ(PerkManager::IsPerkAvailable(5), "Unlocked at level 2");
  // The two calls word the same refusal differently: IsPerkAvailable adds the ID at the end,
  // PurchasePerk does not.
  EXPECT_EQ(PerkManager::IsPerkAvailable(42), "PerkID doesnt correspond to any perk in the list   42");
  EXPECT_EQ(PerkManager::PurchasePerk(42, true), "PerkID doesnt correspond to any perk in the list");

  // Every purchase brings one perk point. After this one the total is 1, still short of the 2 that
  // perk 4 asks for, and the purchase of perk 1 reaches it.
  EXPECT_EQ(PerkManager::PurchasePerk(0, true), "");
  EXPECT_EQ(PerkManager::IsPerkAvailable(4), "Insufficient perk point");
  EXPECT_EQ(PerkManager::PurchasePerk(1, true), "");
  EXPECT_EQ(PerkManager::IsPerkAvailable(4), "");
  // An unknown prerequisite names nobody and still refuses.
  EXPECT_EQ(PerkManager::IsPerkAvailable(2), "Require: ");
  // A perk already bought is refused before anything is taken. The points stay at 2 and the purse
  // shows just two payments of 10 coins: 500 - 20 = 480.
  EXPECT_EQ(PerkManager::PurchasePerk(0, true), "Purchased");
  EXPECT_EQ(PerkManager::GetPerkPoint(), 2);
  EXPECT_EQ(Purse(), (std::vector<int>{480, 50, 0}));
  EXPECT_TRUE(PerkManager::IsPerkPurchased(0));
  // An ID that no perk has counts as not purchased; asking about it is no error.
  EXPECT_FALSE(PerkManager::IsPerkPurchased(42));
}

TEST_F(PerkTest, BuyingTheOnlyPrerequisiteOpensTheNextTier) {
  AddPerk(0, "Capacitor Banks", PerkType_::EnergyRegen);
  AddPerk(1, "Extended Cells", PerkType_::EnergyIncreaseCap).prereq = {0};
  Load();
  EXPECT_EQ(PerkManager::IsPerkAvailable(1), "Require: Capacitor Banks");
  ASSERT_EQ(PerkManager::PurchasePerk(0, true), "");
  EXPECT_EQ(PerkManager::IsPerkAvailable(1), "");
  // Opening the next tier must not alter the database's copy of the perk. If the prerequisite were
  // struck off there, the next level would start with this tier already open.
  EXPECT_TRUE(Velkin::GetDBPerk(1)->prereq == std::vector<int>{0});  // the database keeps its tree
}

TEST_F(PerkTest, ATooDearPerkIsRefusedByNameAndSpendsNothing) {
  // The 200 coins are at hand, but only 50 of the 80 gears. The refusal names the resource that
  // falls short, and the coins must stay whole too: a price is paid in full or not at all.
  AddPerk(0, "Rail Foundry", PerkType_::LifeRegen, {200, 80, 0});
  Load();
  EXPECT_EQ(PerkManager::PurchasePerk(0, true), "Insufficient Gears");
  EXPECT_EQ(Purse(), (std::vector<int>{500, 50, 0}));
  EXPECT_EQ(PerkManager::GetPerkPoint(), 0);
  EXPECT_FALSE(PerkManager::IsPerkPurchased(0));
}

TEST_F(PerkTest, TheFirstWaveIsWaveOneForTheWaveGate) {
  AddPerk(0, "War Bonds", PerkType_::LifeRegen).minWave = 2;
  Load();
  auto* sm = vk::GameObject::Create("SpawnManager")->AddComponent<SpawnManager>();
  // The spawn manager counts waves from 0 and the perk's gate counts from 1. ID 0 is therefore
  // wave 1, still below minWave 2, and ID 1 is wave 2, which opens it.
  sm->currentWaveID = 0;
  Frame();
  EXPECT_EQ(PerkManager::IsPerkAvailable(0), "Unlocked at Wave 2");
  sm->currentWaveID = 1;
  EXPECT_EQ(PerkManager::IsPerkAvailable(0), "");
}

// ------------------------------------------------------------ every kind changes its number

struct PerkCase {
  const char* name;
  PerkType_ type;
  // Fills in the fields that this kind of perk uses. It runs before the level is loaded.
  std::function<void(Perk&)> configure;
  // A function rather than a value, because it is read once before and once after the purchase, in
  // a level that is built anew for every case.
  std::function<float()> number;  // the number the perk changes, as its reader sees it
  float before, after;
};

TEST_F(PerkTest, EachKindOfPerkChangesTheNumberItModifies) {
  // Looks the tower up on each call. The database gets a new kind 7 in every round, so a pointer
  // kept from an earlier round would be the wrong tower.
  const auto tower = [] { return static_cast<UnitTower*>(Velkin::GetDBTower(7)); };
  // Whole-number targets drop the fraction: a life cap of 20 + 5.9 gives 25, and 50 + 6.7 gears
  // give 56. Tower and ability perks scale by a share, as in 20 * (1 - 0.15) = 17 s, while the
  // energy perks add plainly: 0.5 + 0.25 = 0.75. GainLife has two equal values here, so its random
  // draw can only give 3.
  const std::vector<PerkCase> cases = {
      {"GainLife", PerkType_::GainLife, [](Perk& p) { p.value = p.valueAlt = 3; },
       [] { return float(GameControl::GetPlayerLife()); }, 10, 13},
      {"LifeCap", PerkType_::LifeCap, [](Perk& p) { p.value = 5.9f; },
       [] { return float(GameControl::GetPlayerLifeCap()); }, 20, 25},
      {"LifeRegen", PerkType_::LifeRegen, [](Perk& p) { p.value = 0.01f; }, [] { return PerkBonus::LifeRegen(); },
       0, 0.01f},
      {"LifeWaveClearedBonus", PerkType_::LifeWaveClearedBonus, [](Perk& p) { p.value = 1; },
       [] { return float(PerkBonus::LifeWaveCleared()); }, 0, 1},
      {"GainRsc", PerkType_::GainRsc, [](Perk& p) { p.valueRscList = {60, 6.7f, 0}; },
       [] { return float(ResourceManager::GetResourceList()[1].value); }, 50, 56},
      {"RscRegen", PerkType_::RscRegen, [](Perk& p) { p.valueRscList = {0.2f, 0.02f}; },
       [] { return PerkBonus::RscRegen()[0]; }, 0, 0.2f},
      {"RscGain", PerkType_::RscGain, [](Perk& p) { p.valueRscList = {0.05f, 0.05f}; },
       [] { return PerkBonus::RscGain()[1]; }, 0, 0.05f},
      {"RscCreepKilledGain", PerkType_::RscCreepKilledGain, [](Perk& p) { p.valueRscList = {0.1f, 0.1f}; },
       [] { return PerkBonus::RscCreepKilled()[0]; }, 0, 0.1f},
      {"RscWaveClearedGain", PerkType_::RscWaveClearedGain, [](Perk& p) { p.valueRscList = {0.15f}; },
       [] { return PerkBonus::RscWaveCleared()[0]; }, 0, 0.15f},
      {"RscResourceTowerGain", PerkType_::RscResourceTowerGain, [](Perk& p) { p.valueRscList = {0.25f}; },
       [] { return TowerPerks::RscTowerGain()[0]; }, 0, 0.25f},
      {"Tower", PerkType_::Tower, [](Perk& p) { p.stats.damageMin = 0.05f; },
       [tower] { return tower()->GetDamageMin(); }, 10, 10.5f},
      {"TowerSpecific", PerkType_::TowerSpecific,
       [](Perk& p) {
         p.itemIDList = {7};
         // A positive buildCost makes the tower cheaper: 60 * (1 - 0.1) = 54.
         p.buildCost = 0.1f;
       },
       [tower] { return float(tower()->GetCost()[0]); }, 60, 54},
      {"Ability", PerkType_::Ability, [](Perk& p) { p.abCooldown = 0.15f; },
       [] { return AbilityManager::GetAbilityList()[0].GetCooldown(); }, 20, 17},
      {"AbilitySpecific", PerkType_::AbilitySpecific,
       [](Perk& p) {
         p.itemIDList = {0};
         // Set on the minimum, read on the maximum: the same share applies to both ends, so 130 *
         // 1.2 = 156.
         p.effects.damageMin = 0.2f;
       },
       [] { return AbilityManager::GetAbilityList()[0].GetActiveEffect().damageMax; }, 130, 156},
      {"FPSWeapon", PerkType_::FPSWeapon, [](Perk& p) { p.stats.clipSize = 0.2f; },
       [] { return WeaponPerks::Bonus(WeaponPerkStat::ClipSize, 2); }, 0, 0.2f},
      {"FPSWeaponSpecific", PerkType_::FPSWeaponSpecific,
       [](Perk& p) {
         p.itemIDList = {1};
         // Unlike the cost and cooldown discounts, a shorter reload is written as a negative
         // share, and the bonus is handed back with its sign.
         p.stats.reloadDuration = -0.2f;
       },
       [] { return WeaponPerks::Bonus(WeaponPerkStat::ReloadDuration, 1); }, 0, -0.2f},
      {"EnergyRegen", PerkType_::EnergyRegen, [](Perk& p) { p.value = 0.25f; },
       [] { return AbilityManager::GetEnergyRate(); }, 0.5f, 0.75f},
      {"EnergyIncreaseCap", PerkType_::EnergyIncreaseCap, [](Perk& p) { p.value = 25; },
       [] { return AbilityManager::GetEnergyFull(); }, 100, 125},
      {"EnergyCreepKilledBonus", PerkType_::EnergyCreepKilledBonus, [](Perk& p) { p.value = 1; },
       [] { return PerkBonus::EnergyCreepKilled(); }, 0, 1},
      {"EnergyWaveClearedBonus", PerkType_::EnergyWaveClearedBonus, [](Perk& p) { p.value = 10; },
       [] { return PerkBonus::EnergyWaveCleared(); }, 0, 10},
      {"NewAbility", PerkType_::NewAbility, [](Perk& p) { p.itemIDList = {5}; },
       [] { return float(AbilityManager::GetAbilityCount()); }, 1, 2},
  };
  for (const PerkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's lists outlast the engine shutdown at the end of each round. Without clearing
    // them, the next round would add abilities and perks with the same IDs a second time.
    abilityDB.clear();
    perkDB.clear();
    AbilityEffect barrage;
    barrage.damageMin = 90;
    barrage.damageMax = 130;
    AddAbility(0, "Artillery Barrage", 40, 20, barrage);
    // Kept out of the bar at the start, so the ability count is 1 before the NewAbility perk and 2
    // after it.
    AddAbility(5, "Precision Strike", 45, 30, barrage).disableInAbilityManager = true;
    c.configure(AddPerk(0, c.name, c.type));
    towerDB = {TowerKind(7)};
    Load([](AbilityManager& am) { am.energyRate = 0.5f; });
    // Checks the starting number as well, so a bonus left over from an earlier round would show up
    // here and not pass for this perk's work.
    EXPECT_FLOAT_EQ(c.number(), c.before);
    // This purchase is paid for, and the default price is in coins. The GainRsc case therefore
    // reads the gears, where the gain stands alone: 50 + 6 = 56.
    ASSERT_EQ(PerkManager::PurchasePerk(0, true), "");
    EXPECT_FLOAT_EQ(c.number(), c.after);
    // Takes the level down inside the loop, so that the next Load builds a new one in which no
    // perk has been bought.
    vk::Engine::Shutdown();
  }
}

TEST_F(PerkTest, BonusesAddUpGlobalAndSpecificPerKind) {
  Perk& a = AddPerk(0, "Sentry Drills", PerkType_::TowerSpecific);
  a.itemIDList = {0};
  a.stats.damageMin = 0.1f;
  Perk& b = AddPerk(1, "Heavy Drills", PerkType_::TowerSpecific);
  // Tower 0 is named by both specific perks, tower 8 only by this one, and tower 3 by neither.
  // With the general 0.05 on top that gives 0.1 + 0.2 + 0.05 = 0.35, then 0.2 + 0.05 = 0.25, and
  // 0.05 alone.
  b.itemIDList = {0, 8};
  b.stats.damageMin = 0.2f;
  AddPerk(2, "Calibrated Sights", PerkType_::Tower).stats.damageMin = 0.05f;
  Perk& gain = AddPerk(3, "Quartermaster", PerkType_::RscGain);
  gain.valueRscList = {0.1f, 0.2f};
  gain.repeatable = true;
  Load();
  for (int id : {0, 1, 2}) ASSERT_EQ(PerkManager::PurchasePerk(id, false), "");
  EXPECT_FLOAT_EQ(PerkManager::GetTowerDamage(0), 0.35f);
  EXPECT_FLOAT_EQ(PerkManager::GetTowerDamage(8), 0.25f);
  EXPECT_FLOAT_EQ(PerkManager::GetTowerDamage(3), 0.05f);
  // TowerPerks is the other way to ask for this bonus and must give the same sum as PerkManager.
  EXPECT_FLOAT_EQ(TowerPerks::Bonus(TowerPerkStat::Damage, 0), 0.35f);

  // A repeatable perk is bought again and again, never marked, counted each time.
  EXPECT_EQ(PerkManager::PurchasePerk(3, false), "");
  EXPECT_EQ(PerkManager::PurchasePerk(3, false), "");
  // Two purchases of 0.1 and 0.2 add up to 0.2 and 0.4. The perk lists two values for three
  // resources, and the one it leaves out gets 0.
  EXPECT_EQ(PerkManager::GetRscGain(), (std::vector<float>{0.2f, 0.4f, 0}));
  EXPECT_FALSE(PerkManager::IsPerkPurchased(3));
  // Three single purchases and two of the repeatable perk make 5 points, yet the list of purchased
  // IDs below holds the repeatable one only once.
  EXPECT_EQ(PerkManager::GetPerkPoint(), 5);
  EXPECT_EQ(PM().purchasedIDList, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(PerkTest, EffectRecordsScaleByTheirFamilysBonus) {
  Perk& slowPerk = AddPerk(0, "Cryo", PerkType_::TowerSpecific);
  slowPerk.itemIDList = {2};
  // A slow multiplier works the other way round from most numbers, since a smaller one slows more.
  // The bonus is therefore taken off, 0.5 * (1 - 0.2) = 0.4, while the duration grows: 2 * 1.5 = 3
  // s.
  slowPerk.stats.slow.slowMultiplier = 0.2f;
  slowPerk.stats.slow.duration = 0.5f;
  slowPerk.stats.stun.chance = 0.25f;
  slowPerk.stats.instantKill.HPThreshold = 0.2f;
  Load();
  ASSERT_EQ(PerkManager::PurchasePerk(0, false), "");
  Slow slow(0.5f, 2);
  // The second argument is the ID of the tower or weapon, and the last one picks the family: 0 for
  // towers, 1 for weapons.
  PerkManager::ModifySlowWithPerkBonus(slow, 2, 0);
  EXPECT_FLOAT_EQ(slow.slowMultiplier, 0.4f);
  EXPECT_FLOAT_EQ(slow.duration, 3);
  Stun stun(0.2f, 1);
  PerkManager::ModifyStunWithPerkBonus(stun, 2, 0);
  // The chance grows by a share of itself, 0.2 * 1.25 = 0.25, and not by adding 0.25 to it.
  EXPECT_FLOAT_EQ(stun.chance, 0.25f);
  InstantKill ik(0.1f, 0.3f);
  PerkManager::ModifyInstantKillWithPerkBonus(ik, 2, 0);
  // Only the threshold has a bonus here: 0.3 * 1.2 = 0.36.
  EXPECT_FLOAT_EQ(ik.HPThreshold, 0.36f);
  Slow weaponSlow(0.5f, 2);
  PerkManager::ModifySlowWithPerkBonus(weaponSlow, 2, 1);  // weapons of the same id have no bonus
  EXPECT_FLOAT_EQ(weaponSlow.slowMultiplier, 0.5f);
}

TEST_F(PerkTest, GainLifeDrawsBetweenItsTwoValuesBothIncluded) {
  Perk& medics = AddPerk(0, "Field Medics", PerkType_::GainLife);
  medics.value = 1;
  medics.valueAlt = 3;
  // A perk that is not repeatable would be refused as purchased on the second turn of the loop.
  medics.repeatable = true;
  Load();
  std::vector<int> gains;
  for (int i = 0; i < 200; ++i) {
    const int before = GameControl::GetPlayerLife();
    // With false the perk is not paid for. At 10 coins each, a purse of 500 would run dry after 50
    // of the 200 purchases.
    ASSERT_EQ(PerkManager::PurchasePerk(0, false), "");
    gains.push_back(GameControl::GetPlayerLife() - before);
    // Puts the life back to 10 each time. Otherwise the gains would soon reach the life cap of 20,
    // and a draw cut short by it would be measured as too small or as nothing.
    GameControl::instance->playerLife = 10;
  }
  for (int g : gains) EXPECT_TRUE(g >= 1 && g <= 3) << g;
  EXPECT_NE(std::find(gains.begin(), gains.end(), 1), gains.end());
  EXPECT_NE(std::find(gains.begin(), gains.end(), 2), gains.end());
}

// ------------------------------------------------------------ unlocks

TEST_F(PerkTest, AnUnlockReachesTheAbilityBarAndAnEmptyOrUnknownOneReachesNothing) {
  AbilityEffect e;
  e.damageMin = e.damageMax = 500;
  AddAbility(5, "Precision Strike", 45, 30, e).disableInAbilityManager = true;
  AddPerk(0, "Strike Authorisation", PerkType_::NewAbility).itemIDList = {5};
  // This perk names no item at all, and the next one names an ID that the database lacks. Both
  // purchases still succeed below; they unlock nothing and leave a log line saying why.
  AddPerk(1, "Empty Promise", PerkType_::NewTower);
  AddPerk(2, "Lost Blueprint", PerkType_::NewFPSWeapon).itemIDList = {77};
  Load();
  EXPECT_EQ(AbilityManager::GetAbilityCount(), 0);
  std::vector<std::string> added;
  std::function<void(Ability&)> onNew = [&](Ability& a) { added.push_back(a.name); };
  // Subscribed after Load, so only unlocks made by the purchases are recorded. The handler writes
  // into locals of this test, so the event is cleared again before they go out of scope.
  Velkin::onNewAbilityE.Subscribe(Velkin::NewAbilityHandler::Bind(onNew));
  vk::LogCapture capture;
  for (int id : {0, 1, 2}) ASSERT_EQ(PerkManager::PurchasePerk(id, false), "");
  Velkin::onNewAbilityE.Clear();
  EXPECT_EQ(added, (std::vector<std::string>{"Precision Strike"}));
  ASSERT_EQ(AbilityManager::GetAbilityCount(), 1);
  EXPECT_EQ(AbilityManager::GetAbilityList()[0].name, "Precision Strike");
  EXPECT_NE(&AbilityManager::GetAbilityList()[0], Velkin::GetDBAbility(5));  // the bar plays with its own copy
  // Each kind of unlock has its own list. Only the ability was found, so the tower and weapon
  // lists stay empty although their perks were bought.
  EXPECT_EQ(PerkManager::GetUnlockedAbilityList().size(), 1u);
  EXPECT_TRUE(PerkManager::GetUnlockedTowerList().empty());
  EXPECT_TRUE(PerkManager::GetUnlockedWeaponList().empty());
  EXPECT_TRUE(capture.Has("perk \"Empty Promise\" names no tower to unlock: nothing unlocked"));
  EXPECT_TRUE(capture.Has(
      "perk \"Lost Blueprint\" names first-person weapon ID 77, which the database lacks: nothing unlocked"));
}

// The Rail Lancer is not in the build bar until its perk: bought in play it
// joins the bar at once, and bought in an earlier game it is there when the
// level starts.
TEST_F(PerkTest, ATowerUnlockJoinsTheBuildBarInPlayAndAtTheNextStart) {
  UnitTower* sentry = TowerKind(0);
  UnitTower* lancer = TowerKind(9);
  // Keeps the lancer out of the build bar without taking it out of the database, where the perk
  // has to find it by its ID. The bar therefore starts with the sentry alone.
  lancer->disableInBuildManager = true;
  towerDB = {sentry, lancer};
  AddPerk(0, "Rail Foundry", PerkType_::NewTower).itemIDList = {9};
  // Load builds this along with the level, so both games in this test get a build manager of their
  // own.
  alsoBuild = [] { vk::GameObject::Create("BuildManager")->AddComponent<BuildManager>(); };
  // Saving lets the first game record the purchase, and loading lets the second one apply it. The
  // second half of the test needs both.
  const auto withBuildManager = [](PerkManager& pm) { pm.enableSave = pm.enableLoad = true; };
  Load({}, withBuildManager);
  ASSERT_EQ(BuildManager::GetTowerList().size(), 1u);
  std::vector<int> offered;
  std::function<void(UnitTower&)> onNew = [&](UnitTower& t) { offered.push_back(t.prefabID); };
  Velkin::onNewBuildableTowerE.Subscribe(Velkin::NewBuildableTowerHandler::Bind(onNew));
  ASSERT_EQ(PerkManager::PurchasePerk(0, true), "");
  Velkin::onNewBuildableTowerE.Clear();
  EXPECT_EQ(offered, (std::vector<int>{9}));
  ASSERT_EQ(BuildManager::GetTowerList().size(), 2u);
  // The unlocked tower is added behind the ones already in the bar, so the sentry keeps its place.
  EXPECT_EQ(BuildManager::GetTowerList()[1]->GetPrefabID(), 9);
  // Ends the first game and its build bar. What the second game knows of the purchase can come
  // only from the player store.
  vk::Engine::Shutdown();

  Load({}, withBuildManager);  // the store (in memory here) still holds the purchase
  ASSERT_EQ(BuildManager::GetTowerList().size(), 2u);
  EXPECT_EQ(BuildManager::GetTowerList()[1]->GetPrefabID(), 9);
}

// A weapon the level keeps out of first-person mode comes into it with a
// perk: at once when bought in play, and from the start of the next game.
TEST_F(PerkTest, AWeaponUnlockJoinsTheFirstPersonWeapons) {
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  const std::vector<FPSWeapon*>* shipped = FPSWeaponDB::Load();
  ASSERT_NE(shipped, nullptr);
  // The test uses the shipped weapons, so the perk's ID 2 and the rig's list below refer to
  // weapons that really exist in the database.
  weaponDB = *shipped;
  AddPerk(0, "Rail Armoury", PerkType_::NewFPSWeapon).itemIDList = {2};
  alsoBuild = [] {
    vk::GameObject* root = vk::GameObject::Create("FPSRig");
    vk::GameObject* pivot = vk::GameObject::Create("WeaponPivot", root);
    auto* rig = root->AddComponent<FPSControl>();
    rig->weaponPivot = &pivot->transform();
    // The rig leaves weapon 2 out at the start. The perk has to override this list, both during
    // play and when a later game starts with the same setting.
    rig->unavailableIDList = {2};
  };
  const auto kept = [](PerkManager& pm) { pm.enableSave = pm.enableLoad = true; };
  // Goes through FPSControl::instance on every call, because the second Load builds a new rig and
  // the first one is gone by then.
  const auto weapons = [] {
    std::vector<int> ids;
    for (const FPSWeapon* w : FPSControl::instance->weaponList) ids.push_back(w->prefabID);
    return ids;
  };
  Load({}, kept);
  EXPECT_EQ(weapons(), (std::vector<int>{0, 1}));
  ASSERT_EQ(PerkManager::PurchasePerk(0, true), "");
  EXPECT_EQ(weapons(), (std::vector<int>{0, 1, 2}));
  EXPECT_NE(FPSControl::instance->weaponList.back(), Velkin::GetDBFpsWeapon(2));  // a copy on the rig
  vk::Engine::Shutdown();

  Load({}, kept);
  EXPECT_EQ(weapons(), (std::vector<int>{0, 1, 2}));
}

// ------------------------------------------------------------ the player store

class StoredPerks : public PerkTest {
 protected:
  // The base clears the progress before the store is opened on the folder. Each test has a new
  // folder, so the opened store starts without purchases.
  void SetUp() override {
    PerkTest::SetUp();
    ASSERT_TRUE(vk::Store().Open(dir.str()));
  }
  // The store is closed while its folder still exists: `dir` is a member and is removed only when
  // the fixture itself is destroyed, after this function.
  void TearDown() override {
    vk::Store().Close();
    PerkTest::TearDown();
  }
  // Both switches are set before the perk manager starts, so stored purchases are restored within
  // this call.
  void LoadSaving() {
    Load({}, [](PerkManager& pm) {
      pm.enableSave = true;
      pm.enableLoad = true;
    });
  }
  velkin_test::ScratchDir dir{"velkin-perks"};
};

TEST_F(StoredPerks, PurchasesAreStoredAtOnceAndTheNextGameBuysThemAgainInListOrder) {
  for (int id = 0; id < 9; ++id) AddPerk(id, "Perk " + std::to_string(id), PerkType_::EnergyIncreaseCap).value = 1;
  std::vector<int> bought;
  std::function<void(Perk&)> onBought = [&](Perk& p) { bought.push_back(p.ID); };
  LoadSaving();
  // Perk 7 is bought before perk 3, so the stored order, 7 then 3, differs from the list order.
  // This lets the second half of the test tell which of the two the restoring follows.
  ASSERT_EQ(PerkManager::PurchasePerk(7, true), "");
  ASSERT_EQ(PerkManager::PurchasePerk(3, true), "");
  EXPECT_FALSE(vk::Store().HasPendingWrites());  // on disk already
  EXPECT_EQ(vk::Store().GetInt("Velkin_UnlockedPerkCount"), 2);
  EXPECT_EQ(vk::Store().GetInt("Velkin_UnlockedPerk_ID_0"), 7);
  EXPECT_EQ(vk::Store().GetInt("Velkin_UnlockedPerk_ID_1"), 3);
  vk::Engine::Shutdown();

  // The next game starts from the database and the stored identifiers.
  Velkin::onPerkPurchasedE.Subscribe(Velkin::PerkPurchasedHandler::Bind(onBought));
  // Taken just before the second game starts. If restoring went through the normal saving, this
  // count would rise.
  const std::uint64_t commits = vk::Store().CommitCount();
  LoadSaving();
  Velkin::onPerkPurchasedE.Clear();
  EXPECT_EQ(bought, (std::vector<int>{3, 7}));
  EXPECT_EQ(PerkManager::GetPerkPoint(), 2);
  // Each of the two restored perks adds 1 to the cap of 100.
  EXPECT_FLOAT_EQ(AbilityManager::GetEnergyFull(), 102);
  EXPECT_TRUE(PerkManager::IsPerkPurchased(7));
  EXPECT_EQ(Purse(), (std::vector<int>{500, 50, 0}));  // bought again without paying
  EXPECT_EQ(vk::Store().CommitCount(), commits);       // and nothing written for it
}

TEST_F(StoredPerks, RestoringSkipsRepeatedAndUnknownEntriesWithALogLine) {
  AddPerk(0, "Capacitor Banks", PerkType_::EnergyRegen).value = 0.25f;
  AddPerk(1, "Extended Cells", PerkType_::EnergyIncreaseCap).value = 25;
  vk::PlayerStore& store = vk::Store();
  // Four entries: a known perk, an unknown one, the first one repeated, and another known one
  // behind them. The last shows that a skipped entry does not stop the rest from being restored.
  store.SetInt("Velkin_UnlockedPerkCount", 4);
  store.SetInt("Velkin_UnlockedPerk_ID_0", 1);
  store.SetInt("Velkin_UnlockedPerk_ID_1", 40);
  store.SetInt("Velkin_UnlockedPerk_ID_2", 1);
  store.SetInt("Velkin_UnlockedPerk_ID_3", 0);
  vk::LogCapture capture;
  LoadSaving();
  // One point each for perks 1 and 0. Neither the repeat nor the unknown ID earns a point, and the
  // cap rises by 25 once, to 125 and not 150.
  EXPECT_EQ(PerkManager::GetPerkPoint(), 2);
  EXPECT_FLOAT_EQ(AbilityManager::GetEnergyFull(), 125);
  EXPECT_FLOAT_EQ(PerkManager::GetEnergyRegenModifier(), 0.25f);
  EXPECT_TRUE(capture.Has("stored perk ID 1 (entry 2) repeats an earlier entry: skipped"));
  EXPECT_TRUE(capture.Has("stored perk ID 40 is not offered in this level: not applied"));
  // The unknown one is kept for the levels that offer it.
  EXPECT_EQ(PM().purchasedIDList, (std::vector<int>{1, 40, 0}));
}

TEST_F(StoredPerks, WithoutSaveAndLoadTheStoreIsLeftAlone) {
  AddPerk(0, "Capacitor Banks", PerkType_::EnergyRegen).value = 0.25f;
  vk::Store().SetInt("Velkin_UnlockedPerkCount", 1);
  vk::Store().SetInt("Velkin_UnlockedPerk_ID_0", 0);
  // Loads with saving and loading left off, so the perk in the store brings no point. The same
  // perk can then be bought as if for the first time.
  Load();
  EXPECT_EQ(PerkManager::GetPerkPoint(), 0);
  ASSERT_EQ(PerkManager::PurchasePerk(0, true), "");
  EXPECT_EQ(vk::Store().GetInt("Velkin_UnlockedPerkCount"), 1);
  // Clearing removes both the count and the entries from the store, even though this level does
  // not save.
  PerkManager::ClearProgress();
  EXPECT_FALSE(vk::Store().HasKey("Velkin_UnlockedPerkCount"));
  EXPECT_FALSE(vk::Store().HasKey("Velkin_UnlockedPerk_ID_0"));
}

}  // namespace
}  // namespace td
