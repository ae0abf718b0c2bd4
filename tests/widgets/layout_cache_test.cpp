// The layout a canvas keeps between frames: whatever changes between two
// frames (a panel moved, resized or turned, anchors or pivots changed, an
// element switched off and on while its parent moved, re-parented,
// re-ordered, a picture added or taken away, an object destroyed, the
// screen resized), the frame draws exactly what it draws when every
// element is laid out afresh. The same again with the panel and its bar
// kept branches, drawn again from what they drew last while nothing in
// them was stamped.
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/ui/builder.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/retained_branch.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_resources.h"
#include "support/same_drawing.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vk::ui {
namespace {

struct Scene {
  GameObject* canvas = nullptr;
  GameObject* panel = nullptr;  // holds a bar and a label
  GameObject* bar = nullptr;
  Slider* slider = nullptr;
  Image* icon = nullptr;
  Text* label = nullptr;
  GameObject* other = nullptr;  // a second panel
};

// The panel as every element is, or kept with its bar inside it.
enum class PanelKind { Plain, Kept };

class LayoutCache : public ::testing::TestWithParam<PanelKind> {
 protected:
  void SetUp() override {
    Screen::SetSize(800, 600);
    Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
    resources::Clear();
    SceneManager::CreateEmpty("UI");
    s.canvas = MakeCanvas("Canvas", {1280, 720});
    s.panel = MakeImage("Panel", s.canvas, Place::At({0, 0}, {200, 150}, {240, 120}), Hex("#203040"))->gameObject();
    s.slider = MakeSlider("Bar", s.panel, Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 14}}, 0, 100);
    s.bar = s.slider->gameObject();
    s.slider->SetValueWithoutNotify(40);
    s.icon = MakeImage("Icon", s.panel, Place::At({0, 1}, {8, -8}, {32, 32}), Hex("#FFCC00"));
    s.label = MakeText("Label", s.panel, Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {20, 10}, {-60, -40}}, "128 / 200", 18);
    s.other = MakeImage("Other", s.canvas, Place::At({1, 1}, {-20, -20}, {160, 60}), Hex("#402020"))->gameObject();
    MakeText("Caption", s.other, Place::Fill(4), "Wave 3/10", 16);
    if (GetParam() == PanelKind::Kept) {
      s.panel->AddComponent<RetainedBranch>();
      s.bar->AddComponent<RetainedBranch>();
    }
  }
  void TearDown() override { Engine::Shutdown(); }

  // The frame as drawn with the kept layout, then as drawn from nothing.
  static void ExpectSameAsFresh(const std::string& step) { velkin_test::ExpectKeptDrawingIsFresh(step); }

  Scene s;
};

// Code that writes a field itself stamps it after, as a kept branch asks.
TEST_P(LayoutCache, EveryKindOfChangeDrawsWhatAFreshLayoutDraws) {
  struct Step {
    const char* what;
    std::function<void(Scene&)> change;
  };
  const std::vector<Step> steps = {
      {"nothing changes", [](Scene&) {}},
      {"the panel moves", [](Scene& s) { s.panel->transform().SetLocalPosition({-180, -90, 0}); }},
      {"it moves again", [](Scene& s) { s.panel->transform().SetLocalPosition({-150, -60, 0}); }},
      {"the bar's value changes", [](Scene& s) { s.slider->SetValueWithoutNotify(75); }},
      {"the panel moves and the bar's value changes", [](Scene& s) {
         s.panel->transform().SetLocalPosition({-170, -80, 0});
         s.slider->SetValueWithoutNotify(20);
       }},
      {"the panel grows", [](Scene& s) { s.panel->GetComponent<RectTransform>()->sizeDelta = {300, 140}; }},
      {"the panel's pivot moves", [](Scene& s) { s.panel->GetComponent<RectTransform>()->pivot = {0, 0}; }},
      {"the icon's anchors change", [](Scene& s) {
         RectTransform* rt = s.icon->GetComponent<RectTransform>();
         rt->anchorMin = rt->anchorMax = {1, 1};
         s.icon->transform().MarkChanged();
       }},
      {"the icon's colour changes", [](Scene& s) { s.icon->SetColor(Hex("#FF0000")); }},
      {"the bar's background is painted by hand", [](Scene& s) {
         Image* back = s.bar->transform().children().front()->gameObject()->GetComponent<Image>();
         back->color = Hex("#3050A0");
         back->MarkChanged();
       }},
      {"the label's picture is switched off and on", [](Scene& s) {
         s.label->SetEnabled(false);
         s.panel->transform().SetLocalPosition({-160, -70, 0});
       }},
      {"the label's picture is back", [](Scene& s) { s.label->SetEnabled(true); }},
      {"the canvas gets a group that fades it", [](Scene& s) { s.canvas->AddComponent<CanvasGroup>()->alpha = 0.5f; }},
      {"the group fades further", [](Scene& s) { s.canvas->GetComponent<CanvasGroup>()->alpha = 0.25f; }},
      {"the label is switched off while the panel moves", [](Scene& s) {
         s.label->gameObject()->SetActive(false);
         s.panel->transform().SetLocalPosition({-100, -50, 0});
       }},
      {"the panel moves with the label off", [](Scene& s) { s.panel->transform().SetLocalPosition({-90, -40, 0}); }},
      {"the label comes back", [](Scene& s) { s.label->gameObject()->SetActive(true); }},
      {"the label's words change", [](Scene& s) { s.label->SetText("64 / 200"); }},
      {"the panel turns and shrinks", [](Scene& s) {
         s.panel->transform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0, 0, 20))));
         s.panel->transform().SetLocalScale({0.8f, 0.8f, 1});
       }},
      {"it turns back", [](Scene& s) {
         s.panel->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
         s.panel->transform().SetLocalScale({1, 1, 1});
       }},
      {"the icon moves to the other panel", [](Scene& s) { s.icon->gameObject()->SetParent(s.other, false); }},
      {"the bar goes last among its siblings", [](Scene& s) { s.bar->transform().SetSiblingIndex(5); }},
      {"the other panel gets a picture", [](Scene& s) {
         GameObject* go = MakeRect("Badge", s.other, Place::At({0, 0}, {10, 10}, {20, 20}));
         go->AddComponent<Image>()->color = Hex("#00FF00");
       }},
      {"the icon is destroyed", [](Scene& s) {
         DestroyImmediate(s.icon->gameObject());
         s.icon = nullptr;
       }},
      {"the screen changes size", [](Scene&) { Screen::SetSize(1280, 720); }},
      {"the panel moves on the new screen", [](Scene& s) { s.panel->transform().SetLocalPosition({0, 0, 0}); }},
  };
  ExpectSameAsFresh("the first frame");
  for (const Step& step : steps) {
    step.change(s);
    ExpectSameAsFresh(step.what);
    // A second frame with nothing new keeps what the first one made.
    ExpectSameAsFresh(std::string(step.what) + ", one frame later");
  }
}

INSTANTIATE_TEST_SUITE_P(Panels, LayoutCache, ::testing::Values(PanelKind::Plain, PanelKind::Kept),
                         [](const ::testing::TestParamInfo<PanelKind>& p) {
                           return p.param == PanelKind::Kept ? std::string("Kept") : std::string("Plain");
                         });

}  // namespace
}  // namespace vk::ui
