/*
 * Runs the build bar, from making its buttons to handing a chosen tower kind to BuildManager.
 * Start makes a button per listed tower at the same index, and that index is used for costs,
 * samples and build calls alike. Show_ copies a build point, picks the buttons it allows and
 * brings the bar on screen; a press then ends in OnTowerButton, or in StartDragPlacement when
 * Update sees the held pointer leave the interface. Both paths drop the build point and hide the
 * bar on success, and show the returned message on refusal. The on_ flag and parkSerial_ keep
 * overlapping shows and hides in order.
 */
#include "ui/ui_build_button.h"

#include "core/resource_manager.h"
#include "core/velkin.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/ui_main_control.h"
#include "ui/ui_message.h"
#include "units/unit_tower.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace td {

namespace {

constexpr float kBuildBarFade = 0.25f;                    // seconds the bar takes to fade in or out
const glm::vec3 kBuildBarParked(0.0f, 99999.0f, 0.0f);    // where the bar waits off screen
constexpr float kPieCutOff = 120.0f;              // degrees left free below the build point
constexpr float kPieSize = 50.0f;                 // interface units
constexpr float kPieButtonScale = 0.6f;           // fanned buttons are drawn smaller than the row's

// Null covers both an index out of range and a listed tower that is not a UnitTower.
UnitTower* TowerAt(int index) {
  const std::vector<BuildableTower*> list = BuildManager::GetTowerList();
  if (index < 0 || index >= int(list.size())) return nullptr;
  return dynamic_cast<UnitTower*>(list[std::size_t(index)]);
}

UnitTower* SampleAt(int index) { return dynamic_cast<UnitTower*>(BuildManager::GetSampleTower(index)); }

// Prefers the sample's cost and falls back to the listed tower. With neither, the list is empty
// and the button shows no price.
std::vector<int> CostOf(int index) {
  if (UnitTower* s = SampleAt(index)) return s->GetCost();
  if (UnitTower* t = TowerAt(index)) return t->GetCost();
  return {};
}

bool UsesDrag() { return BuildManager::UseDragNDrop(); }

// A finger missing from the touch list counts as released, as does one whose touch ended or was
// cancelled in this frame.
bool FingerHeld(const vk::Input& in, int finger) {
  for (const vk::Touch& t : in.touches())
    if (t.fingerId == finger) return t.phase != vk::TouchPhase::Ended && t.phase != vk::TouchPhase::Cancelled;
  return false;
}

}  // namespace

// Copies just the designer-set fields; the buttons, the build point and the press state are left
// for the copy to build for itself.
UIBuildButton::UIBuildButton(const UIBuildButton& o)
    : Component(o),
      layoutGroup(o.layoutGroup),
      buttonObjList(o.buttonObjList),
      butCancelObj(o.butCancelObj),
      tooltipObj(o.tooltipObj),
      lbTooltipName(o.lbTooltipName),
      lbTooltipDesp(o.lbTooltipDesp),
      tooltipRscObjList(o.tooltipRscObjList) {}

// ============================================================ called once at start

void UIBuildButton::Awake() {
  instance = this;
  thisObj = gameObject();
  rectT = GetComponent<vk::ui::RectTransform>();
  canvasGroup = GetComponent<vk::ui::CanvasGroup>();
  // Start and the fades use this group without a check, so it must exist from here on.
  if (!canvasGroup) canvasGroup = gameObject()->AddComponent<vk::ui::CanvasGroup>();
  if (tooltipObj) {
    tooltipCanvasG = tooltipObj->GetComponent<vk::ui::CanvasGroup>();
    if (!tooltipCanvasG) tooltipCanvasG = tooltipObj->AddComponent<vk::ui::CanvasGroup>();
  }
}

void UIBuildButton::OnEnable() {
  Velkin::onNewBuildableTowerE.Subscribe(Velkin::NewBuildableTowerHandler::Of<&UIBuildButton::OnNewBuildableTower>(this));
  Velkin::onDragNDropE.Subscribe(Velkin::DragNDropHandler::Of<&UIBuildButton::OnDragNDrop>(this));
  Velkin::onResourceE.Subscribe(Velkin::ResourceHandler::Of<&UIBuildButton::OnResourceChanged>(this));
}

// Mirrors OnEnable handler for handler, so a disabled bar gets no tower, drag or resource events.
void UIBuildButton::OnDisable() {
  Velkin::onNewBuildableTowerE.Unsubscribe(Velkin::NewBuildableTowerHandler::Of<&UIBuildButton::OnNewBuildableTower>(this));
  Velkin::onDragNDropE.Unsubscribe(Velkin::DragNDropHandler::Of<&UIBuildButton::OnDragNDrop>(this));
  Velkin::onResourceE.Unsubscribe(Velkin::ResourceHandler::Of<&UIBuildButton::OnResourceChanged>(this));
}

void UIBuildButton::OnDestroy() {
  // Leaves the instance alone if another bar has claimed it since.
  if (instance.get() == this) instance.Reset();
}

void UIBuildButton::Start() {
  if (!BuildManager::GetInstance() || buttonObjList.empty() || !buttonObjList.front()) {
    gameObject()->SetActive(false);
    return;
  }
  const std::vector<BuildableTower*> towers = BuildManager::GetTowerList();
  // A listed tower that fails the cast still gets a button, without an icon. Skipping it would
  // shift later buttons away from their tower indices.
  for (int i = 0; i < int(towers.size()); ++i) MakeButton(i, dynamic_cast<UnitTower*>(towers[std::size_t(i)]));
  // With no towers nothing has wrapped the scene's first button, so it is hidden here.
  if (towers.empty()) buttonObjList.front()->SetActive(false);

  // A point-and-build bar starts transparent, off screen and with on_ still false, so a Hide_
  // before the first Show_ starts no fade. Its buttons stay off until UpdateActiveBuildButtonList
  // picks those for a build point.
  if (!UsesDrag()) {
    canvasGroup->alpha = 0.0f;
    transform().SetLocalPosition(kBuildBarParked);
    if (UIMainControl::UsePieMenu()) {
      // An active row layout would compete with UpdatePieLayout over the button positions.
      if (layoutGroup) layoutGroup->SetEnabled(false);
      if (tooltipObj) tooltipObj->transform().SetLocalPosition(tooltipObj->transform().localPosition() + glm::vec3(0, -60, 0));
    }
    for (UIButton& b : buttonList) b.rootObj->SetActive(false);
  } else {
    on_ = true;
  }

  const std::vector<Rsc>& rsc = ResourceManager::GetResourceList();
  if (!tooltipRscObjList.empty() && tooltipRscObjList.front()) {
    for (int i = 0; i < int(rsc.size()); ++i) {
      // The first item reuses the scene's object and the rest are clones, so the second resource
      // gets "Rsc2". Items keep the order of the resource list, which ShowTooltip relies on to
      // match them with cost entries.
      UIObject item = i == 0 ? UIObject(tooltipRscObjList.front())
                             : UIObject::Clone(tooltipRscObjList.front(), fmt::format("Rsc{}", i + 1));
      item.SetIcon(rsc[std::size_t(i)].icon);
      tooltipRscItemList.push_back(item);
    }
    if (rsc.empty()) tooltipRscObjList.front()->SetActive(false);
  }

  if (butCancelObj) {
    // StartDragPlacement hides the bar in these levels. A cancel button left under it would fade
    // and be parked along with it, so it moves up to the bar's parent.
    if (!UsesDrag()) {
      // Drags from the bar of a point-and-build level are cancelled the same way.
      butCancelObj->SetParent(gameObject()->parent(), false);
    }
    butCancelCanvasG = butCancelObj->GetComponent<vk::ui::CanvasGroup>();
    if (!butCancelCanvasG) butCancelCanvasG = butCancelObj->AddComponent<vk::ui::CanvasGroup>();
    // Later siblings draw over earlier ones, so the last place keeps the button on top. Among four
    // children that is index 3.
    butCancelObj->transform().SetSiblingIndex(butCancelObj->transform().parent()->childCount() - 1);
    if (auto* b = butCancelObj->GetComponent<vk::ui::Button>()) b->AddOnClick([] {
      if (UIBuildButton* bb = GetInstance()) bb->OnCancelBuildButton();
    });
    // Hides the cancel button; it needs the canvas group found above, since OnDragNDrop returns
    // early without one.
    OnDragNDrop(false);
  }
  if (tooltipObj) tooltipObj->SetActive(false);
  UpdateAffordable();
}

// One button: the kind's icon and its cost in coins (gears beside, when
// it costs any); pressing and releasing on it builds, leaving the bar with
// it held starts a placement by drag.
void UIBuildButton::MakeButton(int index, UnitTower* tower) {
  vk::GameObject* first = buttonObjList.front();
  UIButton b = index == 0 ? UIButton(first) : UIButton::Clone(first, fmt::format("BuildButton{}", index + 1));
  if (tower) b.SetIcon(tower->iconSprite);
  const std::vector<int> cost = CostOf(index);
  // The first cost entry goes on the main label and the second on the alternate one, where zero is
  // left blank: a cost of 30 and 0 shows just "30".
  b.SetText(cost.empty() ? "" : fmt::format("{}", cost[0]));
  if (b.labelAlt) b.labelAlt->SetText(cost.size() > 1 && cost[1] > 0 ? fmt::format("{}", cost[1]) : "");
  b.SetHighlight(false);
  vk::Handle<UIBuildButton> self(this);
  auto enter = [self](vk::GameObject* g) {
    if (UIBuildButton* bb = self.get(); bb && !UIMainControl::InTouchMode()) bb->OnHoverButton(g);
  };
  auto exit = [self](vk::GameObject* g) {
    if (UIBuildButton* bb = self.get(); bb && !UIMainControl::InTouchMode()) bb->OnExitButton(g);
  };
  // Drag levels act on the press itself. Elsewhere the press is only recorded, because it may
  // still become a build on release or a drag in Update.
  auto down = [self](vk::GameObject* g, int pointer) {
    UIBuildButton* bb = self.get();
    if (!bb) return;
    if (UsesDrag()) {
      bb->OnTowerButton(g, pointer);
    } else {
      bb->pressedButton_ = bb->IndexOf(g);
      bb->pressedPointer_ = pointer;
    }
  };
  // Builds only when the release lands on the button that was pressed. Once Update has dropped the
  // press, pressedButton_ is -1 and matches no index. It is cleared before the build so that
  // Update cannot also turn the same press into a drag.
  auto up = [self](vk::GameObject* g, int) {
    UIBuildButton* bb = self.get();
    if (!bb || UsesDrag() || bb->pressedButton_ != bb->IndexOf(g)) return;
    bb->pressedButton_ = -1;
    bb->OnTowerButton(g, bb->pressedPointer_);
  };
  b.SetCallback(enter, exit, down, up);
  buttonList.push_back(b);
}

// Returns 0 for an unknown object too, so callers should pass only the root of a button in the
// list.
int UIBuildButton::IndexOf(vk::GameObject* butObj) const {
  for (int i = 0; i < int(buttonList.size()); ++i)
    if (buttonList[std::size_t(i)].rootObj == butObj) return i;
  return 0;
}

// ============================================================ showing and hiding

void UIBuildButton::Show(const BuildInfo* info) {
  if (UIBuildButton* bb = GetInstance(); bb && bb->gameObject()->activeInHierarchy()) bb->Show_(info);
}

void UIBuildButton::Hide() {
  if (UIBuildButton* bb = GetInstance(); bb && bb->gameObject()->activeInHierarchy()) bb->Hide_();
}

bool UIBuildButton::IsOn() {
  const UIBuildButton* bb = GetInstance();
  return bb && bb->on_ && bb->gameObject()->activeInHierarchy();
}

void UIBuildButton::Show_(const BuildInfo* info) {
  if (!UsesDrag()) {
    if (!info) return;
    // Clears the armed button before the build point changes. Otherwise the first tap at the new
    // point could pass for the second tap and build at once.
    ClearTouchModeButton();
    // Keeps a copy, so the caller's pointer need not stay valid after the call.
    buildInfo = *info;
    UpdateActiveBuildButtonList();
    // UpdateActiveBuildButtonList has already hidden the bar in this case.
    if (activeButtonList.empty()) return;
  }
  ++parkSerial_;  // a hide still waiting to park the bar no longer does
  on_ = true;
  transform().SetLocalPosition(glm::vec3(0.0f));
  // Needs on_ set, as it returns early otherwise. Running it before the fade puts the fan in place
  // before the bar becomes visible.
  UpdatePieLayout();
  UpdateAffordable();
  UIMainControl::FadeIn(canvasGroup, kBuildBarFade, gameObject());
}

void UIBuildButton::Hide_() {
  if (UIMainControl::InTouchMode()) ClearTouchModeButton();
  if (!UsesDrag()) {
    BuildManager::ClearSampleTower();
    if (tooltipObj) tooltipObj->SetActive(false);
  }
  // The sample and tooltip above are cleared even when the bar is already off, but a second hide
  // must not start another fade and park.
  if (!on_) return;
  on_ = false;
  UIMainControl::FadeOut(canvasGroup, kBuildBarFade);
  StartRoutine(ParkAfter(kBuildBarFade));
}

vk::Routine UIBuildButton::ParkAfter(float seconds) {
  // Remembers its own serial and moves the bar only if no Show_ or later hide has raised the
  // counter during the wait.
  const int serial = ++parkSerial_;
  co_await vk::WaitSeconds(seconds);
  if (serial == parkSerial_) transform().SetLocalPosition(kBuildBarParked);
}

// The buttons of the kinds the build point takes, in the build manager's
// order; the bar hides itself when it has none to offer.
void UIBuildButton::UpdateActiveBuildButtonList() {
  activeButtonList.clear();
  if (buildInfo) {
    // Ids without a button are dropped: with four buttons, 0, 2 and 7 leave 0 and 2. The order of
    // the build point's list is kept, and the fan hands out its places in that order.
    for (int id : buildInfo->availableTowerIDList)
      if (id >= 0 && id < int(buttonList.size())) activeButtonList.push_back(id);
  }
  for (int i = 0; i < int(buttonList.size()); ++i) {
    const bool on = std::find(activeButtonList.begin(), activeButtonList.end(), i) != activeButtonList.end();
    buttonList[std::size_t(i)].SetActive(on);
  }
  if (activeButtonList.empty()) Hide_();
}

// A kind the player cannot pay for now is dimmed.
void UIBuildButton::UpdateAffordable() {
  for (int i = 0; i < int(buttonList.size()); ++i) {
    const UIButton& b = buttonList[std::size_t(i)];
    if (!b.imgDisHighlight) continue;
    // A result of -1 is taken as affordable and any other as a shortage.
    const bool short_ = ResourceManager::HasSufficientResource(CostOf(i)) != -1;
    if (b.imgDisHighlight->activeSelf() != short_) b.imgDisHighlight->SetActive(short_);
  }
}

void UIBuildButton::OnResourceChanged(const std::vector<int>&) { UpdateAffordable(); }

// ============================================================ called every frame

void UIBuildButton::Update() {
  // Repeated each frame so the fan stays on its build point when the camera moves.
  UpdatePieLayout();
  if (pressedButton_ < 0) return;
  const vk::Input* in = vk::Input::instance;
  if (!in) return;
  // The press ended somewhere else without a release on the button.
  const bool held = pressedPointer_ < 0 ? in->GetMouseButton(0) : FingerHeld(*in, pressedPointer_);
  // Drops the press without building. A release on the button has to reach the up callback before
  // this check sees the pointer up, or the build is lost.
  if (!held) {
    pressedButton_ = -1;
    return;
  }
  if (!UI::IsCursorOnUI(pressedPointer_)) {
    // The index is saved and the press cleared first, so one press starts at most one drag.
    const int index = pressedButton_;
    pressedButton_ = -1;
    StartDragPlacement(index, pressedPointer_);
  }
}

// A button carried off the bar: the kind's sample follows the pointer and
// goes down where it is let go.
void UIBuildButton::StartDragPlacement(int index, int pointerID) {
  // Removes the armed highlight, the standing sample and the tooltip before the drag starts, as
  // they belong to the build point and not to the dragged tower.
  ClearTouchModeButton();
  BuildManager::ClearSampleTower();
  if (tooltipObj) tooltipObj->SetActive(false);
  const std::string msg = BuildManager::StartDragNDrop(index, pointerID);
  if (!msg.empty()) {
    UIMessage::DisplayMessage(msg);
    return;
  }
  // Reached only when the drag was accepted; a refusal returns earlier and leaves the bar and its
  // build point as they were.
  buildInfo.reset();
  if (!UsesDrag()) Hide_();
}

void UIBuildButton::UpdatePieLayout() {
  if (UsesDrag() || !UIMainControl::UsePieMenu() || !buildInfo || !on_ || !rectT) return;
  const vk::Camera* cam = vk::Camera::main();
  if (!cam) return;
  // Screen pixels are scaled to interface units and then shifted by the rect's lower-left corner.
  // Pixel (960, 540) with a scale factor of 0.5 and a rect minimum of (-400, -300) gives a centre
  // of (80, -30).
  const glm::vec3 sp = cam->WorldToScreenPoint(buildInfo->position);
  // The bar's own space has its origin at its pivot; the centre is counted
  // from the screen's lower-left corner.
  const glm::vec2 centre = glm::vec2(sp) * UIMainControl::GetScaleFactor() + rectT->rect().min;
  const std::vector<glm::vec2> places = PiePositions(centre, int(activeButtonList.size()));
  for (std::size_t j = 0; j < activeButtonList.size(); ++j) {
    vk::Transform* t = buttonList[std::size_t(activeButtonList[j])].rootT;
    t->SetLocalPosition(glm::vec3(places[j], 0.0f));
    // The exact comparison holds because the scale is set from this same constant, so later frames
    // skip the write.
    if (t->localScale().x != kPieButtonScale) t->SetLocalScale(glm::vec3(kPieButtonScale));
  }
}

std::vector<glm::vec2> UIBuildButton::PiePositions(glm::vec2 c, int n) {
  std::vector<glm::vec2> out;
  if (n <= 0) return out;
  // One button sits 50 units above the centre, and two sit 50 units to either side, raised by 10.
  // Three or more share an arc.
  if (n == 1) {
    out.push_back(c + glm::vec2(0, kPieSize));
  } else if (n <= 2) {
    out.push_back(c + glm::vec2(kPieSize, 10));
    out.push_back(c + glm::vec2(-kPieSize, 10));
  } else {
    // The radius grows with the count to keep neighbours apart: 52.5 units for three buttons, 105
    // for six.
    const float r = float(n) * 0.35f * kPieSize;
    // With a gap, n buttons span n - 1 steps, from one edge of it to the other. A full circle
    // needs n steps, or the last button would land on the first.
    const int k = kPieCutOff > 0 ? 1 : 0;
    const float step = (360.0f - kPieCutOff) / float(n - k);
    for (int j = 0; j < n; ++j) {
      // Angles run from straight down, through the right, to the top. Three buttons get 60, 180
      // and 300 degrees: lower right, straight above and lower left. The 60 is half of kPieCutOff
      // and centres the gap below, so change the two together.
      const float a = glm::radians(60.0f + float(j) * step);
      out.push_back(c + glm::vec2(r * std::sin(a), -r * std::cos(a)));
    }
  }
  return out;
}

// ============================================================ the buttons

void UIBuildButton::ShowTooltip(int index) {
  UnitTower* sample = SampleAt(index);
  if (!sample || !tooltipObj) return;
  if (lbTooltipName) lbTooltipName->SetText(sample->unitName);
  if (lbTooltipDesp) lbTooltipDesp->SetText(sample->desp);
  const std::vector<int> cost = sample->GetCost();
  // Resources beyond the end of the cost list show 0, so a cost of 30 alone reads "30" and "0"
  // across two items.
  for (std::size_t i = 0; i < tooltipRscItemList.size(); ++i)
    tooltipRscItemList[i].SetText(fmt::format("{}", i < cost.size() ? cost[i] : 0));
  if (tooltipCanvasG) tooltipCanvasG->alpha = 1.0f;
  tooltipObj->SetActive(true);
  // Only a point-and-build level with a build point has a tile for the sample to stand on;
  // elsewhere just the text is shown.
  if (!UsesDrag() && buildInfo) BuildManager::ShowSampleTower(index, &*buildInfo);
}

void UIBuildButton::OnHoverButton(vk::GameObject* butObj) { ShowTooltip(IndexOf(butObj)); }

// Undoes both effects of ShowTooltip, the panel and the sample on the tile.
void UIBuildButton::OnExitButton(vk::GameObject*) {
  if (tooltipObj) tooltipObj->SetActive(false);
  if (!UsesDrag()) BuildManager::ClearSampleTower();
}

void UIBuildButton::OnTowerButton(vk::GameObject* butObj, int pointerID) {
  const int index = IndexOf(butObj);
  // The first tap arms a button and returns, and a tap on another one moves the highlight there.
  // Only a tap on the armed button falls through to the build below.
  if (UIMainControl::InTouchMode() && !UsesDrag()) {
    if (currentButtonID >= 0) buttonList[std::size_t(currentButtonID)].SetHighlight(false);
    if (currentButtonID != index) {
      currentButtonID = index;
      buttonList[std::size_t(index)].SetHighlight(true);
      ShowTooltip(index);
      return;
    }
    // Takes the sample off the tile before the real tower is asked for.
    ClearTouchModeButton();
  }
  const std::string msg = BuildManager::BuildTower(index, buildInfo ? &*buildInfo : nullptr, pointerID);
  // An empty message means success. After a refusal the build point and the bar stay, so the
  // player can pick again.
  if (msg.empty()) {
    if (!UsesDrag()) {
      buildInfo.reset();
      Hide_();
    }
  } else {
    UIMessage::DisplayMessage(msg);
  }
}

void UIBuildButton::ClearTouchModeButton() {
  // The range check lets this run with nothing armed, as Show_ and StartDragPlacement do.
  if (currentButtonID >= 0 && currentButtonID < int(buttonList.size()))
    buttonList[std::size_t(currentButtonID)].SetHighlight(false);
  currentButtonID = -1;
  if (tooltipObj) tooltipObj->SetActive(false);
  if (!UsesDrag()) BuildManager::ClearSampleTower();
}

// Leaves hiding the button to OnDragNDrop.
void UIBuildButton::OnCancelBuildButton() { BuildManager::ExitDragNDrop(); }

// The cancel button shows while a tower is being dragged into place.
void UIBuildButton::OnDragNDrop(bool flag) {
  if (!butCancelCanvasG) return;
  butCancelCanvasG->alpha = flag ? 1.0f : 0.0f;
  butCancelCanvasG->interactable = flag;
  butCancelCanvasG->blocksRaycasts = flag;
}

void UIBuildButton::OnNewBuildableTower(UnitTower& tower) {
  if (buttonObjList.empty() || !buttonObjList.front()) return;
  // The next free position becomes the tower's index, which assumes the build manager lists the
  // new tower last.
  const int index = int(buttonList.size());
  MakeButton(index, &tower);
  // Stays off until the next Show_ decides whether its build point takes this kind.
  if (!UsesDrag()) buttonList.back().rootObj->SetActive(false);
  // A new clone under the bar would come after the cancel button and draw over it. In
  // point-and-build levels Start has moved that button out of the bar, so its place is left alone.
  if (butCancelObj && butCancelObj->transform().parent() == &transform())
    butCancelObj->transform().SetSiblingIndex(transform().childCount() - 1);
  UpdateAffordable();
}

// ============================================================ designer-set fields

VK_REGISTER_COMPONENT(UIBuildButton, f) {
  f.Add("layoutGroup", &UIBuildButton::layoutGroup);
  // Both list names bind to the raw scene objects; the wrapped lists of the same names are filled
  // in Start.
  f.Add("buttonList", &UIBuildButton::buttonObjList);
  f.Add("butCancelObj", &UIBuildButton::butCancelObj);
  f.Add("tooltipObj", &UIBuildButton::tooltipObj);
  f.Add("lbTooltipName", &UIBuildButton::lbTooltipName);
  f.Add("lbTooltipDesp", &UIBuildButton::lbTooltipDesp);
  f.Add("tooltipRscItemList", &UIBuildButton::tooltipRscObjList);
}

}  // namespace td
