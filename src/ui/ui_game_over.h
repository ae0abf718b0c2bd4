// UIGameOver: the end of a level: whether it was cleared or lost, the waves
// cleared and the score, the next-level, restart and menu buttons, and the
// leaderboards and achievements screens, which open over the panel and
// close back to it. Showing it closes the game's books: game control's
// GameState signal pulses from Prepare to GameOver, which the score
// services listen to.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"

namespace vk {
class GameObject;
namespace ui {
class CanvasGroup;
class Text;
}  // namespace ui
}  // namespace vk

namespace td {

class UIGameOver : public vk::Component {
  VK_COMPONENT(UIGameOver)

 public:
  // Widgets below are parts of the interface tree this panel belongs to,
  // set in the scene: the scene builds and unloads them with the panel and
  // none is destroyed on its own, so plain pointers to them cannot dangle.
  vk::GameObject* thisObj = nullptr;
  vk::ui::CanvasGroup* canvasGroup = nullptr;
  static inline vk::Handle<UIGameOver> instance;
  vk::ui::Text* lbTitle = nullptr;
  vk::ui::Text* lbWaves = nullptr;           // "Waves cleared: 4"
  vk::ui::Text* lbScore = nullptr;           // "Score on Sunny: 4"
  vk::GameObject* buttonNext = nullptr;
  vk::GameObject* buttonRestart = nullptr;
  vk::GameObject* buttonMenu = nullptr;
  vk::GameObject* buttonLeaderboards = nullptr;
  vk::GameObject* buttonAchievements = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Show(bool won);
  static void Hide();
  [[nodiscard]] static bool IsOn();
  [[nodiscard]] static bool InScene();
  void Show_(bool won);
  void Hide_();

  void OnNextButton();
  void OnRestartButton();
  void OnMenuButton();
  void OnLeaderboardsButton();
  void OnAchievementsButton();

 private:
  bool isOn_ = false;
};

}  // namespace td
