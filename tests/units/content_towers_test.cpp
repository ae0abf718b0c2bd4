// The shipped tower and shot templates in battle: every turret kind, at
// every level, hurts a creep standing in its reach; the Tesla Coil strikes
// what is around it, the mine blows up under a creep, the Command Relay
// lifts the towers beside it and the Salvage Yard pays. The numbers come
// from the content files themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat_fixture.h"
#include "shipped_towers.h"
#include "core/content_db.h"
#include "platform/handle.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "units/shoot_object.h"
#include "units/unit_tower.h"

namespace td {
namespace {

using testing::Battlefield;

class ContentTowers : public Battlefield {
 protected:
  void SetUp() override {
    Battlefield::SetUp();
    vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
    vk::Time::SetFixedDeltaTime(0.015f);
  }

  static UnitTower* Kind(const std::string& name) { return testing::ShippedTowerKind(name); }

  // A copy of the kind standing at the origin, facing north, at `level`
  // (0 = the first), built.
  static UnitTower* Place(const UnitTower& kind, int level, glm::vec3 at = {0, 0, 0}) {
    vk::GameObject* go = vk::Instantiate(kind.gameObject(), at, glm::quat(1, 0, 0, 0));
    go->SetActive(true);
    auto* t = go->GetComponent<UnitTower>();
    t->currentActiveStat = level;
    t->InitTower(1);
    return t;
  }
};

struct TurretCase {
  const char* kind;
  bool flyingTarget;  // shoots drones too: try it on one
};

// Each turret kind at each of its levels damages a creep well inside its
// reach (beyond its minimum range, in front of the Rail Lancer's facing).
TEST_F(ContentTowers, EveryTurretAtEveryLevelHurtsACreepInReach) {
  const std::vector<TurretCase> cases = {
      {"Sentry Gun", true}, {"Mortar Pit", false}, {"Skyguard Gatling", true},
      {"Siege Howitzer", false}, {"Rail Lancer", false},
  };
  for (const TurretCase& c : cases) {
    const UnitTower* kind = Kind(c.kind);
    ASSERT_NE(kind, nullptr) << c.kind;
    ASSERT_EQ(kind->type, TowerType_::Turret) << c.kind;
    for (int level = 0; level < int(kind->stats.size()); ++level) {
      for (const bool flying : {false, true}) {
        if (flying && !c.flyingTarget) continue;
        SCOPED_TRACE(std::string(c.kind) + " level " + std::to_string(level + 1) + (flying ? " at a drone" : ""));
        const UnitStat& s = kind->stats[std::size_t(level)];
        ASSERT_NE(s.shootObject, nullptr);
        ASSERT_GT(s.hit, 0);
        const float distance = std::max(s.minRange + 1.0f, s.range * 0.6f);
        UnitTower* tower = Place(*kind, level);
        Unit* creep = Creep({0, flying ? 3.0f : 0.0f, distance}, 1e6f, flying);
        Seconds(s.cooldown * 3 + 3);
        EXPECT_LT(creep->HP, 1e6f) << "no damage within " << s.cooldown * 3 + 3 << " s";
        vk::DestroyImmediate(tower->gameObject());
        vk::DestroyImmediate(creep->gameObject());
      }
    }
  }
}

// Shells and rail shots only go for ground targets: a drone in reach is left alone.
TEST_F(ContentTowers, GroundOnlyTurretsLeaveDronesAlone) {
  for (const char* name : {"Mortar Pit", "Siege Howitzer", "Rail Lancer"}) {
    SCOPED_TRACE(name);
    const UnitTower* kind = Kind(name);
    ASSERT_NE(kind, nullptr);
    UnitTower* tower = Place(*kind, 0);
    Unit* drone = Creep({0, 3, kind->stats[0].minRange + 2}, 1000, true);
    Seconds(5);
    EXPECT_EQ(drone->HP, 1000);
    vk::DestroyImmediate(tower->gameObject());
    vk::DestroyImmediate(drone->gameObject());
  }
}

// The Tesla Coil strikes every creep around it, on the ground and in the air.
TEST_F(ContentTowers, TheTeslaCoilStrikesEveryCreepAroundIt) {
  const UnitTower* kind = Kind("Tesla Coil");
  ASSERT_NE(kind, nullptr);
  Place(*kind, 0);
  Unit* a = Creep({2, 0, 0}, 1000);
  Unit* b = Creep({0, 0, -3}, 1000);
  Unit* drone = Creep({-2, 3, 1}, 1000, true);
  Unit* far = Creep({0, 0, 12}, 1000);
  Seconds(kind->stats[0].cooldown * 2 + 0.5);
  EXPECT_LT(a->HP, 1000);
  EXPECT_LT(b->HP, 1000);
  EXPECT_LT(drone->HP, 1000);
  EXPECT_EQ(far->HP, 1000);
}

// A creep that steps next to the mine sets it off: it and its neighbours
// take the blast, and the mine is gone.
TEST_F(ContentTowers, TheMineBlowsUpUnderACreepOnce) {
  const UnitTower* kind = Kind("Proximity Mine");
  ASSERT_NE(kind, nullptr);
  const vk::Handle<vk::GameObject> mine = Place(*kind, 0)->gameObject();
  Unit* far = Creep({0, 0, 6}, 1000);
  Seconds(1);
  EXPECT_EQ(far->HP, 1000);  // nothing close: it waits
  Unit* close = Creep({0.5f, 0, 0.5f}, 1000);
  Unit* beside = Creep({1.8f, 0, 0}, 1000);
  Seconds(1);
  EXPECT_LE(close->HP, 1000 - kind->stats[0].damageMin);
  EXPECT_LT(beside->HP, 1000);
  EXPECT_EQ(far->HP, 1000);
  EXPECT_TRUE(!mine || !mine->activeInHierarchy()) << "the mine is still there after its blast";
}

// A Command Relay lifts the damage of a Sentry Gun beside it, not of one
// across the map.
TEST_F(ContentTowers, TheRelayBuffsTheTowersBesideIt) {
  const UnitTower* relay = Kind("Command Relay");
  const UnitTower* sentry = Kind("Sentry Gun");
  ASSERT_NE(relay, nullptr);
  ASSERT_NE(sentry, nullptr);
  Place(*relay, 0);
  UnitTower* near = Place(*sentry, 0, {1.5f, 0, 0});
  UnitTower* far = Place(*sentry, 0, {20, 0, 0});
  Seconds(relay->stats[0].cooldown + 0.5);
  EXPECT_FLOAT_EQ(near->damageBuffMul, relay->stats[0].buff.damageBuff);
  EXPECT_GT(near->damageBuffMul, 0);
  EXPECT_EQ(far->damageBuffMul, 0);
}

// The Salvage Yard pays its coins and gears every cooldown.
TEST_F(ContentTowers, TheSalvageYardPaysEveryCooldown) {
  const UnitTower* kind = Kind("Salvage Yard");
  ASSERT_NE(kind, nullptr);
  const UnitStat& s = kind->stats[0];
  ASSERT_EQ(s.rscGain.size(), 3u);
  ResourceManager::GetResourceList().resize(3);
  const std::vector<int> before = Purse();
  Place(*kind, 0);
  Seconds(s.cooldown * 2 + 0.5);
  const std::vector<int> after = Purse();
  EXPECT_EQ(after[0] - before[0], 2 * s.rscGain[0]);
  EXPECT_EQ(after[1] - before[1], 2 * s.rscGain[1]);
}

// Every tower kind has its model, a box collider on the tower layer, a
// target point and, where it aims, a turret, a barrel and muzzles that exist.
TEST_F(ContentTowers, EveryKindHasItsPartsAndColliderOnTheTowerLayer) {
  const std::vector<UnitTower*>* list = TowerDB::Load();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 10u);
  for (std::size_t i = 0; i < list->size(); ++i) {
    const UnitTower* t = (*list)[i];
    ASSERT_NE(t, nullptr);
    SCOPED_TRACE(t->unitName);
    EXPECT_EQ(t->prefabID, int(i));
    EXPECT_EQ(t->gameObject()->layer(), Velkin::GetLayerTower());
    EXPECT_NE(t->gameObject()->GetComponent<vk::BoxCollider>(), nullptr);
    ASSERT_NE(t->targetPoint, nullptr);
    EXPECT_NEAR(t->targetPoint->localPosition().y, 0.8f, 1e-4);
    EXPECT_FALSE(t->stats.empty());
    if (t->type == TowerType_::Turret) {
      EXPECT_NE(t->turretObject, nullptr);
      EXPECT_NE(t->barrelObject, nullptr);
      EXPECT_FALSE(t->shootPoints.empty());
      for (const vk::Transform* m : t->shootPoints) EXPECT_NE(m, nullptr);
    }
  }
  EXPECT_TRUE(vk::Resources::report().empty());
}

}  // namespace
}  // namespace td
