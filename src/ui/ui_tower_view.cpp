/*
 * Drives the selected-tower panel from one handle, currentTower: Show_ sets it, Hide_ clears it,
 * and the handlers do nothing while it is empty. Awake wraps the widgets and parks the panel, then
 * Start attaches the callbacks to those wrapped buttons, so that order matters. Button presses,
 * hub events and the main control's hooks all end in Show_ or Hide_, which pair a fade with a move
 * on or off screen. Update keeps the open panel in step with a tower that changes under it, and in
 * touch layout currentState and currentUpgradeIndex carry the armed button between taps.
 */
#include "ui/ui_tower_view.h"

#include <string>

#include "core/game_control.h"
#include "core/resource_manager.h"
#include "core/velkin.h"
#include "fps/fps_control.h"
#include "paths/indicator_control.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui/ui.h"
#include "ui/ui_main_control.h"
#include "ui/ui_message.h"
#include "ui/tower_text.h"
#include "ui/ui_screens.h"
#include "units/unit_tower.h"

namespace td {

namespace {

// Seconds the panel fades out over, and then waits before it parks off
// screen.
constexpr float kTowerViewFade = 0.25f;

}  // namespace

namespace {

// Adds a group when the object has none, which is why Awake can use the panel's own group
// unchecked. A null object gives null, and ShowGroup accepts that for buttons the scene leaves
// out.
vk::ui::CanvasGroup* GroupOf(vk::GameObject* obj) {
  if (!obj) return nullptr;
  auto* g = obj->GetComponent<vk::ui::CanvasGroup>();
  return g ? g : obj->AddComponent<vk::ui::CanvasGroup>();
}

// The three fields must change together: OnHoverUpgradeButton reads alpha and OnUpgradeButton
// reads interactable to tell whether the button is offered.
void ShowGroup(vk::ui::CanvasGroup* g, bool on) {
  if (!g) return;
  g->alpha = on ? 1.0f : 0.0f;
  g->interactable = on;
  g->blocksRaycasts = on;
}

}  // namespace

// ============================================================ rules

bool UITowerView::CanSellNow(const UnitTower& tower) {
  // Of the construction states only Deconstructing blocks a sale, so a tower still being built or
  // upgraded can be sold if canBeSold allows it.
  return tower.canBeSold && !tower.IsDestroyed() && tower.construction != UnitTower::Construction_::Deconstructing;
}

bool UITowerView::OffersFPS(const UnitTower& tower) {
  if (!FPSControl::ActiveInScene() || tower.disableFPS) return false;
  // An ID of -1 rules the tower out only when the mode uses the tower's own weapon; otherwise the
  // availability check below decides alone.
  if (FPSControl::UseTowerWeapon() && tower.FPSWeaponID == -1) return false;
  return FPSControl::IsIDAvailable(tower.FPSWeaponID);
}

// ============================================================ set-up

void UITowerView::Awake() {
  // The latest panel to awake takes over the static entry points.
  instance = vk::Handle<UITowerView>(this);
  thisObj = gameObject();
  thisT = &thisObj->transform();
  canvasGroup = GroupOf(thisObj);
  // The panel starts both transparent and off screen; Show_ has to undo both.
  canvasGroup->alpha = 0;
  Park();
  butUpgrade1Canvas = GroupOf(butUpgradeObj1);
  butUpgrade2Canvas = GroupOf(butUpgradeObj2);
  butSell = UIButton(butSellObj);
  butUpgrade1 = UIButton(butUpgradeObj1);
  butUpgrade2 = UIButton(butUpgradeObj2);
}

void UITowerView::Start() {
  // One cost item per resource kind: the panel's own first, copies after it.
  const std::vector<Rsc>& rscList = ResourceManager::GetResourceList();
  // Item k stands for resource k, an order FillRscPanel relies on. With three resources the list
  // holds the scene's own item and then clones named Rsc2 and Rsc3; without rscItemObj it stays
  // empty.
  rscItemList.clear();
  for (std::size_t i = 0; i < rscList.size() && rscItemObj; ++i) {
    if (i == 0) rscItemList.emplace_back(rscItemObj);
    else rscItemList.push_back(UIObject::Clone(rscItemObj, "Rsc" + std::to_string(i + 1), glm::vec3(0)));
    // Taken after the insertion, since growing the vector would invalidate an earlier reference.
    UIObject& item = rscItemList.back();
    if (item.imgRoot) item.imgRoot->SetSprite(rscList[i].icon);
    if (item.label) item.label->SetText(std::to_string(rscList[i].value));
  }
  if (rscPanelObj) rscPanelObj->SetActive(false);
  // Recorded once as the reference for both sides; a later reading could pick up an x that
  // KeepPanelOnFreeSide had already mirrored.
  if (towerPanelRectT) towerPanelPosX = towerPanelRectT->transform().localPosition().x;

  // Every callback is attached: the handlers look at the layout the player
  // chose, so switching it in the options takes effect at once.
  butSell.SetCallback([this](vk::GameObject*) { OnHoverSellButton(); }, [this](vk::GameObject*) { OnExitSellButton(); },
                      [this](vk::GameObject*, int) { OnSellButton(); }, nullptr);
  butUpgrade1.SetCallback([this](vk::GameObject*) { OnHoverUpgradeButton1(); },
                          [this](vk::GameObject*) { OnExitUpgradeButton(); },
                          [this](vk::GameObject*, int) { OnUpgradeButton1(); }, nullptr);
  butUpgrade2.SetCallback([this](vk::GameObject*) { OnHoverUpgradeButton2(); },
                          [this](vk::GameObject*) { OnExitUpgradeButton(); },
                          [this](vk::GameObject*, int) { OnUpgradeButton2(); }, nullptr);
  if (butFPSObj)
    if (auto* b = butFPSObj->GetComponent<vk::ui::Button>()) b->AddOnClick([this] { OnFPSButton(); });
  if (sliderDrection) sliderDrection->AddOnValueChanged([this](float v) { OnDirectionSlider(v); });
  ClearState();
}

void UITowerView::OnEnable() {
  // An upgrading event goes through Show, so it switches the panel to the tower it carries, or
  // refreshes the one already shown.
  Velkin::onTowerUpgradingE.Subscribe(Velkin::TowerUpgradingHandler::Of<&UITowerView::OnTowerUpgrading>(this));
  Velkin::onTowerDestroyedE.Subscribe(Velkin::TowerDestroyedHandler::Of<&UITowerView::OnRemoveTower>(this));
  Velkin::onTowerSoldE.Subscribe(Velkin::TowerSoldHandler::Of<&UITowerView::OnRemoveTower>(this));
}

void UITowerView::OnDisable() {
  // Each handler is built from the same method and object as in OnEnable, so it matches its
  // subscription. A subscription added there needs its counterpart here, or the hub would keep
  // calling a disabled panel.
  Velkin::onTowerUpgradingE.Unsubscribe(Velkin::TowerUpgradingHandler::Of<&UITowerView::OnTowerUpgrading>(this));
  Velkin::onTowerDestroyedE.Unsubscribe(Velkin::TowerDestroyedHandler::Of<&UITowerView::OnRemoveTower>(this));
  Velkin::onTowerSoldE.Unsubscribe(Velkin::TowerSoldHandler::Of<&UITowerView::OnRemoveTower>(this));
}

void UITowerView::OnDestroy() {
  // A newer panel may have taken the slot, and its handle must survive this one's end.
  if (instance.get() == this) instance = {};
}

// ============================================================ show and hide

void UITowerView::Show(UnitTower& tower) {
  if (UITowerView* p = instance.get()) p->Show_(tower);
}
void UITowerView::Hide() {
  if (UITowerView* p = instance.get()) p->Hide_();
}
// Tells whether a tower is selected, not whether the panel is visible: it turns false as soon as a
// hide begins, while the fade still runs.
bool UITowerView::IsOn() { return instance && instance->currentTower; }
bool UITowerView::InScene() { return bool(instance); }

// The main control shows the panel for a tapped tower and hides it otherwise.
[[maybe_unused]] static const bool kTowerViewPlugged =
    (UIScreens::towerView = {&UITowerView::InScene, &UITowerView::Show, &UITowerView::Hide, &UITowerView::IsOn}, true);

void UITowerView::Show_(UnitTower& tower) {
  if (UIMainControl::InTouchMode()) {
    // A button armed for the previous tower must not stay armed, or the first tap on the new tower
    // would already carry the action out.
    ClearState();
    if (rscPanelObj) rscPanelObj->SetActive(false);
  }
  // Read before the handle changes: only a closed panel fades in, while moving from one tower to
  // another just swaps the contents.
  const bool wasOff = !currentTower;
  currentTower = vk::Handle<UnitTower>(&tower);
  // A hide moments ago must not park the panel that is now shown again.
  if (park_.valid()) {
    StopRoutine(park_);
    park_ = {};
  }
  UpdateDisplay();
  thisT->SetLocalPosition(glm::vec3(0));
  // Picks the side at once, so the panel does not first appear over the tower and jump on the next
  // Update.
  KeepPanelOnFreeSide();
  if (wasOff) UIMainControl::FadeIn(canvasGroup, 0.25f, nullptr);
}

void UITowerView::Hide_() {
  // A second hide finds no tower and stops here, so it starts no second fade or park.
  if (!thisObj->activeInHierarchy() || !currentTower) return;
  // Cleared before the fade, so presses on the still visible buttons find no tower to act on.
  currentTower = {};
  IndicatorControl::ClearRangeIndicator();
  UIMainControl::FadeOut(canvasGroup, kTowerViewFade, nullptr);
  park_ = StartRoutine(DelayedPark());
}

void UITowerView::Park() { thisT->SetLocalPosition(glm::vec3(0, kParkY, 0)); }

vk::Routine UITowerView::DelayedPark() {
  // Lasts as long as the fade; parking sooner would cut it short.
  co_await vk::WaitSeconds(kTowerViewFade);
  // Forgotten before the routine ends, so a later Show_ does not try to stop a finished one.
  park_ = {};
  Park();
}

void UITowerView::OnRemoveTower(UnitTower& tower) {
  // The hub reports every tower's removal, and only the selected one closes the panel.
  if (currentTower.get() == &tower) Hide_();
}

// ============================================================ display

void UITowerView::UpdateDisplay() {
  UnitTower* t = currentTower.get();
  if (!t) return;
  if (lbTowerName) lbTowerName->SetText(t->unitName);
  if (lbTowerLevel) lbTowerLevel->SetText("lvl" + std::to_string(t->GetLevel()));
  if (lbTowerDesp1) lbTowerDesp1->SetText(TowerStatsText(*t));
  if (lbTowerDesp2) lbTowerDesp2->SetText(t->desp);
  // Set without notifying, so showing the stored angle does not come back through
  // OnDirectionSlider as a player's change.
  if (sliderDrection) sliderDrection->SetValueWithoutNotify(t->dirScanAngle);
  if (directionControlObj) directionControlObj->SetActive(t->directionalTargeting);
  UpdateUpgradeButton();
  if (butSellObj) butSellObj->SetActive(CanSellNow(*t));
  if (butFPSObj) butFPSObj->SetActive(OffersFPS(*t));
}

void UITowerView::UpdateUpgradeButton() {
  UnitTower* t = currentTower.get();
  if (!t) return;
  if (t->IsInConstruction()) {
    // Remembered so that Update can notice the end of construction and bring the buttons back.
    towerInConstruction = true;
    ShowGroup(butUpgrade1Canvas, false);
    ShowGroup(butUpgrade2Canvas, false);
    return;
  }
  towerInConstruction = false;
  // The count opens the buttons in order: 0 hides both, 1 shows the first, 2 shows both.
  const int n = t->ReadyToBeUpgrade();
  ShowGroup(butUpgrade1Canvas, n >= 1);
  ShowGroup(butUpgrade2Canvas, n >= 2);
  // After its last level a tower turns into another kind: each button says which.
  const bool lastLevel = t->currentActiveStat >= int(t->stats.size()) - 1;
  UIButton* buttons[] = {&butUpgrade1, &butUpgrade2};
  for (std::size_t i = 0; i < 2; ++i) {
    // With three stats the last level is currentActiveStat 2. If nextLevelTowerList then has one
    // entry, the first button carries that tower's name and the second falls back to "Upgrade", as
    // it does for a null entry.
    const UnitTower* next = lastLevel && i < t->nextLevelTowerList.size() ? t->nextLevelTowerList[i] : nullptr;
    buttons[i]->SetText(next ? next->unitName : "Upgrade");
  }
}

void UITowerView::Update() {
  UnitTower* t = currentTower.get();
  if (!t) return;
  // Repeated each frame because camera movement can carry the tower across the middle of the
  // screen.
  KeepPanelOnFreeSide();
  // Runs once per construction, since the refresh clears the flag.
  if (towerInConstruction && !t->IsInConstruction()) UpdateUpgradeButton();
  // A tower that began its teardown (or fell) since the panel opened no
  // longer offers its sale.
  if (butSellObj && butSellObj->activeSelf() && !CanSellNow(*t)) butSellObj->SetActive(false);
}

// Escape hides the panel once every panel's frame has run, so the main
// control, which looks at IsOn, does not also take it for a pause.
void UITowerView::LateUpdate() {
  if (currentTower && vk::Input::instance && vk::Input::instance->GetKeyDown(vk::Key::Escape) &&
      !UI::EscapeTakenAbove())
    Hide_();
}

void UITowerView::KeepPanelOnFreeSide() {
  UnitTower* t = currentTower.get();
  vk::Camera* cam = vk::Camera::main();
  if (!t || !cam || !towerPanelRectT) return;
  const float screenX = cam->WorldToScreenPoint(t->transform().position()).x;
  glm::vec3 p = towerPanelRectT->transform().localPosition();
  // With a start x of 300 on a screen 1920 wide, a tower at 1200 puts the panel at -300, and one
  // at 960 or less puts it at 300. This holds only if the scene places the panel on the right.
  p.x = screenX > float(vk::Screen::width() / 2) ? -towerPanelPosX : towerPanelPosX;
  towerPanelRectT->transform().SetLocalPosition(p);
}

// ============================================================ cost panel

void UITowerView::FillRscPanel(const std::vector<int>& list) {
  // A short list is padded with zeros and surplus entries are ignored: {50} on three items reads
  // 50, 0, 0.
  for (std::size_t k = 0; k < rscItemList.size(); ++k)
    if (rscItemList[k].label) rscItemList[k].label->SetText(std::to_string(k < list.size() ? list[k] : 0));
}

void UITowerView::OnHoverSellButton() {
  UnitTower* t = currentTower.get();
  // In touch layout the cost panel belongs to the armed button, so hovering neither opens it here
  // nor closes it in OnExitSellButton.
  if (!t || UIMainControl::InTouchMode()) return;
  FillRscPanel(t->GetValue());
  if (rscPanelObj) rscPanelObj->SetActive(true);
}

void UITowerView::OnExitSellButton() {
  if (!UIMainControl::InTouchMode() && rscPanelObj) rscPanelObj->SetActive(false);
}

void UITowerView::OnHoverUpgradeButton(int index) {
  UnitTower* t = currentTower.get();
  if (!t || UIMainControl::InTouchMode()) return;
  vk::ui::CanvasGroup* g = index == 0 ? butUpgrade1Canvas : butUpgrade2Canvas;
  // A button hidden by ShowGroup has no cost to show.
  if (g && g->alpha < 1) return;
  FillRscPanel(t->GetCost(index));
  if (rscPanelObj) rscPanelObj->SetActive(true);
}

// Sale and upgrades share one cost panel, so leaving either kind of button closes it the same way.
void UITowerView::OnExitUpgradeButton() { OnExitSellButton(); }

// ============================================================ actions

void UITowerView::SetHighlight(UIButton& button, bool on) { button.SetHighlight(on); }

// Leaves the cost panel as it is, so callers hide or refill it themselves. The upgrade index may
// go stale because it is read only in state 2.
void UITowerView::ClearState() {
  currentState = 0;
  SetHighlight(butSell, false);
  SetHighlight(butUpgrade1, false);
  SetHighlight(butUpgrade2, false);
}

void UITowerView::OnSellButton() {
  UnitTower* t = currentTower.get();
  // Only a tower that can be sold now; the hide below clears the tower, so
  // a second press in the same frame finds nothing to sell.
  if (!t || !CanSellNow(*t)) return;
  if (UIMainControl::InTouchMode()) {
    // Saved before ClearState zeroes it. From state 0 or 2 the tap arms the sale and returns; from
    // state 1 it falls through and sells.
    const int state = currentState;
    ClearState();
    if (state != 1) {
      FillRscPanel(t->GetValue());
      if (rscPanelObj) rscPanelObj->SetActive(true);
      currentState = 1;
      SetHighlight(butSell, true);
      return;
    }
    if (rscPanelObj) rscPanelObj->SetActive(false);
  }
  t->Sell();
  // If the sale's own event has already hidden the panel, this call returns at once.
  Hide_();
}

// Moves the highlight and the cost to one upgrade button but leaves currentState alone; the caller
// must have set it to 2.
void UITowerView::ArmUpgrade(int index) {
  UnitTower* t = currentTower.get();
  SetHighlight(butSell, false);
  SetHighlight(index == 0 ? butUpgrade2 : butUpgrade1, false);
  if (t) FillRscPanel(t->GetCost(index));
  if (rscPanelObj) rscPanelObj->SetActive(true);
  currentUpgradeIndex = index;
  SetHighlight(index == 0 ? butUpgrade1 : butUpgrade2, true);
}

void UITowerView::OnUpgradeButton(int index) {
  UnitTower* t = currentTower.get();
  if (!t) return;
  vk::ui::CanvasGroup* g = index == 0 ? butUpgrade1Canvas : butUpgrade2Canvas;
  if (g && !g->interactable) return;
  if (UIMainControl::InTouchMode()) {
    // Tapping the first, second and second button again arms index 0, moves the arming to index 1,
    // then upgrades with index 1. An armed sale is dropped by the first of these taps.
    if (currentState != 2) {
      currentState = 2;
      ArmUpgrade(index);
      return;
    }
    if (currentUpgradeIndex != index) {
      ArmUpgrade(index);
      return;
    }
    ClearState();
    if (rscPanelObj) rscPanelObj->SetActive(false);
  }
  // The returned text is shown to the player when there is any. The panel stays open either way.
  const std::string msg = t->Upgrade(index);
  if (!msg.empty()) UIMessage::DisplayMessage(msg);
}

void UITowerView::OnDirectionSlider(float value) {
  // The conversion drops the fraction, so 89.9 becomes 89 degrees.
  if (UnitTower* t = currentTower.get()) t->ChangeScanAngle(int(value));
}

void UITowerView::OnFPSButton() {
  UnitTower* t = currentTower.get();
  if (!t) return;
  FPSControl::Show(*t);
  Hide_();
}

// These are the widgets the scene supplies; the wrapped buttons, canvas groups and item list are
// missing because Awake and Start build them. The strings are lookup names, so their spelling has
// to agree with the scene's, sliderDrection included.
VK_REGISTER_COMPONENT(td::UITowerView, f) {
  f.Add("towerPanelRectT", &UITowerView::towerPanelRectT);
  f.Add("lbTowerName", &UITowerView::lbTowerName);
  f.Add("lbTowerLevel", &UITowerView::lbTowerLevel);
  f.Add("lbTowerDesp1", &UITowerView::lbTowerDesp1);
  f.Add("lbTowerDesp2", &UITowerView::lbTowerDesp2);
  f.Add("butUpgradeObj1", &UITowerView::butUpgradeObj1);
  f.Add("butUpgradeObj2", &UITowerView::butUpgradeObj2);
  f.Add("butSellObj", &UITowerView::butSellObj);
  f.Add("butFPSObj", &UITowerView::butFPSObj);
  f.Add("directionControlObj", &UITowerView::directionControlObj);
  f.Add("sliderDrection", &UITowerView::sliderDrection);
  f.Add("rscPanelObj", &UITowerView::rscPanelObj);
  f.Add("rscItemObj", &UITowerView::rscItemObj);
}

}  // namespace td
