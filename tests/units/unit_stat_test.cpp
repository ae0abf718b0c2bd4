// Stat and effect records: what a fresh record holds, what its queries
// answer at the edges, and that copies made for perks are independent.
#include <gtest/gtest.h>

#include <cmath>

#include "core/da_type.h"
#include "units/unit_stat.h"

namespace td {
namespace {

TEST(UnitStat, FreshRecordDamagesButNeverHitsAndHasNoEffects) {
  const UnitStat s;
  EXPECT_FLOAT_EQ(s.damageMin, 5);
  EXPECT_FLOAT_EQ(s.damageMax, 6);
  EXPECT_FLOAT_EQ(s.hit, 0);  // every attack misses unless a bonus raises it
  EXPECT_FLOAT_EQ(s.clipSize, -1);
  EXPECT_FLOAT_EQ(s.range, 10);
  EXPECT_FLOAT_EQ(s.effectDuration, 1.5f);
  EXPECT_TRUE(s.autoDestroyEffect);
  EXPECT_FALSE(s.stun.IsValid());
  EXPECT_FALSE(s.stun.IsApplicable(0.0f));
  EXPECT_FALSE(s.slow.IsValid());
  EXPECT_FLOAT_EQ(s.slow.slowMultiplier, 0);
  EXPECT_FLOAT_EQ(s.dot.GetTotalDamage(), 0);
  EXPECT_FALSE(s.instantKill.IsValid());
  EXPECT_FLOAT_EQ(s.instantKill.HPThreshold, 0);
  EXPECT_TRUE(s.cost.empty());
  EXPECT_TRUE(s.rscGain.empty());
}

TEST(EffectRecords, FreshlyMadeOnTheirOwnTheyKeepTheirInitialisers) {
  EXPECT_FLOAT_EQ(Slow().slowMultiplier, 1);
  EXPECT_FALSE(Slow().IsValid());  // no duration
  EXPECT_FLOAT_EQ(InstantKill().HPThreshold, 0.3f);
  const Slow s(0.5f, 2);
  EXPECT_FLOAT_EQ(s.slowMultiplier, 0.5f);
  EXPECT_FLOAT_EQ(s.duration, 2);
  EXPECT_EQ(s.effectID, 0);
}

TEST(EffectRecords, SlowWithZeroMultiplierCannotStopACreep) {
  struct Case { float mul, dur; bool valid; };
  for (const Case c : {Case{0, 3, false}, Case{0.5f, 0, false}, Case{-0.2f, 3, false},
                       Case{0.01f, 0.1f, true}}) {
    EXPECT_EQ(Slow(c.mul, c.dur).IsValid(), c.valid) << c.mul << " " << c.dur;
  }
}

TEST(EffectRecords, StunNeedsDurationAndARollBelowTheChance) {
  struct Case { float chance, dur, roll; bool valid, applies; };
  const Case cases[] = {
      {0.3f, 1, 0.29f, true, true},
      {0.3f, 1, 0.3f, true, false},   // equal to the chance is no stun
      {1.0f, 1, 1.0f, true, false},   // a draw of exactly 1 escapes even a sure stun
      {1.0f, 0, 0.0f, false, false},  // no duration, no stun
      {0.0f, 2, 0.0f, false, false},
  };
  for (const Case& c : cases) {
    const Stun s(c.chance, c.dur);
    EXPECT_EQ(s.IsValid(), c.valid) << c.chance << " " << c.dur;
    EXPECT_EQ(s.IsApplicable(c.roll), c.applies) << c.chance << " " << c.dur << " " << c.roll;
  }
}

// Live attacks draw from the game's seeded stream; a stun that cannot
// happen and a target above the kill threshold draw nothing, so they do not
// shift the rest of the game's draws.
TEST(EffectRecords, LiveRollsComeFromTheGameStream) {
  vk::Random::Seed(7);
  const float r = vk::Random::Value();
  vk::Random::Seed(7);
  EXPECT_TRUE(Stun(std::nextafter(r, 2.0f), 1).IsApplicable());
  vk::Random::Seed(7);
  EXPECT_FALSE(Stun(r, 1).IsApplicable());

  vk::Random::Seed(7);
  EXPECT_FALSE(Stun(1, 0).IsApplicable());
  EXPECT_FALSE(InstantKill(1, 0.3f).IsApplicable(90, 100));
  EXPECT_FLOAT_EQ(vk::Random::Value(), r);

  vk::Random::Seed(7);
  EXPECT_TRUE(InstantKill(std::nextafter(r, 2.0f), 0.3f).IsApplicable(20, 100));
}

TEST(EffectRecords, InstantKillQualifiesAtOrBelowTheThreshold) {
  const InstantKill k(0.5f, 0.3f);
  EXPECT_TRUE(k.IsValid());
  EXPECT_TRUE(k.IsApplicable(30, 100, 0.1f));    // exactly at the fraction
  EXPECT_TRUE(k.IsApplicable(10, 100, 0.49f));
  EXPECT_FALSE(k.IsApplicable(10, 100, 0.5f));   // qualifies, roll too high
  EXPECT_FALSE(k.IsApplicable(31, 100, 0.0f));   // too healthy
  EXPECT_FALSE(InstantKill(0.5f, 0).IsValid());
  EXPECT_FALSE(InstantKill(0, 0.3f).IsValid());
}

TEST(EffectRecords, DotTotalIsDurationOverIntervalTimesValue) {
  EXPECT_FLOAT_EQ(Dot(3, 1, 4).GetTotalDamage(), 12);
  EXPECT_FLOAT_EQ(Dot(2.5f, 1, 4).GetTotalDamage(), 10);  // descriptions count the part tick
  // A dot that never ticks is no dot, and never a division by zero.
  const float noTicks = Dot(3, 0, 4).GetTotalDamage();
  EXPECT_FALSE(std::isnan(noTicks));
  EXPECT_FLOAT_EQ(noTicks, 0);
}

TEST(UnitStat, CloneIsIndependentAndDropsTheEffectTemplate) {
  UnitStat src;
  src.damageMin = 11;
  src.hit = 0.9f;
  src.damageShieldOnly = true;
  src.crit.chance = 0.2f;
  src.stun = Stun(0.1f, 1.5f);
  src.slow = Slow(0.6f, 2);
  src.slow.effectID = 7;
  src.dot = Dot(4, 1, 3);
  src.dot.effectID = 8;
  src.instantKill = InstantKill(0.05f, 0.2f);
  src.buff.regenHP = 2;
  src.buff.effectID = 9;
  src.cost = {60, 0, 0};
  src.rscGain = {5, 1, 0};
  src.buildDuration = 3;
  src.effectDuration = 0.75f;
  src.autoDestroyEffect = false;
  src.useCustomDesp = true;
  src.desp = "Hand-written";
  auto* effect = reinterpret_cast<vk::GameObject*>(&src);   // any non-null template
  auto* shot = reinterpret_cast<ShootObject*>(&src.cost);
  src.effectObject = effect;
  src.shootObject = shot;

  UnitStat copy = src.Clone();
  EXPECT_FLOAT_EQ(copy.damageMin, 11);
  EXPECT_FLOAT_EQ(copy.hit, 0.9f);
  EXPECT_TRUE(copy.damageShieldOnly);
  EXPECT_FLOAT_EQ(copy.crit.chance, 0.2f);
  EXPECT_FLOAT_EQ(copy.stun.duration, 1.5f);
  EXPECT_EQ(copy.slow.effectID, 7);
  EXPECT_FLOAT_EQ(copy.slow.slowMultiplier, 0.6f);
  EXPECT_EQ(copy.dot.effectID, 8);
  EXPECT_FLOAT_EQ(copy.dot.GetTotalDamage(), 12);
  EXPECT_FLOAT_EQ(copy.instantKill.HPThreshold, 0.2f);
  EXPECT_EQ(copy.buff.effectID, 9);
  EXPECT_FLOAT_EQ(copy.buff.regenHP, 2);
  EXPECT_EQ(copy.cost, src.cost);
  EXPECT_EQ(copy.rscGain, src.rscGain);
  EXPECT_FLOAT_EQ(copy.buildDuration, 3);
  EXPECT_FLOAT_EQ(copy.effectDuration, 0.75f);
  EXPECT_FALSE(copy.autoDestroyEffect);
  EXPECT_EQ(copy.shootObject, shot);
  EXPECT_EQ(copy.desp, "Hand-written");
  EXPECT_EQ(copy.effectObject, nullptr);
  EXPECT_FALSE(copy.useCustomDesp);

  copy.cost[0] = 999;
  copy.rscGain.push_back(1);
  copy.stun.chance = 1;
  EXPECT_EQ(src.cost, (std::vector<int>{60, 0, 0}));
  EXPECT_EQ(src.rscGain.size(), 3u);
  EXPECT_FLOAT_EQ(src.stun.chance, 0.1f);
}

TEST(DamageArmourTypes, FreshTypesAreBlank) {
  const ArmorType a;
  EXPECT_EQ(a.ID, 0);
  EXPECT_TRUE(a.name.empty());
  EXPECT_TRUE(a.desp.empty());
  EXPECT_TRUE(a.modifiers.empty());
  const DamageType d;
  EXPECT_TRUE(d.name.empty());
}

}  // namespace
}  // namespace td
