// UITowerView: the panel of the selected tower. It shows the tower's name,
// level, stats and description; offers its upgrades (one button per next
// step), its sale with the refund shown, the first-person mode and, for a
// tower that scans in one direction, a direction slider; and it keeps its
// inner panel on the side of the screen away from the tower.
//
// With a mouse, hovering a button shows the cost or refund and a click
// carries the action out. In touch layout the first tap arms a button
// (highlight and cost) and a second tap on it carries the action out.
//
// The main interface control shows it when a tower is tapped and hides it
// otherwise; it hides itself when its tower is sold or destroyed.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/routine.h"
#include "ui/ui_object.h"

namespace vk {
class GameObject;
class Transform;
namespace ui {
class CanvasGroup;
class RectTransform;
class Slider;
class Text;
}  // namespace ui
}  // namespace vk

namespace td {

class UnitTower;

class UITowerView : public vk::Component {
  VK_COMPONENT(UITowerView)

 public:
  // Widgets below are parts of the interface tree this panel belongs to,
  // set in the scene: the scene builds and unloads them with the panel and
  // none is destroyed on its own, so plain pointers to them cannot dangle.
  vk::Transform* thisT = nullptr;
  vk::GameObject* thisObj = nullptr;
  vk::ui::CanvasGroup* canvasGroup = nullptr;
  static inline vk::Handle<UITowerView> instance;
  int currentState = 0;         // touch arming: 0 nothing, 1 sell, 2 an upgrade
  int currentUpgradeIndex = 0;  // the armed upgrade in state 2
  vk::Handle<UnitTower> currentTower;
  vk::ui::RectTransform* towerPanelRectT = nullptr;  // the inner panel that moves to the free side
  float towerPanelPosX = 0;     // its local x at start; positive is the right side
  vk::ui::Text* lbTowerName = nullptr;
  vk::ui::Text* lbTowerLevel = nullptr;
  vk::ui::Text* lbTowerDesp1 = nullptr;  // stats
  vk::ui::Text* lbTowerDesp2 = nullptr;  // description
  vk::GameObject* butUpgradeObj1 = nullptr;
  vk::GameObject* butUpgradeObj2 = nullptr;
  vk::GameObject* butSellObj = nullptr;
  vk::GameObject* butFPSObj = nullptr;
  UIButton butSell, butUpgrade1, butUpgrade2;
  vk::ui::CanvasGroup* butUpgrade1Canvas = nullptr;
  vk::ui::CanvasGroup* butUpgrade2Canvas = nullptr;
  vk::GameObject* directionControlObj = nullptr;
  vk::ui::Slider* sliderDrection = nullptr;  // scan direction, degrees
  vk::GameObject* rscPanelObj = nullptr;      // the cost or refund
  std::vector<UIObject> rscItemList;          // one item per resource kind; the first is in the panel
  vk::GameObject* rscItemObj = nullptr;       // the first item
  bool towerInConstruction = false;

  // Where a parked panel waits, off screen.
  static constexpr float kParkY = 9999.0f;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

  static void Show(UnitTower& tower);
  static void Hide();
  [[nodiscard]] static bool IsOn();
  [[nodiscard]] static bool InScene();
  [[nodiscard]] static UITowerView* GetInstance() { return instance.get(); }
  void Show_(UnitTower& tower);
  void Hide_();

  // ---- buttons
  void OnSellButton();
  void OnUpgradeButton1() { OnUpgradeButton(0); }
  void OnUpgradeButton2() { OnUpgradeButton(1); }
  void OnUpgradeButton(int index);
  void OnHoverSellButton();
  void OnExitSellButton();
  void OnHoverUpgradeButton1() { OnHoverUpgradeButton(0); }
  void OnHoverUpgradeButton2() { OnHoverUpgradeButton(1); }
  void OnHoverUpgradeButton(int index);
  void OnExitUpgradeButton();
  void OnFPSButton();
  void OnDirectionSlider(float value);

  // ---- hub events
  void OnTowerUpgrading(UnitTower& tower) { Show(tower); }
  void OnRemoveTower(UnitTower& tower);

  // Whether the panel offers a sale of the tower now: never for one that is
  // being torn down or is destroyed.
  [[nodiscard]] static bool CanSellNow(const UnitTower& tower);
  // Whether the panel offers the first-person mode on the tower.
  [[nodiscard]] static bool OffersFPS(const UnitTower& tower);

 private:
  void UpdateDisplay();
  void UpdateUpgradeButton();
  void ClearState();
  void ArmUpgrade(int index);
  void FillRscPanel(const std::vector<int>& list);
  void SetHighlight(UIButton& button, bool on);
  void KeepPanelOnFreeSide();
  void Park();
  vk::Routine DelayedPark();

  vk::RoutineId park_;  // the park a hide started; a show cancels it
};

}  // namespace td
