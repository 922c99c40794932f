/*
 * Drives the grid designer through its key and mouse functions and checks the grid, the model
 * record and the calls the window receives. A small rig builds a grid of known widths, so expected
 * edges and cell centres can be worked out by hand. Ctrl+arrow keys edit columns and rows until
 * the mesh is defined, and refinement steps after that. Drags run as press, move and release over
 * one shared drag state, with the outline drawn in between and the grid coordinates computed anew.
 * The last tests check the outline itself, on a pixel canvas and on one that records lines.
 */
#include "aquon32/worksheet/grid_designer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <numbers>

#include "aquon32/core/side_files.h"
#include "aquon32/worksheet/image_canvas.h"
#include "aquon32/worksheet/worksheet_input.h"
#include "aquon32/worksheet/worksheet_keys.h"
#include "platform/scripted_ui.h"
#include "scene_rig.h"

namespace aq {
namespace {

// Angles are floored toward minus infinity, not rounded: 30.4567 gives 30.45 and -10.004 gives
// -10.01. Where x is zero or negative relative to the origin, only the sign of y counts: positive
// gives 90, anything else -90.
TEST(CalcRotationAngle, FloorsToHundredthsAndSnapsIntoMinus90To90) {
  const double to_rad = std::numbers::pi / 180.0;
  struct Case {
    float x, y, degrees;
  } cases[] = {
      {0, 0, -90},  // pressed on the origin
      {0, 5, 90},   // straight above
      {-1, 1, 90},  // left half-plane above
      {-1, -1, -90},
      {-3, 0.001f, 90},
      {2, 0, 0},
      {1, -1, -45},
      {float(std::cos(30.4567 * to_rad)), float(std::sin(30.4567 * to_rad)), 30.45f},
      {float(std::cos(-10.004 * to_rad)), float(std::sin(-10.004 * to_rad)), -10.01f},
      {1, 1000000, 89.99f},
  };
  for (const Case& c : cases) {
    // The start values lie outside the valid range, so an output that is never written fails the
    // checks.
    float degrees = 1234, radians = 1234;
    Calc_Rotation_Angle(100, 200, 100 + c.x, 200 + c.y, degrees, radians);
    EXPECT_NEAR(degrees, c.degrees, 1e-4f) << c.x << ", " << c.y;
    // The radians follow from the floored degrees, not from the raw angle. For 30.4567 the two
    // differ by about 0.0001, well above the tolerance.
    EXPECT_NEAR(radians, c.degrees / 180.0f * std::numbers::pi_v<float>, 1e-6f) << c.x << ", " << c.y;
  }
}

// A window that logs what the designer asks of it.
struct DesignerWindow : test::QuietWindow {
  // Kept in call order, because the tests look at the last entry, at counts and at the whole list.
  std::vector<std::string> calls;
  WorksheetPointer pointer = WorksheetPointer::Default;
  std::string size_label;
  void set_window_pointer(WorksheetPointer p) override { pointer = p; }
  void draw_contours() override { calls.push_back("contours"); }
  void show_cell_values() override { calls.push_back("cell values"); }
  void focus_worksheet() override { calls.push_back("focus"); }
  void grid_size_dialog(const std::string& label) override {
    size_label = label;
    calls.push_back("size dialog");
  }
  // A fixed rectangle, so the rotate test can compare the mouse confinement with it exactly.
  QRect worksheet_screen_area() const override { return QRect(10, 20, 300, 200); }
};

// The designer on a grid of columns x rows cells of 20 (widths 10, 20, ...
// when numbered), real-world view, origin at (0, 80).
struct Designer {
  // The order of these members matters: the rig is built on the canvas, and the scene below takes
  // parts of the rig and the window, so both must exist before it.
  test::RecordingCanvas canvas;
  test::SceneRig rig{canvas};
  DesignerWindow window;
  GridGeometry grid;
  RefinementStepCounts steps;
  GridDragState drag;
  WorksheetScene s{rig.d,        rig.base.view,   rig.sheet, rig.base.text, rig.model, rig.edit,
                   rig.boundaries, rig.boreholes, rig.points, rig.toolbar,  window};
  platform::ScriptedUi ui;

  Designer(int columns, int rows, bool numbered = false) {
    // The ui is registered by address. The destructor clears it again before the member is
    // destroyed, so nothing keeps a pointer to a dead object.
    platform::set_ui(&ui);
    rig.edit.EditorMode = 0;
    rig.model.Record.NCOL = std::int16_t(columns);
    rig.model.Record.NROW = std::int16_t(rows);
    rig.model.GRIDPOSITION.TOP = 80;
    // The width arrays count from 1, with element 0 unused. The coordinates come from the widths
    // and the grid position, so both are set before they are computed, and the frame for drawing
    // is taken last.
    Dimension_Grid(grid, columns, rows);
    for (int i = 1; i <= columns; ++i) grid.DELR[std::size_t(i)] = numbered ? 10.0f * float(i) : 20.0f;
    for (int j = 1; j <= rows; ++j) grid.DELC[std::size_t(j)] = 20;
    Compute_Grid_Coordinates(grid, rig.model.GRIDPOSITION);
    rig.d.grid = Grid_Frame(grid, rig.model.GRIDPOSITION);
    s.geometry = &grid;
    s.read_layer = rig.scene.read_layer;
    steps.Columns.assign(std::size_t(columns) + 1, 1);
    steps.Rows.assign(std::size_t(rows) + 1, 1);
  }
  ~Designer() { platform::set_ui(nullptr); }
  // This menu state switches Ctrl+arrows from editing the grid to changing the refinement steps.
  void define_mesh() { rig.model.Record.MenuState(2, 3) = 2; }
  void key(int k, int shift = kCtrlKey) { Grid_Designer_Key_Up(s, steps, k, shift); }
  std::vector<float> widths() const { return {grid.DELR.begin() + 1, grid.DELR.end()}; }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& r : ui.logged(platform::UiRecord::Kind::Message)) out.push_back(r.text);
    return out;
  }
};

// Ctrl+Right inserts a copy of the current column and Ctrl+Left deletes it. At column 2 the widths
// 10, 20, 30, 40, 50 become 10, 20, 20, 30, 40, 50 or 10, 30, 40, 50.
TEST(GridDesignerKeys, CtrlArrowsDeleteAndInsertColumnsAndRowsWithTheirWidths) {
  struct Case {
    int column, key;
    std::vector<float> widths;
    int current;
  } cases[] = {
      {2, kKeyRight, {10, 20, 20, 30, 40, 50}, 2},
      {5, kKeyRight, {10, 20, 30, 40, 50, 50}, 5},
      {2, kKeyLeft, {10, 30, 40, 50}, 2},
      {5, kKeyLeft, {10, 20, 30, 40}, 4},  // the new last column is current
  };
  for (const Case& c : cases) {
    Designer d(5, 4, true);
    d.rig.edit.CurrentColumn = std::int16_t(c.column);
    // A step other than 1 is planted so that the check below shows that a changed grid resets the
    // steps and resizes their list.
    d.steps.Columns[3] = 4;
    d.key(c.key);
    EXPECT_EQ(d.widths(), c.widths) << "column " << c.column << " key " << c.key;
    EXPECT_EQ(d.rig.model.Record.NCOL, int(c.widths.size()));
    EXPECT_EQ(d.rig.edit.CurrentColumn, c.current);
    EXPECT_FLOAT_EQ(d.grid.X_EDGE.back(), std::accumulate(c.widths.begin(), c.widths.end(), 0.0f));
    EXPECT_EQ(d.rig.d.grid.ncol(), int(c.widths.size()));  // the drawing sees the new grid
    EXPECT_EQ(d.steps.Columns, std::vector<std::int16_t>(c.widths.size() + 1, 1));
    EXPECT_EQ(d.rig.sheet.CursorShown, -1);
    EXPECT_EQ(d.window.calls.back(), "focus");
  }
  // Rows work the same way with Up and Down: 2 rows become 3, then 2, then 1. The current row
  // drops from 2 to 1 because row 2 no longer exists, and one row has two edges.
  Designer d(3, 2);
  d.rig.edit.CurrentRow = 2;
  d.key(kKeyUp);
  EXPECT_EQ(d.rig.model.Record.NROW, 3);
  d.key(kKeyDown);
  d.key(kKeyDown);
  EXPECT_EQ(d.rig.model.Record.NROW, 1);
  EXPECT_EQ(d.rig.edit.CurrentRow, 1);
  EXPECT_EQ(d.grid.Y_EDGE.size(), 2u);
}

// The limits themselves are allowed and only a step beyond them is refused. 500 x 500 is exactly
// 250000 cells, so one more column would make 250500.
TEST(GridDesignerKeys, RefusalsAtTheLimitsChangeNothing) {
  struct Case {
    int columns, rows, key;
    std::string message;
  } cases[] = {
      {1, 3, kKeyLeft, "At least one column is required"},
      {3, 1, kKeyDown, "At least one row is required"},
      {2000, 1, kKeyRight, "The maximumm number of columns is 2000"},
      {1, 2000, kKeyUp, "The maximumm number of rows is 2000"},
      // The cells of a layer stay within what the mesh dialog and the
      // refinement allow.
      {500, 500, kKeyRight, "The total number of cell in a layer cannot be greater than 250000."},
      {500, 500, kKeyUp, "The total number of cell in a layer cannot be greater than 250000."},
  };
  for (const Case& c : cases) {
    Designer d(c.columns, c.rows);
    d.rig.edit.CurrentColumn = std::int16_t(c.columns);
    d.rig.edit.CurrentRow = std::int16_t(c.rows);
    d.steps.Columns[1] = 3;
    d.key(c.key);
    EXPECT_EQ(d.messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(d.ui.logged(platform::UiRecord::Kind::Message)[0].icon, platform::Icon::Exclamation);
    EXPECT_EQ(d.rig.model.Record.NCOL, c.columns);
    EXPECT_EQ(d.rig.model.Record.NROW, c.rows);
    EXPECT_EQ(d.grid.columns(), c.columns);
    EXPECT_EQ(d.steps.Columns[1], 3);  // not after a refusal
  }
  // The step from 1999 to 2000 must still pass without a message.
  Designer d(1999, 1);
  d.rig.edit.CurrentColumn = 1999;
  d.key(kKeyRight);
  EXPECT_EQ(d.rig.model.Record.NCOL, 2000);
  EXPECT_TRUE(d.messages().empty());
}

TEST(GridDesignerKeys, OnlyCtrlAloneActsAndOtherKeysResetTheSteps) {
  Designer d(3, 3);
  d.steps.Columns[2] = 5;
  for (int shift : {0, kShiftKey, kCtrlKey | kShiftKey, kCtrlKey | kAltKey}) d.key(kKeyRight, shift);
  // While the digitizer is on, even Ctrl alone does nothing. The empty call list below shows that
  // ignored keys do not redraw or move the focus either.
  d.rig.sheet.DigitizerOn = -1;
  d.key(kKeyRight);
  EXPECT_EQ(d.rig.model.Record.NCOL, 3);
  EXPECT_EQ(d.steps.Columns[2], 5);
  EXPECT_TRUE(d.window.calls.empty());
  d.rig.sheet.DigitizerOn = 0;
  // Ctrl with a key that is no arrow leaves the grid alone but still puts the step of 5 back to 1.
  d.key(kKeyDelete);
  EXPECT_EQ(d.rig.model.Record.NCOL, 3);
  EXPECT_EQ(d.steps.Columns[2], 1);
}

TEST(GridDesignerKeys, OnceTheMeshIsDefinedCtrlArrowsChangeTheStepsWithinOneToTen) {
  Designer d(3, 3);
  d.define_mesh();
  d.rig.edit.CurrentColumn = 2;
  d.rig.edit.CurrentRow = 3;
  d.key(kKeyLeft);  // at 1: only a beep
  EXPECT_EQ(d.ui.beeps(), 1);
  EXPECT_TRUE(d.messages().empty());
  // Nine presses take the step from 1 to 10, the upper limit. The press after that beeps and shows
  // a message, whereas the lower limit only beeps.
  for (int i = 0; i < 9; ++i) d.key(kKeyRight);
  EXPECT_EQ(d.steps.Columns[2], 10);
  d.key(kKeyRight);
  EXPECT_EQ(d.steps.Columns[2], 10);
  EXPECT_EQ(d.ui.beeps(), 2);
  EXPECT_EQ(d.messages(), std::vector<std::string>{"The maximumm refinement step is 10"});
  d.key(kKeyUp);
  d.key(kKeyUp);
  d.key(kKeyDown);
  EXPECT_EQ(d.steps.Rows[3], 2);
  EXPECT_EQ(d.rig.model.Record.NCOL, 3);  // the grid itself stays
  EXPECT_EQ(d.window.calls.back(), "focus");
  // One call for each key: 1 at the lower limit, 9 up to ten, 1 refused and 3 for the row. Refused
  // keys show the values again too.
  EXPECT_EQ(std::count(d.window.calls.begin(), d.window.calls.end(), "cell values"), 14);
}

TEST(GridDesignerKeys, TheWorksheetHandsItsKeyUpToTheDesigner) {
  Designer d(3, 2);
  ZoneTable zones;
  WorksheetInput input(d.s, zones, d.drag);
  // Key_Up takes no steps, so it works on the global ones and not on those of the rig. They start
  // at 2 to make the reset visible.
  RefinementSteps.Columns.assign(4, 2);
  input.Key_Up(kKeyRight, kCtrlKey);
  EXPECT_EQ(d.rig.model.Record.NCOL, 4);
  EXPECT_EQ(RefinementSteps.Columns, std::vector<std::int16_t>(5, 1));
}

TEST(GridDesignerKeys, EnteringTheDesignerGivesEveryColumnRowAndLayerOneStep) {
  // The model is global, so it is saved here and put back at the end for the tests that follow.
  const ModelSettings saved = Model;
  Model.Record.NCOL = 4, Model.Record.NROW = 3, Model.Record.NLAY = 2;
  // Wrong sizes and a wrong value show that the lists are resized as well as filled. Each has one
  // element more than its count, since element 0 is unused.
  RefinementSteps.Columns.assign(2, 5);
  RefinementSteps.Layers.clear();
  Prepare_Grid_Designer();
  EXPECT_EQ(RefinementSteps.Columns, std::vector<std::int16_t>(5, 1));
  EXPECT_EQ(RefinementSteps.Rows, std::vector<std::int16_t>(4, 1));
  EXPECT_EQ(RefinementSteps.Layers, std::vector<std::int16_t>(3, 1));
  Model = saved;
}

TEST(GridDesignerDrags, RotateConfinesTheMouseTurnsTheGridAndFreesTheMouseAtTheEnd) {
  Designer d(5, 4);
  d.rig.toolbar.press(RotateGridButton);
  ASSERT_TRUE(Grid_Designer_Mouse_Down(d.s, d.drag, kLeftButton, 0, 10, 90));  // 45 degrees from (0, 80)
  EXPECT_EQ(d.rig.sheet.GridDragging, -1);
  EXPECT_EQ(platform::CursorConfinement::current(), QRect(10, 20, 300, 200));
  EXPECT_FLOAT_EQ(d.rig.model.GRIDPOSITION.RAD, 45.0f / 180.0f * std::numbers::pi_v<float>);
  // The outline is four lines. The move adds four that erase the old one and four for the new,
  // which makes twelve.
  EXPECT_EQ(d.canvas.lines.size(), 4u);
  EXPECT_TRUE(Grid_Designer_Mouse_Move(d.s, d.drag, kLeftButton, 0, 100));  // straight above: 90
  EXPECT_EQ(d.canvas.lines.size(), 12u);  // the last outline erased, the new one drawn
  EXPECT_FLOAT_EQ(d.grid.COS_ANGLE, std::cos(std::numbers::pi_v<float> / 2));
  EXPECT_EQ(Grid_Designer_Cell_Readout(d.rig.edit, true), "---");
  ASSERT_TRUE(Grid_Designer_Mouse_Up(d.s, d.drag, kLeftButton, 0));
  EXPECT_EQ(d.rig.sheet.GridDragging, 0);
  EXPECT_FALSE(platform::CursorConfinement::current());
  EXPECT_FLOAT_EQ(d.rig.model.GRIDPOSITION.ANGLE, 90.0f);
  // Cell (1, 1) turned a quarter about the origin: the rows now run to the
  // right of it, the columns upward.
  EXPECT_NEAR(d.grid.X_WORLD(1, 1), 10.0f, 1e-4f);
  // Before the turn the centre lies at (10, 70), which is (10, -10) from the origin. A quarter
  // turn makes that (10, 10), so x stays 10 and y becomes 90.
  EXPECT_NEAR(d.grid.Y_WORLD(1, 1), 90.0f, 1e-4f);
  EXPECT_EQ(d.window.calls, std::vector<std::string>{"contours"});
}

TEST(GridDesignerDrags, ShiftMovesTheGridByTheLastMoveAndPutsThePointerBack) {
  Designer d(5, 4);
  d.rig.toolbar.press(ShiftGridButton);
  ASSERT_TRUE(Grid_Designer_Mouse_Down(d.s, d.drag, kLeftButton, 0, 10, 10));
  EXPECT_EQ(d.window.pointer, WorksheetPointer::Move);
  EXPECT_TRUE(platform::CursorConfinement::current());
  // The release carries no position, so this last move decides: from (10, 10) to (30, 50) is 20
  // right and 40 up, taking LEFT from 0 to 20 and TOP from 80 to 120.
  EXPECT_TRUE(Grid_Designer_Mouse_Move(d.s, d.drag, kLeftButton, 30, 50));
  ASSERT_TRUE(Grid_Designer_Mouse_Up(d.s, d.drag, kLeftButton, 0));
  EXPECT_FLOAT_EQ(d.rig.model.GRIDPOSITION.LEFT, 20.0f);
  EXPECT_FLOAT_EQ(d.rig.model.GRIDPOSITION.TOP, 120.0f);
  EXPECT_FLOAT_EQ(d.grid.X_WORLD(1, 1), 30.0f);
  EXPECT_FLOAT_EQ(d.rig.d.grid.left, 20.0f);
  EXPECT_EQ(d.window.pointer, WorksheetPointer::Default);
  EXPECT_FALSE(platform::CursorConfinement::current());

  // A press and a release without a move leave the grid where it is, but
  // it is drawn again.
  d.window.calls.clear();
  // The same drag state is used again, so the new press must drop the earlier distance, or the
  // release would shift the grid a second time.
  ASSERT_TRUE(Grid_Designer_Mouse_Down(d.s, d.drag, kLeftButton, 0, 70, 70));
  ASSERT_TRUE(Grid_Designer_Mouse_Up(d.s, d.drag, kLeftButton, 0));
  EXPECT_FLOAT_EQ(d.rig.model.GRIDPOSITION.LEFT, 20.0f);
  EXPECT_EQ(d.window.calls, std::vector<std::string>{"contours"});
  // Releases with another Shift state or button are not the designer's.
  EXPECT_FALSE(Grid_Designer_Mouse_Up(d.s, d.drag, kLeftButton, kShiftKey));
  EXPECT_FALSE(Grid_Designer_Mouse_Up(d.s, d.drag, kRightButton, 0));
}

TEST(GridDesignerDrags, ARightPressWithSetValueOpensTheSizeDialogForTheCurrentCell) {
  Designer d(5, 4);
  d.rig.edit.CurrentColumn = 3;
  d.rig.edit.CurrentRow = 2;
  d.rig.sheet.CursorShown = -1;
  ASSERT_TRUE(Grid_Designer_Mouse_Down(d.s, d.drag, kRightButton, 0, 50, 50));
  EXPECT_EQ(d.window.size_label,
            "Number of Columns =5\rNumber of Rows =4\rCurrent Position (Column, Row) = (3,2)");
  EXPECT_EQ(d.rig.sheet.CursorShown, -1);
  EXPECT_EQ(Grid_Designer_Cell_Readout(d.rig.edit, false), "3, 2");
  // Row 0 is no cell, so the readout shows dashes even without a drag.
  d.rig.edit.CurrentRow = 0;
  EXPECT_EQ(Grid_Designer_Cell_Readout(d.rig.edit, false), "---");
}

TEST(GridOutline, DrawnTwiceItIsGoneAndTheCanvasKeepsItsAttributes) {
  ImageCanvas canvas(120, 100);
  test::SceneRig rig(canvas);
  rig.model.GRIDPOSITION.LEFT = 10;
  rig.model.GRIDPOSITION.TOP = 90;
  rig.base.view.mode = DisplayMode::RealWorld;
  canvas.set_scale(0, 100, 120, 0);
  // A deep copy, so later drawing on the canvas cannot change the image compared with.
  const QImage before = canvas.screen().copy();
  // A style set beforehand shows whether the outline puts back what it found.
  canvas.set_line_style(LineStyle::Dot);
  Draw_Grid_Outline(rig.scene, 0, 0, 5, -5, 0.3f);
  EXPECT_NE(canvas.screen(), before);
  EXPECT_EQ(canvas.line_style(), LineStyle::Dot);
  EXPECT_EQ(canvas.draw_mode(), DrawMode::CopyPen);
  EXPECT_TRUE(canvas.persistent());
  // Erasing needs exactly the arguments of the first drawing, since another position or angle
  // would touch other pixels.
  Draw_Grid_Outline(rig.scene, 0, 0, 5, -5, 0.3f);
  EXPECT_EQ(canvas.screen(), before);
}

TEST(GridOutline, CornersTurnAboutTheOriginAndMoveByTheDrag) {
  test::RecordingCanvas canvas;
  test::SceneRig rig(canvas);  // 100 x 80
  rig.model.GRIDPOSITION.LEFT = 0;
  rig.model.GRIDPOSITION.TOP = 80;
  rig.model.COLOR.MESH = 0x123456;
  Draw_Grid_Outline(rig.scene, 1, 1, 11, 6, std::numbers::pi_v<float> / 2);
  ASSERT_EQ(canvas.lines.size(), 4u);
  // From the origin the corners are (0, 0), (100, 0), (100, -80) and (0, -80). A quarter turn
  // gives (0, 0), (0, 100), (80, 100) and (80, 0). Adding the origin (0, 80) and the drag (10, 5)
  // gives these points.
  const float xs[] = {10, 10, 90, 90}, ys[] = {85, 185, 185, 85};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(canvas.lines[std::size_t(i)].x1, xs[i], 1e-3f) << i;
    EXPECT_NEAR(canvas.lines[std::size_t(i)].y1, ys[i], 1e-3f) << i;
    EXPECT_EQ(canvas.lines[std::size_t(i)].colour, 0x123456);
  }
  // The fourth line ends where the first began, which closes the outline.
  EXPECT_NEAR(canvas.lines[3].x2, 10, 1e-3f);
  EXPECT_NEAR(canvas.lines[3].y2, 85, 1e-3f);
}

}  // namespace
}  // namespace aq
