#include "aqtrak32/views/view_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace aqtrak::test {
namespace {

LayoutInput window_1000_by_800() {
  LayoutInput in;
  in.client_width = 1000;
  in.client_height = 800;
  in.toolbar_height = 36;
  in.statusbar_height = 24;
  in.view_width = 1000;
  in.view_height = 1000;
  in.vertical_extent = 100;
  in.exaggeration = 1;
  return in;
}

TEST(ViewLayout, PlanAndSectionsShareOneScale) {
  const ViewLayout l = Layout_Views(window_1000_by_800());
  EXPECT_FLOAT_EQ(l.ViewScale, 1100.0f / 737);
  EXPECT_TRUE(l.PlanViewShown);
  EXPECT_TRUE(l.sections_visible);
  EXPECT_NEAR(l.plan.width, 670, 0.5);
  EXPECT_NEAR(l.plan.height, 670, 0.5);
  EXPECT_NEAR(l.column_section.width, 67, 0.5);
  EXPECT_NEAR(l.row_section.height, 67, 0.5);
  EXPECT_DOUBLE_EQ(l.column_section.left, l.plan.width + 2);
  EXPECT_DOUBLE_EQ(l.row_section.top, l.plan.top + l.plan.height + 2);
  EXPECT_DOUBLE_EQ(l.plan.top, 36);
}

TEST(ViewLayout, ExaggerationAndSectionsOff) {
  LayoutInput in = window_1000_by_800();
  in.exaggeration = 10;
  EXPECT_FLOAT_EQ(Layout_Views(in).ViewScale, 2000.0f / 737);
  in.exaggeration = 1;
  in.sections_visible = false;
  const ViewLayout off = Layout_Views(in);
  EXPECT_FLOAT_EQ(off.ViewScale, 1000.0f / 740);
  EXPECT_NEAR(off.plan.height, 740, 1e-3);
  EXPECT_FALSE(off.sections_visible);
  // Equal elevations: the sections do not fit and the plan view is laid out alone.
  in.sections_visible = true;
  in.vertical_extent = 0;
  const ViewLayout flat = Layout_Views(in);
  EXPECT_FALSE(flat.sections_visible);
  EXPECT_FLOAT_EQ(flat.ViewScale, 1000.0f / 740);
  // A window too small for any view.
  in.client_width = 3;
  EXPECT_FALSE(Layout_Views(in).PlanViewShown);
}

TEST(ViewClipping, SegmentsAndRectanglesAreCutToTheView) {
  // A vertical segment across the view comes back from ymin to ymax, first end moved.
  float x1 = 5, y1 = 20, x2 = 5, y2 = -5;
  bool moved = false;
  ASSERT_TRUE(Clip_Line_To_View(x1, y1, x2, y2, 0, 0, 10, 10, &moved));
  EXPECT_EQ(std::tie(x1, y1, x2, y2), std::make_tuple(5.0f, 0.0f, 5.0f, 10.0f));
  EXPECT_TRUE(moved);
  // On the border stays visible; both ends beyond one side is dropped.
  x1 = 0, y1 = 2, x2 = 0, y2 = 8;
  EXPECT_TRUE(Clip_Line_To_View(x1, y1, x2, y2, 0, 0, 10, 10));
  x1 = -1, y1 = 2, x2 = -3, y2 = 8;
  EXPECT_FALSE(Clip_Line_To_View(x1, y1, x2, y2, 0, 0, 10, 10));
  // A segment leaving the view keeps its first end.
  x1 = 5, y1 = 5, x2 = 15, y2 = 10;
  ASSERT_TRUE(Clip_Line_To_View(x1, y1, x2, y2, 0, 0, 10, 10, &moved));
  EXPECT_FALSE(moved);
  EXPECT_FLOAT_EQ(x2, 10);
  EXPECT_FLOAT_EQ(y2, 7.5f);
  // A cell larger than the view becomes the view; one beside it is unchanged.
  float a = -5, b = -5, c = 20, d = 20;
  ASSERT_TRUE(Clip_Rectangle_To_View(a, b, c, d, 0, 0, 10, 10));
  EXPECT_EQ(std::tie(a, b, c, d), std::make_tuple(0.0f, 0.0f, 10.0f, 10.0f));
  a = 11, b = 0, c = 12, d = 5;
  EXPECT_FALSE(Clip_Rectangle_To_View(a, b, c, d, 0, 0, 10, 10));
  EXPECT_EQ(a, 11);
}

TEST(ViewLayout, AThinModelOpensWithAnExaggerationThatShowsItsLayers) {
  const struct {
    float width, height, extent, stored, opened;
  } cases[] = {
      {75000, 75000, 1200, 1, 10},   // a regional model: a section of 1.6 % of the plan
      {5000, 1000, 10, 1, 100},      // 125 wanted, the step below it
      {5000, 1000, 2.5f, 1, 500},    // exactly a step
      {50, 10, 10, 1, 1},            // thick enough already
      {5000, 1000, 10, 2, 2},        // an exaggeration the user chose is kept
      {5000, 1000, 0, 1, 1},         // no thickness: nothing to show
      {0, 0, 10, 1, 1},              // no plan window yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.extent));
    const float e = Opening_Exaggeration(c.width, c.height, c.extent, c.stored);
    EXPECT_FLOAT_EQ(e, c.opened);
    // What it chooses shows the sections and keeps them within a quarter
    // of the plan.
    if (e != c.stored) {
      EXPECT_GE(c.extent * e * 20, std::max(c.width, c.height));
      EXPECT_LE(c.extent * e * 4, std::max(c.width, c.height));
    }
  }
}

}  // namespace
}  // namespace aqtrak::test
