// UIBuildButton: the bar of build buttons, one per buildable tower kind.
//
// In point-and-build levels the bar shows for the build point the player
// tapped, offering the kinds buildable there with their icons and costs
// (in a row, or in a fan around the point with the pie layout); a kind the
// player cannot afford is dimmed. Pressing a button builds (in touch
// layout the first tap arms the button and stands the sample tower on the
// tile, the second builds); dragging a button off the bar onto the map
// places that kind where the finger or pointer lets go. In drag-and-drop
// levels the bar stays on screen and every press starts a placement, with
// a cancel button shown while a tower is being dragged. A refused build
// shows the build manager's reason in the message list.
#pragma once

#include "paths/build_manager.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "ui/ui_object.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string>
#include <vector>

namespace vk {
class GameObject;
namespace ui {
class CanvasGroup;
class HorizontalLayoutGroup;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace vk

namespace td {

class UnitTower;

class UIBuildButton : public vk::Component {
  VK_COMPONENT(UIBuildButton)

 public:
  // Widgets below are parts of the interface tree this panel belongs to,
  // set in the scene: the scene builds and unloads them with the panel and
  // none is destroyed on its own, so plain pointers to them cannot dangle.
  vk::ui::HorizontalLayoutGroup* layoutGroup = nullptr;  // lays the row out (off in the pie layout)
  std::vector<vk::GameObject*> buttonObjList;             // as set in the scene: the first button
  std::vector<UIButton> buttonList;                       // one per kind, in the build manager's order
  std::vector<int> activeButtonList;                      // indices of the buttons offered now
  vk::GameObject* butCancelObj = nullptr;                 // cancels a drag-and-drop placement
  vk::ui::CanvasGroup* butCancelCanvasG = nullptr;
  std::optional<BuildInfo> buildInfo;                     // the build point served, if any
  vk::GameObject* tooltipObj = nullptr;
  vk::ui::CanvasGroup* tooltipCanvasG = nullptr;
  vk::ui::Text* lbTooltipName = nullptr;
  vk::ui::Text* lbTooltipDesp = nullptr;
  std::vector<vk::GameObject*> tooltipRscObjList;         // as set in the scene: the first cost item
  std::vector<UIObject> tooltipRscItemList;               // one cost item per resource kind
  vk::GameObject* thisObj = nullptr;
  vk::ui::RectTransform* rectT = nullptr;
  vk::ui::CanvasGroup* canvasGroup = nullptr;
  static inline vk::Handle<UIBuildButton> instance;
  int currentButtonID = -1;  // the armed button in touch layout, -1 for none

  UIBuildButton() = default;
  UIBuildButton(const UIBuildButton& o);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  [[nodiscard]] static UIBuildButton* GetInstance() { return instance.get(); }
  // Offers the kinds buildable at a build point (none: keeps what it has;
  // with drag-and-drop placement the bar just comes back on screen).
  static void Show(const BuildInfo* info);
  static void Hide();
  [[nodiscard]] static bool IsOn();

  // ---- the buttons' handlers
  void OnTowerButton(vk::GameObject* butObj, int pointerID);
  void OnHoverButton(vk::GameObject* butObj);
  void OnExitButton(vk::GameObject* butObj);
  void OnCancelBuildButton();

  // The pie layout's places around a centre, for n offered buttons.
  [[nodiscard]] static std::vector<glm::vec2> PiePositions(glm::vec2 centre, int n);

 private:
  void Show_(const BuildInfo* info);
  void Hide_();
  void MakeButton(int index, UnitTower* tower);
  void UpdateActiveBuildButtonList();
  void UpdatePieLayout();
  void UpdateAffordable();
  void ShowTooltip(int index);
  void ClearTouchModeButton();
  void OnDragNDrop(bool flag);
  void OnNewBuildableTower(UnitTower& tower);
  void OnResourceChanged(const std::vector<int>& changed);
  void StartDragPlacement(int index, int pointerID);
  [[nodiscard]] int IndexOf(vk::GameObject* butObj) const;
  vk::Routine ParkAfter(float seconds);

  bool on_ = false;            // shown (not parked)
  int parkSerial_ = 0;         // a show cancels the park of an earlier hide
  int pressedButton_ = -1;     // a press not yet turned into a build or a drag
  int pressedPointer_ = 0;
  bool showing_ = false;
};

}  // namespace td
