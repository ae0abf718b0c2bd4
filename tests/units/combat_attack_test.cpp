// Attack resolution: given an attacker's numbers and a target, the outcome
// the player sees (miss, kill, critical, shield and HP shares, effects), and
// the order in which an attack takes its random numbers from the seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/random.h"
#include "units/attack_instance.h"
#include "units/damage_table.h"

namespace td {
namespace {

// Feeds hand-made attacker and target numbers to AttackInstance::Resolve and checks the outcome
// fields it fills in. The rule table uses chances that leave nothing to luck, while the later
// tests compare against a twin generator or a hit rate over many attacks. Resolve depends on two
// pieces of shared state, the static damage table and the global random generator, so the fixture
// sets both before each test and empties the table afterwards.
class CombatAttack : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two damage types, two armour types: armour 1 halves damage type 1.
    DamageTable::damageTypeList.assign(2, DamageType{});
    DamageTable::armorTypeList.assign(2, ArmorType{});
    DamageTable::armorTypeList[0].modifiers = {1.0f, 1.0f};
    // Modifiers are indexed by damage type: armour 1 takes 1.5 times damage type 0 and half of
    // damage type 1. Armour 0 is neutral to both.
    DamageTable::armorTypeList[1].modifiers = {1.5f, 0.5f};
    vk::Random::Seed(7);
  }
  void TearDown() override {
    DamageTable::damageTypeList.clear();
    DamageTable::armorTypeList.clear();
  }
};

// A sure-hitting attacker with a fixed damage of 30 and no effects.
AttackerNumbers Gun() {
  AttackerNumbers s;
  s.name = "Gun";
  s.hit = 1;
  s.damageMin = s.damageMax = 30;
  return s;
}

// Full HP stays at 100 whatever HP is passed, so the HP argument also sets the percentage that the
// instant kill threshold is compared with.
TargetNumbers Creep(float HP = 100, float shield = 0) {
  TargetNumbers t;
  t.HP = HP;
  t.fullHP = 100;
  t.shield = shield;
  t.defaultShield = shield;
  return t;
}

// One row of the rule table: the two inputs to Resolve, followed by the outcome it must produce.
struct Case {
  const char* name;
  AttackerNumbers s;
  TargetNumbers t;
  bool missed, destroy, critical, instantKill, pierce, breakShield;
  float damage, damageShield, damageHP;
};

std::vector<Case> Cases() {
  std::vector<Case> c;
  // The expected row arrives by value with its name and inputs left blank. They are filled in here
  // from the standard gun and creep, and then the edits change only what the rule is about.
  auto add = [&](const char* name, auto&& editS, auto&& editT, Case expect) {
    expect.name = name;
    expect.s = Gun();
    expect.t = Creep();
    editS(expect.s);
    editT(expect.t);
    c.push_back(expect);
  };
  auto none = [](auto&) {};
  // name, attacker edit, target edit, {_, _, _, missed, destroy, crit, ik, pierce, break, dmg, shield, hp}
  add("dodge equal to hit always misses", none, [](TargetNumbers& t) { t.dodge = 1; },
      {nullptr, {}, {}, true, false, false, false, false, false, 0, 0, 0});
  // The chance is 1.3 - 0.3 = 1, so the part of hit above one is not cut off before the dodge is
  // subtracted.
  add("hit above one beats the dodge", [](AttackerNumbers& s) { s.hit = 1.3f; },
      [](TargetNumbers& t) { t.dodge = 0.3f; },
      {nullptr, {}, {}, false, false, false, false, false, false, 30, 0, 30});
  // 25 of 100 HP lies under the 0.3 threshold. The damage becomes the 25 HP left instead of the
  // rolled 30, and the shield of 10 takes no share.
  add("instant kill at a quarter HP takes exactly the HP left",
      [](AttackerNumbers& s) { s.instantKill = InstantKill(1, 0.3f); },
      [](TargetNumbers& t) { t.HP = 25; t.shield = t.defaultShield = 10; },
      {nullptr, {}, {}, false, true, false, true, false, false, 25, 0, 25});
  add("instant kill does not qualify at 31 percent",
      [](AttackerNumbers& s) { s.instantKill = InstantKill(1, 0.3f); },
      [](TargetNumbers& t) { t.HP = 31; },
      {nullptr, {}, {}, false, false, false, false, false, false, 30, 0, 30});
  // The multiplier is added on top of the base damage: 10 + 10 * 1 = 20.
  add("a critical multiplier of one doubles the damage",
      [](AttackerNumbers& s) { s.damageMin = s.damageMax = 10; s.critChance = 1; s.critMultiplier = 1; },
      none, {nullptr, {}, {}, false, false, true, false, false, false, 20, 0, 20});
  add("a crit-immune target never takes a critical",
      [](AttackerNumbers& s) { s.damageMin = s.damageMax = 10; s.critChance = 5; s.critMultiplier = 1; },
      [](TargetNumbers& t) { t.immuneToCrit = true; },
      {nullptr, {}, {}, false, false, false, false, false, false, 10, 0, 10});
  add("armour type 1 halves damage type 1", [](AttackerNumbers& s) { s.damageType = 1; },
      [](TargetNumbers& t) { t.armorType = 1; },
      {nullptr, {}, {}, false, false, false, false, false, false, 15, 0, 15});
  // The table holds armour types 0 and 1, so type 2 has no row and the 30 damage passes unchanged.
  add("an armour type past the table is neutral", [](AttackerNumbers& s) { s.damageType = 1; },
      [](TargetNumbers& t) { t.armorType = 2; },
      {nullptr, {}, {}, false, false, false, false, false, false, 30, 0, 30});
  add("the shield takes its whole amount, HP the rest", none, [](TargetNumbers& t) { t.shield = t.defaultShield = 10; },
      {nullptr, {}, {}, false, false, false, false, false, false, 30, 10, 20});
  add("a pierce lands the shield's share on HP", [](AttackerNumbers& s) { s.shieldPierce = 1; },
      [](TargetNumbers& t) { t.shield = t.defaultShield = 10; },
      {nullptr, {}, {}, false, false, false, false, true, false, 30, 0, 30});
  // The total still reports 30. The shield takes 10 and the remaining 20 is dropped, so the shares
  // need not add up to the damage.
  add("shield-only damage loses what passes the shield", [](AttackerNumbers& s) { s.damageShieldOnly = true; },
      [](TargetNumbers& t) { t.shield = t.defaultShield = 10; },
      {nullptr, {}, {}, false, false, false, false, false, false, 30, 10, 0});
  add("a big shield soaks a small hit", none, [](TargetNumbers& t) { t.shield = t.defaultShield = 50; },
      {nullptr, {}, {}, false, false, false, false, false, false, 30, 30, 0});
  add("shield break needs a shield to break", [](AttackerNumbers& s) { s.shieldBreak = 1; }, none,
      {nullptr, {}, {}, false, false, false, false, false, false, 30, 0, 30});
  add("shield break on a shielded target", [](AttackerNumbers& s) { s.shieldBreak = 1; },
      [](TargetNumbers& t) { t.shield = t.defaultShield = 10; },
      {nullptr, {}, {}, false, false, false, false, false, true, 30, 10, 20});
  // 30 damage less the shield's 10 leaves 20, exactly the HP left, so the comparison includes
  // equality. The kill also suppresses the shield break, although its chance is 1.
  add("an HP share equal to the HP left kills", [](AttackerNumbers& s) { s.shieldBreak = 1; },
      [](TargetNumbers& t) { t.HP = 20; t.shield = t.defaultShield = 10; },
      {nullptr, {}, {}, false, true, false, false, false, false, 30, 10, 20});
  add("two muzzles share a volley's damage", [](AttackerNumbers& s) { s.damageMin = s.damageMax = 10; s.shootPointCount = 2; },
      none, {nullptr, {}, {}, false, false, false, false, false, false, 5, 0, 5});
  return c;
}

TEST_F(CombatAttack, OutcomesOfTheRules) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Chances in the table are effectively 0 or at least 1, so the outcome must be the same for
    // every seed.
    for (int seed = 1; seed <= 20; ++seed) {
      vk::Random::Seed(std::uint64_t(seed));
      AttackInstance a;
      a.Resolve(c.s, c.t, false);
      EXPECT_EQ(a.missed, c.missed);
      EXPECT_EQ(a.destroy, c.destroy);
      EXPECT_EQ(a.critical, c.critical);
      EXPECT_EQ(a.instantKill, c.instantKill);
      EXPECT_EQ(a.pierceShield, c.pierce);
      EXPECT_EQ(a.breakShield, c.breakShield);
      EXPECT_FLOAT_EQ(a.damage, c.damage);
      EXPECT_FLOAT_EQ(a.damageShield, c.damageShield);
      EXPECT_FLOAT_EQ(a.damageHP, c.damageHP);
    }
  }
}

TEST_F(CombatAttack, EffectsRideOnASurvivingHitButNotOnAKill) {
  AttackerNumbers s = Gun();
  s.stun = Stun(1, 2);
  s.slow = Slow(0.5f, 3);
  // The third argument is the value that the hit must carry over, checked below as 4.
  s.dot = Dot(2.5f, 1, 4);

  AttackInstance hit;
  hit.Resolve(s, Creep(100), false);
  EXPECT_TRUE(hit.stunned);
  EXPECT_TRUE(hit.slowed);
  EXPECT_TRUE(hit.dotted);
  EXPECT_FLOAT_EQ(hit.stun.duration, 2);
  EXPECT_FLOAT_EQ(hit.slow.slowMultiplier, 0.5f);
  EXPECT_FLOAT_EQ(hit.dot.value, 4);

  TargetNumbers immune = Creep(100);
  immune.immuneToStun = immune.immuneToSlow = true;
  AttackInstance resisted;
  resisted.Resolve(s, immune, false);
  EXPECT_FALSE(resisted.stunned);
  EXPECT_FALSE(resisted.slowed);
  EXPECT_TRUE(resisted.dotted);  // nothing is immune to damage over time

  // The fixed 30 damage equals the creep's 30 HP, so this hit kills and drops all three effects
  // despite the stun chance of 1.
  AttackInstance kill;
  kill.Resolve(s, Creep(30), false);
  EXPECT_TRUE(kill.destroy);
  EXPECT_FALSE(kill.stunned);
  EXPECT_FALSE(kill.slowed);
  EXPECT_FALSE(kill.dotted);
}

// The draws in order: hit, (instant kill only when the target qualifies),
// damage roll, critical, pierce, shield break, stun (only with a duration).
TEST_F(CombatAttack, DrawsItsRandomNumbersInAFixedOrder) {
  AttackerNumbers s = Gun();
  s.hit = 0.9f;
  s.damageMin = 25;
  s.damageMax = 50;
  s.critChance = 0.5f;
  s.critMultiplier = 1;
  s.shieldPierce = 0.5f;
  s.shieldBreak = 0.5f;
  s.stun = Stun(0.5f, 1);
  s.instantKill = InstantKill(0.5f, 0.3f);  // the target is above the threshold: no draw
  // The shield of 20 is below the minimum roll of 25, so an unpierced hit always uses it up. Even
  // a critical of 100 cannot kill 1000 HP, so the shield break and stun draws are never cut short
  // by a kill.
  TargetNumbers t = Creep(1000, 20);
  t.fullHP = 1000;
  t.dodge = 0.1f;

  int misses = 0, crits = 0, pierces = 0, breaks = 0, stuns = 0;
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    vk::Random::Seed(seed);
    AttackInstance a;
    a.Resolve(s, t, false);

    // A second generator with the same seed yields the same stream, so each draw below predicts
    // one decision in Resolve. Swapping, adding or removing a draw on either side shifts all the
    // later values and breaks the match.
    vk::Rng twin(seed);
    // The hit chance is 0.9 - 0.1 = 0.8, and a draw above it is a miss.
    const bool miss = 0.8f < twin.Value();
    ASSERT_EQ(a.missed, miss) << seed;
    if (miss) {
      ++misses;
      continue;
    }
    float dmg = twin.Range(25.0f, 50.0f);
    const bool crit = twin.Value() < 0.5f;
    // With a multiplier of 1 a critical adds the damage once more, which turns a roll of 30 into
    // 60.
    if (crit) dmg *= 2;
    const bool pierce = twin.Value() < 0.5f;
    const bool brk = twin.Value() < 0.5f;
    const bool stun = twin.Value() < 0.5f;
    ASSERT_FLOAT_EQ(a.damage, dmg) << seed;
    ASSERT_EQ(a.critical, crit) << seed;
    ASSERT_EQ(a.pierceShield, pierce) << seed;
    ASSERT_FLOAT_EQ(a.damageShield, pierce ? 0 : 20) << seed;
    ASSERT_FLOAT_EQ(a.damageHP, pierce ? dmg : dmg - 20) << seed;
    ASSERT_EQ(a.breakShield, brk) << seed;
    ASSERT_EQ(a.stunned, stun) << seed;
    crits += crit;
    pierces += pierce;
    breaks += brk;
    stuns += stun;
  }
  // Every branch was seen both ways over the seeds.
  for (int n : {misses, crits, pierces, breaks, stuns}) {
    EXPECT_GT(n, 0);
    EXPECT_LT(n, 200);
  }
}

TEST_F(CombatAttack, HitChanceIsHitMinusDodge) {
  AttackerNumbers s = Gun();
  TargetNumbers t = Creep(1000);
  t.dodge = 0.3f;
  int hits = 0;
  for (int i = 0; i < 4000; ++i) {
    AttackInstance a;
    a.Resolve(s, t, false);
    hits += !a.missed;
  }
  // The chance is 1 - 0.3 = 0.7. Over 4000 attacks the standard deviation is about 0.007, so a
  // tolerance of 0.03 is roughly four of them, and the fixture's seed makes the result repeatable.
  EXPECT_NEAR(hits / 4000.0, 0.7, 0.03);
}

TEST_F(CombatAttack, ZeroHitChanceWarnsAndMissesButAWeaponShotAlwaysLands) {
  AttackerNumbers s = Gun();
  s.hit = 0;
  vk::LogCapture log;
  AttackInstance a;
  a.Resolve(s, Creep(), false);
  EXPECT_TRUE(log.HasWarning("Attacking unit (Gun) has default hitChance of 0%, is this intended?"));

  log.Clear();
  AttackInstance shot;
  // The last argument marks a weapon shot, which lands even with a hit of 0 and logs no warning.
  shot.Resolve(s, Creep(), true);
  EXPECT_FALSE(shot.missed);
  EXPECT_FLOAT_EQ(shot.damageHP, 30);
  EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(CombatAttack, DamageTableLookups) {
  // Arguments are armour type first, then damage type. Reversed, this lookup would read armour 0
  // and give 1.0.
  EXPECT_FLOAT_EQ(DamageTable::GetModifier(1, 0), 1.5f);
  EXPECT_FLOAT_EQ(DamageTable::GetModifier(-3, 1), 1.0f);  // negative reads as type 0
  EXPECT_FLOAT_EQ(DamageTable::GetModifier(1, -1), 1.5f);
  EXPECT_FLOAT_EQ(DamageTable::GetModifier(2, 0), 1.0f);
  EXPECT_FLOAT_EQ(DamageTable::GetModifier(0, 5), 1.0f);

  vk::LogCapture log;
  // The pointer refers to the entry inside the list itself, so refilling or clearing the list
  // invalidates it.
  EXPECT_EQ(DamageTable::GetArmorTypeInfo(1), &DamageTable::armorTypeList[1]);
  EXPECT_EQ(DamageTable::GetArmorTypeInfo(2), nullptr);
  EXPECT_TRUE(log.Has("ArmorType requested does not exist"));
  // Here a negative index is not read as type 0, as GetModifier does, but gives null and a log
  // entry.
  EXPECT_EQ(DamageTable::GetDamageTypeInfo(-1), nullptr);
  EXPECT_TRUE(log.Has("DamageType requested does not exist"));
}

// The shipped table: every armour type has one factor per damage type.
TEST_F(CombatAttack, LoadsTheShippedDamageTable) {
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  DamageTable::LoadPrefab();
  ASSERT_GE(DamageTable::GetAllArmorType().size(), 2u);
  ASSERT_GE(DamageTable::GetAllDamageType().size(), 2u);
  // A lookup past the end of a row reads as 1, so a row that is too short would turn the missing
  // damage types neutral without any error.
  for (const ArmorType& a : DamageTable::GetAllArmorType())
    EXPECT_EQ(a.modifiers.size(), DamageTable::GetAllDamageType().size()) << a.name;
  EXPECT_FLOAT_EQ(DamageTable::GetModifier(0, 2), DamageTable::GetAllArmorType()[0].modifiers[2]);
}

}  // namespace
}  // namespace td
