// The gem store of a level: life, gears and coins bought with gems. The
// purchase screen's buttons call these actions. A purchase goes through
// only when both the level's gems and the stored wallet cover the price, so
// neither can go below zero; the price leaves both, and the stored wallet
// is written at once.
#pragma once

#include <array>
#include <string_view>

#include "platform/component.h"
#include "platform/handle.h"

namespace vk::ui {
class Text;
}

namespace td {

class ShowAds;

// One gem-priced item of the store.
struct StoreItem {
  std::string_view action;  // the action's name, as the buttons know it
  std::string_view label;   // what the purchase screen says it grants
  int price = 0;            // gems
  int life = 0;             // life granted
  int coins = 0;            // resources granted
  int gears = 0;
};

inline constexpr std::array<StoreItem, 5> kStoreItems{{
    {"Add5Life500Gems", "+5 Life", 500, 5, 0, 0},
    {"Add50Gears500Gems", "+50 Gears", 500, 0, 0, 50},
    {"Add100Gears800Gems", "+100 Gears", 800, 0, 0, 100},
    {"Add50Coins500Gems", "+50 Coins", 500, 0, 50, 0},
    {"Add100Coins800Gems", "+100 Coins", 800, 0, 100, 0},
}};

class InAppPurchases : public vk::Component {
  VK_COMPONENT(InAppPurchases)

 public:
  vk::Handle<ShowAds> _showAds;                // the advertisement hook of Add50CoinsWatchAd
  vk::Handle<vk::ui::Text> _coinsEarnedSoFar;  // a label the game does not write

  // ---- the store's actions
  void Add5Life500Gems() { Buy(kStoreItems[0]); }
  void Add50Gears500Gems() { Buy(kStoreItems[1]); }
  void Add100Gears800Gems() { Buy(kStoreItems[2]); }
  void Add50Coins500Gems() { Buy(kStoreItems[3]); }
  void Add100Coins800Gems() { Buy(kStoreItems[4]); }
  // Only calls the advertisement hook, which grants nothing.
  void Add50CoinsWatchAd();

  // Whether the player can pay for the item now (level gems and wallet).
  [[nodiscard]] static bool CanAfford(const StoreItem& item);
  // Buys the item when the gems cover it; true when it was bought.
  static bool Buy(const StoreItem& item);
  // The item of an action name, or none.
  [[nodiscard]] static const StoreItem* FindItem(std::string_view action);
};

}  // namespace td
