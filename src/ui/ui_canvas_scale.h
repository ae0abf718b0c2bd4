// The player's interface size ("Velkin_UIScale", percent) laid over canvas
// scalers.
//
// InterfaceScale does the sizing for whoever owns a list of scalers: the
// main control for the game screen, UICanvasScale for a scene it does not
// run. UICanvasScale sizes the canvases of such a scene (the map menu) the
// same way: from the stored size as the scene starts, and again at once
// when the options panel changes it.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/ui/scaler_math.h"

namespace vk::ui {
class CanvasScaler;
}

namespace td {

using ScalerList = std::vector<vk::Handle<vk::ui::CanvasScaler>>;

class InterfaceScale {
 public:
  InterfaceScale() = default;
  // A copy starts again from its own scalers as its scene set them.
  InterfaceScale(const InterfaceScale&) {}
  InterfaceScale& operator=(const InterfaceScale&) {
    base_.clear();
    return *this;
  }

  // Sizes every scaler of the list for `percent` (clamped to 50..200).
  // With `limitScale`, a screen at least as wide as a scaler's reference
  // keeps the interface's own pixel size and a narrower one shrinks it with
  // the screen; without, each scaler keeps its mode. The player's size
  // multiplies either. Each scaler's settings are kept the first time, so
  // sizing again starts from them and not from the last size.
  void Apply(ScalerList& scalers, bool limitScale, int percent);

 private:
  struct Base {
    vk::ui::ScaleMode mode;
    float scaleFactor;
    glm::vec2 referenceResolution;
  };
  std::vector<Base> base_;
};

class UICanvasScale : public vk::Component {
  VK_COMPONENT(UICanvasScale)

 public:
  ScalerList scalerList;   // the canvases sized by the player's interface size
  bool limitScale = true;  // pick each scaler's mode by screen width, as the main control does
  static inline vk::Handle<UICanvasScale> instance;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Sizes the scene's canvases for `percent` now; nothing without one.
  static void SetInterfaceScale(int percent);

 private:
  InterfaceScale scale_;
};

}  // namespace td
