// Plot files written through the primitives: HPGL text, DXF text, and DXF
// read back by an independent reader.
#include <cmath>

#include <gtest/gtest.h>
#include <QProcess>
#include <QStringList>

#include "drawing_rig.h"
#include "dxf_read_back.h"

#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/worksheet/worksheet_graphics.h"

namespace aq::test {
namespace {

// Each test exports into its own temporary folder: begin() fills in the plot record and opens the
// file, the test draws, and end() closes it. The text is compared after end() because closing
// writes the trailer.
class PlotFiles : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::filesystem::path path(const char* name) { return std::filesystem::path(dir.path().toStdString()) / name; }

  // Starts an export the way the Save Plot As command does.
  void begin(Rig& rig, WorksheetDrawing& d, const char* format, const char* name) {
    rig.plot.PlotFormat = format;
    rig.plot.PlotFilePath = path(name);
    rig.plot.PlotFileOpen = -1;
    ASSERT_TRUE(Open_Plot_File(d));
  }
  void end(Rig& rig, WorksheetDrawing& d) {
    EXPECT_TRUE(Close_Plot_File(d));
    rig.plot.PlotFileOpen = 0;
  }
};

// HPGL counts y upward, so on this grid, 500 deep, y is written as 500 minus the local y: the box
// from (10,20) to (30,40) becomes PU10,480 and RA30,460. A world of 10000 by 5000 gives scale 1.
TEST_F(PlotFiles, HpglHasTwoHeaderLinesThenOneLineOfCommandsEndingWithPenUp) {
  Rig rig({0, 100, 200}, {0, 250, 500});
  rig.view.WorldWidth = 10000;
  rig.view.WorldHeight = 5000;
  RecordingCanvas canvas;
  WorksheetDrawing d = rig.on(canvas);
  begin(rig, d, "HPGL", "plot.pgl");
  Select_Plot_Color(d, 255);
  Draw_Line(d, 0, 0, 100, 0, 255, true, true);
  Draw_Box(d, 10, 20, 30, 40, 255);
  Draw_Circle(d, FillStyle::Transparent, 50, 50, 5, true, 0);
  Draw_Line(d, 0, 0, 1, 1, 0, false, true);  // screen only
  end(rig, d);
  EXPECT_EQ(read_file(rig.plot.PlotFilePath),
            "IN;VS10.0;SP1;\r\nFT 1;IP 0,0, 10000, 5000;\r\n"
            "SP5;PU0,500;PD100,500;PU10,480;RA30,460;PU50,450;CI5, 15;PU;SP0;");
}

// The scale is the larger of 20000 / 10000 and 7200 / 7200, so 2: the circle at (100,50) with
// radius 10 lands at 100 / 2 = 50 and (500 - 50) / 2 = 225 with radius 5.
TEST_F(PlotFiles, HpglScaleDividesCoordinatesAndRadius) {
  Rig rig({0, 100}, {0, 500});
  rig.view.WorldWidth = 20000;
  rig.view.WorldHeight = 7200;
  RecordingCanvas canvas;
  WorksheetDrawing d = rig.on(canvas);
  begin(rig, d, "HPGL", "scaled.pgl");
  EXPECT_FLOAT_EQ(rig.plot.HpglScale, 2.0f);
  Draw_Circle(d, FillStyle::Transparent, 100, 50, 10, true, 0);
  end(rig, d);
  EXPECT_EQ(read_file(rig.plot.PlotFilePath),
            "IN;VS10.0;SP1;\r\nFT 1;IP 0,0, 10000, 3600;\r\nPU50,225;CI5, 15;PU;SP0;");

  // An empty view gives no ratio to scale by, and coordinates are divided by the scale, so it has
  // to come out as 1 and not 0.
  rig.view.WorldWidth = rig.view.WorldHeight = 0;
  begin(rig, d, "HPGL", "empty.pgl");
  EXPECT_FLOAT_EQ(rig.plot.HpglScale, 1.0f);
  end(rig, d);
}

// With angle 0 a local point maps to (1000 + x, 2000 - y), so (10,20) becomes (1010,1980). The
// line has no group 62 because no colour was chosen before it; 16711680, blue, gives the circle
// index 170.
TEST_F(PlotFiles, DxfEntitiesOneValueALineWithColourGroupOnlyOnceChosen) {
  Rig rig({0, 10}, {0, 10});
  rig.set_angle_degrees(0, 1000, 2000);
  RecordingCanvas canvas;
  WorksheetDrawing d = rig.on(canvas);
  begin(rig, d, "DXF", "exact.dxf");
  Draw_Line(d, 0, 0, 10, 20, 0, true, false);
  Select_Plot_Color(d, 16711680);
  Draw_Circle(d, FillStyle::Transparent, 0.5f, 0, 2.5f, true, 0);
  end(rig, d);
  EXPECT_EQ(read_file(rig.plot.PlotFilePath),
            "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
            "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n 1000\r\n 20\r\n 2000\r\n 11\r\n 1010\r\n 21\r\n 1980\r\n"
            "  0\r\nCIRCLE\r\n  8\r\n0\r\n 62\r\n 170 \r\n 10\r\n 1000.5\r\n 20\r\n 2000\r\n 40\r\n 2.5\r\n"
            "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  EXPECT_TRUE(canvas.lines.empty()) << "the screen flag was clear";
}

TEST_F(PlotFiles, OtherFormatsAndClearFlagsWriteNothing) {
  Rig rig({0, 10}, {0, 10});
  RecordingCanvas canvas;
  WorksheetDrawing d = rig.on(canvas);
  begin(rig, d, "BMP", "plot.bmp");
  Select_Plot_Color(d, 255);
  Draw_Line(d, 0, 0, 5, 5, 255, true, true);
  Draw_Box(d, 0, 0, 5, 5, 255);
  Fill_Cell(d, 1, 1, 255);
  end(rig, d);
  EXPECT_EQ(read_file(rig.plot.PlotFilePath), "");

  begin(rig, d, "DXF", "flags.dxf");
  Draw_Line(d, 0, 0, 5, 5, 255, false, true);
  Draw_Circle(d, FillStyle::Solid, 1, 1, 1, false, 255);
  end(rig, d);
  EXPECT_EQ(read_file(rig.plot.PlotFilePath), "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  // One line comes from each export: neither a format without vector output nor a clear file flag,
  // the one before the screen flag, keeps a line off the screen.
  EXPECT_EQ(canvas.lines.size(), 2u);
}

// --- Read back by ezdxf -------------------------------------------------

using Entity = aqtest::DxfEntity;
using aqtest::read_with_ezdxf;

// The real-world position of a local point, worked out independently.
std::vector<double> world(const Rig& rig, std::initializer_list<double> local) {
  // The angle is fixed at 30 degrees and must match the one the test gives its rig. Local y grows
  // downward, hence the minus: (0,40) becomes (L + 20, T - 34.64). The numbers are taken in x, y
  // pairs, so their count must be even.
  const double a = 30 * 3.14159265358979323846 / 180, L = rig.grid.left, T = rig.grid.top;
  std::vector<double> out;
  for (auto it = local.begin(); it != local.end(); it += 2) {
    const double x = it[0], y = it[1];
    out.push_back(L + x * std::cos(a) + y * std::sin(a));
    out.push_back(T + x * std::sin(a) - y * std::cos(a));
  }
  return out;
}

void expect_entities(const std::vector<Entity>& got, const std::vector<Entity>& want) {
  // The counts are asserted, not just expected, because the loops index both lists by the wanted
  // size.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].type, want[i].type) << "entity " << i;
    EXPECT_EQ(got[i].colour, want[i].colour) << "entity " << i;
    ASSERT_EQ(got[i].numbers.size(), want[i].numbers.size()) << "entity " << i;
    for (std::size_t k = 0; k < want[i].numbers.size(); ++k)
      EXPECT_NEAR(got[i].numbers[k], want[i].numbers[k], 2e-3) << "entity " << i << " value " << k;
  }
}

TEST_F(PlotFiles, DxfOfARotatedGridReadsBackWithTheSameEntitiesAndColourCarriedOver) {
  Rig rig({0, 100, 250, 300}, {0, 40, 100});
  rig.set_angle_degrees(30, 1000, 2000);
  rig.view.DrawWindow = {0, 0, 200, 100};  // column 3 lies outside, column 2 half
  RecordingCanvas canvas;
  WorksheetDrawing d = rig.on(canvas);

  begin(rig, d, "DXF", "first.dxf");
  Draw_Line(d, 0, 0, 300, 100, 0, true, true);  // before any colour: no group 62
  Fill_Cell(d, 1, 2, 255);                      // red: 10
  Draw_Circle(d, FillStyle::Transparent, 50, 20, 7.5f, true, 255);
  Fill_Cell(d, 2, 1, 65280);                    // green: 90, clipped at x = 200
  Fill_Cell(d, 3, 1, 16711680);                 // outside the window: colour chosen, nothing written
  end(rig, d);

  begin(rig, d, "DXF", "second.dxf");
  Draw_Line(d, 10, 10, 20, 10, 0, true, true);  // carries the last colour, blue 170
  Select_Plot_Color(d, 0xFFFFFF);               // white: 255
  Draw_Box(d, 0, 0, 100, 40, 0xFFFFFF);
  end(rig, d);

  // The line keeps its far end at x = 300 though the window stops at 200, while the second cell is
  // cut there. SOLID corners run left to right along one edge and then left to right along the
  // other, not around the outline. Index 256 means colour by layer, which an entity without group
  // 62 has.
  expect_entities(read_with_ezdxf(path("first.dxf")),
                  {{"LINE", 256, world(rig, {0, 0, 300, 100})},
                   {"SOLID", 10, world(rig, {0, 40, 100, 40, 0, 100, 100, 100})},
                   {"CIRCLE", 10, [&] {
                      auto c = world(rig, {50, 20});
                      c.push_back(7.5);
                      return c;
                    }()},
                   {"SOLID", 90, world(rig, {100, 0, 200, 0, 100, 40, 200, 40})}});
  expect_entities(read_with_ezdxf(path("second.dxf")),
                  {{"LINE", 170, world(rig, {10, 10, 20, 10})},
                   {"SOLID", 255, world(rig, {0, 0, 100, 0, 0, 40, 100, 40})}});
}

// Uses the global records in place of a Rig, so the grid must be dimensioned and its coordinates
// computed before drawing. Element 0 of DELR and DELC is a filler, since columns and rows count
// from 1.
TEST_F(PlotFiles, TheMainWindowsRecordsPlaceACellWhereTheCoreGeometryPutsIt) {
  Dimension_Grid(Grid, 2, 2);
  Grid.DELR = {0, 100, 50};
  Grid.DELC = {0, 30, 60};
  Model.GRIDPOSITION.LEFT = 5000;
  Model.GRIDPOSITION.TOP = 7000;
  Compute_Grid_Coordinates(Grid, Model.GRIDPOSITION.LEFT, Model.GRIDPOSITION.TOP, 1.0f);
  Init_DXF_Palette(Palette);
  // The window covers the whole grid, 150 by 90, so cell (2,2) is not clipped; the mean of a
  // clipped cell's corners would miss the cell's centre.
  View.DrawWindow = {0, 0, 150, 90};
  RecordingCanvas canvas;
  WorksheetDrawing d = Main_Worksheet_Drawing(canvas);
  Plot.PlotFormat = "DXF";
  Plot.PlotFilePath = path("main.dxf");
  Plot.PlotFileOpen = -1;
  ASSERT_TRUE(Open_Plot_File(d));
  Fill_Cell(d, 2, 2, 255);
  EXPECT_TRUE(Close_Plot_File(d));
  Plot.PlotFileOpen = 0;
  const auto entities = read_with_ezdxf(path("main.dxf"));
  ASSERT_EQ(entities.size(), 1u);
  const auto& v = entities[0].numbers;  // four corners: the centre is their mean
  EXPECT_NEAR((v[0] + v[2] + v[4] + v[6]) / 4, Grid.X_WORLD(2, 2), 2e-3);
  EXPECT_NEAR((v[1] + v[3] + v[5] + v[7]) / 4, Grid.Y_WORLD(2, 2), 2e-3);
}

}  // namespace
}  // namespace aq::test
