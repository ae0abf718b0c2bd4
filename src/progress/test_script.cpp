/*
 * Passes the menu's buttons on to the platform services, and pays for a finished rewarded
 * advertisement through GrantAdReward, which works on the wallet and not on this object.
 */
#include "progress/test_script.h"

#include "platform/game_services.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "progress/gem_wallet.h"

namespace td {

namespace {
constexpr const char* kShareSubject = "Play This Game";
}

// The game-services client shows its own screens over whatever scene shows.
void TestScript::ShowLeaderaBoard() { vk::Services().ShowLeaderboards(); }
void TestScript::ShowAchievement() { vk::Services().ShowAchievements(); }

void TestScript::MoreGames() { vk::services::opener().Open(moreGamesURL); }
void TestScript::RateMe() { vk::services::opener().Open(rateURL); }
void TestScript::OpenFbURL() { vk::services::opener().Open(fbURL); }
void TestScript::ShareText() { vk::services::sharing().Share(sampleText, kShareSubject); }
void TestScript::ShareURL() { vk::services::sharing().Share(sampleURL, kShareSubject); }

int TestScript::coins() const { return vk::Store().GetInt("TotalCoins", 0); }

void TestScript::ShowRewardedAdToEarnCoins() {
  vk::Log(" ShowRewardedAdToEarnCoins ");
  vk::AdvertisingService& ads = vk::services::ads();
  if (!ads.IsRewardedAdReady()) return;
  // The callback captures nothing and calls a static method, so it does not matter whether this
  // menu still exists when the advertisement ends. When completed is false nothing is paid.
  ads.ShowRewardedAd([](bool completed) {
    if (completed) GrantAdReward();
  });
}

void TestScript::GrantAdReward() {
  wallet::SetStoredGems(wallet::StoredGems() + kAdReward);
  const int level = wallet::LevelGems();
  // A negative level amount means there is none to raise, and only the stored gems grow. From 30
  // in the level and 200 stored, the reward of 100 makes 130 and 300.
  if (level >= 0) {
    wallet::SetLevelGems(level + kAdReward);
    wallet::RefreshDisplay();
  }
  vk::Log("Gems: {}", level >= 0 ? wallet::LevelGems() : wallet::StoredGems());
}

VK_REGISTER_COMPONENT(TestScript, f) {
  f.Add("sampleText", &TestScript::sampleText);
  f.Add("sampleURL", &TestScript::sampleURL);
  f.Add("moreGamesURL", &TestScript::moreGamesURL);
  f.Add("rateURL", &TestScript::rateURL);
  f.Add("fbURL", &TestScript::fbURL);
}

}  // namespace td
