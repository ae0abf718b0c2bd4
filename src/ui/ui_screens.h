// Where the game's panels plug into the main interface control.
//
// The main control opens and closes the tower panel, the pause menu, the
// perk menu, the purchase menu, the game-over screen and the first-person
// panel, but each of those is its own component. A panel hands the main
// control its static operations once, when the program starts, from its
// own .cpp:
//
//   [[maybe_unused]] static const bool kPausePlugged =
//       (td::UIScreens::pauseMenu = {&UIPauseMenu::InScene, &UIPauseMenu::Show,
//                                    &UIPauseMenu::Hide, &UIPauseMenu::IsOn}, true);
//
// `inScene` answers whether this scene has the panel (its instance is
// set); when it does not, the main control shows its own plain titled
// panel in its place, so every scene can pause, open its menus and end.
#pragma once

namespace td {

class UnitTower;

struct ScreenHooks {
  bool (*inScene)() = nullptr;  // the scene has this panel
  void (*show)() = nullptr;
  void (*hide)() = nullptr;
  bool (*isOn)() = nullptr;
  [[nodiscard]] bool Present() const { return inScene && inScene(); }
};

struct GameOverHooks {
  bool (*inScene)() = nullptr;
  void (*show)(bool won) = nullptr;
  void (*hide)() = nullptr;
  bool (*isOn)() = nullptr;
  [[nodiscard]] bool Present() const { return inScene && inScene(); }
};

struct TowerViewHooks {
  bool (*inScene)() = nullptr;
  void (*show)(UnitTower& tower) = nullptr;
  void (*hide)() = nullptr;
  bool (*isOn)() = nullptr;
  [[nodiscard]] bool Present() const { return inScene && inScene(); }
};

struct UIScreens {
  static inline TowerViewHooks towerView;
  static inline ScreenHooks pauseMenu;
  static inline ScreenHooks perkMenu;
  static inline ScreenHooks purchaseMenu;
  static inline GameOverHooks gameOver;
  static inline ScreenHooks fpsPanel;
  // The perk menu of a scene that shows nothing else has no close button.
  static inline void (*perkMenuDisableCloseButton)() = nullptr;
};

}  // namespace td
