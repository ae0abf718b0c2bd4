// UIOptions: the options panel, opened from the pause menu and from the map
// menu: music and effects volume, fullscreen, interface size, touch layout,
// shadow quality and advertisements. Every change is applied on the spot and
// kept in the player's store, so it also holds at the next start. Back or
// Escape closes the panel and nothing beneath it.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/handle.h"
#include "ui/player_settings.h"
#include "ui/ui_pause_menu.h"

namespace vk {
class GameObject;
namespace ui {
class Slider;
class Text;
}  // namespace ui
}  // namespace vk

namespace td {

class UIOptions : public vk::Component {
  VK_COMPONENT(UIOptions)

 public:
  // Widgets below are parts of the interface tree this panel belongs to,
  // set in the scene: the scene builds and unloads them with the panel and
  // none is destroyed on its own, so plain pointers to them cannot dangle.
  vk::ui::Slider* sliderMusic = nullptr;     // 0..100
  vk::ui::Slider* sliderSFX = nullptr;       // 0..100
  vk::ui::Text* lbMusic = nullptr;           // "Music 80"
  vk::ui::Text* lbSFX = nullptr;             // "Effects 80"
  vk::GameObject* butFullscreenObj = nullptr;
  vk::GameObject* butUIScaleDownObj = nullptr;
  vk::GameObject* butUIScaleUpObj = nullptr;
  vk::ui::Text* lbUIScale = nullptr;         // "Interface size 100%"
  vk::GameObject* butTouchModeObj = nullptr;
  vk::GameObject* butShadowObj = nullptr;
  vk::GameObject* butAdsObj = nullptr;
  vk::GameObject* butBackObj = nullptr;
  int uiScaleStep = 10;                      // percent per press of the size buttons
  static inline vk::Handle<UIOptions> instance;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  static void Show();
  static void Hide();
  [[nodiscard]] static bool IsOn();
  [[nodiscard]] static bool InScene();
  void Show_();
  void Hide_();

  void OnMusicSlider(float value);
  void OnSFXSlider(float value);
  void OnFullscreenButton();
  void OnUIScaleButton(int direction);
  void OnTouchModeButton();
  void OnShadowButton();
  void OnAdsButton();
  void OnBackButton();

  [[nodiscard]] const PlayerSettings& settings() const { return settings_; }
  [[nodiscard]] static std::string ShadowText(int quality);

 private:
  void Changed();
  void UpdateDisplay();

  PlayerSettings settings_;
  ModalScreen screen_;
  bool isOn_ = false;
};

}  // namespace td
