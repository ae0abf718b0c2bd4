// A label that shows the gems in the player's wallet, kept up to date.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"

namespace vk::ui {
class Text;
}

namespace td {

class WalletDisplay : public vk::Component {
  VK_COMPONENT(WalletDisplay)

 public:
  vk::Handle<vk::ui::Text> label;  // shows the stored gem total

  void Update() override;

 private:
  int shown_ = -1;
};

}  // namespace td
