// The velocity vectors of the pathline views, recorded: their length and
// place on the plan and on both sections, their arrow heads, and when they
// are not drawn at all.
#include "aqtrak32/views/drawing/vectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "programs/aquon32/worksheet/drawing_rig.h"

namespace aqtrak {
namespace {

using Line = aq::test::RecordingCanvas::Line;

float length_of(const Line& l) { return std::hypot(l.x2 - l.x1, l.y2 - l.y1); }

// The strokes of some length (a cell at rest draws a shaft of none).
std::vector<Line> strokes(const std::vector<Line>& lines) {
  std::vector<Line> out;
  for (const Line& l : lines)
    if (length_of(l) > 1e-6f) out.push_back(l);
  return out;
}

// The stroke whose middle is the point: the shaft of that cell's vector.
const Line* shaft_at(const std::vector<Line>& lines, float a, float b) {
  for (const Line& l : lines)
    if (std::abs((l.x1 + l.x2) / 2 - a) < 1e-3f && std::abs((l.y1 + l.y2) / 2 - b) < 1e-3f) return &l;
  return nullptr;
}

class VectorsTest : public ::testing::Test {
 protected:
  // Three columns and rows of 10 m, two layers (20..10 and 10..0), head 15,
  // all active and at rest; vectors shown, the largest speed 2.
  void SetUp() override {
    TrackModel& m = Track;
    m = TrackModel{};
    m.Record.NCOL = m.Record.NROW = 3;
    m.Record.NLAY = 2;
    Allocate_Cell_Arrays(m);
    m.DELR.assign(4, 10.0f);
    m.DELC.assign(4, 10.0f);
    Compute_Grid_Edges(m);
    for (int k = 1; k <= 2; ++k)
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
          m.IBOUND(j, i, k) = 1;
          m.TOP(j, i, k) = k == 1 ? 20.0f : 10.0f;
          m.BOT(j, i, k) = k == 1 ? 10.0f : 0.0f;
          m.HEAD(j, i, k) = 15;
        }
    m.OpenModelPath = "model.aq5";
    m.FlowsLoaded = true;
    m.MaxVelocity = 2;
    m.Settings.VectorsVisible = -1;
    m.Settings.VectorColor = 77;
    m.Settings.ProjectionColumn = m.Settings.ProjectionRow = 2;
    state_.ViewWindow = {0, 0, 30, 30, 30, 30};
    state_.VerticalMin = 0;
    state_.VerticalMax = 20;
  }

  void velocity(int j, int i, int k, float vx, float vy, float vz) {
    Track.VX(j, i, k) = vx;
    Track.VY(j, i, k) = vy;
    Track.VZ(j, i, k) = vz;
  }

  bool nothing_drawn() const { return plan_.lines.empty() && row_.lines.empty() && column_.lines.empty(); }

  MainWindowState state_;
  PlotExport plot_;
  aq::test::RecordingCanvas plan_, row_, column_;
  // Half a model unit a pixel: VectorSize 25 is 12.5 m.
  PathlineDrawing d_{&plan_, &row_, &column_, Track, plot_, {}, 0.5f, 1};
};

TEST_F(VectorsTest, APlanVectorOfTheLargestSpeedIsVectorSizePixelsLongAboutItsCellCentre) {
  const struct {
    float vx, vy, vz;
    std::int16_t size;
    float length;  // model units on the plan
  } cases[] = {
      {2, 0, 0, 25, 12.5f},   {0, -2, 0, 25, 12.5f}, {1.2f, 1.6f, 0, 25, 12.5f}, {1, 0, 0, 25, 6.25f},
      {0, 2, 0, 50, 25.0f},   // a larger VectorSize
      {1.2f, 0, 1.6f, 25, 7.5f},  // the vertical part counts in the speed, not on the plan
  };
  for (const auto& c : cases) {
    plan_ = {};
    Track.Settings.VectorSize = c.size;
    velocity(2, 2, 1, c.vx, c.vy, c.vz);
    Draw_Plan_Vectors(d_, state_);
    const std::vector<Line> lines = strokes(plan_.lines);
    ASSERT_EQ(lines.size(), 3u) << c.vx << "," << c.vy;  // shaft and two head strokes
    const Line* shaft = shaft_at(lines, 15, 15);
    ASSERT_NE(shaft, nullptr);
    EXPECT_NEAR(length_of(*shaft), c.length, 1e-4f);
    EXPECT_EQ(shaft->colour, 77);
    // It points along the velocity; the head strokes end at its tip.
    const float speed = std::hypot(c.vx, c.vy);
    EXPECT_NEAR(shaft->x2 - shaft->x1, c.length * c.vx / speed, 1e-4f);
    EXPECT_NEAR(shaft->y2 - shaft->y1, c.length * c.vy / speed, 1e-4f);
    const float head = c.length / 2 / 1.5f;
    for (const Line& l : lines) {
      if (&l == shaft) continue;
      EXPECT_NEAR(l.x2, shaft->x2, 1e-4f);
      EXPECT_NEAR(l.y2, shaft->y2, 1e-4f);
      EXPECT_NEAR(length_of(l), std::hypot(head, head / 2), 1e-4f);
    }
  }
}

TEST_F(VectorsTest, WithoutASpeedToScaleByOrWithVectorsOffNothingIsDrawn) {
  const struct {
    const char* why;
    float max_velocity;
    std::int16_t visible;
    bool flows;
  } cases[] = {
      {"every cell at rest", 0, -1, true},
      {"no cell computed", -1e30f, -1, true},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), -1, true},
      {"vectors off", 2, 0, true},
      {"no flows", 2, -1, false},
  };
  for (const auto& c : cases) {
    plan_ = row_ = column_ = {};
    Track.MaxVelocity = c.max_velocity;
    Track.Settings.VectorsVisible = c.visible;
    Track.FlowsLoaded = c.flows;
    Draw_Plan_Vectors(d_, state_);
    EXPECT_TRUE(nothing_drawn()) << c.why;
  }
}

TEST_F(VectorsTest, SectionVectorsStandAtMidHeightOfTheSaturatedPartByLayerType) {
  const struct {
    std::int16_t laycon;
    float head, middle;
  } cases[] = {{0, 15, 15}, {2, 12, 15}, {1, 14, 12}, {3, 25, 15}, {3, 16, 13}};
  for (const auto& c : cases) {
    row_ = column_ = {};
    Track.LAYCON[1] = c.laycon;
    Track.HEAD(2, 2, 1) = c.head;
    velocity(2, 2, 1, 2, 2, 0);
    Draw_Row_Section_Vectors(d_, state_);
    Draw_Column_Section_Vectors(d_, state_);
    const std::vector<Line> row_lines = strokes(row_.lines), column_lines = strokes(column_.lines);
    const Line* row = shaft_at(row_lines, 15, c.middle);
    ASSERT_NE(row, nullptr) << c.laycon << " " << c.head;
    EXPECT_FLOAT_EQ(row->y1, c.middle);
    EXPECT_FLOAT_EQ(row->y2, c.middle);
    EXPECT_NEAR(length_of(*row), 12.5f, 1e-4f);
    const Line* column = shaft_at(column_lines, c.middle, 15);
    ASSERT_NE(column, nullptr) << c.laycon << " " << c.head;
    EXPECT_FLOAT_EQ(column->x1, c.middle);
  }
}

TEST_F(VectorsTest, OnTheSectionsTheHeadIsShapedOnScreenAndTheVerticalStretchedByTheExaggeration) {
  // An upward vector of the largest speed in cell (2, 2, 1), middle 15.
  velocity(2, 2, 1, 0, 0, 2);
  state_.VerticalMax = 30;
  for (float e : {1.0f, 4.0f}) {
    row_ = column_ = {};
    d_.VerticalExaggeration = e;
    Draw_Plan_Vectors(d_, state_);
    // The shaft spans 12.5 m of elevation whatever the exaggeration: on
    // screen it is e times as long as a horizontal one.
    const std::vector<Line> row = strokes(row_.lines), column = strokes(column_.lines);
    ASSERT_EQ(row.size(), 3u) << e;
    ASSERT_EQ(column.size(), 3u) << e;
    const Line* r = shaft_at(row, 15, 15);
    const Line* c = shaft_at(column, 15, 15);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(r->y2 - r->y1, 12.5f, 1e-4f);
    EXPECT_NEAR(c->x2 - c->x1, 12.5f, 1e-4f);
    // The head is 12.5 x e / 3 screen units long and half as wide each
    // side: back in elevation its length is 4.17 m, its width e times 2.08 m.
    const float length = 12.5f / 3, width = 12.5f * e / 6;
    for (const Line& l : row) {
      if (&l == r) continue;
      EXPECT_NEAR(l.x2, 15, 1e-4f);
      EXPECT_NEAR(l.y2, 21.25f, 1e-3f);
      EXPECT_NEAR(std::abs(l.x1 - 15), width, 1e-3f) << e;
      EXPECT_NEAR(l.y2 - l.y1, length, 1e-3f) << e;
    }
    for (const Line& l : column) {
      if (&l == c) continue;
      EXPECT_NEAR(l.x2, 21.25f, 1e-3f);
      EXPECT_NEAR(std::abs(l.y1 - 15), width, 1e-3f) << e;
      EXPECT_NEAR(l.x2 - l.x1, length, 1e-3f) << e;
    }
  }
  // An exaggeration of 0 (a model file may hold one): the plan only.
  plan_ = row_ = column_ = {};
  d_.VerticalExaggeration = 0;
  velocity(2, 2, 1, 2, 0, 0);
  Draw_Plan_Vectors(d_, state_);
  EXPECT_EQ(strokes(plan_.lines).size(), 3u);
  EXPECT_TRUE(row_.lines.empty());
  EXPECT_TRUE(column_.lines.empty());
}

TEST_F(VectorsTest, EscDuringThePlanVectorsStopsThemAndLeavesTheSectionsWithout) {
  for (int j = 1; j <= 3; ++j) velocity(j, 2, 1, 1, 0, 0);
  for (bool escape : {false, true}) {
    plan_ = row_ = column_ = {};
    std::vector<int> percents;
    std::string hint;
    bool ended = false;
    MapOverlayView view;
    view.hint = [&](const std::string& text) { hint = text; };
    view.progress = [&](int percent) {
      percents.push_back(percent);
      return escape;
    };
    view.end = [&] { ended = true; };
    state_.SectionCursorShown = true;
    Draw_Plan_Vectors(d_, state_, view);
    EXPECT_EQ(hint, "Drawing Velocity Vectors; Press ESC to Break");
    EXPECT_TRUE(ended);
    if (escape) {
      // The first column only, and no section vectors.
      EXPECT_EQ(percents, std::vector<int>{33});
      const std::vector<Line> plan = strokes(plan_.lines);
      ASSERT_EQ(plan.size(), 3u);
      EXPECT_NE(shaft_at(plan, 5, 15), nullptr);
      EXPECT_TRUE(row_.lines.empty());
      EXPECT_TRUE(column_.lines.empty());
      EXPECT_TRUE(state_.SectionCursorShown);
    } else {
      EXPECT_EQ(percents, (std::vector<int>{33, 66, 100}));
      EXPECT_EQ(strokes(plan_.lines).size(), 9u);
      EXPECT_FALSE(strokes(row_.lines).empty());
      EXPECT_FALSE(state_.SectionCursorShown);
    }
  }
}

}  // namespace
}  // namespace aqtrak
