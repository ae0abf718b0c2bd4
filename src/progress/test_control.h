// The level's gems are the wallet's: one frame after a level starts, the
// stored gem total ("TotalGems") replaces whatever gem amount the level's
// resources started with. A developer shortcut (releasing A) adds 50 gems
// to both; it is off in the shipped maps, where A pans the camera.
#pragma once

#include "platform/component.h"
#include "platform/routine.h"

namespace td {

class testControl : public vk::Component {
  VK_COMPONENT(testControl)

 public:
  static constexpr int kShortcutGems = 50;

  bool enableKeyShortcut = true;  // releasing A adds gems (developers' tool)

  // ---- called once at start, then every frame
  void Start() override;
  void Update() override;

 private:
  vk::Routine CopyWalletNextFrame();
};

}  // namespace td
