// Interface trees as the game builds them: elements on their anchors when
// the window changes size, canvas scaling, layout groups, and template
// copies with their named children.
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/builder.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/pointer_forwarder.h"
#include "platform/ui/rect_transform.h"
#include "platform/screen.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_resources.h"

#include <gtest/gtest.h>

namespace vk::ui {
namespace {

// Reads the test assets in place and starts each test with an 800 x 600 screen and an empty scene.
// Tests that need another size set it before they make their canvas or before the next layout
// pass.
class WidgetTree : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(800, 600);
    Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
    resources::Clear();
    SceneManager::CreateEmpty("UI");
  }
  void TearDown() override { Engine::Shutdown(); }

  // Corner 0 is the lower left and corner 2 the upper right, which is enough to describe a
  // rectangle that is not rotated.
  static Rect Corners(GameObject* go) {
    glm::vec2 c[4];
    go->GetComponent<RectTransform>()->GetWorldCorners(c);
    return {c[0], c[2]};
  }
  // Allows a small absolute error, since corners pass through the transforms of all the parents.
  static void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
  }
};

TEST_F(WidgetTree, ElementsKeepTheirAnchorsWhenTheScreenResizes) {
  GameObject* canvas = MakeCanvas("Canvas");
  // Place::At uses the anchor as the pivot too: the upper right corner lands at 800 - 10, 600 -
  // 10, and the size extends down and left from there.
  GameObject* corner = MakeRect("Corner", canvas, Place::At({1, 1}, {-10, -10}, {100, 40}));
  // Stretched in x, so the width is 800 - 20 = 780, centred to leave 10 on each side; the height
  // stays 30.
  GameObject* bar = MakeRect("Bar", canvas, Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {-20, 30}});
  // Placed against the bar and not the screen: x is 10 + 4, and y is the bar's middle, 20, plus
  // and minus 10.
  GameObject* inner = MakeRect("Inner", bar, Place::At({0, 0.5f}, {4, 0}, {20, 20}));
  UpdateAllLayouts();
  ExpectRect(Corners(corner), {690, 550}, {790, 590});
  ExpectRect(Corners(bar), {10, 5}, {790, 35});
  ExpectRect(Corners(inner), {14, 10}, {34, 30});

  // The new size reaches the elements in the layout pass, so the corners are read only after it.
  Screen::SetSize(1600, 900);
  UpdateAllLayouts();
  ExpectRect(Corners(corner), {1490, 850}, {1590, 890});
  ExpectRect(Corners(bar), {10, 5}, {1590, 35});
  ExpectRect(Corners(inner), {14, 10}, {34, 30});
  EXPECT_EQ(corner->GetComponent<RectTransform>()->anchoredPosition(), glm::vec2(-10, -10));

  // Parking an element by its local position (as panels do) moves it, and
  // it stays parked through the next resize.
  corner->transform().SetLocalPosition({0, 99999, 0});
  Screen::SetSize(1000, 700);
  UpdateAllLayouts();
  // Local position counts from the canvas centre, and the top anchor drops from 450 to 350 above
  // it, so the parked element moves by -100. Floats near 99999 are about 0.008 apart, hence the
  // wider tolerance.
  EXPECT_NEAR(corner->transform().localPosition().y, 99999.0f + (350.0f - 450.0f), 1e-2f);
}

TEST_F(WidgetTree, CanvasScalerSizesTheInterfaceToTheScreen) {
  Screen::SetSize(640, 480);
  GameObject* canvas = MakeCanvas("Canvas", {1280, 720});
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  // Width decides: 640 / 1280 = 0.5, where the height would give 480 / 720.
  EXPECT_FLOAT_EQ(scaler->ComputedScaleFactor(), 0.5f);
  // Interface units per screen pixel, as overlays place elements by it.
  EXPECT_FLOAT_EQ(scaler->referenceResolution.x / float(Screen::width()), 2.0f);

  GameObject* panel = MakeRect("Panel", canvas, Place::At({0, 0}, {0, 0}, {200, 100}));
  UpdateAllLayouts();
  ExpectRect(Corners(panel), {0, 0}, {100, 50});  // half size on half the width
  // The canvas is measured in interface units, screen size over factor: 640 / 0.5 by 480 / 0.5.
  // Its height therefore differs from the reference's 720.
  EXPECT_EQ(canvas->GetComponent<RectTransform>()->size(), glm::vec2(1280, 960));
  // A canvas inside the canvas is an ordinary element of it, not a second screen.
  GameObject* inner = MakeRect("Inner", canvas, Place::At({1, 1}, {0, 0}, {300, 200}));
  // The factor is applied once: 300 x 200 units become 150 x 100 pixels, hanging from the upper
  // right corner at (640, 480).
  inner->AddComponent<Canvas>()->UpdateLayout();
  UpdateAllLayouts();
  ExpectRect(Corners(inner), {490, 380}, {640, 480});

  // In this mode the reference resolution no longer counts, and 200 x 100 units cover 400 x 200
  // pixels.
  scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 2.0f;
  UpdateAllLayouts();
  ExpectRect(Corners(panel), {0, 0}, {400, 200});
}

TEST_F(WidgetTree, LayoutGroupsPlaceActiveChildrenInOrder) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* row = MakeRect("Row", canvas, Place::At({0, 0}, {0, 0}, {400, 60}));
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  h->padding = {10, 10, 10, 10};
  h->spacing = 5;
  h->childAlignment = TextAnchor::MiddleLeft;
  // The odd offsets on A and B show that the group overrides the positions children were made
  // with.
  GameObject* a = MakeRect("A", row, Place::At({0.5f, 0.5f}, {300, 300}, {50, 40}));
  GameObject* hidden = MakeRect("Hidden", row, Place::At({0.5f, 0.5f}, {0, 0}, {50, 40}));
  GameObject* b = MakeRect("B", row, Place::At({0.5f, 0.5f}, {-300, 0}, {30, 20}));
  hidden->SetActive(false);
  UpdateAllLayouts();
  ExpectRect(Corners(a), {10, 10}, {60, 50});
  // x is 10 padding + 50 for A + 5 spacing = 65. The inner height is 40, so a child 20 high is
  // centred at 20..40.
  ExpectRect(Corners(b), {65, 20}, {95, 40});  // the hidden one takes no place

  // Off: children stay where they were put last.
  h->SetEnabled(false);
  // Counted from the row's left edge, because the group rewrote b's anchors when it placed it.
  // With the original centre anchor, x would come out at 400.
  b->GetComponent<RectTransform>()->SetAnchoredPosition({200, -30});
  UpdateAllLayouts();
  EXPECT_NEAR(Corners(b).center().x, 200.0f, 1e-3f);

  GameObject* grid = MakeRect("Grid", canvas, Place::At({0, 1}, {0, 0}, {300, 300}));
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {50, 50};
  g->spacing = {10, 10};
  // The order is left, right, top, bottom, so the first row starts 20 below the grid's top, at
  // 580.
  g->padding = {5, 5, 20, 5};
  g->constraint = GridConstraint::FixedColumnCount;
  g->constraintCount = 3;
  std::vector<GameObject*> cells;
  // Made 10 x 10 on purpose: the grid gives children its cellSize instead of their own.
  for (int i = 0; i < 5; ++i) cells.push_back(MakeRect("Cell", grid, Place::At({0.5f, 0.5f}, {0, 0}, {10, 10})));
  UpdateAllLayouts();
  // The grid hangs from the top left of a 600-high screen.
  ExpectRect(Corners(cells[0]), {5, 530}, {55, 580});
  ExpectRect(Corners(cells[2]), {125, 530}, {175, 580});
  // Index 4 with three columns is row 1, column 1: x = 5 + 60, and the top edge is 580 - 60 = 520.
  ExpectRect(Corners(cells[4]), {65, 470}, {115, 520});
}

TEST_F(WidgetTree, TemplateCopiesBringTheirNamedChildrenAndOwnReferences) {
  GameObject* canvas = MakeCanvas("Canvas");
  Button* first = MakeButton("BuildButton", canvas, Place::At({0.5f, 0.5f}, {0, 0}, {160, 48}), "Build",
                             "Icons/rsc_coin");
  // Both callbacks on the original add to this one counter, so a callback carried over to the copy
  // would show up in it.
  int clicks = 0;
  first->AddOnClick([&] { ++clicks; });
  first->gameObject()->AddComponent<PointerForwarder>()->SetDownCallback([&](GameObject*, int) { ++clicks; });
  Slider* slider = MakeSlider("Slider", canvas, Place::At({0.5f, 0}, {0, 40}, {300, 24}), 0, 10);

  GameObject* copy = Instantiate(first->gameObject(), canvas);
  copy->SetName("BuildButton2");
  for (const char* child : {"Image", "Text", "Highlight", "HoverHighlight"})
    EXPECT_NE(copy->FindChild(child), nullptr) << child;
  EXPECT_FALSE(copy->FindChild("HoverHighlight")->activeSelf());
  EXPECT_EQ(copy->FindChild("Text")->GetComponent<Text>()->text, "Build");
  // The copy has its own Image component but shares the loaded sprite.
  EXPECT_EQ(copy->FindChild("Image")->GetComponent<Image>()->sprite(), first->gameObject()->FindChild("Image")->GetComponent<Image>()->sprite());
  EXPECT_NE(copy->FindChild("Image")->GetComponent<Image>()->sprite(), nullptr);
  // The copy's button tints its own picture, and code-attached callbacks
  // stay with the original.
  auto* copyButton = copy->GetComponent<Button>();
  EXPECT_EQ(copyButton->targetGraphic.get(), copy->GetComponent<Image>());
  copyButton->Press();
  EXPECT_EQ(clicks, 0);
  first->Press();
  // Press runs the click callbacks only; the forwarder's down callback would have made it 2.
  EXPECT_EQ(clicks, 1);

  GameObject* slider2 = Instantiate(slider->gameObject(), canvas);
  auto* s2 = slider2->GetComponent<Slider>();
  // The reference must lead into the copy's own subtree. Were it still the original's fill,
  // SetValue below would move the wrong slider.
  EXPECT_EQ(s2->fillRect.get(), slider2->Find("Fill Area/Fill")->GetComponent<RectTransform>());
  s2->SetValue(5);
  EXPECT_FLOAT_EQ(s2->fillRect->anchorMax.x, 0.5f);
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.0f);  // the original is untouched
}

TEST_F(WidgetTree, SliderClampsSnapsAndReportsChanges) {
  GameObject* canvas = MakeCanvas("Canvas");
  Slider* s = MakeSlider("Direction", canvas, Place::At({0, 0}, {0, 0}, {360, 20}), -180, 180);
  // Set before the first SetValue, so that 45.4 is rounded to 45 on the way in.
  s->wholeNumbers = true;
  std::vector<float> seen;
  s->AddOnValueChanged([&](float v) { seen.push_back(v); });
  s->SetValue(45.4f);
  // Compared after snapping: the stored value is already 45.
  s->SetValue(45.0f);  // same value: no report
  s->SetValue(500);
  s->SetValueWithoutNotify(0);
  // 500 is reported as the clamped 180, and the silent change to 0 leaves no entry.
  EXPECT_EQ(seen, (std::vector<float>{45.0f, 180.0f}));
  EXPECT_FLOAT_EQ(s->value(), 0.0f);
  // (0 + 180) / 360 = 0.5, and the handle follows although no callback ran.
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);
  EXPECT_FLOAT_EQ(s->handleRect->anchorMin.x, 0.5f);

  s->direction = Slider::Direction::RightToLeft;
  s->SetValue(90);
  // 90 normalizes to 270 / 360 = 0.75. From right to left the fill ends at 1 and starts at 1 -
  // 0.75.
  EXPECT_FLOAT_EQ(s->fillRect->anchorMin.x, 0.25f);
  EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 1.0f);
}

}  // namespace
}  // namespace vk::ui
