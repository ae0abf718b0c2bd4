// Script commands for building, as a player taps a tile and a build
// button, or a tower and its panel's sell and upgrade buttons:
//
//   build KIND X Z          a tower of KIND on the tile under the world point (X, Z)
//   sell X Z                the tower standing on that tile
//   upgrade X Z [BRANCH]    that tower, to its next level or next kind BRANCH
//
// KIND is a position in the build list (the build buttons' order, from 0)
// or a tower template's name ("Barricade"). A build goes down at once in
// either build mode. A refusal is the game answering, not a mistake of the
// script: it is logged ("build Barricade at (3, 0) refused: Invalid build
// position (Blocked)") and shown as the game's message, and the script goes
// on. Naming no tower or no kind is a mistake of the script.
#include "core/velkin.h"
#include "paths/build_manager.h"
#include "paths/platform_td.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "units/unit_tower.h"

#include <cmath>
#include <string>

namespace td {
namespace {

const char* StatusName(TileStatus_ s) {
  switch (s) {
    case TileStatus_::NoPlatform: return "NoPlatform";
    case TileStatus_::Available: return "Available";
    case TileStatus_::Unavailable: return "Unavailable";
    case TileStatus_::Blocked: return "Blocked";
    case TileStatus_::NotInBuildPhase: return "NotInBuildPhase";
  }
  return "?";
}

bool IsIndex(const std::string& w) {
  return !w.empty() && w.size() < 9 && w.find_first_not_of("0123456789") == std::string::npos;
}

// The position of a kind in the build list, or -1.
int KindIndex(const std::string& word) {
  const std::vector<BuildableTower*> list = BuildManager::GetTowerList();
  if (IsIndex(word)) {
    const int i = std::stoi(word);
    return i < static_cast<int>(list.size()) ? i : -1;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const vk::GameObject* go = list[i]->TowerObject();
    if (go != nullptr && go->name() == word) return static_cast<int>(i);
  }
  return -1;
}

// The tower in play standing on the tile under (x, z): within half a cell
// across the ground, the nearest one.
UnitTower* TowerAt(float x, float z) {
  const float reach = BuildManager::GetGridSize() * 0.5f;
  UnitTower* best = nullptr;
  float bestDist = reach;
  for (UnitTower* t : vk::FindObjectsOfType<UnitTower>()) {
    if (t->IsSampleTower()) continue;
    const glm::vec3 p = t->transform().position();
    const float d = std::hypot(p.x - x, p.z - z);
    if (d < bestDist) {
      bestDist = d;
      best = t;
    }
  }
  return best;
}

std::string Where(float x, float z) { return fmt::format("({}, {})", x, z); }

void Refused(const std::string& what, const std::string& refusal, const std::string& detail = "") {
  vk::Log("{} refused: {}{}", what, refusal, detail);
  Velkin::OnGameMessage(refusal);
}

}  // namespace

VK_SCRIPT_COMMAND("build", "KIND X Z", "sff") {
  if (!BuildManager::instance) return "this scene has no build manager";
  const std::string& word = call.Word(0);
  const int index = KindIndex(word);
  if (index < 0) return "no tower kind \"" + word + "\" in the build list";
  const float x = call.Float(1);
  const float z = call.Float(2);
  BuildableTower& kind = *BuildManager::GetTowerList()[static_cast<std::size_t>(index)];
  const BuildInfo info = BuildManager::CheckBuildPointAt(glm::vec3(x, 0.0f, z), kind.GetPrefabID());
  const std::string refusal = BuildManager::BuildTower_(kind, &info);
  if (!refusal.empty()) {
    Refused(fmt::format("build {} at {}", word, Where(x, z)), refusal, fmt::format(" ({})", StatusName(info.status)));
  }
  return "";
}

VK_SCRIPT_COMMAND("sell", "X Z", "ff") {
  UnitTower* tower = TowerAt(call.Float(0), call.Float(1));
  if (tower == nullptr) return "no tower at " + Where(call.Float(0), call.Float(1));
  tower->Sell();
  return "";
}

VK_SCRIPT_COMMAND("upgrade", "X Z [BRANCH]", "ff|i") {
  UnitTower* tower = TowerAt(call.Float(0), call.Float(1));
  if (tower == nullptr) return "no tower at " + Where(call.Float(0), call.Float(1));
  const std::string refusal = tower->Upgrade(static_cast<int>(call.Int(2, 0)));
  if (!refusal.empty()) Refused(fmt::format("upgrade {} at {}", tower->unitName, Where(call.Float(0), call.Float(1))), refusal);
  return "";
}

}  // namespace td
