#include "aquon32/display/contour_drawing.h"
#include "aquon32/display/map_drawing.h"
#include "aquon32/display/plot_export.h"

#include <fstream>
#include <sstream>

#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "aquon32/core/zones.h"
#include "aquon32/worksheet/dxf_palette.h"
#include "aquon32/worksheet/toolbar_state.h"
#include "programs/aquon32/worksheet/scene_rig.h"

namespace aq {
namespace {

// Records what the contour drawing draws.
struct RecordingPainter final : ContourPainter {
  struct Line {
    float x1, y1, x2, y2;
    std::int32_t colour;
  };
  struct Text {
    std::string text;
    float x, y, height, angle;
    bool to_local;
  };
  std::vector<Line> lines;
  std::vector<Text> texts;
  std::map<std::pair<int, int>, std::int32_t> cells;  // (column, row): last colour
  int fills = 0;
  std::vector<std::int32_t> selected;
  // Polyline output: each run's points, from its start point on.
  std::vector<std::vector<std::pair<float, float>>> runs;
  int polyline_ends = 0;

  void start_polyline(float x, float y, std::int32_t) override { runs.push_back({{x, y}}); }
  void vertex(float x, float y, std::int32_t) override {
    if (!runs.empty()) runs.back().push_back({x, y});
  }
  void end_polylines() override { ++polyline_ends; }

  std::int32_t at(int column, int row) const {
    auto i = cells.find({column, row});
    return i == cells.end() ? -1 : i->second;
  }
  std::size_t painted(int column, int row) const { return cells.count({column, row}); }
  void select_color(std::int32_t colour) override { selected.push_back(colour); }
  void line(float x1, float y1, float x2, float y2, std::int32_t colour) override {
    lines.push_back({x1, y1, x2, y2, colour});
  }
  // A character takes the height.
  float text_width(std::string_view text, float height) override {
    return static_cast<float>(text.size()) * height;
  }
  void text(std::string_view text, float x, float y, float height, float angle, bool to_local,
            std::int32_t) override {
    texts.push_back({std::string(text), x, y, height, angle, to_local});
  }
  void fill_cell(int column, int row, std::int32_t colour) override {
    cells[{column, row}] = colour;
    ++fills;
  }
};

struct RecordingProgress final : ContourProgress {
  std::vector<std::string> messages;
  std::vector<int> steps;
  int ends = 0;
  int escape_after = -1;  // Esc at this step (from 0)
  void begin(const std::string& m) override { messages.push_back(m); }
  bool step(int percent) override {
    steps.push_back(percent);
    return escape_after >= 0 && static_cast<int>(steps.size()) > escape_after;
  }
  void end() override { ++ends; }
};

ContourView local_view(float w, float h) {
  ContourView v;
  v.local = true;
  v.DrawWindow = {0, 0, w, h};
  return v;
}

ContourLevel level_of(float value, float height, float spacing, std::int16_t labeled = 1) {
  ContourLevel l;
  l.Level = value;
  l.LineColor = 255;
  l.LabelHeight = height;
  l.LabelSpacing = spacing;
  l.Labeled = labeled;
  return l;
}

TEST(ContourLineDrawing, TheLineIsLeftOutWhereItsLabelGoes) {
  const std::vector<float> x = {0, 100}, y = {50, 50};
  ContourLabelSettings labels;
  labels.Decimal = 0;  // "5." : two characters, 8 units at height 4 (1.1 times less the margin)
  RecordingPainter p;
  Draw_Contour_Label(p, {x, y, true}, level_of(5, 4, 40), labels, local_view(100, 100));
  ASSERT_EQ(p.texts.size(), 1u);
  EXPECT_EQ(p.texts[0].text, "5.");
  ASSERT_EQ(p.lines.size(), 2u);
  EXPECT_FLOAT_EQ(p.lines[0].x1, 0);
  EXPECT_FLOAT_EQ(p.lines[0].x2, 20);  // the label starts half a spacing in
  EXPECT_NEAR(p.lines[1].x1, 20 + 2 * 4 * 1.1f, 0.81);  // found in steps of 0.8
  EXPECT_FLOAT_EQ(p.lines[1].x2, 100);
  EXPECT_EQ(p.selected, std::vector<std::int32_t>{255});

  RecordingPainter plain;
  Draw_Contour_Label(plain, {x, y, true}, level_of(5, 4, 40, 0), labels, local_view(100, 100));
  EXPECT_EQ(plain.lines.size(), 1u);
  EXPECT_TRUE(plain.texts.empty());
}

// The pathline program's plan view: polylines, the clip that drops what lies
// beyond one side, label ends found in 50 steps, labels only at flag 1.
ContourView pathline_view(float w, float h) {
  ContourView v = local_view(w, h);
  v.reject_beyond_side = true;
  v.polylines = true;
  v.label_end_steps = 50;
  v.labelled_only_at_one = true;
  return v;
}

TEST(ContourLineDrawing, PolylineRunsBreakAtLabelGapsAndAtTheViewBorder) {
  using Run = std::vector<std::pair<float, float>>;
  struct Case {
    const char* what;
    std::vector<float> x, y;
    std::int16_t flag;
    std::vector<Run> runs;
    std::size_t texts;
  };
  // "5." is 8 wide at height 4, so the gap is 8.8 long: found in steps of
  // 80 / 50 = 1.6 units it ends at 29.6.
  const Case cases[] = {
      {"label gap", {0, 100}, {50, 50}, 1, {{{0, 50}, {0, 50}, {20, 50}}, {{29.6f, 50}, {29.6f, 50}, {100, 50}}}, 1},
      {"no label", {0, 50, 100}, {50, 50, 50}, 0, {{{0, 50}, {0, 50}, {50, 50}, {100, 50}}}, 0},
      {"label flag 2 is no label", {0, 100}, {50, 50}, 2, {{{0, 50}, {0, 50}, {100, 50}}}, 0},
      {"out of the view and back",
       {0, 50, 50, 60, 60, 100},
       {50, 50, 150, 150, 50, 50},
       0,
       {{{0, 50}, {0, 50}, {50, 50}, {50, 100}}, {{60, 100}, {60, 100}, {60, 50}, {100, 50}}},
       0},
  };
  ContourLabelSettings labels;
  labels.Decimal = 0;
  for (const Case& c : cases) {
    RecordingPainter p;
    Draw_Contour_Label(p, {c.x, c.y, true}, level_of(5, 4, 40, c.flag), labels, pathline_view(100, 100));
    EXPECT_TRUE(p.lines.empty()) << c.what;
    ASSERT_EQ(p.runs.size(), c.runs.size()) << c.what;
    for (std::size_t r = 0; r < c.runs.size(); ++r) {
      ASSERT_EQ(p.runs[r].size(), c.runs[r].size()) << c.what << " run " << r;
      for (std::size_t k = 0; k < c.runs[r].size(); ++k) {
        EXPECT_NEAR(p.runs[r][k].first, c.runs[r][k].first, 1e-4) << c.what << " run " << r << " point " << k;
        EXPECT_NEAR(p.runs[r][k].second, c.runs[r][k].second, 1e-4) << c.what << " run " << r << " point " << k;
      }
    }
    EXPECT_EQ(p.polyline_ends, 1) << c.what;
    EXPECT_EQ(p.texts.size(), c.texts) << c.what;
  }
}

TEST(ContourLineDrawing, LocalPiecesAreClippedToTheView) {
  const std::vector<float> x = {0, 100}, y = {50, 50};
  RecordingPainter p;
  Draw_Contour_Label(p, {x, y, true}, level_of(5, 4, 40, 0), {}, local_view(60, 100));
  ASSERT_EQ(p.lines.size(), 1u);
  EXPECT_FLOAT_EQ(p.lines[0].x2, 60);
}

TEST(ContourLineDrawing, RealWorldPiecesAndLabelsAreTurnedByTheGridPosition) {
  const std::vector<float> x = {0, 100}, y = {50, 50};
  ContourView v;
  v.local = false;
  v.DrawWindow = {0, 0, 5000, 5000};
  v.grid.left = 1000;
  v.grid.top = 2000;
  v.grid.cos_angle = 0;  // turned by 90 degrees
  v.grid.sin_angle = 1;
  RecordingPainter p;
  Draw_Contour_Label(p, {x, y, true}, level_of(5, 4, 40), {}, v);
  ASSERT_EQ(p.lines.size(), 2u);
  // Local (0, 50) lies at (LEFT + 50, TOP): rows run along x when turned.
  EXPECT_FLOAT_EQ(p.lines[0].x1, 1050);
  EXPECT_FLOAT_EQ(p.lines[0].y1, 2000);
  EXPECT_FLOAT_EQ(p.lines[0].y2, 2020);
  ASSERT_EQ(p.texts.size(), 1u);
  EXPECT_FLOAT_EQ(p.texts[0].x, 1050);
  EXPECT_FLOAT_EQ(p.texts[0].y, 2020);
  EXPECT_NEAR(p.texts[0].angle, 90, 1E-4);
  EXPECT_FALSE(p.texts[0].to_local);
}

// The labels of a contour between rows whose values rise in one direction:
// with "uphill" on, the tops of the characters face the higher values.
TEST(ContourLineDrawing, UphillLabelsFaceTheHigherValuesWhicheverWayTheLineWasTraced) {
  for (bool rising_down : {true, false}) {
    for (bool uphill : {true, false}) {
      SCOPED_TRACE(testing::Message() << "rising down " << rising_down << ", uphill " << uphill);
      const int ncol = 30;
      std::vector<float> xc(ncol + 2), yc = {0, 5, 15, 20};
      for (int c = 1; c <= ncol; ++c) xc[std::size_t(c)] = 10.0f * static_cast<float>(c) - 5;
      ContourField f;
      f.dimension(ncol, 2);
      f.x_center = xc;
      f.y_center = yc;
      f.HNOFLO = -999;
      f.HDRY = 1E+30f;
      for (int c = 1; c <= ncol; ++c) {
        f.at(1, c) = rising_down ? 0.0f : 10.0f;
        f.at(2, c) = rising_down ? 10.0f : 0.0f;
      }
      ContourLabelSettings labels;
      labels.LabelUphill = uphill ? -1 : 0;
      RecordingPainter p;
      ContourTracer tracer;
      const ContourLevel level = level_of(5, 1, 50);
      tracer.Trace_Contour_Level(f, 5, [&](const ContourPiece& piece) {
        Draw_Contour_Label(p, piece, level, labels, local_view(300, 20));
      });
      ASSERT_FALSE(p.texts.empty());
      for (const auto& t : p.texts) {
        // The top of a text written at `angle` points at angle + 90 in
        // real-world coordinates, where the rows further down lie lower.
        const double up_y = std::sin((t.angle + 90) * 3.14159265358979 / 180);
        const bool faces_down = up_y < -0.5;
        if (uphill) EXPECT_EQ(faces_down, rising_down);
        else EXPECT_NEAR(t.angle, 0, 1E-3);  // as traced: left to right
      }
    }
  }
}

// Fill: a field of 3 x 2 cells with values 0..5 and levels 0, 2, 4.
struct FillCase : ::testing::Test {
  std::vector<float> xc = {0, 5, 15, 25, 30}, yc = {0, 5, 15, 20};
  ContourField f;
  ContourLevels table;
  RecordingPainter p;
  RecordingProgress progress;
  std::map<std::pair<int, int>, float> ibound;

  void SetUp() override {
    f.dimension(3, 2);
    f.x_center = xc;
    f.y_center = yc;
    float v = 0;
    for (int r = 1; r <= 2; ++r)
      for (int c = 1; c <= 3; ++c) f.at(r, c) = v++;
    table = Even_Contour_Levels(0, 2, 2, 1);
    table[0].FillColor = 100;
    table[1].FillColor = 200;
    table[2].FillColor = 300;
  }
  void fill(bool ignore_inactive) {
    Fill_Contour_Colors(p, f, table, ignore_inactive, [this](int r, int c) {
      auto i = ibound.find({r, c});
      return i == ibound.end() ? 1.0f : i->second;
    }, progress);
  }
};

TEST_F(FillCase, ACellOnALevelTakesTheUpperBandAndCellsOutsideStayUnpainted) {
  f.at(2, 3) = 7;  // above the last level
  fill(false);
  // Values 0, 1, 2 / 3, 4, 7: 2 and 4 lie on levels 1 and 2.
  EXPECT_EQ(p.at(1, 1), 100);
  EXPECT_EQ(p.at(2, 1), 100);
  EXPECT_EQ(p.at(3, 1), 200);
  EXPECT_EQ(p.at(1, 2), 200);
  EXPECT_EQ(p.at(2, 2), 200);  // band 1 (2..4) only: the last record's colour is never used
  EXPECT_EQ(p.painted(3, 2), 0u);
  EXPECT_EQ(progress.steps, (std::vector<int>{33, 66}));
  EXPECT_EQ(progress.messages, std::vector<std::string>{"Filling colors; Press ESC to Break"});
}

TEST_F(FillCase, OneLevelPaintsNothingAndAFallingBandNothingEither) {
  table.resize(1);
  fill(false);
  EXPECT_EQ(p.fills, 0);
  EXPECT_EQ(progress.ends, 1);  // the status text still comes and goes

  table = Even_Contour_Levels(4, -2, 1, 1);
  fill(false);
  EXPECT_EQ(p.fills, 0);
}

TEST_F(FillCase, InactiveCellsAreLeftOutOnlyWhileTheSearchOptionSaysSo) {
  ibound[{1, 2}] = 0;
  fill(true);
  EXPECT_EQ(p.painted(2, 1), 0u);
  EXPECT_EQ(p.painted(1, 1), 1u);
  p.cells.clear();
  fill(false);
  EXPECT_EQ(p.painted(2, 1), 1u);
}

TEST_F(FillCase, EscStopsAfterTheBandItIsSeenAt) {
  progress.escape_after = 0;
  fill(false);
  EXPECT_EQ(p.painted(1, 2), 0u);  // band 1 never painted
  EXPECT_EQ(p.at(1, 1), 100);
  EXPECT_EQ(progress.ends, 1);
}

// The whole drawing on the worksheet of the scene rig: 5 x 4 cells of 20
// units, values rising by column.
struct DrawContours : test::SceneTest {
  void SetUp() override {
    test::SceneTest::SetUp();
    rig.edit_code(5, 1, 1);
    for (int r = 1; r <= 4; ++r)
      for (int c = 1; c <= 5; ++c) rig.edit.LayerValues(1, r, c) = 10.0f * static_cast<float>(c);
    Contours = ContourState{};
    Contours.ContourVisible = -1;
    Contours.ContourValueSet = 1;
    Contours.ContourLevelTable = Even_Contour_Levels(5, 10, 5, 1);
    for (std::size_t i = 0; i < Contours.ContourLevelTable.size(); ++i) {
      Contours.ContourLevelTable[i].LineColor = 0x0000FF;
      Contours.ContourLevelTable[i].FillColor = static_cast<std::int32_t>(0x00A000 + 0x10 * i);
      Contours.ContourLevelTable[i].Labeled = 0;
    }
    rig.model.GRID_APPEARANCE.Contour_lines = 1;
    rig.model.GRID_APPEARANCE.Fill_CONTOURS = 1;
    rig.toolbar.down[ModelGridButton] = true;
  }
  void TearDown() override {
    Contours = ContourState{};
    test::SceneTest::TearDown();
  }
  int pixels_of(std::int32_t colour) {
    int n = 0;
    const QImage& img = image.screen();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (image.screen_pixel(x, y) == colour) ++n;
    return n;
  }
};

TEST_F(DrawContours, BandsAreFilledAndLinesDrawnInTheLevelColours) {
  Draw_Contours(rig.scene, rig.edit.LayerValues, true);
  // Column c holds 10 c: it lies in band c - 1 (5 + 10 (c - 1) .. 5 + 10 c).
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(centre_of(c, 2), 0x00A000 + 0x10 * (c - 1)) << c;
  // A vertical line between each two columns.
  EXPECT_GE(pixels_of(0x0000FF), 4 * 58);
  EXPECT_EQ(rig.window.progress_message, "Drawing Contours; Press ESC to Break");
}

TEST_F(DrawContours, NothingIsDrawnWhileContoursAreOffOrInTheGridDesigner) {
  for (int mode : {0, 1}) {
    Contours.ContourVisible = static_cast<std::int16_t>(mode == 0 ? -1 : 0);
    rig.edit.EditorMode = static_cast<std::int16_t>(mode);
    Draw_Contours(rig.scene, rig.edit.LayerValues, true);
    EXPECT_EQ(pixels_of(0x0000FF), 0);
    EXPECT_EQ(centre_of(3, 2), test::colour::White);
  }
}

// Levels 20 to 50 over values 10 to 50: the highest level lies on the
// values of column 5 and is drawn, on the screen and into plot files, in its
// own colour.
TEST_F(DrawContours, TheHighestLevelIsDrawnWhenTheValuesReachIt) {
  Contours.ContourLevelTable = Even_Contour_Levels(20, 10, 3, 1);
  for (ContourLevel& level : Contours.ContourLevelTable) {
    level.LineColor = 0x0000FF;
    level.Labeled = 0;
  }
  Contours.ContourLevelTable.back().LineColor = 0xFF0000;
  rig.model.GRID_APPEARANCE.Fill_CONTOURS = 0;
  Draw_Contours(rig.scene, rig.edit.LayerValues, true);
  EXPECT_GE(pixels_of(0xFF0000), 50);
  EXPECT_GE(pixels_of(0x0000FF), 3 * 50);

  QTemporaryDir dir;
  for (const char* format : {"DXF", "HPGL"}) {
    SCOPED_TRACE(format);
    rig.base.plot.PlotFormat = format;
    rig.base.plot.PlotFilePath = dir.path().toStdString() + "/plot." + format;
    rig.base.plot.PlotFileOpen = -1;
    ASSERT_TRUE(Open_Plot_File(rig.d));
    Draw_Contours(rig.scene, rig.edit.LayerValues, false);
    ASSERT_TRUE(Close_Plot_File(rig.d));
    // Each level is one vertical line: the distinct x of the line ends.
    const std::string plot = test::read_file(rig.base.plot.PlotFilePath);
    std::set<std::string> xs;
    if (std::string(format) == "DXF") {
      std::istringstream in(plot);
      std::string code, value;
      while (std::getline(in, code) && std::getline(in, value))
        if (code.starts_with(" 10") || code.starts_with(" 11")) xs.insert(value);
    } else {
      for (std::size_t at = plot.find("PD"); at != std::string::npos; at = plot.find("PD", at + 2))
        xs.insert(plot.substr(at + 2, plot.find(',', at) - at - 2));
    }
    EXPECT_EQ(xs.size(), 4u) << plot;
  }
}

TEST_F(DrawContours, LinesAndFillGoIntoAnOpenPlotFile) {
  QTemporaryDir dir;
  rig.base.plot.PlotFormat = "DXF";
  rig.base.plot.PlotFilePath = dir.path().toStdString() + "/plot.dxf";
  rig.base.plot.PlotFileOpen = -1;
  ASSERT_TRUE(Open_Plot_File(rig.d));
  Draw_Contours(rig.scene, rig.edit.LayerValues, false);
  ASSERT_TRUE(Close_Plot_File(rig.d));
  const std::string dxf = test::read_file(rig.base.plot.PlotFilePath);
  auto count = [&dxf](const std::string& what) {
    int n = 0;
    for (auto at = dxf.find(what); at != std::string::npos; at = dxf.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\nSOLID"), 20);  // every cell lies in a band
  EXPECT_GE(count("\nLINE"), 4 * 3);
}

}  // namespace
}  // namespace aq

namespace aq {
namespace {

// Vector maps on the worksheet of the scene rig (100 x 80 units, local view).
struct DrawMaps : test::SceneTest {
  QTemporaryDir dir;
  std::string write(const char* name, const std::string& text) {
    const std::string path = dir.path().toStdString() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  void slot(int n, const std::string& file, std::int16_t display, float factor) {
    MapSlot& s = rig.model.DXF_MAPS[std::size_t(n - 1)];
    s.FILE = file;
    s.DISPLAY = display;
    s.FACTOR = factor;
    s.COLOR = 0x0000FF;
  }
};

TEST_F(DrawMaps, ShownSlotsAreDrawnOnTheScreenOnlyAndOthersPassedOver) {
  rig.base.set_angle_degrees(0, 0, 80);  // local (x, y) lies at real-world (x, 80 - y)
  rig.d.grid = rig.base.grid;
  // A horizontal line at real-world y 40 (local row 40) across the sheet.
  const std::string dxf = write("map.dxf", "  0\nLINE\n 10\n0\n 20\n40\n 11\n100\n 21\n40\n  0\nEOF\n");
  const std::string bln = write("map.bln", "2\n50,0\n50,80\n");
  slot(1, dxf, -1, 1);
  slot(6, bln, -1, 1);
  slot(2, write("other.dxf", "  0\nLINE\n 10\n0\n 20\n10\n 11\n100\n 21\n10\n  0\n"), 0, 1);   // not shown
  slot(3, write("flat.dxf", "  0\nLINE\n 10\n0\n 20\n60\n 11\n100\n 21\n60\n  0\n"), -1, 0);  // factor 0
  slot(4, dir.path().toStdString() + "/missing.dxf", -1, 1);
  rig.base.plot.PlotFormat = "DXF";
  rig.base.plot.PlotFilePath = dir.path().toStdString() + "/plot.dxf";
  rig.base.plot.PlotFileOpen = -1;
  ASSERT_TRUE(Open_Plot_File(rig.d));
  Draw_DXF_Maps(rig.scene);
  ASSERT_TRUE(Close_Plot_File(rig.d));
  EXPECT_EQ(image.screen_pixel(30, 40), 0x0000FF);  // the DXF line
  EXPECT_EQ(image.screen_pixel(50, 20), 0x0000FF);  // the line map
  EXPECT_NE(image.screen_pixel(30, 70), 0x0000FF);  // slot 2 not shown
  EXPECT_NE(image.screen_pixel(30, 20), 0x0000FF);  // slot 3 has factor 0
  EXPECT_EQ(test::read_file(rig.base.plot.PlotFilePath).find("\nLINE"), std::string::npos);
}

// The raster map under a DXF map (drawn in red): a 200 x 160 picture, west
// half blue, east half green, georeferenced on the world 0..100 x 0..80 that the grid covers.
TEST_F(DrawMaps, RasterAndDxfMapsAppearWhereTheirGeoreferencePutsThem) {
  rig.base.set_angle_degrees(0, 0, 80);
  rig.d.grid = rig.base.grid;
  QImage picture(200, 160, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  for (int y = 0; y < 160; ++y)
    for (int x = 100; x < 200; ++x) picture.setPixel(x, y, qRgb(0, 255, 0));
  const std::string bmp = dir.path().toStdString() + "/map.bmp";
  ASSERT_TRUE(picture.save(QString::fromStdString(bmp)));
  GeoReferenceSettings& geo = rig.model.GeoReference;
  geo.Basemap = bmp;
  geo.basemap_visible = 1;
  geo.P1 = {20, 140, 10, 10};
  geo.P2 = {180, 20, 90, 70};
  rig.model.Record.SHEET_X2 = 100;
  rig.model.Record.SHEET_Y2 = 80;
  slot(1, write("map.dxf", "  0\nLINE\n 10\n0\n 20\n40\n 11\n100\n 21\n40\n  0\nEOF\n"), -1, 1);
  Draw_Raster_Map(rig.scene);
  Draw_DXF_Maps(rig.scene);
  EXPECT_EQ(image.screen_pixel(25, 20), 0xFF0000);  // west: blue
  EXPECT_EQ(image.screen_pixel(75, 20), 0x00FF00);  // east: green
  EXPECT_EQ(image.screen_pixel(25, 40), 0x0000FF);  // the DXF line at real-world y 40
  EXPECT_EQ(image.screen_pixel(75, 40), 0x0000FF);

  // A worksheet reaching beyond the map's edges still shows the map.
  rig.model.Record.SHEET_X1 = -500;
  rig.model.Record.SHEET_Y2 = 500;
  Draw_Raster_Map(rig.scene);
  EXPECT_EQ(image.screen_pixel(25, 20), 0xFF0000);
  // A grid wholly east of the map shows none of it.
  rig.base.set_angle_degrees(0, 200, 80);
  rig.d.grid = rig.base.grid;
  Draw_Raster_Map(rig.scene);
  EXPECT_EQ(image.screen_pixel(25, 20), 0xFFFFFF);
  EXPECT_EQ(image.screen_pixel(75, 20), 0xFFFFFF);
}

// Save Plot As over a scene with contours, a zone, the grid and a DXF base
// map; the plot file is read back with ezdxf.
struct ExportPlot : DrawContours {
  QTemporaryDir dir;
  ZoneTable zones;
  void SetUp() override {
    DrawContours::SetUp();
    rig.base.set_angle_degrees(0, 0, 80);  // local (x, y) lies at real-world (x, 80 - y)
    rig.d.grid = rig.base.grid;
    rig.edit.ZonesAllowed = -1;
    rig.model.GRID_APPEARANCE.ZONES = 1;
    rig.model.COLOR.MESH = 0xFF0000;  // blue: apart from the zone's black and white
    ZoneRecord& z = zones.Zones[1];
    z.NodeCount = 3;
    const float xs[] = {0, 10, 30, 10, 10, 30}, ys[] = {0, 10, 10, 30, 10, 10};
    for (int i = 0; i <= 5; ++i) {
      z.X[std::size_t(i)] = xs[i];
      z.Y[std::size_t(i)] = ys[i];
    }
    zones.ZoneCount = 1;
    const std::string map = dir.path().toStdString() + "/map.dxf";
    std::ofstream(map) << "  0\nTEXT\n 10\n10\n 20\n10\n 40\n5\n  1\nMAPTEXT\n  0\nEOF\n";
    MapSlot& slot = rig.model.DXF_MAPS[0];
    slot.FILE = map;
    slot.DISPLAY = -1;
    slot.FACTOR = 1;
  }
  // The entities of the file in their order: type and colour number.
  std::vector<std::pair<std::string, int>> entities(const std::string& path) {
    QProcess p;
    p.start("/usr/bin/python3",
            {"-c",
             "import sys, ezdxf\n"
             "for e in ezdxf.readfile(sys.argv[1]).modelspace():\n"
             "    print(e.dxftype(), e.dxf.color, e.dxf.text if e.dxftype() == 'TEXT' else '')\n",
             QString::fromStdString(path)});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    std::vector<std::pair<std::string, int>> out;
    std::istringstream lines(p.readAllStandardOutput().toStdString());
    std::string type, text;
    int colour = 0;
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      fields >> type >> colour;
      text.clear();
      fields >> text;
      out.push_back({type == "TEXT" ? type + " " + text : type, colour});
    }
    return out;
  }
};

TEST_F(ExportPlot, ADxfFileHoldsZonesThenContoursThenTheGridAndNoBaseMap) {
  rig.base.plot.PlotFormat = "DXF";
  rig.base.plot.PlotFilePath = dir.path().toStdString() + "/plot.dxf";
  rig.sheet.TraceShown = -1;
  Export_Plot(rig.scene, zones);
  EXPECT_EQ(rig.base.plot.PlotFileOpen, 0);
  const auto e = entities(rig.base.plot.PlotFilePath.string());
  ASSERT_FALSE(e.empty());
  const int line = Nearest_DXF_Color(rig.base.palette, 0x0000FF);
  const int mesh = Nearest_DXF_Color(rig.base.palette, 0xFF0000);
  const int black = Nearest_DXF_Color(rig.base.palette, 0x000000);
  auto first = [&](int colour) {
    for (std::size_t i = 0; i < e.size(); ++i)
      if (e[i].second == colour) return i;
    return e.size();
  };
  auto last = [&](int colour) {
    for (std::size_t i = e.size(); i-- > 0;)
      if (e[i].second == colour) return i;
    return e.size();
  };
  EXPECT_EQ(e.front().second, black) << "the zones come first";
  ASSERT_LT(first(line), e.size());
  ASSERT_LT(first(mesh), e.size());
  EXPECT_LT(last(black), first(line)) << "contours after the zones";
  EXPECT_LT(last(line), first(mesh)) << "the grid after the contours";
  for (const auto& [what, colour] : e) EXPECT_NE(what, "TEXT MAPTEXT") << "a base map in the plot file";
  // The shading of search and modify was asked for in its turn, the base map
  // drawn on the screen after the file was closed.
  const auto& calls = rig.window.calls;
  const auto shading = std::find(calls.begin(), calls.end(), "trace shading");
  ASSERT_NE(shading, calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "vector maps"), calls.end());
}

TEST_F(ExportPlot, ABitmapIsTheWorksheetPictureAndAFailedWriteIsReported) {
  rig.base.plot.PlotFormat = "BMP";
  rig.base.plot.PlotFilePath = dir.path().toStdString() + "/plot.bmp";
  Export_Plot(rig.scene, zones);
  EXPECT_EQ(rig.window.calls.back(), "save picture " + rig.base.plot.PlotFilePath.string());
  EXPECT_EQ(rig.sheet.LastSavePath, rig.base.plot.PlotFilePath);
  EXPECT_TRUE(ui.logged(platform::UiRecord::Kind::Message).empty());
  rig.window.picture_saves = false;
  Export_Plot(rig.scene, zones);
  ASSERT_EQ(ui.logged(platform::UiRecord::Kind::Message).size(), 1u);
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message)[0].text,
            "The file " + rig.base.plot.PlotFilePath.string() +
                " could not be written completely (Input/output error).");
}

TEST_F(ExportPlot, TheProposedNamesFollowTheFormat) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "/m/TEST.dxf"}, {1, "/m/TEST.pgl"}, {2, "/m/TEST.bmp"}};
  for (const auto& [entry, path] : cases) EXPECT_EQ(Proposed_Plot_Path("/m/TEST.aq5", entry), path);
}

}  // namespace
}  // namespace aq
