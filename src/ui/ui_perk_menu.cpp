/*
 * Turns the level's perks into a tree of buttons and keeps the selected perk's details beside it.
 * Start builds the items, places them by the rows and columns LayOutPerkTree computes, hooks up
 * the clicks and leaves the menu parked and transparent. A click changes selectID and redraws the
 * details; a purchase goes to PerkManager and, if it succeeds, refreshes every item, since one
 * perk can open others. Opening and closing go through UIScreens and UIMainControl, which reach
 * the menu by its static functions and the shared instance handle. A pending park is kept in park_
 * so that a reopening can cancel it.
 */
#include "ui/ui_perk_menu.h"

#include <algorithm>
#include <functional>

#include "abilities/perk.h"
#include "abilities/perk_manager.h"
#include "core/resource_manager.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/ui.h"
#include "ui/ui_main_control.h"
#include "ui/ui_message.h"
#include "ui/ui_screens.h"
#include "core/velkin.h"

namespace td {

namespace {

// Where the closed perk menu waits, far above the screen, and the seconds it
// fades out over before it parks there.
const glm::vec3 kPerkMenuParked(0.0f, 99999.0f, 0.0f);
constexpr float kPerkMenuFade = 0.25f;

}  // namespace

// ============================================================ the tree

std::vector<PerkTreeCell> LayOutPerkTree(const std::vector<int>& ids, const std::vector<std::vector<int>>& prereqs) {
  // The result runs parallel to ids: cells[i] belongs to ids[i]. With ids {10, 20, 30}, where 20
  // and 30 both need 10, the cells are 10 at column 0, row 0; 20 at column 0, row 1; and 30 at
  // column 1, row 1, because column 0 of that row is taken.
  const std::size_t n = ids.size();
  std::vector<PerkTreeCell> cells(n);
  auto indexOf = [&](int id) {
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : int(it - ids.begin());
  };
  // Rows: the longest chain above each perk, walking prerequisites depth
  // first; a perk met again on its own chain closes a loop and counts as a root.
  std::vector<int> state(n, 0);  // 0 unseen, 1 on the chain being walked, 2 done
  // Returns a perk's row, or -1 if the perk is still on the chain being walked, which the caller
  // skips. If perks 1 and 2 need each other, the walk from 1 reaches 2, finds 1 still open, gives
  // 2 row 0 and then puts 1 under it at row 1.
  std::function<int(int)> rowOf = [&](int i) -> int {
    if (state[std::size_t(i)] == 2) return cells[std::size_t(i)].row;
    if (state[std::size_t(i)] == 1) return -1;
    state[std::size_t(i)] = 1;
    int row = 0;
    // A prereqs list shorter than ids is allowed: the perks past its end count as needing nothing.
    for (int id : i < int(prereqs.size()) ? prereqs[std::size_t(i)] : std::vector<int>{}) {
      const int p = indexOf(id);
      // A prerequisite that is not in ids has no cell to hang from, so it adds no row.
      if (p < 0) continue;
      const int r = rowOf(p);
      if (r < 0) continue;
      // It hangs from the deepest perk it needs (the first of equals).
      if (cells[std::size_t(i)].parent < 0 || r + 1 > row) cells[std::size_t(i)].parent = p;
      // Must follow the parent test, which compares with the row found so far. Together they keep
      // the parent exactly one row above its perk.
      row = std::max(row, r + 1);
    }
    cells[std::size_t(i)].row = row;
    state[std::size_t(i)] = 2;
    return row;
  };
  for (std::size_t i = 0; i < n; ++i) rowOf(int(i));
  // Columns: roots take the next free column in list order; every other
  // perk stands under the perk it hangs from, shifted right past any perk of
  // its row that already stands there.
  std::vector<int> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = int(i);
  // Sorting by row fixes each parent's column before its children read it. The sort is stable, so
  // perks of one row keep their list order and the layout is the same on each run.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return cells[std::size_t(a)].row < cells[std::size_t(b)].row; });
  int nextRootColumn = 0;
  std::vector<std::vector<int>> takenByRow;
  for (int i : order) {
    PerkTreeCell& c = cells[std::size_t(i)];
    int col = c.parent < 0 ? nextRootColumn : cells[std::size_t(c.parent)].column;
    // Rows arrive in rising order, so the table grows as a new row is first met.
    if (takenByRow.size() <= std::size_t(c.row)) takenByRow.resize(std::size_t(c.row) + 1);
    std::vector<int>& taken = takenByRow[std::size_t(c.row)];
    while (std::find(taken.begin(), taken.end(), col) != taken.end()) ++col;
    taken.push_back(col);
    c.column = col;
    if (c.parent < 0) nextRootColumn = std::max(nextRootColumn, col + 1);
  }
  return cells;
}

// ============================================================ items

UIPerkItem::UIPerkItem(vk::GameObject* obj) : UIButton(obj) { FindPerkParts(); }

// Repeats the constructor's lookup, for an item whose rootObj is set after it was made.
void UIPerkItem::Init() {
  UIButton::Init();
  FindPerkParts();
}

// May run more than once on an item. After the first run the connector parts no longer lie beneath
// rootObj, so a second search misses them and the pointers already held stay.
void UIPerkItem::FindPerkParts() {
  if (!rootObj) return;
  // A second look keeps what the first found: the connector lives beneath
  // the items once found.
  auto part = [this](vk::GameObject*& field, const char* name) {
    if (vk::GameObject* found = rootObj->FindChild(name)) field = found;
  };
  part(selectHighlight, "SelectHighlight");
  part(purchasedHighlight, "PurchasedHighlight");
  part(unavailableHighlight, "UnavailableHighlight");
  part(connector, "Connector");
  part(connectorBG, "ConnectorBG");
  if (selectHighlight) selectHighlight->SetActive(false);
  // Connectors are drawn beneath every item: the lit line goes under its
  // background, and the background moves to the items' own parent.
  if (connector && connectorBG && connector->transform().parent() != &connectorBG->transform()) {
    // The lit line goes under its background first, so that moving the background carries both. On
    // a later run this parent link is already in place and the whole block is skipped.
    connector->transform().SetParent(&connectorBG->transform(), true);
    if (rootObj->transform().parent()) {
      connectorBG->transform().SetParent(rootObj->transform().parent(), true);
      connectorBG->transform().SetSiblingIndex(0);
    }
    connector->SetActive(false);
  }
}

// The source should be an object that was not wrapped before: wrapping moves the connector out of
// it, and a copy made afterwards would have none.
UIPerkItem UIPerkItem::Clone(vk::GameObject* srcObj, const std::string& name) {
  return UIPerkItem(UI::Clone(srcObj, name));
}

// ============================================================ the menu

void UIPerkMenu::Awake() {
  instance = vk::Handle<UIPerkMenu>(this);
  thisObj = gameObject();
  rectT = thisObj->GetComponent<vk::ui::RectTransform>();
  canvasGroup = thisObj->GetComponent<vk::ui::CanvasGroup>();
  // Adding a missing group here lets the rest of the menu use canvasGroup without a null check.
  if (!canvasGroup) canvasGroup = thisObj->AddComponent<vk::ui::CanvasGroup>();
}

void UIPerkMenu::OnDestroy() {
  // Clears the handle only if it still points here, so a menu that has since taken it over is left
  // alone.
  if (instance.get() == this) instance = {};
}

// The perk and resource lists are read here once, so both must be filled before this runs. The
// items come first because the callbacks and the first display work on them.
void UIPerkMenu::Start() {
  MakeItems();
  if (!perkItemList.empty() && perkItemList.front().selectHighlight) perkItemList.front().selectHighlight->SetActive(true);
  for (UIPerkItem& item : perkItemList)
    item.SetCallback(nullptr, nullptr, [this](vk::GameObject* o, int id) { OnPerkItem(o, id); }, nullptr);

  const std::vector<Rsc>& rscList = ResourceManager::GetResourceList();
  rscItemList.clear();
  for (std::size_t i = 0; i < rscList.size() && rscItemObj; ++i) {
    // The scene's own item serves the first resource and copies serve the rest, so rscItemList[k]
    // matches resource k and, later, entry k of a perk's cost.
    if (i == 0) rscItemList.emplace_back(rscItemObj);
    else rscItemList.push_back(UIObject::Clone(rscItemObj, "Rsc" + std::to_string(i + 1), glm::vec3(0)));
    if (rscItemList.back().imgRoot) rscItemList.back().imgRoot->SetSprite(rscList[i].icon);
    if (rscItemList.back().label) rscItemList.back().label->SetText("");
  }
  // The parent of the cost items is kept so that the whole cost row can be shown or hidden in one
  // call.
  if (rscItemObj && rscItemObj->transform().parent()) rscRootObj = rscItemObj->transform().parent()->gameObject();
  butPurchase = UIButton(butPurchaseObj);
  if (butPurchase.button) butPurchase.button->AddOnClick([this] { OnPurchaseButton(); });
  if (butCloseObj)
    if (auto* b = butCloseObj->GetComponent<vk::ui::Button>()) b->AddOnClick([this] { OnCloseButton(); });

  UpdatePerkItemList();
  UpdateDisplay();
  canvasGroup->interactable = false;
  canvasGroup->blocksRaycasts = false;
  canvasGroup->alpha = 0;
  thisObj->transform().SetLocalPosition(kPerkMenuParked);
}

// Fills perkItemList in one of two ways. Items set by hand keep their places in the scene and one
// without a listed perk gets ID -1; otherwise there is one item per perk, in the order of
// PerkManager's list, which PlaceItems relies on.
void UIPerkMenu::MakeItems() {
  perkItemList.clear();
  if (manuallySetupItem) {
    for (std::size_t i = 0; i < manualItemObjList.size(); ++i) {
      perkItemList.emplace_back(manualItemObjList[i]);
      perkItemList.back().perkID = i < manualPerkIDList.size() ? manualPerkIDList[i] : -1;
    }
    return;
  }
  if (!perkItemObj) return;
  const auto& perks = PerkManager::GetPerkList();
  // Copies come from the untouched first item, before wrapping it moves
  // its connector out beneath the items.
  std::vector<vk::GameObject*> objs{perkItemObj};
  for (std::size_t i = 1; i < perks.size(); ++i)
    objs.push_back(UI::Clone(perkItemObj, "PerkButton" + std::to_string(i + 1)));
  for (std::size_t i = 0; i < perks.size(); ++i) {
    perkItemList.emplace_back(objs[i]);
    UIPerkItem& item = perkItemList.back();
    item.perkID = perks[i].ID;
    if (item.imgIcon) item.imgIcon->SetSprite(perks[i].icon);
  }
  PlaceItems();
}

// The items stand where the tree puts them, in the grid's cells; the
// content grows to hold every row, and each connector spans the gap up to
// the perk its item hangs from.
void UIPerkMenu::PlaceItems() {
  const auto& perks = PerkManager::GetPerkList();
  std::vector<int> ids;
  std::vector<std::vector<int>> prereqs;
  for (const auto& p : perks) {
    ids.push_back(p.ID);
    // The database record keeps the whole list; the level's copy strikes
    // off what is bought.
    const Perk* db = Velkin::GetDBPerk(p.ID);
    // Using the level's shortened list would move a perk up the tree once its prerequisites are
    // bought. It serves only when the database has no record.
    prereqs.push_back(db ? db->prereq : p.prereq);
  }
  const std::vector<PerkTreeCell> cells = LayOutPerkTree(ids, prereqs);
  // These sizes apply when no grid is set; otherwise the grid's own values replace them.
  glm::vec2 cell{72, 72}, gap{24, 28};
  float left = 0, top = 0;
  if (layoutGroup) {
    cell = layoutGroup->cellSize;
    gap = layoutGroup->spacing;
    left = float(layoutGroup->padding.left);
    top = float(layoutGroup->padding.top);
    // The grid only lends its measures. Left enabled, it would arrange the items itself and undo
    // the positions set below.
    layoutGroup->SetEnabled(false);
  }
  // Count the rows and columns in use, to size the content. Its height takes a gap for every row,
  // the last included: 3 rows of 72 with gaps of 28 and a top padding of 10 make 216 + 84 + 10 =
  // 310.
  int rows = 0, cols = 0;
  for (std::size_t i = 0; i < perkItemList.size() && i < cells.size(); ++i) {
    UIPerkItem& item = perkItemList[i];
    if (!item.rectT) continue;
    item.rectT->anchorMin = item.rectT->anchorMax = {0, 1};
    item.rectT->pivot = {0.5f, 0.5f};
    item.rectT->SetSize(cell);
    // Measured from the parent's upper left corner, with y negative going down. With the default
    // sizes and no padding, column 1, row 2 gives x = 36 + 96 = 132 and y = -(36 + 200) = -236.
    const glm::vec2 centre{left + cell.x * 0.5f + float(cells[i].column) * (cell.x + gap.x),
                           -(top + cell.y * 0.5f + float(cells[i].row) * (cell.y + gap.y))};
    item.rectT->SetAnchoredPosition(centre);
    rows = std::max(rows, cells[i].row + 1);
    cols = std::max(cols, cells[i].column + 1);
    if (auto* bg = item.connectorBG ? item.connectorBG->GetComponent<vk::ui::RectTransform>() : nullptr) {
      const int parent = cells[i].parent;
      item.connectorBG->SetActive(parent >= 0);
      if (parent >= 0) {
        const int span = std::max(1, cells[i].row - cells[std::size_t(parent)].row);
        // One step of the grid per row spanned: 72 + 28 = 100 with the default sizes.
        const float length = float(span) * (cell.y + gap.y);
        bg->anchorMin = bg->anchorMax = {0, 1};
        // The pivot at the bottom middle makes the line rise from the item's centre. The anchors
        // match the item's, so the same centre point serves both.
        bg->pivot = {0.5f, 0.0f};
        bg->SetSize({bg->sizeDelta.x > 0 ? bg->sizeDelta.x : 6.0f, length});
        bg->SetAnchoredPosition(centre);
      }
    }
  }
  // The content's height holds every row (and its width every column).
  if (layoutGroup)
    if (auto* content = layoutGroup->gameObject()->GetComponent<vk::ui::RectTransform>())
      content->SetSize({std::max(content->sizeDelta.x, left * 2 + float(cols) * cell.x + float(std::max(cols - 1, 0)) * gap.x),
                        float(rows) * cell.y + float(rows) * gap.y + top});
}

void UIPerkMenu::UpdatePerkItemList() {
  for (UIPerkItem& item : perkItemList) {
    const bool purchased = PerkManager::IsPerkPurchased(item.perkID);
    // IsPerkAvailable answers with the reason a perk cannot be bought; an empty string means it
    // can.
    const bool available = PerkManager::IsPerkAvailable(item.perkID).empty();
    if (item.purchasedHighlight) item.purchasedHighlight->SetActive(purchased);
    // A purchased perk never shows as unavailable, whatever IsPerkAvailable says of it.
    if (item.unavailableHighlight) item.unavailableHighlight->SetActive(!purchased && !available);
    if (item.connector) item.connector->SetActive(purchased);
  }
}

void UIPerkMenu::UpdateDisplay() {
  if (lbPerkPoint) lbPerkPoint->SetText("Points: " + std::to_string(PerkManager::GetPerkPoint()));
  if (perkItemList.empty()) return;
  // Needs the empty check above, since clamp requires an upper bound no lower than 0. It also
  // keeps selectID a valid index for OnPurchaseButton.
  selectID = std::clamp(selectID, 0, int(perkItemList.size()) - 1);
  Perk* perk = PerkManager::GetPerk(perkItemList[std::size_t(selectID)].perkID);
  if (!perk) return;
  if (lbPerkName) lbPerkName->SetText(perk->name);
  if (lbPerkDesp) lbPerkDesp->SetText(perk->desp);
  const bool purchased = PerkManager::IsPerkPurchased(perk->ID);
  auto setButton = [this](const char* text, bool on) {
    if (butPurchase.label) butPurchase.label->SetText(text);
    if (butPurchase.button) butPurchase.button->SetInteractable(on);
  };
  if (!purchased) {
    const std::string reason = PerkManager::IsPerkAvailable(perk->ID);
    if (reason.empty()) {
      const std::vector<int>& cost = perk->GetCost();
      // Resources past the end of the cost list show 0: a cost of {50} with three items reads 50,
      // 0, 0.
      for (std::size_t k = 0; k < rscItemList.size(); ++k)
        if (rscItemList[k].label) rscItemList[k].label->SetText(std::to_string(k < cost.size() ? cost[k] : 0));
      if (lbPerkReq) lbPerkReq->SetText("");
      if (rscRootObj) rscRootObj->SetActive(true);
      setButton("Purchase", true);
    } else {
      // The reason takes the place of the cost row, so only one of the two is seen.
      if (lbPerkReq) lbPerkReq->SetText(reason);
      if (rscRootObj) rscRootObj->SetActive(false);
      setButton("Purchase", false);
    }
  } else {
    if (lbPerkReq) lbPerkReq->SetText("");
    if (rscRootObj) rscRootObj->SetActive(false);
    setButton("Purchased", false);
  }
}

// Finds the item by its object; one that matches none selects the first item.
void UIPerkMenu::OnPerkItem(vk::GameObject* obj, int) {
  int index = 0;
  for (std::size_t i = 0; i < perkItemList.size(); ++i)
    if (perkItemList[i].rootObj == obj) index = int(i);
  // The old highlight goes off before the new one comes on, so clicking the selected item again
  // leaves it lit.
  if (selectID >= 0 && selectID < int(perkItemList.size()) && perkItemList[std::size_t(selectID)].selectHighlight)
    perkItemList[std::size_t(selectID)].selectHighlight->SetActive(false);
  selectID = index;
  if (perkItemList[std::size_t(index)].selectHighlight) perkItemList[std::size_t(index)].selectHighlight->SetActive(true);
  UpdateDisplay();
}

void UIPerkMenu::OnPurchaseButton() {
  if (perkItemList.empty()) return;
  // An empty answer means the perk was bought; otherwise the text is the reason, shown to the
  // player as it is.
  const std::string msg = PerkManager::PurchasePerk(perkItemList[std::size_t(selectID)].perkID, true);
  if (msg.empty()) {
    UpdatePerkItemList();
    UpdateDisplay();
  } else {
    UIMessage::DisplayMessage(msg);
  }
}

void UIPerkMenu::OnCloseButton() { UIMainControl::ClosePerkMenu(); }

// Escape closes the menu once every panel's frame has run, so the main
// control, which looks at IsOn, does not also take it for a pause.
void UIPerkMenu::LateUpdate() {
  // Escape does nothing while the close button is hidden, so DisableCloseButton shuts off both
  // ways out. A menu that has no close button set still closes with Escape.
  if (isOn && vk::Input::instance && vk::Input::instance->GetKeyDown(vk::Key::Escape) &&
      !UI::EscapeTakenAbove() && !(butCloseObj && !butCloseObj->activeSelf()))
    UIMainControl::ClosePerkMenu();
}

// ============================================================ show and hide

void UIPerkMenu::Show() {
  if (UIPerkMenu* m = instance.get()) m->Show_();
}
void UIPerkMenu::Hide() {
  if (UIPerkMenu* m = instance.get()) m->Hide_();
}
bool UIPerkMenu::IsOn() { return instance && instance->isOn; }
bool UIPerkMenu::InScene() { return bool(instance); }

// Runs during static initialisation and hands the menu's functions to UIScreens, so callers can
// reach it without including this menu's header.
[[maybe_unused]] static const bool kPerkMenuPlugged =
    (UIScreens::perkMenu = {&UIPerkMenu::InScene, &UIPerkMenu::Show, &UIPerkMenu::Hide, &UIPerkMenu::IsOn},
     UIScreens::perkMenuDisableCloseButton = &UIPerkMenu::DisableCloseButton, true);
// Neither Start nor Show_ turns the button back on, so it stays hidden when the menu is next
// opened.
void UIPerkMenu::DisableCloseButton() {
  if (UIPerkMenu* m = instance.get(); m && m->butCloseObj) m->butCloseObj->SetActive(false);
}

void UIPerkMenu::Show_() {
  // Without this, a park left over from a recent Hide_ would move the reopened menu off screen and
  // mark it closed.
  if (park_.valid()) {
    StopRoutine(park_);
    park_ = {};
  }
  UpdatePerkItemList();
  UpdateDisplay();
  isOn = true;
  canvasGroup->interactable = true;
  canvasGroup->blocksRaycasts = true;
  thisObj->transform().SetLocalPosition(glm::vec3(0));
  UIMainControl::FadeIn(canvasGroup, 0.25f, nullptr);
}

// Only starts the closing: isOn stays true and the menu keeps taking the pointer until DelayedPark
// ends.
void UIPerkMenu::Hide_() {
  UIMainControl::FadeOut(canvasGroup, kPerkMenuFade, nullptr);
  park_ = StartRoutine(DelayedPark());
}

vk::Routine UIPerkMenu::DelayedPark() {
  // Waits as long as the fade lasts, so the menu is not moved away while it can still be seen.
  co_await vk::WaitSeconds(kPerkMenuFade);
  // Cleared first, so a later Show_ does not try to stop a routine that has already done its work.
  park_ = {};
  canvasGroup->interactable = false;
  canvasGroup->blocksRaycasts = false;
  isOn = false;
  thisObj->transform().SetLocalPosition(glm::vec3(-5000, -5000, 0));
}

// The names under which the scene's data sets these fields; renaming one here breaks its link to
// that data. Fields such as canvasGroup and rscRootObj are left out because Awake and Start find
// them.
VK_REGISTER_COMPONENT(td::UIPerkMenu, f) {
  f.Add("manuallySetupItem", &UIPerkMenu::manuallySetupItem);
  f.Add("perkItemObj", &UIPerkMenu::perkItemObj);
  f.Add("manualItemObjList", &UIPerkMenu::manualItemObjList);
  f.Add("manualPerkIDList", &UIPerkMenu::manualPerkIDList);
  f.Add("lbPerkName", &UIPerkMenu::lbPerkName);
  f.Add("lbPerkDesp", &UIPerkMenu::lbPerkDesp);
  f.Add("lbPerkReq", &UIPerkMenu::lbPerkReq);
  f.Add("rscItemObj", &UIPerkMenu::rscItemObj);
  f.Add("lbPerkPoint", &UIPerkMenu::lbPerkPoint);
  f.Add("butPurchaseObj", &UIPerkMenu::butPurchaseObj);
  f.Add("butCloseObj", &UIPerkMenu::butCloseObj);
  f.Add("layoutGroup", &UIPerkMenu::layoutGroup);
}

}  // namespace td
