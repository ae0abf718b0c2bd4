// The battle as the player sees it: a turret beside a straight road shoots
// down a wave of creeps; every kill pays its reward, the cleared wave pays
// its own, and the player keeps all their life. An offence creep shoots
// back at the tower it passes.
#include <gtest/gtest.h>

#include "support/td_level.h"
#include "units/shoot_object.h"
#include "units/unit_tower.h"

namespace {

using testing_support::TdLevel;

// Runs whole battles through the level helper: a level is loaded, the creep template and towers
// are configured, the wave is spawned, and the clock is advanced before the results are read. The
// template must be configured before Spawn so that the creeps start with its values. The events
// are static, so the fixture clears their subscribers after each test.
class Battle : public ::testing::Test {
 protected:
  void TearDown() override {
    // The kill handler is bound to a lambda local to its test, so a subscription left behind would
    // refer to an object that no longer exists.
    td::Velkin::onCreepDestinationE.Clear();
    td::Velkin::onCreepDestroyedE.Clear();
    td::SubPath::onPathChangedE.Clear();
    vk::Engine::Shutdown();
  }

  static td::ShootObject* Shell() {
    auto* so = vk::GameObject::CreateDetached("Shell")->AddComponent<td::ShootObject>();
    so->type = td::ShootObjectType_::Projectile;
    so->speed = 25;
    return so;
  }

  static td::UnitTower* Turret(glm::vec3 at, float damage, float cooldown, float range) {
    vk::GameObject* go = vk::GameObject::Create("Turret");
    // The tower stays inactive until its stats are filled in, so it does not wake half configured.
    // InitTower comes last because it works on those stats.
    go->SetActive(false);
    go->transform().SetPosition(at);
    auto* t = go->AddComponent<td::UnitTower>();
    t->unitName = "Turret";
    td::UnitStat s;
    s.damageMin = s.damageMax = damage;
    s.hit = 1;
    s.cooldown = cooldown;
    s.range = range;
    s.shootObject = Shell();
    t->stats = {s};
    t->targetPriority = td::Unit::TargetPriority_::First;
    go->SetActive(true);
    t->InitTower(1);
    return t;
  }
};

TEST_F(Battle, TurretOnAStraightRoadClearsAWaveAndTheRewardsArrive) {
  td::UnitCreep* tmpl = nullptr;
  TdLevel::Load(10, [&] {
    tmpl = TdLevel::CreepTemplate();
    td::PathTD* path = TdLevel::Path({{0, 0, 0}, {0, 0, 30}});
    td::Wave w = TdLevel::OneGroup(tmpl, 6, 0.6f, 10);
    w.rscGainList = {20, 1, 0};
    TdLevel::Spawner(path, {w});
  });
  tmpl->moveSpeed = 2;
  tmpl->defaultHP = 30;
  tmpl->valueRscMin = {5};
  tmpl->valueRscMax = {5};
  // Three metres beside the road, a range of 7 covers about 12.6 metres of it, or some 6 seconds
  // at speed 2. Each creep needs three hits of 10 for its 30 HP.
  Turret({3, 0, 8}, 10, 0.4f, 7);
  int kills = 0;
  auto onKill = [&](td::UnitCreep&) { ++kills; };
  td::Velkin::onCreepDestroyedE.Subscribe(td::Velkin::CreepDestroyedHandler::Bind(onKill));

  td::SpawnManager::Spawn();
  TdLevel::Seconds(25);

  EXPECT_EQ(kills, 6);
  EXPECT_EQ(td::SpawnManager::GetActiveUnitCount(), 0);
  EXPECT_EQ(td::GameControl::GetPlayerLife(), 10);
  // Six kills at 5 coins and the wave's 20 make 50.
  EXPECT_EQ(TdLevel::Coins(), 6 * 5 + 20);
  EXPECT_EQ(td::ResourceManager::GetResourceList()[1].value, 1);
  EXPECT_TRUE(td::GameControl::HasPlayerWon());
}

TEST_F(Battle, OffenceCreepShootsTheTowerItPasses) {
  td::UnitCreep* tmpl = nullptr;
  TdLevel::Load(10, [&] {
    tmpl = TdLevel::CreepTemplate();
    td::PathTD* path = TdLevel::Path({{0, 0, 0}, {0, 0, 30}});
    TdLevel::Spawner(path, {TdLevel::OneGroup(tmpl, 1)});
  });
  tmpl->moveSpeed = 1;
  tmpl->type = td::UnitCreep::CreepType_::Offense;
  td::UnitStat gun;
  gun.damageMin = gun.damageMax = 4;
  gun.hit = 1;
  gun.cooldown = 0.5f;
  gun.range = 6;
  gun.shootObject = Shell();
  tmpl->stats = {gun};
  // With no damage and a range of 0.1 this tower is only a target, so the creep survives to keep
  // shooting.
  td::UnitTower* wall = Turret({3, 0, 4}, 0, 10, 0.1f);
  wall->defaultHP = wall->HP = 100;

  td::SpawnManager::Spawn();
  TdLevel::Seconds(4);
  EXPECT_LT(wall->HP, 100);
  // Each hit takes exactly 4 HP, so the loss must be a multiple of 4.
  EXPECT_EQ(int(100 - wall->HP) % 4, 0);
}

}  // namespace
