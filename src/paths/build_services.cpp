// The services a build manager starts with.
#include "paths/build_services.h"

namespace td {

namespace {

// No towers, every price covered, nothing spent, no creeps.
class NeutralBuildServices final : public BuildServices {
 public:
  [[nodiscard]] std::vector<BuildableTower*> GetTowerDBList() const override { return {}; }
  [[nodiscard]] int HasSufficientResource(const std::vector<int>&) const override { return -1; }
  void SpendResource(const std::vector<int>&) override {}
};

BuildServices*& GameBuildServicesSlot() {
  static BuildServices* services = nullptr;
  return services;
}

}  // namespace

BuildServices& GameBuildServices() {
  static NeutralBuildServices neutral;
  BuildServices* services = GameBuildServicesSlot();
  return services ? *services : neutral;
}

void SetGameBuildServices(BuildServices* services) { GameBuildServicesSlot() = services; }

}  // namespace td
