#include "waves/spawn_manager.h"

#include <algorithm>
#include <string>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "platform/registry.h"
#include "core/game_control.h"
#include "core/object_pool.h"
#include "core/perk_bonus.h"
#include "core/resource_manager.h"
#include "core/velkin.h"
#include "paths/path_td.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "platform/time.h"
#include "units/battle_hooks.h"
#include "units/score_counter.h"
#include "units/unit_creep.h"

namespace td {

namespace {

// Seconds of game time after a wave is done spawning before the player may
// call the next one early.
constexpr double kSubWaveDoneWait = 0.5;

}  // namespace

namespace {

SpawnManager* Live() { return SpawnManager::instance.get(); }

// A creep reports its arrival, its children and its death through the
// units' slots, which lead here.
[[maybe_unused]] const bool kCreepWavesPlugged =
    (BattleHooks::creepReachedDestination = &SpawnManager::OnCreepReachDestination,
     BattleHooks::addDestroyedSpawn = &SpawnManager::AddDestroyedSpawn,
     BattleHooks::creepDestroyed = &SpawnManager::OnUnitDestroyed, true);

// The longest wait a wave's timers may ask, in seconds: a longer one (or one
// that is no number) would stand the level still for good.
constexpr float kLongestWait = 3600;

[[nodiscard]] float SaneWait(float seconds) {
  if (!(seconds > 0)) return 0;  // NaN too
  return std::min(seconds, kLongestWait);
}

// Why a sub-wave cannot put a creep on a path; none when it can.
[[nodiscard]] const char* WhyCannotSpawn(const SubWave& sw, const PathTD* path) {
  if (!sw.unit) return "no creep template";
  if (!sw.unit->GetComponent<UnitCreep>()) return "its template is no creep (it has no UnitCreep)";
  if (!path) return "no path to walk (none given and none in the scene)";
  return nullptr;
}

/*
 * The designer's waves, checked as the level wakes (and so by the content
 * check): what cannot spawn, and timers that would stand the level still,
 * are content problems of the scene. The timers are brought within reach at
 * once; what cannot spawn is skipped when its turn comes.
 */
void CheckWaves(SpawnManager& sm) {
  const vk::Scene* scene = vk::SceneManager::active();
  const std::string file = "scenes/" + (scene ? scene->name() : std::string()) + ".json";
  const auto problem = [&](const std::string& place, std::string what) {
    vk::Resources::ReportProblem(file, sm.gameObject()->name() + " SpawnManager." + place, std::move(what));
  };
  const auto timer = [&](float& value, const std::string& place) {
    if (SaneWait(value) == value || value < 0) return;
    problem(place, fmt::format("{} seconds: a wait is a number from 0 to {}", value, kLongestWait));
    value = SaneWait(value);
  };
  timer(sm.autoStartDelay, "autoStartDelay");
  if (sm.spawnLimit != SpawnManager::SpawnLimit_::Finite || sm.procedurallyGenerateWave) return;
  if (sm.waveList.empty()) problem("waveList", "a finite level with no wave");
  const PathTD* anyPath = sm.defaultPath ? sm.defaultPath : vk::FindObjectOfType<PathTD>();
  for (std::size_t w = 0; w < sm.waveList.size(); ++w) {
    Wave& wave = sm.waveList[w];
    const std::string at = fmt::format("waveList[{}]", w);
    timer(wave.duration, at + ".duration");
    if (wave.subWaveList.empty()) problem(at + ".subWaveList", "a wave with no sub-wave");
    for (std::size_t g = 0; g < wave.subWaveList.size(); ++g) {
      SubWave& sw = wave.subWaveList[g];
      const std::string place = fmt::format("{}.subWaveList[{}]", at, g);
      if (const char* why = WhyCannotSpawn(sw, sw.path ? sw.path : anyPath)) problem(place, why);
      timer(sw.delay, place + ".delay");
      timer(sw.interval, place + ".interval");
    }
  }
}

}  // namespace

float Wave::CalculateSpawnDuration() const {
  float longest = 0;
  for (const SubWave& s : subWaveList) longest = std::max(longest, s.delay + s.interval * float(s.count - 1));
  return longest;
}

// ============================================================ called once at start

void SpawnManager::Awake() {
  instance.Reset(this);
  CheckWaves(*this);
}

void SpawnManager::OnDestroy() {
  if (instance.Refers(this)) instance.Reset();
}

/*
 * Every component of the scene exists by now and the paths are set up: find
 * a default path if the designer gave none, set up the wave generator for
 * endless or generated play, number the waves, and start the countdown to
 * the first wave when the level starts by itself.
 */
void SpawnManager::Start() {
  if (!defaultPath) {
    vk::Log("DefaultPath on SpawnManager not assigned, auto search for one");
    defaultPath = vk::FindObjectOfType<PathTD>();
  }
  if (spawnLimit == SpawnLimit_::Infinite || procedurallyGenerateWave) {
    waveGenerator.Init();
    if (defaultPath && waveGenerator.pathList.empty()) waveGenerator.pathList.push_back(defaultPath);
  }
  if (spawnLimit == SpawnLimit_::Infinite) waveList.clear();
  // A generated finite level keeps only the number of the designer's waves.
  if (spawnLimit == SpawnLimit_::Finite && procedurallyGenerateWave)
    for (std::size_t i = 0; i < waveList.size(); ++i)
      if (std::optional<Wave> w = waveGenerator.Generate(int(i))) waveList[i] = std::move(*w);
  if (spawnLimit == SpawnLimit_::Finite)
    for (std::size_t i = 0; i < waveList.size(); ++i) waveList[i].waveID = int(i);
  PublishRunReport();
  if (autoStart) StartRoutine(AutoStartRoutine());
}

vk::Routine SpawnManager::AutoStartRoutine() {
  while (currentWaveID < 0 && autoStartDelay > 0) {
    autoStartDelay -= vk::Time::deltaTime();
    spawnCD = autoStartDelay;
    co_await vk::NextFrame();
  }
  if (currentWaveID < 0) Spawn_();
}

// ============================================================ calling a wave

void SpawnManager::Spawn() {
  if (SpawnManager* sm = Live()) sm->Spawn_();
}

/*
 * The first call starts the level's waves; later calls are the player asking
 * for the next wave early, allowed when the level lets them skip ahead, or in
 * rounds once the current wave is cleared.
 */
void SpawnManager::Spawn_() {
  if (GameControl::IsGameOver()) return;
  if (currentWaveID < 0) {
    if (spawnMode == SpawnMode_::Continous) StartRoutine(ContinousSpawnRoutine());
    else SpawnWaveFinite();
    GameControl::StartGame();
    return;
  }
  bool allowed = false;
  if (spawnMode == SpawnMode_::Continous || spawnMode == SpawnMode_::WaveCleared) {
    allowed = allowSkip;
  } else if (spawnLimit == SpawnLimit_::Finite) {
    allowed = currentWaveID < int(waveList.size()) && waveList[std::size_t(currentWaveID)].cleared;
  } else {
    allowed = waveList.empty();
  }
  if (allowed) spawnCD = SpawnWaveFinite();
}

vk::Routine SpawnManager::ContinousSpawnRoutine() {
  while (true) {
    if (GameControl::IsGameOver()) co_return;
    spawnCD = SpawnWaveFinite();
    if (spawnLimit == SpawnLimit_::Finite && currentWaveID >= int(waveList.size())) co_return;
    co_await vk::NextFrame();
    while (spawnCD > 0) {
      spawnCD -= vk::Time::deltaTime();
      co_await vk::NextFrame();
    }
  }
}

/*
 * Starts the next wave: its sub-waves spawn side by side. Returns the
 * seconds until the wave after it, or 0 when no wave started (one is still
 * spawning, or none is left).
 */
float SpawnManager::SpawnWaveFinite() {
  if (spawning) return 0;
  spawning = true;
  currentWaveID += 1;
  if (spawnLimit == SpawnLimit_::Finite && currentWaveID >= int(waveList.size())) {
    spawning = false;
    // A finite level with no wave at all has nothing left to clear.
    if (waveList.empty() && !GameControl::IsGameOver()) {
      vk::LogWarning("SpawnManager: a finite level with no wave is won at once");
      GameControl::GameOver(true);
    }
    return 0;
  }
  const Wave* next = nullptr;
  if (spawnLimit == SpawnLimit_::Infinite) {
    next = NextEndlessWave();
    if (!next) return 0;
  }
  vk::Log("spawning wave {}", currentWaveID + 1);
  Velkin::OnNewWave(currentWaveID + 1);
  const Wave& wave = next ? *next : waveList[std::size_t(currentWaveID)];
  if (spawnMode == SpawnMode_::Continous &&
      (spawnLimit == SpawnLimit_::Infinite || currentWaveID < int(waveList.size()) - 1))
    Velkin::OnSpawnTimer(wave.duration);
  const int id = currentWaveID;
  const float duration = wave.duration;
  const std::size_t subWaves = wave.subWaveList.size();
  for (std::size_t i = 0; i < subWaves; ++i) StartRoutine(SpawnSubWave(id, int(i)));
  if (subWaves == 0) {
    // A wave of no group is spawned as soon as it starts, and cleared.
    vk::LogWarning("SpawnManager: wave {} has no sub-wave", id + 1);
    StartRoutine(SubWaveDone(id));
  }
  return SaneWait(duration);
}

/*
 * Endless play: the generator makes the wave about to start and it joins
 * the waves in play. A level whose generator has nothing to make a wave
 * from (no path, no creep kind) cannot go on: it says so once and ends.
 */
Wave* SpawnManager::NextEndlessWave() {
  std::optional<Wave> made;
  if (waveGenerator.CanGenerate()) made = waveGenerator.Generate(currentWaveID);
  if (!made) {
    vk::LogWarning("SpawnManager: endless play cannot generate wave {} (the wave generator has no path or no "
                   "creep kind); the level ends",
                   currentWaveID + 1);
    currentWaveID -= 1;
    spawning = false;
    GameControl::GameOver(false);
    return nullptr;
  }
  made->waveID = currentWaveID;
  int creeps = 0;
  for (const SubWave& s : made->subWaveList) creeps += s.count;
  vk::Log("generated wave {}: {} creeps in {} groups", currentWaveID + 1, creeps, made->subWaveList.size());
  waveList.push_back(std::move(*made));
  return &waveList.back();
}

/*
 * Spawns one sub-wave's creeps from the pool at its path's spawn point, one
 * every `interval` seconds, each with the sub-wave's overrides. When the
 * wave's last sub-wave is done the wave counts as spawned.
 */
vk::Routine SpawnManager::SpawnSubWave(int waveID, int subWaveIndex) {
  Wave* wave = FindWave(waveID);
  if (!wave) co_return;
  {
    // A group that cannot spawn is skipped, with one warning, so that its
    // wave still ends and the level never waits for it.
    SubWave& first = wave->subWaveList[std::size_t(subWaveIndex)];
    if (const char* why = WhyCannotSpawn(first, first.path ? first.path : defaultPath)) {
      vk::LogWarning("SpawnManager: wave {} group {} cannot spawn, skipped: {}", waveID + 1, subWaveIndex + 1, why);
      co_await SubWaveDone(waveID);
      co_return;
    }
  }
  co_await vk::WaitSeconds(SaneWait(wave->subWaveList[std::size_t(subWaveIndex)].delay));

  wave = FindWave(waveID);
  if (!wave) co_return;
  SubWave* sw = &wave->subWaveList[std::size_t(subWaveIndex)];
  PathTD* p = sw->path ? sw->path : defaultPath;
  const glm::vec3 pos = p ? p->GetSpawnPoint() : transform().position();
  const glm::quat rot = p ? p->GetSpawnDirection() : glm::quat(1, 0, 0, 0);
  if (!sw->unitC && sw->unit) sw->unitC = sw->unit->GetComponent<UnitCreep>();

  for (int i = 0; i < sw->count; ++i) {
    if (!sw->unit || !sw->unitC) {
      vk::LogWarning("no creep has been assigned to subwave");
      break;
    }
    vk::GameObject* go = ObjectPoolManager::Spawn(sw->unit, pos, rot);
    if (UnitCreep* creep = go ? go->GetComponent<UnitCreep>() : nullptr) {
      creep->defaultHP = sw->overrideHP > 0 ? sw->overrideHP : sw->unitC->defaultHP;
      creep->defaultShield = sw->overrideShield > 0 ? sw->overrideShield : sw->unitC->defaultShield;
      creep->moveSpeed = sw->overrideMoveSpd > 0 ? sw->overrideMoveSpd : sw->unitC->moveSpeed;
      creep->Init(p, totalSpawnCount, wave->waveID, nullptr);
      activeUnitCount += 1;
      totalSpawnCount += 1;
      wave->activeUnitCount += 1;
    }
    if (i + 1 < sw->count) {
      co_await vk::WaitSeconds(SaneWait(sw->interval));
      wave = FindWave(waveID);
      if (!wave) co_return;
      sw = &wave->subWaveList[std::size_t(subWaveIndex)];
    }
  }
  co_await SubWaveDone(waveID);
}

/*
 * One group of a wave is done spawning. When it was the wave's last the
 * wave counts as spawned; one whose creeps are all gone already is cleared
 * at once.
 */
vk::Routine SpawnManager::SubWaveDone(int waveID) {
  Wave* wave = FindWave(waveID);
  if (!wave) co_return;
  wave->subWaveSpawnedCount += 1;
  if (wave->subWaveSpawnedCount < int(wave->subWaveList.size())) co_return;
  wave->spawned = true;
  spawning = false;
  vk::Log("wave {} has done spawning", wave->waveID + 1);
  // A wave whose creeps were all gone before its last group was done (a
  // group of none) would otherwise never clear and the level never end.
  if (wave->activeUnitCount <= 0 && !GameControl::IsGameOver()) {
    ClearWave(*wave);
    if (IsAllWaveCleared_()) co_return;
    wave = nullptr;
    // Nobody is left to be killed: a level that waits for a clear field
    // goes on with its next wave now.
    if (activeUnitCount == 0 && spawnMode == SpawnMode_::WaveCleared) SpawnWaveFinite();
  }
  co_await vk::WaitSeconds(kSubWaveDoneWait);
  const bool anotherLeft = spawnLimit == SpawnLimit_::Infinite || currentWaveID <= int(waveList.size()) - 2;
  if (allowSkip && spawnMode != SpawnMode_::Round && anotherLeft) Velkin::OnEnableSpawn();
}

// ============================================================ counting creeps out

void SpawnManager::OnUnitDestroyed(UnitCreep& unit) {
  if (SpawnManager* sm = Live()) sm->OnUnitCleared(unit);
}

// A creep that arrived counts out unless it already did as a destroyed one.
void SpawnManager::OnCreepReachDestination(UnitCreep& creep) {
  SpawnManager* sm = Live();
  if (sm && !creep.IsDestroyed()) sm->OnUnitCleared(creep);
}

int SpawnManager::AddDestroyedSpawn(UnitCreep& unit) {
  SpawnManager* sm = Live();
  if (!sm) return 0;
  sm->activeUnitCount += 1;
  if (Wave* w = sm->FindWave(unit.waveID)) w->activeUnitCount += 1;
  sm->totalSpawnCount += 1;
  return sm->totalSpawnCount;
}

Wave* SpawnManager::FindWave(int waveID) {
  if (spawnLimit == SpawnLimit_::Finite)
    return waveID >= 0 && waveID < int(waveList.size()) ? &waveList[std::size_t(waveID)] : nullptr;
  for (Wave& w : waveList)
    if (w.waveID == waveID) return &w;
  return nullptr;
}

/*
 * A creep left play. When it was the last of a wave that has finished
 * spawning, the wave is cleared: it pays its rewards once, counts towards
 * the player's score, and the last cleared wave of a finite level wins it.
 */
void SpawnManager::OnUnitCleared(UnitCreep& creep) {
  if (GameControl::IsGameOver()) return;
  activeUnitCount -= 1;
  Wave* wave = FindWave(creep.waveID);
  if (!wave) {
    vk::Log("error!");
    return;
  }
  wave->activeUnitCount -= 1;
  if (wave->spawned && wave->activeUnitCount == 0 && !wave->cleared) {
    ClearWave(*wave);
    if (IsAllWaveCleared_()) return;
  }
  if (!IsAllWaveCleared_() && activeUnitCount == 0 && !spawning && spawnMode == SpawnMode_::WaveCleared)
    SpawnWaveFinite();
}

// The wave's last creep is gone: it is cleared, once.
void SpawnManager::ClearWave(Wave& wave_) {
  Wave* wave = &wave_;
  {
    wave->cleared = true;
    waveClearedCount += 1;
    PublishRunReport();
    Velkin::OnWaveCleared(wave->waveID);
    vk::Log("wave{} is cleared", wave->waveID + 1);
    ScoreCounter::Add("WaveCleared", 1);
    if (GameControl* gc = GameControl::instance.get()) {
      gc->Test(GameState::Prepare);
      gc->Test(GameState::Halt);
    }
    if (!wave->rscGainList.empty())
      ResourceManager::GainResource(wave->rscGainList, &PerkBonus::RscWaveCleared(), true);
    const int lifeGain = wave->lifeGain + PerkBonus::LifeWaveCleared();
    if (BattleHooks::gainEnergy) BattleHooks::gainEnergy(wave->energyGain + static_cast<int>(PerkBonus::EnergyWaveCleared()));
    if (spawnLimit == SpawnLimit_::Infinite) {
      const int id = wave->waveID;
      waveList.erase(std::remove_if(waveList.begin(), waveList.end(), [id](const Wave& w) { return w.waveID == id; }),
                     waveList.end());
    }
    GameControl::GainLife(lifeGain);
    if (IsAllWaveCleared_()) {
      GameControl::GameOver(true);
      return;
    }
    if (spawnMode == SpawnMode_::Round) Velkin::OnEnableSpawn();
  }
}

// ============================================================ queries

bool SpawnManager::IsAllWaveCleared_() const {
  if (spawnLimit == SpawnLimit_::Infinite) return false;
  return waveClearedCount >= int(waveList.size());
}

bool SpawnManager::IsAllWaveCleared() {
  const SpawnManager* sm = Live();
  return sm && sm->IsAllWaveCleared_();
}

int SpawnManager::GetTotalWaveCount() {
  const SpawnManager* sm = Live();
  if (!sm || sm->spawnLimit == SpawnLimit_::Infinite) return -1;
  return int(sm->waveList.size());
}

int SpawnManager::GetCurrentWaveID() {
  const SpawnManager* sm = Live();
  return sm ? sm->currentWaveID : 0;
}

int SpawnManager::GetActiveUnitCount() {
  const SpawnManager* sm = Live();
  return sm ? sm->activeUnitCount : 0;
}

float SpawnManager::GetTimeToNextSpawn() {
  const SpawnManager* sm = Live();
  if (!sm || sm->spawnMode != SpawnMode_::Continous) return -1;
  if (sm->spawnLimit == SpawnLimit_::Finite && sm->currentWaveID >= int(sm->waveList.size()) - 1) return -1;
  return sm->spawnCD;
}

bool SpawnManager::AutoStart() {
  const SpawnManager* sm = Live();
  return sm && sm->autoStart;
}

float SpawnManager::GetAutoStartDelay() {
  const SpawnManager* sm = Live();
  return sm ? sm->autoStartDelay : 0;
}

int SpawnManager::GetWaveClearedCount() {
  const SpawnManager* sm = Live();
  return sm ? sm->waveClearedCount : 0;
}

void SpawnManager::PublishRunReport() const {
  if (instance.Refers(this)) vk::run_report::SetInt("wavesCleared", waveClearedCount);
}


// ============================================================ designer-set fields

VK_ENUM(SpawnManager::SpawnMode_, Continous, WaveCleared, Round);
VK_ENUM(SpawnManager::SpawnLimit_, Finite, Infinite);

VK_FIELDS(SubWave, f) {
  f.Add("unit", &SubWave::unit);
  f.Add("count", &SubWave::count);
  f.Add("interval", &SubWave::interval);
  f.Add("delay", &SubWave::delay);
  f.Add("path", &SubWave::path);
  f.Add("overrideHP", &SubWave::overrideHP);
  f.Add("overrideShield", &SubWave::overrideShield);
  f.Add("overrideMoveSpd", &SubWave::overrideMoveSpd);
}

VK_FIELDS(Wave, f) {
  f.Add("subWaveList", &Wave::subWaveList);
  f.Add("lifeGain", &Wave::lifeGain);
  f.Add("energyGain", &Wave::energyGain);
  f.Add("rscGainList", &Wave::rscGainList);
  f.Add("duration", &Wave::duration);
}

VK_REGISTER_COMPONENT(SpawnManager, f) {
  f.Add("spawnMode", &SpawnManager::spawnMode);
  f.Add("spawnLimit", &SpawnManager::spawnLimit);
  f.Add("allowSkip", &SpawnManager::allowSkip);
  f.Add("autoStart", &SpawnManager::autoStart);
  f.Add("autoStartDelay", &SpawnManager::autoStartDelay);
  f.Add("procedurallyGenerateWave", &SpawnManager::procedurallyGenerateWave);
  f.Add("defaultPath", &SpawnManager::defaultPath);
  f.Add("waveList", &SpawnManager::waveList);
  f.Add("waveGenerator", &SpawnManager::waveGenerator);
}

// ============================================================ scripted runs

// "next wave": the player's spawn button.
VK_SCRIPT_COMMAND("next", "wave", "s") {
  if (call.Word(0) != "wave") return "next what? (next wave)";
  if (!SpawnManager::instance) return "no spawn manager in this scene";
  SpawnManager::Spawn();
  return "";
}

}  // namespace td
