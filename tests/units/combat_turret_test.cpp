// Turrets in play: they find creeps by themselves, turn to them, fire
// volleys from every muzzle on their cooldown, and support towers lend their
// buff to the towers around them.
#include <string>
#include <vector>

#include "combat_fixture.h"
#include "units/unit_turret.h"

namespace td {
namespace {

using testing::Battlefield;
using testing::kFrame;

// Times (game seconds) at which units were damaged.
struct DamageLog {
  std::vector<float> at;
  void OnDamaged(Unit&) { at.push_back(vk::Time::time()); }
};

class TurretTest : public Battlefield {
 protected:
  void SetUp() override {
    Battlefield::SetUp();
    Velkin::onUnitDamagedE.Subscribe(Velkin::UnitDamagedHandler::Of<&DamageLog::OnDamaged>(&hits));
  }
  void TearDown() override {
    Velkin::onUnitDamagedE.Unsubscribe(Velkin::UnitDamagedHandler::Of<&DamageLog::OnDamaged>(&hits));
    Battlefield::TearDown();
  }

  // A turret tower with an instant shot (lands 0.125 s after firing).
  UnitTower* Turret(std::vector<UnitStat> levels, glm::vec3 at = {0, 0, 0}, int muzzles = 1) {
    ShootObject* shot = ShotTemplate(ShootObjectType_::Effect);
    for (UnitStat& s : levels) s.shootObject = shot;
    UnitTower* t = TowerTemplate(TowerType_::Turret, std::move(levels), at);
    for (int i = 0; i < muzzles; ++i) {
      vk::GameObject* m = vk::GameObject::Create("Muzzle" + std::to_string(i), t->gameObject());
      t->shootPoints.push_back(&m->transform());
    }
    t->gameObject()->SetActive(true);
    t->InitTower(1);
    return t;
  }

  DamageLog hits;
};

TEST_F(TurretTest, TwoMuzzlesFireApartAndTheNextVolleyWaitsTheCooldown) {
  Unit* creep = Creep({0, 0, 5}, 1000);
  UnitTower* t = Turret({Level(10, 2)}, {0, 0, 0}, 2);
  t->delayBetweenShootPoint = 0.25f;
  Seconds(2.5);
  ASSERT_EQ(hits.at.size(), 4u);
  // Each volley: two shots a quarter second apart, each carrying half the
  // damage; the next volley one cooldown after the first.
  EXPECT_NEAR(hits.at[1] - hits.at[0], 0.25f, 1.5f * kFrame);
  EXPECT_NEAR(hits.at[2] - hits.at[0], 2.0f, 6 * kFrame);
  EXPECT_NEAR(hits.at[3] - hits.at[2], 0.25f, 1.5f * kFrame);
  EXPECT_FLOAT_EQ(creep->HP, 1000 - 4 * 5);
}

TEST_F(TurretTest, TargetsByPriorityAndOnlyInsideTheRangeBand) {
  Creep({0, 0, 9}, 50, false, "far");
  Unit* nearest = Creep({0, 0, 4}, 80, false, "near");
  Creep({0, 0, 2}, 30, false, "too close");
  UnitStat s = Level(1);
  s.minRange = 3;
  UnitTower* t = Turret({s});
  t->targetPriority = Unit::TargetPriority_::Nearest;
  ScanForTarget(*t);
  EXPECT_EQ(t->GetTarget(), nearest);

  // A target that walks inside the minimum range is kept ...
  nearest->transform().SetPosition({0, 0, 1});
  ScanForTarget(*t);
  EXPECT_EQ(t->GetTarget(), nearest);
  // ... and one that walks out of range is dropped.
  nearest->transform().SetPosition({0, 0, 11});
  ScanForTarget(*t);
  EXPECT_EQ(t->GetTarget(), nullptr);

  t->targetPriority = Unit::TargetPriority_::Weakest;
  ScanForTarget(*t);
  EXPECT_EQ(t->GetTarget()->unitName, "far");  // the 30 HP creep is too close to be chosen
}

TEST_F(TurretTest, DirectionalTowerAcquiresInsideHalfItsConeAndKeepsToSixTenths) {
  UnitTower* t = Turret({Level(1, 1, 20)});
  t->directionalTargeting = true;
  t->dirScanFOV = 60;
  t->ChangeScanAngle(90);  // looks along +X
  auto at = [](float deg) {
    const float r = glm::radians(90 - deg);
    return glm::vec3(10 * std::sin(r), 0, 10 * std::cos(r));
  };
  Unit* c = Creep(at(32));
  ScanForTarget(*t);
  EXPECT_EQ(t->GetTarget(), nullptr);
  c->transform().SetPosition(at(28));
  ScanForTarget(*t);
  EXPECT_EQ(t->GetTarget(), c);
  c->transform().SetPosition(at(35));
  ScanForTarget(*t);
  EXPECT_EQ(t->GetTarget(), c);
  c->transform().SetPosition(at(37));
  ScanForTarget(*t);
  EXPECT_EQ(t->GetTarget(), nullptr);
}

TEST_F(TurretTest, TurretTurnsToItsTargetBeforeItFires) {
  Creep({6, 0, 0}, 1000);
  ShootObject* shot = ShotTemplate(ShootObjectType_::Effect);
  UnitStat s = Level(10, 1);
  s.shootObject = shot;
  UnitTower* t = TowerTemplate(TowerType_::Turret, {s});
  vk::GameObject* turret = vk::GameObject::Create("Turret", t->gameObject());
  t->turretObject = &turret->transform();
  t->rotateTurretAimInXAxis = false;
  t->turretRotateSpeed = 3;
  t->gameObject()->SetActive(true);
  t->InitTower(1);

  Seconds(0.15);
  EXPECT_FALSE(t->targetInLOS);  // still turning from +Z toward +X
  Seconds(2);
  EXPECT_TRUE(t->targetInLOS);
  EXPECT_NEAR(turret->transform().forward().x, 1, 0.02f);
  EXPECT_FALSE(hits.at.empty());
}

TEST_F(TurretTest, StunnedTurretHoldsFire) {
  Creep({0, 0, 5}, 1000);
  UnitTower* t = Turret({Level(10, 0.5f)});
  Seconds(0.3);
  const std::size_t before = hits.at.size();
  EXPECT_EQ(before, 1u);
  t->ApplyStun(2);
  Seconds(1.9);
  EXPECT_EQ(hits.at.size(), before);
  Seconds(1);
  EXPECT_GT(hits.at.size(), before);
}

TEST_F(TurretTest, TurretWithNoShootObjectSaysSoOnceAndNeverFires) {
  Creep({0, 0, 5}, 1000);
  vk::LogCapture log;
  UnitTower* t = Tower(TowerType_::Turret, {Level(10, 0.2f)});
  Seconds(1);
  EXPECT_EQ(log.CountOf("Unit - Tower has no shoot object on any level and cannot fire"), 1);
  EXPECT_TRUE(hits.at.empty());
  EXPECT_NE(t->GetTarget(), nullptr);
}

TEST_F(TurretTest, SupportTowerBuffsNeighboursButNoSupportExtendsAnother) {
  UnitStat aura = Level(0, 1, 5);
  aura.buff.damageBuff = 0.3f;
  aura.buff.rangeBuff = 0.5f;
  UnitTower* a = Tower(TowerType_::Support, {aura});
  UnitTower* b = Tower(TowerType_::Support, {aura});
  UnitTower* gun = Turret({Level(10, 1, 8)}, {3, 0, 0});
  Seconds(0.2);
  EXPECT_FLOAT_EQ(gun->damageBuffMul, 0.3f);
  EXPECT_FLOAT_EQ(gun->GetRange(), 12);
  EXPECT_FLOAT_EQ(a->damageBuffMul, 0.3f);
  EXPECT_FLOAT_EQ(a->rangeBuffMul, 0);
  EXPECT_FLOAT_EQ(b->GetRange(), 5);

  gun->transform().SetPosition({30, 0, 0});
  Seconds(0.2);
  EXPECT_FLOAT_EQ(gun->damageBuffMul, 0);
}

// A supporter that gains a level takes the old level's buff back from its
// neighbours and gives the new one; one that turns into another kind takes
// its buff away with it (its records are gone with it, so nothing may still
// read them). Either way a neighbour that walks out of range keeps nothing.
TEST_F(TurretTest, SupporterUpgradeOrConversionLeavesNoBuffBehind) {
  UnitStat first = Level(0, 1, 5), second = Level(0, 1, 5);
  first.buff.damageBuff = 0.3f;
  second.buff.damageBuff = 0.5f;
  UnitTower* next = TowerTemplate(TowerType_::Block, {Level(0)});
  next->stats[0].cost = {0, 0};
  UnitTower* support = Tower(TowerType_::Support, {first, second});
  support->nextLevelTowerList = {next};
  UnitTower* gun = Turret({Level(10, 1, 8)}, {3, 0, 0});
  Seconds(0.2);
  ASSERT_FLOAT_EQ(gun->damageBuffMul, 0.3f);

  ASSERT_EQ(support->Upgrade(), "");
  Seconds(0.2);
  EXPECT_FLOAT_EQ(gun->damageBuffMul, 0.5f);
  gun->transform().SetPosition({30, 0, 0});
  Seconds(0.2);
  EXPECT_FLOAT_EQ(gun->damageBuffMul, 0) << "the old level's buff stayed on a tower out of range";
  gun->transform().SetPosition({3, 0, 0});
  Seconds(0.2);
  ASSERT_FLOAT_EQ(gun->damageBuffMul, 0.5f);

  ASSERT_EQ(support->Upgrade(), "");  // into the block kind: the supporter is gone
  EXPECT_FLOAT_EQ(gun->damageBuffMul, 0);
  EXPECT_TRUE(gun->activeBuffList.empty());
  Seconds(0.5);  // the buff update and the support routine of a freed supporter never run
  EXPECT_FLOAT_EQ(gun->damageBuffMul, 0);
}

}  // namespace
}  // namespace td
