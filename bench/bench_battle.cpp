// The core battle, headless: N creeps walk eight looping roads across a flat
// map while M towers (shell, missile, beam and instant-shot turrets, and
// area towers) fire pooled shots at them, at a fixed step of 0.015 s with
// one fixed step per frame. Creeps die, pay their reward, write their kill
// lines and count their category, and are taken again from the pool so the
// crowd stays at N.
//
// Reported per size: simulated seconds per second of this process's CPU
// time (x real time; the wall-clock figure beside it), CPU nanoseconds per
// creep per step, kills per simulated second, and heap
// allocations per step in steady state (counted by a replaced operator new).
// The animated run gives every creep a model of four wheels that roll at its
// speed, flinch when hit and pop up as it enters, as the shipped creeps do;
// its figure is its speed against the plain run of the same size.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <tuple>
#include <new>
#include <string>
#include <vector>

#include "core/game_control.h"
#include "core/object_pool.h"
#include "core/resource_manager.h"
#include "core/velkin.h"
#include "paths/path_td.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "units/shoot_object.h"
#include "units/unit_animation.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"

// ---------------------------------------------------------------- allocation count

namespace {
std::atomic<long long> g_allocs{0};
// BATTLE_TRAP_ALLOC=1: every allocation of the measured run calls
// AllocationSeen, for a debugger to break on (`break AllocationSeen`).
bool g_trap = false;
}  // namespace

[[gnu::noinline]] void AllocationSeen() { asm volatile(""); }

void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (g_trap) AllocationSeen();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (g_trap) AllocationSeen();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (g_trap) AllocationSeen();
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (g_trap) AllocationSeen();
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kStep = 0.015f;
constexpr int kRoads = 8;
constexpr float kRoadLength = 120;

// Seconds of CPU this process used: the machine the figures come from is
// shared, so wall time also counts other people's work.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Result {
  double wallX = 0;
  double realtimeX = 0, nsPerCreepStep = 0, allocsPerStep = 0, killsPerSecond = 0;
};
using Size = std::tuple<int, int, int>;  // creeps, towers, animated
std::map<Size, Result>& Results() {
  static std::map<Size, Result> r;
  return r;
}

struct KillCount {
  long long kills = 0;
  void OnKill(td::UnitCreep&) { ++kills; }
};

// The battlefield: eight parallel roads 10 units apart, each a loop of two
// long straights, towers standing between them.
class Battle {
 public:
  Battle(int creeps, int towers, bool animated) : target_(creeps), animated_(animated) {
    vk::log::SetEcho(false);
    vk::Time::Reset();
    vk::Time::SetFixedDeltaTime(kStep);
    vk::Random::Seed(1);
    vk::SceneManager::RegisterCodeScene("Battle", [this, towers] {
      auto* gc = vk::GameObject::Create("GameControl")->AddComponent<td::GameControl>();
      gc->playerLife = 1000000;
      gc->playerLifeCap = 1000000;
      vk::GameObject::Create("ResourceManager")->AddComponent<td::ResourceManager>();
      MakeRoads();
      MakeTowers(towers);
      return true;
    });
    vk::SceneManager::LoadNow("Battle");
    td::ResourceManager::GetResourceList().assign(3, td::Rsc{});
    MakeCreepTemplate();
    // Shots in flight at once stay well under one per tower of a kind: the
    // pools start that large, so the measured run finds them at their size.
    for (td::ShootObject* so : shots_) td::ObjectPoolManager::New(so->gameObject(), towers);
    td::Velkin::onCreepDestroyedE.Subscribe(td::Velkin::CreepDestroyedHandler::Of<&KillCount::OnKill>(&kills_));
  }
  ~Battle() {
    td::Velkin::onCreepDestroyedE.Unsubscribe(td::Velkin::CreepDestroyedHandler::Of<&KillCount::OnKill>(&kills_));
    vk::Engine::Shutdown();
  }

  // One frame (one fixed step); first tops the crowd back up to N.
  void Step() {
    TopUp();
    vk::Engine::RunFrame(kStep);
  }
  [[nodiscard]] long long kills() const { return kills_.kills; }

 private:
  void MakeRoads() {
    for (int r = 0; r < kRoads; ++r) {
      const float x = (float(r) - kRoads / 2.0f) * 10;
      auto* path = vk::GameObject::Create("Road")->AddComponent<td::PathTD>();
      path->createPathLine = false;
      path->dynamicOffset = 1;
      path->loop = true;
      path->loopPoint = 0;
      for (glm::vec3 p : {glm::vec3(x, 0, -kRoadLength / 2), glm::vec3(x, 0, kRoadLength / 2),
                          glm::vec3(x + 3, 0, kRoadLength / 2), glm::vec3(x + 3, 0, -kRoadLength / 2)}) {
        vk::GameObject* wp = vk::GameObject::Create("WP");
        wp->transform().SetPosition(p);
        path->wpList.emplace_back(wp);
      }
      roads_.push_back(path);
    }
  }

  static td::ShootObject* ShotTemplate(td::ShootObjectType_ type, float speed) {
    auto* so = vk::GameObject::CreateDetached("Shot")->AddComponent<td::ShootObject>();
    so->type = type;
    so->speed = speed;
    so->maxShootRange = 8;
    return so;
  }

  // Towers in rows between the roads: mostly turrets of the four shot
  // kinds, every fifth an area tower.
  void MakeTowers(int count) {
    const td::ShootObjectType_ kinds[] = {td::ShootObjectType_::Projectile, td::ShootObjectType_::Missile,
                                          td::ShootObjectType_::Beam, td::ShootObjectType_::Effect};
    td::ShootObject* const* shots = shots_;
    for (int k = 0; k < 4; ++k) shots_[k] = ShotTemplate(kinds[k], 30);
    const int perRow = (count + kRoads - 1) / kRoads;
    for (int i = 0; i < count; ++i) {
      const int row = i % kRoads, slot = i / kRoads;
      const float x = (float(row) - kRoads / 2.0f) * 10 + 6.5f;
      const float z = -kRoadLength / 2 + (float(slot) + 0.5f) * kRoadLength / float(perRow);
      vk::GameObject* go = vk::GameObject::Create("Tower");
      go->SetActive(false);
      go->transform().SetPosition({x, 0, z});
      auto* t = go->AddComponent<td::UnitTower>();
      td::UnitStat s;
      s.hit = 0.9f;
      s.damageMin = 6;
      s.damageMax = 10;
      s.range = 9;
      s.crit.chance = 0.1f;
      s.crit.dmgMultiplier = 1;
      if (i % 5 == 4) {
        t->type = td::TowerType_::AOE;
        s.cooldown = 1.5f;
        s.range = 5;
      } else {
        t->type = td::TowerType_::Turret;
        s.cooldown = 0.8f;
        s.shootObject = shots[i % 4];
        if (i % 7 == 0) s.aoeRadius = 2;
        t->targetPriority = td::Unit::TargetPriority_(i % 5);
      }
      t->stats = {s};
      t->unitName = "Tower";
      go->SetActive(true);
      t->InitTower(i);
    }
  }

  void MakeCreepTemplate() {
    tmpl_ = vk::GameObject::CreateDetached("Creep")->AddComponent<td::UnitCreep>();
    tmpl_->unitName = "Creep";
    tmpl_->moveSpeed = 3;
    tmpl_->defaultHP = 60;
    tmpl_->lifeCost = 0;
    tmpl_->valueRscMin = {2, 0, 0};
    tmpl_->valueRscMax = {4, 1, 0};
    tmpl_->category = td::UnitCreep::CreepCategory_::Vehicle;
    if (animated_) Animate(tmpl_->gameObject());
    td::ObjectPoolManager::New(tmpl_->gameObject(), target_);
  }

  static std::shared_ptr<vk::ClipRecipe> Clip(vk::ClipRecipe::Kind kind, float amount, float duration,
                                            std::vector<std::string> parts = {}) {
    auto c = std::make_shared<vk::ClipRecipe>();
    c->kind = kind;
    c->amount = amount;
    c->duration = duration;
    c->parts = std::move(parts);
    return c;
  }

  // A model of four wheels under the creep, animated like a shipped vehicle.
  static void Animate(vk::GameObject* creep) {
    vk::GameObject* model = vk::GameObject::Create("Model", creep);
    std::vector<std::string> wheels;
    for (int i = 0; i < 4; ++i) {
      wheels.push_back("Wheel" + std::to_string(i));
      vk::GameObject* w = vk::GameObject::Create(wheels.back(), model);
      w->transform().SetLocalPosition({i % 2 ? 0.5f : -0.5f, 0.25f, i < 2 ? 0.6f : -0.6f});
      w->transform().SetLocalEulerAngles({0, 0, 90});
    }
    auto* anim = creep->AddComponent<td::UnitAnimation>();
    anim->animator = model->AddComponent<vk::Animator>();
    using K = vk::ClipRecipe::Kind;
    anim->clipMove = Clip(K::Roll, 0, 1.57f, wheels);
    anim->clipHit = Clip(K::Shake, 0.08f, 0.18f);
    anim->clipSpawn = Clip(K::Pop, 0, 0.4f);
  }

  // Keeps N creeps in play: the dead are back in the pool and come out again.
  void TopUp() {
    int live = 0;
    if (const td::Pool* p = PoolOf()) live = int(p->activeList.size());
    for (; live < target_; ++live) {
      td::PathTD* road = roads_[std::size_t(next_++ % kRoads)];
      const glm::vec3 at = road->wpList[0]->transform().position();
      vk::GameObject* go = td::ObjectPoolManager::Spawn(tmpl_->gameObject(), at, glm::quat(1, 0, 0, 0));
      go->GetComponent<td::UnitCreep>()->Init(road, next_, 0);
    }
  }
  const td::Pool* PoolOf() const {
    const int id = td::ObjectPoolManager::GetPoolID(tmpl_->gameObject());
    const td::ObjectPoolManager* m = td::ObjectPoolManager::instance.get();
    return m && id >= 0 ? &m->poolList[std::size_t(id)] : nullptr;
  }

  int target_;
  bool animated_ = false;
  int next_ = 0;
  td::UnitCreep* tmpl_ = nullptr;
  td::ShootObject* shots_[4] = {};
  std::vector<td::PathTD*> roads_;
  KillCount kills_;
};

void BM_Battle(benchmark::State& state) {
  const int creeps = int(state.range(0)), towers = int(state.range(1));
  const bool animated = state.range(2) != 0;
  Battle battle(creeps, towers, animated);
  // Warm up: pools, scratch lists and routine frames reach their size.
  for (int i = 0; i < int(20 / kStep); ++i) battle.Step();

  g_trap = std::getenv("BATTLE_TRAP_ALLOC") != nullptr;
  const long long kills0 = battle.kills();
  const long long allocs0 = g_allocs.load();
  long long steps = 0;
  const auto t0 = std::chrono::steady_clock::now();
  const double c0 = CpuSeconds();
  for (auto _ : state) {
    battle.Step();
    ++steps;
  }
  g_trap = false;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = CpuSeconds() - c0;
  const long long allocs = g_allocs.load() - allocs0;
  const double sim = double(steps) * kStep;

  Result& r = Results()[{creeps, towers, int(animated)}];
  r.realtimeX = sim / cpu;
  r.wallX = sim / wall;
  r.nsPerCreepStep = cpu * 1e9 / double(steps) / double(creeps);
  r.allocsPerStep = double(allocs) / double(steps);
  r.killsPerSecond = double(battle.kills() - kills0) / sim;
  state.counters["x_realtime"] = r.realtimeX;
  state.counters["x_realtime_wall"] = r.wallX;
  state.counters["ns_per_creep_step"] = r.nsPerCreepStep;
  state.counters["kills_per_sim_s"] = r.killsPerSecond;
  state.counters["allocs_per_step"] = r.allocsPerStep;
}

BENCHMARK(BM_Battle)->Args({200, 50, 0})->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Battle)->Args({2000, 300, 0})->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Battle)->Args({2000, 300, 1})->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Battle)->Args({10000, 500, 0})->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  double worstAllocs = 0;
  for (const auto& [size, r] : Results()) worstAllocs = std::max(worstAllocs, r.allocsPerStep);
  auto fig = [](Size k) { return Results().count(k) ? Results()[k].realtimeX : 0.0; };
  std::printf("figure: realtime_x_2000_300 = %.1f (goal >= 60)\n", fig({2000, 300, 0}));
  std::printf("figure: realtime_x_10000_500 = %.1f (goal >= 10)\n", fig({10000, 500, 0}));
  // What the walk clips cost: the animated run against the plain one of the
  // same size in this process, and the CPU time it adds per creep and step
  // (under 2 µs: the two hundred creeps of a busy map pose in under half a
  // millisecond of a 16.7 ms frame).
  const double plain = fig({2000, 300, 0});
  std::printf("figure: animated_over_plain_2000_300 = %.2f (goal: reported)\n",
              plain > 0 ? fig({2000, 300, 1}) / plain : 0.0);
  const auto ns = [](Size k) { return Results().count(k) ? Results()[k].nsPerCreepStep : 0.0; };
  std::printf("figure: animation_ns_per_creep_step = %.0f (goal <= 2000)\n",
              ns({2000, 300, 1}) - ns({2000, 300, 0}));
  std::printf("figure: allocs_per_step = %.2f (goal 0)\n", worstAllocs);
  return 0;
}
