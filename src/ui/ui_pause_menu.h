// UIPauseMenu: the screen of a paused game: resume, restart, the options
// and back to the main menu. The main interface control opens it when the
// game pauses and closes it when the game resumes.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/routine.h"

namespace vk {
class GameObject;
namespace ui {
class CanvasGroup;
class RectTransform;
}  // namespace ui
}  // namespace vk

namespace td {

// The show and hide of a modal screen: parked off screen, transparent and
// ignoring the pointer while closed; a show cancels the park of a hide
// still under way, so a screen reopened at once stays on screen.
class ModalScreen {
 public:
  // `realTime`: the park waits real seconds, for a screen that closes while
  // the game stays paused (the options over the pause menu).
  void Init(vk::Component& owner, bool realTime = false);
  void Show();
  void Hide();
  [[nodiscard]] vk::ui::CanvasGroup* group() const { return canvasGroup_; }

 private:
  void Fade(float to);
  vk::Routine FadeRoutine(float to);
  vk::Routine DelayedPark();
  // The screen that holds this as a member, and the canvas group on its own
  // object: both live exactly as long as this.
  vk::Component* owner_ = nullptr;
  vk::ui::CanvasGroup* canvasGroup_ = nullptr;
  vk::RoutineId park_;
  vk::RoutineId fade_;
  bool realTime_ = false;
};

class UIPauseMenu : public vk::Component {
  VK_COMPONENT(UIPauseMenu)

 public:
  // Widgets below are parts of the interface tree this panel belongs to,
  // set in the scene: the scene builds and unloads them with the panel and
  // none is destroyed on its own, so plain pointers to them cannot dangle.
  vk::GameObject* thisObj = nullptr;
  vk::ui::RectTransform* rectT = nullptr;
  vk::ui::CanvasGroup* canvasGroup = nullptr;
  static inline vk::Handle<UIPauseMenu> instance;
  vk::GameObject* butResumeObj = nullptr;
  vk::GameObject* butRestartObj = nullptr;
  vk::GameObject* butOptionObj = nullptr;
  vk::GameObject* butMenuObj = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Show();
  static void Hide();
  [[nodiscard]] static bool IsOn();
  [[nodiscard]] static bool InScene();
  void Show_();
  void Hide_();

  void OnResumeButton();
  void OnRestartButton();
  void OnOptionButton();
  void OnMenuButton();

 private:
  ModalScreen screen_;
  bool isOn_ = false;
};

}  // namespace td
