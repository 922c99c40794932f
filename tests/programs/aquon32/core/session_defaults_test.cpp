/*
 * Checks what a new model and a new session reset, and what they leave alone. The model, time
 * table, editor and zones are globals in aq, so the tests first fill them with values other than
 * the defaults, then make the one call and compare. A field that the call skipped keeps its odd
 * value and fails the test.
 */
#include "aquon32/core/session_defaults.h"

#include <gtest/gtest.h>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/time_table.h"
#include "aquon32/core/zones.h"
#include "programs/aquon32/core/model_folder.h"

namespace {

TEST(NewModelMenuState, SetsItsCellsAndKeepsTheOthers) {
  aq::MenuState state;
  state(4, 3) = 2;
  // Cell (2, 3) starts at 2 and has to come down to 1, while (4, 3) is not among the cells set and
  // keeps its 2.
  state(2, 3) = 2;
  aq::Set_New_Model_Menu_State(state);
  EXPECT_EQ(state(1, 3), 2);
  EXPECT_EQ(state(5, 5), 2);
  EXPECT_EQ(state(7, 10), 2);
  EXPECT_EQ(state(15, 15), 2);
  for (auto [i, j] : {std::pair{1, 4}, {1, 6}, {1, 8}, {2, 3}, {2, 4}}) EXPECT_EQ(state(i, j), 1);
  EXPECT_EQ(state(4, 3), 2);
  EXPECT_EQ(state(5, 3), 0);
}

TEST(NewModelDefaults, WritesAFreshTimeFileAndEmptiesTheGridPositionAndMapSlots) {
  aq::test::ModelFolder folder;
  aq::test::ShownMessages shown;
  // The time file is named after the current model, so this has to be set before the call:
  // base.aq5 gives base.TRN.
  aq::CurrentModel = aq::Model_Identity(folder.base().string() + ".aq5");
  aq::Model = aq::Model_File_Defaults();
  aq::Model.GRIDPOSITION.LEFT = 100;
  aq::Model.GRIDPOSITION.RAD = 0.5f;
  aq::Model.GRIDPOSITION.MOVED = -1;
  aq::Model.DXF_MAPS[3] = {"roads.dxf", 5, 6, 2, -1, 77};
  aq::Times.NPER = 7;

  EXPECT_TRUE(aq::Set_New_Model_Defaults());

  EXPECT_TRUE(std::filesystem::exists(folder.base().string() + ".TRN"));
  EXPECT_EQ(aq::Times.NPER, 1);
  EXPECT_EQ(aq::Model.Record.NPER, 1);
  EXPECT_EQ(aq::Model.GRIDPOSITION, aq::GridPositionSettings{});
  const std::int32_t colours[8] = {0, 16711680, 255, 16448, 8454143, 255, 16448, 8454143};
  // Slot 3, filled with roads.dxf above, is empty again with factor 1; colours 5 to 7 repeat 2 to
  // 4.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(aq::Model.DXF_MAPS[k], (aq::MapSlot{"", 0, 0, 1, 0, colours[k]}));
  EXPECT_TRUE(shown.texts().empty());
  // CurrentModel is a global and would otherwise still name the temporary folder in later tests.
  aq::CurrentModel = {};
}

TEST(SessionRecords, ResetTheDisplaySettingsAndTheSessionButNotTheModelRecord) {
  aq::Model = {};
  aq::Model.Record.NCOL = 12;
  aq::Model.Record.MenuState(2, 3) = 2;
  aq::Model.COLOR.MESH = 5;
  aq::Model.GRID_APPEARANCE.ZONES = -1;
  aq::Editor.CurrentLayer = 4;
  aq::Editor.EditorMode = 1;
  aq::CurrentZones.ZoneCount = 3;
  const aq::ModelRecord record = aq::Model.Record;

  aq::Set_Default_Session_Records();

  EXPECT_EQ(aq::Model.Record, record);
  EXPECT_EQ(aq::Model.OPTIONS.NO_MODPATH_ANYWAY, -1);
  EXPECT_EQ(aq::Model.OPTIONS.SIMULATION_MODE, 1);
  EXPECT_EQ(aq::Model.COLOR.MESH, 12632256);
  EXPECT_EQ(aq::Model.COLOR.GHB_CELL, 16448);
  EXPECT_EQ(aq::Model.COLOR.MinTrace, 16711680);
  EXPECT_EQ(aq::Model.GRID_APPEARANCE.ZONES, 0);
  EXPECT_EQ(aq::Model.GRID_APPEARANCE.IGNORE_INACTIVE, -1);
  // Slot k takes entry k of the 16-colour palette: 1 dark blue ... 8 dark grey.
  EXPECT_EQ(aq::Model.DXF_MAPS[0].COLOR, 8388608);
  // The array counts from 0, so index 6 is slot 7; 12632256 is C0C0C0 in hex.
  EXPECT_EQ(aq::Model.DXF_MAPS[6].COLOR, 12632256);
  EXPECT_EQ(aq::Model.DXF_MAPS[7].COLOR, 8421504);
  EXPECT_EQ(aq::Model.DXF_MAPS[7].FACTOR, 1);
  EXPECT_EQ(aq::Editor.CurrentLayer, 1);
  EXPECT_EQ(aq::Editor.EditorMode, -1);
  EXPECT_EQ(aq::CurrentZones.ZoneCount, 0);
  EXPECT_EQ(aq::Model.Curve.Plot_Observed, 0);
  EXPECT_EQ(aq::Model.Curve.Plot_H_Gird, -1);
}

}  // namespace
