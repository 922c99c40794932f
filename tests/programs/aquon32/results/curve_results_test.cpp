// The simulated values at the observation boreholes: times of the steps,
// the interpolation with its border ring, the no-value rules, the point
// limit and the order of the table; and the plot's semi-log axis.
#include <gtest/gtest.h>

#include <memory>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "aquon32/results/curve_plot.h"
#include "aquon32/results/curve_results.h"
#include "platform/scripted_ui.h"
#include "programs/platform/qt_app.h"
#include "programs/aquon32/results/result_fixture.h"

namespace {

constexpr int kCols = 3, kRows = 2;
// The three markers are negative and differ from each other, while the cell values made by layer()
// run from 11 to 32, so no ordinary cell can be taken for a no-value.
constexpr float kHdry = -999, kHnoflo = -888, kCinact = -1;

// A grid of 3 x 2 cells of 10 x 10 with its upper-left corner at (0, 20):
// grid y runs down from the top edge, real-world Y up.
class CurveWalk : public ResultFileTest {
 protected:
  // The base SetUp runs first because dir_, used below for the model folder, comes from the base
  // class. TearDown undoes the steps in reverse order.
  void SetUp() override {
    ResultFileTest::SetUp();
    platform::set_ui(&ui);
    aq::Dimension_Grid(grid, kCols, kRows);
    for (int c = 1; c <= kCols; ++c) grid.DELR[std::size_t(c)] = 10;
    for (int r = 1; r <= kRows; ++r) grid.DELC[std::size_t(r)] = 10;
    // The 0 and 20 place the upper-left corner. Two rows of 10 then bring the lower edge to Y = 0,
    // which is why borehole() can convert with 20 - y.
    aq::Compute_Grid_Coordinates(grid, 0, 20, 0);
    aq::Reset_Time_Table(times);
    model.folder = dir_;
    model.NCOL = kCols;
    model.NROW = kRows;
    model.NLAY = 1;
    // The model keeps plain pointers to the fixture's own members. A test that replaces one of
    // these objects has to set the pointer again before the next read.
    model.grid = &grid;
    model.position.TOP = 20;
    model.options.HDRY = kHdry;
    model.options.HNOFLO = kHnoflo;
    model.options.CINACT = kCinact;
    model.times = &times;
    model.boreholes = boreholes.get();
  }
  void TearDown() override {
    // The global pointer refers to the member ui, so it is cleared before the fixture and its ui
    // are destroyed.
    platform::set_ui(nullptr);
    ResultFileTest::TearDown();
  }
  // Borehole b at grid (x, y) in layer 1.
  void borehole(int b, float x, float y) {
    aq::BoreholeRecord& r = boreholes->Boreholes[std::size_t(b)];
    r.Active = -1;
    r.X = x;
    // Callers give y downwards from the top edge, the record wants Y upwards: y = 5, the middle of
    // row 1, becomes Y = 15.
    r.Y = 20 - y;
    r.Layer = 1;
    // Names are padded with blanks to eight characters, so number 1 gives "B1" and six blanks. The
    // count of blanks is unsigned, so b may have at most seven digits.
    r.name = "B" + std::to_string(b) + std::string(8 - 1 - std::to_string(b).size(), ' ');
  }
  // Cell (c, r) holds 10 c + r unless changed.
  static std::vector<float> layer(std::vector<std::pair<int, float>> changes = {}) {
    // Values are laid out row by row, as 11, 21, 31, 12, 22, 32. The index in a change counts from
    // zero in that order, so index 1 is column 2 of row 1, normally 21.
    std::vector<float> v;
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) v.push_back(float(10 * c + r));
    for (auto [index, value] : changes) v[std::size_t(index)] = value;
    return v;
  }
  // Writes one record per time step, all in stress period 1 and all with the same values, so a
  // borehole's curve is constant and only the times differ.
  void heads(int steps, const std::vector<float>& values) {
    write("heads.dat", 1, [&](aqtest::ResultFileWriter& w) {
      for (int s = 1; s <= steps; ++s) w.layer_record(s, 1, 0, 0, "            HEAD", kCols, kRows, 1, values);
    });
  }

  platform::ScriptedUi ui;
  aq::GridGeometry grid;
  aq::TimeTable times;
  std::unique_ptr<aq::BoreholeTable> boreholes = std::make_unique<aq::BoreholeTable>();
  aq::CurveModel model;
  aq::CurveState state;
};

TEST_F(CurveWalk, StepTimesFollowTheMultiplierAndSkipInactivePeriods) {
  struct Case {
    float tsmult;
    float first, second;
  };
  // With multiplier 1 the period of 10 splits into two steps of 5. With multiplier 2 the first
  // step is 10 * (2 - 1) / (2^2 - 1) = 10/3 and the second 20/3, which again ends at 10.
  for (const Case& c : {Case{1, 5, 10}, Case{2, 10.0f / 3.0f, 10}}) {
    SCOPED_TRACE(c.tsmult);
    aq::Reset_Time_Table(times);
    times.PERLEN[1] = 10;
    times.NSTP[1] = 2;
    times.TSMULT[1] = c.tsmult;
    // An inactive period between two active ones adds no time.
    times.PERIOD_ACTIVE[3] = -1;
    // The third table entry belongs to stress period 2 of the result file, because the file
    // numbers active periods only. Its single step therefore ends at 10 + 4 = 14.
    times.PERLEN[3] = 4;
    times.NSTP[3] = 1;
    times.TSMULT[3] = 1;
    // The point (15, 5) is the centre of column 2, row 1, so interpolation has to return that
    // cell's own value, 21.
    borehole(1, 15, 5);
    write("heads.dat", 0, [&](aqtest::ResultFileWriter& w) {
      for (int s = 1; s <= 2; ++s) w.layer_record(s, 1, 0, 0, "            HEAD", kCols, kRows, 1, layer());
      w.layer_record(1, 2, 0, 0, "            HEAD", kCols, kRows, 1, layer());
    });
    aq::Read_Curve_Results(aq::kCurveHead, model, state);
    // Stops the test when the count is wrong, so that the lines below don't compare entries the
    // read never filled.
    ASSERT_EQ(state.CalculatedPointCount, 3);
    EXPECT_FLOAT_EQ(state.CalculatedPoints[1].Time, c.first);
    EXPECT_FLOAT_EQ(state.CalculatedPoints[2].Time, c.second);
    EXPECT_FLOAT_EQ(state.CalculatedPoints[3].Time, 14.0f);
    EXPECT_FLOAT_EQ(state.CalculatedPoints[1].Value, 21.0f);
    EXPECT_EQ(state.CalculatedPoints[1].name, "B1      ");
    EXPECT_EQ(state.CalculatedPoints[1].BoreholeNumber, 1);
    EXPECT_EQ(state.TotalTimeSteps, 3);
  }
}

TEST_F(CurveWalk, InterpolationLeavesOutTheBorderRingAndTheNoValues) {
  struct Case {
    const char* what;
    float x, y;
    std::int16_t quantity;
    std::vector<std::pair<int, float>> changes;
    bool point;
    float value;
  };
  // At (10, 10) the four centres weigh equally: (11 + 21 + 12 + 22) / 4 = 16.5. At x = 2, left of
  // the first centre, only the rows count: (11 + 12) / 2. Where a cell is left out, the remaining
  // weights are scaled up to one. At x = 12 column 2 weighs 0.7 and column 1 0.3, halved between
  // the rows, so without the cell of 21 the weights 15, 15 and 35 are divided by 65.
  const Case cases[] = {
      {"between four centres", 10, 10, aq::kCurveHead, {}, true, 16.5f},
      {"outer half of an edge cell: along the edge", 2, 10, aq::kCurveHead, {}, true, 11.5f},
      {"outer quarter of the corner cell: its own value", 2, 2, aq::kCurveHead, {}, true, 11.0f},
      {"a no-flow neighbour is left out", 10, 10, aq::kCurveHead, {{1, kHnoflo}}, true, (11 + 12 + 22) / 3.0f},
      {"inside a dry cell: no point", 12, 5, aq::kCurveHead, {{1, kHdry}}, false, 0},
      {"outside the grid: no point", 31, 5, aq::kCurveHead, {}, false, 0},
      {"an inactive concentration cell takes its neighbours", 12, 10, aq::kCurveMt3dConc, {{1, kCinact}},
       true, (11.0f * 15 + 22.0f * 35 + 12.0f * 15) / 65.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with an empty table, and the model must be pointed at the new one. The
    // state is kept on purpose or not, but a case expecting no point follows one that had a point,
    // so a read has to reset the count.
    boreholes = std::make_unique<aq::BoreholeTable>();
    model.boreholes = boreholes.get();
    borehole(1, c.x, c.y);
    times.NSTP[1] = 1;
    if (c.quantity == aq::kCurveMt3dConc)
      write("mt3d.ucn", 2, [&](aqtest::ResultFileWriter& w) {
        w.concentration_record(1, 1, 1, 2.5f, "   CONCENTRATION", kCols, kRows, 1, layer(c.changes));
      });
    else
      heads(1, layer(c.changes));
    aq::Read_Curve_Results(c.quantity, model, state);
    ASSERT_EQ(state.CalculatedPointCount, c.point ? 1 : 0);
    if (!c.point) continue;
    EXPECT_NEAR(state.CalculatedPoints[1].Value, c.value, 1e-4);
    // A concentration record carries its own time, 2.5, and that time is expected here instead of
    // one computed from the period table.
    if (c.quantity == aq::kCurveMt3dConc) {
      EXPECT_FLOAT_EQ(state.CalculatedPoints[1].Time, 2.5f);
    }
  }
}

TEST_F(CurveWalk, TheFirstPointBeyondTheTableWarnsAndTheFullTableIsSorted) {
  // Two boreholes with 5001 steps would give 10002 points, two more than the table holds. A period
  // of 5001 in as many equal steps makes the time of a step equal to its number.
  times.NSTP[1] = 5001;
  times.PERLEN[1] = 5001;
  borehole(2, 15, 5);
  borehole(1, 5, 5);
  heads(5001, layer());
  aq::Read_Curve_Results(aq::kCurveHead, model, state);
  EXPECT_EQ(state.CalculatedPointCount, 10000);
  const auto boxes = ui.logged(platform::UiRecord::Kind::Message);
  // Two points find no room, yet the message may appear only once.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The number of calculated data points exceeds 10000");
  EXPECT_EQ(boxes[0].icon, platform::Icon::Exclamation);
  // Borehole 1 has all 5000 steps, then borehole 2 in time order.
  EXPECT_EQ(state.CalculatedPoints[1].BoreholeNumber, 1);
  EXPECT_EQ(state.CalculatedPoints[5000].BoreholeNumber, 1);
  EXPECT_FLOAT_EQ(state.CalculatedPoints[5000].Time, 5000.0f);
  EXPECT_EQ(state.CalculatedPoints[5001].BoreholeNumber, 2);
  // Starts at 5002 because the time falls from 5000 back to the first step where borehole 2
  // begins, between entries 5000 and 5001.
  for (int i = 5002; i <= 10000; ++i) ASSERT_LT(state.CalculatedPoints[std::size_t(i) - 1].Time, state.CalculatedPoints[std::size_t(i)].Time);
}

TEST(CurvePlot, SemiLogDecadesFollowTheLimits) {
  struct Case {
    float min, max;
    bool drawn;
    float lo, hi;
    int decades;
  };
  // A limit that is a power of ten ends its decade: no empty decade beyond.
  const Case cases[] = {{0.5f, 250, true, 0.1f, 1000, 4}, {10, 100, true, 10, 100, 1}, {1, 10, true, 1, 10, 1},
                        {0.1f, 1000, true, 0.1f, 1000, 4}, {2, 10.5f, true, 1, 100, 2}, {5, 5, false, 0, 0, 0},
                        {0, 10, false, 0, 0, 0}};
  // The lower limit goes down and the upper limit up to a power of ten: 0.5 to 250 becomes 0.1 to
  // 1000, four decades. Equal limits have no extent and zero has no logarithm, so in both cases
  // nothing is drawn and the span stays zero.
  for (const Case& c : cases) {
    const aq::LogSpan s = aq::Semi_Log_Span(c.min, c.max);
    EXPECT_EQ(s.drawn, c.drawn);
    EXPECT_FLOAT_EQ(s.lo, c.lo);
    EXPECT_FLOAT_EQ(s.hi, c.hi);
    EXPECT_EQ(s.decades, c.decades);
  }
}

// A borehole whose curve has one value widens the axes and shows there as a
// dot beside the other boreholes' lines.
TEST(CurvePlot, ACurveOfOneValueIsDrawnAsADotWhereItLies) {
  qt_app<QGuiApplication>();  // the axes' texts need fonts
  auto t = std::make_unique<aq::BoreholeTable>(10);
  aq::CurveState s(10);
  aq::CurveSettings flags;
  flags.Plot_Calculated = -1;
  flags.Plot_Observed = -1;
  aq::OptionsSettings options;
  options.HNOFLO = -999;
  options.HDRY = -888;
  // The colour numbers hold red in the lowest byte and blue in the third, the reverse of Qt's own
  // RGB order: 255 is pure red and 16711680, or 255 * 65536, pure blue.
  const std::int32_t colours[2] = {255, 16711680};  // red, blue
  for (int n = 1; n <= 2; ++n) {
    aq::BoreholeRecord& b = t->Boreholes[std::size_t(n)];
    b.name = n == 1 ? "ONE     " : "TWO     ";
    b.Active = b.CurveFlag = -1;
    b.Colour = colours[n - 1];
  }
  // Borehole ONE: one observation at (5, 5); TWO: a calculated line from
  // (0, 0) to (10, 2), which alone would end the value axis at 2.
  t->Observations[1].name = "ONE     ";
  t->Observations[1].Time = 5;
  t->Observations[1].Head = 5;
  for (int i = 1; i <= 2; ++i) {
    aq::CalculatedPoint& c = s.CalculatedPoints[std::size_t(i)];
    c.name = "TWO     ";
    c.BoreholeNumber = 2;
    c.Time = i == 1 ? 0 : 10;
    c.Value = i == 1 ? 0 : 2;
  }
  s.CalculatedPointCount = 2;
  // Both calls work on the same limits in s. The calculated points give times 0 to 10 and values 0
  // to 2, then the observation raises the upper value to 5 and leaves the times as they are.
  aq::Find_Calculated_Range(s, flags, *t, options);
  aq::Find_Observed_Range(s, flags, *t);
  ASSERT_FLOAT_EQ(s.ValueMax, 5);
  // A new QImage has undefined pixels, so the white checked at the end has to be painted by
  // Draw_Curve_Plot.
  QImage picture(800, 600, QImage::Format_RGB32);
  QPainter painter(&picture);
  aq::Draw_Curve_Plot(painter, picture.width(), picture.height(), s, flags, *t, options);
  painter.end();
  const float width = aq::Plot_Width(picture.width(), picture.height());
  // Takes a position as fractions of the axes, with fy counted upwards from the lower end, and
  // accepts a match in any of the 3 x 3 pixels around it, which absorbs rounding. Time 5 of 10 is
  // fx = 0.5, and value 1 of 5 is fy = 0.2.
  auto tinted = [&](float fx, float fy, auto test) {
    const aq::PlotPixel at = aq::Plot_Point_Pixel((width - 350) * fx, (aq::kPlotHeight - 200) * fy, picture.width(),
                                                  picture.height());
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (test(picture.pixelColor(int(at.x) + dx, int(at.y) + dy))) return true;
    return false;
  };
  // The thresholds leave room for edge pixels blended with the background.
  auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
  auto blue = [](const QColor& c) { return c.blue() > 200 && c.green() < 80 && c.red() < 80; };
  EXPECT_TRUE(tinted(0.5f, 1.0f, red)) << "the one observation at (5, 5), the top of the value axis";
  EXPECT_TRUE(tinted(0.5f, 0.2f, blue)) << "the calculated line through (5, 1)";
  // Here any of the nine pixels that isn't exactly white fails the test, so no line may join the
  // dot to the other curve.
  EXPECT_FALSE(tinted(0.5f, 0.6f, [](const QColor& c) { return c != QColor(Qt::white); })) << "between the two";
}

// Automatic limits always leave axes to draw on: data without extent get
// one around them, and no data at all give a plain empty graph.
TEST(CurvePlot, AxesWithoutExtentGetOneAroundTheirDataAndAnEmptyGraphASaneOne) {
  struct Case {
    std::vector<std::pair<float, float>> observations;  // (time, head) of borehole ONE
    float time_min, time_max, value_min, value_max;
  };
  // A single value v gets a tenth of its size on either side: 5 gives 4.5 to 5.5, and -20 gives
  // -22 to -18. A tenth of zero would still be no extent, so zero gets -1 to 1. Each axis is
  // treated by itself, and data that have an extent keep their exact limits.
  const Case cases[] = {
      {{}, 0, 10, 0, 1},
      {{{1, 5}}, 0.9f, 1.1f, 4.5f, 5.5f},
      {{{0, 0}}, -1, 1, -1, 1},
      {{{1, -20}, {3, -20}}, 1, 3, -22, -18},
      {{{2, 1}, {4, 3}}, 2, 4, 1, 3},
  };
  for (const Case& c : cases) {
    auto t = std::make_unique<aq::BoreholeTable>(10);
    aq::CurveState s(10);
    aq::CurveSettings flags;
    flags.Plot_Calculated = -1;  // on, but no run has given points yet
    flags.Plot_Observed = -1;
    aq::BoreholeRecord& b = t->Boreholes[1];
    b.name = "ONE     ";
    b.Active = b.CurveFlag = -1;
    for (std::size_t i = 0; i < c.observations.size(); ++i) {
      t->Observations[int(i) + 1].name = "ONE     ";
      t->Observations[int(i) + 1].Time = c.observations[i].first;
      t->Observations[int(i) + 1].Head = c.observations[i].second;
    }
    aq::Find_Curve_Limits(s, flags, *t, aq::OptionsSettings{});
    SCOPED_TRACE(c.observations.size());
    EXPECT_FLOAT_EQ(s.TimeMin, c.time_min);
    EXPECT_FLOAT_EQ(s.TimeMax, c.time_max);
    EXPECT_FLOAT_EQ(s.ValueMin, c.value_min);
    EXPECT_FLOAT_EQ(s.ValueMax, c.value_max);
  }
}

// The borehole of one observation, drawn with the automatic limits, is a dot
// in the middle of the plot.
TEST(CurvePlot, ABoreholeOfOneObservationIsDrawnInTheMiddleWithAutomaticLimits) {
  qt_app<QGuiApplication>();
  auto t = std::make_unique<aq::BoreholeTable>(10);
  aq::CurveState s(10);
  aq::CurveSettings flags;
  flags.Plot_Calculated = -1;
  flags.Plot_Observed = -1;
  aq::BoreholeRecord& b = t->Boreholes[1];
  b.name = "ONE     ";
  b.Active = b.CurveFlag = -1;
  b.Colour = 255;  // red
  t->Observations[1].name = "ONE     ";
  t->Observations[1].Time = 1;
  t->Observations[1].Head = 5;
  aq::OptionsSettings options;
  // The limits become 0.9 to 1.1 in time and 4.5 to 5.5 in value, which puts the observation at
  // half of both axes.
  aq::Find_Curve_Limits(s, flags, *t, options);
  QImage picture(800, 600, QImage::Format_RGB32);
  QPainter painter(&picture);
  aq::Draw_Curve_Plot(painter, picture.width(), picture.height(), s, flags, *t, options);
  painter.end();
  const float width = aq::Plot_Width(picture.width(), picture.height());
  const aq::PlotPixel at = aq::Plot_Point_Pixel((width - 350) / 2, (aq::kPlotHeight - 200) / 2, picture.width(),
                                                picture.height());
  // Only this one pixel is read, without neighbours, so the dot has to cover the exact middle.
  const QColor c = picture.pixelColor(int(at.x), int(at.y));
  EXPECT_TRUE(c.red() > 200 && c.green() < 80 && c.blue() < 80) << c.name().toStdString();
}

}  // namespace
