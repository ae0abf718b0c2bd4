// A little battlefield for tower, turret and shot tests: an empty scene with
// an object pool and a purse of two resources (coins, gears), creeps made
// of a bare unit on the creep layers, and a clock stepped frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object_pool.h"
#include "core/resource_manager.h"
#include "core/velkin.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "units/shoot_object.h"
#include "units/unit.h"
#include "units/unit_tower.h"

namespace td::testing {

inline constexpr double kFrame = 1.0 / 60;

class Battlefield : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::Time::Reset();
    vk::Time::SetFixedDeltaTime(1.0f / 60);
    vk::log::SetEcho(false);
    vk::Random::Seed(3);
    vk::SceneManager::CreateEmpty("Battle");
    ObjectPoolManager::Init();
    auto* rm = vk::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
    rm->Init();
    rm->rscList.assign(2, Rsc{});
    rm->rscList[0].value = 100;
    rm->rscList[1].value = 10;
  }
  void TearDown() override {
    UnitTower::inDragNDropRoutine = false;
    vk::Engine::Shutdown();
  }

  static std::vector<int> Purse() {
    std::vector<int> v;
    for (const Rsc& r : ResourceManager::GetResourceList()) v.push_back(r.value);
    return v;
  }

  static void Seconds(double s) {
    const int frames = int(s / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) vk::Engine::RunFrame(kFrame);
  }

  // A creep: a bare unit with HP and no regeneration, on the ground or
  // flying layer.
  static Unit* Creep(glm::vec3 at, float HP = 100, bool flying = false, const std::string& name = "creep") {
    vk::GameObject* go = vk::GameObject::Create(name);
    go->SetLayer(flying ? Velkin::GetLayerCreepF() : Velkin::GetLayerCreep());
    go->transform().SetPosition(at);
    Unit* u = go->AddComponent<Unit>();
    u->isCreep = true;
    u->unitName = name;
    u->defaultHP = HP;
    u->stats.emplace_back();
    u->Init();
    return u;
  }

  // A level that always hits for exactly `damage`, with a cooldown and range.
  static UnitStat Level(float damage, float cooldown = 1, float range = 10) {
    UnitStat s;
    s.damageMin = s.damageMax = damage;
    s.hit = 1;
    s.cooldown = cooldown;
    s.range = range;
    return s;
  }

  // A shoot object template (inactive, so it only serves as a template).
  static ShootObject* ShotTemplate(ShootObjectType_ type, float speed = 20) {
    vk::GameObject* go = vk::GameObject::Create("Shot");
    auto* so = go->AddComponent<ShootObject>();
    so->type = type;
    so->speed = speed;
    go->SetActive(false);
    return so;
  }

  // A tower of a kind at a place, set up and already built.
  static UnitTower* Tower(TowerType_ type, std::vector<UnitStat> levels, glm::vec3 at = {0, 0, 0},
                          int ID = 1) {
    UnitTower* t = TowerTemplate(type, std::move(levels), at);
    t->gameObject()->SetActive(true);
    t->InitTower(ID);
    return t;
  }

  // The same, configured but inactive and not set up: `configure` edits it
  // before it wakes.
  static UnitTower* TowerTemplate(TowerType_ type, std::vector<UnitStat> levels, glm::vec3 at = {0, 0, 0}) {
    vk::GameObject* go = vk::GameObject::Create("Tower");
    go->SetActive(false);
    go->transform().SetPosition(at);
    auto* t = go->AddComponent<UnitTower>();
    t->unitName = "Tower";
    t->type = type;
    t->stats = std::move(levels);
    return t;
  }
};

}  // namespace td::testing
