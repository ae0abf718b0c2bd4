// The shipped creeps that do more than walk: the Raider Technical, the
// Rocket Truck and the Launcher Crawler shoot the tower they pass with the
// weapon their files give them, and the Field Repair Truck mends the creeps
// around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/content_db.h"
#include "platform/resources.h"
#include "support/td_level.h"
#include "units/unit_tower.h"

namespace td {
namespace {

using testing_support::TdLevel;

UnitCreep* CreepKind(const std::string& name) {
  for (UnitCreep* c : *CreepDB::Load())
    if (c && c->unitName == name) return c;
  return nullptr;
}

UnitTower* TowerKind(const std::string& name) {
  for (UnitTower* t : *TowerDB::Load())
    if (t && t->unitName == name) return t;
  return nullptr;
}

class ContentCreeps : public ::testing::Test {
 protected:
  void SetUp() override { vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS); }
  void TearDown() override { vk::Engine::Shutdown(); }
};

// Each offence creep drives down a road past a Sentry Gun whose gun is
// silenced, and the tower loses hit points to its fire.
TEST_F(ContentCreeps, OffenceCreepsShootTheTowerTheyPass) {
  for (const char* name : {"Raider Technical", "Rocket Truck", "Launcher Crawler"}) {
    SCOPED_TRACE(name);
    UnitCreep* kind = nullptr;
    UnitTower* sentry = nullptr;
    TdLevel::Load(50, [&] {
      kind = CreepKind(name);
      ASSERT_NE(kind, nullptr);
      PathTD* path = TdLevel::Path({{0, 0, -20}, {0, 0, 20}});
      TdLevel::Spawner(path, {TdLevel::OneGroup(kind, 1)});
      const UnitTower* tmpl = TowerKind("Sentry Gun");
      ASSERT_NE(tmpl, nullptr);
      vk::GameObject* go = vk::Instantiate(tmpl->gameObject(), glm::vec3(3.25f, 0, 0), glm::quat(1, 0, 0, 0));
      go->SetActive(true);
      sentry = go->GetComponent<UnitTower>();
      for (UnitStat& s : sentry->stats) s.damageMin = s.damageMax = 0;  // it must not kill the creep first
      sentry->InitTower(1);
    });
    ASSERT_NE(sentry, nullptr);
    ASSERT_EQ(kind->stats.size(), 1u);
    ASSERT_NE(kind->stats[0].shootObject, nullptr);
    const float full = sentry->HP;
    SpawnManager::Spawn();
    TdLevel::Seconds(40 / kind->moveSpeed + 2);
    EXPECT_LT(sentry->HP, full);
    vk::Engine::Shutdown();
  }
}

// A wounded Rifle Squad walking beside a Field Repair Truck gets hit points back.
TEST_F(ContentCreeps, TheRepairTruckMendsTheCreepsAroundIt) {
  UnitCreep* truck = CreepKind("Field Repair Truck");
  UnitCreep* squad = CreepKind("Rifle Squad");
  ASSERT_NE(truck, nullptr);
  ASSERT_NE(squad, nullptr);
  TdLevel::Load(50, [&] {
    PathTD* path = TdLevel::Path({{0, 0, 0}, {0, 0, 200}});
    Wave w = TdLevel::OneGroup(truck, 1);
    SubWave s = w.subWaveList[0];
    s.unit = squad->gameObject();
    w.subWaveList.push_back(s);
    TdLevel::Spawner(path, {w});
  });
  SpawnManager::Spawn();
  TdLevel::Seconds(0.5);
  UnitCreep* wounded = nullptr;
  for (UnitCreep* c : TdLevel::Creeps())
    if (c->unitName == "Rifle Squad") wounded = c;
  ASSERT_NE(wounded, nullptr);
  wounded->HP = 10;
  TdLevel::Seconds(3);
  EXPECT_GT(wounded->HP, 10);
}

}  // namespace
}  // namespace td
