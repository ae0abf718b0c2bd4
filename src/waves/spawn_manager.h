// SpawnManager: runs the waves of a level.
//
// It starts waves (by itself after a countdown, on a timer, once the field
// is clear, or when the player asks), spawns each wave's creeps group by
// group along their paths, counts every creep out again when it leaves play,
// and when the last creep of a wave is gone pays the wave's rewards and
// reports it cleared. When every wave of a finite level is cleared the
// player has won.
//
// One spawn manager per game scene, reached through `instance`; the static
// operations do nothing (or answer a neutral value) without one.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/routine.h"
#include "waves/wave_generator.h"

namespace vk {
class GameObject;
}

namespace td {

class PathTD;
class UnitCreep;

// One group of creeps of a wave.
struct SubWave {
  // A template, shared content that outlives the scene, and its component.
  vk::GameObject* unit = nullptr;  // creep template to spawn
  UnitCreep* unitC = nullptr;      // its creep component; found when the sub-wave starts
  int count = 1;                   // number of creeps
  float interval = 1;              // seconds between two creeps
  float delay = 0;                 // seconds from the start of the wave to the first creep
  // A path of the level: paths are placed with it and stay as long as it.
  PathTD* path = nullptr;          // path to follow; none means the manager's default path
  float overrideHP = -1;           // above 0: replaces the creep's defaultHP
  float overrideShield = -1;       // above 0: replaces the creep's defaultShield
  float overrideMoveSpd = -1;      // above 0: replaces the creep's moveSpeed

  [[nodiscard]] SubWave Clone() const { return *this; }
};

struct Wave {
  int waveID = -1;                             // position of the wave; set by the manager
  std::vector<SubWave> subWaveList{SubWave{}}; // spawned side by side
  int lifeGain = 0;                            // life granted when cleared
  int energyGain = 0;                          // ability energy granted when cleared
  std::vector<int> rscGainList;                // resources granted when cleared, per kind
  int activeUnitCount = 0;                     // creeps of this wave in play
  bool spawned = false;                        // every sub-wave has finished spawning
  bool cleared = false;
  float duration = 10;                         // seconds to the next wave in continuous mode
  int subWaveSpawnedCount = 0;

  // Seconds from the start of the wave to its last creep.
  [[nodiscard]] float CalculateSpawnDuration() const;
};

class SpawnManager : public vk::Component {
  VK_COMPONENT(SpawnManager)

 public:
  enum class SpawnMode_ { Continous = 0, WaveCleared = 1, Round = 2 };
  enum class SpawnLimit_ { Finite = 0, Infinite = 1 };

  static inline vk::Handle<SpawnManager> instance;

  SpawnMode_ spawnMode = SpawnMode_::Continous;
  SpawnLimit_ spawnLimit = SpawnLimit_::Finite;
  bool allowSkip = false;                 // the player may call the next wave early
  bool autoStart = false;                 // start the first wave by itself after autoStartDelay
  float autoStartDelay = 5;               // seconds
  bool procedurallyGenerateWave = false;  // replace the designer's waves by generated ones
  PathTD* defaultPath = nullptr;          // path of sub-waves that name none
  int currentWaveID = -1;                 // last wave started; -1 before the first
  bool spawning = false;                  // a wave is being spawned
  int activeUnitCount = 0;                // creeps in play, over all waves
  int totalSpawnCount = 0;                // creeps spawned so far; source of instance numbers
  int waveClearedCount = 0;
  std::vector<Wave> waveList;
  WaveGenerator waveGenerator;            // makes the waves of endless play (and of generated levels)
  float spawnCD = 0;                      // seconds to the next wave (also the auto-start countdown)

  // ---- engine hooks
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- static operations
  // The player's request for the next wave (the spawn button, "next wave").
  static void Spawn();
  static void OnUnitDestroyed(UnitCreep& unit);
  static void OnCreepReachDestination(UnitCreep& creep);
  static int AddDestroyedSpawn(UnitCreep& unit);
  [[nodiscard]] static bool IsAllWaveCleared();
  [[nodiscard]] static int GetTotalWaveCount();
  [[nodiscard]] static int GetCurrentWaveID();
  [[nodiscard]] static int GetActiveUnitCount();
  [[nodiscard]] static float GetTimeToNextSpawn();
  [[nodiscard]] static bool AutoStart();
  [[nodiscard]] static float GetAutoStartDelay();
  [[nodiscard]] static int GetWaveClearedCount();

  [[nodiscard]] bool IsSpawningStarted() const { return currentWaveID >= 0; }

 private:
  void Spawn_();
  float SpawnWaveFinite();
  [[nodiscard]] Wave* NextEndlessWave();
  void OnUnitCleared(UnitCreep& creep);
  void ClearWave(Wave& wave);
  [[nodiscard]] bool IsAllWaveCleared_() const;
  [[nodiscard]] Wave* FindWave(int waveID);
  void PublishRunReport() const;

  vk::Routine AutoStartRoutine();
  vk::Routine ContinousSpawnRoutine();
  vk::Routine SpawnSubWave(int waveID, int subWaveIndex);
  vk::Routine SubWaveDone(int waveID);
};

}  // namespace td
