// Fitting the worksheet to the window, the status bar's labels and the order
// of a full redraw, without a window.
#include <gtest/gtest.h>

#include "aquon32/core/menu_cells.h"
#include "aquon32/worksheet/worksheet_layout.h"
#include "scene_rig.h"

namespace aq::test {
namespace {

// Width and height are taken as absolute differences, because in real-world mode Y1 is the larger
// Y and the plain difference would be negative.
WorksheetView window_of(DisplayMode mode, float x1, float y1, float x2, float y2) {
  WorksheetView v;
  v.mode = mode;
  v.X1 = x1;
  v.Y1 = y1;
  v.X2 = x2;
  v.Y2 = y2;
  v.WorldWidth = std::abs(x2 - x1);
  v.WorldHeight = std::abs(y2 - y1);
  return v;
}

// 650 less 40 and 50 leaves the 560. The 40 comes back as the top of the placement.
const WindowMetrics kWindow{false, 800, 650, 40, 50};  // free area 800 x 560

TEST(WorksheetLayout, AFlatExtentIsRaisedToATenthOfItsWidthDownwardLocallyUpwardInTheRealWorld) {
  // 50 wide and 1 high: the height becomes 50 / 10 = 5. Y1 stays and Y2 moves, which is downward
  // on a local sheet.
  WorksheetView local = window_of(DisplayMode::Local, 0, 0, 50, 1);
  Fit_Worksheet(local, kWindow, true);
  EXPECT_FLOAT_EQ(local.WorldHeight, 5);
  EXPECT_FLOAT_EQ(local.Y1, 0);
  EXPECT_FLOAT_EQ(local.Y2, 5);

  // Real world: (X1, Y1) is the top left, Y1 the larger Y.
  WorksheetView world = window_of(DisplayMode::RealWorld, 100, 201, 150, 200);
  const WorksheetPlacement p = Fit_Worksheet(world, kWindow, true);
  EXPECT_FLOAT_EQ(world.WorldHeight, 5);
  EXPECT_FLOAT_EQ(world.Y2, 200);
  EXPECT_FLOAT_EQ(world.Y1, 205);
  EXPECT_FLOAT_EQ(p.scale_top, 205) << "the top is the larger Y";
  EXPECT_FLOAT_EQ(p.scale_bottom, 200);

  // A tall extent grows to the right.
  WorksheetView tall = window_of(DisplayMode::Local, 0, 0, 1, 50);
  Fit_Worksheet(tall, kWindow, true);
  EXPECT_FLOAT_EQ(tall.X2, 5);
}

TEST(WorksheetLayout, TenToOneStaysTenAndAHalfToOneChanges) {
  // Exactly ten to one is still accepted; the limit acts beyond it, where 10.5 to 1 gives a height
  // of 10.5 / 10 = 1.05.
  WorksheetView ten = window_of(DisplayMode::Local, 0, 0, 10, 1);
  Fit_Worksheet(ten, kWindow, true);
  EXPECT_FLOAT_EQ(ten.WorldHeight, 1);
  WorksheetView more = window_of(DisplayMode::Local, 0, 0, 10.5f, 1);
  Fit_Worksheet(more, kWindow, true);
  EXPECT_FLOAT_EQ(more.WorldHeight, 1.05f);
}

TEST(WorksheetLayout, TheLargerRatioWinsSoTheWholeWindowFits) {
  // Wide client area: the height decides.
  WorksheetView v = window_of(DisplayMode::Local, 0, 0, 400, 560);
  WorksheetPlacement p = Fit_Worksheet(v, kWindow, true);
  EXPECT_FLOAT_EQ(v.PixelSize, 1.0f);
  EXPECT_EQ(p.width, 400);
  EXPECT_EQ(p.height, 560);
  EXPECT_EQ(p.top, 40);
  // Wide world: the width decides.
  v = window_of(DisplayMode::Local, 0, 0, 1600, 560);
  p = Fit_Worksheet(v, kWindow, true);
  EXPECT_FLOAT_EQ(v.PixelSize, 2.0f);
  EXPECT_EQ(p.height, 280);

  // No model: hidden; an empty world leaves the size alone.
  EXPECT_FALSE(Fit_Worksheet(v, kWindow, false).visible);
  WorksheetView empty;
  empty.PixelSize = 0;
  EXPECT_FALSE(Fit_Worksheet(empty, kWindow, true).sized);
}

TEST(WorksheetLayout, PeriodLabels) {
  EXPECT_EQ(Period_Label(true, 1, 1, 1), "Steady state");
  // A steady state model names the period once there is more than one; with a single period the
  // number is left out. Data that do not vary by period ignore the remaining arguments.
  EXPECT_EQ(Period_Label(true, 1, 3, 2), "Steady state;  Period 2");
  EXPECT_EQ(Period_Label(true, 2, 3, 2), "Period 2");
  EXPECT_EQ(Period_Label(true, 2, 30, 12), "Period 12");
  EXPECT_EQ(Period_Label(false, 2, 3, 2), "Time independent");
}

TEST(WorksheetLayout, StreamValueLabelsStartWithTwoNarrowNumbers) {
  EditSession e;
  e.EditorMode = 1;
  e.CellDialogKind = 8;
  e.EditSetCount = 11;
  MenuState menu;
  // Seven pixels a character makes the widths easy to check: 35 is a sample of five characters and
  // 70 one of ten, such as "+0.000E+00". The second label starts at 6 + 35 + 3 = 44.
  auto width = [](std::string_view sample) { return static_cast<int>(sample.size()) * 7; };
  const auto labels = Layout_Value_Display(e, menu, width);
  ASSERT_EQ(labels.size(), 11u);
  EXPECT_EQ(labels[0].left, 6);
  EXPECT_EQ(labels[0].width, 35);
  EXPECT_EQ(labels[1].left, 44);
  EXPECT_EQ(labels[2].width, 70);
  EXPECT_EQ(labels[10].sample, "+0.000E+00");

  // Grid designer: the refinement steps only once the mesh was defined.
  e.EditorMode = 0;
  auto designer = Layout_Value_Display(e, menu, width);
  ASSERT_EQ(designer.size(), 4u);
  EXPECT_EQ(designer[0].left, 3);
  EXPECT_TRUE(designer[1].visible);
  EXPECT_FALSE(designer[2].visible);
  // State 2 marks the mesh as defined, and the refinement labels appear. Before that they are in
  // the list but hidden.
  menu(cells::MeshRows.i, cells::MeshRows.j) = 2;
  EXPECT_TRUE(Layout_Value_Display(e, menu, width)[3].visible);

  e.EditorMode = 2;
  EXPECT_TRUE(Layout_Value_Display(e, menu, width).empty());
}

TEST(WorksheetLayout, RedrawOrderPutsTheGridOverTheMapsOnlyInTheGridDesigner) {
  using enum RedrawStep;
  // In cell-by-cell input the grid comes before the vector maps, which then lie over it. The grid
  // designer draws it after them, so the lines being edited stay on top.
  EXPECT_EQ(Redraw_Order(1), (std::vector<RedrawStep>{RasterMap, Contours, ModelGrid, DxfMaps, CellCursor, Zones,
                                                       CellValues, DefaultPointer}));
  EXPECT_EQ(Redraw_Order(0), (std::vector<RedrawStep>{ShowWorksheet, ClearWorksheet, RasterMap, DxfMaps, ModelGrid,
                                                       CellCursor, Zones, CellValues, DefaultPointer}));
}

TEST(WorksheetLayout, RedrawAllResetsTheExtentLaysOutAndDrawsInOrder) {
  ImageCanvas image(100, 80);
  SceneRig rig(image);
  // The 100 x 80 sheet needs 100 / 200 = 0.5 units per pixel across and 0.4 down. The larger gives
  // a worksheet of 200 x 160 pixels.
  rig.window.m = {false, 200, 240, 20, 20};  // free area 200 x 200
  rig.base.view.X1 = 30;
  rig.sheet.ExtentChanged = -1;
  rig.sheet.TraceShown = -1;
  // -1 asks for the full extent again, which overrides the X1 of 30 set above; the last part of
  // the test passes 0 and keeps its window.
  Redraw_All(rig.scene, -1);
  EXPECT_EQ(rig.sheet.ExtentChanged, 0);
  EXPECT_EQ(rig.sheet.TraceShown, 0);
  EXPECT_FLOAT_EQ(rig.base.view.X1, 0);
  EXPECT_FLOAT_EQ(rig.base.view.X2, 100);
  EXPECT_FLOAT_EQ(rig.base.view.Y2, 80);
  EXPECT_FLOAT_EQ(rig.base.view.PixelSize, 0.5f);
  EXPECT_EQ(rig.window.placement.width, 200);
  EXPECT_EQ(rig.window.placement.height, 160);
  EXPECT_EQ(rig.window.period_label, "Time independent");
  // The grid and the cursor are drawn on the canvas and have no names of their own in this log.
  // "show worksheet" stands where the model grid has its turn, here before the vector maps and in
  // the grid designer after them.
  EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"place worksheet", "raster map", "contours",
                                                          "show worksheet", "vector maps", "zones",
                                                          "cell values"}));
  EXPECT_EQ(rig.sheet.CursorShown, -1) << "the cursor drawn again";

  // Real world, grid designer: the sheet extent, the grid over the maps.
  rig.window.calls.clear();
  rig.edit.EditorMode = 0;
  rig.base.view.mode = DisplayMode::RealWorld;
  rig.model.Record.SHEET_X1 = -10;
  rig.model.Record.SHEET_Y1 = -20;
  rig.model.Record.SHEET_X2 = 90;
  rig.model.Record.SHEET_Y2 = 60;
  Redraw_All(rig.scene, -1);
  EXPECT_FLOAT_EQ(rig.base.view.X1, -10);
  // The top of the real-world view is the larger Y, so Y1 comes from SHEET_Y2 and Y2 from
  // SHEET_Y1.
  EXPECT_FLOAT_EQ(rig.base.view.Y1, 60);
  EXPECT_FLOAT_EQ(rig.base.view.Y2, -20);
  EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"place worksheet", "show worksheet", "raster map",
                                                          "vector maps", "show worksheet", "zones",
                                                          "cell values"}));

  // Keeping the extent keeps the window.
  rig.base.view.X1 = 5;
  Redraw_All(rig.scene, 0);
  EXPECT_FLOAT_EQ(rig.base.view.X1, 5);
}

}  // namespace
}  // namespace aq::test
