/*
 * Sets up the global editor, grid and refinement records by hand and checks the texts that
 * Show_Cell_Values derives from them, both as its return value and as handed to the applier.
 */
#include "aquon32/worksheet/status_display.h"

#include <gtest/gtest.h>

#include <vector>

#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/worksheet/worksheet_state.h"

namespace {

TEST(ShowCellValues, HandsTheGridDesignersCellToTheStatusBar) {
  aq::Editor = {};
  aq::Editor.EditorMode = 0;
  aq::Editor.CurrentColumn = 2;
  aq::Editor.CurrentRow = 1;
  aq::Sheet.CursorShown = -1;
  aq::Grid.DELR = {0, 10, 20};
  aq::Grid.DELC = {0, 5};
  aq::Model.Record.MenuState = {};
  aq::Model.Record.MenuState(2, 4) = 2;  // either mesh cell marks the mesh specified
  // Column 2 has 4 steps recorded; Rows is empty, so row 1 has no entry and must read as 1.
  aq::RefinementSteps.Columns = {1, 1, 4};
  aq::RefinementSteps.Rows = {};

  std::vector<aq::CellValueDisplay> applied;
  aq::Set_Status_Applier([&](const aq::CellValueDisplay& d) { applied.push_back(d); });
  aq::Show_Cell_Values();
  // The applier holds a reference to the local vector, so it is removed before the test ends.
  aq::Set_Status_Applier({});

  ASSERT_EQ(applied.size(), 1u);
  const auto& v = applied[0].values;
  EXPECT_EQ(v[0]->text, " 20");
  EXPECT_EQ(v[1]->text, " 5");
  EXPECT_EQ(v[2]->text, " 4");
  EXPECT_EQ(v[3]->text, " 1");  // no steps recorded yet: unchanged
}

// Row 5 lies beyond the 3 rows dimensioned, so both value sets must show dashes.
TEST(ShowCellValues, ACellOutsideTheSessionsValuesShowsNone) {
  aq::Editor = {};
  aq::Editor.EditorMode = 1;
  aq::Editor.EditSetCount = 2;
  aq::Editor.LayerValues.dimension(2, 3, 3);
  aq::Editor.CurrentRow = 5;
  aq::Sheet.CursorShown = -1;
  const aq::CellValueDisplay d = aq::Show_Cell_Values();
  EXPECT_EQ(d.values[0]->text, "---");
  EXPECT_EQ(d.values[1]->text, "---");
}

}  // namespace
