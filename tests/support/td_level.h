// A small level built in code for scenario tests: game control, the object
// pool, resources of three kinds, a spawn manager and paths, with creep
// templates to spawn from. Tests fill in what they need and step the
// headless loop on the virtual clock.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/game_control.h"
#include "core/object_pool.h"
#include "core/resource_manager.h"
#include "paths/path_td.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "units/unit_creep.h"
#include "waves/spawn_manager.h"

namespace testing_support {

inline constexpr double kFrame = 1.0 / 60;

class TdLevel {
 public:
  // Objects are made inside `build` as one scene, so they wake together the
  // way a loaded level does (game control first).
  static void Load(int life, const std::function<void()>& build) {
    vk::log::SetEcho(false);
    vk::Time::Reset();
    vk::SceneManager::RegisterCodeScene("Level", [life, build] {
      auto* gc = vk::GameObject::Create("GameControl")->AddComponent<td::GameControl>();
      gc->playerLife = life;
      vk::GameObject::Create("ResourceManager")->AddComponent<td::ResourceManager>();
      build();
      return true;
    });
    vk::SceneManager::LoadNow("Level");
    td::ResourceManager::GetResourceList() = {Kind(0, "Coins"), Kind(1, "Gears"), Kind(2, "Gems")};
  }

  static td::Rsc Kind(int id, const char* name) {
    td::Rsc r;
    r.ID = id;
    r.name = name;
    return r;
  }

  static vk::GameObject* Waypoint(glm::vec3 p) {
    vk::GameObject* go = vk::GameObject::Create("WP");
    go->transform().SetPosition(p);
    return go;
  }

  // A path through the points, with no sideways offset so walks are exact.
  static td::PathTD* Path(const std::vector<glm::vec3>& points) {
    auto* path = vk::GameObject::Create("Path")->AddComponent<td::PathTD>();
    path->createPathLine = false;
    path->dynamicOffset = 0;
    for (const glm::vec3& p : points) path->wpList.emplace_back(Waypoint(p));
    return path;
  }

  // A creep template outside the scene.
  static td::UnitCreep* CreepTemplate(const std::string& name = "Creep") {
    vk::GameObject* go = vk::GameObject::CreateDetached(name);
    auto* c = go->AddComponent<td::UnitCreep>();
    c->unitName = name;
    return c;
  }

  static td::SpawnManager* Spawner(td::PathTD* path, std::vector<td::Wave> waves) {
    auto* sm = vk::GameObject::Create("SpawnManager")->AddComponent<td::SpawnManager>();
    sm->defaultPath = path;
    sm->waveList = std::move(waves);
    return sm;
  }

  static td::Wave OneGroup(td::UnitCreep* creep, int count, float interval = 1, float duration = 10) {
    td::Wave w;
    w.subWaveList[0].unit = creep->gameObject();
    w.subWaveList[0].count = count;
    w.subWaveList[0].interval = interval;
    w.duration = duration;
    return w;
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) vk::Engine::RunFrame(kFrame);
  }
  static void Seconds(double s) { Frames(int(s / kFrame + 0.5)); }

  // Every creep in play now.
  static std::vector<td::UnitCreep*> Creeps() {
    std::vector<td::UnitCreep*> out;
    for (td::UnitCreep* c : vk::FindObjectsOfType<td::UnitCreep>())
      if (!c->IsDestroyed()) out.push_back(c);
    return out;
  }

  static int Coins() { return td::ResourceManager::GetResourceList()[0].value; }
};

}  // namespace testing_support
