// UIPerkMenu: the perk tree. Every perk of the level is a button laid out
// by its prerequisites: perks that need nothing start the columns, and each
// perk sits one row below the perk it needs, joined to it by a connector
// that lights up once it is bought. Beside the tree: the perk points, the
// selected perk's name, description, requirement and cost, and the purchase
// button. The main interface control opens it (with the game paused and the
// view blurred) and closes it.
//
// UIPerkItem is one perk's button: the button parts of UIButton plus its
// select, purchased and unavailable highlights and its connector.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/routine.h"
#include "ui/ui_object.h"

namespace vk {
class GameObject;
namespace ui {
class CanvasGroup;
class GridLayoutGroup;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace vk

namespace td {

struct Perk;

// One perk button: the highlights are children of its own element.
struct UIPerkItem : UIButton {
  int perkID = -1;
  vk::GameObject* selectHighlight = nullptr;       // "SelectHighlight"
  vk::GameObject* purchasedHighlight = nullptr;    // "PurchasedHighlight"
  vk::GameObject* unavailableHighlight = nullptr;  // "UnavailableHighlight"
  vk::GameObject* connector = nullptr;             // "Connector": lit once bought
  vk::GameObject* connectorBG = nullptr;           // "ConnectorBG": the unlit line, beneath the items

  UIPerkItem() = default;
  explicit UIPerkItem(vk::GameObject* obj);
  void Init() override;
  [[nodiscard]] static UIPerkItem Clone(vk::GameObject* srcObj, const std::string& name);

 private:
  void FindPerkParts();
};

// Where each perk of a list stands in the tree: row = how many perks lie
// before it on its longest chain of prerequisites; it hangs from the
// deepest perk it needs and stands in that perk's column (or the next free
// one to the right); a perk that needs nothing (or only perks the list does
// not hold) starts the next free column. Prerequisites that loop are cut
// where the loop closes.
struct PerkTreeCell {
  int column = 0;
  int row = 0;
  int parent = -1;  // index of the perk it hangs from, -1 for none
};
[[nodiscard]] std::vector<PerkTreeCell> LayOutPerkTree(const std::vector<int>& ids,
                                                        const std::vector<std::vector<int>>& prereqs);

class UIPerkMenu : public vk::Component {
  VK_COMPONENT(UIPerkMenu)

 public:
  // Widgets below are parts of the interface tree this panel belongs to,
  // set in the scene: the scene builds and unloads them with the panel and
  // none is destroyed on its own, so plain pointers to them cannot dangle.
  bool manuallySetupItem = false;            // items placed in the scene with their perkID set there
  std::vector<UIPerkItem> perkItemList;      // the first is the scene's
  vk::GameObject* perkItemObj = nullptr;     // the scene's first item
  std::vector<vk::GameObject*> manualItemObjList;  // with manuallySetupItem: every item
  std::vector<int> manualPerkIDList;         // and their perks, in the same order
  int selectID = 0;
  vk::ui::Text* lbPerkName = nullptr;
  vk::ui::Text* lbPerkDesp = nullptr;
  vk::ui::Text* lbPerkReq = nullptr;
  std::vector<UIObject> rscItemList;
  vk::GameObject* rscItemObj = nullptr;      // the first cost item
  vk::GameObject* rscRootObj = nullptr;
  vk::ui::Text* lbPerkPoint = nullptr;
  UIButton butPurchase;
  vk::GameObject* butPurchaseObj = nullptr;
  vk::GameObject* butCloseObj = nullptr;
  vk::GameObject* thisObj = nullptr;
  vk::ui::RectTransform* rectT = nullptr;
  vk::ui::CanvasGroup* canvasGroup = nullptr;
  static inline vk::Handle<UIPerkMenu> instance;
  vk::ui::GridLayoutGroup* layoutGroup = nullptr;  // cell size, spacing and padding of the tree
  bool isOn = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void LateUpdate() override;

  static void Show();
  static void Hide();
  [[nodiscard]] static bool IsOn();
  [[nodiscard]] static bool InScene();
  static void DisableCloseButton();
  void Show_();
  void Hide_();

  void OnPerkItem(vk::GameObject* obj, int pointerID);
  void OnPurchaseButton();
  void OnCloseButton();

  void UpdatePerkItemList();
  void UpdateDisplay();

 private:
  void MakeItems();
  void PlaceItems();
  vk::Routine DelayedPark();

  vk::RoutineId park_;
};

}  // namespace td
