// UIAbilityButton: the bar of ability buttons with the energy bar ("35/100"),
// the cooldown written on each button while it recharges, the uses left,
// a tooltip, and the cancel button of an ability waiting for its target.
// The bar shows what the scene's ability manager lists; a scene without
// abilities has no bar.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "ui/ui_object.h"

#include <string>
#include <vector>

namespace vk {
class GameObject;
namespace ui {
class CanvasGroup;
class RectTransform;
class Slider;
class Text;
}  // namespace ui
}  // namespace vk

namespace td {

struct Ability;

class UIAbilityButton : public vk::Component {
  VK_COMPONENT(UIAbilityButton)

 public:
  // Widgets below are parts of the interface tree this panel belongs to,
  // set in the scene: the scene builds and unloads them with the panel and
  // none is destroyed on its own, so plain pointers to them cannot dangle.
  vk::ui::Slider* energyBar = nullptr;
  vk::ui::Text* lbEnergy = nullptr;
  vk::GameObject* lbSelectTargetObj = nullptr;
  std::vector<vk::GameObject*> buttonObjList;  // as set in the scene: the first button
  std::vector<UIButton> buttonList;
  vk::GameObject* butCancelObj = nullptr;
  vk::ui::CanvasGroup* butCancelCanvasG = nullptr;
  vk::GameObject* tooltipObj = nullptr;
  vk::ui::CanvasGroup* tooltipCanvasG = nullptr;
  vk::ui::Text* lbTooltipName = nullptr;
  vk::ui::Text* lbTooltipDesp = nullptr;
  vk::GameObject* tooltipRscObj = nullptr;
  UIObject tooltipRscItem;
  vk::GameObject* thisObj = nullptr;
  vk::ui::RectTransform* rectT = nullptr;
  vk::ui::CanvasGroup* canvasGroup = nullptr;
  static inline vk::Handle<UIAbilityButton> instance;
  int currentButtonID = -1;

  UIAbilityButton() = default;
  UIAbilityButton(const UIAbilityButton& o);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  [[nodiscard]] static UIAbilityButton* GetInstance() { return instance.get(); }
  static void Show();
  static void Hide();
  // An ability waits for the player to pick its target.
  [[nodiscard]] static bool IsSelectingTarget();

  // ---- the buttons' handlers
  void OnAbilityButton(vk::GameObject* butObj, int pointerID);
  void OnHoverButton(vk::GameObject* butObj);
  void OnExitButton(vk::GameObject* butObj);
  void OnCancelAbilityButton();

  // What a recharging button says: whole minutes above a minute ("2m"),
  // else the seconds rounded up ("4s").
  [[nodiscard]] static std::string CooldownText(float seconds);
  // The energy label, "13/100".
  [[nodiscard]] static std::string EnergyText(float energy, float full);

 private:
  void MakeButton(int index, const Ability& ability);
  [[nodiscard]] int IndexOf(vk::GameObject* butObj) const;
  void ShowTooltip(int index);
  void SetCancelShown(bool on);
  void Disarm();
  void OnAbilitySelectingTarget(bool flag);
  void OnAbilityActivated(Ability& ability);
  void OnNewAbility(Ability& ability);
  vk::Routine ButtonCDRoutine(int index);
  vk::Routine ParkAfter(float seconds);
  int parkSerial_ = 0;
};

}  // namespace td
