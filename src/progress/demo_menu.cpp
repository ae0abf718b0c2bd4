/*
 * Builds a menu with one button per map and loads the map's scene when its button is pressed.
 * Start fills the caption, scene and tooltip lists in step before the buttons are made, so one
 * index stands for the same map in all of them. The callbacks receive only the button object,
 * which IndexOf turns back into that index.
 */
#include "progress/demo_menu.h"

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui/text.h"
#include "progress/map_table.h"
#include "ui/ui_object.h"

namespace td {

// The map table fills the three lists, then every map gets its button.
void DemoMenu::Start() {
  displayedNameList.clear();
  levelNameList.clear();
  levelDespList.clear();
  for (const MapEntry& m : kMapTable) {
    displayedNameList.emplace_back(m.caption);
    levelNameList.emplace_back(m.scene);
    levelDespList.emplace_back(m.tooltip);
  }
  MakeButtons();
  HideTooltip();
}

// The first button is the scene's; each further one is a copy of it named
// "Button" and its position counted from 1, placed right after the last
// map button so the buttons laid out below the maps stay below them.
void DemoMenu::MakeButtons() {
  vk::GameObject* first = buttonList.empty() ? nullptr : buttonList.front().get();
  if (!first) {
    vk::LogWarning("DemoMenu: no map button in the scene");
    return;
  }
  // Keeps only the first entry, so that each copy added below lands at the index of its map.
  buttonList.resize(1);
  // Index 0 already has the scene's button: four maps would need three copies, Button2 to Button4.
  for (std::size_t i = 1; i < levelNameList.size(); ++i) {
    const UIButton copy = UIButton::Clone(first, fmt::format("Button{}", i + 1));
    copy.rootT->SetSiblingIndex(buttonList.back()->transform().GetSiblingIndex() + 1);
    buttonList.emplace_back(copy.rootObj);
  }
  // The callbacks hold a handle instead of a bare pointer, so one that fires after the menu is
  // gone finds null and does nothing.
  vk::Handle<DemoMenu> self(this);
  for (std::size_t i = 0; i < buttonList.size(); ++i) {
    UIButton b(buttonList[i].get());
    b.SetText(displayedNameList[i]);
    b.SetCallback(
        [self](vk::GameObject* g) {
          if (DemoMenu* m = self.get()) m->OnHoverButton(g);
        },
        [self](vk::GameObject* g) {
          if (DemoMenu* m = self.get()) m->OnExitButton(g);
        },
        [self](vk::GameObject* g, int pointer) {
          if (DemoMenu* m = self.get()) m->OnButton(g, pointer);
        },
        nullptr);
  }
}

// Compares addresses and gives -1 for an object not in the list; callers must test for that before
// converting the result to an unsigned index.
int DemoMenu::IndexOf(const vk::GameObject* button) const {
  for (std::size_t i = 0; i < buttonList.size(); ++i)
    if (buttonList[i].get() == button) return int(i);
  return -1;
}

void DemoMenu::OnButton(vk::GameObject* button, int /*pointerId*/) {
  const int i = IndexOf(button);
  if (i < 0 || std::size_t(i) >= levelNameList.size()) return;
  vk::SceneManager::LoadScene(levelNameList[std::size_t(i)]);
}

void DemoMenu::OnHoverButton(vk::GameObject* button) {
  const int i = IndexOf(button);
  if (i < 0 || std::size_t(i) >= levelDespList.size()) return;
  ShowTooltip(levelDespList[std::size_t(i)]);
}

void DemoMenu::OnExitButton(vk::GameObject*) { HideTooltip(); }

void DemoMenu::ShowTooltip(const std::string& text) {
  vk::ui::Text* label = labelTooltip.get();
  // The label is required but the panel is optional: without a label, neither showing nor hiding
  // touches the panel.
  if (!label) return;
  label->SetText(text);
  label->gameObject()->SetActive(true);
  if (vk::GameObject* panel = tooltipObj.get()) panel->SetActive(true);
}

void DemoMenu::HideTooltip() {
  vk::ui::Text* label = labelTooltip.get();
  if (!label) return;
  label->SetText("");
  label->gameObject()->SetActive(false);
  if (vk::GameObject* panel = tooltipObj.get()) panel->SetActive(false);
}

VK_REGISTER_COMPONENT(DemoMenu, f) {
  f.Add("frame", &DemoMenu::frame);
  f.Add("buttonList", &DemoMenu::buttonList);
  f.Add("labelTooltip", &DemoMenu::labelTooltip);
  f.Add("tooltipObj", &DemoMenu::tooltipObj);
}

}  // namespace td
