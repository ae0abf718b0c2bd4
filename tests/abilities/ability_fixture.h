// A small level for ability and perk tests: game control, a wallet of
// coins, gears and gems, a perk manager and an ability manager brought up
// in the game's start-up order, with the databases the test writes in
// place of the shipped ones; creeps and towers standing still on flat
// ground under a camera looking straight down, and the game's input fed
// by the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "abilities/ability_manager.h"
#include "abilities/perk_manager.h"
#include "core/game_control.h"
#include "core/object_pool.h"
#include "core/resource_manager.h"
#include "core/velkin.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"

namespace td::testing {

inline constexpr double kFrame = 1.0 / 60;

class AbilityLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::log::SetEcho(false);
    vk::Time::Reset();
    vk::Random::Seed(5);
    // The level reads these lists instead of the shipped databases.
    Velkin::init = true;
    Velkin::abilityDBList = &abilityDB;
    Velkin::perkDBList = &perkDB;
    Velkin::towerDBList = &towerDB;
    Velkin::fpsWeaponDBList = &weaponDB;
    vk::Input::instance = &input;
    Velkin::onGameMessageE.Subscribe(Velkin::GameMessageHandler::Bind(onMessage));
  }
  void TearDown() override {
    Velkin::onGameMessageE.Clear();
    vk::Input::instance = nullptr;
    vk::Engine::Shutdown();
    Velkin::abilityDBList = nullptr;
    Velkin::perkDBList = nullptr;
    Velkin::towerDBList = nullptr;
    Velkin::fpsWeaponDBList = nullptr;
    Velkin::init = false;
  }

  // Loads the level; `perks` and `abilities` adjust the managers before
  // game control brings them up.
  void Load(const std::function<void(AbilityManager&)>& abilities = {},
            const std::function<void(PerkManager&)>& perks = {}, bool withPerkManager = true) {
    vk::SceneManager::RegisterCodeScene("Level", [=, this] {
      auto* gc = vk::GameObject::Create("GameControl")->AddComponent<GameControl>();
      gc->timeStep = 0.02f;
      gc->playerLife = 10;
      gc->playerLifeCap = 20;
      gc->capLife = true;
      gc->enableLifeGen = false;
      vk::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
      if (withPerkManager) {
        auto* pm = vk::GameObject::Create("PerkManager")->AddComponent<PerkManager>();
        if (perks) perks(*pm);
      }
      auto* am = vk::GameObject::Create("AbilityManager")->AddComponent<AbilityManager>();
      am->energyRate = 0;  // energy changes only where a test says so
      if (abilities) abilities(*am);
      if (alsoBuild) alsoBuild();
      Ground();
      MainCamera();
      return true;
    });
    vk::SceneManager::LoadNow("Level");
    std::vector<Rsc>& wallet = ResourceManager::GetResourceList();
    wallet.assign(3, Rsc{});
    const char* names[] = {"Coins", "Gears", "Gems"};
    for (int i = 0; i < 3; ++i) {
      wallet[std::size_t(i)].ID = i;
      wallet[std::size_t(i)].name = names[i];
    }
    wallet[0].value = 500;
    wallet[1].value = 50;
    Frame();
  }

  // Flat terrain 100 x 100, its top at y = 0.
  static void Ground() {
    vk::GameObject* g = vk::GameObject::Create("Terrain");
    g->SetLayer(Velkin::GetLayerTerrain());
    g->transform().SetPosition({0, -0.5f, 0});
    g->transform().SetLocalScale({100, 1, 100});
    g->AddComponent<vk::BoxCollider>();
  }

  void MainCamera() {
    vk::GameObject* cam = vk::GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 40, 0});
    cam->transform().SetEulerAngles({90, 0, 0});  // looking straight down
    camera = cam->AddComponent<vk::Camera>();
  }

  // An ability record as the database would hold it.
  Ability& AddAbility(int ID, const std::string& name, int cost, float cooldown, AbilityEffect effect) {
    auto a = std::make_shared<Ability>();
    a->ID = ID;
    a->name = name;
    a->cost = cost;
    a->cooldown = cooldown;
    a->effect = effect;
    a->effectDelay = 0.1f;
    abilityDB.push_back(a);
    return *a;
  }

  Perk& AddPerk(int ID, const std::string& name, PerkType_ type, std::vector<int> cost = {10, 0, 0}) {
    auto p = std::make_shared<Perk>();
    p->ID = ID;
    p->name = name;
    p->type = type;
    p->cost = std::move(cost);
    perkDB.push_back(p);
    return *p;
  }

  // A creep standing still where put, with its collider.
  static UnitCreep* Creep(glm::vec3 at, float HP = 1000, bool flying = false) {
    vk::GameObject* go = vk::GameObject::Create(flying ? "Drone" : "Creep");
    go->transform().SetPosition(at);
    auto* c = go->AddComponent<UnitCreep>();
    c->flying = flying;
    c->gameObject()->SetLayer(flying ? Velkin::GetLayerCreepF() : Velkin::GetLayerCreep());
    c->unitName = go->name();
    c->defaultHP = c->HP = HP;
    c->stats.emplace_back();
    c->Unit::Init();
    return c;
  }

  // A built tower of a kind (prefabID) with one level and a box collider.
  static UnitTower* Tower(glm::vec3 at, int prefabID = 0, float HP = 500) {
    vk::GameObject* go = vk::GameObject::Create("Tower");
    go->SetActive(false);
    go->SetLayer(Velkin::GetLayerTower());
    go->transform().SetPosition(at);
    go->AddComponent<vk::BoxCollider>();
    auto* t = go->AddComponent<UnitTower>();
    t->unitName = "Tower";
    t->prefabID = prefabID;
    t->type = TowerType_::Turret;
    UnitStat s;
    s.damageMin = s.damageMax = 10;
    s.cooldown = 1;
    s.range = 10;
    t->stats = {s};
    t->defaultHP = HP;
    go->SetActive(true);
    t->InitTower(1);
    return t;
  }

  void Frame() {
    input.BeginFrame(float(kFrame));
    vk::Engine::RunFrame(kFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Seconds(double s) { Frames(int(s / kFrame + 0.5)); }
  void Push(const vk::InputEvent& e) {
    input.Push(e);
    Frame();
  }
  [[nodiscard]] glm::vec2 Over(glm::vec3 world) const {
    const glm::vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // A click of the primary (0) or secondary (1) button at a world point.
  void ClickAt(glm::vec3 world, int button = 0) {
    Push(vk::InputEvent::MouseMoveTo(Over(world)));
    Push(vk::InputEvent::MousePress(button, Over(world)));
    Push(vk::InputEvent::MouseRelease(button, Over(world)));
  }

  std::function<void()> alsoBuild;  // more of the level (a build manager, the first-person rig)
  std::vector<std::shared_ptr<Ability>> abilityDB;
  std::vector<std::shared_ptr<Perk>> perkDB;
  std::vector<UnitTower*> towerDB;
  std::vector<FPSWeapon*> weaponDB;
  vk::Input input;
  vk::Camera* camera = nullptr;
  std::vector<std::string> messages;
  std::function<void(std::string_view)> onMessage = [this](std::string_view m) { messages.emplace_back(m); };
};

}  // namespace td::testing
