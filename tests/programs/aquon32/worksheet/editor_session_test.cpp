/*
 * Follows editing sessions from entry to leaving and checks what reaches the data files, the
 * backups, the model file and the global records. The first entry backs up the data, and edits
 * stay in memory until a layer change, a period change or leaving writes them. On leaving, Yes
 * keeps the edits and removes the backups, No puts the backups back, and Cancel keeps the session
 * open. Answers for the Ui and the period table must be set before the call that asks for them.
 */
#include "aquon32/worksheet/editor_session.h"

#include <gtest/gtest.h>

#include <cmath>

#include "aquon32/core/grid_geometry.h"
#include "editor_fixture.h"

namespace {

using aq::Editor;
using aq::Model;
using platform::Answer;
using EditorSession = aq::test::EditorModelTest;

TEST_F(EditorSession, FirstEntryBacksUpALayerChangeWritesBackAndYesCommitsAndMarksTheDataSet) {
  ASSERT_TRUE(enter("packages_drn1"));
  EXPECT_TRUE(ui.logged(platform::UiRecord::Kind::Choice).empty());  // not active: no question
  // The numbers in the names are data type codes: the command edits types 12, 13 and 291 together,
  // which is why EditSetCount is 3.
  for (const char* backup : {".T12", ".T13", ".T291", ".{Z}", ".{P}"}) EXPECT_TRUE(exists(backup)) << backup;
  EXPECT_EQ(window.mode, 3);
  EXPECT_EQ(Editor.CurrentDataType, 12);
  EXPECT_EQ(Editor.EditSetCount, 3);
  EXPECT_EQ(Editor.CellDialogKind, 2);
  EXPECT_EQ(window.status[3], "Drain Package");
  EXPECT_TRUE(window.called("redraw full extent"));

  // A value stored by the cell dialog reaches the file with the layer change.
  Editor.LayerValues(1, 2, 3) = 7.5f;
  // The file still holds the old value, which shows that an edit lives in memory until the layer
  // is saved.
  EXPECT_EQ(value(12, 1, 1, 3, 2), 0.0f);
  ASSERT_TRUE(aq::Change_Editor_Layer(2, window));
  EXPECT_EQ(value(12, 1, 1, 3, 2), 7.5f);
  EXPECT_EQ(Editor.CurrentLayer, 2);
  EXPECT_EQ(Editor.LayerValues(1, 2, 3), 0.0f);  // layer 2 shown
  EXPECT_FALSE(aq::Change_Editor_Layer(3, window));  // beyond NLAY
  // Index 2 is type 13, and the current layer is 2, so this value is looked for in layer 2 of type
  // 13 after leaving.
  Editor.LayerValues(2, 1, 1) = 4;

  ui.queue_answer(Answer::Yes);
  // Leaving saves the layer on show by itself; the 4 just set gets to the file without another
  // layer change.
  aq::File_Leave_Editor(window);
  EXPECT_TRUE(window.called("period table"));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "Save changes to Drain?");
  EXPECT_EQ(Editor.LeaveCancelled, 0);
  EXPECT_EQ(value(13, 1, 2, 1, 1), 4.0f);
  const aq::ModelSettings s = stored();
  EXPECT_EQ(s.Record.MenuState(4, 4), 2);
  // The commit clears the flags belonging to the edited package, here DRN1 and MTSSM1, while the
  // flag of the untouched WEL1 stays at -1.
  EXPECT_EQ(s.Flags.DRN1, 0);
  EXPECT_EQ(s.Flags.MTSSM1, 0);
  EXPECT_EQ(s.Flags.WEL1, -1);
  for (const char* gone : {".T12", ".T13", ".T291", ".{Z}", ".{P}"}) EXPECT_FALSE(exists(gone)) << gone;
  EXPECT_TRUE(std::filesystem::exists(aq::Zone_File_Path(folder.base(), 12)));
  EXPECT_EQ(window.mode, 1);
  EXPECT_EQ(Editor.EditListFirst, 0);
  EXPECT_EQ(Editor.ZonesAllowed, 0);
  EXPECT_EQ(Editor.CurrentPeriod, 1);
}

TEST_F(EditorSession, NoRestoresEveryPeriodEditedInTheSession) {
  fill(12, 1, 1, 1.0f);
  // With the menu state at 2 the command asks before it enters, so a choice has to be queued. The
  // test above leaves the state alone and is not asked.
  Model.Record.MenuState(4, 4) = 2;
  ASSERT_TRUE(aq::Write_Model_File(Model, aq::CurrentModel.ModelIniPath));
  ui.queue_choice(0);  // Edit
  ASSERT_TRUE(enter("packages_drn1"));
  // Kept for comparison: the second entry must not replace this backup with the edited data, or No
  // could no longer bring back the 1.0.
  const auto backup = aq::test::read_bytes(path(".T12"));
  Editor.LayerValues(1, 1, 1) = 50;

  // Edit Data for period 2 runs the command again; inside the editor the
  // question is not asked and no new backups are made.
  window.period_choice = 1;
  window.period_chosen = 2;
  // The edit of period 1 is saved and the command is requested again. The recording window only
  // logs that request, so the test enters a second time itself.
  aq::File_Leave_Editor(window);
  EXPECT_TRUE(window.called("run packages_drn1"));
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(value(12, 1, 1, 1, 1), 50.0f);
  ASSERT_TRUE(enter("packages_drn1"));
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Choice).size(), 1u);
  EXPECT_EQ(Editor.CurrentPeriod, 2);
  EXPECT_EQ(aq::test::read_bytes(path(".T12")), backup);
  EXPECT_EQ(Editor.LayerValues(1, 1, 1), 50.0f);  // period 2 starts with the data it used
  Editor.LayerValues(1, 1, 1) = 60;

  window.period_choice = 4;
  ui.queue_answer(Answer::No);
  aq::File_Leave_Editor(window);
  EXPECT_EQ(value(12, 1, 1, 1, 1), 1.0f);
  // Period 2 was given its own values during the session, and it too must read the original 1.0
  // again.
  EXPECT_EQ(value(12, 2, 1, 1, 1), 1.0f);
  for (const char* gone : {".T12", ".T13", ".T291", ".{Z}", ".{P}"}) EXPECT_FALSE(exists(gone)) << gone;
  EXPECT_EQ(window.mode, 1);
  EXPECT_EQ(Editor.EditListFirst, 0);
  // The model file is read again: the settings are as before the session.
  EXPECT_EQ(Model.Record.MenuState(4, 4), 2);
  // The flag comes back as the file had it, since No commits nothing.
  EXPECT_EQ(Model.Flags.DRN1, -1);
}

// No undoes the data set and the session's other settings, but what the
// user set for the display (the Environment Options and Maps dialogs) stays.
TEST_F(EditorSession, NoKeepsTheDisplaySettingsOfTheSession) {
  fill(12, 1, 1, 1.0f);
  ASSERT_TRUE(aq::Write_Model_File(Model, aq::CurrentModel.ModelIniPath));
  ASSERT_TRUE(enter("packages_drn1"));
  Editor.LayerValues(1, 1, 1) = 50;
  // Environment Options: the sheet, the grid's place, a colour, fill on.
  Model.Record.SHEET_X1 = -500;
  Model.Record.SHEET_Y2 = 4000;
  Model.GRIDPOSITION.LEFT = 25;
  Model.GRIDPOSITION.ANGLE = 30;
  // 30 degrees times pi / 180 is 0.5235988; the angle is stored in both units and they have to
  // agree.
  Model.GRIDPOSITION.RAD = 0.5235988f;
  Model.COLOR.DRAIN = 0x00FF00;
  Model.GRID_APPEARANCE.Fill_CONTOURS = 1;
  Model.CONTOURS.LabelUphill = -1;
  // Maps Options: a raster map shown.
  Model.GeoReference.Basemap = "/maps/site.png";
  Model.GeoReference.basemap_visible = 1;
  Model.DXF_MAPS[0].FILE = "/maps/roads.dxf";
  // Not display: the wetting factor of the session.
  Model.WETDRY.WETTING_FACTOR = 7;
  // Copied before leaving, because No reloads Model and the display settings have to be compared
  // with their values in the session.
  const aq::ModelSettings shown = Model;

  window.period_choice = 4;
  ui.queue_answer(Answer::No);
  aq::File_Leave_Editor(window);
  EXPECT_EQ(value(12, 1, 1, 1, 1), 1.0f);
  // The 7 is gone: this setting comes from the model file again, unlike the display settings
  // checked below.
  EXPECT_EQ(Model.WETDRY.WETTING_FACTOR, stored().WETDRY.WETTING_FACTOR);
  EXPECT_EQ(Model.Record.SHEET_X1, -500);
  EXPECT_EQ(Model.Record.SHEET_Y2, 4000);
  EXPECT_EQ(Model.GRIDPOSITION, shown.GRIDPOSITION);
  // The grid's cosine has to follow the angle that was kept, not the one in the file.
  EXPECT_FLOAT_EQ(aq::Grid.COS_ANGLE, std::cos(0.5235988f));
  EXPECT_EQ(Model.COLOR, shown.COLOR);
  EXPECT_EQ(Model.GRID_APPEARANCE, shown.GRID_APPEARANCE);
  EXPECT_EQ(Model.CONTOURS, shown.CONTOURS);
  EXPECT_EQ(Model.GeoReference, shown.GeoReference);
  EXPECT_EQ(Model.DXF_MAPS, shown.DXF_MAPS);
}

TEST_F(EditorSession, EditDataForAPeriodWithoutACommandShowsThatPeriod) {
  fill(10, 2, 1, 6.0f);
  aq::Set_Edit_List(Editor, {10});
  Editor.EditTransient = -1;
  // Data type 10 has no period command to run again, so the editor has to load the other period
  // itself.
  ASSERT_TRUE(aq::Edit_data_for("Heads", 0, window));
  Editor.LayerValues(1, 1, 1) = 3;
  window.period_choice = 1;
  window.period_chosen = 2;
  aq::File_Leave_Editor(window);
  EXPECT_EQ(Editor.CurrentPeriod, 2);
  EXPECT_EQ(Editor.LayerValues(1, 1, 1), 6.0f);
  // The edit of period 1 was written before period 2 was loaded over it.
  EXPECT_EQ(value(10, 1, 1, 1, 1), 3.0f);
  // Saving now must write period 2's own 6 back to period 2. A stale period number or stale values
  // would put the wrong data there.
  aq::Save_Editor_Layer();
  EXPECT_EQ(value(10, 2, 1, 1, 1), 6.0f);
}

TEST_F(EditorSession, ASingleLayerDataTypeIsSavedAsLayerOne) {
  ASSERT_TRUE(enter("packages_rch1"));
  Editor.CurrentLayer = 2;  // what the layer box shows
  // The data type is stored once and not per layer, so the value must land in layer 1 although the
  // current layer is 2.
  Editor.LayerValues(1, 2, 2) = 3.25f;
  ASSERT_TRUE(aq::Save_Editor_Layer());
  EXPECT_EQ(value(23, 1, 1, 2, 2), 3.25f);
}

TEST_F(EditorSession, CancelAtTheSaveQuestionOrThePeriodTableKeepsTheSession) {
  ASSERT_TRUE(enter("packages_wel1"));
  EXPECT_EQ(window.status[3], "Wells [L^3/T]; Use negative values for discharge wells");
  window.cursor = true;
  ui.queue_answer(Answer::Cancel);
  aq::File_Leave_Editor(window);
  EXPECT_EQ(Editor.LeaveCancelled, -1);
  // The cell cursor that was visible before the attempt to leave is visible again after Cancel.
  EXPECT_TRUE(window.cursor);
  EXPECT_EQ(window.mode, 3);
  // The backup has to outlive a cancelled leave, since a later No still needs it.
  EXPECT_TRUE(exists(".T11"));

  window.period_choice = 3;
  // Cleared so that the empty list below proves that choice 3 ends the leave before the save
  // question is asked.
  ui.clear_log();
  aq::File_Leave_Editor(window);
  EXPECT_EQ(Editor.LeaveCancelled, -1);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(window.mode, 3);

  // With one stress period the period table is not shown.
  Model.Record.NPER = 1;
  // The earlier leaves logged the period table, and those entries would still be found by the
  // check below.
  window.calls.clear();
  ui.queue_answer(Answer::Yes);
  aq::File_Leave_Editor(window);
  EXPECT_FALSE(window.called("period table"));
  EXPECT_EQ(window.mode, 1);
}

TEST_F(EditorSession, TheTopOfLayersMayReuseTheBottoms) {
  Model.Record.NLAY = 3;
  Model.Record.MenuState(7, 7) = 2;  // Grid > Bottom of Layers
  // The bottoms become 10, 20 and 30 for layers 1 to 3.
  for (int l = 1; l <= 3; ++l) fill(4, 1, l, 10.0f * l);
  auto enter_top = [&] {
    aq::Set_Edit_List(Editor, {3});
    Editor.CellDialogKind = 1;
    return aq::Edit_data_for("Top of Layers [L]", 0, window);
  };

  ui.queue_answer(Answer::Cancel);
  // Cancel at the question keeps the editor closed, so the window is still in mode 1.
  EXPECT_FALSE(enter_top());
  EXPECT_EQ(window.mode, 1);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(ui.log().back().title, "Top of Layers (TOP)");

  ui.queue_answer(Answer::Yes);
  ASSERT_TRUE(enter_top());
  EXPECT_EQ(value(3, 1, 1, 1, 1), 0.0f);  // the top of layer 1 stays
  // The top of layer m is the bottom of layer m - 1: layer 2 gets 10 and layer 3 gets 20. Layer 1
  // has no layer above it to copy from.
  EXPECT_EQ(value(3, 1, 2, 1, 1), 10.0f);
  EXPECT_EQ(value(3, 1, 3, 2, 2), 20.0f);

  // The bottoms from the tops: the bottom of layer m - 1 is the top of m.
  Model.Record.MenuState(7, 6) = 2;
  aq::Set_Edit_List(Editor, {4});
  ui.queue_answer(Answer::Yes);
  ASSERT_TRUE(aq::Edit_data_for("Bottom of Layers [L]", 0, window));
  EXPECT_EQ(ui.log().back().title, "Bottom of Layers (BOT)");
  EXPECT_EQ(value(4, 1, 1, 1, 1), 10.0f);
  EXPECT_EQ(value(4, 1, 2, 1, 1), 20.0f);
  // The lowest layer has no layer below it, so its bottom keeps the 30 it had.
  EXPECT_EQ(value(4, 1, 3, 1, 1), 30.0f);

  // With one layer nothing is asked.
  Model.Record.NLAY = 1;
  ui.clear_log();
  aq::Set_Edit_List(Editor, {3});
  ASSERT_TRUE(aq::Edit_data_for("Top of Layers [L]", 0, window));
  EXPECT_TRUE(messages().empty());
}

TEST_F(EditorSession, TheStreamTableIsRestoredByNo) {
  // The table must exist before the entry, because the entry is what copies it to the backup.
  aq::test::write_bytes(path(".STH"), {'o', 'l', 'd'});
  ASSERT_TRUE(enter("packages_str1"));
  EXPECT_TRUE(exists(".ST1"));
  // Stands for an edit of the stream table in the session; it goes straight to the file and not
  // through LayerValues.
  aq::test::write_bytes(path(".STH"), {'n', 'e', 'w'});
  Model.Record.NPER = 1;
  ui.queue_answer(Answer::No);
  aq::File_Leave_Editor(window);
  EXPECT_EQ(aq::test::read_bytes(path(".STH")), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

TEST_F(EditorSession, AFailedBackupLeavesTheEditorClosedAndTheNextEntryBacksUpAgain) {
  // A directory of the same name blocks the backup file from being created, which makes the entry
  // fail.
  std::filesystem::create_directory(path(".T12"));  // the backup cannot be written
  EXPECT_FALSE(enter("packages_drn1"));
  EXPECT_EQ(window.mode, 1);
  // FirstEdit must stay at -1 after the failure. Otherwise the next entry would pass as a later
  // one and edit data without a backup to restore.
  EXPECT_EQ(Editor.FirstEdit, -1);
  EXPECT_FALSE(messages().empty());
  std::filesystem::remove(path(".T12"));
  ASSERT_TRUE(enter("packages_drn1"));
  EXPECT_TRUE(std::filesystem::is_regular_file(path(".T12")));
}

// The lookups depend on their arguments alone, so no model folder or window is needed.
TEST(EditorSessionCommands, CommandsRunAgainAndFollowUpsByDataType) {
  struct Case {
    int code, list2;
    const char* again;
    const char* follow;
  };
  const Case cases[] = {
      {11, 299, "packages_wel1", ""},   {25, 26, "packages_str1", ""},       {83, 0, "Tools_presentation", ""},
      {54, 1031, "MT3DMS_SOURCE_TVSC1", "MT3DMS_SOURCE_TVSC1"},          {54, 55, "source_tvsc", ""},
      {233, 0, "MT3DMS_SOURCE_RCH1", "MT3DMS_SOURCE_RCH1"},              {205, 0, "", "packages_mt3dmsStartingConc"},
      {91, 405, "", "packages_mt3dmsChe1"},                             {10, 0, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(aq::Period_Command_For(c.code, c.list2), c.again) << c.code;
    EXPECT_EQ(aq::Follow_Up_Command_For(c.code, c.list2, false), c.follow) << c.code;
  }
  // For type 81 the last argument alone decides whether a command follows.
  EXPECT_EQ(aq::Follow_Up_Command_For(81, 0, true), "run_water_budget");
  EXPECT_EQ(aq::Follow_Up_Command_For(81, 0, false), "");
}

}  // namespace
