// Drawing one layer: grid-line runs along active cells, boundary and package
// cells, barriers, boreholes, single-cell repaints and the layer drawing's
// order of layers and steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "aquon32/core/menu_cells.h"
#include "aquon32/worksheet/cell_cursor.h"
#include "aquon32/worksheet/layer_drawing.h"
#include "scene_rig.h"

namespace aq::test {
namespace {

using Segment = std::tuple<float, float, float, float>;

// Sorting makes the comparison independent of the order in which the lines were drawn. The two
// ends of a stroke are not swapped, so its direction still counts.
std::vector<Segment> segments(const RecordingCanvas& c) {
  std::vector<Segment> s;
  for (const auto& l : c.lines) s.emplace_back(l.x1, l.y1, l.x2, l.y2);
  std::sort(s.begin(), s.end());
  return s;
}

// The colour at the centre of a cell.
std::int32_t centre(ImageCanvas& canvas, int column, int row) {
  // Columns and rows count from 1. With cells of 20 units, column 3, row 2 gives pixel (2.5 * 20,
  // 1.5 * 20) = (50, 30). This holds only while one world unit is one pixel and the view starts at
  // the grid's corner.
  return canvas.screen_pixel(static_cast<int>((column - 0.5f) * SceneRig::kCell),
                             static_cast<int>((row - 0.5f) * SceneRig::kCell));
}

// Each test hands one of the two canvases to its rig: the recording one where strokes or circles
// are counted, the image where colours are read back. The image has one pixel a unit for the grid
// of 5 columns by 4 rows. GoogleTest builds the fixture anew for each test, so no picture carries
// over.
struct LayerDrawing : ::testing::Test {
  RecordingCanvas lines;
  ImageCanvas image{100, 80};
};

TEST_F(LayerDrawing, NoGridLineWhereNoCellIsActiveOnceIboundIsSpecified) {
  SceneRig rig(lines);
  rig.full_view();
  Set_View_Extent(rig.base.view);
  // Every cell is inactive from the start, yet this has no effect on the lines until the Ibound
  // menu cell is turned on below.
  for (int r = 1; r <= SceneRig::kRows; ++r)
    for (int c = 1; c <= SceneRig::kColumns; ++c) rig.set_ibound(c, r, 0);

  Draw_Grid_Lines(rig.scene);
  // Five columns have 6 boundary lines and four rows have 5, which makes 11.
  EXPECT_EQ(lines.lines.size(), 11u) << "IBOUND not specified: every full line";

  // The recorder keeps adding to its list, so it is emptied before each drawing that is counted by
  // itself.
  lines.lines.clear();
  rig.turn_on(cells::Ibound);
  Draw_Grid_Lines(rig.scene);
  EXPECT_TRUE(lines.lines.empty());

  // The grid designer draws full lines whatever IBOUND says.
  rig.edit.EditorMode = 0;
  Draw_Grid_Lines(rig.scene);
  EXPECT_EQ(lines.lines.size(), 11u);
}

TEST_F(LayerDrawing, BoundaryArraysOfAnotherGridReadAsActive) {
  SceneRig rig(image);
  rig.full_view();
  Set_View_Extent(rig.base.view);
  // Left from a 2 x 2 model: too small to index with this grid's cells.
  rig.boundaries.NCOL = rig.boundaries.NROW = 2;
  // Were these values used, 0 would shade cells as inactive and -1 as fixed concentration. An
  // all-white picture therefore shows that neither array was read for this grid of 20 cells.
  rig.boundaries.LayerIbound.assign(16, 0.0f);
  rig.boundaries.LayerIcbund.assign(16, -1.0f);
  Draw_Inactive_Cells(rig.scene, colour::Inactive);
  Draw_Fixed_Conc_Cells(rig.scene, colour::FixedConc);
  for (int r = 1; r <= SceneRig::kRows; ++r)
    for (int c = 1; c <= SceneRig::kColumns; ++c) EXPECT_EQ(centre(image, c, r), colour::White);
}

TEST_F(LayerDrawing, GridLineRunsSplitAtAnInactiveCellAndIncludeTheGridBorder) {
  SceneRig rig(lines);
  rig.full_view();
  rig.turn_on(cells::Ibound);
  for (int r = 1; r <= SceneRig::kRows; ++r)
    for (int c = 1; c <= SceneRig::kColumns; ++c) rig.set_ibound(c, r, 0);
  // Column 3: rows 1 and 3 active (one fixed head), row 2 between them inactive.
  rig.set_ibound(3, 1, 1);
  // A negative IBOUND is still active for the grid lines; only 0 takes a cell's edges away.
  rig.set_ibound(3, 3, -1);

  Draw_Grid_Lines(rig.scene);
  // Column 3 spans x 40..60, row 1 spans y 0..20 and row 3 spans y 40..60, so each active cell
  // contributes its four edges. The lines at x = 40 and x = 60 break over y 20..40, where no
  // active cell lies on either side. The list is in the sorted order that segments() returns.
  const std::vector<Segment> expected = {
      {40, 0, 40, 20},  {40, 0, 60, 0},   {40, 20, 60, 20}, {40, 40, 40, 60},
      {40, 40, 60, 40}, {40, 60, 60, 60}, {60, 0, 60, 20},  {60, 40, 60, 60},
  };
  EXPECT_EQ(segments(lines), expected);
}

// Adjoining edges must merge into one run: drawn cell by cell, the same grid would need 6 * 4 + 5
// * 5 = 49 strokes instead of 11. The smallest segment after sorting is the left border, running
// down all four rows.
TEST_F(LayerDrawing, ActiveCellsMakeOneStrokePerLine) {
  SceneRig rig(lines);
  rig.full_view();
  rig.turn_on(cells::Ibound);
  Draw_Grid_Lines(rig.scene);
  ASSERT_EQ(lines.lines.size(), 11u);
  EXPECT_EQ(segments(lines).front(), Segment(0, 0, 0, 80));
}

TEST_F(LayerDrawing, RefinementLinesOnlyInTheRealWorldView) {
  SceneRig rig(lines);
  rig.edit.EditorMode = 0;
  rig.turn_on(cells::MeshColumns);
  RefinementStepCounts steps;
  // Entry 0 is a filler, as columns and rows count from 1. A count of n divides a cell by n - 1
  // inner lines: 3 in column 2 gives two lines, 2 in row 1 gives one.
  steps.Columns = {0, 1, 3, 1, 1, 1};
  steps.Rows = {0, 2, 1, 1, 1};
  // The scene keeps only a pointer, so the counts must outlive the drawing calls.
  rig.scene.refinement = &steps;
  rig.full_view();
  Draw_Grid_Lines(rig.scene);
  EXPECT_EQ(lines.lines.size(), 11u);

  lines.lines.clear();
  rig.d.grid.top = 80;  // real world: Y = 80 - y
  rig.base.view.mode = DisplayMode::RealWorld;
  rig.base.view.X1 = 0;
  rig.base.view.Y1 = 80;
  rig.base.view.X2 = 100;
  rig.base.view.Y2 = 0;
  Draw_Grid_Lines(rig.scene);
  ASSERT_EQ(lines.lines.size(), 14u) << "two lines in column 2, one in row 1";
  // This reads the recorded order, not a sorted one: the 11 full lines come first, then the
  // refinement lines starting with the columns. Column 2 starts at x = 20 and is 20 wide, so its
  // first third ends at about 26.67.
  const auto& extra = lines.lines[11];
  EXPECT_FLOAT_EQ(extra.x1, 20 + 20.0f / 3);
}

TEST_F(LayerDrawing, RealWorldViewFillsTheTurnedCells) {
  SceneRig rig(image);
  // Grid turned by 90 degrees about its upper-left corner at the origin:
  // local x runs up the real-world Y axis, local y along X.
  rig.d.grid.left = 0;
  rig.d.grid.top = 0;
  rig.d.grid.cos_angle = 0;
  rig.d.grid.sin_angle = 1;
  rig.base.view.mode = DisplayMode::RealWorld;
  rig.base.view.X1 = 0;
  rig.base.view.Y1 = 100;
  rig.base.view.X2 = 80;
  rig.base.view.Y2 = 0;
  // The turned grid is 80 units wide and 100 high, so the image swaps its sides to keep one pixel
  // a unit. The scale then has Y running upward, from 100 at the top to 0 at the bottom.
  image.resize(80, 100);
  image.set_scale(0, 100, 80, 0);
  rig.set_ibound(1, 1, 0);  // local (0..20, 0..20): real world X 0..20, Y 0..20
  rig.set_ibound(5, 4, -1);  // local (80..100, 60..80): X 60..80, Y 80..100
  Set_View_Extent(rig.base.view);
  Draw_Inactive_Cells(rig.scene, colour::Inactive);
  Draw_Fixed_Head_Cells(rig.scene, colour::FixedHead);
  // Pixel row 90 is world Y 10, inside cell (1, 1). Pixel (70, 10) is world (70, 90), inside cell
  // (5, 4). Pixel (10, 10) is world (10, 90), which is column 5 of row 1 and stays white because
  // that cell is active.
  EXPECT_EQ(image.screen_pixel(10, 90), colour::Inactive);
  EXPECT_EQ(image.screen_pixel(70, 10), colour::FixedHead);
  EXPECT_EQ(image.screen_pixel(10, 10), colour::White);
}

TEST_F(LayerDrawing, TheBoundaryBeingEditedIsDrawnFromItsEditedValues) {
  struct Case {
    int code;
    std::int32_t shading;  // of a negative value
  };
  for (const Case c : {Case{5, colour::FixedHead}, Case{40, colour::FixedConc}}) {
    SCOPED_TRACE(c.code);
    SceneRig rig(image);
    rig.full_view();
    // The shading of fixed concentration cells has its own display flag, which must be on for the
    // second case.
    rig.model.GRID_APPEARANCE.FIXEDCONC_CELL = -1;
    rig.edit_code(c.code, 1, 1);
    for (int r = 1; r <= SceneRig::kRows; ++r)
      for (int col = 1; col <= SceneRig::kColumns; ++col) rig.edit.LayerValues(1, r, col) = 1;
    // The file's copy says active everywhere; the edit says otherwise.
    rig.edit.LayerValues(1, 1, 2) = 0;
    // LayerValues takes layer, row, column, while centre() takes column, row. This cell is
    // therefore read back as centre(image, 3, 2).
    rig.edit.LayerValues(1, 2, 3) = -1;
    Draw_Model_Grid(rig.scene, 1, true, true);
    // A zero is checked as inactive only for code 5, the case whose negative values are shaded as
    // fixed heads.
    if (c.code == 5) {
      EXPECT_EQ(centre(image, 2, 1), colour::Inactive);
    }
    EXPECT_EQ(centre(image, 3, 2), c.shading);
    EXPECT_EQ(centre(image, 1, 1), colour::White);
  }
}

TEST_F(LayerDrawing, WellsAreDrawnBySignAndFlag) {
  SceneRig rig(image);
  rig.full_view();
  Set_View_Extent(rig.base.view);
  rig.edit_code(11, 1, 1);  // edited, so drawn though the Well item is not checked
  rig.edit.LayerValues(1, 1, 1) = 5;
  rig.edit.LayerValues(1, 1, 2) = -5;
  rig.edit.LayerValues(1, 1, 4) = 5;
  // The well of 5 in this cell would have the recharge colour; the inactive cell suppresses it.
  rig.set_ibound(4, 1, 0);

  Draw_Package_Cells(rig.scene, 11);
  EXPECT_EQ(centre(image, 1, 1), colour::Recharge);
  EXPECT_EQ(centre(image, 2, 1), colour::Discharge);
  EXPECT_EQ(centre(image, 3, 1), colour::White) << "a well of 0 is no well";
  EXPECT_EQ(centre(image, 4, 1), colour::White) << "inactive cell";

  // Without the clear, the discharge cell would keep its colour from the first drawing and the
  // hidden flag could not be seen to work.
  image.clear();
  rig.model.GRID_APPEARANCE.DISCHARGE_WELL = 0;
  rig.model.GRID_APPEARANCE.RECHARGE_WELL = -1;
  Draw_Package_Cells(rig.scene, 11);
  EXPECT_EQ(centre(image, 1, 1), colour::Recharge);
  EXPECT_EQ(centre(image, 2, 1), colour::White);
}

// One row of the table below. A package is drawn if its menu cell is on or it is being edited, and
// then only if its display flag is set. Specified heads also need a transient simulation.
struct PackageCase {
  const char* name;
  int code;
  bool menu_on, edited;
  // -1 shows the package, 0 hides it.
  std::int16_t flag;
  int simulation_mode;
  std::int32_t expected;  // colour of the cell, White when not drawn
};

TEST_F(LayerDrawing, PackageCellsFollowMenuFlagAndSimulationMode) {
  const PackageCase cases[] = {
      {"stream with the river flag", 25, true, false, -1, 2, colour::River},
      {"stream hidden with the rivers", 25, true, false, 0, 2, colour::White},
      {"river", 14, true, false, -1, 2, colour::River},
      {"specified heads, transient", 76, true, false, -1, 2, colour::Chd},
      {"specified heads, steady state", 76, true, false, -1, 1, colour::White},
      {"drain neither active nor edited", 12, false, false, -1, 2, colour::White},
      {"drain edited though not active", 12, false, true, -1, 2, colour::Drain},
      {"drain active but hidden", 12, true, false, 0, 2, colour::White},
      {"general head", 21, true, false, -1, 2, colour::Ghb},
      {"reservoir", 85, true, false, -1, 2, colour::Reservoir},
      {"specified concentrations", 54, true, false, -1, 2, colour::Tvsc},
  };
  for (const PackageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ImageCanvas canvas(100, 80);
    SceneRig rig(canvas);
    rig.full_view();
    Set_View_Extent(rig.base.view);
    rig.model.OPTIONS.SIMULATION_MODE = static_cast<std::int16_t>(c.simulation_mode);
    GridAppearanceSettings& f = rig.model.GRID_APPEARANCE;
    // The one flag goes into all six settings, so a row need not say which of them its package
    // obeys. The stream rows obey the river's.
    f.RIVER = f.Time_variant_specified_head = f.DRAIN = f.GHB_CELL = f.RESERVOIR =
        f.Time_variant_specified_conc = c.flag;
    const MenuCell menu = c.code == 25   ? cells::Stream
                          : c.code == 14 ? cells::River
                          : c.code == 76 ? cells::TimeVariantHead
                          : c.code == 12 ? cells::Drain
                          : c.code == 21 ? cells::GeneralHead
                          : c.code == 85 ? cells::Reservoir
                                         : MenuCell{15, 11};
    if (c.menu_on) rig.turn_on(menu);
    // An edited package is read from the edit buffer, any other from the layer held for its code.
    // Both branches fill the same two cells, (2, 2) and (3, 2), so the checks below serve either
    // source.
    if (c.edited) {
      rig.edit_code(c.code, 3, 2);
      rig.edit.LayerValues(1, 2, 2) = 1;
      rig.edit.LayerValues(1, 2, 3) = 1;
    } else {
      auto& layer = rig.file(c.code);
      SceneRig::at(layer, 2, 2) = 1;
      SceneRig::at(layer, 3, 2) = 1;
    }
    // This cell holds a package value too, so its staying white is due to IBOUND alone.
    rig.set_ibound(3, 2, 0);
    Draw_Package_Cells(rig.scene, c.code);
    EXPECT_EQ(centre(canvas, 2, 2), c.expected);
    EXPECT_EQ(centre(canvas, 3, 2), colour::White) << "inactive cells hold no package";
    EXPECT_EQ(centre(canvas, 1, 1), colour::White);
  }
}

TEST_F(LayerDrawing, PackageValuesAreReadForTheCurrentPeriodAndLayer) {
  SceneRig rig(image);
  rig.full_view();
  Set_View_Extent(rig.base.view);
  rig.turn_on(cells::Drain);
  int period = 0, layer = 0;
  // The reader is replaced by one that only notes which period and layer it is asked for. The
  // package is active but not edited, so its values have to come through this call.
  rig.scene.read_layer = [&](int, int p, int l, std::span<float>) {
    period = p;
    layer = l;
  };
  rig.edit.CurrentPeriod = 3;
  rig.edit.CurrentLayer = 2;
  Draw_Package_Cells(rig.scene, 12);
  EXPECT_EQ(period, 3);
  EXPECT_EQ(layer, 2);
}

TEST_F(LayerDrawing, BarrierStripsLieInsideTheCellOnTheirSide) {
  SceneRig rig(image);
  rig.full_view();
  Set_View_Extent(rig.base.view);
  rig.edit_code(70, 2, 7);
  rig.edit.LayerValues(1, 1, 1) = 1;  // left
  rig.edit.LayerValues(1, 1, 2) = 4;  // towards the last row
  rig.edit.LayerValues(1, 1, 3) = 7;  // no side
  rig.edit.LayerValues(1, 2, 1) = 2;  // right
  Draw_Barriers(rig.scene, colour::Barrier);
  // The strips hug the inside of the named edge. Cell (1, 1) covers x 0..20, so its left strip
  // includes x = 1 but not the centre. Value 4 in cell (2, 1) reaches y = 19, and value 2 in cell
  // (1, 2) reaches x = 19.
  EXPECT_EQ(image.screen_pixel(1, 10), colour::Barrier);
  EXPECT_EQ(image.screen_pixel(10, 10), colour::White);
  EXPECT_EQ(image.screen_pixel(30, 19), colour::Barrier);
  EXPECT_EQ(image.screen_pixel(30, 10), colour::White);
  EXPECT_EQ(image.screen_pixel(19, 30), colour::Barrier);
  // The loop covers the inside of cell (3, 1) and leaves out its edges.
  for (int x = 41; x < 60; ++x)
    for (int y = 1; y < 20; ++y) ASSERT_EQ(image.screen_pixel(x, y), colour::White) << x << "," << y;
  // QImage pixels have alpha in the top byte, which the mask drops, and red in the next. The
  // canvas's own colour values have red in the lowest byte instead.
  EXPECT_EQ(image.persistent_image().pixel(1, 10) & 0xFFFFFF, 0x800000u) << "drawn persistently";
}

TEST_F(LayerDrawing, BoreholeOnTheLowEdgesOfTheViewIsNotDrawnOnTheHighEdgesItIs) {
  SceneRig rig(lines);
  rig.full_view();
  Set_View_Extent(rig.base.view);
  // Local view, grid at (0, 0) unrotated: local (x, y) is real-world (x, -y).
  auto place = [&](int k, float x, float y, std::int16_t active, std::int16_t layer) {
    BoreholeRecord& b = rig.boreholes.Boreholes[k];
    b.X = x;
    b.Y = -y;
    b.Active = active;
    b.Layer = layer;
  };
  place(1, 0, 10, -1, 1);    // x = XMin
  place(2, 50, 0, -1, 1);    // y = YMin
  place(3, 100, 80, -1, 1);  // x = XMax, y = YMax
  place(4, 50, 40, 0, 1);    // inactive
  place(5, 50, 40, -1, 2);   // another layer
  place(6, 50, 40, -1, 1);
  Draw_Boreholes(rig.scene, true);
  // The view is open at its low edges and closed at its high ones: XMin < x <= XMax, and likewise
  // for y. Borehole 1 fails at x = 0 and borehole 2 at y = 0, while borehole 3 passes at (100,
  // 80).
  EXPECT_EQ(lines.circles, 2) << "boreholes 3 and 6";

  // The same rule in the RealWorld view, where DrawWindow holds world Y.
  lines.circles = 0;
  rig.base.view.mode = DisplayMode::RealWorld;
  rig.base.view.X1 = 0;
  rig.base.view.Y1 = 0;
  rig.base.view.X2 = 100;
  rig.base.view.Y2 = -80;
  Set_View_Extent(rig.base.view);
  Draw_Boreholes(rig.scene, true);
  EXPECT_EQ(lines.circles, 2);

  lines.circles = 0;
  rig.model.GRID_APPEARANCE.BORES = 0;
  Draw_Boreholes(rig.scene, true);
  EXPECT_EQ(lines.circles, 0);
}

TEST_F(LayerDrawing, BoreholeNamesStandRightOfAndBelowTheirMarkers) {
  for (DisplayMode mode : {DisplayMode::Local, DisplayMode::RealWorld}) {
    SCOPED_TRACE(mode == DisplayMode::Local ? "Local" : "RealWorld");
    ImageCanvas canvas(100, 80);
    SceneRig rig(canvas);
    // The names are drawn with this font, so the ink counts below depend on its being loaded.
    ASSERT_TRUE(Load_Screen_Font(rig.base.font, std::filesystem::path(AQ_BIN_DIR) / "SCREEN.FON").loaded);
    rig.full_view();
    if (mode == DisplayMode::RealWorld) {
      // Real-world Y = -local y with the grid at the origin: the same picture.
      rig.base.view.mode = mode;
      rig.base.view.Y1 = 0;
      rig.base.view.Y2 = -80;
      canvas.set_scale(0, 0, 100, -80);
    }
    Set_View_Extent(rig.base.view);
    BoreholeRecord& b = rig.boreholes.Boreholes[1];
    b.Active = -1;
    b.X = 20;
    b.Y = -20;  // local (20, 20)
    b.name = "W1      ";
    Draw_Boreholes(rig.scene, true);
    EXPECT_EQ(canvas.screen_pixel(20, 20), colour::Bores) << "the cross";
    // The name: its baseline 16 pixels below the point, from 8 pixels right.
    auto inked = [&](int x1, int y1, int x2, int y2) {
      int n = 0;
      for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) n += canvas.screen_pixel(x, y) == colour::Bores;
      return n;
    };
    // With the point at (20, 20) the text starts at x = 28 and its baseline is at y = 36. Ink is
    // expected in that box, none to the upper right of the marker and none below the baseline.
    EXPECT_GT(inked(28, 26, 50, 36), 10);
    EXPECT_EQ(inked(25, 0, 99, 15), 0);
    EXPECT_EQ(inked(0, 37, 99, 79), 0);
  }
}

TEST_F(LayerDrawing, DataEditorDrawsFifteenStepsIntoThePersistentImage) {
  SceneRig rig(image);
  rig.full_view();
  rig.sheet.TraceShown = -1;
  rig.sheet.CursorShown = -1;
  rig.set_ibound(1, 1, 0);
  rig.set_ibound(2, 1, -1);
  Draw_Model_Grid(rig.scene, 1, false, true);
  EXPECT_EQ(rig.window.progress_max, 15);
  EXPECT_EQ(rig.window.progress, 15);
  EXPECT_EQ(rig.window.progress_message, "Drawing model grid; Please Wait");
  EXPECT_EQ(rig.sheet.TraceShown, -1) << "resetTrace 0 keeps the shading flag";
  EXPECT_EQ(rig.sheet.CursorShown, 0);
  EXPECT_EQ(centre(image, 1, 1), colour::Inactive);
  EXPECT_EQ(centre(image, 2, 1), colour::FixedHead);
  // x = 20 is the line between columns 1 and 2, and y = 50 lies halfway down row 3, away from any
  // crossing line.
  EXPECT_EQ(image.screen_pixel(20, 50), colour::Mesh);
  // Clearing the overlay brings the screen back to the persistent image, so only what was drawn
  // into that image survives.
  image.clear_overlay();
  EXPECT_EQ(image.screen_pixel(20, 50), colour::Mesh) << "persistent";

  // The third argument decides whether the trace shading flag is reset; the cursor flag was
  // cleared above even without it.
  Draw_Model_Grid(rig.scene, 1, true, true);
  EXPECT_EQ(rig.sheet.TraceShown, 0);
}

TEST_F(LayerDrawing, GridDesignerDrawsOntoTheOverlay) {
  SceneRig rig(image);
  rig.full_view();
  rig.edit.EditorMode = 0;
  Draw_Model_Grid(rig.scene, 1, true, true);
  EXPECT_EQ(rig.window.progress_max, 3);
  EXPECT_EQ(image.screen_pixel(20, 50), colour::Mesh);
  // The drawing switches to the overlay for its own strokes and must switch back, or later
  // persistent drawing would be lost with the next overlay clear.
  EXPECT_TRUE(image.persistent());
  image.clear_overlay();
  EXPECT_EQ(image.screen_pixel(20, 50), colour::White);
}

TEST_F(LayerDrawing, ALayerDrawnWhileAPlotFileIsOpenGoesIntoItButTheCursorDoesNot) {
  SceneRig rig(image);
  rig.full_view();
  QTemporaryDir folder;
  rig.base.plot.PlotFormat = "HPGL";
  rig.base.plot.PlotFilePath = std::filesystem::path(folder.path().toStdString()) / "LAYER.PLT";
  rig.base.plot.PlotFileOpen = -1;
  ASSERT_TRUE(Open_Plot_File(rig.d));
  rig.set_ibound(1, 1, 0);
  rig.boreholes.Boreholes[1].Active = -1;
  rig.boreholes.Boreholes[1].X = 50;
  rig.boreholes.Boreholes[1].Y = -40;
  Draw_Model_Grid(rig.scene, 1, true, true);
  rig.edit.CurrentColumn = 2;
  rig.edit.CurrentRow = 2;
  // The cursor is toggled while the plot file is still open, since otherwise its absence from the
  // file would prove nothing.
  Toggle_Cell_Cursor(rig.scene, DrawMode::Invert, 2, false);
  // The file is closed before it is read, so that the text is complete.
  ASSERT_TRUE(Close_Plot_File(rig.d));
  const std::string text = read_file(rig.base.plot.PlotFilePath);
  auto count = [&](std::string_view what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  // In HPGL, RA fills a rectangle, CI draws a circle and PD lowers the pen. Each stroke has one PD
  // here, so the 11 grid lines and the 2 strokes of the cross make 13.
  EXPECT_EQ(count("RA"), 1) << "the inactive cell";
  EXPECT_EQ(count("CI"), 1) << "the borehole's marker";
  EXPECT_EQ(count("PD"), 11 + 2) << "grid lines and the marker's cross, no cursor";
}

TEST_F(LayerDrawing, NothingIsDrawnWithoutAModelOrWhileMinimized) {
  SceneRig rig(image);
  rig.full_view();
  rig.scene.model_path.clear();
  Draw_Model_Grid(rig.scene, 1, true, true);
  // The path is put back so that the minimized window is the only reason left for not drawing.
  rig.scene.model_path = "/m/M.aq5";
  rig.window.m.minimized = true;
  Draw_Model_Grid(rig.scene, 1, true, true);
  // The progress range is still at 0, so both calls returned before they announced any steps.
  EXPECT_EQ(rig.window.progress_max, 0);
  EXPECT_EQ(image.screen_pixel(20, 50), colour::White);
}

TEST_F(LayerDrawing, SpecifiedHeadCellOfZeroBecomesAPlainCellOutlinedOnlyWithTheMesh) {
  SceneRig rig(image);
  rig.full_view();
  Set_View_Extent(rig.base.view);
  rig.edit_code(76, 3, 10);
  rig.edit.CurrentColumn = 2;
  rig.edit.CurrentRow = 2;
  // The cell is first given the package colour, so that turning white shows it was really painted
  // over.
  Paint_Cell(rig.scene, 2, 2, colour::Chd);
  rig.model.GRID_APPEARANCE.MESH = 0;
  Paint_CHD_Cell(rig.scene, 2, 2);
  // The cell covers 20..40 both ways; this walks its whole upper edge, corners included, to show
  // that no outline is left when the mesh is hidden.
  for (int x = 20; x <= 40; ++x) ASSERT_EQ(image.screen_pixel(x, 20), colour::White) << x;
  EXPECT_EQ(centre(image, 2, 2), colour::White);

  rig.model.GRID_APPEARANCE.MESH = -1;
  Paint_CHD_Cell(rig.scene, 2, 2);
  EXPECT_EQ(image.screen_pixel(30, 20), colour::Mesh);
  EXPECT_EQ(centre(image, 2, 2), colour::White);

  rig.edit.LayerValues(1, 2, 2) = 3;
  Paint_CHD_Cell(rig.scene, 2, 2);
  EXPECT_EQ(centre(image, 2, 2), colour::Chd);
}

TEST_F(LayerDrawing, RepaintedCellsTakeTheColourOfTheirValue) {
  SceneRig rig(image);
  rig.full_view();
  Set_View_Extent(rig.base.view);
  rig.edit_code(11, 1, 1);
  rig.edit.LayerValues(1, 1, 1) = -2;
  Repaint_Well_Cell(rig.scene, 1, 1);
  EXPECT_EQ(centre(image, 1, 1), colour::Discharge);

  // IBOUND and ICBUND read the value just entered.
  rig.edit.CellCopyValues[1] = 0;
  Repaint_Ibound_Cell(rig.scene, 2, 1);
  EXPECT_EQ(centre(image, 2, 1), colour::Inactive);
  rig.edit.CellCopyValues[1] = -1;
  Repaint_Icbund_Cell(rig.scene, 3, 1);
  EXPECT_EQ(centre(image, 3, 1), colour::FixedConc);
  // An active value does not paint the cell white, so the colour from the previous repaint
  // remains.
  rig.edit.CellCopyValues[1] = 1;
  Repaint_Icbund_Cell(rig.scene, 3, 1);
  EXPECT_EQ(centre(image, 3, 1), colour::FixedConc) << "left until the next layer drawing";
}

}  // namespace
}  // namespace aq::test
