// UIPurchaseMenu: the store screen of a level. It lists the gem store's
// items with their prices (an item the player cannot afford is greyed and
// does nothing), the gems the player has, and the rewarded advertisement
// that adds gems. The main interface control opens and closes it, pausing
// the game behind it.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/handle.h"

namespace vk::ui {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace vk::ui

namespace td {

class InAppPurchases;
class TestScript;

class UIPurchaseMenu : public vk::Component {
  VK_COMPONENT(UIPurchaseMenu)

 public:
  // Widgets below are parts of the interface tree this panel belongs to,
  // set in the scene: the scene builds and unloads them with the panel and
  // none is destroyed on its own, so plain pointers to them cannot dangle.
  static inline vk::Handle<UIPurchaseMenu> instance;

  vk::GameObject* thisObj = nullptr;
  vk::ui::RectTransform* rectT = nullptr;
  vk::ui::CanvasGroup* canvasGroup = nullptr;

  // Designer-set: the store's actions, the advertisement, and the screen's parts.
  vk::Handle<InAppPurchases> purchases;                   // carries out a purchase
  vk::Handle<TestScript> services;                        // shows the rewarded advertisement
  std::vector<vk::Handle<vk::GameObject>> itemButtonList;  // one per store item; the first is the scene's
  vk::Handle<vk::GameObject> adButton;                    // "Watch an ad: +100 gems"
  vk::Handle<vk::GameObject> closeButton;
  vk::Handle<vk::ui::Text> lbGems;                        // the gems the player has

  // ---- called by the engine
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- shown and hidden by the main interface control
  static void Show();
  static void Hide();
  [[nodiscard]] static bool IsOn();
  [[nodiscard]] static bool InScene();
  void OnCloseButton();

 private:
  void _Show();
  void _Hide();
  void MakeItemButtons();
  void Refresh();
  vk::Routine ParkLater();
  bool isOn_ = false;
  int shownGems_ = -1;
};

}  // namespace td
