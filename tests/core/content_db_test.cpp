// The content databases: loaded once by resource path and shared, copied on
// request, and missing ones read as nothing instead of failing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/content_db.h"
#include "core/velkin.h"
#include "units/unit_creep.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace td {
namespace {

class ContentDB : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::log::SetEcho(false);
    vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  }
  void TearDown() override {
    vk::Resources::UnloadAll();
    vk::Engine::Shutdown();
  }
};

TEST_F(ContentDB, ResourceKindsAreCopiedOnRequestAndSharedOtherwise) {
  std::vector<Rsc> a = ResourceDB::LoadClone();
  std::vector<Rsc> b = ResourceDB::LoadClone();
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].ID, static_cast<int>(i));
    EXPECT_EQ(a[i].name, b[i].name);
    EXPECT_EQ(a[i].icon, b[i].icon);
    EXPECT_EQ(a[i].value, b[i].value);
  }
  a[0].value = 9999;
  EXPECT_EQ(b[0].value, 200);
  EXPECT_EQ((*ResourceDB::Load())[0].value, 200);

  EXPECT_EQ(ResourceDB::Load(), ResourceDB::Load());
  EXPECT_EQ(PerkDB::Load(), PerkDB::Load());
  EXPECT_EQ(DamageTableDB::LoadDB(), DamageTableDB::LoadDB());
}

// Every armour type scales every damage type: the damage table reads
// armour a against damage type d by position, so a short row would be read
// past its end.
TEST_F(ContentDB, TheShippedDamageTableIsComplete) {
  const DamageTableDB* db = DamageTableDB::LoadDB();
  ASSERT_NE(db, nullptr);
  ASSERT_GE(db->damageTypeList.size(), 3u);
  ASSERT_GE(db->armorTypeList.size(), 3u);
  for (std::size_t i = 0; i < db->armorTypeList.size(); ++i) {
    const ArmorType& a = db->armorTypeList[i];
    EXPECT_EQ(a.ID, static_cast<int>(i));
    EXPECT_FALSE(a.name.empty());
    EXPECT_EQ(a.modifiers.size(), db->damageTypeList.size()) << a.name;
  }
  EXPECT_EQ(db->damageTypeList[0].name, "Kinetic");
  EXPECT_FLOAT_EQ(db->armorTypeList[3].modifiers[2], 1.5f);  // piercing rounds against tank armour
}

TEST_F(ContentDB, TheHubLoadsItsListsOnceAndHandsOutCopies) {
  EXPECT_TRUE(Velkin::GetTowerDBList().empty());  // nothing loaded yet
  Velkin::InitDB();
  ASSERT_TRUE(Velkin::init);
  ASSERT_NE(Velkin::towerDBList, nullptr);
  EXPECT_EQ(Velkin::towerDBList, TowerDB::Load());
  EXPECT_EQ(Velkin::perkDBList, PerkDB::Load());

  // A manager's copy is its own list; the elements stay shared.
  const std::size_t shipped = Velkin::towerDBList->size();
  Velkin::towerDBList->push_back(nullptr);
  std::vector<UnitTower*> copy = Velkin::GetTowerDBList();
  ASSERT_EQ(copy.size(), shipped + 1);
  copy.clear();
  EXPECT_EQ(Velkin::towerDBList->size(), shipped + 1);

  std::vector<UnitTower*>* first = Velkin::towerDBList;
  Velkin::InitDB();
  EXPECT_EQ(Velkin::towerDBList, first);
  EXPECT_EQ(Velkin::towerDBList->size(), shipped + 1);
}

TEST_F(ContentDB, TheShippedCreepListStartsWithTheRifleSquad) {
  ASSERT_NE(CreepDB::LoadDB(), nullptr);
  ASSERT_NE(CreepDB::GetFirstPrefab(), nullptr);
  EXPECT_EQ(CreepDB::GetFirstPrefab()->unitName, "Rifle Squad");
  EXPECT_EQ(CreepDB::Load()->size(), 18u);
}

TEST_F(ContentDB, AMissingDatabaseIsReportedAndOnlyLoadCloneGoesOn) {
  const std::filesystem::path empty =
      std::filesystem::temp_directory_path() / ("velkin-empty-assets-" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty);
  vk::Resources::SetAssetsDir(empty.string());
  vk::LogCapture log;
  EXPECT_EQ(ResourceDB::LoadDB(), nullptr);
  EXPECT_EQ(ResourceDB::Load(), nullptr);
  EXPECT_TRUE(ResourceDB::LoadClone().empty());
  EXPECT_TRUE(log.HasFragment("DB_Velkin/ResourceDB"));
  std::filesystem::remove_all(empty);
}

}  // namespace
}  // namespace td
