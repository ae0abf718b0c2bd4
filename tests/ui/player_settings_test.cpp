// The player's options as the store keeps them: what a fresh player gets,
// what a damaged or hand-edited store reads as, and that each option reaches
// the part of the game it drives.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/player_store.h"
#include "platform/render_quality.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "support/scratch_dir.h"
#include "ui/player_settings.h"

namespace {

using td::PlayerSettings;

// Follows the player's options through three stages: Load reads them from the store with defaults
// and clamping, Save writes them back, and ApplyAll or ApplyAds pushes them into the window, the
// renderer and the ad service. Each test works on a store opened in its own scratch directory, so
// no test sees values another one saved. The open store and the window mode outlive a test body,
// which is why the fixture closes the one and resets the other.
class PlayerSettingsTest : public testing::Test {
 protected:
  void SetUp() override { vk::Store().Open(dir_.str()); }
  void TearDown() override {
    vk::Store().Close();
    vk::Screen::SetFullscreen(false);
  }
  velkin_test::ScratchDir dir_{"velkin-settings"};
};

TEST_F(PlayerSettingsTest, AFreshPlayerGetsTheDefaults) {
  const PlayerSettings s = PlayerSettings::Load();
  EXPECT_EQ(s.musicVolume, 80);
  EXPECT_EQ(s.sfxVolume, 80);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_EQ(s.uiScale, 100);
  EXPECT_FALSE(s.touchMode);
  EXPECT_EQ(s.shadowQuality, 2);
  EXPECT_FALSE(s.adsOff);
}

TEST_F(PlayerSettingsTest, StoredValuesOutsideTheirRangeAreClampedIntoIt) {
  struct Case {
    const char* key;
    int stored;
    // A pointer to member lets each row name the field it checks, so one loop reads volumes, scale
    // and shadow quality through the same expression.
    int PlayerSettings::*field;
    int expected;
  };
  const Case cases[] = {
      {PlayerSettings::kMusicVolumeKey, -5, &PlayerSettings::musicVolume, 0},
      {PlayerSettings::kMusicVolumeKey, 250, &PlayerSettings::musicVolume, 100},
      {PlayerSettings::kSFXVolumeKey, 35, &PlayerSettings::sfxVolume, 35},
      {PlayerSettings::kUIScaleKey, 10, &PlayerSettings::uiScale, PlayerSettings::kMinUIScale},
      {PlayerSettings::kUIScaleKey, 1000, &PlayerSettings::uiScale, PlayerSettings::kMaxUIScale},
      {PlayerSettings::kShadowQualityKey, 7, &PlayerSettings::shadowQuality, 2},
      {PlayerSettings::kShadowQualityKey, -1, &PlayerSettings::shadowQuality, 0},
  };
  for (const Case& c : cases) {
    vk::Store().SetInt(c.key, c.stored);
    EXPECT_EQ(PlayerSettings::Load().*c.field, c.expected) << c.key << " stored as " << c.stored;
  }
  // A switch stored as anything but 1 is off; text that is no number reads as the default.
  vk::Store().SetInt(PlayerSettings::kFullscreenKey, 5);
  vk::Store().SetString(PlayerSettings::kMusicVolumeKey, "loud");
  // Fullscreen stored as 5 reads as on, and -3 below reads as off.
  EXPECT_TRUE(PlayerSettings::Load().fullscreen);
  EXPECT_EQ(PlayerSettings::Load().musicVolume, 80);
  vk::Store().SetInt(PlayerSettings::kFullscreenKey, -3);
  EXPECT_FALSE(PlayerSettings::Load().fullscreen);
}

TEST_F(PlayerSettingsTest, SavedSettingsComeBackAfterTheStoreIsReopened) {
  // Every value here differs from its default (30 against 80, 125 against 100, 1 against 2), so a
  // field lost on the way would come back as the default and fail the comparison.
  PlayerSettings s;
  s.musicVolume = 30;
  s.sfxVolume = 55;
  s.fullscreen = true;
  s.uiScale = 125;
  s.touchMode = true;
  s.shadowQuality = 1;
  s.adsOff = true;
  s.Save();
  vk::Store().Close();
  vk::Store().Open(dir_.str());
  EXPECT_EQ(PlayerSettings::Load(), s);
}

TEST_F(PlayerSettingsTest, FullscreenReachesTheWindow) {
  PlayerSettings s;
  s.fullscreen = true;
  s.ApplyAll();
  EXPECT_TRUE(vk::Screen::fullscreen());
}

TEST_F(PlayerSettingsTest, ShadowQualityReachesTheRenderer) {
  // Off and Low run first, so the last row has to raise the renderer from Low to High instead of
  // finding it there already.
  for (const auto [stored, drawn] : {std::pair{0, vk::ShadowQuality::Off}, std::pair{1, vk::ShadowQuality::Low},
                                     std::pair{2, vk::ShadowQuality::High}}) {
    PlayerSettings s;
    s.shadowQuality = stored;
    s.ApplyAll();
    EXPECT_EQ(vk::GetShadowQuality(), drawn) << stored;
  }
}

// Ads off: the banner goes the moment the option changes, and none comes
// back while the option stays off.
TEST_F(PlayerSettingsTest, TurningAdsOffTakesTheBannerAwayAndKeepsItAway) {
  vk::SceneManager::CreateEmpty("Level");
  vk::AdvertisingService& ads = vk::services::ads();
  ads.ShowBanner();
  // Without a banner on screen at this point, the check after ApplyAds would pass without proving
  // anything.
  ASSERT_TRUE(ads.bannerShown());
  PlayerSettings s = PlayerSettings::Load();
  s.adsOff = true;
  s.Save();
  s.ApplyAds();
  EXPECT_FALSE(ads.bannerShown());
  // Asking again tests that the option also holds for later requests, beyond removing the banner
  // already shown.
  ads.ShowBanner();
  EXPECT_FALSE(ads.bannerShown());
  EXPECT_FALSE(ads.IsInterstitialReady());
  vk::Engine::Shutdown();
}

}  // namespace
