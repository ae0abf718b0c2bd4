/*
 * Feeds a bar of ability buttons from AbilityManager and turns presses on them into ability
 * selections. Start makes a button per listed ability and OnNewAbility appends more, so a position
 * in buttonList doubles as the index handed to AbilityManager. Presses go through OnAbilityButton
 * to SelectAbility; events come back the other way, switching the cancel button and starting a
 * countdown routine for an activated ability. Show and Hide share parkSerial_, which lets a later
 * call overrule a delayed move off screen. Awake has to run first, since it sets the instance and
 * the canvas group that the fades use.
 */
#include "ui/ui_ability_button.h"

#include "abilities/ability_manager.h"
#include "core/velkin.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui/ui_main_control.h"
#include "ui/ui_message.h"
#include "ui/ui_text.h"

#include <fmt/format.h>

#include <cmath>

namespace td {

namespace {

// Seconds of game time between refreshes of a cooling ability's countdown.
constexpr double kCooldownLabelRefresh = 0.05;

}  // namespace

namespace {
constexpr float kAbilityBarFade = 0.25f;
const glm::vec3 kAbilityBarParked(-5000.0f, -5000.0f, 0.0f);

// Minutes round down and seconds round up, so 90 gives "1m" and 3.2 gives "4s". Exactly 60 still
// counts as seconds and gives "60s". Rounding up keeps "0s" from showing while any time remains.
void WriteCooldown(vk::ui::Text* label, float seconds) {
  if (seconds > 60) {
    SetLabelF(label, "{:.0f}m", std::floor(seconds / 60.0f));
  } else {
    SetLabelF(label, "{:.0f}s", std::ceil(seconds));
  }
}
}  // namespace

// Copies just the designer-set fields. Buttons, canvas groups, the armed index and the park serial
// belong to one live panel, so a copy starts with their defaults and fills them in its own Awake
// and Start.
UIAbilityButton::UIAbilityButton(const UIAbilityButton& o)
    : Component(o),
      energyBar(o.energyBar),
      lbEnergy(o.lbEnergy),
      lbSelectTargetObj(o.lbSelectTargetObj),
      buttonObjList(o.buttonObjList),
      butCancelObj(o.butCancelObj),
      tooltipObj(o.tooltipObj),
      lbTooltipName(o.lbTooltipName),
      lbTooltipDesp(o.lbTooltipDesp),
      tooltipRscObj(o.tooltipRscObj) {}

void UIAbilityButton::Awake() {
  instance = this;
  thisObj = gameObject();
  rectT = GetComponent<vk::ui::RectTransform>();
  canvasGroup = GetComponent<vk::ui::CanvasGroup>();
  // Show and Hide pass this group to the fades without a check, so one is added when the scene has
  // none.
  if (!canvasGroup) canvasGroup = gameObject()->AddComponent<vk::ui::CanvasGroup>();
  if (tooltipObj) {
    tooltipCanvasG = tooltipObj->GetComponent<vk::ui::CanvasGroup>();
    if (!tooltipCanvasG) tooltipCanvasG = tooltipObj->AddComponent<vk::ui::CanvasGroup>();
    tooltipCanvasG->alpha = 0.0f;
  }
  transform().SetLocalPosition(glm::vec3(0.0f));
}

void UIAbilityButton::OnEnable() {
  Velkin::onAbilityActivatedE.Subscribe(Velkin::AbilityActivatedHandler::Of<&UIAbilityButton::OnAbilityActivated>(this));
  Velkin::onNewAbilityE.Subscribe(Velkin::NewAbilityHandler::Of<&UIAbilityButton::OnNewAbility>(this));
  Velkin::onAbilitySelectingTargetE.Subscribe(
      Velkin::AbilityTargetSelectModeHandler::Of<&UIAbilityButton::OnAbilitySelectingTarget>(this));
}

// Each handler must name the same method and object as in OnEnable, or the subscription would
// outlast the enabled state.
void UIAbilityButton::OnDisable() {
  Velkin::onAbilityActivatedE.Unsubscribe(Velkin::AbilityActivatedHandler::Of<&UIAbilityButton::OnAbilityActivated>(this));
  Velkin::onNewAbilityE.Unsubscribe(Velkin::NewAbilityHandler::Of<&UIAbilityButton::OnNewAbility>(this));
  Velkin::onAbilitySelectingTargetE.Unsubscribe(
      Velkin::AbilityTargetSelectModeHandler::Of<&UIAbilityButton::OnAbilitySelectingTarget>(this));
}

void UIAbilityButton::OnDestroy() {
  // Another panel may have taken over the instance in its own Awake; clearing it unconditionally
  // would lose that one.
  if (instance.get() == this) instance.Reset();
}

void UIAbilityButton::Start() {
  // Without a manager, abilities or a first button to clone, the panel switches itself off before
  // any button exists. OnNewAbility checks for that state later.
  if (!AbilityManager::IsOn() || AbilityManager::GetAbilityCount() == 0 || buttonObjList.empty() ||
      !buttonObjList.front()) {
    gameObject()->SetActive(false);
    return;
  }
  std::deque<Ability>& list = AbilityManager::GetAbilityList();
  for (int i = 0; i < int(list.size()); ++i) MakeButton(i, list[std::size_t(i)]);
  tooltipRscItem = UIObject(tooltipRscObj);
  if (butCancelObj) {
    butCancelCanvasG = butCancelObj->GetComponent<vk::ui::CanvasGroup>();
    if (!butCancelCanvasG) butCancelCanvasG = butCancelObj->AddComponent<vk::ui::CanvasGroup>();
    UIObject cancel(butCancelObj);
    // The callback holds a handle and looks the panel up at each call, so it does nothing once the
    // panel is gone.
    vk::Handle<UIAbilityButton> self(this);
    cancel.SetCallback(nullptr, nullptr, [self](vk::GameObject*, int) {
      if (UIAbilityButton* ab = self.get()) ab->OnCancelAbilityButton();
    }, nullptr);
    // Starts with the cancel button and the target prompt hidden. It has to follow the canvas
    // group lookup, because SetCancelShown returns early without one.
    OnAbilitySelectingTarget(false);
  }
  if (tooltipObj) tooltipObj->SetActive(false);
}

// Index 0 takes over the scene's own button and higher ones clone it, so index 1 becomes
// "AbilityButton2". The caller must pass the current size of buttonList, because the button is
// appended and its position is its ability index.
void UIAbilityButton::MakeButton(int index, const Ability& ability) {
  vk::GameObject* first = buttonObjList.front();
  UIButton b = index == 0 ? UIButton(first) : UIButton::Clone(first, fmt::format("AbilityButton{}", index + 1));
  b.SetIcon(ability.icon);
  // A count of zero or below leaves the label empty.
  b.SetText(ability.usedRemained > 0 ? fmt::format("{}", ability.usedRemained) : "");
  b.SetHighlight(false);
  vk::Handle<UIAbilityButton> self(this);
  // Hover is ignored in touch mode, where OnAbilityButton opens the tooltip on the first tap
  // instead.
  auto enter = [self](vk::GameObject* g) {
    if (UIAbilityButton* ab = self.get(); ab && !UIMainControl::InTouchMode()) ab->OnHoverButton(g);
  };
  auto exit = [self](vk::GameObject* g) {
    if (UIAbilityButton* ab = self.get(); ab && !UIMainControl::InTouchMode()) ab->OnExitButton(g);
  };
  auto down = [self](vk::GameObject* g, int pointer) {
    if (UIAbilityButton* ab = self.get()) ab->OnAbilityButton(g, pointer);
  };
  b.SetCallback(enter, exit, down, nullptr);
  buttonList.push_back(b);
}

// Linear search by root object. An object that is not in the list also gives 0, so the result
// cannot be used to test membership.
int UIAbilityButton::IndexOf(vk::GameObject* butObj) const {
  for (int i = 0; i < int(buttonList.size()); ++i)
    if (buttonList[std::size_t(i)].rootObj == butObj) return i;
  return 0;
}

// ============================================================ called every frame

void UIAbilityButton::Update() {
  const float energy = AbilityManager::GetEnergy();
  const float full = AbilityManager::GetEnergyFull();
  // A full value of zero would divide by zero, so the bar is drawn empty then. With 35 of 100 the
  // slider gets 0.35.
  if (energyBar) energyBar->SetValueWithoutNotify(full > 0 ? energy / full : 0.0f);
  SetLabelF(lbEnergy, "{:.0f}/{:.0f}", energy, full);
}

// ============================================================ showing and hiding

void UIAbilityButton::Show() {
  UIAbilityButton* ab = GetInstance();
  if (!ab || !ab->gameObject()->activeInHierarchy()) return;
  // Makes the serial held by a waiting ParkAfter stale, so a bar shown again during its fade-out
  // is not moved away.
  ++ab->parkSerial_;
  ab->transform().SetLocalPosition(glm::vec3(0.0f));
  UIMainControl::FadeIn(ab->canvasGroup, kAbilityBarFade);
}

void UIAbilityButton::Hide() {
  UIAbilityButton* ab = GetInstance();
  if (!ab || !ab->gameObject()->activeInHierarchy()) return;
  UIMainControl::FadeOut(ab->canvasGroup, kAbilityBarFade);
  ab->StartRoutine(ab->ParkAfter(kAbilityBarFade));
}

vk::Routine UIAbilityButton::ParkAfter(float seconds) {
  // Takes a new serial and parks only if it is still current after the wait. If Hide takes 1 and
  // Show raises it to 2 within the 0.25 seconds, 1 no longer matches and the bar stays. Of two
  // overlapping hides only the later one parks.
  const int serial = ++parkSerial_;
  co_await vk::WaitSeconds(seconds);
  if (serial == parkSerial_) transform().SetLocalPosition(kAbilityBarParked);
}

bool UIAbilityButton::IsSelectingTarget() { return AbilityManager::IsSelectingTarget(); }

// ============================================================ the buttons

void UIAbilityButton::ShowTooltip(int index) {
  std::deque<Ability>& list = AbilityManager::GetAbilityList();
  if (index < 0 || index >= int(list.size()) || !tooltipObj) return;
  const Ability& a = list[std::size_t(index)];
  SetLabel(lbTooltipName, a.name);
  SetLabel(lbTooltipDesp, a.GetDesp());
  SetLabelF(tooltipRscItem.label, "{:.0f}", a.GetCost());
  // Awake set this to 0, so activating the object alone would leave the tooltip transparent.
  if (tooltipCanvasG) tooltipCanvasG->alpha = 1.0f;
  tooltipObj->SetActive(true);
}

void UIAbilityButton::OnHoverButton(vk::GameObject* butObj) { ShowTooltip(IndexOf(butObj)); }

void UIAbilityButton::OnExitButton(vk::GameObject*) {
  if (tooltipObj) tooltipObj->SetActive(false);
}

// The object stays active and is hidden through its group. Alpha changes only the look; the other
// two flags stop an invisible button from taking presses.
void UIAbilityButton::SetCancelShown(bool on) {
  if (!butCancelCanvasG) return;
  butCancelCanvasG->alpha = on ? 1.0f : 0.0f;
  butCancelCanvasG->interactable = on;
  butCancelCanvasG->blocksRaycasts = on;
}

void UIAbilityButton::Disarm() {
  SetCancelShown(false);
  if (lbSelectTargetObj) lbSelectTargetObj->SetActive(false);
  // The highlight goes off before the index is reset, as the index is what finds the armed button.
  if (currentButtonID >= 0 && currentButtonID < int(buttonList.size()))
    buttonList[std::size_t(currentButtonID)].SetHighlight(false);
  currentButtonID = -1;
  if (tooltipObj) tooltipObj->SetActive(false);
}

void UIAbilityButton::OnAbilityButton(vk::GameObject* butObj, int pointerID) {
  const int index = IndexOf(butObj);
  if (buttonList[std::size_t(index)].button && !buttonList[std::size_t(index)].button->IsInteractable()) return;
  // Touch mode needs two taps. With button 0 armed, a tap on 2 clears the highlight of 0, arms 2
  // and returns; a second tap on 2 finds the same index, disarms it and goes on to select the
  // ability.
  if (UIMainControl::InTouchMode()) {
    if (currentButtonID >= 0) buttonList[std::size_t(currentButtonID)].SetHighlight(false);
    if (currentButtonID != index) {
      SetCancelShown(true);
      currentButtonID = index;
      buttonList[std::size_t(index)].SetHighlight(true);
      ShowTooltip(index);
      return;
    }
    // Comes before SelectAbility because Disarm hides the cancel button and the target prompt, and
    // would undo a target selection event raised during that call.
    Disarm();
  }
  const std::string msg = AbilityManager::SelectAbility(index, pointerID);
  if (!msg.empty()) UIMessage::DisplayMessage(msg);
}

// Serves both uses of the cancel button: leaving target selection and dropping a button armed by a
// first tap.
void UIAbilityButton::OnCancelAbilityButton() {
  AbilityManager::ExitSelectingTargetMode();
  Disarm();
}

void UIAbilityButton::OnAbilitySelectingTarget(bool flag) {
  SetCancelShown(flag);
  if (lbSelectTargetObj) lbSelectTargetObj->SetActive(flag);
}

void UIAbilityButton::OnAbilityActivated(Ability& ability) {
  const int index = AbilityManager::GetAbilityIndex(ability);
  if (index < 0 || index >= int(buttonList.size())) return;
  StartRoutine(ButtonCDRoutine(index));
}

// While the ability recharges its button is off and counts down; with no
// uses left it stays off showing 0.
vk::Routine UIAbilityButton::ButtonCDRoutine(int index) {
  {
    // These references live in their own block and are fetched again on each pass below.
    // OnNewAbility can grow buttonList during a wait, which may move its elements and leave an
    // older reference dangling.
    const UIButton& b = buttonList[std::size_t(index)];
    const Ability& a = AbilityManager::GetAbilityList()[std::size_t(index)];
    if (a.usedRemained >= 0) SetLabelF(b.label, "{}", a.usedRemained);
    b.SetInteractable(false);
    // With no uses left the routine ends here, before the loop that would switch the button back
    // on.
    if (a.usedRemained == 0) co_return;
  }
  while (true) {
    const UIButton& b = buttonList[std::size_t(index)];
    const float cd = AbilityManager::GetAbilityCurrentCD(index);
    if (cd <= 0) {
      SetLabel(b.label, "");
      b.SetInteractable(true);
      co_return;
    }
    WriteCooldown(b.label, cd);
    co_await vk::WaitSeconds(kCooldownLabelRefresh);
  }
}

void UIAbilityButton::OnNewAbility(Ability& ability) {
  if (buttonObjList.empty() || !buttonObjList.front()) return;
  if (!gameObject()->activeSelf()) return;
  // The new button takes the next free position: with three buttons it gets index 3 and the name
  // "AbilityButton4".
  MakeButton(int(buttonList.size()), ability);
}

// Runs the same writer as the buttons on a temporary label, so both follow one rounding rule.
std::string UIAbilityButton::CooldownText(float seconds) {
  vk::ui::Text probe;
  WriteCooldown(&probe, seconds);
  return probe.text;
}

// Uses the same format as the label in Update; change both together. Values round to the nearest
// whole number, so 12.6 of 100 reads "13/100".
std::string UIAbilityButton::EnergyText(float energy, float full) { return fmt::format("{:.0f}/{:.0f}", energy, full); }

VK_REGISTER_COMPONENT(UIAbilityButton, f) {
  f.Add("energyBar", &UIAbilityButton::energyBar);
  f.Add("lbEnergy", &UIAbilityButton::lbEnergy);
  f.Add("lbSelectTargetObj", &UIAbilityButton::lbSelectTargetObj);
  // The names "buttonList" and "tooltipRscItem" bind to the raw object fields. The members that
  // carry those names are built from them in Start.
  f.Add("buttonList", &UIAbilityButton::buttonObjList);
  f.Add("butCancelObj", &UIAbilityButton::butCancelObj);
  f.Add("tooltipObj", &UIAbilityButton::tooltipObj);
  f.Add("lbTooltipName", &UIAbilityButton::lbTooltipName);
  f.Add("lbTooltipDesp", &UIAbilityButton::lbTooltipDesp);
  f.Add("tooltipRscItem", &UIAbilityButton::tooltipRscObj);
}

}  // namespace td
