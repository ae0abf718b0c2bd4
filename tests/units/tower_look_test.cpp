// How a tower looks at each of its levels: the shipped templates show the
// parts of a level once its upgrade is done, every level of every kind looks
// different from the one before with its muzzles at the tips of the barrels
// it shows, a copy keeps its look through the pool, and a tower turned into
// another kind looks like a new tower of that kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "combat_fixture.h"
#include "shipped_towers.h"
#include "core/content_db.h"
#include "core/object_pool.h"
#include "platform/mesh_renderer.h"
#include "platform/resources.h"
#include "units/tower_level_look.h"
#include "units/unit_tower.h"

namespace td {
namespace {

using testing::Battlefield;

class TowerLooks : public Battlefield {
 protected:
  void SetUp() override {
    Battlefield::SetUp();
    vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
    // Coins, gears and gems, as the tower prices list them.
    ResourceManager::GetResourceList().resize(3);
    for (Rsc& r : ResourceManager::GetResourceList()) r.value = 10000;
  }
  void TearDown() override {
    Velkin::onTowerUpgradedE.Clear();
    Battlefield::TearDown();
  }

  static UnitTower* Kind(const std::string& name) { return testing::ShippedTowerKind(name); }

  // A copy of the kind at the origin, set up and built at its first level.
  static UnitTower* Built(const UnitTower& kind, glm::vec3 at = {0, 0, 0}) {
    vk::GameObject* go = vk::Instantiate(kind.gameObject(), at, glm::quat(1, 0, 0, 0));
    go->SetActive(true);
    auto* t = go->GetComponent<UnitTower>();
    t->InitTower(1);
    t->Build(false);
    Seconds(t->stats[0].buildDuration + 0.5);
    return t;
  }

  // Buys the tower's next level (or branch) and waits until it is built.
  static void UpgradeAndWait(UnitTower& t, int branch = 0) {
    ASSERT_EQ(t.Upgrade(branch), "");
    Seconds(6);
  }

  static bool Shown(const UnitTower& t, const char* path) {
    const vk::GameObject* part = t.gameObject()->Find(path);
    EXPECT_NE(part, nullptr) << path;
    return part && part->activeInHierarchy();
  }

  // The paths of the visible parts, from the tower's root.
  static std::set<std::string> VisibleParts(const UnitTower& t) {
    std::set<std::string> out;
    for (const vk::MeshRenderer* r : t.gameObject()->GetComponentsInChildren<vk::MeshRenderer>()) {
      std::string path;
      for (const vk::Transform* x = &r->transform(); x && x != &t.transform(); x = x->parent())
        path = x->gameObject()->name() + (path.empty() ? "" : "/" + path);
      out.insert(path);
    }
    return out;
  }

  // How far forward (+z of the muzzle's parent) the visible parts under
  // that parent reach. Primitives fit the unit cube.
  static float TipOfVisibleParts(const vk::Transform& muzzle) {
    const vk::Transform* frame = muzzle.parent();
    const glm::mat4 toFrame = frame->worldToLocalMatrix();
    float tip = -1e9f;
    for (const vk::MeshRenderer* r : frame->gameObject()->GetComponentsInChildren<vk::MeshRenderer>()) {
      const glm::mat4 m = toFrame * r->transform().localToWorldMatrix();
      for (const float x : {-0.5f, 0.5f})
        for (const float y : {-0.5f, 0.5f})
          for (const float z : {-0.5f, 0.5f}) tip = std::max(tip, (m * glm::vec4(x, y, z, 1)).z);
    }
    return tip;
  }
};

// A Sentry Gun shows its level-2 parts once the upgrade is built, and at
// level 3 its longer barrel in place of the short one, with the muzzle at
// the new tip. A second gun beside it keeps its own look.
TEST_F(TowerLooks, ASentryGunShowsEachLevelsPartsOnceItsUpgradeIsBuilt) {
  const UnitTower* kind = Kind("Sentry Gun");
  ASSERT_NE(kind, nullptr);
  UnitTower* gun = Built(*kind);
  UnitTower* other = Built(*kind, {5, 0, 0});
  EXPECT_FALSE(Shown(*gun, "Model/Turret/AmmoDrum"));
  EXPECT_FALSE(Shown(*gun, "Model/Sandbags"));
  EXPECT_TRUE(Shown(*gun, "Model/Turret/Barrel/BarrelMesh"));
  EXPECT_NEAR(gun->shootPoints[0]->localPosition().z, 0.95f, 1e-4);

  ASSERT_EQ(gun->Upgrade(), "");
  Seconds(0.5);
  ASSERT_TRUE(gun->IsInConstruction());
  EXPECT_FALSE(Shown(*gun, "Model/Turret/AmmoDrum")) << "the new parts wait until the upgrade is built";
  Seconds(3);
  ASSERT_FALSE(gun->IsInConstruction());
  EXPECT_TRUE(Shown(*gun, "Model/Turret/AmmoDrum"));
  EXPECT_TRUE(Shown(*gun, "Model/Sandbags"));
  EXPECT_TRUE(Shown(*gun, "Model/Turret/Barrel/BarrelMesh"));
  EXPECT_FALSE(Shown(*gun, "Model/Turret/Barrel/LongBarrel"));

  UpgradeAndWait(*gun);
  EXPECT_TRUE(Shown(*gun, "Model/Turret/Barrel/LongBarrel"));
  EXPECT_TRUE(Shown(*gun, "Model/Turret/GunShield"));
  EXPECT_FALSE(Shown(*gun, "Model/Turret/Barrel/BarrelMesh"));
  EXPECT_TRUE(Shown(*gun, "Model/Turret/AmmoDrum")) << "level 2's parts stay at level 3";
  ASSERT_EQ(gun->shootPoints.size(), 1u);
  EXPECT_EQ(gun->shootPoints[0], &gun->gameObject()->Find("Model/Turret/Barrel/Muzzle")->transform());
  EXPECT_NEAR(gun->shootPoints[0]->localPosition().z, 1.32f, 1e-4);

  EXPECT_FALSE(Shown(*other, "Model/Turret/AmmoDrum"));
  EXPECT_TRUE(Shown(*other, "Model/Turret/Barrel/BarrelMesh"));
  EXPECT_NEAR(other->shootPoints[0]->localPosition().z, 0.95f, 1e-4);
}

// Every kind with more than one level looks different at each level, and
// every muzzle of a turret stands at the tip of the barrel shown with it.
TEST_F(TowerLooks, EveryLevelOfEveryKindLooksNewAndFiresFromItsBarrelTips) {
  const std::vector<UnitTower*>* list = TowerDB::Load();
  ASSERT_NE(list, nullptr);
  for (const UnitTower* kind : *list) {
    ASSERT_NE(kind, nullptr);
    SCOPED_TRACE(kind->unitName);
    vk::GameObject* go = vk::Instantiate(kind->gameObject(), glm::vec3(0), glm::quat(1, 0, 0, 0));
    go->SetActive(true);
    auto* t = go->GetComponent<UnitTower>();
    auto* look = go->GetComponent<TowerLevelLook>();
    const int count = int(t->stats.size());
    if (count > 1) {
      ASSERT_NE(look, nullptr) << "a kind with levels and no level look";
    }
    std::set<std::string> before;
    for (int lvl = 1; lvl <= count; ++lvl) {
      SCOPED_TRACE("level " + std::to_string(lvl));
      if (look) look->ApplyLevel(lvl);
      const std::set<std::string> parts = VisibleParts(*t);
      if (lvl > 1) {
        EXPECT_NE(parts, before) << "looks the same as the level below";
      }
      before = parts;
      if (t->type != TowerType_::Turret) continue;
      for (const vk::Transform* muzzle : t->shootPoints) {
        const float tip = TipOfVisibleParts(*muzzle);
        EXPECT_GE(muzzle->localPosition().z, tip - 0.02f) << muzzle->gameObject()->name() << " inside the barrel";
        EXPECT_LE(muzzle->localPosition().z, tip + 0.1f) << muzzle->gameObject()->name() << " in front of the barrel";
      }
    }
    vk::DestroyImmediate(go);
  }
}

// A copy going back to the pool and out again keeps the look of the level
// it is at: the parts it shows and where its muzzle stands.
TEST_F(TowerLooks, ACopyKeepsItsLookThroughThePool) {
  const UnitTower* kind = Kind("Sentry Gun");
  ASSERT_NE(kind, nullptr);
  vk::GameObject* go = ObjectPoolManager::Spawn(kind->gameObject());
  ASSERT_NE(go, nullptr);
  auto* gun = go->GetComponent<UnitTower>();
  gun->InitTower(1);
  gun->Build(false);
  Seconds(3);
  UpgradeAndWait(*gun);
  UpgradeAndWait(*gun);
  ASSERT_TRUE(Shown(*gun, "Model/Turret/Barrel/LongBarrel"));

  ObjectPoolManager::Unspawn(go);
  ASSERT_FALSE(go->activeSelf());
  // The pool may hand out copies it made ahead first.
  vk::GameObject* again = nullptr;
  for (int i = 0; i < 16 && again != go; ++i) again = ObjectPoolManager::Spawn(kind->gameObject());
  ASSERT_EQ(again, go) << "the pool never handed the copy out again";
  EXPECT_TRUE(Shown(*gun, "Model/Turret/Barrel/LongBarrel"));
  EXPECT_TRUE(Shown(*gun, "Model/Turret/AmmoDrum"));
  EXPECT_FALSE(Shown(*gun, "Model/Turret/Barrel/BarrelMesh"));
  EXPECT_NEAR(gun->shootPoints[0]->localPosition().z, 1.32f, 1e-4);
  EXPECT_EQ(go->GetComponent<TowerLevelLook>()->AppliedLevel(), 3);
}

// A copy made of an upgraded tower (not of the template) still knows where
// the first level has its muzzle, and showing it at that level moves the
// copy's own muzzle, not the original's.
TEST_F(TowerLooks, ACopyOfAnUpgradedTowerStillKnowsTheFirstLevelsLook) {
  const UnitTower* kind = Kind("Sentry Gun");
  ASSERT_NE(kind, nullptr);
  UnitTower* gun = Built(*kind);
  UpgradeAndWait(*gun);
  UpgradeAndWait(*gun);
  ASSERT_NEAR(gun->shootPoints[0]->localPosition().z, 1.32f, 1e-4);

  vk::GameObject* copy = vk::Instantiate(gun->gameObject(), glm::vec3(4, 0, 0), glm::quat(1, 0, 0, 0));
  auto* look = copy->GetComponent<TowerLevelLook>();
  ASSERT_NE(look, nullptr);
  look->ApplyLevel(1);
  auto* t = copy->GetComponent<UnitTower>();
  EXPECT_NEAR(t->shootPoints[0]->localPosition().z, 0.95f, 1e-4);
  EXPECT_FALSE(copy->Find("Model/Turret/Barrel/LongBarrel")->activeSelf());
  EXPECT_TRUE(copy->Find("Model/Turret/Barrel/BarrelMesh")->activeSelf());
  EXPECT_NEAR(gun->shootPoints[0]->localPosition().z, 1.32f, 1e-4);
  EXPECT_TRUE(Shown(*gun, "Model/Turret/Barrel/LongBarrel"));
}

struct ConversionCase {
  const char* from;
  int upgradesFirst;  // levels bought before the conversion
  int branch;
  const char* into;
  int shownLevel;     // the level the player sees afterwards
};

// A tower turned into another kind looks exactly like a new tower of that
// kind at its first level, though the player sees a higher level.
TEST_F(TowerLooks, AConvertedTowerLooksLikeTheNewKindsFirstLevel) {
  const std::vector<ConversionCase> cases = {
      {"Barricade", 0, 0, "Sentry Gun", 2},
      {"Sentry Gun", 2, 0, "Skyguard Gatling", 4},
      {"Mortar Pit", 2, 1, "Rail Lancer", 4},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " into " + c.into);
    const UnitTower* from = Kind(c.from);
    const UnitTower* into = Kind(c.into);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(into, nullptr);
    UnitTower* fresh = Built(*into, {10, 0, 0});
    const std::set<std::string> firstLevel = VisibleParts(*fresh);

    UnitTower* old = Built(*from);
    for (int i = 0; i < c.upgradesFirst; ++i) UpgradeAndWait(*old);
    UnitTower* converted = nullptr;
    auto onUpgraded = [&](UnitTower& t) { converted = &t; };
    Velkin::onTowerUpgradedE.Subscribe(Velkin::TowerUpgradedHandler::Bind(onUpgraded));
    UpgradeAndWait(*old, c.branch);
    Velkin::onTowerUpgradedE.Clear();
    ASSERT_NE(converted, nullptr);
    ASSERT_EQ(converted->unitName, c.into);
    EXPECT_EQ(converted->level, c.shownLevel);
    EXPECT_EQ(VisibleParts(*converted), firstLevel);
    ASSERT_EQ(converted->shootPoints.size(), fresh->shootPoints.size());
    for (std::size_t i = 0; i < fresh->shootPoints.size(); ++i)
      EXPECT_EQ(converted->shootPoints[i]->localPosition(), fresh->shootPoints[i]->localPosition());
    vk::DestroyImmediate(converted->gameObject());
    vk::DestroyImmediate(fresh->gameObject());
  }
}

// A hand-made look with its entries out of order: an entry holds from its
// level on until a later one undoes it, and any level can be shown again,
// the first one as the template has it.
TEST_F(TowerLooks, EntriesHoldFromTheirLevelUntilALaterOneUndoesThem) {
  vk::GameObject* root = vk::GameObject::Create("Tower");
  root->SetActive(false);
  vk::GameObject* flag = vk::GameObject::Create("Flag");
  vk::GameObject* lamp = vk::GameObject::Create("Lamp");
  vk::GameObject* muzzle = vk::GameObject::Create("Muzzle");
  for (vk::GameObject* p : {flag, lamp, muzzle}) p->SetParent(root, false);
  flag->SetActive(false);
  lamp->SetActive(false);
  muzzle->transform().SetLocalPosition({0, 0, 1});
  auto* look = root->AddComponent<TowerLevelLook>();
  look->levels = {
      {3, {}, {flag}, {{&muzzle->transform(), {0, 0, 3}}}},
      {2, {flag}, {}, {{&muzzle->transform(), {0, 0, 2}}}},
      {2, {lamp}, {}, {}},
  };
  root->SetActive(true);

  struct Expect {
    int level;
    bool flag, lamp;
    float muzzleZ;
  };
  for (const Expect& e : std::vector<Expect>{
           {1, false, false, 1}, {2, true, true, 2}, {3, false, true, 3}, {2, true, true, 2}, {1, false, false, 1}}) {
    SCOPED_TRACE("level " + std::to_string(e.level));
    look->ApplyLevel(e.level);
    EXPECT_EQ(flag->activeSelf(), e.flag);
    EXPECT_EQ(lamp->activeSelf(), e.lamp);
    EXPECT_EQ(muzzle->transform().localPosition().z, e.muzzleZ);
  }
}

}  // namespace
}  // namespace td
