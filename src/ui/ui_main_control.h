// UIMainControl: the hub of the in-game interface.
//
// It holds the interface-wide settings (touch or mouse layout, the pie
// build menu, the overlays, scaling), turns a tap or click on the map into
// a selection (a tower, or a build point), swaps the bars when the
// first-person mode starts and ends, and runs every modal screen (pause,
// perk menu, purchase menu, game over) over a blurred picture with the
// game paused. It also owns the fades and the real-time wait the panels
// use, so they run while the game is paused.
//
// Panels plug in through UIScreens (ui/ui_screens.h); a screen the scene
// has no panel for is shown as the main control's own titled panel.
#pragma once

#include "core/event.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/ui/scaler_math.h"
#include "ui/ui_canvas_scale.h"

#include <glm/vec2.hpp>

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace vk {
class BlurEffect;
class GameObject;
namespace ui {
class CanvasGroup;
class CanvasScaler;
class Text;
}  // namespace ui
}  // namespace vk

namespace td {

class UnitTower;

// The modal screens the main control opens.
enum class UIModal_ { None, Pause, PerkMenu, PurchaseMenu, GameOver };

class UIMainControl : public vk::Component {
  VK_COMPONENT(UIMainControl)

 public:
  bool perkMenuOnly = false;       // the scene shows only the perk menu, without a close button
  bool touchMode = false;          // buttons act on a second tap instead of showing hover information
  bool usePieBuildMenu = false;    // build buttons are laid out around the build point
  bool enableHPOverlay = true;     // health bars over damaged units
  bool enableTextOverlay = true;   // floating damage texts
  bool alwaysShowNextButton = true;  // the game-over screen always offers the next level
  vk::Handle<vk::BlurEffect> uiBlurEffect;  // the blur behind modal screens
  bool autoCenterCamera = false;   // a selection moves the strategy camera to it
  bool limitScale = true;          // pick each scaler's mode by screen width at start
  std::vector<vk::Handle<vk::ui::CanvasScaler>> scalerList;  // the interface's canvas scalers
  bool enableInput = true;         // map taps and clicks are handled
  static inline vk::Handle<UIMainControl> instance;

  // The plain titled panel shown for a modal screen the scene has no panel
  // of: a backdrop with "Title", "Button1" and "Button2" (each with a
  // "Text") inside it.
  vk::GameObject* screenPanelObj = nullptr;

  UIMainControl() = default;
  UIMainControl(const UIMainControl& o);

  // ---- called by the engine
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- settings
  [[nodiscard]] static bool InTouchMode();
  [[nodiscard]] static bool UsePieMenu();
  [[nodiscard]] static bool EnableHPOverlay();
  [[nodiscard]] static bool EnableTextOverlay();
  [[nodiscard]] static bool AlwaysShowNextButton();
  // Interface units per screen pixel.
  [[nodiscard]] static float GetScaleFactor();
  static void EnableInput();
  static void DisableInput();
  // The player's options, applied at once: touch layout, and the size of
  // the interface in percent of its designed size (50 to 200).
  static void SetTouchMode(bool on);
  static void SetInterfaceScale(int percent);

  // ---- selection
  static void ClearSelectedTower();
  // The tower the player selected last (none once deselected or gone).
  [[nodiscard]] static UnitTower* GetSelectedTower();
  // Whether the tower panel (or, without one, a tower selection) is on.
  [[nodiscard]] static bool IsTowerPanelOn();

  // ---- modal screens
  static void TogglePause();
  static void PauseGame();
  static void ResumeGame();
  static void OnPerkMenu();
  static void ClosePerkMenu();
  static void OnPurchaseMenu();
  static void ClosePurchaseMenu();
  // The modal screen open now (its own panel or the plain one).
  [[nodiscard]] static UIModal_ OpenScreen();

  // ---- fades and waits on real time
  static void FadeIn(vk::ui::CanvasGroup* group, float duration, vk::GameObject* obj = nullptr);
  static void FadeOut(vk::ui::CanvasGroup* group, float duration, vk::GameObject* obj = nullptr);
  [[nodiscard]] static vk::Routine WaitForRealSeconds(float seconds);

  // A tap or click on the map at a screen point.
  void OnCursorDown(glm::vec3 cursorPos);

 private:
  void OnGameOver(bool won);
  void OnFPSMode(bool flag);
  void OnTowerConstructed(UnitTower& tower);
  vk::Routine GameOverDelay(bool won);
  vk::Routine FadeInRoutine(vk::Handle<vk::ui::CanvasGroup> group, float rate, vk::Handle<vk::GameObject> obj);
  vk::Routine FadeOutRoutine(vk::Handle<vk::ui::CanvasGroup> group, float rate, vk::Handle<vk::GameObject> obj);
  vk::Routine FadeBlurRoutine(float from, float to);
  vk::Routine ResumeGameRoutine();
  vk::Routine CloseMenuRoutine(UIModal_ which);
  void PauseGame_();
  void TogglePause_();
  void OpenMenu(UIModal_ which);
  void HandleEscape();
  void ApplyScalers(int percent);
  void ApplyPlayerSettings();
  void BlurOn();
  void BlurOff();
  void ShowTowerPanel(UnitTower& tower);
  void HideTowerPanel();
  void ShowScreen(UIModal_ which, bool won = false);
  void HideScreen(UIModal_ which);
  void ShowPlainScreen(UIModal_ which, bool won);
  void HidePlainScreen();
  [[nodiscard]] bool ScreenIsOn(UIModal_ which) const;

  vk::Handle<vk::Component> selectedTower_;
  UIModal_ plainScreen_ = UIModal_::None;  // what the plain panel shows now
  vk::RoutineId blurRoutine_;
  float blurSize_ = 0.0f;
  int towersBuilt_ = 0;  // towers the player finished building in this level
  UIModal_ reportedScreen_ = UIModal_::None;  // the modal screen the run's closing line names
  bool screenReported_ = false;
  InterfaceScale interfaceScale_;  // the player's interface size over scalerList
};

}  // namespace td
