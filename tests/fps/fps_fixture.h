// A firing range for first-person weapons: the battlefield of the combat
// tests, creeps that shots can strike (each with a collision sphere), and a
// weapon held at the origin, muzzle facing north (+z).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "fps/fps_weapon.h"
#include "platform/physics.h"
#include "units/combat_fixture.h"

namespace td::testing {

class FiringRange : public Battlefield {
 protected:
  // A creep a shot can strike: a unit with a collision sphere.
  static Unit* Target(glm::vec3 at, float HP = 100, bool flying = false, float radius = 0.5f) {
    Unit* u = Creep(at, HP, flying);
    u->gameObject()->AddComponent<vk::SphereCollider>()->SetRadius(radius);
    return u;
  }

  // A wall of the scenery (layer 0) across the range at distance z.
  static vk::GameObject* Wall(float z) {
    vk::GameObject* go = vk::GameObject::Create("Wall");
    go->transform().SetPosition({0, 0, z});
    go->AddComponent<vk::BoxCollider>()->SetSize({20, 20, 0.5f});
    return go;
  }

  // A weapon record that always deals exactly `damage`.
  static UnitStat Round(float damage, float cooldown = 0.5f, float clip = 5, float reload = 1) {
    UnitStat s;
    s.damageMin = s.damageMax = damage;
    s.cooldown = cooldown;
    s.clipSize = clip;
    s.reloadDuration = reload;
    return s;
  }

  // A weapon in hand at the origin with `muzzles` muzzles side by side,
  // firing copies of `shot` (none: it fires nothing), set up as a copy in
  // play is.
  static FPSWeapon* Weapon(UnitStat stat, ShootObject* shot = nullptr, int muzzles = 1) {
    vk::GameObject* go = vk::GameObject::Create("Weapon");
    go->SetActive(false);
    auto* w = go->AddComponent<FPSWeapon>();
    w->weaponName = "Test Carbine";
    stat.shootObject = shot;
    w->stats = {stat};
    for (int i = 0; i < muzzles; ++i) {
      vk::GameObject* m = vk::GameObject::Create("Muzzle", go);
      m->transform().SetLocalPosition({0.4f * float(i), 0, 0.5f});
      w->shootPoints.push_back(&m->transform());
    }
    go->SetActive(true);
    return w;
  }

  // Pulls the trigger once a frame for `s` seconds; the shots that left.
  static int HoldTrigger(FPSWeapon* w, double s) {
    int fired = 0;
    const int frames = int(s / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) {
      fired += w->Fire();
      vk::Engine::RunFrame(kFrame);
    }
    return fired;
  }
};

}  // namespace td::testing
