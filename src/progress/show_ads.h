// The advertisements of a level. When the level starts a banner shows along
// the bottom of the screen; every third game over (counted across levels)
// an interstitial follows two seconds after the game-over screen. The
// player's "Velkin_AdsOff" setting turns both off. The game-over screen
// also calls ShowMeAds each time it shows, which only writes which kind of
// advertisement a service would have chosen.
#pragma once

#include "core/game_control.h"
#include "platform/component.h"
#include "platform/routine.h"

namespace td {

class ShowAds : public vk::Component {
  VK_COMPONENT(ShowAds)

 public:
  // Games over counted towards the next interstitial; kept across levels.
  static inline int gameOverCount = 0;

  bool showBanner = true;          // a banner while the level runs
  bool enableInterstitial = true;  // interstitials after games over
  int gamesPerInterstitial = 3;    // games over between two interstitials
  float interstitialDelay = 2.0f;  // seconds of real time after the game over

  // ---- called once at start, on enabling and disabling
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The advertisement hook: writes which advertisement would play.
  void ShowMeAds();

 private:
  void OnGameStateChanged(GameState now, GameState before);
  vk::Routine InterstitialLater();
};

}  // namespace td
