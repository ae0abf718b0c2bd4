// Widgets written as content: a button template read from JSON, spawned
// twice into a canvas, laid out and pressed like any other button.
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/builder.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/screen.h"
#include "platform/ui/ui_resources.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace vk::ui {
namespace {

// The root has anchors and pivot at (0, 0), so anchoredPosition is its lower left corner on the
// canvas. The Image child is anchored along the full left edge, so its height is the parent's 50
// minus 10, centred by the 0.5 pivot. A targetGraphic of "." resolves to the Image on the button's
// own object, and Highlight starts inactive.
const char* kButton = R"({
  "name": "AbilityButton",
  "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                         "sizeDelta": [120, 50], "anchoredPosition": [10, 20]}},
    {"type": "Image", "fields": {"color": "#0072B2"}},
    {"type": "CanvasGroup", "fields": {"alpha": 0.5}},
    {"type": "Button", "fields": {"targetGraphic": ".", "colors": {"highlightedColor": "#FF0000"}}}
  ],
  "children": [
    {"name": "Image", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                                           "sizeDelta": [40, -10], "anchoredPosition": [5, 0]}},
      {"type": "Image", "fields": {"sprite": "rsc_coin", "raycastTarget": false}}]},
    {"name": "Text", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "Text", "fields": {"text": "Barrage", "fontSize": 18, "alignment": "MiddleCenter"}}]},
    {"name": "Highlight", "active": false, "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "Image", "fields": {"color": "#F0E44266"}}]}
  ]
})";

// Its fillRect names a child, so the reference has to be resolved again for each copy. The padding
// gives only two sides, by name.
const char* kBar = R"({
  "name": "Bar",
  "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 60]}},
    {"type": "HorizontalLayoutGroup", "fields": {"spacing": 8, "padding": {"left": 4, "top": 5},
                                                 "childAlignment": "UpperLeft"}},
    {"type": "Slider", "fields": {"minValue": 0, "maxValue": 100, "value": 35, "fillRect": "Fill"}}
  ],
  "children": [{"name": "Fill", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [0, 0]}}]}]
})";

// Gives each test an assets directory of its own under /tmp, so templates go through the real path
// from file to Resources::Load and one test's files cannot reach another.
class WidgetContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/velkin-widgets-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ / "Prefabs/UI");
    fs::create_directories(root_ / "Icons");
    // The button template names this sprite, and the assets directory is about to point here, so
    // the picture has to be copied along.
    fs::copy_file(fs::path(VELKIN_TEST_ASSETS) / "Icons/rsc_coin.png", root_ / "Icons/rsc_coin.png");
    // The temporary stream is closed at the end of the statement, so the template is fully on disk
    // before a test loads it.
    std::ofstream(root_ / "Prefabs/UI/AbilityButton.json") << kButton;
    std::ofstream(root_ / "Prefabs/UI/Bar.json") << kBar;
    Resources::SetAssetsDir(root_.string());
    resources::Clear();
    Screen::SetSize(800, 600);
    SceneManager::CreateEmpty("UI");
  }
  void TearDown() override {
    Engine::Shutdown();
    Resources::UnloadAll();
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(WidgetContent, ButtonTemplateLoadsAndSpawnsWorkingCopies) {
  GameObject* tmpl = Resources::Load("Prefabs/UI/AbilityButton");
  ASSERT_NE(tmpl, nullptr);
  // A pointer alone would not show that the fields were understood; the report must be empty too.
  EXPECT_TRUE(Resources::report().problems().empty());
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* a = Instantiate(tmpl, canvas);
  GameObject* b = Instantiate(tmpl, canvas);
  // Moves b to x 200..320 while a stays at 10..130, so a pointer position can hit one button
  // without the other.
  b->GetComponent<RectTransform>()->SetAnchoredPosition({200, 20});
  UpdateAllLayouts();

  glm::vec2 c[4];
  a->GetComponent<RectTransform>()->GetWorldCorners(c);
  EXPECT_EQ(c[0], glm::vec2(10, 20));
  EXPECT_EQ(c[2], glm::vec2(130, 70));
  // From the root's corner (10, 20): x runs from 10 + 5 to 55, and y from 25 to 65, as 50 - 10
  // leaves a height of 40.
  a->FindChild("Image")->GetComponent<RectTransform>()->GetWorldCorners(c);
  EXPECT_EQ(c[0], glm::vec2(15, 25));  // 5 in, 5 off the top and bottom
  EXPECT_EQ(c[2], glm::vec2(55, 65));
  EXPECT_NE(a->FindChild("Image")->GetComponent<Image>()->sprite(), nullptr);
  EXPECT_EQ(a->FindChild("Text")->GetComponent<Text>()->text, "Barrage");
  EXPECT_FALSE(a->FindChild("Highlight")->activeSelf());
  // Text has no CanvasGroup of its own; the 0.5 comes from the one on the button's root.
  EXPECT_FLOAT_EQ(GroupStateOf(a->FindChild("Text")).alpha, 0.5f);

  // Each copy's button tints its own picture and clicks on its own.
  auto* events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  // Keeps real input out, so the samples handed to Process are the only ones.
  events->readInput = false;
  int clicksA = 0, clicksB = 0;
  a->GetComponent<Button>()->AddOnClick([&] { ++clicksA; });
  b->GetComponent<Button>()->AddOnClick([&] { ++clicksB; });
  // Press and lift share the id 0 and the same point, inside b only, which makes them one click.
  const std::vector<PointerSample> press{{0, {250, 40}, true}}, lift{{0, {250, 40}, false}};
  events->Process(press);
  EXPECT_EQ(b->GetComponent<Button>()->targetGraphic.get(), b->GetComponent<Image>());
  // The template sets no pressed colour, so this is the Button's default. It is checked before the
  // lift, while the button is still held.
  EXPECT_EQ(b->GetComponent<Image>()->tint(), glm::vec4(0.78f, 0.78f, 0.78f, 1.0f));
  events->Process(lift);
  EXPECT_EQ(clicksA, 0);
  EXPECT_EQ(clicksB, 1);
  // The point also lies on a's icon, but that has raycastTarget off and does not take the pointer.
  events->Process(std::vector<PointerSample>{{-1, {50, 40}, false}});
  EXPECT_EQ(a->GetComponent<Image>()->tint(), glm::vec4(1, 0, 0, 1));  // hovered: the template's colour
}

TEST_F(WidgetContent, LayoutAndSliderSettingsComeFromTheFile) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* bar = Instantiate(Resources::Load("Prefabs/UI/Bar"), canvas);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(Resources::report().problems().empty());
  auto* slider = bar->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 35.0f);
  EXPECT_EQ(slider->fillRect.get(), bar->FindChild("Fill")->GetComponent<RectTransform>());
  // (35 - 0) / (100 - 0) = 0.35, already in the anchor although no layout pass has run.
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.35f);
  auto* row = bar->GetComponent<HorizontalLayoutGroup>();
  EXPECT_FLOAT_EQ(row->spacing, 8.0f);
  EXPECT_FLOAT_EQ(row->padding.top, 5.0f);
}

}  // namespace
}  // namespace vk::ui
