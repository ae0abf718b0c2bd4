/*
 * Gems live in two places, the player store and the running level's resource list, and nothing
 * here copies one to the other, so code that changes gems has to update both sides itself.
 */
#include "progress/gem_wallet.h"

#include <vector>

#include "core/resource_manager.h"
#include "platform/player_store.h"

namespace td::wallet {

int StoredGems() { return vk::Store().GetInt("TotalGems", 0); }

void SetStoredGems(int gems) {
  vk::Store().SetInt("TotalGems", gems);
  vk::Store().Flush();
}

int LevelGems() {
  if (!ResourceManager::instance.get()) return -1;
  const std::vector<Rsc>& list = ResourceManager::GetResourceList();
  return std::size_t(kGemIndex) < list.size() ? list[kGemIndex].value : -1;
}

bool SetLevelGems(int gems) {
  if (!ResourceManager::instance.get()) return false;
  std::vector<Rsc>& list = ResourceManager::GetResourceList();
  if (std::size_t(kGemIndex) >= list.size()) return false;
  // A negative amount is kept as 0, so LevelGems returns -1 only when there are no gems to read.
  list[kGemIndex].value = gems < 0 ? 0 : gems;
  return true;
}

void RefreshDisplay() {
  if (!ResourceManager::instance.get()) return;
  const int n = ResourceManager::GetResourceCount();
  ResourceManager::GainResource(std::vector<int>(std::size_t(n > 0 ? n : 0), 0), nullptr, false);
}

}  // namespace td::wallet
