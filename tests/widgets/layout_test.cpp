// Placement rules of the interface: anchors and pivots under a resize, the
// canvas scaler's factors, rows, columns and grids.
#include "platform/ui/layout_math.h"
#include "platform/ui/rect.h"
#include "platform/ui/scaler_math.h"

#include <gtest/gtest.h>

#include <vector>

namespace vk::ui {
namespace {

void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 max) {
  EXPECT_FLOAT_EQ(r.min.x, min.x);
  EXPECT_FLOAT_EQ(r.min.y, min.y);
  EXPECT_FLOAT_EQ(r.max.x, max.x);
  EXPECT_FLOAT_EQ(r.max.y, max.y);
}

// One placement seen in two parent sizes: pinned corners follow their
// corner, stretched elements grow, the pivot names the anchored point.
TEST(RectPlacement, AnchorsAndPivotFollowTheParentWhenItResizes) {
  struct Case {
    const char* what;
    RectPlacement p;
    Rect inSmall;  // parent 800 x 600
    Rect inLarge;  // parent 1600 x 900
  };
  const std::vector<Case> cases = {
      {"centred, centre pivot", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}},
       {{350, 275}, {450, 325}}, {{750, 425}, {850, 475}}},
      {"top right corner, pivot on its corner, inset 10",
       {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}},
       {{690, 540}, {790, 590}}, {{1490, 840}, {1590, 890}}},
      {"bottom left, pivot at the centre", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {60, 30}, {100, 50}},
       {{10, 5}, {110, 55}}, {{10, 5}, {110, 55}}},
      {"stretched over the parent with a 20 margin", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
       {{20, 20}, {780, 580}}, {{20, 20}, {1580, 880}}},
      {"stretched across the top, 40 high", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 40}},
       {{0, 560}, {800, 600}}, {{0, 860}, {1600, 900}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRect(PlaceRect(Rect{{0, 0}, {800, 600}}, c.p), c.inSmall.min, c.inSmall.max);
    ExpectRect(PlaceRect(Rect{{0, 0}, {1600, 900}}, c.p), c.inLarge.min, c.inLarge.max);
  }
}

TEST(CanvasScaler, FactorsForEachMode) {
  ScalerSettings constant;
  constant.scaleFactor = 2.0f;
  EXPECT_FLOAT_EQ(ComputeScaleFactor(constant, {640, 480}), 2.0f);
  constant.scaleFactor = 0.0f;  // a broken setting does not make the interface vanish
  EXPECT_FLOAT_EQ(ComputeScaleFactor(constant, {640, 480}), 1.0f);

  ScalerSettings screen;
  screen.uiScaleMode = ScaleMode::ScaleWithScreenSize;
  screen.referenceResolution = {1280, 720};
  screen.matchWidthOrHeight = 0.0f;
  EXPECT_FLOAT_EQ(ComputeScaleFactor(screen, {640, 480}), 0.5f);  // width decides
  EXPECT_FLOAT_EQ(ComputeScaleFactor(screen, {2560, 1440}), 2.0f);
  screen.matchWidthOrHeight = 1.0f;
  EXPECT_FLOAT_EQ(ComputeScaleFactor(screen, {640, 1440}), 2.0f);  // height decides
  screen.matchWidthOrHeight = 0.5f;
  EXPECT_NEAR(ComputeScaleFactor(screen, {2560, 360}), 1.0f, 1e-5f);  // twice as wide, half as high
  screen.screenMatchMode = ScreenMatchMode::Expand;
  EXPECT_FLOAT_EQ(ComputeScaleFactor(screen, {2560, 360}), 0.5f);
  screen.screenMatchMode = ScreenMatchMode::Shrink;
  EXPECT_FLOAT_EQ(ComputeScaleFactor(screen, {2560, 360}), 2.0f);
  EXPECT_FLOAT_EQ(ComputeScaleFactor(screen, {0, 0}), 1.0f);  // minimised window
}

TEST(LinearLayout, RowWithPaddingSpacingAndAlignment) {
  LinearLayoutSettings s;
  s.padding = {10, 10, 5, 5};
  s.spacing = 4;
  const std::vector<glm::vec2> sizes = {{50, 20}, {30, 40}, {20, 10}};
  std::vector<Rect> out(3);

  LayoutLinear(s, {300, 60}, sizes, out);  // upper left
  ExpectRect(out[0], {10, 35}, {60, 55});
  ExpectRect(out[1], {64, 15}, {94, 55});
  ExpectRect(out[2], {98, 45}, {118, 55});

  s.childAlignment = TextAnchor::MiddleCenter;  // block of 108 in an inner width of 280
  LayoutLinear(s, {300, 60}, sizes, out);
  ExpectRect(out[0], {96, 20}, {146, 40});
  ExpectRect(out[2], {184, 25}, {204, 35});

  s.childAlignment = TextAnchor::LowerRight;
  LayoutLinear(s, {300, 60}, sizes, out);
  ExpectRect(out[2], {270, 5}, {290, 15});
}

TEST(LinearLayout, ColumnWithControlledAndExpandedChildren) {
  LinearLayoutSettings s;
  s.vertical = true;
  s.padding = {5, 5, 10, 0};
  s.spacing = 10;
  s.childControlWidth = true;
  s.childForceExpandWidth = true;
  const std::vector<glm::vec2> sizes = {{10, 30}, {10, 20}};
  std::vector<Rect> out(2);
  LayoutLinear(s, {100, 200}, sizes, out);
  ExpectRect(out[0], {5, 160}, {95, 190});  // full inner width, from the top
  ExpectRect(out[1], {5, 130}, {95, 150});

  s.childControlHeight = true;
  s.childForceExpandHeight = true;  // 130 free units shared by two slots
  LayoutLinear(s, {100, 200}, sizes, out);
  ExpectRect(out[0], {5, 95}, {95, 190});
  ExpectRect(out[1], {5, 0}, {95, 85});
}

TEST(GridLayout, ShapeAndCellPositions) {
  GridLayoutSettings g;
  g.padding = {10, 10, 20, 0};
  g.cellSize = {50, 40};
  g.spacing = {5, 6};
  g.constraint = GridConstraint::FixedColumnCount;
  g.constraintCount = 3;

  const GridShape shape = GridShapeFor(g, {400, 400}, 7);
  EXPECT_EQ(shape.columns, 3);
  EXPECT_EQ(shape.rows, 3);

  std::vector<Rect> out(7);
  LayoutGrid(g, {400, 400}, 7, out);
  ExpectRect(out[0], {10, 340}, {60, 380});   // top left under the 20 top padding
  ExpectRect(out[2], {120, 340}, {170, 380});  // end of the first row
  ExpectRect(out[3], {10, 294}, {60, 334});    // second row, 6 lower
  ExpectRect(out[6], {10, 248}, {60, 288});    // alone on the third row

  g.startCorner = GridCorner::UpperRight;
  LayoutGrid(g, {400, 400}, 7, out);
  ExpectRect(out[0], {120, 340}, {170, 380});

  g.constraint = GridConstraint::Flexible;  // (380 + 5) / 55 = 7 columns fit
  EXPECT_EQ(GridShapeFor(g, {400, 400}, 20).columns, 7);
  EXPECT_EQ(GridShapeFor(g, {400, 400}, 20).rows, 3);
  EXPECT_EQ(GridShapeFor(g, {30, 400}, 4).columns, 1);  // narrower than a cell: still one column

  g.constraint = GridConstraint::FixedRowCount;
  g.constraintCount = 2;
  EXPECT_EQ(GridShapeFor(g, {400, 400}, 5).columns, 3);
}

}  // namespace
}  // namespace vk::ui
