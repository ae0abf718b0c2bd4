/*
 * Gives a menu button its one action. Start wires the click and the hover to the button, Available
 * decides whether the action is possible here, and Run carries it out. Scenes, quitting and the
 * ads setting are handled directly, the options panel through two plugged-in function pointers,
 * and the remaining actions through the services component.
 */
#include "progress/menu_action.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/ui/text.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_forwarder.h"
#include "progress/demo_menu.h"
#include "progress/test_script.h"
#include "ui/ui_options.h"

namespace td {

// The map menu's Options button opens the interface's options panel.
[[maybe_unused]] static const bool kOptionsPlugged =
    (MenuAction::optionsPanel = {&UIOptions::InScene, &UIOptions::Show}, true);

void MenuAction::Start() {
  auto* button = gameObject()->GetComponent<vk::ui::Button>();
  if (!button) {
    vk::LogWarning("MenuAction on {}: the object has no button", gameObject()->name());
    return;
  }
  // The greyed-out look is settled once, at start; Run asks Available again at each click, because
  // the answer may have changed since.
  button->SetInteractable(Available());
  UpdateCaption();
  // The callbacks hold a handle instead of a bare pointer and test it on every call, so a click or
  // hover that arrives after this component is gone does nothing.
  vk::Handle<MenuAction> self(this);
  button->AddOnClick([self] {
    if (MenuAction* a = self.get()) a->Run();
  });
  if (tooltip.empty()) return;
  // A forwarder already on the object is reused, which means its enter and exit callbacks are set
  // to the ones below.
  auto* fwd = gameObject()->GetComponent<vk::ui::PointerForwarder>();
  if (!fwd) fwd = gameObject()->AddComponent<vk::ui::PointerForwarder>();
  fwd->SetEnterCallback([self](vk::GameObject*) {
    MenuAction* a = self.get();
    if (DemoMenu* m = a ? a->menu.get() : nullptr) m->ShowTooltip(a->tooltip);
  });
  fwd->SetExitCallback([self](vk::GameObject*) {
    MenuAction* a = self.get();
    if (DemoMenu* m = a ? a->menu.get() : nullptr) m->HideTooltip();
  });
}

bool MenuAction::Available() const {
  switch (action) {
    case MenuAction_::LoadScene: return vk::SceneManager::BuildIndexOf(sceneName) >= 0;
    case MenuAction_::Quit:
    case MenuAction_::ToggleAds: return true;
    case MenuAction_::ShowOptions: return optionsPanel.inScene && optionsPanel.show && optionsPanel.inScene();
    // Every action without a case of its own needs the services component. Run relies on this
    // check when it uses that pointer without testing it.
    default: return services.get() != nullptr;
  }
}

void MenuAction::Run() {
  if (!Available()) return;
  TestScript* s = services.get();
  switch (action) {
    case MenuAction_::LoadScene: vk::SceneManager::LoadScene(sceneName); break;
    case MenuAction_::Quit: vk::Engine::RequestQuit(); break;
    case MenuAction_::ShowLeaderaBoard: s->ShowLeaderaBoard(); break;
    case MenuAction_::ShowAchievement: s->ShowAchievement(); break;
    case MenuAction_::MoreGames: s->MoreGames(); break;
    case MenuAction_::RateMe: s->RateMe(); break;
    case MenuAction_::ShareText: s->ShareText(); break;
    case MenuAction_::ShareURL: s->ShareURL(); break;
    case MenuAction_::OpenFbURL: s->OpenFbURL(); break;
    case MenuAction_::ShowOptions: optionsPanel.show(); break;
    case MenuAction_::ToggleAds: {
      // An absent key reads as 0, meaning ads are on, so the first click stores 1 and the caption
      // becomes "Ads: off".
      const bool off = vk::Store().GetInt("Velkin_AdsOff", 0) != 0;
      vk::Store().SetInt("Velkin_AdsOff", off ? 0 : 1);
      vk::Store().Flush();
      UpdateCaption();
      break;
    }
  }
}

void MenuAction::UpdateCaption() {
  if (action != MenuAction_::ToggleAds) return;
  // The caption belongs to a child object named "Text"; without that child or its text component
  // the setting still changes, but the button doesn't show it.
  vk::GameObject* t = gameObject()->FindChild("Text");
  auto* text = t ? t->GetComponent<vk::ui::Text>() : nullptr;
  if (text) text->SetText(vk::Store().GetInt("Velkin_AdsOff", 0) != 0 ? "Ads: off" : "Ads: on");
}

VK_ENUM(MenuAction_, LoadScene, Quit, ShowLeaderaBoard, ShowAchievement, MoreGames, RateMe, ShareText, ShareURL,
        OpenFbURL, ToggleAds, ShowOptions);

// The options panel is static and shared by all menu buttons, so it is not among the fields
// registered for each component.
VK_REGISTER_COMPONENT(MenuAction, f) {
  f.Add("action", &MenuAction::action);
  f.Add("sceneName", &MenuAction::sceneName);
  f.Add("tooltip", &MenuAction::tooltip);
  f.Add("menu", &MenuAction::menu);
  f.Add("services", &MenuAction::services);
}

}  // namespace td
