// Shots: a shell flies to its target and lands the volley's attack, an area
// shot reaches every creep around the impact and nobody outside it, a beam
// shows for its duration before it lands, and shots whose target or source
// is gone behave as a player would expect.
#include <cmath>
#include <vector>

#include "combat_fixture.h"
#include "platform/line_renderer.h"

namespace td {
namespace {

using testing::Battlefield;
using testing::kFrame;

class ShotTest : public Battlefield {
 protected:
  // A bare attacker (a tower that runs nothing) with a fixed damage.
  UnitTower* Attacker(float damage, float aoe = 0) {
    UnitStat s = Level(damage);
    s.aoeRadius = aoe;
    UnitTower* t = Tower(TowerType_::Block, {s});
    t->SetupTargetLayerMask();
    return t;
  }

  // A creep taken from the object pool, as waves spawn them.
  Unit* PooledCreep(glm::vec3 at) {
    if (!trooper_) {
      trooper_ = vk::GameObject::CreateDetached("Trooper");
      trooper_->SetLayer(Velkin::GetLayerCreep());
      Unit* proto = trooper_->AddComponent<Unit>();
      proto->isCreep = true;
      proto->defaultHP = 100;
      proto->stats.emplace_back();
      ObjectPoolManager::New(trooper_, 1);  // one copy, so a creep that dies is the next one out
    }
    Unit* u = ObjectPoolManager::Spawn(trooper_, at, glm::quat(1, 0, 0, 0))->GetComponent<Unit>();
    u->Init();
    return u;
  }
  // Kills a pooled creep and brings the same object back onto the field.
  void DieAndComeBack(Unit* creep) {
    creep->ApplyDamage(1000);
    Seconds(0.1);
    ASSERT_FALSE(creep->gameObject()->activeSelf());  // back in the pool
    ASSERT_EQ(PooledCreep(creep->transform().position()), creep);  // the pool hands out the same object
  }

  // Fires a copy of the template from the origin at the target.
  ShootObject* Fire(ShootObject* tmpl, Unit* src, Unit* tgt) {
    vk::GameObject* obj = ObjectPoolManager::Spawn(tmpl->gameObject(), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* shot = obj->GetComponent<ShootObject>();
    AttackInstance attack(src, tgt);
    attack.Process();
    shot->Shoot(attack, &src->transform());
    return shot;
  }

  vk::GameObject* trooper_ = nullptr;
};

TEST_F(ShotTest, ShellFliesToItsTargetAndLandsOnce) {
  Unit* creep = Creep({0, 0, 8});
  ShootObject* shot = Fire(ShotTemplate(ShootObjectType_::Projectile, 10), Attacker(25), creep);
  EXPECT_FLOAT_EQ(creep->HP, 100);
  Seconds(0.4);
  EXPECT_FLOAT_EQ(creep->HP, 100);  // still in the air
  Seconds(1.5);
  EXPECT_FLOAT_EQ(creep->HP, 75);
  EXPECT_TRUE(shot->hit);
  EXPECT_FALSE(shot->gameObject()->activeSelf());  // back in the pool
  Seconds(1);
  EXPECT_FLOAT_EQ(creep->HP, 75);
}

TEST_F(ShotTest, ShellWhoseTargetDiesInFlightStillLandsHarmlessly) {
  Unit* creep = Creep({0, 0, 8});
  ShootObject* shot = Fire(ShotTemplate(ShootObjectType_::Projectile, 10), Attacker(25), creep);
  Seconds(0.2);
  creep->destroyed = true;  // killed by someone else; its death is still playing
  Seconds(2);
  EXPECT_TRUE(shot->hit);
  EXPECT_FALSE(shot->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(creep->HP, 100);
}

TEST_F(ShotTest, ShotAtATargetAlreadyGoneReturnsAtOnce) {
  Unit* creep = Creep({0, 0, 8});
  UnitTower* src = Attacker(25);
  AttackInstance attack(src, creep);
  attack.Process();
  vk::DestroyImmediate(creep->gameObject());
  ShootObject* tmpl = ShotTemplate(ShootObjectType_::Projectile);
  vk::GameObject* obj = ObjectPoolManager::Spawn(tmpl->gameObject(), {0, 0, 0}, glm::quat(1, 0, 0, 0));
  obj->GetComponent<ShootObject>()->Shoot(attack, &src->transform());
  EXPECT_FALSE(obj->activeSelf());
}

TEST_F(ShotTest, AreaShotDamagesEveryCreepInItsRadiusAndNoneOutside) {
  Unit* target = Creep({0, 0, 6});
  Unit* beside = Creep({1.5f, 0, 6});
  Unit* flyer = Creep({0, 1, 7}, 100, true);
  Unit* outside = Creep({0, 0, 9.5f});
  Unit* dead = Creep({-1, 0, 6});
  dead->destroyed = true;
  Fire(ShotTemplate(ShootObjectType_::Effect), Attacker(20, 3), target);
  Seconds(0.2);
  EXPECT_FLOAT_EQ(target->HP, 80);
  EXPECT_FLOAT_EQ(beside->HP, 80);
  EXPECT_FLOAT_EQ(flyer->HP, 80);
  EXPECT_FLOAT_EQ(outside->HP, 100);
  EXPECT_FLOAT_EQ(dead->HP, 100);
}

TEST_F(ShotTest, AreaShotDrawsAFreshAttackForEachBystander) {
  Unit* target = Creep({0, 0, 6}, 1000);
  std::vector<Unit*> around;
  for (int i = 0; i < 6; ++i) around.push_back(Creep({0.3f * float(i) - 0.8f, 0, 6.5f}, 1000));
  UnitTower* src = Attacker(0, 3);
  src->stats[0].damageMin = 1;
  src->stats[0].damageMax = 100;
  Fire(ShotTemplate(ShootObjectType_::Effect), src, target);
  Seconds(0.2);
  int differ = 0;
  for (Unit* u : around) differ += u->HP != target->HP;
  EXPECT_GE(differ, 5);
}

TEST_F(ShotTest, BeamShowsForItsDurationThenLandsShortOfTheAimPoint) {
  Unit* creep = Creep({0, 0, 10});
  creep->hitThreshold = 0.5f;
  ShootObject* tmpl = ShotTemplate(ShootObjectType_::Beam);
  tmpl->beamDuration = 0.5f;
  vk::GameObject* line = vk::GameObject::Create("Line", tmpl->gameObject());
  line->AddComponent<vk::LineRenderer>();
  ShootObject* shot = Fire(tmpl, Attacker(30), creep);
  ASSERT_EQ(shot->lineList.size(), 1u);
  Seconds(0.1);
  const vk::LineRenderer* l = shot->lineList[0];
  ASSERT_EQ(l->positionCount(), 2);
  EXPECT_NEAR(l->GetPosition(1).z, 9.5f, 1e-4f);
  Seconds(0.35);
  EXPECT_FLOAT_EQ(creep->HP, 100);
  Seconds(0.1);
  EXPECT_FLOAT_EQ(creep->HP, 70);
}

TEST_F(ShotTest, MissileHomesInAndSpeedsUpOverItsFirstSecond) {
  EXPECT_FLOAT_EQ(MissileSpeedModifierAt(0), 0);
  EXPECT_NEAR(MissileSpeedModifierAt(0.25f), std::sin(1.5707963f * std::sin(0.39269908f)), 1e-6);
  EXPECT_NEAR(MissileSpeedModifierAt(0.25f), 0.57f, 0.01f);
  EXPECT_FLOAT_EQ(MissileSpeedModifierAt(1), 1);
  EXPECT_FLOAT_EQ(MissileSpeedModifierAt(3), 1);

  Unit* creep = Creep({0, 0, 10});
  ShootObject* shot = Fire(ShotTemplate(ShootObjectType_::Missile, 8), Attacker(40), creep);
  Seconds(6);
  EXPECT_TRUE(shot->hit);
  EXPECT_FLOAT_EQ(creep->HP, 60);
}

TEST_F(ShotTest, ShotWhoseTowerWasSoldStillLands) {
  Unit* creep = Creep({0, 0, 8});
  UnitTower* src = Attacker(25);
  ShootObject* shot = Fire(ShotTemplate(ShootObjectType_::Projectile, 10), src, creep);
  vk::DestroyImmediate(src->gameObject());
  Seconds(2);
  EXPECT_TRUE(shot->hit);
  EXPECT_FLOAT_EQ(creep->HP, 75);
}

// A creep killed while a slow shell is on its way and back on the field from
// the pool before it lands is another creep in the same object: the shell
// aimed at its earlier life does it no harm. The same holds for a volley
// resolved before the creep's death and fired after its return. A shell
// fired at the new life lands as usual.
TEST_F(ShotTest, ShellsMeantForACreepsEarlierLifeSpareItsNextOne) {
  struct Case {
    const char* what;
    bool comesBackBeforeFiring;
  };
  for (const Case c : {Case{"back during the flight", false}, Case{"back before the muzzle fired", true}}) {
    SCOPED_TRACE(c.what);
    Unit* creep = PooledCreep({0, 0, 8});
    UnitTower* src = Attacker(25);
    AttackInstance attack(src, creep);
    attack.Process();
    if (c.comesBackBeforeFiring) DieAndComeBack(creep);
    vk::GameObject* obj = ObjectPoolManager::Spawn(ShotTemplate(ShootObjectType_::Projectile, 4)->gameObject(),
                                                   {0, 0, 0}, glm::quat(1, 0, 0, 0));
    obj->GetComponent<ShootObject>()->Shoot(attack, &src->transform());
    if (!c.comesBackBeforeFiring) {
      Seconds(0.5);
      DieAndComeBack(creep);
    }
    Seconds(4);
    EXPECT_FLOAT_EQ(creep->HP, 100);
    EXPECT_FALSE(creep->destroyed);
    EXPECT_FALSE(obj->activeSelf());  // the shell went back to the pool all the same

    Fire(ShotTemplate(ShootObjectType_::Projectile, 10), src, creep);
    Seconds(2);
    EXPECT_FLOAT_EQ(creep->HP, 75);
    ObjectPoolManager::Unspawn(creep->gameObject());
  }
}

}  // namespace
}  // namespace td
