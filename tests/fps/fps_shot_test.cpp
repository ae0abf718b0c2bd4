// First-person shots on the range: a round flies straight on and lands on
// the first thing in its way, a beam reaches to the first thing and lands
// once while it shows, an instant strike lands a moment after the trigger,
// a blast weapon reaches every creep around the impact, and the attack is
// resolved with the weapon's numbers (never missing) on whatever it struck.
// A shot whose weapon is gone lands nothing and still goes home.
#include <algorithm>
#include <vector>

#include "fps_fixture.h"
#include "platform/line_renderer.h"
#include "units/damage_table.h"

namespace td {
namespace {

using testing::FiringRange;

class FPSShots : public FiringRange {
 protected:
  void TearDown() override {
    DamageTable::damageTypeList.clear();
    DamageTable::armorTypeList.clear();
    FiringRange::TearDown();
  }

  // A first-person shot template; a beam gets one line to draw.
  static ShootObject* FPSShot(ShootObjectType_ type, float speed = 20) {
    ShootObject* so = ShotTemplate(type, speed);
    if (type == ShootObjectType_::FPSBeam) {
      so->beamDuration = 0.5f;
      vk::GameObject::Create("Line", so->gameObject())->AddComponent<vk::LineRenderer>();
    }
    return so;
  }

  // The copy of `tmpl` the pool handed out last.
  static ShootObject* LastShot(ShootObject* tmpl) {
    ShootObject* last = nullptr;
    for (ShootObject* s : vk::FindObjectsOfType<ShootObject>(true))
      if (s != tmpl && s->gameObject()->activeSelf()) last = s;
    return last;
  }
};

// Every kind of first-person shot lands the weapon's damage on the creep in
// front of the muzzle, with a hit chance of 0: a weapon never misses.
TEST_F(FPSShots, EveryKindLandsTheWeaponsDamageOnTheCreepInFront) {
  struct Case {
    ShootObjectType_ type;
    double before, after;  // still unharmed `before` seconds after the pull, hit by `after`
  };
  const Case cases[] = {
      {ShootObjectType_::FPSProjectile, 0.3, 0.7},  // 9.5 units at 20 a second
      {ShootObjectType_::FPSBeam, -1, 0.05},        // with the pull itself
      {ShootObjectType_::FPSEffect, 0.03, 0.1},     // a moment after the pull
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Unit* creep = Target({0, 0, 10});
    UnitStat s = Round(25);
    s.hit = 0;
    FPSWeapon* w = Weapon(s, FPSShot(c.type));
    ASSERT_TRUE(w->Fire());
    if (c.before >= 0) {
      Seconds(c.before);
      EXPECT_FLOAT_EQ(creep->HP, 100);
    }
    Seconds(c.after - std::max(0.0, c.before));
    EXPECT_FLOAT_EQ(creep->HP, 75);
    Seconds(1);
    EXPECT_FLOAT_EQ(creep->HP, 75);  // landed once
    EXPECT_EQ(LastShot(w->stats[0].shootObject), nullptr);  // every copy is back in the pool
    vk::DestroyImmediate(creep->gameObject());
  }
}

// What stands first in the muzzle's line takes the shot; what stands
// behind it takes nothing, and a tower in the way shields the creep.
TEST_F(FPSShots, TheFirstThingInTheWayStopsTheShot) {
  for (ShootObjectType_ type : {ShootObjectType_::FPSProjectile, ShootObjectType_::FPSBeam,
                                ShootObjectType_::FPSEffect}) {
    SCOPED_TRACE(static_cast<int>(type));
    Unit* front = Target({0, 0, 6});
    Unit* behind = Target({0, 0, 9});
    vk::GameObject* wall = Wall(12);
    Unit* past = Target({0, 0, 15});
    FPSWeapon* w = Weapon(Round(25), FPSShot(type));
    ASSERT_TRUE(w->Fire());
    Seconds(1);
    EXPECT_FLOAT_EQ(front->HP, 75);
    EXPECT_FLOAT_EQ(behind->HP, 100);

    vk::DestroyImmediate(front->gameObject());
    vk::DestroyImmediate(behind->gameObject());
    Seconds(1);
    ASSERT_TRUE(w->Fire());
    Seconds(1.5);
    EXPECT_FLOAT_EQ(past->HP, 100);  // the wall took it

    UnitTower* tower = Tower(TowerType_::Block, {Level(1)}, {0, 0, 4});
    tower->gameObject()->AddComponent<vk::SphereCollider>()->SetRadius(0.7f);
    vk::DestroyImmediate(wall);
    Seconds(1);
    ASSERT_TRUE(w->Fire());
    Seconds(1.5);
    EXPECT_FLOAT_EQ(tower->HP, tower->GetFullHP());  // a player's own tower takes nothing
    EXPECT_FLOAT_EQ(past->HP, 100);
    vk::DestroyImmediate(tower->gameObject());
    vk::DestroyImmediate(past->gameObject());
  }
}

TEST_F(FPSShots, AFastRoundDoesNotSlipThroughAThinCreep) {
  Unit* creep = Target({0, 0, 12}, 100, false, 0.2f);
  FPSWeapon* w = Weapon(Round(25), FPSShot(ShootObjectType_::FPSProjectile, 300));  // 5 units a step
  ASSERT_TRUE(w->Fire());
  Seconds(0.5);
  EXPECT_FLOAT_EQ(creep->HP, 75);
}

TEST_F(FPSShots, ARoundThatStrikesNothingGoesBackToThePoolAfterFiveSeconds) {
  ShootObject* tmpl = FPSShot(ShootObjectType_::FPSProjectile);
  FPSWeapon* w = Weapon(Round(25), tmpl);
  ASSERT_TRUE(w->Fire());
  ShootObject* shot = LastShot(tmpl);
  ASSERT_NE(shot, nullptr);
  Seconds(4.9);
  EXPECT_TRUE(shot->gameObject()->activeSelf());
  EXPECT_GT(shot->transform().position().z, 90.0f);  // straight on, no drop
  Seconds(0.2);
  EXPECT_FALSE(shot->gameObject()->activeSelf());
}

// The beam shows from the muzzle to just where its cast touched the creep,
// turns with the muzzle, and lands its attack once while it shows.
TEST_F(FPSShots, ABeamReachesTheFirstThingAndTurnsWithTheMuzzle) {
  Unit* creep = Target({0, 0, 8});
  ShootObject* tmpl = FPSShot(ShootObjectType_::FPSBeam);
  FPSWeapon* w = Weapon(Round(25), tmpl);
  ASSERT_TRUE(w->Fire());
  ShootObject* beam = LastShot(tmpl);
  ASSERT_NE(beam, nullptr);
  ASSERT_EQ(beam->lineList.size(), 1u);
  Seconds(0.1);
  const vk::LineRenderer* line = beam->lineList[0];
  ASSERT_EQ(line->positionCount(), 2);
  EXPECT_NEAR(line->GetPosition(0).z, 0.5f, 1e-4f);                   // the muzzle
  EXPECT_NEAR(line->GetPosition(1).z, 8 - 0.5f - beam->hitRadius, 1e-3f);  // the creep's near side
  EXPECT_FLOAT_EQ(creep->HP, 75);

  w->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));  // aim east
  Seconds(0.1);
  EXPECT_NEAR(line->GetPosition(1).x, 0.5f + 9999, 1.0f);  // nothing that way
  Seconds(0.2);
  EXPECT_TRUE(beam->gameObject()->activeSelf());
  w->transform().SetRotation(glm::quat(1, 0, 0, 0));
  Seconds(0.05);
  EXPECT_FLOAT_EQ(creep->HP, 75);  // one landing per beam
  Seconds(0.1);
  EXPECT_FALSE(beam->gameObject()->activeSelf());
}

// A grenade that strikes the ground catches every creep within the
// weapon's blast radius, flying ones too, each with its own draw; the
// creeps farther off take nothing.
TEST_F(FPSShots, ABlastReachesEveryCreepAroundTheImpact) {
  Wall(10);
  Unit* near = Target({1.0f, 0, 9.5f});
  Unit* flyer = Target({-1.0f, 1.0f, 9.0f}, 100, true);
  Unit* far = Target({4.0f, 0, 9.5f});
  UnitStat s = Round(0);
  s.damageMin = 10;
  s.damageMax = 40;
  s.aoeRadius = 2;
  FPSWeapon* w = Weapon(s, FPSShot(ShootObjectType_::FPSProjectile));
  ASSERT_TRUE(w->Fire());
  Seconds(1);
  EXPECT_LT(near->HP, 100);
  EXPECT_LT(flyer->HP, 100);
  EXPECT_NE(near->HP, flyer->HP);  // separate draws
  EXPECT_FLOAT_EQ(far->HP, 100);
}

TEST_F(FPSShots, TheWeaponsDamageTypeMeetsTheCreepsArmour) {
  DamageTable::damageTypeList.assign(2, DamageType{});
  DamageTable::armorTypeList.assign(2, ArmorType{});
  DamageTable::armorTypeList[0].modifiers = {1.0f, 1.0f};
  DamageTable::armorTypeList[1].modifiers = {1.0f, 1.5f};
  Unit* tank = Target({0, 0, 6});
  tank->armorType = 1;
  FPSWeapon* w = Weapon(Round(20), FPSShot(ShootObjectType_::FPSEffect));
  w->damageType = 1;
  ASSERT_TRUE(w->Fire());
  Seconds(0.2);
  EXPECT_FLOAT_EQ(tank->HP, 70);
}

// Two muzzles send two shots per pull; each carries its share of the
// round's damage.
TEST_F(FPSShots, EachMuzzleSendsAShotWithItsShareOfTheDamage) {
  Unit* creep = Target({0.2f, 0, 8});
  FPSWeapon* w = Weapon(Round(20), FPSShot(ShootObjectType_::FPSEffect), 2);
  ASSERT_TRUE(w->Fire());
  EXPECT_EQ(vk::FindObjectsOfType<ShootObject>(false).size(), 2u);
  Seconds(0.2);
  EXPECT_FLOAT_EQ(creep->HP, 80);
}

// The weapon's copy can be gone before its shot lands (its scene closed
// around it): the shot lands nothing, breaks nothing, and goes home.
TEST_F(FPSShots, AShotWhoseWeaponIsGoneLandsNothing) {
  for (ShootObjectType_ type : {ShootObjectType_::FPSProjectile, ShootObjectType_::FPSBeam,
                                ShootObjectType_::FPSEffect}) {
    SCOPED_TRACE(static_cast<int>(type));
    Unit* creep = Target({5, 0, 10});  // out of the line of fire at the pull
    ShootObject* tmpl = FPSShot(type);
    FPSWeapon* w = Weapon(Round(25), tmpl);
    ASSERT_TRUE(w->Fire());
    ShootObject* shot = LastShot(tmpl);
    ASSERT_NE(shot, nullptr);
    vk::DestroyImmediate(w->gameObject());
    creep->transform().SetPosition({0, 0, 10});  // and walks into it
    Seconds(1);
    EXPECT_FLOAT_EQ(creep->HP, 100);
    EXPECT_FALSE(shot->gameObject()->activeSelf());
    vk::DestroyImmediate(creep->gameObject());
  }
}

TEST_F(FPSShots, AWeaponGivenATowersShotIsReportedAndTheShotGoesHome) {
  vk::LogCapture log;
  ShootObject* tmpl = ShotTemplate(ShootObjectType_::Projectile);
  FPSWeapon* w = Weapon(Round(25), tmpl);
  EXPECT_TRUE(w->Fire());
  EXPECT_TRUE(log.HasFragment("cannot fire"));
  EXPECT_EQ(LastShot(tmpl), nullptr);
}

}  // namespace
}  // namespace td
