// Script commands for abilities and perks, as a player presses an ability
// and picks its target, or buys a perk in the perk menu:
//
//   cast ABILITY            presses the ability's button: one that takes no
//                           target (EMP Pulse) fires, one that does waits
//                           for the player's pick (scripted clicks or taps)
//   cast ABILITY X Z        at the ground point (X, Z); a single-unit ability
//                           takes the unit standing nearest that point
//   cast ABILITY creep      a single-unit ability on the creep nearest its
//                           destination; an area ability centred on it
//   perk PERK               buys a perk, paying its price
//
// ABILITY is a position in the ability bar (from 0) or a name, PERK an ID
// or a name; a name may be written without its spaces or with _ or - for
// them, in any case ("Artillery_Barrage", "fieldmedics"). A refusal is the
// game answering: it is logged ("cast Napalm Strike refused: Insufficient
// Energy") and shown as the game's message, and the script goes on.
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "abilities/ability_manager.h"
#include "abilities/perk_manager.h"
#include "core/velkin.h"
#include "paths/build_manager.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"

namespace td {
namespace {

// A name as the script may write it: letters and digits only, lower case.
std::string FoldedName(const std::string& s) {
  std::string out;
  for (char c : s)
    if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsPlainIndex(const std::string& w) {
  return !w.empty() && w.size() < 9 && w.find_first_not_of("0123456789") == std::string::npos;
}

int AbilityIndex(const std::string& word) {
  std::deque<Ability>& list = AbilityManager::GetAbilityList();
  if (IsPlainIndex(word)) {
    const int i = std::stoi(word);
    return i < static_cast<int>(list.size()) ? i : -1;
  }
  for (std::size_t i = 0; i < list.size(); ++i)
    if (FoldedName(list[i].name) == FoldedName(word)) return static_cast<int>(i);
  return -1;
}

Perk* PerkNamed(const std::string& word) {
  if (IsPlainIndex(word)) return PerkManager::GetPerk(std::stoi(word));
  for (Perk& p : PerkManager::GetPerkList())
    if (FoldedName(p.name) == FoldedName(word)) return &p;
  return nullptr;
}

void CastOrBuyRefused(const std::string& what, const std::string& refusal) {
  vk::Log("{} refused: {}", what, refusal);
  Velkin::OnGameMessage(refusal);
}

// The ground under (x, z), where a target ray from above meets it.
glm::vec3 AbilityGroundAt(float x, float z, LayerMask mask) {
  vk::RaycastHit hit;
  const vk::Ray down{glm::vec3(x, 200.0f, z), glm::vec3(0, -1, 0)};
  if (vk::Physics::Raycast(down, hit, vk::kUnlimited, mask)) return hit.point;
  return glm::vec3(x, 0.0f, z);
}

// The living unit a single-unit pick of this ability may land on, standing
// nearest (x, z) and within one tile of it.
Unit* AbilityUnitNear(const Ability& ab, float x, float z) {
  const bool creeps = ab.targetType != Ability::TargetType_::Friendly;
  const bool towers = ab.targetType != Ability::TargetType_::Hostile;
  float best = BuildManager::GetGridSize();
  Unit* found = nullptr;
  const auto consider = [&](Unit* u) {
    if (u->IsDestroyed()) return;
    const glm::vec3 p = u->transform().position();
    const float d = std::hypot(p.x - x, p.z - z);
    if (d <= best) {
      best = d;
      found = u;
    }
  };
  if (creeps)
    for (UnitCreep* c : vk::FindObjectsOfType<UnitCreep>())
      if (c->gameObject()->layer() == Velkin::GetLayerCreep()) consider(c);
  if (towers)
    for (UnitTower* t : vk::FindObjectsOfType<UnitTower>())
      if (!t->IsSampleTower()) consider(t);
  return found;
}

// The ground creep nearest its destination: the one about to cost life.
UnitCreep* LeadingGroundCreep() {
  UnitCreep* lead = nullptr;
  float best = std::numeric_limits<float>::max();
  for (UnitCreep* c : vk::FindObjectsOfType<UnitCreep>()) {
    if (c->IsDestroyed() || c->gameObject()->layer() != Velkin::GetLayerCreep()) continue;
    const float d = c->GetDistFromDestination();
    if (d < best) {
      best = d;
      lead = c;
    }
  }
  return lead;
}

}  // namespace

VK_SCRIPT_COMMAND("cast", "ABILITY [X Z | creep]", "s|ss") {
  if (!AbilityManager::IsOn()) return "this scene has no ability manager";
  const std::string& word = call.Word(0);
  const int index = AbilityIndex(word);
  if (index < 0) return "no ability \"" + word + "\" in the ability bar";
  Ability& ab = AbilityManager::GetAbilityList()[std::size_t(index)];
  const std::string what = "cast " + ab.name;

  if (!ab.requireTargetSelection || !call.has(1)) {
    const std::string refusal = AbilityManager::SelectAbility(index, -1);
    if (!refusal.empty()) CastOrBuyRefused(what, refusal);
    return "";
  }
  const bool onCreep = call.Word(1) == "creep";
  if (!onCreep && !call.has(2)) return "ability \"" + ab.name + "\" needs a target: X Z, or creep";
  const std::string refusal = ab.IsAvailable();
  if (!refusal.empty()) {
    CastOrBuyRefused(what, refusal);
    return "";
  }

  Unit* unit = nullptr;
  glm::vec3 pos(0.0f);
  if (onCreep) {
    unit = LeadingGroundCreep();
    if (unit) pos = unit->transform().position();
  } else {
    const float x = call.Float(1);
    const float z = call.Float(2);
    pos = AbilityGroundAt(x, z, Velkin::Mask(Velkin::GetLayerPlatform(), Velkin::GetLayerTerrain()));
    if (ab.singleUnitTargeting) {
      unit = AbilityUnitNear(ab, x, z);
      if (unit) pos = unit->transform().position();
    }
  }
  if ((ab.singleUnitTargeting || onCreep) && unit == nullptr) {
    CastOrBuyRefused(what, "Invalid target for ability");
    return "";
  }
  vk::Log("{} at ({}, {})", what, pos.x, pos.z);
  AbilityManager::ActivateAbility(ab, pos, ab.singleUnitTargeting ? unit : nullptr);
  return "";
}

VK_SCRIPT_COMMAND("perk", "PERK", "s") {
  if (!PerkManager::IsOn()) return "this scene has no perk manager";
  const std::string& word = call.Word(0);
  Perk* perk = PerkNamed(word);
  if (!perk) return "no perk \"" + word + "\" in this level";
  const std::string what = "perk " + perk->name;
  std::string refusal = PerkManager::IsPerkAvailable(perk->ID);
  if (refusal.empty()) refusal = PerkManager::PurchasePerk(*perk, true);
  if (!refusal.empty()) CastOrBuyRefused(what, refusal);
  else vk::Log("{} bought", what);
  return "";
}

}  // namespace td
