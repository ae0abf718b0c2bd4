// The hub's range query: living units around a point, by distance to the
// units themselves, on the masked layers only.
#include <gtest/gtest.h>

#include <vector>

#include "core/velkin.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "units/unit.h"

namespace td {
namespace {

class RangeQuery : public ::testing::Test {
 protected:
  void SetUp() override { vk::SceneManager::CreateEmpty("Field"); }
  void TearDown() override { vk::Engine::Shutdown(); }

  // A creep of radius 0.5 standing at (x, 0, 0).
  Unit* Creep(float x, int layer = Velkin::GetLayerCreep()) {
    vk::GameObject* go = vk::GameObject::Create("Creep");
    go->SetLayer(layer);
    go->transform().SetPosition({x, 0, 0});
    go->AddComponent<vk::SphereCollider>()->radius = 0.5f;
    return go->AddComponent<Unit>();
  }
  const LayerMask creeps = Velkin::Mask(Velkin::GetLayerCreep(), Velkin::GetLayerCreepF());
};

TEST_F(RangeQuery, RangeEndsAreMeasuredToTheUnitsThemselves) {
  Unit* atCentre = Creep(0);
  Unit* atTwo = Creep(2);
  Unit* justOut = Creep(2.01f);
  Unit* atRange = Creep(5);
  Creep(5.4f);  // its collider reaches into range, the creep itself does not
  (void)justOut;

  EXPECT_EQ(Velkin::GetUnitInRange({0, 0, 0}, 5, creeps), (std::vector<Unit*>{atCentre, atTwo, justOut, atRange}));
  EXPECT_EQ(Velkin::GetUnitInRange({0, 0, 0}, 5, 2, creeps), (std::vector<Unit*>{justOut, atRange}));
}

TEST_F(RangeQuery, OnlyLivingUnitsOnTheMaskedLayersCount) {
  Unit* ground = Creep(1);
  Unit* flying = Creep(1.5f, Velkin::GetLayerCreepF());
  Creep(1, Velkin::GetLayerTower());
  Unit* dead = Creep(2);
  dead->destroyed = true;
  vk::GameObject* crate = vk::GameObject::Create("Crate");  // on the layer, but no unit
  crate->SetLayer(Velkin::GetLayerCreep());
  crate->AddComponent<vk::SphereCollider>();

  EXPECT_EQ(Velkin::GetUnitInRange({0, 0, 0}, 4, creeps), (std::vector<Unit*>{ground, flying}));
  EXPECT_EQ(Velkin::GetUnitInRange({0, 0, 0}, 4, Velkin::Mask(Velkin::GetLayerCreepF())), std::vector<Unit*>{flying});

  std::vector<Unit*> reused{dead, dead, dead};
  Velkin::GetUnitInRange({0, 0, 0}, 4, 0, creeps, reused);
  EXPECT_EQ(reused, (std::vector<Unit*>{ground, flying}));
}

TEST_F(RangeQuery, AUnitWithTwoCollidersInRangeIsListedTwice) {
  Unit* u = Creep(1);
  u->gameObject()->AddComponent<vk::BoxCollider>();
  EXPECT_EQ(Velkin::GetUnitInRange({0, 0, 0}, 3, creeps), (std::vector<Unit*>{u, u}));
}

}  // namespace
}  // namespace td
