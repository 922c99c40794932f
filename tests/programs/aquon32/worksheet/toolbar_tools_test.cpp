// The toolbar's worksheet tools and the Options menu commands.
#include <gtest/gtest.h>

#include "aquon32/worksheet/cell_cursor.h"
#include "aquon32/worksheet/layer_drawing.h"
#include "aquon32/worksheet/toolbar_tools.h"
#include "platform/scripted_ui.h"
#include "scene_rig.h"

namespace aq::test {
namespace {

// The tests start with a data set open in cell-by-cell input. EditorMode is 1 for that, 2 for
// zones and 0 for the grid designer; the numeric flags hold -1 for on and 0 for off.
struct ToolbarTools : SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    rig.window.m = {false, 100, 120, 20, 20};
    rig.edit_code(12, 3, 2);
  }
  // Presses a button as the toolbar does (a group button releases its
  // group, a check button toggles) and runs the handler.
  void click(int index) {
    // The button changes before the handler runs, because the handler acts on the new state: a
    // second click on the cell copy button finds it released and does nothing.
    if (kToolbar[index].style == ButtonStyle::Check) rig.toolbar.down[index] = !rig.toolbar.down[index];
    else if (kToolbar[index].style != ButtonStyle::Plain) rig.toolbar.press(index);
    Toolbar_Button_Click(rig.scene, index);
  }
};

TEST_F(ToolbarTools, TheButtonSetByIndexAndKey) {
  EXPECT_EQ(Toolbar_Index("set value"), SetValueButton);
  EXPECT_EQ(Toolbar_Index("layer copy on/off"), LayerCopyButton);
  // A key that names no button gives 0, so the buttons count from 1 and the loop below starts
  // there.
  EXPECT_EQ(Toolbar_Index("separator"), 0);
  EXPECT_EQ(kToolbar[17].description, "Switch Duplication On/Off");
  const ToolbarState fresh;
  for (int i = 1; i <= kToolbarButtons; ++i)
    EXPECT_EQ(fresh.down[i], i == 4 || i == 9 || i == 14) << i;
}

TEST_F(ToolbarTools, DigitizerOnAndOffWithItsStatusTexts) {
  Show_Cell_Cursor(rig.scene);
  click(SetBoreholeButton);
  EXPECT_EQ(rig.sheet.DigitizerOn, -1);
  EXPECT_FALSE(rig.toolbar.is_down(SetValueButton));
  EXPECT_EQ(rig.window.pointer, WorksheetPointer::Crosshair);
  EXPECT_EQ(rig.window.status[3], "Digitizer; Left Mouse Button = Digitize; Ctrl+Left Mouse Button = Erase");
  // The cell cursor goes away while the digitizer has the pointer. It was shown at the start so
  // that this and its return below are real changes.
  EXPECT_EQ(rig.sheet.CursorShown, 0);

  click(SetValueButton);
  EXPECT_EQ(rig.sheet.DigitizerOn, 0);
  EXPECT_EQ(rig.window.status[3], "Digitizer");
  EXPECT_EQ(rig.window.pointer, WorksheetPointer::Arrow);
  EXPECT_EQ(rig.sheet.CursorShown, -1);

  // Zoom in ends the digitizer but leaves the status text alone.
  click(SetBoreholeButton);
  click(ZoomInButton);
  EXPECT_EQ(rig.sheet.DigitizerOn, 0);
  // The hint was set by the last borehole click; leaving through the zoom tool does not shorten it
  // to "Digitizer" as the value button did.
  EXPECT_EQ(rig.window.status[3], std::string(kDigitizerHint));
}

TEST_F(ToolbarTools, GridToolsAndValueEntryReleaseEachOther) {
  rig.edit.EditorMode = 0;
  click(RotateGridButton);
  EXPECT_TRUE(rig.toolbar.is_down(RotateGridButton));
  EXPECT_FALSE(rig.toolbar.is_down(SetValueButton));
  click(ShiftGridButton);
  EXPECT_FALSE(rig.toolbar.is_down(RotateGridButton));
  click(SetValueButton);
  EXPECT_FALSE(rig.toolbar.is_down(ShiftGridButton));
  EXPECT_TRUE(rig.toolbar.is_down(SetValueButton));
}

TEST_F(ToolbarTools, DisplayModeRedrawsInTheOtherCoordinatesUnlessAlreadyChecked) {
  // The real-world view takes its corners from the sheet extent. Y1 is the top there, so it
  // becomes SHEET_Y2, 80.
  rig.model.Record.SHEET_X2 = 100;
  rig.model.Record.SHEET_Y2 = 80;
  Options_Display_Mode(rig.scene, false);
  EXPECT_TRUE(rig.window.calls.empty()) << "Local is checked already: not even a redraw";

  Options_Display_Mode(rig.scene, true);
  EXPECT_TRUE(rig.toolbar.is_down(FullExtentButton));
  EXPECT_FALSE(rig.toolbar.is_down(ModelGridButton));
  EXPECT_TRUE(rig.toolbar.display_real_world);
  EXPECT_FALSE(rig.toolbar.display_local);
  EXPECT_EQ(rig.model.GRID_APPEARANCE.DisplayFullExtent, -1);
  EXPECT_EQ(rig.base.view.mode, DisplayMode::RealWorld);
  EXPECT_FLOAT_EQ(rig.base.view.Y1, 80);
  EXPECT_FALSE(rig.window.calls.empty());

  click(ModelGridButton);
  EXPECT_EQ(rig.model.GRID_APPEARANCE.DisplayFullExtent, 0);
  EXPECT_EQ(rig.base.view.mode, DisplayMode::Local);
  EXPECT_TRUE(rig.toolbar.display_local);
}

TEST_F(ToolbarTools, ZonesAreRefusedForDataThatTakeNone) {
  rig.edit.EditShortName = "Drain";
  rig.edit.ZonesAllowed = 0;
  Options_Input_Method(rig.scene, true);
  const auto messages = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Specification of zones is not allowed for Drain");
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_EQ(rig.edit.EditorMode, 1);
  EXPECT_TRUE(rig.toolbar.is_down(CellByCellButton));
  EXPECT_FALSE(rig.toolbar.is_down(ZoneButton));

  rig.edit.ZonesAllowed = -1;
  Show_Cell_Cursor(rig.scene);
  Options_Input_Method(rig.scene, true);
  EXPECT_EQ(rig.edit.EditorMode, 2);
  EXPECT_TRUE(rig.toolbar.input_zones);
  // The cursor was shown just before, so the 0 comes from the switch to zones. The cell values are
  // the last drawing step of a full redraw, so their call at the end of the log shows that the
  // sheet was drawn again.
  EXPECT_EQ(rig.sheet.CursorShown, 0);
  EXPECT_EQ(rig.window.calls.back(), "cell values");
}

TEST_F(ToolbarTools, BackToCellByCellClearsTheZonesOnlyWhenTheyAreHidden) {
  // 0 hides the zones, while both -1 and 1 count as shown. Code that compared the flag with -1
  // alone would fail the last round.
  for (std::int16_t zones : {0, -1, 1}) {
    SCOPED_TRACE(zones);
    rig.model.GRID_APPEARANCE.ZONES = zones;
    rig.edit.ZonesAllowed = -1;
    Options_Input_Method(rig.scene, true);
    // Persistence is off just for the box, so that it lies on the overlay and not in the kept
    // picture. Pixel (5, 5) is inside it and tells whether the switch back wiped the overlay.
    image.set_persistent(false);
    image.box(0, 0, 10, 10, 0x0000FF);  // a zone on the overlay
    image.set_persistent(true);
    Options_Input_Method(rig.scene, false);
    EXPECT_EQ(rig.edit.EditorMode, 1);
    EXPECT_EQ(image.screen_pixel(5, 5) == 0x0000FF, zones != 0);
  }
}

TEST_F(ToolbarTools, CellCopyRemembersTheCurrentCellOnlyInCellByCellInput) {
  rig.edit.LayerValues(1, 1, 1) = 7;
  rig.edit.LayerValues(3, 1, 1) = 9;
  rig.edit.EditorMode = 2;
  // This click presses the button in zone input, where nothing is remembered. The next one
  // releases it, so the third, in cell-by-cell input, presses it again and takes the values of the
  // cell at (1, 1).
  click(CellCopyButton);
  EXPECT_EQ(rig.edit.CellCopyValues[1], 0);
  click(CellCopyButton);  // released: nothing
  EXPECT_EQ(rig.edit.CellCopyValues[1], 0);

  rig.edit.EditorMode = 1;
  click(CellCopyButton);
  EXPECT_EQ(rig.edit.CellCopyValues[1], 7);
  EXPECT_EQ(rig.edit.CellCopyValues[3], 9);
  // The cursor goes to column 2, row 3, while LayerValues takes the value number, then the row,
  // then the column: (1, 3, 2).
  Move_Cell_Cursor(rig.scene, 2, 3);
  EXPECT_EQ(rig.edit.LayerValues(1, 3, 2), 7) << "the cursor now copies";
}

TEST_F(ToolbarTools, EnvironmentCancelledLeavesTheCursorHiddenMapsCancelledShowsIt) {
  Show_Cell_Cursor(rig.scene);
  rig.window.environment_cancelled = true;
  Options_Environment(rig.scene);
  EXPECT_EQ(rig.sheet.CursorShown, 0);

  Show_Cell_Cursor(rig.scene);
  rig.window.maps_cancelled = true;
  Options_Maps(rig.scene);
  EXPECT_EQ(rig.sheet.CursorShown, -1);
  // A cancelled dialog is still followed by drawing the zones, but not by the raster map that an
  // accepted environment dialog brings.
  EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"environment dialog", "zones", "maps dialog", "zones"}));
}

TEST_F(ToolbarTools, EnvironmentAcceptedRedrawsAndResetsTheViewOnlyWhenTheExtentChanged) {
  // The 10 is a marker: it survives a redraw that keeps the extent and falls back to 0 when
  // ExtentChanged is -1. That request is used up by the redraw, so the flag then reads 0.
  rig.base.view.X1 = 10;
  rig.window.environment_cancelled = false;
  Options_Environment(rig.scene);
  EXPECT_FLOAT_EQ(rig.base.view.X1, 10);
  EXPECT_NE(std::find(rig.window.calls.begin(), rig.window.calls.end(), "raster map"), rig.window.calls.end());

  rig.sheet.ExtentChanged = -1;
  Options_Environment(rig.scene);
  EXPECT_FLOAT_EQ(rig.base.view.X1, 0);
  EXPECT_EQ(rig.sheet.ExtentChanged, 0);
}

TEST_F(ToolbarTools, OptionsDialogsAreRefusedWhileTheLayerBoxHasTheFocus) {
  rig.sheet.LayerBoxFocused = -1;
  Options_Environment(rig.scene);
  Options_Maps(rig.scene);
  // One beep for each refused command, and an empty log: the refusal comes before the dialog
  // opens.
  EXPECT_EQ(ui.beeps(), 2);
  EXPECT_TRUE(rig.window.calls.empty());
}

}  // namespace
}  // namespace aq::test
