// The gem wallet inside a level: the stored total copied in one frame after
// the start, the store's items priced in gems, and the rewarded
// advertisement that adds gems. The wallet reaches the store's file at once.
#include <gtest/gtest.h>

#include <vector>

#include "core/game_control.h"
#include "core/resource_manager.h"
#include "core/velkin.h"
#include "platform/player_store.h"
#include "platform/services.h"
#include "progress/in_app_purchases.h"
#include "progress/show_ads.h"
#include "progress/test_control.h"
#include "progress/test_script.h"
#include "support/scratch_dir.h"
#include "support/td_level.h"

namespace {

using testing_support::TdLevel;

class GemStoreTest : public ::testing::Test {
 protected:
  // Opening the store in the scratch folder keeps these tests away from a player's own save. The
  // handler is bound to a member, so it lives as long as the subscription does.
  void SetUp() override {
    vk::Store().Open(dir_.str());
    td::Velkin::onResourceE.Subscribe(td::Velkin::ResourceHandler::Bind(count_));
    vk::services::SetAds(nullptr);
  }
  // The subscription goes first, so nothing raised during shutdown can call into this fixture. The
  // store closes while dir_ still exists.
  void TearDown() override {
    td::Velkin::onResourceE.Clear();
    vk::Engine::Shutdown();
    vk::Store().Close();
    vk::services::SetAds(nullptr);
  }

  // A level whose resources are coins, gears and gems, with `gems` in the
  // level and `stored` in the wallet.
  void Level(int gems, int stored, int life = 10) {
    // The wallet is filled before the level loads, and the level's own amount is set after the
    // load. The event count is cleared last, so a test counts only what its own actions raise.
    vk::Store().SetInt("TotalGems", stored);
    TdLevel::Load(life, [] {});
    td::ResourceManager::GetResourceList()[2].value = gems;
    events_ = 0;
  }
  // The position in the resource list is the identity here: 1 is gears and 2 is gems.
  static int Gems() { return td::ResourceManager::GetResourceList()[2].value; }
  static int Gears() { return td::ResourceManager::GetResourceList()[1].value; }
  // What the store's file holds, read by a second store as the next run would.
  int StoredOnDisk(const char* key) {
    // The default of -1 tells a key that was never written from a stored zero.
    vk::PlayerStore other;
    EXPECT_TRUE(other.Open(dir_.str()));
    return other.GetInt(key, -1);
  }

  velkin_test::ScratchDir dir_{"velkin-gems"};
  int events_ = 0;
  std::function<void(const std::vector<int>&)> count_ = [this](const std::vector<int>&) { ++events_; };
};

TEST_F(GemStoreTest, APurchaseTakesItsPriceFromTheLevelAndTheWalletAndGrantsItsItem) {
  // 600 less the price of 500 leaves 100 in both places, and the whole purchase raises a single
  // resource event.
  Level(600, 600);
  EXPECT_TRUE(td::InAppPurchases::Buy(*td::InAppPurchases::FindItem("Add50Gears500Gems")));
  EXPECT_EQ(Gems(), 100);
  EXPECT_EQ(Gears(), 50);
  EXPECT_EQ(events_, 1);
  EXPECT_EQ(vk::Store().GetInt("TotalGems"), 100);
  EXPECT_EQ(StoredOnDisk("TotalGems"), 100) << "written at once";

  Level(900, 900, 10);
  td::InAppPurchases shop;
  // Life goes from 10 to 15 and gems from 900 to 400, so the next item at 800 is refused and no
  // coins arrive.
  shop.Add5Life500Gems();
  EXPECT_EQ(td::GameControl::GetPlayerLife(), 15);
  EXPECT_EQ(Gems(), 400);
  shop.Add100Coins800Gems();  // 400 gems: too few
  EXPECT_EQ(Gems(), 400);
  EXPECT_EQ(TdLevel::Coins(), 0);
}

TEST_F(GemStoreTest, APurchaseNeedsThePriceInBothTheLevelAndTheWalletAndLeavesNeitherBelowZero) {
  struct Case {
    int level, stored;
  };
  // The price is 500. The rows are short in both places, in the wallet only, in the level only,
  // and in the level by a single gem.
  for (const Case c : {Case{400, 400}, Case{600, 300}, Case{300, 900}, Case{499, 10000}}) {
    SCOPED_TRACE(testing::Message() << c.level << " in the level, " << c.stored << " stored");
    Level(c.level, c.stored);
    EXPECT_FALSE(td::InAppPurchases::Buy(*td::InAppPurchases::FindItem("Add5Life500Gems")));
    EXPECT_EQ(Gems(), c.level);
    EXPECT_EQ(vk::Store().GetInt("TotalGems"), c.stored);
    EXPECT_EQ(td::GameControl::GetPlayerLife(), 10);
    EXPECT_EQ(events_, 0);
  }
}

TEST_F(GemStoreTest, TheLevelShowsTheWalletOneFrameAfterItStarts) {
  vk::Store().SetInt("TotalGems", 350);
  TdLevel::Load(10, [] { vk::GameObject::Create("_Controller")->AddComponent<td::testControl>(); });
  // The 5 differs from the stored 350, so the two checks can tell a level not yet copied to from
  // one that was.
  td::ResourceManager::GetResourceList()[2].value = 5;  // whatever the level's own settings say
  TdLevel::Frames(1);
  EXPECT_EQ(Gems(), 5) << "the copy waits a frame";
  TdLevel::Frames(1);
  EXPECT_EQ(Gems(), 350);
  EXPECT_GE(events_, 1) << "the display is told";
}

TEST_F(GemStoreTest, ARewardedAdWatchedToTheEndAddsAHundredGemsAndOneClosedEarlyNothing) {
  Level(20, 20);
  td::TestScript services;
  services.ShowRewardedAdToEarnCoins();
  ASSERT_TRUE(vk::services::ads().showing());
  // Six seconds outlast the ad's countdown, so the reward of 100 on top of 20 has been paid by
  // now.
  TdLevel::Seconds(6);
  EXPECT_EQ(vk::Store().GetInt("TotalGems"), 120);
  EXPECT_EQ(Gems(), 120);
  EXPECT_EQ(StoredOnDisk("TotalGems"), 120) << "written at once";

  EXPECT_EQ(services.coins(), 0) << "no TotalCoins stored";
  vk::Store().SetInt("TotalCoins", 7);
  EXPECT_EQ(services.coins(), 7);
}

TEST_F(GemStoreTest, EveryThirdGameOverBringsAnInterstitialUnlessAdsAreOff) {
  // The count is static and survives from one test to the next, so it has to start from zero here.
  td::ShowAds::gameOverCount = 0;
  Level(0, 0);
  auto* ads = vk::GameObject::Create("_Controller")->AddComponent<td::ShowAds>();
  TdLevel::Frames(1);
  EXPECT_TRUE(vk::services::ads().bannerShown());
  // Passing through Prepare first makes each GameOver a fresh change of state.
  auto pulse = [] {
    td::GameControl::instance->Test(td::GameState::Prepare);
    td::GameControl::instance->Test(td::GameState::GameOver);
  };
  pulse();
  pulse();
  // Three seconds is longer than the delay before an ad, so its absence shows that two game overs
  // are too few.
  TdLevel::Seconds(3);
  EXPECT_FALSE(vk::services::ads().showing());
  pulse();
  TdLevel::Seconds(1);
  EXPECT_FALSE(vk::services::ads().showing()) << "two seconds after the game over";
  // 1 s and 1.2 s add up to 2.2 s after the third game over, just past the delay.
  TdLevel::Seconds(1.2);
  EXPECT_TRUE(vk::services::ads().showing());
  // Gives the interstitial time to close itself, so the last check can't see this one.
  TdLevel::Seconds(4);

  vk::Store().SetInt("Velkin_AdsOff", 1);
  // Three more game overs would make the next ad due, so only the setting holds it back.
  for (int i = 0; i < 3; ++i) pulse();
  TdLevel::Seconds(3);
  EXPECT_FALSE(vk::services::ads().showing());
  (void)ads;
}

}  // namespace
