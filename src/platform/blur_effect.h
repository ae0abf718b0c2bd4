// A full-screen blur behind modal screens. `blurSize` 0 is sharp, 1 a soft
// blur, 2 a strong one; fading the size fades the blur. The picture is
// blurred while the effect is enabled on an active object, by the largest
// size of all such effects.
#pragma once

#include "platform/component.h"

#include <vector>

namespace vk {

class BlurEffect : public Component {
  VK_COMPONENT(BlurEffect)

  BlurEffect() = default;
  BlurEffect(const BlurEffect& o) : Component(o), blurSize(o.blurSize) {}
  ~BlurEffect() override { Unregister(); }

  float blurSize = 0.0f;

  // The blur the frame is drawn with now.
  [[nodiscard]] static float Current() {
    float s = 0.0f;
    for (const BlurEffect* b : active_) s = b->blurSize > s ? b->blurSize : s;
    return s;
  }

  void OnEnable() override {
    if (registered_) return;
    active_.push_back(this);
    registered_ = true;
  }
  void OnDisable() override { Unregister(); }

 private:
  void Unregister() {
    if (!registered_) return;
    for (std::size_t i = 0; i < active_.size(); ++i) {
      if (active_[i] == this) {
        active_.erase(active_.begin() + std::ptrdiff_t(i));
        break;
      }
    }
    registered_ = false;
  }
  bool registered_ = false;
  static inline std::vector<BlurEffect*> active_;
};

}  // namespace vk
