/*
 * Builds a demo screen in code: buttons, a slider with its bar, a cooldown clock, a fading panel
 * and a row of icons. BuildDemoScene loads the button template, makes the canvas with one
 * DemoInterface on it, and passes that component to the builders. They store the clock and the
 * canvas group in it, and its Update then animates them. Button callbacks reach it through handles
 * to write the status line, which is made after the builders have run.
 */
#include "platform/ui/demo_ui.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/builder.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/pointer_forwarder.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

#include <fmt/format.h>

#include <cmath>

namespace vk::ui {

namespace {

// Runs the demo: the cooldown clock turns, the fading panel breathes
// while fading is on, and the status line says what was pressed.
class DemoInterface : public Component {
  VK_COMPONENT(DemoInterface)

  Handle<Text> status;
  Handle<Image> clock;
  Handle<CanvasGroup> fadingGroup;
  bool fading = true;

  void Update() override {
    const float t = Time::realtimeSinceStartup();
    // The fraction of t / 4 makes one turn every 4 seconds: at t = 6, 1.5 becomes 0.5, half a
    // turn.
    if (Image* c = clock.get()) c->SetFillAmount(std::fmod(t * 0.25f, 1.0f));
    // The cosine swings between -1 and 1, so alpha stays within 0 and 1 and repeats about every
    // 4.2 seconds. With fading off alpha is left alone, which lets the toggle's value of 1 stand.
    if (CanvasGroup* g = fadingGroup.get(); g && fading) g->alpha = 0.5f + 0.5f * std::cos(t * 1.5f);
  }
  void Say(const std::string& s) {
    if (Text* st = status.get()) st->SetText(s);
  }
};

// Label and sprite name of each button. BuildButtonPanel counts to 5 by itself and sizes its panel
// for 5, so a change in the number of rows must be made there too.
constexpr const char* kButtons[][2] = {
    {"Artillery Barrage", "ab_barrage"}, {"EMP Pulse", "ab_emp"}, {"Napalm Strike", "ab_napalm"},
    {"Overdrive Order", "ab_overdrive"}, {"Repair Drones", "ab_repair"},
};
// Each name serves as both object name and sprite. Ten icons of 64 with nine gaps of 12 take 748
// units, plus 24 of padding: 772 of the row's 1232 on a 1280 wide canvas.
constexpr const char* kIcons[] = {"rsc_coin", "rsc_gear", "rsc_gem", "tower_sentry", "tower_tesla",
                                  "creep_battletank", "creep_recon", "dmg_energy", "arm_heavy", "perk_17_on"};

// A column of buttons, all copies of one template, with the highlight
// children switched by hover and press.
void BuildButtonPanel(GameObject* canvas, DemoInterface* demo, GameObject* tmpl) {
  Image* panel = MakeImage("ButtonPanel", canvas, Place::At({0, 1}, {24, -96}, {292, 5 * 64 + 16}), Hex("#000000BF"));
  auto* column = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
  column->padding = {16, 16, 8, 8};
  column->spacing = 8;
  for (int i = 0; i < 5; ++i) {
    // The template must have children named Text, Image and HoverHighlight, the first two with a
    // Text and an Image component. Highlight may be absent, as the press callback tests for it.
    GameObject* b = Instantiate(tmpl, panel->gameObject());
    b->SetName(fmt::format("DemoButton{}", i + 1));
    b->FindChild("Text")->GetComponent<Text>()->SetText(kButtons[i][0]);
    b->FindChild("Image")->GetComponent<Image>()->SetSprite(kButtons[i][1]);
    auto* fwd = b->AddComponent<PointerForwarder>();
    fwd->SetEnterCallback([](GameObject* g) { g->FindChild("HoverHighlight")->SetActive(true); });
    fwd->SetExitCallback([](GameObject* g) { g->FindChild("HoverHighlight")->SetActive(false); });
    // The callback is kept by the button, so it holds a handle and looks the component up at each
    // press instead of keeping a raw pointer.
    Handle<DemoInterface> d(demo);
    fwd->SetDownCallback([d](GameObject* g, int pointer) {
      // A press lights this button's highlight and no other's.
      for (Transform* s : g->transform().parent()->children())
        if (GameObject* h = s->gameObject()->FindChild("Highlight")) h->SetActive(s->gameObject() == g);
      if (DemoInterface* di = d.get())
        di->Say(fmt::format("Pressed {} with pointer {}", g->FindChild("Text")->GetComponent<Text>()->text, pointer));
    });
  }
  // The last one shows a button that cannot be used.
  panel->transform().children().back()->gameObject()->GetComponent<Button>()->SetInteractable(false);
}

// A slider driving a filled bar and its number, and a cooldown clock.
void BuildBars(GameObject* canvas, DemoInterface* demo) {
  Image* box = MakeImage("Bars", canvas, Place::At({1, 1}, {-24, -96}, {420, 230}), Hex("#000000BF"));
  GameObject* b = box->gameObject();
  MakeText("SliderLabel", b, Place::At({0, 1}, {16, -12}, {300, 24}), "Energy", 18, {1, 1, 1, 1}, TextAnchor::MiddleLeft);
  Slider* slider = MakeSlider("EnergySlider", b, Place::At({0, 1}, {16, -44}, {300, 28}), 0, 100);
  slider->wholeNumbers = true;
  Text* value = MakeText("SliderValue", b, Place::At({1, 1}, {-16, -44}, {80, 28}), "35/100", 18, {1, 1, 1, 1},
                         TextAnchor::MiddleRight);
  MakeImage("BarBack", b, Place::At({0, 1}, {16, -92}, {388, 24}), Hex("#000000"));
  Image* fill = MakeImage("BarFill", b, Place::At({0, 1}, {18, -94}, {384, 20}), Hex("#F0E442"));
  fill->type = Image::Type::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  Handle<Image> fillH(fill);
  Handle<Text> valueH(value);
  // The listener goes on before SetValue(35) below, so the first value can reach the bar: 35 / 100
  // fills 0.35 of its width. Dividing by 100 matches the slider's upper end; change both together.
  slider->AddOnValueChanged([fillH, valueH](float v) {
    if (Image* f = fillH.get()) f->SetFillAmount(v / 100.0f);
    if (Text* t = valueH.get()) t->SetText(fmt::format("{:.0f}/100", v));
  });
  slider->SetValue(35);

  MakeText("ClockLabel", b, Place::At({0, 1}, {16, -130}, {200, 24}), "Cooldown", 18, {1, 1, 1, 1}, TextAnchor::MiddleLeft);
  Image* icon = MakeImage("ClockIcon", b, Place::At({0, 1}, {16, -158}, {56, 56}), {1, 1, 1, 1}, "ab_precision");
  Image* clock = MakeImage("Clock", icon->gameObject(), Place::Fill(), Hex("#000000A0"));
  clock->type = Image::Type::Filled;
  clock->fillMethod = FillMethod::Radial360;
  // For Radial360 origin 2 is the top edge, a start angle of half pi, so the shade begins at
  // twelve o'clock.
  clock->fillOrigin = 2;
  clock->raycastTarget = false;
  demo->clock = clock;
}

// A panel that fades by its canvas group, and a button that stops it.
void BuildFadingPanel(GameObject* canvas, DemoInterface* demo, GameObject* tmpl) {
  Image* panel = MakeImage("FadingPanel", canvas, Place::At({1, 1}, {-24, -346}, {420, 120}), Hex("#56B4E9"));
  demo->fadingGroup = panel->gameObject()->AddComponent<CanvasGroup>();
  MakeText("FadingText", panel->gameObject(), Place::Fill(12), "This panel fades by its canvas group; its alpha multiplies everything inside it.",
           16, Hex("#000000"), TextAnchor::MiddleCenter);
  // A child of the canvas and not of the panel, so the group's alpha does not fade the button
  // along with it.
  GameObject* toggle = Instantiate(tmpl, canvas);
  toggle->SetName("FadeToggle");
  auto* rt = toggle->GetComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(1, 1);
  rt->SetAnchoredPosition({-24, -480});
  toggle->FindChild("Text")->GetComponent<Text>()->SetText("Fade on/off");
  toggle->FindChild("Image")->GetComponent<Image>()->SetSprite("perk_5_on");
  Handle<DemoInterface> d(demo);
  toggle->GetComponent<Button>()->AddOnClick([d] {
    DemoInterface* di = d.get();
    if (!di) return;
    di->fading = !di->fading;
    // Update stops writing alpha once fading is off, so without this the panel would stay at
    // whatever value it had, perhaps invisible.
    if (!di->fading && di->fadingGroup) di->fadingGroup->alpha = 1.0f;
    di->Say(di->fading ? "Fading on" : "Fading off");
  });
}

}  // namespace

bool BuildDemoScene() {
  // Loaded before anything is created, so a missing template returns false with no objects of this
  // scene made.
  GameObject* tmpl = Resources::Load("Prefabs/UI/DemoButton");
  if (!tmpl) {
    LogWarning("demo_ui: the button template Prefabs/UI/DemoButton is missing");
    return false;
  }
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  GameObject* canvas = MakeCanvas("DemoCanvas", {1280, 720});
  auto* demo = canvas->AddComponent<DemoInterface>();

  MakeImage("TopBar", canvas, Place{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 72}}, Hex("#000000BF"));
  // The anchors span the canvas' width, so the size's x is added to it: -48 leaves 24 units free
  // on each side.
  MakeText("Title", canvas, Place{{0, 1}, {1, 1}, {0.5f, 1}, {0, -6}, {-48, 44}}, "Velkin TD interface", 34,
           {1, 1, 1, 1}, TextAnchor::UpperLeft);
  MakeText("Sizes", canvas, Place{{0, 1}, {1, 1}, {0.5f, 1}, {0, -48}, {-48, 20}},
           "Text in several sizes: 34, 20, 16, 12 and 9 units, sharp at any window size.", 16, Hex("#56B4E9"),
           TextAnchor::UpperLeft);
  BuildButtonPanel(canvas, demo, tmpl);
  BuildBars(canvas, demo);
  BuildFadingPanel(canvas, demo, tmpl);

  // A row of icons along the bottom, laid out by a horizontal group.
  Image* row = MakeImage("IconRow", canvas, Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 24}, {-48, 88}}, Hex("#000000BF"));
  auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  h->padding = {12, 12, 12, 12};
  h->spacing = 12;
  h->childAlignment = TextAnchor::MiddleCenter;
  for (const char* icon : kIcons) MakeImage(icon, row->gameObject(), Place::At({0.5f, 0.5f}, {0, 0}, {64, 64}), {1, 1, 1, 1}, icon);

  // Stacked from the bottom: the icon row ends at 24 + 88 = 112, this line runs from 124 to 152,
  // and the small print starts at 152.
  demo->status = MakeText("Status", canvas, Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 124}, {-48, 28}},
                          "Hover and press the buttons, drag the slider.", 20, {1, 1, 1, 1}, TextAnchor::MiddleLeft);
  MakeText("Small", canvas, Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 152}, {-48, 16}},
           "Small print at 12 units: mouse is pointer -1, touches are 0 and up.", 12, Hex("#F2F2F2"),
           TextAnchor::MiddleLeft);
  MakeText("Tiny", canvas, Place{{1, 0}, {1, 0}, {1, 0}, {-24, 4}, {400, 14}}, "9-unit footnote", 9, Hex("#F2F2F2"),
           TextAnchor::LowerRight);
  return true;
}

void RegisterDemoScene() { SceneManager::RegisterCodeScene("demo_ui", &BuildDemoScene); }

}  // namespace vk::ui
