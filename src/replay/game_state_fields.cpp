/*
 * Turns the running game into an ordered list of name and text pairs. Single values are formatted
 * directly, while towers and creeps are each folded into one hash printed after their count.
 * CaptureStateFields calls the helpers in turn and they only read the game, so a capture does not
 * disturb play.
 */
#include "replay/game_state_fields.h"

#include <fmt/format.h>

#include "abilities/ability_manager.h"
#include "abilities/perk_manager.h"
#include "core/game_control.h"
#include "core/resource_manager.h"
#include "platform/input_recording.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace td {
namespace state_fields_detail {

// What makes one unit what it is at this moment: kind, place, health.
void AddUnit(vk::Fnv64& h, const Unit& u) {
  h.Add(u.unitName);
  h.AddValue(u.prefabID);
  // A unit without a transform is hashed as if it stood at the origin, so each unit still adds the
  // same run of values.
  const glm::vec3 p = u.thisT ? u.thisT->position() : glm::vec3(0.0f);
  h.AddValue(p.x);
  h.AddValue(p.y);
  h.AddValue(p.z);
  h.AddValue(u.HP);
  h.AddValue(u.shield);
  h.AddValue(u.currentActiveStat);
  h.AddValue(u.stunned);
  h.AddValue(u.slowMultiplier);
}

std::string Towers() {
  vk::Fnv64 h;
  int n = 0;
  for (const UnitTower* t : vk::FindObjectsOfType<UnitTower>()) {
    // Skipped towers enter neither the count nor the hash, so both describe the same set.
    if (t->IsSampleTower() || t->IsDestroyed()) continue;
    ++n;
    AddUnit(h, *t);
    h.AddValue(t->GetLevel());
    h.AddValue(static_cast<int>(t->construction));
    h.AddValue(t->buildProgress);
    h.AddValue(t->dirScanAngle);
  }
  return fmt::format("{} tower{} #{}", n, n == 1 ? "" : "s", h.Hex());
}

std::string Creeps() {
  vk::Fnv64 h;
  int n = 0;
  for (const UnitCreep* c : vk::FindObjectsOfType<UnitCreep>()) {
    if (c->IsDestroyed()) continue;
    ++n;
    AddUnit(h, *c);
  }
  return fmt::format("{} creep{} #{}", n, n == 1 ? "" : "s", h.Hex());
}

std::string ResourceAmounts() {
  std::string out;
  // Amounts are joined by one space in list order: 50 and 20 give "50 20".
  for (const Rsc& r : ResourceManager::GetResourceList()) out += (out.empty() ? "" : " ") + std::to_string(r.value);
  return out.empty() ? "none" : out;
}

// The next number the rules' stream would give, drawn from a copy: two
// games that drew differently, even once, part here.
std::string RandomStream() {
  vk::Rng copy = vk::GameRng();
  return fmt::format("{:016x}", copy.Next());
}

}  // namespace state_fields_detail

using namespace state_fields_detail;

// GameReplayer finds fields by these names, and their order decides which difference is reported
// first. Renaming one makes earlier recordings read it as "(none)".
StateFields CaptureStateFields() {
  StateFields f;
  f.emplace_back("life", fmt::format("{} of {}", GameControl::GetPlayerLife(), GameControl::GetPlayerLifeCap()));
  f.emplace_back("resources", ResourceAmounts());
  f.emplace_back("energy", fmt::format("{}", AbilityManager::GetEnergy()));
  f.emplace_back("perkPoint", std::to_string(PerkManager::GetPerkPoint()));
  f.emplace_back("towers", Towers());
  f.emplace_back("creeps", Creeps());
  f.emplace_back("random", RandomStream());
  f.emplace_back("state", GameStateName(GameControl::GetGameState()));
  f.emplace_back("wavesCleared", std::to_string(SpawnManager::GetWaveClearedCount()));
  return f;
}

}  // namespace td
