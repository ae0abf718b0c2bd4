/*
 * Runs the gem store screen: it makes a button for each store item, keeps the gem amount and the
 * affordable items current while open, and passes a click to InAppPurchases. Awake parks the
 * screen out of sight and Start wires the buttons. The static Show, Hide, InScene and IsOn act on
 * the one live instance and are handed to UIScreens, so they can be called through there. isOn_ is
 * the shared state: it switches the per-frame refresh and tells a pending ParkLater whether to go
 * on.
 */
#include "progress/ui_purchase_menu.h"

#include <fmt/format.h>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "platform/ui/builder.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/gem_wallet.h"
#include "progress/in_app_purchases.h"
#include "progress/test_script.h"
#include "ui/ui_main_control.h"
#include "ui/ui_object.h"
#include "ui/ui_screens.h"

namespace td {

namespace {

// Where the closed store screen waits, far above the screen.
constexpr float kPurchaseMenuParkedY = 99999.0f;

}  // namespace

namespace {

constexpr float kFade = 0.25f;

UIPurchaseMenu* LivePurchaseMenu() { return UIPurchaseMenu::instance.get(); }

[[maybe_unused]] const bool kPurchaseMenuPlugged =
    (UIScreens::purchaseMenu = {&UIPurchaseMenu::InScene, &UIPurchaseMenu::Show, &UIPurchaseMenu::Hide,
                                &UIPurchaseMenu::IsOn},
     true);

}  // namespace

// Parked off screen, transparent and ignoring the pointer until shown.
void UIPurchaseMenu::Awake() {
  instance = this;
  thisObj = gameObject();
  rectT = GetComponent<vk::ui::RectTransform>();
  canvasGroup = GetComponent<vk::ui::CanvasGroup>();
  // The group is added when the scene has none, because showing, hiding and parking use it without
  // a check.
  if (!canvasGroup) canvasGroup = gameObject()->AddComponent<vk::ui::CanvasGroup>();
  canvasGroup->alpha = 0.0f;
  canvasGroup->interactable = false;
  canvasGroup->blocksRaycasts = false;
  if (rectT) rectT->SetAnchoredPosition({0.0f, kPurchaseMenuParkedY});
}

void UIPurchaseMenu::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

void UIPurchaseMenu::Start() {
  MakeItemButtons();
  // The click handlers hold a handle and look the menu up at each click, so a click after the menu
  // is gone does nothing.
  vk::Handle<UIPurchaseMenu> self(this);
  if (vk::GameObject* ad = adButton.get()) {
    if (auto* b = ad->GetComponent<vk::ui::Button>())
      b->AddOnClick([self] {
        UIPurchaseMenu* m = self.get();
        if (TestScript* s = m ? m->services.get() : nullptr) s->ShowRewardedAdToEarnCoins();
      });
  }
  if (vk::GameObject* close = closeButton.get()) {
    if (auto* b = close->GetComponent<vk::ui::Button>())
      b->AddOnClick([self] {
        if (UIPurchaseMenu* m = self.get()) m->OnCloseButton();
      });
  }
  Refresh();
}

// One button per store item: the first is the scene's, the others copies
// named "ItemButton" and their position counted from 1, laid out by the
// grid they sit in. Each shows what it grants and its price in gems.
void UIPurchaseMenu::MakeItemButtons() {
  vk::GameObject* first = itemButtonList.empty() ? nullptr : itemButtonList.front().get();
  if (!first) {
    vk::LogWarning("UIPurchaseMenu: no item button in the scene");
    return;
  }
  // Cuts the list to the scene's button first, so that entry i stands for kStoreItems[i]; the
  // labels, the click handlers and Refresh pair them by index.
  itemButtonList.resize(1);
  for (std::size_t i = 1; i < kStoreItems.size(); ++i)
    itemButtonList.emplace_back(UIButton::Clone(first, fmt::format("ItemButton{}", i + 1)).rootObj);
  vk::Handle<UIPurchaseMenu> self(this);
  for (std::size_t i = 0; i < itemButtonList.size(); ++i) {
    const UIButton b(itemButtonList[i].get());
    const StoreItem& item = kStoreItems[i];
    b.SetText(item.label);
    if (b.labelAlt) b.labelAlt->SetText(fmt::format("{}", item.price));
    if (b.button)
      b.button->AddOnClick([self, i] {
        UIPurchaseMenu* m = self.get();
        InAppPurchases* shop = m ? m->purchases.get() : nullptr;
        if (!shop) return;
        // The cases follow the order of kStoreItems, whose labels and prices the buttons show. A
        // reordered or added item needs its case changed here as well, or its button would sell
        // something else or nothing.
        switch (i) {
          case 0: shop->Add5Life500Gems(); break;
          case 1: shop->Add50Gears500Gems(); break;
          case 2: shop->Add100Gears800Gems(); break;
          case 3: shop->Add50Coins500Gems(); break;
          case 4: shop->Add100Coins800Gems(); break;
          default: break;
        }
        m->Refresh();
      });
  }
}

// The gems on show and which items they buy; cheap enough for every frame
// the screen is open, so an advertisement's gems show as soon as they come.
void UIPurchaseMenu::Refresh() {
  // A negative level amount means no level is holding gems, so the stored total is shown instead.
  const int gems = wallet::LevelGems() >= 0 ? wallet::LevelGems() : wallet::StoredGems();
  // The text is set only when the amount changes, which spares an open screen that work on each
  // frame.
  if (gems != shownGems_) {
    shownGems_ = gems;
    if (vk::ui::Text* t = lbGems.get()) t->SetText(fmt::format("{}", gems));
  }
  // An item out of reach is greyed, its price too.
  static const glm::vec4 kPrice = vk::ui::Hex("#56B4E9"), kOutOfReach = vk::ui::Hex("#7C868E");
  for (std::size_t i = 0; i < itemButtonList.size() && i < kStoreItems.size(); ++i) {
    const UIButton b(itemButtonList[i].get());
    const bool affordable = InAppPurchases::CanAfford(kStoreItems[i]);
    b.SetInteractable(affordable);
    if (b.labelAlt) b.labelAlt->color = affordable ? kPrice : kOutOfReach;
    if (b.label) b.label->color = affordable ? glm::vec4(1.0f) : kOutOfReach;
  }
  if (vk::GameObject* ad = adButton.get())
    if (auto* b = ad->GetComponent<vk::ui::Button>()) b->SetInteractable(vk::services::ads().IsRewardedAdReady());
}

void UIPurchaseMenu::Update() {
  if (isOn_) Refresh();
}

void UIPurchaseMenu::Show() {
  if (UIPurchaseMenu* m = LivePurchaseMenu()) m->_Show();
}
void UIPurchaseMenu::Hide() {
  if (UIPurchaseMenu* m = LivePurchaseMenu()) m->_Hide();
}
bool UIPurchaseMenu::IsOn() {
  const UIPurchaseMenu* m = LivePurchaseMenu();
  return m && m->isOn_;
}
bool UIPurchaseMenu::InScene() { return LivePurchaseMenu() != nullptr; }

void UIPurchaseMenu::OnCloseButton() { UIMainControl::ClosePurchaseMenu(); }

void UIPurchaseMenu::_Show() {
  isOn_ = true;
  // Update does not refresh a closed screen, so the amount and the greyed items may be out of
  // date; this brings them up to date before the fade begins.
  Refresh();
  canvasGroup->interactable = true;
  canvasGroup->blocksRaycasts = true;
  thisObj->transform().SetLocalPosition(glm::vec3(0.0f));
  UIMainControl::FadeIn(canvasGroup, kFade);
}

void UIPurchaseMenu::_Hide() {
  // Cleared before the routine starts, since ParkLater gives up when it finds this true.
  isOn_ = false;
  UIMainControl::FadeOut(canvasGroup, kFade);
  StartRoutine(ParkLater());
}

vk::Routine UIPurchaseMenu::ParkLater() {
  // Waits as long as the fade-out, so the screen is moved and stops taking the pointer only once
  // it has faded. If Show comes 0.1 seconds after Hide, isOn_ is true again at 0.25 and the open
  // screen stays in place.
  co_await vk::WaitSeconds(kFade);
  if (isOn_) co_return;  // shown again meanwhile
  canvasGroup->interactable = false;
  canvasGroup->blocksRaycasts = false;
  thisObj->transform().SetLocalPosition(glm::vec3(-5000.0f, -5000.0f, 0.0f));
}

VK_REGISTER_COMPONENT(UIPurchaseMenu, f) {
  f.Add("purchases", &UIPurchaseMenu::purchases);
  f.Add("services", &UIPurchaseMenu::services);
  f.Add("itemButtonList", &UIPurchaseMenu::itemButtonList);
  f.Add("adButton", &UIPurchaseMenu::adButton);
  f.Add("closeButton", &UIPurchaseMenu::closeButton);
  f.Add("lbGems", &UIPurchaseMenu::lbGems);
}

}  // namespace td
