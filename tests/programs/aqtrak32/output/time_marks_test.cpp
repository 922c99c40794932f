// The time marks that a tracking run sets through the views' sink: the plan
// arrow head and its direction in both kinds of run, the section circles,
// the box they must lie in, and the circles of a DXF export.
#include "aqtrak32/output/time_marks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "aqtrak32/output/tracking_sink.h"
#include "programs/aquon32/worksheet/drawing_rig.h"

namespace aqtrak {
namespace {

using Line = aq::test::RecordingCanvas::Line;

class TimeMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.Time.MarkSizePlan = 10;
    model_.Time.MarkSizeSections = 3;
    d_.box = {0, 0, 0, 100, 100, 50};
    Fill_Color_Index_Table();
  }
  std::filesystem::path file(const std::string& name) const {
    return std::filesystem::temp_directory_path() /
           (std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + name);
  }

  TrackModel model_;
  PlotExport plot_;
  aq::test::RecordingCanvas plan_, row_, column_;
  // Half a model unit a pixel: a plan mark of 10 pixels is 5 units long.
  PathlineDrawing d_{&plan_, &row_, &column_, model_, plot_, {}, 0.5f, 1};
};

TEST_F(TimeMarks, APlanMarkIsAnOpenArrowHeadAtTheEndPointingTheWayTheRunGoes) {
  const struct {
    float x1, y1, x2, y2;
  } segments[] = {{20, 20, 40, 20}, {40, 20, 20, 20}, {30, 10, 30, 40}, {30, 40, 30, 10}, {20, 20, 23, 24}};
  for (const auto& s : segments)
    for (int direction : {1, -1}) {
      plan_ = {};
      ViewsTrackingSink sink(d_);
      sink.plan_time_mark(s.x1, s.y1, 5, s.x2, s.y2, 5, 0xFF, direction);
      ASSERT_EQ(plan_.lines.size(), 2u);
      const float length = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
      const float ux = (s.x2 - s.x1) / length, uy = (s.y2 - s.y1) / length;
      const Line &a = plan_.lines[0], &b = plan_.lines[1];
      for (const Line& l : {a, b}) {
        EXPECT_FLOAT_EQ(l.x2, s.x2);
        EXPECT_FLOAT_EQ(l.y2, s.y2);
        EXPECT_EQ(l.colour, 0xFF);
      }
      // The open side lies 5 units behind the tip in a forward run and 5
      // ahead of it in a backward one; it is 5 units wide across the path.
      const float base_x = (a.x1 + b.x1) / 2, base_y = (a.y1 + b.y1) / 2;
      EXPECT_NEAR((base_x - s.x2) * ux + (base_y - s.y2) * uy, -5.0f * float(direction), 1e-4f);
      EXPECT_NEAR(std::hypot(a.x1 - b.x1, a.y1 - b.y1), 5, 1e-4f);
      EXPECT_NEAR((a.x1 - b.x1) * ux + (a.y1 - b.y1) * uy, 0, 1e-4f);
    }
}

TEST_F(TimeMarks, MarksLieInsideTheShownBoxAndAPathOfNoLengthGetsNoPlanMark) {
  const struct {
    const char* what;
    float x1, y1, x2, y2, z2;
    std::size_t plan_strokes, circles;
  } cases[] = {
      {"inside", 10, 10, 20, 20, 5, 2, 2},
      {"on the box's corner", 90, 90, 100, 100, 50, 2, 2},
      {"right of the box", 90, 90, 100.5f, 100, 5, 0, 0},
      {"below the elevations", 10, 10, 20, 20, -1, 0, 0},
      {"no length", 20, 20, 20, 20, 5, 0, 2},
  };
  for (const auto& c : cases) {
    plan_ = row_ = column_ = {};
    Draw_Plan_Time_Mark(d_, c.x1, c.y1, c.x2, c.y2, c.z2, 0xFF, 1);
    Draw_Section_Time_Marks(d_, c.x2, c.y2, c.z2, 0xFF);
    EXPECT_EQ(plan_.lines.size(), c.plan_strokes) << c.what;
    EXPECT_EQ(row_.circle_calls.size() + column_.circle_calls.size(), c.circles) << c.what;
  }
}

TEST_F(TimeMarks, SectionMarksAreFilledCirclesWhoseColumnRadiusCountsAlongTheExaggeratedElevation) {
  for (float e : {1.0f, 4.0f}) {
    row_ = column_ = {};
    d_.VerticalExaggeration = e;
    ViewsTrackingSink sink(d_);
    sink.section_time_mark(30, 60, 12, 0x00FF00);
    ASSERT_EQ(row_.circle_calls.size(), 1u);
    ASSERT_EQ(column_.circle_calls.size(), 1u);
    const auto& r = row_.circle_calls[0];
    const auto& c = column_.circle_calls[0];
    EXPECT_FLOAT_EQ(r.x, 30);
    EXPECT_FLOAT_EQ(r.y, 12);
    EXPECT_FLOAT_EQ(r.radius, 1.5f);
    EXPECT_FLOAT_EQ(c.x, 12);
    EXPECT_FLOAT_EQ(c.y, 60);
    EXPECT_FLOAT_EQ(c.radius, 1.5f / e);
    for (const auto& circle : {r, c}) {
      EXPECT_EQ(circle.fill, aq::FillStyle::Solid);
      EXPECT_EQ(circle.fill_colour, 0x00FF00);
    }
    // The views' own fill is back afterwards.
    EXPECT_EQ(row_.fill, aq::FillStyle::Transparent);
    EXPECT_EQ(column_.fill_colour, 0);
  }
}

TEST_F(TimeMarks, ADxfExportHoldsOneCirclePerMarkForEachIncludedSectionAndHpglNone) {
  const std::string dxf_tail = " 40\r\n 1.5\r\n";
  const struct {
    const char* format;
    std::int16_t lower, right;
    std::size_t circles;
  } cases[] = {{"DXF", 1, 0, 2}, {"DXF", 1, 1, 4}, {"DXF", 0, 0, 0}, {"HPGL", 1, 1, 0}};
  for (const auto& c : cases) {
    plot_.SaveFormat = c.format;
    plot_.SaveFile = file(std::string(".") + c.format);
    plot_.IncludeLowerXsection = c.lower;
    plot_.IncludeRightXsection = c.right;
    plot_.SavingPlot = true;
    d_.VerticalExaggeration = 4;
    ASSERT_TRUE(Begin_Plot_Output(d_));
    Draw_Section_Time_Marks(d_, 30, 60, 12, 0xFF);
    Draw_Section_Time_Marks(d_, 40, 60, 12, 0xFF);
    ASSERT_TRUE(End_Plot_Output(d_));
    plot_.SavingPlot = false;
    const std::string text = aq::test::read_file(plot_.SaveFile);
    std::filesystem::remove(plot_.SaveFile);
    std::size_t n = 0;
    for (std::size_t at = text.find("CIRCLE"); at != std::string::npos; at = text.find("CIRCLE", at + 1)) ++n;
    EXPECT_EQ(n, c.circles) << c.format << c.lower << c.right;
    EXPECT_EQ(text.find("CI "), std::string::npos);
    if (c.lower && c.format == std::string("DXF")) {
      // Below the plan: y = 100 + 5 pixels of 0.5 + (50 - 12) x 4 down from the
      // grid's top; the radius is not divided by the exaggeration.
      EXPECT_NE(text.find("CIRCLE\r\n  8\r\n0\r\n 10\r\n 30\r\n 20\r\n-254.5\r\n" + dxf_tail), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace aqtrak
