// The map menu: one button per map with its tooltip, and the way into each
// map's scene. The first map button is laid out in the scene; the menu
// copies it for every further map when it starts, so adding a map to the
// table adds its button.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/handle.h"

namespace vk::ui {
class Text;
}

namespace td {

class DemoMenu : public vk::Component {
  VK_COMPONENT(DemoMenu)

 public:
  vk::Handle<vk::GameObject> frame;            // the menu's panel (layout only)
  std::vector<std::string> displayedNameList;  // button captions, in button order
  std::vector<std::string> levelNameList;      // the scene each button loads
  std::vector<std::string> levelDespList;      // the tooltip of each button
  // The map buttons; the first is the scene's, the others are made at start.
  std::vector<vk::Handle<vk::GameObject>> buttonList;
  vk::Handle<vk::ui::Text> labelTooltip;       // the tooltip line
  vk::Handle<vk::GameObject> tooltipObj;       // the tooltip's panel, shown with the line (optional)

  // ---- called once at start
  void Start() override;

  // ---- pointer handlers of the map buttons
  // Pointer down on a map button: its map's scene is loaded.
  void OnButton(vk::GameObject* button, int pointerId);
  // Pointer enter and exit: the button's tooltip shows and hides.
  void OnHoverButton(vk::GameObject* button);
  void OnExitButton(vk::GameObject* button);

  // Any other button of the menu may show its own line in the tooltip.
  void ShowTooltip(const std::string& text);
  void HideTooltip();

  // The position of a button in buttonList, or -1.
  [[nodiscard]] int IndexOf(const vk::GameObject* button) const;

 private:
  void MakeButtons();
};

}  // namespace td
