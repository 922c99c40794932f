// The model picture of the pathline views, recorded: which grid edges,
// cells, walls and particle marks are drawn for a small model written with
// the main program's own writers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "aqtrak32/tracking/model_open.h"
#include "aqtrak32/tracking/time_and_sinks.h"
#include "aqtrak32/views/drawing/layer_colors.h"
#include "aqtrak32/views/drawing/model_drawing.h"
#include "aqtrak32/views/drawing/walls.h"
#include "programs/aqtrak32/tracking/track_fixture.h"
#include "programs/aquon32/worksheet/drawing_rig.h"

namespace aqtrak {
namespace {

using Line = aq::test::RecordingCanvas::Line;
using Segment = std::tuple<float, float, float, float>;

// The ends of each line are put in order and repeats fall together in the set, so a test depends
// neither on the direction of drawing nor on an edge being drawn twice. A line from (30, 0) to (0,
// 0) is stored as {0, 0, 30, 0}.
std::set<Segment> segments(const std::vector<Line>& lines, std::int32_t colour) {
  std::set<Segment> out;
  for (const Line& l : lines)
    if (l.colour == colour) out.insert({std::min(l.x1, l.x2), std::min(l.y1, l.y2), std::max(l.x1, l.x2), std::max(l.y1, l.y2)});
  return out;
}

std::vector<Line> boxes_of(const std::vector<Line>& boxes, std::int32_t colour) {
  std::vector<Line> out;
  for (const Line& b : boxes)
    if (b.colour == colour) out.push_back(b);
  return out;
}

class ModelDrawingTest : public test::TrackFixture {
 protected:
  // Hands over an empty list, so that sink cells set while one test draws do not reach the next.
  ~ModelDrawingTest() override { Set_Polyline_Sink_Cells({}); }

  // Three columns and rows of 10 m, two layers 10 m thick; IBOUND of layer
  // 1 given, layer 2 all active.
  void open(const std::vector<float>& ibound1) {
    // The data sets are written before the model is opened. Layer 1 lies between 20 and 10, layer
    // 2 between 10 and 0, which gives the vertical range 0 to 20 set below. A list of one value
    // fills its whole layer.
    make_model({10, 10, 10}, {10, 10, 10}, 2);
    data_layer(5, 1, 1, ibound1);
    data_layer(5, 1, 2, {1});
    data_layer(3, 1, 1, {20});
    data_layer(3, 1, 2, {10});
    data_layer(4, 1, 1, {10});
    data_layer(4, 1, 2, {0});
    data_all_layers(6, 0.25f);
    write_text(dir() / "Model1.l", "2\r\n0 0\r\n");
    ASSERT_TRUE(Open_Pathline_Model(Track, model_path()));
    state_.ViewWindow = {0, 0, 30, 30, 30, 30};
    state_.VerticalMin = 0;
    state_.VerticalMax = 20;
    // View_Box works from the window and vertical range set just above, so it comes last. A test
    // that changes state_ afterwards keeps this box unless it computes it again.
    d_.box = View_Box(state_);
  }

  std::vector<Line> plan_boxes(std::int32_t colour) { return boxes_of(plan_.filled, colour); }

  MainWindowState state_;
  PlotExport plot_;
  aq::test::RecordingCanvas plan_, row_, column_;
  // Holds pointers to the three canvases, so a test empties a canvas by assigning {} to it and the
  // drawing stays connected. The 0.5 is the size of a pixel in model units.
  PathlineDrawing d_{&plan_, &row_, &column_, Track, plot_, {}, 0.5f, 1};
};

TEST_F(ModelDrawingTest, GridEdgesAreDrawnWhereACellBesideThemIsNotInactive) {
  struct Case {
    std::vector<float> ibound;
    std::set<Segment> edges;
  };
  const Case cases[] = {
      // All inactive: no grid line at all.
      {{0}, {}},
      // A lone active cell shows its four edges and nothing else.
      {{0, 0, 0, 0, 1, 0, 0, 0, 0}, {{10, 10, 10, 20}, {20, 10, 20, 20}, {10, 10, 20, 10}, {10, 20, 20, 20}}},
      // A fixed-head cell beside an active one: runs of two cells along the row.
      {{0, 0, 0, 1, -1, 0, 0, 0, 0},
       {{0, 10, 0, 20}, {10, 10, 10, 20}, {20, 10, 20, 20}, {0, 10, 20, 10}, {0, 20, 20, 20}}},
  };
  for (const Case& c : cases) {
    // Track is shared by the cases, so each starts from a reset before the next model is opened
    // into it.
    Track_Reset();
    plan_ = {};
    open(c.ibound);
    Track.Settings.GRID_APPEARANCE.INACTIVE_CELL = 0;
    Track.Settings.GRID_APPEARANCE.FIXEDHEAD_CELL = 0;
    Draw_Plan_View(d_, state_, 1);
    // Only lines in the mesh colour are compared; the border is drawn in colour 0 and checked by
    // itself below. In the last case the cells of columns 1 and 2 in row 2 share the edge at x 10,
    // while their upper and lower edges are each one line from 0 to 20.
    EXPECT_EQ(segments(plan_.lines, Track.Settings.COLOR.MESH), c.edges);
    // The view border is always there.
    EXPECT_EQ(segments(plan_.lines, 0), (std::set<Segment>{{0, 0, 0, 30}, {0, 30, 30, 30}, {30, 0, 30, 30}, {0, 0, 30, 0}}));
  }
}

TEST_F(ModelDrawingTest, ContoursOfThePlanLayerFollowTheGridWhenShown) {
  open({1});
  // One cell of 10 among heads of 0: level 5 is crossed halfway to each of the four neighbours,
  // which gives the four lines expected when contours are shown.
  Track.HEAD(2, 2, 1) = 10;
  aq::ContourLevel level;
  level.Level = 5;
  level.LineColor = 255;
  Track.ContourLevelTable = {level};
  struct Case {
    std::int16_t visible, source;
    std::size_t lines;
  };
  const Case cases[] = {{-1, 0, 4}, {0, 0, 0}, {-1, 1, 0}};  // drawdowns are not loaded
  for (const Case& c : cases) {
    Track.Settings.CONTOURS_Visible = c.visible;
    Track.Settings.CONTOUR_LABELS.DataSource = c.source;
    plan_ = {};
    Draw_Plan_View(d_, state_, 1);
    EXPECT_EQ(segments(plan_.lines, 255).size(), c.lines) << c.visible << " " << c.source;
    if (c.lines == 0) continue;
    // After the grid and the cell marks.
    const auto first_contour = std::find_if(plan_.lines.begin(), plan_.lines.end(),
                                            [](const Line& l) { return l.colour == 255; });
    const auto last_mesh = std::find_if(plan_.lines.rbegin(), plan_.lines.rend(),
                                        [](const Line& l) { return l.colour == Track.Settings.COLOR.MESH; });
    // base() of a reverse iterator points one past the element found. With the last mesh line at
    // index 11 it gives 12, and the first contour line must then be at 13 or later, so at least
    // one other line has to lie between them.
    EXPECT_LT(last_mesh.base() - plan_.lines.begin(), first_contour - plan_.lines.begin());
  }
}

TEST_F(ModelDrawingTest, WellsOfRateZeroOrInFixedHeadCellsAreNotDrawn) {
  // The menu state is written before open, which reads it into Track.Record; the end of the test
  // changes it there.
  key("MENUSTATE", "MENU_4_3", "2");
  open({1, 1, 1, 1, 1, -1, 1, 1, 1});
  // Values run along the rows. The 5 is in column 2 of row 1, the -0.001 in column 3 of row 1, and
  // the -3 in column 3 of row 2, where IBOUND is -1. The one discharge box must therefore start at
  // (20, 0); the -3 would start at (20, 10). Even a very small rate counts as a well.
  data_layer(11, 1, 1, {0, 5, -0.001f, 0, 0, -3, 0, 0, 0});
  Draw_Plan_View(d_, state_, 1);
  const auto recharge = plan_boxes(Track.Settings.COLOR.RECHARGE_WELL);
  const auto discharge = plan_boxes(Track.Settings.COLOR.DISCHARGE_WELL);
  ASSERT_EQ(recharge.size(), 1u);
  EXPECT_FLOAT_EQ(recharge[0].x1, 10);
  ASSERT_EQ(discharge.size(), 1u);
  EXPECT_FLOAT_EQ(discharge[0].x1, 20);
  EXPECT_FLOAT_EQ(discharge[0].y1, 0);
  // The same data without the data set defined: no wells.
  plan_ = {};
  Track.Record.MenuState(4, 3) = 0;
  Draw_Plan_View(d_, state_, 1);
  EXPECT_TRUE(plan_boxes(Track.Settings.COLOR.RECHARGE_WELL).empty());
}

TEST_F(ModelDrawingTest, ReservoirsShowOnTheFirstLayerOnly) {
  key("MENUSTATE", "MENU_7_8", "2");
  open({1});
  data_layer(85, 1, 1, {0, 0, 0, 0, 2, 0, 0, 0, 0});
  Draw_Plan_View(d_, state_, 1);
  EXPECT_EQ(plan_boxes(Track.Settings.COLOR.Reservoir).size(), 1u);
  plan_ = {};
  // Only the plan layer differs from the first drawing; the data set was written for layer 1.
  Draw_Plan_View(d_, state_, 2);
  EXPECT_TRUE(plan_boxes(Track.Settings.COLOR.Reservoir).empty());
}

TEST_F(ModelDrawingTest, WallsAreBarsTwoPixelsWideAgainstTheirSide) {
  open({1});
  struct Case {
    float value;
    bool drawn;
    float x1, y1, x2, y2;  // cell (2, 2) spans 10..20 both ways; 2 pixels are 1 unit
  };
  // Values 1 and 2 are the sides at low and high x, 3 and 4 those at low and high y. At 0.5 units
  // a pixel the bar is 1 unit thick and lies inside the cell, so side 2 runs from 19 to 20.
  // Fractions and values outside 1 to 4 draw nothing.
  const Case cases[] = {{1, true, 10, 10, 11, 20},  {2, true, 19, 10, 20, 20}, {3, true, 10, 10, 20, 11},
                        {4, true, 10, 19, 20, 20},  {5, false, 0, 0, 0, 0},    {1.5f, false, 0, 0, 0, 0},
                        {-1, false, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    plan_ = {};
    Draw_Barrier_Side(d_, 2, 2, 7, c.value);
    ASSERT_EQ(plan_.filled.size(), c.drawn ? 1u : 0u) << c.value;
    if (!c.drawn) continue;
    const Line& b = plan_.filled[0];
    EXPECT_FLOAT_EQ(b.x1, c.x1) << c.value;
    EXPECT_FLOAT_EQ(b.y1, c.y1) << c.value;
    EXPECT_FLOAT_EQ(b.x2, c.x2) << c.value;
    EXPECT_FLOAT_EQ(b.y2, c.y2) << c.value;
  }
  // On the row section a wall along the section plane fills the cell.
  row_ = {};
  // Value 3 is the wall along the row. The row section sees it face on, over the full cell from 10
  // to 20; the column section below sees it end on, as a bar 1 unit thick.
  Draw_Walls_Row_Section(d_, 2, 2, 1, 7, 3);
  ASSERT_EQ(row_.filled.size(), 1u);
  EXPECT_FLOAT_EQ(row_.filled[0].x1, 10);
  EXPECT_FLOAT_EQ(row_.filled[0].x2, 20);
  column_ = {};
  Draw_Walls_Column_Section(d_, 2, 2, 1, 7, 3);
  ASSERT_EQ(column_.filled.size(), 1u);
  EXPECT_FLOAT_EQ(column_.filled[0].y2 - column_.filled[0].y1, 1);
}

TEST_F(ModelDrawingTest, TheGroundwaterSurfaceNeedsHeadsFlowsAndTwoCellColumns) {
  open({1});
  const auto surface_lines = [&] {
    int n = 0;
    // The view border has colour 0 too, but its lines are vertical or horizontal, so only sloping
    // lines are counted here.
    for (const Line& l : row_.lines) n += l.colour == 0 && l.y1 != l.y2 && l.x1 != l.x2;
    return n;
  };
  Track.HeadsLoaded = true;
  Track.FlowsReady = true;
  Track.HEAD.fill(15);
  Draw_Cross_Sections(d_, state_);
  EXPECT_EQ(surface_lines(), 0);  // level heads: the segments are flat
  int flat = 0;
  for (const Line& l : row_.lines) flat += l.colour == 0 && l.y1 == 15 && l.y2 == 15;
  EXPECT_EQ(flat, 2);  // from centre to centre of three columns
  row_ = {};
  // The heads stay loaded, so the missing flows alone must suppress the surface.
  Track.FlowsReady = false;
  Draw_Cross_Sections(d_, state_);
  flat = 0;
  for (const Line& l : row_.lines) flat += l.colour == 0 && l.y1 == 15 && l.y2 == 15;
  EXPECT_EQ(flat, 0);
}

TEST_F(ModelDrawingTest, ParticleMarksOnlyInsideTheShownWindowAndRange) {
  open({1});
  ParticleSet set;
  for (float x : {0.5f, 0.1f}) {
    ParticleRecord p;
    // X, Y and Z are fractions of the cell. The first particle lies at x 10 + 0.5 * 10 = 15 and
    // the second at 0.1 * 10 = 1, left of the window's edge at 5. Both are at elevation 15,
    // halfway up layer 1.
    p.J = x == 0.5f ? 2 : 1;
    p.I = 2;
    p.K = 1;
    p.X = x;
    p.Y = 0.5f;
    p.Z = 0.5f;
    set.Particles.push_back(p);
  }
  state_.ViewWindow = {5, 0, 30, 30, 25, 30};  // the second particle lies left of it
  Draw_Particles(d_, state_, set, 2);
  EXPECT_EQ(plan_.points, 1);
  EXPECT_EQ(row_.points, 1);
  EXPECT_EQ(column_.points, 1);
  EXPECT_FALSE(state_.DrawingRunning);
  state_.VerticalMin = 18;  // above the particle's elevation of 15: marked nowhere
  Draw_Particles(d_, state_, set, 2);
  // The canvas was not emptied, so an unchanged count of 1 means that nothing was added.
  EXPECT_EQ(plan_.points, 1);
}

TEST_F(ModelDrawingTest, LayerColourFileHasADefaultRampAndKeepsItsUnknownBytes) {
  make_model({10}, {10}, 5);
  Track.OpenModelPath = model_path();
  Track.Record.NLAY = 5;
  // No file exists yet, so this call both fills the ramp and writes the file read next. Its 132
  // bytes are a head of 12 and 5 records of 24. The step is 255 / 5 = 51, held in the blue byte,
  // the third of each record.
  Load_Layer_Colors(Track);
  const auto bytes = aq::test::read_bytes(Layer_Color_Path(Track));
  ASSERT_EQ(bytes.size(), 132u);
  EXPECT_EQ(bytes[0], 0);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(Track.LayerColors[std::size_t(k)], 65536 * 51 * k) << k;
    EXPECT_EQ(bytes[12 + 24 * std::size_t(k - 1) + 2], 51 * k) << k;
  }
  auto changed = bytes;
  changed[0] = 1;
  changed[12 + 24 + 10] = 0xAB;  // inside layer 2's unknown bytes
  // Byte 0 is the switch that loads as UseLayerColors. Loading and saving must give back the same
  // bytes, including the 0xAB at offset 10 of the second record.
  aq::test::write_bytes(Layer_Color_Path(Track), changed);
  Load_Layer_Colors(Track);
  EXPECT_TRUE(Track.UseLayerColors);
  ASSERT_TRUE(Save_Layer_Colors(Track));
  EXPECT_EQ(aq::test::read_bytes(Layer_Color_Path(Track)), changed);
  // 300 layers: a step of 1, blue 255 from layer 255 on.
  std::filesystem::remove(Layer_Color_Path(Track));
  Track.Record.NLAY = 300;
  // With the file removed, the ramp is built anew for 300 layers. 255 / 300 would be 0 in whole
  // numbers, so the step is held at 1 and the blue value is capped at 255.
  Load_Layer_Colors(Track);
  EXPECT_EQ(Track.LayerColors[1], 65536);
  EXPECT_EQ(Track.LayerColors[300], 65536 * 255);
}

}  // namespace
}  // namespace aqtrak
