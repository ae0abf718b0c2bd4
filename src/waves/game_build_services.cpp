// The build manager's questions answered by the game's managers: the
// hub's tower database, the perks' unlocks, the resource wallet, the spawn
// manager's creeps, the indicators for a selection. They are the build
// manager's from program start.
#include "paths/build_services.h"

#include "core/resource_manager.h"
#include "core/velkin.h"
#include "paths/indicator_control.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "units/unit_perks.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace td {
namespace {

class GameServices final : public BuildServices {
 public:
  [[nodiscard]] std::vector<BuildableTower*> GetTowerDBList() const override {
    std::vector<BuildableTower*> out;
    for (UnitTower* t : Velkin::GetTowerDBList()) out.push_back(t);
    return out;
  }

  // Kinds the perks bought in earlier games unlocked.
  [[nodiscard]] std::vector<BuildableTower*> GetUnlockedTowerList() const override {
    std::vector<BuildableTower*> out;
    for (UnitTower* t : TowerPerks::UnlockedTowerList()) out.push_back(t);
    return out;
  }

  // A level without a wallet builds for free; with one, a price that does
  // not name every resource kind is refused as the wallet refuses it.
  [[nodiscard]] int HasSufficientResource(const std::vector<int>& cost) const override {
    if (!ResourceManager::instance) return -1;
    return ResourceManager::HasSufficientResource(cost);
  }
  void SpendResource(const std::vector<int>& cost) override { ResourceManager::SpendResource(cost); }

  [[nodiscard]] int GetActiveUnitCount() const override { return SpawnManager::GetActiveUnitCount(); }

  // Selecting a tower shows its range on the ground.
  void SelectTower(BuildableTower& tower) override { IndicatorControl::ShowTowerRangeIndicator(tower); }

  void OnNewBuildableTower(BuildableTower& tower) override {
    if (auto* t = dynamic_cast<UnitTower*>(&tower)) Velkin::OnNewBuildableTower(*t);
  }

  // Samples stand in previews and drags: nothing may hit them or scan them.
  // The colliders go at the end of the frame; the sample is switched off
  // before then, which takes them out of the physics at once.
  void RemoveColliders(vk::GameObject& go) override {
    for (vk::Collider* c : go.GetComponentsInChildren<vk::Collider>(true)) vk::Destroy(c);
  }
};

GameServices& TheGameServices() {
  static GameServices services;
  return services;
}

[[maybe_unused]] const bool kGameBuildServicesPlugged = (SetGameBuildServices(&TheGameServices()), true);

}  // namespace

}  // namespace td
