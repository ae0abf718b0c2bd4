// What bought perks add to the numbers of game core: the life cap, life
// regeneration, the resource bonuses and what kills and cleared waves pay
// on top. The perk manager of a scene
// installs itself here when it initialises; without a live perk manager
// every bonus reads as none (0, or an empty list).
#pragma once

#include <vector>

#include "core/perk_hook.h"

namespace td {

class PerkBonusSource {
 public:
  [[nodiscard]] virtual int GetLifeCapModifier() const = 0;
  [[nodiscard]] virtual float GetLifeRegenModifier() const = 0;    // life per second
  [[nodiscard]] virtual const std::vector<float>& GetRscGain() const = 0;   // gain bonus per kind
  [[nodiscard]] virtual const std::vector<float>& GetRscRegen() const = 0;  // generated per second per kind
  // Extra gain of kill rewards and of cleared waves' rewards, per kind
  // (none by default).
  [[nodiscard]] virtual const std::vector<float>& GetRscCreepKilled() const { return None(); }
  [[nodiscard]] virtual const std::vector<float>& GetRscWaveCleared() const { return None(); }
  [[nodiscard]] virtual int GetLifeWaveClearedModifier() const { return 0; }      // extra life per cleared wave
  [[nodiscard]] virtual float GetEnergyCreepKilledModifier() const { return 0; }  // extra energy per kill
  [[nodiscard]] virtual float GetEnergyWaveClearedModifier() const { return 0; }  // extra energy per cleared wave

 protected:
  ~PerkBonusSource() = default;
  static const std::vector<float>& None() {
    static const std::vector<float> empty;
    return empty;
  }
};

class PerkBonus : public PerkHook<PerkBonusSource> {
 public:
  [[nodiscard]] static int LifeCap() {
    const PerkBonusSource* s = Get();
    return s ? s->GetLifeCapModifier() : 0;
  }
  [[nodiscard]] static float LifeRegen() {
    const PerkBonusSource* s = Get();
    return s ? s->GetLifeRegenModifier() : 0.0f;
  }
  [[nodiscard]] static const std::vector<float>& RscGain() {
    const PerkBonusSource* s = Get();
    return s ? s->GetRscGain() : None();
  }
  // Empty when there is no perk manager; callers read a missing entry as 0.
  [[nodiscard]] static const std::vector<float>& RscRegen() {
    const PerkBonusSource* s = Get();
    return s ? s->GetRscRegen() : None();
  }
  [[nodiscard]] static const std::vector<float>& RscCreepKilled() {
    const PerkBonusSource* s = Get();
    return s ? s->GetRscCreepKilled() : None();
  }
  [[nodiscard]] static const std::vector<float>& RscWaveCleared() {
    const PerkBonusSource* s = Get();
    return s ? s->GetRscWaveCleared() : None();
  }
  [[nodiscard]] static int LifeWaveCleared() {
    const PerkBonusSource* s = Get();
    return s ? s->GetLifeWaveClearedModifier() : 0;
  }
  [[nodiscard]] static float EnergyCreepKilled() {
    const PerkBonusSource* s = Get();
    return s ? s->GetEnergyCreepKilledModifier() : 0.0f;
  }
  [[nodiscard]] static float EnergyWaveCleared() {
    const PerkBonusSource* s = Get();
    return s ? s->GetEnergyWaveClearedModifier() : 0.0f;
  }

 private:
  static const std::vector<float>& None() {
    static const std::vector<float> empty;
    return empty;
  }
};

}  // namespace td
