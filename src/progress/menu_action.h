// A button of the map menu that is not a map: another way to play (endless
// play, the mini-golf game), the score screens, the options, the store
// pages, sharing, or leaving the game. The designer picks the action and, for a
// scene, its name; hovering shows the button's tooltip in the menu's line.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/handle.h"

namespace td {

class DemoMenu;
class TestScript;

enum class MenuAction_ {
  LoadScene,         // loads sceneName
  Quit,              // leaves the game
  ShowLeaderaBoard,  // the score services' screens
  ShowAchievement,
  MoreGames,         // the store's pages and the game's links
  RateMe,
  ShareText,
  ShareURL,
  OpenFbURL,
  ToggleAds,         // turns the banner and interstitial stand-ins off and on ("Velkin_AdsOff")
  ShowOptions,       // opens the scene's options panel
};

// The options panel as the menu reaches it: is there one in this scene, and
// open it.
struct MenuOptionsPanel {
  bool (*inScene)() = nullptr;
  void (*show)() = nullptr;
};

class MenuAction : public vk::Component {
  VK_COMPONENT(MenuAction)

 public:
  MenuAction_ action = MenuAction_::LoadScene;
  std::string sceneName;                 // the scene LoadScene loads
  std::string tooltip;                   // shown while the pointer is over the button
  vk::Handle<DemoMenu> menu;             // whose tooltip line shows it
  vk::Handle<TestScript> services;       // carries out the store, share and score actions

  // The options panel the interface plugs in when the program starts.
  static inline MenuOptionsPanel optionsPanel;

  // ---- called once at start
  void Start() override;

  // What a click on the button does.
  void Run();
  // The caption a toggle shows for the current setting (the button's own
  // caption for other actions).
  void UpdateCaption();
  // Whether the action can be carried out here (a scene that is not in the
  // game cannot be loaded, so its button is greyed out).
  [[nodiscard]] bool Available() const;
};

}  // namespace td
