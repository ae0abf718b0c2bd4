// Towers and their shots written as content: a little tower database with a
// gun that upgrades into a cannon, and the shell the gun fires. A copy of
// the gun template stands on the field with its own turret, barrel and
// muzzle, builds, and shells a creep walking into range.
#include <gtest/gtest.h>

#include <string>

#include "combat_fixture.h"
#include "core/content_db.h"
#include "platform/content.h"
#include "platform/resources.h"

namespace td::testing {
namespace {

// Loads a small tower database from fixture files and checks it in three stages: what the loader
// reads, what it reports for bad fields, and how a copy of a template plays. The tests share the
// static resource cache and its problem report, so the fixture points the loader at its own folder
// and clears the report before each test, then unloads everything after. The last test takes the
// gun template from the list, instantiates it, and runs the copy through setup, building and
// firing on the simulated clock.
class TowerContent : public Battlefield {
 protected:
  void SetUp() override {
    Battlefield::SetUp();
    vk::Resources::SetAssetsDir(VELKIN_FIXTURES "/towers");
    vk::Resources::ClearReport();
  }
  void TearDown() override {
    vk::Resources::UnloadAll();
    Battlefield::TearDown();
  }

  // Puts each reported problem on its own line as file, place and text, so an empty string means a
  // clean load and a failed comparison prints the whole list.
  static std::string Problems() {
    std::string all;
    for (const vk::ContentProblem& p : vk::Resources::report().problems()) all += p.file + " " + p.place + ": " + p.what + "\n";
    return all;
  }
};

TEST_F(TowerContent, TheDatabaseListsTowerKindsWithEveryDesignerField) {
  const std::vector<UnitTower*>* list = TowerDB::Load();
  ASSERT_NE(list, nullptr);
  // Checked after the load, because loading is what fills the report that was cleared in SetUp.
  EXPECT_EQ(Problems(), "");
  // The order matters as well as the count: the gun is taken from index 0 here and in the copy
  // test.
  ASSERT_EQ(list->size(), 2u);
  UnitTower* gun = (*list)[0];
  UnitTower* cannon = (*list)[1];
  ASSERT_NE(gun, nullptr);
  ASSERT_NE(cannon, nullptr);

  EXPECT_EQ(gun->unitName, "Gun");
  EXPECT_EQ(gun->type, TowerType_::Turret);
  EXPECT_EQ(gun->targetMode, TargetMode_::Ground);
  EXPECT_EQ(gun->targetPriority, Unit::TargetPriority_::Nearest);
  EXPECT_TRUE(gun->hideWhenBuilding);
  ASSERT_EQ(gun->stats.size(), 2u);
  EXPECT_EQ(gun->stats[0].damageMax, 7);
  EXPECT_EQ(gun->stats[0].cost, (std::vector<int>{20, 2}));
  EXPECT_EQ(gun->stats[1].buildDuration, 0.5f);

  // Both levels fire the one shared shell template.
  ShootObject* shell = vk::Resources::Load<ShootObject>("Prefabs/Shots/Shell");
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(gun->stats[0].shootObject, shell);
  EXPECT_EQ(gun->stats[1].shootObject, shell);
  EXPECT_EQ(shell->type, ShootObjectType_::Projectile);
  EXPECT_EQ(shell->speed, 30);
  EXPECT_EQ(shell->maxShootRange, 4);
  EXPECT_EQ(shell->destroyHitDuration, 0.5f);

  // The gun upgrades into the cannon, which names the gun as where it comes from.
  ASSERT_EQ(gun->nextLevelTowerList.size(), 1u);
  // Compares pointers, so the link must resolve to the very object in the list, even though the
  // two towers refer to each other.
  EXPECT_EQ(gun->nextLevelTowerList[0], cannon);
  EXPECT_EQ(cannon->prevLevelTower, gun);
  EXPECT_EQ(cannon->type, TowerType_::AOE);
  EXPECT_FALSE(cannon->canBeSold);
  EXPECT_EQ(cannon->FPSWeaponID, 2);
  EXPECT_EQ(cannon->stats[0].shootObject, nullptr);
}

TEST_F(TowerContent, AWrongFieldInATowerIsReportedWithItsPlace) {
  // Two separate faults in one template: a type name that matches no tower type and a shot
  // resource that cannot be found. Both must be reported.
  vk::GameObject* bad = vk::Resources::BuildTemplateText(
      R"({"name": "Bad", "components": [{"type": "UnitTower", "fields": {
            "type": "Laser", "stats": [{"shootObject": {"res": "Prefabs/Shots/Nothing"}}]}}]})",
      "Prefabs/Towers/Bad.json");
  ASSERT_NE(bad, nullptr);
  const std::string problems = Problems();
  EXPECT_NE(problems.find("/components/0/fields/type"), std::string::npos) << problems;
  EXPECT_NE(problems.find("/components/0/fields/stats/0/shootObject"), std::string::npos) << problems;
  // The rejected name leaves the type at Turret, and the rest of the template is still built.
  EXPECT_EQ(bad->GetComponent<UnitTower>()->type, TowerType_::Turret);
  vk::DestroyImmediate(bad);
}

TEST_F(TowerContent, ACopyOfTheGunTurnsItsOwnPartsBuildsAndShellsACreep) {
  const std::vector<UnitTower*>* list = TowerDB::Load();
  ASSERT_NE(list, nullptr);
  ASSERT_FALSE(list->empty());
  UnitTower* gun = (*list)[0];

  vk::GameObject* obj = vk::Instantiate(gun->gameObject(), glm::vec3(0, 0, 0), glm::quat(1, 0, 0, 0));
  ASSERT_NE(obj, nullptr);
  obj->SetActive(true);
  UnitTower* tower = obj->GetComponent<UnitTower>();
  ASSERT_NE(tower, nullptr);

  vk::GameObject* turret = obj->Find("Turret");
  ASSERT_NE(turret, nullptr);
  ASSERT_NE(tower->turretObject, nullptr);
  ASSERT_NE(tower->barrelObject, nullptr);
  ASSERT_EQ(tower->shootPoints.size(), 1u);
  EXPECT_EQ(tower->turretObject->gameObject(), turret);
  EXPECT_EQ(tower->barrelObject->gameObject()->transform().parent(), &turret->transform());
  EXPECT_EQ(tower->shootPoints[0]->gameObject()->name(), "Muzzle");
  EXPECT_EQ(tower->shootPoints[0]->parent(), tower->barrelObject);
  // References to parts inside the template must point at the copy's own parts, or turning one gun
  // would turn the template's turret.
  EXPECT_NE(tower->turretObject, gun->turretObject);
  EXPECT_NE(tower->shootPoints[0], gun->shootPoints[0]);
  // Content shared between copies stays the template's.
  EXPECT_EQ(tower->stats[0].shootObject, gun->stats[0].shootObject);
  EXPECT_EQ(tower->nextLevelTowerList, gun->nextLevelTowerList);

  int constructed = 0;
  auto onBuilt = [&](UnitTower&) { ++constructed; };
  Velkin::onTowerConstructedE.Subscribe(Velkin::TowerConstructedHandler::Bind(onBuilt));
  tower->InitTower(1);
  EXPECT_EQ(tower->value, (std::vector<int>{20, 2}));
  tower->Build(false);

  // The flyer stands nearer than the walker, 4 units against 5, so a nearest-first gun that
  // ignored its ground-only mode would shoot it first.
  Unit* creep = Creep({0, 0, 5}, 100);
  Unit* flyer = Creep({0, 0, 4}, 100, true, "flyer");
  Seconds(0.4);
  EXPECT_TRUE(tower->IsInConstruction());
  EXPECT_EQ(creep->HP, 100) << "a tower under construction holds its fire";
  Seconds(3);
  EXPECT_EQ(constructed, 1);
  EXPECT_FALSE(tower->IsInConstruction());
  EXPECT_LT(creep->HP, 100);
  // The number of shells landed is left open: 86 HP left means 14 lost, two shells, and passes. No
  // loss would pass too, hence the check above.
  EXPECT_EQ(int(100 - creep->HP) % 7, 0) << "each shell lands the level's 7 damage";
  EXPECT_EQ(flyer->HP, 100) << "a ground gun leaves flying creeps alone";
  // The handler refers to a local counter, so it must be dropped before the test returns. No
  // ASSERT follows the subscription, so a failed check cannot skip this line.
  Velkin::onTowerConstructedE.Clear();
}

}  // namespace
}  // namespace td::testing
