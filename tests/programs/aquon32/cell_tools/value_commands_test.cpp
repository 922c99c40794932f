// The Value menu's file commands on a small worksheet: the dialog each one
// shows, the cursor after a cancel, and Load Grid's refusal and redraw.
#include <gtest/gtest.h>

#include <fstream>

#include "aquon32/cell_tools/value_files.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/aquon32/worksheet/scene_rig.h"

namespace {

using Kind = platform::UiRecord::Kind;

// Runs the Value menu commands against a scripted user interface, which logs each dialog and
// supplies queued file choices. The fixture presses "set value" and puts the cursor on a cell, so
// that a command which finishes properly has a cursor to draw. Each test sets CursorShown to 0 or
// empties a log where it needs to, runs the command, and then reads the dialogs, the window calls
// and the cursor flag.
struct ValueCommands : aq::test::SceneTest {
  aq::ZoneTable zones;
  aq::RefinementStepCounts steps;
  void SetUp() override {
    SceneTest::SetUp();
    rig.toolbar.down[4] = true;  // "set value": the cell cursor is drawn
    rig.edit.CurrentColumn = 2;
    rig.edit.CurrentRow = 2;
  }
};

TEST_F(ValueCommands, EachFileCommandShowsItsDialogAndACancelDrawsTheCursorAgain) {
  struct Case {
    // One signature serves all five commands; each lambda passes on only the arguments that its
    // command takes.
    std::function<void(aq::WorksheetScene&, aq::ZoneTable&, aq::RefinementStepCounts&)> run;
    Kind kind;
    const char *title, *filter;
  } cases[] = {
      {[](auto& s, auto& z, auto&) { aq::Value_Points_Load(s, z); }, Kind::OpenFile, "Load Points",
       "Data Files (*.xyz)|*.xyz"},
      {[](auto& s, auto& z, auto&) { aq::Value_Points_Save_As(s, z); }, Kind::SaveFile, "Save Points As",
       "XYZ files (*.xyz)|*.xyz|All files (*.*)|*.*"},
      {[](auto& s, auto& z, auto&) { aq::Value_Zones_Load(s, z); }, Kind::OpenFile, "Load Zones",
       "Zone Files (*.ZON)|*.ZON"},
      {[](auto& s, auto& z, auto&) { aq::Value_Zones_Save_As(s, z); }, Kind::SaveFile, "Save Zones As",
       "Data files (*.zon)|*.zon"},
      {[](auto& s, auto&, auto& st) { aq::Value_Load_Grid(s, st); }, Kind::OpenFile, "Load Grid",
       "Grid Files (*.GRD)|*.GRD"},
  };
  for (const Case& c : cases) {
    // The log and the cursor flag are reset for each command, so that neither the single dialog
    // nor the cursor can be left over from the case before. No file is queued, so each dialog ends
    // as a cancel.
    ui.clear_log();
    rig.sheet.CursorShown = 0;
    c.run(rig.scene, zones, steps);
    const auto shown = ui.logged(c.kind);
    ASSERT_EQ(shown.size(), 1u) << c.title;
    EXPECT_EQ(shown[0].title, c.title);
    EXPECT_EQ(shown[0].text, c.filter);
    EXPECT_EQ(rig.sheet.CursorShown, -1) << c.title;
  }
}

TEST_F(ValueCommands, LoadGridRefusesAFileOfAnotherGridAndStillRedraws) {
  aq_test::TempDir dir;
  aq::GridGeometry grid;
  aq::Dimension_Grid(grid, aq::test::SceneRig::kColumns, aq::test::SceneRig::kRows);
  // Widths of 20 differ from the 1s in the file below, so a partly loaded grid would show in DELR.
  for (int i = 1; i <= grid.columns(); ++i) grid.DELR[i] = 20;
  for (int j = 1; j <= grid.rows(); ++j) grid.DELC[j] = 20;
  rig.scene.geometry = &grid;
  rig.scene.model_path = dir / "m.aq5";
  rig.model.Record.NLAY = 1;
  // This is a readable grid file of 3 rows and 3 columns with one layer. It is refused for its
  // size and not for its form, as the worksheet has more rows and columns than that.
  std::ofstream(dir / "other.grd", std::ios::binary) << "3 3\r\n0 0 0\r\n1 1 1\r\n1 1 1\r\n0 0\r\n1 1\r\n1\r\n";
  ui.queue_file(platform::FileChoice{dir / "other.grd", 1});
  aq::Value_Load_Grid(rig.scene, steps);
  const auto messages = ui.logged(Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, platform::Icon::Critical);
  EXPECT_NE(messages[0].text.find("does not belong to this model"), std::string::npos);
  EXPECT_EQ(grid.DELR[1], 20);
  // The refusal comes before anything is written, so no grid file appears beside the model file.
  EXPECT_FALSE(std::filesystem::exists(dir / "m.xy"));
  const auto& calls = rig.window.calls;
  // The worksheet is placed and drawn anew even though the grid was refused.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "place worksheet"), calls.end()) << "the full redraw";
}

TEST_F(ValueCommands, BoreholesRedrawEverythingOnlyAfterOkAndTheCursorFollowsTheToolbar) {
  // The full redraw depends only on the cancel and comes out the same in both editor modes. The
  // last case alone has button 9 down, and there the cursor stays hidden although "set value" is
  // still pressed.
  struct Case {
    std::int16_t mode;
    bool cancelled, cell_by_cell_down;
    bool full_redraw, cursor;
  } cases[] = {
      {1, true, false, false, true}, {1, false, false, true, true}, {0, true, false, false, true},
      {0, false, false, true, true}, {1, true, true, false, false},
  };
  for (const Case& c : cases) {
    rig.window.calls.clear();
    rig.edit.EditorMode = c.mode;
    rig.toolbar.down[9] = c.cell_by_cell_down;
    rig.sheet.CursorShown = 0;
    int shown = 0;
    // The callback stands for the borehole dialog and returns true for a cancel, the opposite of
    // the reset and search dialogs, where true means OK.
    aq::Value_Boreholes(rig.scene, zones, [&] {
      ++shown;
      return c.cancelled;
    });
    EXPECT_EQ(shown, 1);
    const auto& calls = rig.window.calls;
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "place worksheet") != calls.end(), c.full_redraw)
        << c.mode << c.cancelled;
    EXPECT_EQ(rig.sheet.CursorShown != 0, c.cursor) << c.mode << c.cancelled << c.cell_by_cell_down;
  }
}

}  // namespace
