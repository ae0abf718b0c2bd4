#include "ui/ui_ability_button.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui/ui_main_control.h"

#include <fmt/format.h>

#include <cmath>

namespace td {

namespace {
constexpr float kAbilityBarFade = 0.25f;
const glm::vec3 kAbilityBarParked(-5000.0f, -5000.0f, 0.0f);
}  // namespace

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
  if (!canvasGroup) canvasGroup = gameObject()->AddComponent<vk::ui::CanvasGroup>();
  if (tooltipObj) {
    tooltipCanvasG = tooltipObj->GetComponent<vk::ui::CanvasGroup>();
    if (!tooltipCanvasG) tooltipCanvasG = tooltipObj->AddComponent<vk::ui::CanvasGroup>();
    tooltipCanvasG->alpha = 0.0f;
  }
  transform().SetLocalPosition(glm::vec3(0.0f));
}

void UIAbilityButton::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

// This scene's abilities come from its ability manager; without one the
// bar has nothing to offer and goes.
void UIAbilityButton::Start() { gameObject()->SetActive(false); }

void UIAbilityButton::Show() {
  UIAbilityButton* ab = GetInstance();
  if (!ab || !ab->gameObject()->activeInHierarchy()) return;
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
  const int serial = ++parkSerial_;
  co_await vk::WaitSeconds(seconds);
  if (serial == parkSerial_) transform().SetLocalPosition(kAbilityBarParked);
}

bool UIAbilityButton::IsSelectingTarget() { return false; }

std::string UIAbilityButton::CooldownText(float seconds) {
  if (seconds > 60) return fmt::format("{:.0f}m", std::floor(seconds / 60.0f));
  return fmt::format("{:.0f}s", std::ceil(seconds));
}

std::string UIAbilityButton::EnergyText(float energy, float full) { return fmt::format("{:.0f}/{:.0f}", energy, full); }

VK_REGISTER_COMPONENT(UIAbilityButton, f) {
  f.Add("energyBar", &UIAbilityButton::energyBar);
  f.Add("lbEnergy", &UIAbilityButton::lbEnergy);
  f.Add("lbSelectTargetObj", &UIAbilityButton::lbSelectTargetObj);
  f.Add("buttonList", &UIAbilityButton::buttonObjList);
  f.Add("butCancelObj", &UIAbilityButton::butCancelObj);
  f.Add("tooltipObj", &UIAbilityButton::tooltipObj);
  f.Add("lbTooltipName", &UIAbilityButton::lbTooltipName);
  f.Add("lbTooltipDesp", &UIAbilityButton::lbTooltipDesp);
  f.Add("tooltipRscItem", &UIAbilityButton::tooltipRscObj);
}

}  // namespace td
