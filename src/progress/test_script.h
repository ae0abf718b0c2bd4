// The menu's service actions: the score screens, the store's pages, sharing,
// the game's links, and the rewarded advertisement that adds gems to the
// wallet. Sharing puts the text on the clipboard; links open in the
// desktop's browser.
#pragma once

#include <string>

#include "platform/component.h"

namespace td {

class TestScript : public vk::Component {
  VK_COMPONENT(TestScript)

 public:
  // Gems a rewarded advertisement watched to the end adds.
  static constexpr int kAdReward = 100;

  std::string sampleText;    // the text ShareText shares
  std::string sampleURL;     // the address ShareURL shares: the game's store page
  std::string moreGamesURL;  // the maker's other games in the store
  std::string rateURL;       // the game's rating page
  std::string fbURL;         // the game's social-media page

  // ---- actions of the menu's buttons
  void ShowLeaderaBoard();
  void ShowAchievement();
  void MoreGames();
  void RateMe();
  void ShareText();
  void ShareURL();
  void OpenFbURL();
  void ShowRewardedAdToEarnCoins();
  // "TotalCoins" when stored, else 0.
  [[nodiscard]] int coins() const;

  // What a rewarded advertisement that ran to the end pays: the wallet and
  // the level's gems rise together, and the wallet is written at once.
  static void GrantAdReward();
};

}  // namespace td
