/*
 * Converts the player's interface size from percent into canvas scaler settings. UICanvasScale
 * feeds in the stored size at Start, and the static SetInterfaceScale routes later sizes to the
 * component that woke last. Both end in InterfaceScale::Apply, which works from remembered
 * settings, so 150 followed by 100 brings back the 100 percent layout.
 */
#include "ui/ui_canvas_scale.h"

#include <algorithm>

#include "platform/player_store.h"
#include "platform/registry.h"
#include "platform/run_report.h"
#include "platform/screen.h"
#include "platform/ui/canvas_scaler.h"
#include "ui/player_settings.h"

namespace td {

void InterfaceScale::Apply(ScalerList& scalers, bool limitScale, int percent) {
  const float playerScale =
      float(std::clamp(percent, PlayerSettings::kMinUIScale, PlayerSettings::kMaxUIScale)) / 100.0f;
  if (base_.size() != scalers.size()) {
    base_.clear();
    for (auto& h : scalers) {
      const vk::ui::CanvasScaler* s = h.get();
      // An empty handle still gets an entry, so that base_[i] stays lined up with scalers[i].
      base_.push_back(s ? Base{s->uiScaleMode, s->scaleFactor, s->referenceResolution}
                        : Base{vk::ui::ScaleMode::ConstantPixelSize, 1.0f, glm::vec2(800, 600)});
    }
  }
  for (std::size_t i = 0; i < scalers.size(); ++i) {
    vk::ui::CanvasScaler* s = scalers[i].get();
    if (!s) continue;
    const Base& b = base_[i];
    // All three fields go back first, because each branch below overwrites only some of them and
    // an earlier call may have taken another branch.
    s->uiScaleMode = b.mode;
    s->scaleFactor = b.scaleFactor;
    s->referenceResolution = b.referenceResolution;
    if (limitScale) {
      if (b.referenceResolution.x <= float(vk::Screen::width())) {
        s->uiScaleMode = vk::ui::ScaleMode::ConstantPixelSize;
        s->scaleFactor = playerScale;
      } else {
        s->uiScaleMode = vk::ui::ScaleMode::ScaleWithScreenSize;
        // Dividing the reference enlarges the interface: at 150 percent a reference 1200 wide
        // becomes 800, so each unit covers 1.5 times the pixels.
        s->referenceResolution = b.referenceResolution / playerScale;
      }
    } else if (b.mode == vk::ui::ScaleMode::ConstantPixelSize) {
      s->scaleFactor = b.scaleFactor * playerScale;
    } else {
      s->referenceResolution = b.referenceResolution / playerScale;
    }
  }
}

// ============================================================ the scene's canvases

void UICanvasScale::Awake() { instance = vk::Handle<UICanvasScale>(this); }

void UICanvasScale::Start() {
  SetInterfaceScale(PlayerSettings::Load().uiScale);
}

void UICanvasScale::OnDestroy() {
  if (instance.get() == this) instance = {};
}

void UICanvasScale::SetInterfaceScale(int percent) {
  UICanvasScale* c = instance.get();
  // Without a component the run report is left untouched as well.
  if (!c) return;
  c->scale_.Apply(c->scalerList, c->limitScale, percent);
  // The run's closing line says at what size the scene's interface stands.
  vk::run_report::SetInt("uiScale",
                         std::clamp(percent, PlayerSettings::kMinUIScale, PlayerSettings::kMaxUIScale));
}

VK_REGISTER_COMPONENT(td::UICanvasScale, f) {
  f.Add("scalerList", &UICanvasScale::scalerList);
  f.Add("limitScale", &UICanvasScale::limitScale);
}

}  // namespace td
