// The shipped first-person weapons: the database lists the three weapons
// in order with the designer's numbers, each fires its own kind of shot
// from its muzzle, and each, taken into hand, hurts a creep in its sights.
#include <string>
#include <vector>

#include "core/content_db.h"
#include "fps_fixture.h"
#include "platform/audio.h"
#include "platform/resources.h"

namespace td {
namespace {

using testing::FiringRange;

class ShippedWeapons : public FiringRange {
 protected:
  void SetUp() override {
    FiringRange::SetUp();
    vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
    vk::Time::SetFixedDeltaTime(0.015f);
  }

  // A copy of the weapon in hand at the origin, aiming north.
  static FPSWeapon* InHand(const FPSWeapon& kind) {
    vk::GameObject* go = vk::Instantiate(kind.gameObject(), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    go->SetActive(true);
    return go->GetComponent<FPSWeapon>();
  }
};

struct WeaponRow {
  const char* name;
  const char* icon;
  int damageType;
  float damageMin, damageMax, cooldown;
  int clip;
  float reload, aoe, recoil;
  const char* shot;
  ShootObjectType_ shotKind;
  const char* sound;
  float soundSeconds;  // how long the reload is heard
};

TEST_F(ShippedWeapons, TheDatabaseListsTheDesignersWeaponsInOrder) {
  const WeaponRow rows[] = {
      {"Service Carbine", "fps_carbine", 0, 9, 12, 0.12f, 30, 2.0f, 0, 0.4f, "FPSBullet",
       ShootObjectType_::FPSProjectile, "reload_carbine", 0.5f},
      {"Grenade Launcher", "fps_grenade", 1, 55, 70, 0.9f, 6, 3.2f, 2.0f, 1.2f, "FPSGrenade",
       ShootObjectType_::FPSProjectile, "reload_grenade", 0.8f},
      {"Rail Carbine", "fps_rail", 2, 130, 160, 1.2f, 4, 2.8f, 0, 2.0f, "FPSRailSlug", ShootObjectType_::FPSBeam,
       "reload_rail", 1.0f},
  };
  const std::vector<FPSWeapon*>* list = FPSWeaponDB::Load();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), std::size(rows));
  for (std::size_t i = 0; i < list->size(); ++i) {
    const WeaponRow& r = rows[i];
    SCOPED_TRACE(r.name);
    const FPSWeapon* w = (*list)[i];
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->prefabID, int(i));
    EXPECT_EQ(w->weaponName, r.name);
    EXPECT_EQ(w->icon, r.icon);
    EXPECT_FALSE(w->disableInFPSControl);
    EXPECT_EQ(w->damageType, r.damageType);
    EXPECT_FLOAT_EQ(w->recoil, r.recoil);
    EXPECT_EQ(w->reloadSound, r.sound);
    const auto clip = vk::SynthesizeClip(w->reloadSound);  // the game can play it
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length(), r.soundSeconds, 0.1f);
    EXPECT_FALSE(w->desp.empty());
    ASSERT_EQ(w->stats.size(), 1u);
    EXPECT_FLOAT_EQ(w->GetDamageMin(), r.damageMin);
    EXPECT_FLOAT_EQ(w->GetDamageMax(), r.damageMax);
    EXPECT_FLOAT_EQ(w->GetCooldown(), r.cooldown);
    EXPECT_EQ(w->GetClipSize(), r.clip);
    EXPECT_FLOAT_EQ(w->GetReloadDuration(), r.reload);
    EXPECT_FLOAT_EQ(w->GetAOERange(), r.aoe);
    ASSERT_EQ(w->GetShootPointCount(), 1);
    EXPECT_EQ(w->shootPoints[0]->gameObject()->name(), "Muzzle");
    const ShootObject* shot = w->stats[0].shootObject;
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->gameObject()->name(), r.shot);
    EXPECT_EQ(shot->type, r.shotKind);
  }
  // The weapons' own extras.
  EXPECT_FLOAT_EQ((*list)[0]->GetCritChance(), 0.05f);
  EXPECT_FLOAT_EQ((*list)[1]->GetStun().chance, 0.2f);
  EXPECT_FLOAT_EQ((*list)[1]->GetStun().duration, 0.5f);
  EXPECT_FLOAT_EQ((*list)[2]->GetShieldPierce(), 0.6f);
  EXPECT_FLOAT_EQ((*list)[2]->GetCritMultiplier(), 1.0f);
}

// Every shipped weapon, in hand, hurts a creep standing in its sights, and
// the grenade's blast the creep beside it too; its clip is full to start.
TEST_F(ShippedWeapons, EachWeaponInHandHurtsTheCreepInItsSights) {
  const std::vector<FPSWeapon*>* list = FPSWeaponDB::Load();
  ASSERT_NE(list, nullptr);
  for (const FPSWeapon* kind : *list) {
    SCOPED_TRACE(kind->weaponName);
    Unit* creep = Target({0, 0, 15}, 1000);
    Unit* beside = Target({1.2f, 0, 15}, 1000);
    FPSWeapon* w = InHand(*kind);
    EXPECT_EQ(w->GetCurrentAmmo(), kind->GetClipSize());
    ASSERT_TRUE(w->Fire());
    Seconds(1);
    EXPECT_LT(creep->HP, 1000);
    EXPECT_EQ(beside->HP < 1000, kind->GetAOERange() > 0);
    vk::DestroyImmediate(w->gameObject());
    vk::DestroyImmediate(creep->gameObject());
    vk::DestroyImmediate(beside->gameObject());
  }
}

}  // namespace
}  // namespace td
