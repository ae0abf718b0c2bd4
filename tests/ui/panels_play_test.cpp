// The tower panel, the perk menu, the pause menu with its options, the
// first-person panel (also when a level ends in it), the game-over screen
// with the score screens over it, and the ways back to the map menu, played
// as a player plays them: clicks, taps, keys and the wheel at screen points
// of the real "Military Base" and map menu (tests/fixtures/ui/panels/*.script), through the game's own input
// and interface, checked by what the run's closing line reports and by what
// the player's store keeps.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/player_store.h"
#include "support/run_command.h"
#include "support/scratch_dir.h"

namespace {

const std::string kScripts = VELKIN_FIXTURES "/ui/panels/";

std::string LastLine(const std::string& out) {
  const std::size_t end = out.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  const std::size_t start = out.rfind('\n', end);
  return out.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// The number after "key": in a closing line; -1 when the key is missing.
long long Number(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\":");
  if (at == std::string::npos) return -1;
  return std::stoll(json.substr(at + key.size() + 3));
}

bool Has(const std::string& json, const std::string& text) { return json.find(text) != std::string::npos; }

class PanelsPlay : public testing::Test {
 protected:
  // "Military Base" as shipped, or a copy with a purse of 5000 coins and
  // 500 gears (and, for the first person, weapons that switch freely).
  std::string MilitaryBase(bool rich, bool freeWeapons = false) {
    if (!rich && !freeWeapons) return "--scene \"Military Base\"";
    const std::string copy = dir_.str() + "/military_base.json";
    const std::string py =
        "import json,sys\n"
        "d=json.load(open(sys.argv[1]))\n"
        "def walk(o):\n"
        "  for c in o.get('components',[]):\n"
        "    f=c.get('fields',{})\n"
        "    if c['type']=='ResourceManager' and sys.argv[3]=='1': f['startingValueList']=[5000,500,0]\n"
        "    if c['type']=='FPSControl' and sys.argv[4]=='1': f['useTowerWeapon']=False\n"
        "  for ch in o.get('children',[]): walk(ch)\n"
        "for o in d['objects']: walk(o)\n"
        "json.dump(d,open(sys.argv[2],'w'))\n";
    const std::string tool = dir_.str() + "/copy_scene.py";
    FILE* f = std::fopen(tool.c_str(), "w");
    std::fputs(py.c_str(), f);
    std::fclose(f);
    const auto run = velkin_test::RunCommand("python3 '" + tool + "' '" VELKIN_TEST_ASSETS
                                             "/scenes/Velkin_Demo_Maze_Terrain_Scene1.json' '" + copy + "' " +
                                             (rich ? "1" : "0") + " " + (freeWeapons ? "1" : "0") + " 2>&1");
    EXPECT_EQ(run.code, 0) << run.out;
    return "--scene-file \"" + copy + "\"";
  }

  std::string Play(const std::string& scene, const std::string& script, int frames) {
    const std::string cmd = std::string("\"") + VELKIN_EXE + "\" --headless --seed 3 --frames " +
                            std::to_string(frames) + " --data-dir \"" + data_.str() + "\" " + scene + " --script \"" +
                            kScripts + script + "\" 2>/dev/null";
    const velkin_test::CommandRun run = velkin_test::RunCommand(cmd);
    EXPECT_EQ(run.code, 0) << run.out;
    return LastLine(run.out);
  }

  // What the player's store holds under a key after the runs.
  int Stored(const char* key, int fallback = -1) {
    vk::PlayerStore store;
    store.Open(data_.str());
    const int v = store.GetInt(key, fallback);
    store.Close();
    return v;
  }
  void Store(const char* key, int value) {
    vk::PlayerStore store;
    store.Open(data_.str());
    store.SetInt(key, value);
    store.Close();
  }

  velkin_test::ScratchDir dir_{"velkin-panels"};
  velkin_test::ScratchDir data_{"velkin-panels-data"};
};

// Two levels and the second branch make a Rail Lancer, turned to 180
// degrees on its slider; three presses of the first button make the other
// Sentry Gun a Skyguard Gatling. Every press paid its price.
TEST_F(PanelsPlay, TheTowerPanelUpgradesIntoEachBranchAndTurnsTheScan) {
  const std::string json = Play(MilitaryBase(true), "tower_branches.script", 32 * 60);
  EXPECT_TRUE(Has(json, "{\"name\": \"Rail Lancer\", \"level\": 4, \"scanAngle\": 180}")) << json;
  EXPECT_TRUE(Has(json, "{\"name\": \"Skyguard Gatling\", \"level\": 4}")) << json;
  EXPECT_LT(Number(json, "Coins"), 5000 - 2 * 60) << json;
}

// Selling from the panel: the tower leaves, its refund arrives, and a
// second click in the same frame pays nothing more.
TEST_F(PanelsPlay, SellingFromThePanelRefundsOnce) {
  const std::string built = Play(MilitaryBase(true), "tower_branches.script", int(16.4 * 60));
  const std::string sold = Play(MilitaryBase(true), "tower_sell.script", 22 * 60);
  ASSERT_TRUE(Has(built, "Rail Lancer")) << built;
  EXPECT_FALSE(Has(sold, "Rail Lancer")) << sold;
  const long long before = Number(built, "Coins"), after = Number(sold, "Coins");
  EXPECT_GT(after, before) << built << "\n" << sold;
  // The refund is the panel's promise: a part of what the tower cost, once.
  EXPECT_LT(after - before, 5000 - before) << built << "\n" << sold;
}

// Escape hides the panel without pausing; the tower tapped again at once
// brings it back, and a hide's pending park does not carry it off screen.
TEST_F(PanelsPlay, ATowerPanelShownRightAfterItsHideStaysOnScreen) {
  const std::string json = Play(MilitaryBase(false), "tower_reshow.script", 6 * 60);
  EXPECT_TRUE(Has(json, "\"state\":\"Play\"")) << json;
  EXPECT_TRUE(Has(json, "{\"name\": \"Sentry Gun\", \"level\": 2}")) << json;
}

// Touch layout: the first tap on Sell only shows the refund, a tap on
// Upgrade arms it instead and a second tap upgrades; two taps on Sell sell.
TEST_F(PanelsPlay, InTouchLayoutEachButtonActsOnItsSecondTap) {
  Store("Velkin_TouchMode", 1);
  const std::string upgraded = Play(MilitaryBase(true), "tower_touch.script", 7 * 60);
  EXPECT_TRUE(Has(upgraded, "{\"name\": \"Sentry Gun\", \"level\": 2}")) << upgraded;
  EXPECT_EQ(Number(upgraded, "towersBuilt"), 1) << upgraded;
  const std::string sold = Play(MilitaryBase(true), "tower_touch_sell.script", 12 * 60);
  EXPECT_FALSE(Has(sold, "\"level\": 2")) << sold;
  EXPECT_GT(Number(sold, "Coins"), Number(upgraded, "Coins")) << upgraded << "\n" << sold;
}

// The first perk of the tree is bought from the menu (80 coins, 3 life);
// the next one of its column is not open yet and its purchase does nothing.
TEST_F(PanelsPlay, ThePerkMenuBuysAPerkAndKeepsIt) {
  const std::string json = Play(MilitaryBase(false), "perk_menu.script", 4 * 60);
  EXPECT_EQ(Number(json, "perkPoint"), 1) << json;
  EXPECT_EQ(Number(json, "Coins"), 240 - 80) << json;
  EXPECT_EQ(Number(json, "life"), 23) << json;
  EXPECT_TRUE(Has(json, "\"state\":\"Play\"")) << json;
  EXPECT_EQ(Stored("Velkin_UnlockedPerkCount"), 1);
  EXPECT_EQ(Stored("Velkin_UnlockedPerk_ID_0"), 0);
}

// Paused, the options change the music and the interface size, and the
// game resumes; a second run on the same data keeps both, draws the larger
// interface and changes the effects as well.
TEST_F(PanelsPlay, OptionsChangedWhilePausedAreKeptForTheNextRun) {
  const std::string first = Play(MilitaryBase(false), "pause_options.script", 4 * 60);
  EXPECT_TRUE(Has(first, "\"state\":\"Play\"")) << first;
  EXPECT_EQ(Stored("Velkin_MusicVolume"), 30);
  EXPECT_EQ(Stored("Velkin_UIScale"), 110);
  const std::string second = Play(MilitaryBase(false), "options_again.script", 3 * 60);
  EXPECT_TRUE(Has(second, "\"state\":\"Pause\"")) << second;
  EXPECT_EQ(Stored("Velkin_MusicVolume"), 30);
  EXPECT_EQ(Stored("Velkin_UIScale"), 110);
  EXPECT_EQ(Stored("Velkin_SFXVolume"), 55);
}

// Restart from the pause menu: the tower bought before is gone, the purse
// is full again and the game plays.
TEST_F(PanelsPlay, RestartFromThePauseMenuStartsTheLevelAgain) {
  const std::string json = Play(MilitaryBase(false), "pause_restart.script", 3 * 60);
  EXPECT_EQ(Number(json, "Coins"), 240) << json;
  EXPECT_EQ(Number(json, "towersBuilt"), 0) << json;
  EXPECT_TRUE(Has(json, "\"state\":\"Play\"")) << json;
}

// A tower's gun in first person: shots fired, a reload that refills the
// clip, three switches (the wheel's second turn inside its guard counts
// for nothing) and Escape back to the map without pausing.
TEST_F(PanelsPlay, FirstPersonFiresReloadsSwitchesAndLeaves) {
  const std::string json = Play(MilitaryBase(false, true), "first_person.script", 9 * 60);
  EXPECT_TRUE(Has(json, "\"taken\": 1")) << json;
  EXPECT_GT(Number(json, "shots"), 0) << json;
  EXPECT_TRUE(Has(json, "\"switches\": 3")) << json;
  EXPECT_TRUE(Has(json, "\"state\":\"Play\"")) << json;
}

// In touch layout the panel's fire button, held, keeps the gun firing;
// the Leave button takes the player back.
TEST_F(PanelsPlay, InTouchLayoutTheHeldFireButtonKeepsFiring) {
  Store("Velkin_TouchMode", 1);
  const std::string json = Play(MilitaryBase(false), "first_person_touch.script", 6 * 60);
  EXPECT_TRUE(Has(json, "\"taken\": 1")) << json;
  EXPECT_GE(Number(json, "shots"), 3) << json;
  EXPECT_LE(Number(json, "shots"), 8) << json;
  EXPECT_TRUE(Has(json, "\"state\":\"Play\"")) << json;
}

// In touch layout the fire button is no trigger while the view flies in
// (as it flies out when a level ends in first person): taps then fire
// nothing.
TEST_F(PanelsPlay, InTouchLayoutTheFireButtonTakesNoTapWhileTheViewFlies) {
  Store("Velkin_TouchMode", 1);
  const std::string json = Play(MilitaryBase(false), "first_person_touch_flight.script", int(1.8 * 60));
  EXPECT_TRUE(Has(json, "\"taken\": 1")) << json;
  EXPECT_TRUE(Has(json, "\"inMode\": true")) << json;
  EXPECT_EQ(Number(json, "shots"), 0) << json;
}

// The level lost: the game-over screen keeps the map's score, and its
// Restart plays the level again from the start, with its towers and life back.
TEST_F(PanelsPlay, TheGameOverScreensRestartPlaysTheLevelAgain) {
  const std::string json = Play(MilitaryBase(false), "game_over.script", 30 * 60);
  EXPECT_TRUE(Has(json, "\"state\":\"Play\"")) << json;
  EXPECT_EQ(Number(json, "life"), 20) << json;
  EXPECT_EQ(Number(json, "wavesCleared"), 0) << json;
  EXPECT_TRUE(Has(json, "{\"name\": \"Mortar Pit\", \"level\": 1}")) << json;
  // The screen kept the lost game's waves as the map's score.
  EXPECT_EQ(Stored("scoreMilitaryBase"), 1);
}

// The level lost while the player holds a tower's gun: the view is back on
// the map under the game-over screen, and what the player clicks and
// presses there (where the touch fire button stands, the blurred map,
// Space, R, Escape) never reaches the gun: no shot, no reload. The screen's
// Restart then plays the level again.
TEST_F(PanelsPlay, ALevelLostInFirstPersonLeavesItAndTheGunTakesNoMoreInput) {
  const std::string over = Play(MilitaryBase(false), "first_person_game_over.script", int(35.5 * 60));
  EXPECT_TRUE(Has(over, "\"state\":\"Over\"")) << over;
  EXPECT_TRUE(Has(over, "\"screen\":\"GameOver\"")) << over;
  EXPECT_TRUE(Has(over, "\"taken\": 1")) << over;
  EXPECT_TRUE(Has(over, "\"inMode\": false")) << over;
  // Calling the waves from first person pulled the trigger too: clicks did
  // reach the gun while the level was played.
  const long long shots = Number(over, "shots"), ammo = Number(over, "ammo");
  EXPECT_GT(shots, 0) << over;
  EXPECT_LT(ammo, Number(over, "clip")) << over;

  const std::string pressed = Play(MilitaryBase(false), "first_person_game_over.script", int(38.5 * 60));
  EXPECT_TRUE(Has(pressed, "\"screen\":\"GameOver\"")) << pressed;
  EXPECT_EQ(Number(pressed, "shots"), shots) << pressed;
  EXPECT_EQ(Number(pressed, "ammo"), ammo) << pressed;

  const std::string again = Play(MilitaryBase(false), "first_person_game_over.script", 40 * 60);
  EXPECT_TRUE(Has(again, "\"state\":\"Play\"")) << again;
  EXPECT_TRUE(Has(again, "\"screen\":\"\"")) << again;
  EXPECT_EQ(Number(again, "life"), 20) << again;
  EXPECT_TRUE(Has(again, "{\"name\": \"Mortar Pit\", \"level\": 1}")) << again;
}

// The pause menu's Main Menu leaves the level for the map menu.
TEST_F(PanelsPlay, ThePauseMenusMainMenuGoesBackToTheMapMenu) {
  const std::string json = Play(MilitaryBase(false), "pause_main_menu.script", 2 * 60);
  EXPECT_TRUE(Has(json, "\"scene\":\"Velkin_MapMenu\"")) << json;
}

// Over the lost level's game-over panel the leaderboards open, switch to
// the achievements, close with Escape and with Close, each time back to
// the panel, whose Main Menu then goes to the map menu.
TEST_F(PanelsPlay, TheGameOverPanelOpensTheScoreScreensAndItsMainMenuGoesBack) {
  const std::string open = Play(MilitaryBase(false), "game_over_scores.script", int(28.3 * 60));
  EXPECT_TRUE(Has(open, "\"scoreScreen\":\"Leaderboards\"")) << open;
  EXPECT_TRUE(Has(open, "\"screen\":\"GameOver\"")) << open;
  const std::string tab = Play(MilitaryBase(false), "game_over_scores.script", int(28.8 * 60));
  EXPECT_TRUE(Has(tab, "\"scoreScreen\":\"Achievements\"")) << tab;
  const std::string escaped = Play(MilitaryBase(false), "game_over_scores.script", int(29.3 * 60));
  EXPECT_TRUE(Has(escaped, "\"scoreScreen\":\"\"")) << escaped;
  EXPECT_TRUE(Has(escaped, "\"screen\":\"GameOver\"")) << escaped;
  EXPECT_TRUE(Has(escaped, "\"scene\":\"Velkin_Demo_Maze_Terrain_Scene1\"")) << escaped;

  const std::string back = Play(MilitaryBase(false), "game_over_scores.script", 32 * 60);
  EXPECT_TRUE(Has(back, "\"scene\":\"Velkin_MapMenu\"")) << back;
  EXPECT_TRUE(Has(back, "\"scoreScreen\":\"\"")) << back;
  EXPECT_EQ(Stored("scoreMilitaryBase"), 1);
}

// Escape goes to the topmost screen only: a score screen over a level in
// play closes and the game plays on; the options over the pause menu close
// and the game stays paused; the store closes and the game plays on, but
// with its advertisement open only the advertisement closes.
TEST_F(PanelsPlay, EscapeClosesTheTopmostScreenOnly) {
  struct Case {
    const char* script;
    double seconds;
    const char* state;
    const char* also;  // something else the closing line must say
  };
  const Case cases[] = {
      {"play_scores_escape.script", 0.8, "Play", "\"scoreScreen\":\"Leaderboards\""},
      {"play_scores_escape.script", 2.3, "Play", "\"scoreScreen\":\"\""},
      {"play_scores_escape.script", 2.8, "Pause", "\"screen\":\"Pause\""},
      {"pause_options_escape.script", 1.3, "Pause", "\"optionsOpen\":true"},
      {"pause_options_escape.script", 2.0, "Pause", "\"optionsOpen\":false"},
      {"pause_options_escape.script", 3.0, "Play", "\"screen\":\"\""},
      {"store_escape.script", 0.8, "Pause", "\"screen\":\"PurchaseMenu\""},
      {"store_escape.script", 1.6, "Play", "\"screen\":\"\""},
      {"store_ad_escape.script", 1.8, "Pause", "\"screen\":\"PurchaseMenu\""},
      {"store_ad_escape.script", 2.4, "Play", "\"screen\":\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.script) + " to " + std::to_string(c.seconds) + " s");
    const std::string json = Play(MilitaryBase(false), c.script, int(c.seconds * 60));
    EXPECT_TRUE(Has(json, std::string("\"state\":\"") + c.state + "\"")) << json;
    EXPECT_TRUE(Has(json, c.also)) << json;
  }
}

// The map menu's options: touch layout, shadows and advertisements changed
// there are in the store, and the next start plays a level in the touch
// layout (a first tap on Sell only shows the refund, the upgrade needs two).
TEST_F(PanelsPlay, TheMapMenusOptionsAreKeptForTheNextStart) {
  const std::string menu = Play("--scene Velkin_MapMenu", "menu_options.script", 3 * 60);
  EXPECT_TRUE(Has(menu, "\"scene\":\"Velkin_MapMenu\"")) << menu;
  EXPECT_TRUE(Has(menu, "\"optionsOpen\":false")) << menu;
  EXPECT_EQ(Stored("Velkin_TouchMode"), 1);
  EXPECT_EQ(Stored("Velkin_ShadowQuality"), 1);
  EXPECT_EQ(Stored("Velkin_AdsOff"), 1);
  EXPECT_EQ(Stored("Velkin_MusicVolume"), 80);

  const std::string level = Play(MilitaryBase(true), "tower_touch.script", 7 * 60);
  EXPECT_TRUE(Has(level, "{\"name\": \"Sentry Gun\", \"level\": 2}")) << level;
  EXPECT_EQ(Number(level, "towersBuilt"), 1) << level;
}

// The interface size changed in the map menu's options shrinks the menu at
// once: its Options button moves, a click at its old place opens nothing
// and a click where it stands now opens the options. The next start on the
// same data draws the menu at the kept size from its first frame.
TEST_F(PanelsPlay, TheInterfaceSizeScalesTheMapMenuAtOnceAndAtTheNextStart) {
  const std::string menu = "--scene Velkin_MapMenu";
  const auto optionsOpen = [](bool on) { return std::string("\"optionsOpen\":") + (on ? "true" : "false"); };

  // Stopped just after the click at the old place: nothing opened.
  const std::string oldPlace = Play(menu, "menu_size.script", int(2.8 * 60));
  EXPECT_TRUE(Has(oldPlace, "\"uiScale\":70")) << oldPlace;
  EXPECT_TRUE(Has(oldPlace, optionsOpen(false))) << oldPlace;
  // The same run from the default size, through the click at the new place.
  Store("Velkin_UIScale", 100);
  const std::string newPlace = Play(menu, "menu_size.script", int(3.5 * 60));
  EXPECT_TRUE(Has(newPlace, "\"scene\":\"Velkin_MapMenu\"")) << newPlace;
  EXPECT_TRUE(Has(newPlace, optionsOpen(true))) << newPlace;
  EXPECT_EQ(Stored("Velkin_UIScale"), 70);

  const std::string againOld = Play(menu, "menu_size_again.script", int(0.8 * 60));
  EXPECT_TRUE(Has(againOld, "\"uiScale\":70")) << againOld;
  EXPECT_FALSE(Has(againOld, optionsOpen(true))) << againOld;
  const std::string againNew = Play(menu, "menu_size_again.script", int(1.5 * 60));
  EXPECT_TRUE(Has(againNew, optionsOpen(true))) << againNew;
}

}  // namespace
