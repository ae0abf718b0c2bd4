// Towers: building and upgrading take their time and their price, a sale
// refunds once, and each kind of tower does its job (area pulse, resource
// payout, mine blast), described in the tower panel's words.
#include <string>
#include <vector>

#include "combat_fixture.h"
#include "ui/tower_text.h"
#include "core/perk_bonus.h"
#include "units/unit_perks.h"

namespace td {
namespace {

using testing::Battlefield;

// Puts towers through simulated time and checks what they leave behind: the purse, the tower's
// worth, creep hit points, panel text and event counts. The fixture hooks one counter object to
// six tower events before a test and unhooks it afterwards, so the counts belong to that test
// alone. A typical test makes a tower, calls Build, Upgrade or Sell, lets time pass with Seconds
// and then reads Purse and the counters. Expected balances start from a purse of 100 coins and 10
// gears. The tests with perks also install global bonus sources and empty those slots again at
// their end.
struct Events {
  int constructing = 0, constructed = 0, upgrading = 0, upgraded = 0, sold = 0, destroyed = 0;
  void OnConstructing(UnitTower&) { ++constructing; }
  void OnConstructed(UnitTower&) { ++constructed; }
  void OnUpgrading(UnitTower&) { ++upgrading; }
  void OnUpgraded(UnitTower&) { ++upgraded; }
  void OnSold(UnitTower&) { ++sold; }
  void OnDestroyed(UnitTower&) { ++destroyed; }
};

class TowerTest : public Battlefield {
 protected:
  void SetUp() override {
    Battlefield::SetUp();
    // The handlers keep the address of ev, a member of the fixture, so these subscriptions must
    // not outlast the test.
    Velkin::onTowerConstructingE.Subscribe(Velkin::TowerConstructingHandler::Of<&Events::OnConstructing>(&ev));
    Velkin::onTowerConstructedE.Subscribe(Velkin::TowerConstructedHandler::Of<&Events::OnConstructed>(&ev));
    Velkin::onTowerUpgradingE.Subscribe(Velkin::TowerUpgradingHandler::Of<&Events::OnUpgrading>(&ev));
    Velkin::onTowerUpgradedE.Subscribe(Velkin::TowerUpgradedHandler::Of<&Events::OnUpgraded>(&ev));
    Velkin::onTowerSoldE.Subscribe(Velkin::TowerSoldHandler::Of<&Events::OnSold>(&ev));
    Velkin::onTowerDestroyedE.Subscribe(Velkin::TowerDestroyedHandler::Of<&Events::OnDestroyed>(&ev));
  }
  void TearDown() override {
    // Unsubscribe gets a newly made handler, not the one from SetUp, so method and object must
    // mirror the subscription line for line. The base fixture goes last, the reverse of SetUp.
    Velkin::onTowerConstructingE.Unsubscribe(Velkin::TowerConstructingHandler::Of<&Events::OnConstructing>(&ev));
    Velkin::onTowerConstructedE.Unsubscribe(Velkin::TowerConstructedHandler::Of<&Events::OnConstructed>(&ev));
    Velkin::onTowerUpgradingE.Unsubscribe(Velkin::TowerUpgradingHandler::Of<&Events::OnUpgrading>(&ev));
    Velkin::onTowerUpgradedE.Unsubscribe(Velkin::TowerUpgradedHandler::Of<&Events::OnUpgraded>(&ev));
    Velkin::onTowerSoldE.Unsubscribe(Velkin::TowerSoldHandler::Of<&Events::OnSold>(&ev));
    Velkin::onTowerDestroyedE.Unsubscribe(Velkin::TowerDestroyedHandler::Of<&Events::OnDestroyed>(&ev));
    Battlefield::TearDown();
  }

  // Two levels costing 10 coins + 2 gears, then 20 coins; a second's build each.
  static std::vector<UnitStat> TwoLevels() {
    UnitStat a = Level(5), b = Level(8);
    a.cost = {10, 2};
    b.cost = {20};  // padded to one entry per resource at set-up
    a.buildDuration = b.buildDuration = 1;
    // The sale tests time their steps against this half second: 0.2 s in is too early for a
    // refund, 0.7 s is past it.
    a.unBuildDuration = b.unBuildDuration = 0.5f;
    return {a, b};
  }

  Events ev;
};

TEST_F(TowerTest, ConstructionTakesItsDurationAndRaisesItsEvents) {
  UnitTower* t = Tower(TowerType_::Block, TwoLevels());
  // The worth starts as the first level's cost, before Build is called.
  EXPECT_EQ(t->value, (std::vector<int>{10, 2}));
  EXPECT_EQ(t->stats[1].cost, (std::vector<int>{20, 0}));
  t->Build(false);
  EXPECT_TRUE(t->IsInConstruction());
  EXPECT_EQ(ev.constructing, 1);
  Seconds(0.5);
  EXPECT_NEAR(t->GetBuildProgress(), 0.5f, 0.05f);
  EXPECT_EQ(ev.constructed, 0);
  // 0.5 + 0.6 = 1.1 s, just past the one-second build. Progress then reads 0 rather than 1, so a
  // finished tower has to be recognised by IsInConstruction and not by its progress.
  Seconds(0.6);
  EXPECT_FALSE(t->IsInConstruction());
  EXPECT_FLOAT_EQ(t->GetBuildProgress(), 0);  // no construction running
  EXPECT_EQ(ev.constructed, 1);
  EXPECT_EQ(ev.upgrading + ev.upgraded, 0);
}

TEST_F(TowerTest, UpgradeWithinAKindSpendsThePriceAndGrowsTheWorth) {
  UnitTower* t = Tower(TowerType_::Block, TwoLevels());
  EXPECT_EQ(t->ReadyToBeUpgrade(), 1);
  EXPECT_EQ(t->GetCost(), (std::vector<int>{20, 0}));
  EXPECT_EQ(t->Upgrade(), "");
  // Price, level and worth change at the call, before the build time has passed: 100 - 20 leaves
  // 80 coins, and the worth grows from 10 to 30. Only the upgraded event waits for the second to
  // run out.
  EXPECT_EQ(Purse(), (std::vector<int>{80, 10}));
  EXPECT_EQ(t->GetLevel(), 2);
  // Levels count from 1, while the active stat is an index from 0.
  EXPECT_EQ(t->currentActiveStat, 1);
  EXPECT_EQ(t->value, (std::vector<int>{30, 2}));
  EXPECT_EQ(ev.upgrading, 1);
  Seconds(1.1);
  EXPECT_EQ(ev.upgraded, 1);
  EXPECT_EQ(ev.constructed, 0);

  EXPECT_EQ(t->ReadyToBeUpgrade(), 0);
  // The capture must be open before the calls below, since asking for a price at the top level
  // logs a message and answers an empty list, not zeros.
  vk::LogCapture log;
  EXPECT_EQ(t->Upgrade(), "Tower is at maximum level!");
  EXPECT_TRUE(t->GetCost().empty());
  EXPECT_TRUE(log.Has("no next level tower?"));
  EXPECT_EQ(Purse(), (std::vector<int>{80, 10}));
}

TEST_F(TowerTest, UpgradeThatCannotBePaidChangesNothing) {
  UnitTower* t = Tower(TowerType_::Block, TwoLevels());
  // One coin short of the 20 needed. The refusal comes back as text; an empty string means the
  // upgrade went through.
  ResourceManager::GetResourceList()[0].value = 19;
  EXPECT_EQ(t->Upgrade(), "Insufficient Resource");
  EXPECT_EQ(t->GetLevel(), 1);
  EXPECT_EQ(t->value, (std::vector<int>{10, 2}));
  EXPECT_EQ(Purse(), (std::vector<int>{19, 10}));
  EXPECT_FALSE(t->IsInConstruction());
}

// A perk manager that only discounts upgrades.
struct UpgradeDiscount : vk::Component, TowerPerkSource {
  VK_COMPONENT(UpgradeDiscount)
 public:
  float GetTowerBonus(TowerPerkStat stat, int) const override {
    // A fraction of the price, not an amount: 0.2 turns 10 coins into 10 x (1 - 0.2) = 8.
    return stat == TowerPerkStat::UpgradeCost ? 0.2f : 0.0f;
  }
  Stun ModifyStunWithPerkBonus(Stun s, int, int) const override { return s; }
  Slow ModifySlowWithPerkBonus(Slow s, int, int) const override { return s; }
  Dot ModifyDotWithPerkBonus(Dot d, int, int) const override { return d; }
  InstantKill ModifyInstantKillWithPerkBonus(InstantKill i, int, int) const override { return i; }
};

TEST_F(TowerTest, DiscountLowersThePriceButNotTheWorth) {
  auto* perks = vk::GameObject::Create("PerkManager")->AddComponent<UpgradeDiscount>();
  TowerPerks::Install(perks, perks);
  std::vector<UnitStat> levels = TwoLevels();
  levels[1].cost = {10, 0};
  UnitTower* t = Tower(TowerType_::Block, levels);
  EXPECT_EQ(t->GetCost(), (std::vector<int>{8, 0}));
  ASSERT_EQ(t->Upgrade(), "");
  EXPECT_EQ(Purse(), (std::vector<int>{92, 10}));
  // The worth grows by the listed 10, not the 8 paid: 10 + 10 = 20. Refunds are reckoned from the
  // worth, so the two must be kept apart.
  EXPECT_EQ(t->value, (std::vector<int>{20, 2}));
  TowerPerks::Install(nullptr, nullptr);
}

TEST_F(TowerTest, UpgradeIntoAnotherKindTakesTheOldTowersPlaceAndWorth) {
  UnitTower* cannon = TowerTemplate(TowerType_::Turret, {Level(10)});
  UnitTower* frost = TowerTemplate(TowerType_::Block, {Level(3)});
  cannon->stats[0].cost = {30, 0};
  frost->stats[0].cost = {40, 5};
  UnitTower* t = TowerTemplate(TowerType_::Block, {Level(5)}, {4, 0, 2});
  t->stats[0].cost = {10, 2};
  // The argument of GetCost and Upgrade is an index into this list, so 1 picks frost and its price
  // of 40 coins and 5 gears.
  t->nextLevelTowerList = {cannon, frost};
  t->gameObject()->SetActive(true);
  t->InitTower(7);

  EXPECT_EQ(t->ReadyToBeUpgrade(), 2);
  EXPECT_EQ(t->GetCost(1), (std::vector<int>{40, 5}));
  EXPECT_EQ(t->Upgrade(1), "");
  EXPECT_EQ(Purse(), (std::vector<int>{60, 5}));

  std::vector<UnitTower*> towers = vk::FindObjectsOfType<UnitTower>();
  // The old tower is gone and the two templates are not found, so one tower is left. The assert
  // also guards the index below.
  ASSERT_EQ(towers.size(), 1u);
  UnitTower* now = towers[0];
  EXPECT_EQ(now->type, TowerType_::Block);
  // Both the old tower and frost are of type Block; the damage of 3 instead of 5 is what tells
  // them apart.
  EXPECT_FLOAT_EQ(now->stats[0].damageMin, 3);
  // Level, id, place and worth carry over. The level goes on to 2 although frost has a single stat
  // entry, and the worth is 10 + 40 coins and 2 + 5 gears.
  EXPECT_EQ(now->GetLevel(), 2);
  EXPECT_EQ(now->instanceID, 7);
  EXPECT_EQ(now->value, (std::vector<int>{50, 7}));
  EXPECT_EQ(now->transform().position(), glm::vec3(4, 0, 2));
  EXPECT_TRUE(now->IsInConstruction());
  EXPECT_EQ(ev.upgrading, 1);
  // Being replaced does not count as being destroyed.
  EXPECT_EQ(ev.destroyed, 0);
}

// The refund is paid once, at the end of the teardown, whatever the player
// clicks in between; a tower destroyed mid-sale is not paid for.
TEST_F(TowerTest, SaleRefundsOnceAtTheEndOfTheTeardown) {
  UnitTower* t = Tower(TowerType_::Block, TwoLevels());
  // An odd worth shows the rounding: half of 15 is 7.5 and pays 7, half of 4 pays 2, hence 107 and
  // 12 below.
  t->value = {15, 4};
  t->Sell();
  // A teardown raises the same constructing event as a build, but its end is reported as sold, not
  // constructed.
  EXPECT_EQ(ev.constructing, 1);
  EXPECT_TRUE(t->IsInConstruction());
  t->Sell();
  Seconds(0.2);
  t->Sell();
  EXPECT_EQ(Purse(), (std::vector<int>{100, 10}));
  Seconds(0.5);
  EXPECT_EQ(Purse(), (std::vector<int>{107, 12}));
  EXPECT_EQ(ev.sold, 1);
  EXPECT_EQ(ev.constructed + ev.destroyed, 0);
  Seconds(0.5);
  EXPECT_EQ(Purse(), (std::vector<int>{107, 12}));
  EXPECT_EQ(ev.sold, 1);
  EXPECT_TRUE(vk::FindObjectsOfType<UnitTower>().empty());

  UnitTower* second = Tower(TowerType_::Block, TwoLevels());
  second->Sell();
  // Destroyed during the teardown, so the pending sale must be dropped. The sold count stays at
  // the 1 from the first tower.
  second->Destroyed(0);
  Seconds(1);
  EXPECT_EQ(ev.destroyed, 1);
  EXPECT_EQ(ev.sold, 1);
  EXPECT_EQ(Purse(), (std::vector<int>{107, 12}));

  UnitTower* keeper = Tower(TowerType_::Block, TwoLevels());
  keeper->canBeSold = false;
  keeper->Sell();
  EXPECT_FALSE(keeper->IsInConstruction());
}

// A tower sold while it is still going up is torn down from there: it is
// never reported built, stays under construction until it is gone, and is
// refunded once.
TEST_F(TowerTest, SaleDuringConstructionTearsDownWithoutFinishingTheBuild) {
  UnitTower* t = Tower(TowerType_::Block, TwoLevels());
  t->Build(false);
  Seconds(0.5);
  t->Sell();
  // Samples at 0.1 to 0.4 s after the sale, all inside the half-second teardown.
  for (int i = 0; i < 4; ++i) {
    Seconds(0.1);
    EXPECT_EQ(t->construction, UnitTower::Construction_::Deconstructing);
  }
  // Runs past both the end of the teardown and the moment the one-second build would have
  // finished, so a build still running underneath would show up as a constructed event. The refund
  // is half of 10 and 2.
  Seconds(1);
  EXPECT_EQ(ev.constructed, 0);
  EXPECT_EQ(ev.sold, 1);
  EXPECT_EQ(Purse(), (std::vector<int>{105, 11}));
  EXPECT_TRUE(vk::FindObjectsOfType<UnitTower>().empty());
}

TEST_F(TowerTest, ResourceTowerPaysTheListedAmountsEveryCooldown) {
  UnitStat s = Level(0, 2);
  s.rscGain = {5};
  UnitTower* t = Tower(TowerType_::Resource, {s});
  // The first payout comes after a full cooldown of 2 s, not at the start. By 6.1 s there have
  // been three, at 2, 4 and 6 s: 100 + 3 x 5 = 115.
  Seconds(1.9);
  EXPECT_EQ(Purse(), (std::vector<int>{100, 10}));
  Seconds(0.2);
  EXPECT_EQ(Purse(), (std::vector<int>{105, 10}));
  Seconds(4);
  EXPECT_EQ(Purse(), (std::vector<int>{115, 10}));
  // The one listed amount was padded to one entry per resource, with 0 for gears.
  EXPECT_EQ(t->stats[0].rscGain, (std::vector<int>{5, 0}));
}

// A perk manager whose perks raise every resource gain and, more, the payouts
// of resource towers.
struct GainPerks : vk::Component, TowerPerkSource, PerkBonusSource {
  VK_COMPONENT(GainPerks)
 public:
  // One entry per resource. The getters hand out references to these vectors, so they must live as
  // long as the component is installed.
  std::vector<float> gain{0.2f, 0.25f};
  std::vector<float> towerGain{0.5f, 0};
  // Kept at zero so that the purse moves by payouts alone.
  std::vector<float> regen{0, 0};
  float GetTowerBonus(TowerPerkStat, int) const override { return 0; }
  Stun ModifyStunWithPerkBonus(Stun s, int, int) const override { return s; }
  Slow ModifySlowWithPerkBonus(Slow s, int, int) const override { return s; }
  Dot ModifyDotWithPerkBonus(Dot d, int, int) const override { return d; }
  InstantKill ModifyInstantKillWithPerkBonus(InstantKill i, int, int) const override { return i; }
  const std::vector<float>& GetRscTowerGain() const override { return towerGain; }
  int GetLifeCapModifier() const override { return 0; }
  float GetLifeRegenModifier() const override { return 0; }
  const std::vector<float>& GetRscGain() const override { return gain; }
  const std::vector<float>& GetRscRegen() const override { return regen; }
};

TEST_F(TowerTest, ResourceTowerPerksRaiseEveryPayoutFromTheListedAmounts) {
  auto* perks = vk::GameObject::Create("PerkManager")->AddComponent<GainPerks>();
  TowerPerks::Install(perks, perks);
  PerkBonus::Install(perks, perks);
  UnitStat s = Level(0, 2);
  s.rscGain = {10, 4};
  UnitTower* t = Tower(TowerType_::Resource, {s});
  Seconds(2.1);
  // 10 x (1 + 0.2 + 0.5) and 4 x (1 + 0.25), cut toward zero.
  EXPECT_EQ(Purse(), (std::vector<int>{117, 15}));
  Seconds(2);
  // The second payout is again 17 and 5. Had the first raised the listed amounts themselves, the
  // bonus would compound and 17 would grow to 28.
  EXPECT_EQ(Purse(), (std::vector<int>{134, 20}));
  EXPECT_EQ(t->stats[0].rscGain, (std::vector<int>{10, 4}));
  TowerPerks::Install(nullptr, nullptr);
  PerkBonus::Install(nullptr, nullptr);
}

TEST_F(TowerTest, AreaTowerPulsesOnEveryCreepInRangeAndNoneOutside) {
  Unit* near1 = Creep({2, 0, 0});
  // A flyer, 3 units away: the pulse reaches air and ground alike within its range of 5.
  Unit* near2 = Creep({0, 0, -3}, 100, true);
  Unit* far = Creep({0, 0, 12});
  Tower(TowerType_::AOE, {Level(10, 1, 5)});
  // One pulse per second of cooldown: one by 1.05 s, two by 2.05 s, at 10 damage each.
  Seconds(1.05);
  EXPECT_FLOAT_EQ(near1->HP, 90);
  EXPECT_FLOAT_EQ(near2->HP, 90);
  EXPECT_FLOAT_EQ(far->HP, 100);
  Seconds(1);
  EXPECT_FLOAT_EQ(near1->HP, 80);
}

TEST_F(TowerTest, MineWaitsForAGroundCreepThenBlastsAndIsGone) {
  // Two distances matter: a creep within the range of 2 sets the mine off, and the blast then
  // reaches out to the aoeRadius of 4.
  UnitStat s = Level(60, 1, 2);
  s.aoeRadius = 4;
  UnitTower* mine = Tower(TowerType_::Mine, {s});
  // The mine's object is gone after the blast, so its end is read from the handle; the raw pointer
  // must not be used by then.
  const vk::Handle<UnitTower> alive(mine);
  mine->stats[0].buildDuration = 0.5f;
  mine->Build(false);
  Unit* flyer = Creep({0, 0, 1}, 100, true);
  Unit* walker = Creep({1, 0, 0});
  Seconds(0.3);  // still under construction: it does not go off
  EXPECT_FLOAT_EQ(walker->HP, 100);

  walker->transform().SetPosition({0, 0, 9});
  // At 3 units it lies between the two distances: too far to trigger the mine, near enough to be
  // hit later.
  Unit* bystander = Creep({3, 0, 0});
  Seconds(0.5);  // built, but only a flyer is over it
  EXPECT_FALSE(mine->destroyed);

  walker->transform().SetPosition({1.5f, 0, 0});
  Seconds(0.15);
  EXPECT_FALSE(alive);  // blown up, and its object gone
  // Both ground creeps take the full 60 from 100, at 1.5 and at 3 units. The flyer one unit away
  // neither triggers the mine nor is hurt by it.
  EXPECT_FLOAT_EQ(walker->HP, 40);
  EXPECT_FLOAT_EQ(bystander->HP, 40);
  EXPECT_FLOAT_EQ(flyer->HP, 100);
}

TEST_F(TowerTest, DescriptionsReadAsThePanelShowsThem) {
  UnitStat gun = Level(0);
  gun.damageMin = 4;
  gun.damageMax = 6;
  // Shown with one decimal, the half rounded up: 1.25 reads 1.3s.
  gun.cooldown = 1.25f;
  gun.aoeRadius = 1;
  gun.crit.chance = 0.15f;
  gun.stun = Stun(0.1f, 1);
  // The panel tells how long the slow lasts, 2.5 seconds, but not its strength of 0.5.
  gun.slow = Slow(0.5f, 2.5f);
  // Shown as a total: three ticks of 2 read as 6 over 3s.
  gun.dot = Dot(3, 1, 2);
  gun.shieldPierce = 0.25f;
  UnitTower* t = Tower(TowerType_::Turret, {gun});
  EXPECT_EQ(TowerStatsText(*t),
            "Damage:\t\t 4-6 (AOE)\nCooldown:\t 1.3s\n"
            "\n15% Chance to score critical hit\n10% Chance to stuns target\nSlows target for 2.5 seconds"
            "\nDamage target by 6 over 3s\n25% Chance to pierce shield");

  UnitStat aura = Level(0);
  aura.buff.damageBuff = 0.2f;
  aura.buff.rangeBuff = 0.1f;
  // A rate below 1 is turned into a waiting time: 0.5 HP a second reads as 1HP every 1 / 0.5 = 2
  // s.
  aura.buff.regenHP = 0.5f;
  UnitTower* support = Tower(TowerType_::Support, {aura});
  EXPECT_EQ(TowerStatsText(*support), "Damage Buff: 20%\nRange Buff: 10%\n\nRegen 1HP every 2s");

  EXPECT_EQ(TowerStatsText(*Tower(TowerType_::Resource, {Level(0)})), "Regenerate resource overtime");
  UnitStat custom = Level(0);
  // With this flag the written text replaces the generated one entirely, damage and cooldown lines
  // included.
  custom.useCustomDesp = true;
  custom.desp = "Hand written";
  EXPECT_EQ(TowerStatsText(*Tower(TowerType_::Turret, {custom})), "Hand written");
}

TEST_F(TowerTest, PriorityCyclesAndPriceHelpersRound) {
  UnitTower* t = Tower(TowerType_::Block, {Level(0)});
  t->targetPriority = Unit::TargetPriority_::Random;
  t->IterateTargetPriority(1);
  EXPECT_EQ(t->targetPriority, Unit::TargetPriority_::Nearest);
  t->IterateTargetPriority(-1);
  EXPECT_EQ(t->targetPriority, Unit::TargetPriority_::Random);

  // Prices round to the nearest whole number, halves to the even one: 12.5 gives 12 and 13.5 gives
  // 14.
  EXPECT_EQ(tower_price::Scaled({25, 27, 10}, 0.5f), (std::vector<int>{12, 14, 5}));
  // Refunds are cut instead: 7.5 gives 7 and 1.5 gives 1, where the rule for prices would have
  // given 8 and 2.
  EXPECT_EQ(tower_price::Refund({15, 3, 0}, 0.5f), (std::vector<int>{7, 1, 0}));
}

}  // namespace
}  // namespace td
