/*
 * Sells the items of the store table for gems. CanAfford is the gate, and Buy then takes the price
 * from the level and the wallet and hands over life, coins and gears.
 */
#include "progress/in_app_purchases.h"

#include <vector>

#include "core/game_control.h"
#include "core/resource_manager.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "progress/gem_wallet.h"
#include "progress/show_ads.h"

namespace td {

bool InAppPurchases::CanAfford(const StoreItem& item) {
  const int gems = wallet::LevelGems();
  // A level without gems reports -1, which fails here for every price in the table.
  return gems >= item.price && wallet::StoredGems() >= item.price;
}

// The price leaves the level's gems and the wallet before the grant, so the
// grant's resource event shows the reduced gems too.
bool InAppPurchases::Buy(const StoreItem& item) {
  const int gems = wallet::LevelGems();
  if (gems < 0) return false;
  vk::Log("Gems before buying {}: {}", item.action, gems);
  if (!CanAfford(item)) return false;
  // With 1200 gems in the level and 900 in the wallet, an item of 800 leaves 400 and 100: the two
  // amounts may differ, and each pays the full price.
  wallet::SetLevelGems(gems - item.price);
  wallet::SetStoredGems(wallet::StoredGems() - item.price);
  if (item.life > 0) GameControl::GainLife(item.life);
  // One slot per resource kind of the scene. The gems' slot stays 0, so the grant cannot give back
  // what was just paid.
  std::vector<int> grant(std::size_t(ResourceManager::GetResourceCount()), 0);
  if (grant.size() > 0) grant[0] = item.coins;
  if (grant.size() > 1) grant[1] = item.gears;
  ResourceManager::GainResource(grant, nullptr, false);
  vk::Log("Gems after buying {}: {}", item.action, wallet::LevelGems());
  return true;
}

const StoreItem* InAppPurchases::FindItem(std::string_view action) {
  for (const StoreItem& item : kStoreItems)
    if (item.action == action) return &item;
  return nullptr;
}

void InAppPurchases::Add50CoinsWatchAd() {
  if (ShowAds* ads = _showAds.get()) ads->ShowMeAds();
}

VK_REGISTER_COMPONENT(InAppPurchases, f) {
  f.Add("_showAds", &InAppPurchases::_showAds);
  f.Add("_coinsEarnedSoFar", &InAppPurchases::_coinsEarnedSoFar);
}

}  // namespace td
