// A unit's health, shield, status effects and buffs, as the player sees them
// land: what kills, what a miss leaves alone, which buff wins, how long a
// stun or slow holds, how many ticks a dot deals.
#include "units/unit.h"

#include <gtest/gtest.h>

#include "core/object_pool.h"
#include "core/velkin.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "units/unit_perks.h"

namespace {

using td::AttackInstance;
using td::Unit;

constexpr double kFrameUnit = 1.0 / 60;

void Frames(int n) {
  for (int i = 0; i < n; ++i) vk::Engine::RunFrame(kFrameUnit);
}
void Seconds(double s) { Frames(int(s / kFrameUnit + 0.5)); }

// A perk manager whose only bonus is a 0.3 cut of towers' HP stagger.
struct FakePerks : vk::Component, td::TowerPerkSource {
  VK_COMPONENT(FakePerks)
  float GetTowerBonus(td::TowerPerkStat s, int) const override {
    return s == td::TowerPerkStat::HPStagger ? 0.3f : 0.0f;
  }
  td::Stun ModifyStunWithPerkBonus(td::Stun s, int, int) const override { return s; }
  td::Slow ModifySlowWithPerkBonus(td::Slow s, int, int) const override { return s; }
  td::Dot ModifyDotWithPerkBonus(td::Dot d, int, int) const override { return d; }
  td::InstantKill ModifyInstantKillWithPerkBonus(td::InstantKill k, int, int) const override { return k; }
};

class Units : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::log::SetEcho(false);
    vk::Time::Reset();
    vk::SceneManager::CreateEmpty("Test");
    td::ObjectPoolManager::Init();
  }
  void TearDown() override {
    td::Velkin::onUnitDamagedE.Clear();
    vk::Engine::Shutdown();
  }

  // A unit in play with HP 10 and a shield of 4 (no regeneration unless asked).
  Unit* MakeUnit() {
    auto* u = vk::GameObject::Create("Unit")->AddComponent<Unit>();
    u->defaultHP = 10;
    u->defaultShield = 4;
    u->shieldRegenRate = 0;
    u->stats.emplace_back();
    Frames(1);
    u->Init();
    return u;
  }

  static AttackInstance Hit(float hp, float sh = 0) {
    AttackInstance a;
    a.damage = hp + sh;
    a.damageHP = hp;
    a.damageShield = sh;
    return a;
  }
};

// An attack whose HP share equals what is left kills; a missed attack changes
// nothing at all, not even the stagger, and raises no event.
TEST_F(Units, AttacksThatKillAndAttacksThatMiss) {
  Unit* u = MakeUnit();
  int damagedEvents = 0;
  auto onDamaged = [&](Unit&) { ++damagedEvents; };
  td::Velkin::onUnitDamagedE.Subscribe(td::Velkin::UnitDamagedHandler::Bind(onDamaged));

  AttackInstance miss = Hit(50, 50);
  miss.missed = true;
  u->ApplyEffect(miss);
  EXPECT_EQ(u->HP, 10);
  EXPECT_EQ(u->shield, 4);
  EXPECT_EQ(u->currentHPStagger, 0);
  EXPECT_EQ(damagedEvents, 0);

  u->ApplyEffect(Hit(4, 1));
  EXPECT_EQ(u->HP, 6);
  EXPECT_EQ(u->shield, 3);
  EXPECT_EQ(u->currentHPStagger, 10);
  EXPECT_FALSE(u->IsDestroyed());

  u->ApplyEffect(Hit(6));
  EXPECT_TRUE(u->IsDestroyed());
  EXPECT_EQ(damagedEvents, 2);
  // Dying units take no further attacks.
  u->ApplyEffect(Hit(1));
  EXPECT_EQ(u->HP, 0);
  EXPECT_EQ(damagedEvents, 2);
  // Death with no delay hands the object back (here: no pool made it, so it goes).
  vk::Handle<vk::GameObject> obj(u->gameObject());
  Frames(2);
  EXPECT_FALSE(obj);
}

// HP and shield come back once the stagger has run out; a broken shield
// never comes back.
TEST_F(Units, RegenerationWaitsOutTheStaggerAndBrokenShieldsStayBroken) {
  Unit* u = MakeUnit();
  u->HPRegenRate = 1;
  u->HPStaggerDuration = 2;
  u->shieldRegenRate = 2;
  u->shieldStaggerDuration = 1;
  u->ApplyEffect(Hit(5, 4));
  Seconds(1.9);
  EXPECT_EQ(u->HP, 5);
  EXPECT_GT(u->shield, 1.0f);  // regenerating since 1 s
  Seconds(1.6);
  EXPECT_NEAR(u->HP, 6.5, 0.1);
  EXPECT_FLOAT_EQ(u->shield, 4);  // full again, never above

  AttackInstance breaker = Hit(1, 4);
  breaker.breakShield = true;
  u->ApplyEffect(breaker);
  Seconds(5);
  EXPECT_EQ(u->shield, 0);
  EXPECT_EQ(u->GetFullShield(), 0);
}

// Support buffs: the strongest of each kind counts. Ability buffs: they add
// up while they run and fall away as each ends.
TEST_F(Units, StrongestSupportBuffWinsWhileAbilityBuffsAddUp) {
  Unit* u = MakeUnit();
  Unit* weakSupporter = MakeUnit();
  Unit* strongSupporter = MakeUnit();
  td::Buff weak, strong;
  weak.damageBuff = 0.2f;
  strong.damageBuff = 0.3f;
  weak.regenHP = 2;
  u->Buff(*weakSupporter, weak);
  u->Buff(*strongSupporter, strong);
  u->Buff(*strongSupporter, strong);  // the same supporter again changes nothing
  EXPECT_FLOAT_EQ(u->damageBuffMul, 0.3f);
  EXPECT_FLOAT_EQ(u->regenHPBuff, 2);
  u->UnBuff(*strongSupporter);
  EXPECT_FLOAT_EQ(u->damageBuffMul, 0.2f);

  u->ABBuffDamage(0.2f, 1);
  u->ABBuffDamage(0.3f, 2);
  EXPECT_FLOAT_EQ(u->dmgABMul, 0.5f);
  Seconds(1.1);
  EXPECT_FLOAT_EQ(u->dmgABMul, 0.3f);
  Seconds(1);
  EXPECT_FLOAT_EQ(u->dmgABMul, 0);
}

// However large the cooldown buffs, attacks never come faster than 0.05 s.
TEST_F(Units, CooldownHasAFloor) {
  Unit* u = MakeUnit();
  u->stats[0].cooldown = 1;
  u->cooldownBuffMul = 0.6f;
  u->cdABMul = 0.6f;
  EXPECT_FLOAT_EQ(u->GetCooldown(), 0.05f);
  u->cdABMul = 0.2f;
  EXPECT_FLOAT_EQ(u->GetCooldown(), 0.2f);
}

// A second stun replaces what is left of the first, even when shorter.
TEST_F(Units, NewStunReplacesTheRemainingOne) {
  Unit* u = MakeUnit();
  u->ApplyStun(3);
  EXPECT_TRUE(u->stunned);
  Seconds(0.5);
  u->ApplyStun(1);
  Seconds(0.9);
  EXPECT_TRUE(u->stunned);
  Seconds(0.2);
  EXPECT_FALSE(u->stunned);
}

// Slows of 0.5 then 0.8: the unit runs at half speed until the last slow
// ends, even when the stronger one ended first.
TEST_F(Units, SlowsHoldTheStrongestUntilTheLastEnds) {
  Unit* u = MakeUnit();
  u->ApplySlow(td::Slow(0.5f, 1));
  Seconds(0.2);
  u->ApplySlow(td::Slow(0.8f, 2));
  EXPECT_FLOAT_EQ(u->slowMultiplier, 0.5f);
  Seconds(1);  // the 0.5 slow is over
  EXPECT_FLOAT_EQ(u->slowMultiplier, 0.5f);
  Seconds(1.1);
  EXPECT_FLOAT_EQ(u->slowMultiplier, 1);
}

// Damage over time ticks the whole number of intervals in its duration, and
// stops ticking on a unit it has killed.
TEST_F(Units, DotTicksWholeIntervalsAndStopsAtDeath) {
  struct Case {
    float hp, duration, interval, value;
    float hpAfter;  // for a unit that survives
    bool dead;
  };
  for (const Case& c : {Case{10, 2.5f, 1, 3, 4, false}, Case{3, 5, 1, 3, 0, true}}) {
    Unit* u = MakeUnit();
    vk::Handle<Unit> alive(u);
    u->HP = c.hp;
    int damaged = 0;
    auto count = [&](Unit&) { ++damaged; };
    td::Velkin::onUnitDamagedE.Subscribe(td::Velkin::UnitDamagedHandler::Bind(count));
    AttackInstance a;
    a.dotted = true;
    a.dot = td::Dot(c.duration, c.interval, c.value);
    u->ApplyEffect(a);
    damaged = 0;  // the hit itself
    Seconds(6);
    EXPECT_EQ(damaged, c.dead ? 1 : 2);
    // A unit killed by its first tick is gone (no pool made it), with no more ticks.
    EXPECT_EQ(!alive, c.dead);
    if (alive) {
      EXPECT_FLOAT_EQ(alive->HP, c.hpAfter);
    }
    td::Velkin::onUnitDamagedE.Clear();
  }
}

// A tower's HP stagger perk shortens the wait after a shot but not after a
// damage-over-time tick.
TEST_F(Units, TowerStaggerPerkShortensTheWaitAfterShotsOnly) {
  auto* perks = vk::GameObject::Create("Perks")->AddComponent<FakePerks>();
  td::TowerPerks::Install(perks, perks);
  Unit* tower = MakeUnit();
  tower->isTower = true;
  tower->ApplyEffect(Hit(1));
  EXPECT_FLOAT_EQ(tower->currentHPStagger, 7);
  tower->DamageHP(1);
  EXPECT_FLOAT_EQ(tower->currentHPStagger, 10);
  // A creep never reads tower perks.
  tower->isTower = false;
  tower->ApplyEffect(Hit(1));
  EXPECT_FLOAT_EQ(tower->currentHPStagger, 10);
}

}  // namespace
