// Which map is being played. Every map scene carries one CurrentScene; when
// the scene starts it stores the map's name under "SceneName" in the player
// store, and the leaderboards read it at the end of the level to choose the
// board. A scene without one leaves the last stored name in place.
#pragma once

#include <string>

#include "platform/component.h"

namespace td {

class CurrentScene : public vk::Component {
  VK_COMPONENT(CurrentScene)

 public:
  // The map's name as the leaderboards know it ("Military Base", ...).
  std::string _name;

  void Awake() override;
};

}  // namespace td
