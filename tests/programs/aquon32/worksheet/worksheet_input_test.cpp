// The worksheet's mouse and keys in cell-by-cell input, driven by synthetic
// events on an offscreen worksheet.
#include "aquon32/worksheet/worksheet_input.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "aquon32/core/standard_colours.h"
#include "aquon32/worksheet/cell_cursor.h"
#include "platform/scripted_ui.h"
#include "scene_rig.h"

namespace aq::test {
namespace {

// Members are built in the order they stand: the canvas, the rig that draws on it, then the input
// that refers to the rig's scene, the zones and the drag state. Moving input above these would
// have it use objects not yet built.
struct WorksheetInputTest : ::testing::Test {
  platform::ScriptedUi ui;
  ImageCanvas image{100, 80};
  SceneRig rig{image};
  ZoneTable zones;
  GridDragState drag;
  WorksheetInput input{rig.scene, zones, drag};
  std::vector<std::string> dialogs;
  std::vector<int> layers;
  // Script of the cell dialog: false cancels it, and entered is the value that an accepted dialog
  // writes into the current cell.
  bool dialog_ok = true;
  float entered = 8;

  void SetUp() override {
    platform::set_ui(&ui);
    rig.full_view();
    rig.model.Record.NLAY = 3;
    rig.edit_code(10, 1, 1);
    rig.edit.CurrentColumn = rig.edit.CurrentRow = 1;
    rig.edit.CurrentLayer = 1;
    input.services.cell_dialog = [this](int kind, const std::string& label, bool grey) {
      dialogs.push_back(std::to_string(kind) + (grey ? " grey: " : ": ") + label);
      if (dialog_ok) rig.edit.LayerValues(1, rig.edit.CurrentRow, rig.edit.CurrentColumn) = entered;
      return dialog_ok;
    };
    input.services.modify_cell_values = [this](WorksheetScene&) { dialogs.push_back("search and modify"); };
    input.services.cell_info = [this] { dialogs.push_back("cell information"); };
    // Records the request and leaves CurrentLayer as it is, so a test that needs another layer
    // sets it by hand.
    input.services.change_layer = [this](int layer) { layers.push_back(layer); };
    Draw_Model_Grid(rig.scene, 1, true, true);
    Show_Cell_Cursor(rig.scene);
  }
  // The global pointer leads to a member of this fixture and must be cleared before that member is
  // destroyed.
  void TearDown() override { platform::set_ui(nullptr); }

  // The centre of a cell on the worksheet (one pixel per unit).
  static float cx(int column) { return (column - 0.5f) * SceneRig::kCell; }
  // Cells are 20 units wide and high: five columns fill 100 and four rows 80. Column 3 is
  // therefore centred at 50 and row 2 at 30.
  static float cy(int row) { return (row - 0.5f) * SceneRig::kCell; }
  std::int32_t centre_of(int column, int row) { return image.screen_pixel(int(cx(column)), int(cy(row))); }
  // A move with no button down. The move finds the cell and the left press after it makes that
  // cell the current one, so tests point before they click.
  void point_at(int column, int row) { input.Mouse_Move(0, 0, cx(column), cy(row)); }
  void click(int button, int shift = 0) {
    input.Mouse_Down(button, shift, 0, 0);
    input.Mouse_Up(button, shift, 0, 0);
  }
};

TEST_F(WorksheetInputTest, ARightPressEditsTheCursorsCellNotTheOneUnderThePointer) {
  point_at(3, 2);
  input.Mouse_Down(kLeftButton, 0, cx(3), cy(2));
  input.Mouse_Up(kLeftButton, 0, cx(3), cy(2));
  EXPECT_EQ(rig.edit.CurrentColumn, 3);
  EXPECT_EQ(rig.edit.CurrentRow, 2);
  point_at(5, 4);  // moved away without a left press
  // The pointer is over (5, 4) but the cursor is still at (3, 2), since a bare move does not take
  // it along. The dialog opens for (3, 2).
  input.Mouse_Down(kRightButton, 0, cx(5), cy(4));
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "1: Current Position (Column, Row) = (3,2)");
  EXPECT_EQ(rig.edit.LayerValues(1, 2, 3), 8.0f);
  // An accepted value also goes into CellCopyValues, ready for the cell copy tool.
  EXPECT_EQ(rig.edit.CellCopyValues[1], 8.0f);
  EXPECT_EQ(rig.sheet.CursorShown, -1);
  // The edited cell is marked green until the next full redraw.
  Hide_Cell_Cursor(rig.scene);
  EXPECT_EQ(centre_of(3, 2), 0x00FF00);

  // Cancel changes and paints nothing.
  dialog_ok = false;
  input.Mouse_Down(kLeftButton, 0, cx(1), cy(1));
  input.Mouse_Up(kLeftButton, 0, cx(1), cy(1));
  // Lets the next left press bring the cursor to (1, 1). The right press then has this cell to
  // edit, and its value must still be 0 after the cancel.
  point_at(1, 1);
  input.Mouse_Down(kLeftButton, 0, cx(1), cy(1));
  input.Mouse_Up(kLeftButton, 0, cx(1), cy(1));
  input.Mouse_Down(kRightButton, 0, cx(1), cy(1));
  // Hidden before the pixel is read, because the cursor lies on the cell being tested.
  Hide_Cell_Cursor(rig.scene);
  EXPECT_NE(centre_of(1, 1), 0x00FF00);
  EXPECT_EQ(rig.edit.LayerValues(1, 1, 1), 0.0f);
}

TEST_F(WorksheetInputTest, TheDialogLabelCarriesTheKindsNoteAndTheBudgetZoneRange) {
  rig.edit.CellDialogKind = 4;
  input.Mouse_Down(kRightButton, 0, 0, 0);
  rig.edit.CellDialogKind = 1;
  // The range note hangs on this data type and not on the dialog kind: the test above uses kind 1
  // too and gets a label without it.
  rig.edit.CurrentDataType = 81;
  input.Mouse_Down(kRightButton, 0, 0, 0);
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0],
            "4 grey: Current Position (Column, Row) = (1,1)\r\nThe recharge option is applied to the entire matrix. "
            "IRCH is only required, if the second recharge option is selected.");
  EXPECT_EQ(dialogs[1], "1: Current Position (Column, Row) = (1,1)\r\nValid number is 1 to 50");
}

// Zonal input: a right press over the selected zone opens the value dialog
// of the session's kind on the zone; barriers take no zones.
TEST_F(WorksheetInputTest, ARightPressOnTheSelectedZoneOpensItsValueDialog) {
  rig.edit.EditorMode = 2;
  rig.edit.ZonesAllowed = -1;
  rig.toolbar.press(SetValueButton);
  zones.ZoneCount = 1;
  ZoneRecord& z = zones.Zones[1];
  // A triangle, with its nodes counted from 1. The press at (10, 10) falls exactly on the side
  // that runs from (60, 60) back to (0, 0), and it still opens the zone's dialog.
  z.NodeCount = 3;
  z.X[1] = 0, z.Y[1] = 0, z.X[2] = 60, z.Y[2] = 0, z.X[3] = 60, z.Y[3] = 60;
  Close_Zone(z);
  z.Value = 4;
  zones.SelectedZone = 1;
  rig.edit_code(12, 3, 2);
  // Chosen again after edit_code, so that the press finds zone input whatever that call leaves
  // behind.
  rig.edit.EditorMode = 2;
  input.Mouse_Down(kRightButton, 0, 10, 10);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "2 grey: Click >> to transfer the zone value to cells\r\nParameter: P4");
  rig.edit.CellDialogKind = 7;
  input.Mouse_Down(kRightButton, 0, 10, 10);
  EXPECT_EQ(dialogs.size(), 1u);
}

TEST_F(WorksheetInputTest, DrainGhbAndRiverDialogsAreRefusedOnInactiveAndFixedHeadCells) {
  // set_ibound takes the column before the row: column 1 becomes inactive (0) and column 2 a fixed
  // head (-1). The cases stay in row 1 and choose between the two by column.
  rig.set_ibound(1, 1, 0);
  rig.set_ibound(2, 1, -1);
  struct Case {
    int kind, column;
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {2, 1, "An inactive cell cannot be redefined as a drain cell.", "Drain Package"},
      {3, 2, "A fixed head cell cannot be redefined as a GHB cell.", "General Head Boundary Package"},
      {5, 1, "An inactive cell cannot be redefined as a river cell.", "River Package"},
  };
  for (const Case& c : cases) {
    // Without this the messages and beeps of earlier cases would add up, and the counts of one
    // below would fail from the second case on.
    ui.clear_log();
    rig.edit_code(12, 3, c.kind);
    rig.edit.CurrentColumn = static_cast<std::int16_t>(c.column);
    input.Mouse_Down(kRightButton, 0, 0, 0);
    EXPECT_TRUE(dialogs.empty());
    ASSERT_EQ(ui.logged(platform::UiRecord::Kind::Message).size(), 1u);
    EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message)[0].text, c.text);
    EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message)[0].title, c.caption);
    EXPECT_EQ(ui.beeps(), 1);
  }
}

TEST_F(WorksheetInputTest, ALeftPressOutsideTheGridDoesNotMoveTheCursorAndADragMovesItCellByCell) {
  // The sheet is 100 wide, so 150 has no cell and the press leaves the cursor alone. The button
  // then stays down until the end of the test, which makes the later moves a drag.
  input.Mouse_Move(0, 0, 150, cy(2));  // beyond the last column
  input.Mouse_Down(kLeftButton, 0, 150, cy(2));
  EXPECT_EQ(rig.edit.CurrentColumn, 1);
  point_at(2, 1);
  input.Mouse_Move(kLeftButton, 0, cx(2), cy(1));
  EXPECT_EQ(rig.edit.CurrentColumn, 2);
  // A move acts on the cell found by the move before it.
  input.Mouse_Move(kLeftButton, 0, cx(3), cy(2));
  EXPECT_EQ(rig.edit.CurrentColumn, 2);
  input.Mouse_Move(kLeftButton, 0, cx(3) + 1, cy(2));
  EXPECT_EQ(rig.edit.CurrentColumn, 3);
  EXPECT_EQ(rig.edit.CurrentRow, 2);
  input.Mouse_Up(kLeftButton, 0, cx(3), cy(2));
  EXPECT_EQ(rig.window.status[1], "3, 2, 1");
}

TEST_F(WorksheetInputTest, TheCellFieldFollowsAClickBeforeThePointerMovesOn) {
  point_at(4, 3);
  // A stale text on purpose: it would still stand after the press if the field were written by
  // moves alone.
  rig.window.status[1] = "1, 1, 1";
  input.Mouse_Down(kLeftButton, 0, cx(4), cy(3));
  EXPECT_EQ(rig.window.status[1], "4, 3, 1");
  input.Mouse_Up(kLeftButton, 0, cx(4), cy(3));
  EXPECT_EQ(rig.window.status[1], "4, 3, 1");
}

TEST_F(WorksheetInputTest, CtrlAndShiftClicksOpenTheirToolsAndOtherStatesBeep) {
  // press() sets the button without running its handler, so the 4.5 expected in CellCopyValues has
  // to come from the clicks.
  rig.toolbar.press(CellCopyButton);
  rig.edit.LayerValues(1, 1, 1) = 4.5f;
  input.Mouse_Down(kRightButton, kCtrlKey, 0, 0);
  // No release came after the right press, yet this one is taken: a press that opened a tool does
  // not hold off the next, as a plain left press does in the test below.
  input.Mouse_Down(kMiddleButton, kShiftKey, 0, 0);
  input.Mouse_Down(kLeftButton, kCtrlKey + kShiftKey, 0, 0);
  input.Mouse_Down(kLeftButton, kAltKey, 0, 0);
  EXPECT_EQ(dialogs, (std::vector<std::string>{"search and modify", "cell information"}));
  EXPECT_EQ(rig.edit.CellCopyValues[1], 4.5f);
  EXPECT_EQ(ui.beeps(), 2);
  EXPECT_EQ(rig.sheet.CursorShown, -1);
}

TEST_F(WorksheetInputTest, APressOverlappingAnotherButtonIsIgnored) {
  input.Mouse_Down(kLeftButton, 0, 0, 0);
  // The left button is still held, so this press opens nothing, and it does so without a beep.
  // After both releases a right press counts again.
  input.Mouse_Down(kRightButton, 0, 0, 0);
  EXPECT_TRUE(dialogs.empty());
  input.Mouse_Up(kRightButton, 0, 0, 0);
  input.Mouse_Up(kLeftButton, 0, 0, 0);
  input.Mouse_Down(kRightButton, 0, 0, 0);
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(ui.beeps(), 0);
  // While the layer box has the focus nothing is taken.
  input.services.layer_edit_active = [] { return true; };
  input.Mouse_Down(kRightButton, 0, 0, 0);
  EXPECT_EQ(dialogs.size(), 1u);
}

TEST_F(WorksheetInputTest, AZoomWindowMustExceedTenPixelsEachWay) {
  rig.toolbar.press(ZoomInButton);
  struct Case {
    float w, h;
    bool accepted;
  };
  // Ten pixels are refused in either direction even when the other has 30; eleven by eleven is
  // enough.
  for (const Case c : {Case{10, 30, false}, Case{30, 10, false}, Case{11, 11, true}}) {
    SCOPED_TRACE(c.w);
    // An accepted case would leave a zoomed view. In the full view one pixel is one unit, so
    // eleven pixels from 40 give a view from 40 to 51.
    rig.full_view();
    input.Mouse_Down(kLeftButton, 0, 40, 30);
    EXPECT_EQ(input.ZoomDragging, -1);
    input.Mouse_Move(kLeftButton, 0, 40 + c.w, 30 + c.h);
    input.Mouse_Up(kLeftButton, 0, 40 + c.w, 30 + c.h);
    EXPECT_EQ(input.ZoomDragging, 0);
    if (c.accepted) {
      EXPECT_EQ(rig.base.view.X1, 40);
      EXPECT_EQ(rig.base.view.X2, 51);
      EXPECT_EQ(rig.base.view.WorldWidth, 11);
      EXPECT_EQ(rig.base.view.WorldHeight, 11);
    } else {
      EXPECT_EQ(rig.base.view.X1, 0);
      EXPECT_EQ(rig.base.view.WorldWidth, SceneRig::kColumns * SceneRig::kCell);
    }
  }
  // Dragged right to left and bottom to top, the corners are ordered.
  rig.full_view();
  input.Mouse_Down(kLeftButton, 0, 80, 60);
  // No move comes between, so the release point alone gives the second corner. X1 becomes the
  // smaller of 80 and 20.
  input.Mouse_Up(kLeftButton, 0, 20, 10);
  EXPECT_EQ(rig.base.view.X1, 20);
  EXPECT_EQ(rig.base.view.Y1, 10);
  EXPECT_EQ(rig.base.view.Y2, 60);
}

TEST_F(WorksheetInputTest, ArrowKeysStopAtTheGridsEdgesWithABeep) {
  input.Key_Down(kKeyLeft, 0);
  input.Key_Down(kKeyUp, 0);
  EXPECT_EQ(ui.beeps(), 2);
  EXPECT_EQ(rig.edit.CurrentColumn, 1);
  EXPECT_EQ(rig.sheet.CursorShown, -1);  // drawn again
  // Four steps lead from column 1 to 5 and three from row 1 to 4, the last ones, so none of them
  // beeps.
  for (int i = 0; i < 4; ++i) input.Key_Down(kKeyRight, 0);
  for (int i = 0; i < 3; ++i) input.Key_Down(kKeyDown, 0);
  EXPECT_EQ(ui.beeps(), 2);
  EXPECT_EQ(rig.edit.CurrentColumn, SceneRig::kColumns);
  EXPECT_EQ(rig.edit.CurrentRow, SceneRig::kRows);
  input.Key_Down(kKeyRight, 0);
  input.Key_Down(kKeyDown, 0);
  EXPECT_EQ(ui.beeps(), 4);
  EXPECT_EQ(rig.window.status[1], "5, 4, 1");
  // With a Shift state the keys do nothing.
  input.Key_Down(kKeyLeft, kShiftKey);
  input.Key_Down(kKeyLeft, kCtrlKey);
  EXPECT_EQ(rig.edit.CurrentColumn, SceneRig::kColumns);
}

TEST_F(WorksheetInputTest, PageKeysChangeTheLayerThroughTheLayerBox) {
  input.Key_Down(kKeyPageUp, 0);
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_TRUE(layers.empty());
  // Layer 1 + 1 = 2 is requested from the service. As the stub does not change CurrentLayer, the 3
  // below is set by hand to reach the last layer, NLAY.
  input.Key_Down(kKeyPageDown, 0);
  EXPECT_EQ(layers, (std::vector<int>{2}));
  rig.edit.CurrentLayer = 3;
  input.Key_Down(kKeyPageDown, 0);
  EXPECT_EQ(ui.beeps(), 2);
  // The grid designer changes the layer itself and keeps the cell.
  rig.edit.EditorMode = 0;
  rig.edit.CurrentColumn = 2;
  // From layer 3 to 2 without the service, so the list of requests keeps its single entry.
  input.Key_Down(kKeyPageUp, 0);
  EXPECT_EQ(rig.edit.CurrentLayer, 2);
  EXPECT_EQ(rig.edit.CurrentColumn, 2);
  EXPECT_EQ(layers.size(), 1u);
}

TEST_F(WorksheetInputTest, DoubleClicksHighlightEqualActiveValuesInSixteenColours) {
  rig.edit.LayerValues(1, 1, 1) = 2;
  // Row before column here, but column first in centre_of, which reads this cell as (3, 2). Cell
  // (3, 3) gets the same value but is made inactive, so it must stay plain.
  rig.edit.LayerValues(1, 2, 3) = 2;
  rig.edit.LayerValues(1, 3, 3) = 2;
  rig.set_ibound(3, 3, 0);
  input.Dbl_Click();
  Hide_Cell_Cursor(rig.scene);
  EXPECT_EQ(centre_of(3, 2), Standard_Colour(1));
  EXPECT_EQ(centre_of(1, 1), Standard_Colour(1));
  EXPECT_NE(centre_of(3, 3), Standard_Colour(1));
  EXPECT_NE(centre_of(2, 2), Standard_Colour(1));
  // The first double click used colour 1. Fifteen more make sixteen, and the index wraps round
  // from 15 to 0.
  for (int i = 0; i < 15; ++i) input.Dbl_Click();
  EXPECT_EQ(input.HighlightColorIndex, 0);
  rig.toolbar.press(ZoomInButton);
  input.Dbl_Click();
  EXPECT_EQ(ui.beeps(), 1);
}

TEST(WorksheetReadouts, PointerCoordinatesAndCellPosition) {
  // These texts are nine characters wide with at most seven digits for plain numbers: 1234567.5
  // rounds to 1234568, while 12345678 would need eight and changes to the exponent form.
  EXPECT_EQ(Pointer_Coordinate_Text(123.5f), "    123.5");
  EXPECT_EQ(Pointer_Coordinate_Text(-12345.67f), "-12345.67");
  EXPECT_EQ(Pointer_Coordinate_Text(123456.7f), " 123456.7");
  EXPECT_EQ(Pointer_Coordinate_Text(0.0001234567f), "1.235E-04");
  EXPECT_EQ(Pointer_Coordinate_Text(1234567.5f), "  1234568");
  EXPECT_EQ(Pointer_Coordinate_Text(12345678.0f), "1.235E+07");
  EXPECT_EQ(Cell_Position_Text(12, 345, 10), "Current Position (Column, Row) = (12,345)");
}

// The main window starts only with every service: each one left out is named.
TEST(WorksheetInputServicesTest, EachServiceLeftOutIsNamed) {
  WorksheetInputServices v;
  const std::vector<std::string> all = Missing_Services(v);
  // A service is missing while its function is empty, as all ten are in a fresh struct. Adding a
  // service changes both this count and the one below, which is two less.
  EXPECT_EQ(all.size(), 10u);
  v.cell_info = [] {};
  v.center_window = [] {};
  const std::vector<std::string> rest = Missing_Services(v);
  EXPECT_EQ(rest.size(), 8u);
  for (const char* provided : {"cell_info", "center_window"}) {
    EXPECT_NE(std::find(all.begin(), all.end(), provided), all.end()) << provided;
    EXPECT_EQ(std::find(rest.begin(), rest.end(), provided), rest.end()) << provided;
  }
}

}  // namespace
}  // namespace aq::test
