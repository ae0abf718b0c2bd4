// The splash screen: the game's logo for two seconds, then the map menu.
// A click or a tap goes to the menu at once; Escape quits the game. While
// it shows, the screen is kept from going to sleep.
#pragma once

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/handle.h"
#include "platform/routine.h"

namespace td {

class SpalshScreen : public vk::Component {
  VK_COMPONENT(SpalshScreen)

 public:
  // Build index of the map menu.
  static constexpr int kMenuBuildIndex = 1;
  // Seconds of game time the logo stays before the menu comes.
  static constexpr double kShowSeconds = 2.0;

  vk::Handle<vk::GameObject> logo;  // the logo on show; drawn by the scene, no rule reads it

  // ---- called once at start, then every frame
  void Start() override;
  void Update() override;

  // Goes on to the map menu (once, however often it is asked).
  void loadMenuLevel();

 private:
  vk::Routine LoadMenuLater();
  bool leaving_ = false;
};

}  // namespace td
