// What bought perks add to the numbers of game core: the life cap, life
// regeneration and the resource bonuses. The perk manager of a scene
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

 protected:
  ~PerkBonusSource() = default;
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

 private:
  static const std::vector<float>& None() {
    static const std::vector<float> empty;
    return empty;
  }
};

}  // namespace td
