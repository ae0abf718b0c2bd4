/*
 * Shows the level's banner and counts games over until an interstitial is due, hearing state
 * changes only while enabled and keeping the count in a static that carries on into the next
 * level.
 */
#include "progress/show_ads.h"

#include "platform/log.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/services.h"

namespace td {

void ShowAds::Start() {
  vk::AdvertisingService& ads = vk::services::ads();
  if (showBanner && !ads.adsRemoved()) ads.ShowBanner();
}

void ShowAds::OnEnable() {
  GameControl::GameStateChanged.Subscribe(
      Callback<void(GameState, GameState)>::Of<&ShowAds::OnGameStateChanged>(this));
}

void ShowAds::OnDisable() {
  // The callback is built from the same method and object as in OnEnable, so that it matches the
  // one subscribed there.
  GameControl::GameStateChanged.Unsubscribe(
      Callback<void(GameState, GameState)>::Of<&ShowAds::OnGameStateChanged>(this));
}

void ShowAds::OnDestroy() { vk::services::ads().HideBanner(); }

// Which kind a service would pick: nothing changes in the game, so the draw
// comes from the looks' stream and never shifts the game's own numbers.
void ShowAds::ShowMeAds() {
  const int roll = vk::VisualRng().Range(0, 12);
  if (roll == 0 || roll == 1) vk::Log(" :::: ShowInterstitial :::::");
  else if (roll >= 6 && roll <= 9) vk::Log(" :::: ShowVideoAds :::::");
}

void ShowAds::OnGameStateChanged(GameState now, GameState) {
  if (now != GameState::GameOver) return;
  const vk::AdvertisingService& ads = vk::services::ads();
  if (!enableInterstitial || ads.adsRemoved()) return;
  ++gameOverCount;
  // At or above, not equal: if the third game over finds no advertisement ready, the count goes on
  // to 4 and the next one tries again.
  if (gameOverCount >= gamesPerInterstitial && ads.IsInterstitialReady()) {
    gameOverCount = 0;
    StartRoutine(InterstitialLater());
  }
}

vk::Routine ShowAds::InterstitialLater() {
  co_await vk::WaitRealSeconds(interstitialDelay);
  vk::services::ads().ShowInterstitial();
}

VK_REGISTER_COMPONENT(ShowAds, f) {
  f.Add("showBanner", &ShowAds::showBanner);
  f.Add("enableInterstitial", &ShowAds::enableInterstitial);
  f.Add("gamesPerInterstitial", &ShowAds::gamesPerInterstitial);
  f.Add("interstitialDelay", &ShowAds::interstitialDelay);
}

}  // namespace td
