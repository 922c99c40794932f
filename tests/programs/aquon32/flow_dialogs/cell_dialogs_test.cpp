/*
 * Calls the cell dialog functions directly, with no form on screen. Tests fill the fixture's
 * context, pass the typed text to an OK or transfer function, then read back the value sets, the
 * ibound and icbund copies and the values remembered in the global records. An empty Check means
 * the input was accepted; otherwise it holds the zero-based box index with a message or a beep.
 * With EditorMode 0 the input is zonal: OK changes the zone's record, and Transfer_Zone_Value is
 * the call that fills cells. The last test runs the same functions over an EditSession instead of
 * the fixture's layers.
 */
#include "aquon32/flow_dialogs/cell_dialogs.h"

#include "programs/aquon32/flow_dialogs/cell_fixture.h"

using namespace aq;

namespace {

class CellDialogTest : public aq_test::CellFixture {
 protected:
  // Every cell's value set as a string, row by row, for whole-layer checks.
  std::string layer(int set) const {
    // Cells are read as (set, column, row) and printed as whole numbers, so a fraction is cut off:
    // 0.25 would show as 0. Use it only where the expected values are integers.
    std::string s;
    for (int r = 1; r <= 3; ++r) {
      for (int c = 1; c <= 4; ++c) s += std::to_string(static_cast<int>(values.get(set, c, r))) + " ";
      s += "/ ";
    }
    return s;
  }
};

}  // namespace

// The edit list stays at the fixture's {10, 299}, and code 10 has no sign check, so "-3e2" is
// stored as -300. 1e39 fits a double but not a float, whose limit is about 3.4e38; 1e400 fits
// neither. Both must be refused in the same way.
TEST_F(CellDialogTest, OneRealReadsByTheLeadingNumberRule) {
  struct Case {
    const char* text;
    bool ok;
    float stored;
  };
  // A decimal comma is read as the point it stands for ("2,5" once gave 2).
  const Case cases[] = {{"2,5", true, 2.5f}, {"0,0005", true, 0.0005f}, {"1 000", true, 1000}, {"", true, 0},
                        {"12.5m", true, 12.5f}, {"-3e2", true, -300}, {"1e39", false, 0},
                        {"-1e39", false, 0},  {"1e400", false, 0}};
  ctx.CurrentColumn = 2;
  ctx.CurrentRow = 3;
  for (const auto& c : cases) {
    // The marker -7 is put back for every case. It shows that a refused text left the cell alone,
    // and that the empty text really wrote its 0.
    values.set(1, 2, 3, -7);
    const Check r = Specify_One_Real_OK(ctx, c.text);
    EXPECT_EQ(!r, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(values.get(1, 2, 3), c.stored) << c.text;
    } else {
      // A number beyond the single range only beeps; nothing is stored.
      EXPECT_EQ(r->field, 0);
      EXPECT_TRUE(r->beep);
      EXPECT_FALSE(r->message);
      EXPECT_EQ(values.get(1, 2, 3), -7) << c.text;
    }
  }
}

TEST_F(CellDialogTest, SignCheckByCodeOfValueSetOne) {
  struct Case {
    int code;
    const char* text;
    bool ok;
  };
  // Zero passes the sign check, as {6, "0"} shows; only values below it are refused. Codes 10, 5
  // and 11 accept negative numbers.
  const Case cases[] = {{6, "-0.1", false}, {6, "0", true},    {7, "-1", false},  {8, "-1", false},
                        {9, "-1", false},   {51, "-1", false}, {60, "-1", false}, {61, "-1", false},
                        {62, "-1", false},  {10, "-0.1", true}, {5, "-1", true},  {11, "-250", true}};
  for (const auto& c : cases) {
    ctx.EditList = {c.code};
    const Check r = Specify_One_Real_OK(ctx, c.text);
    EXPECT_EQ(!r, c.ok) << c.code << " " << c.text;
    if (!c.ok) {
      ASSERT_TRUE(r->message);
      EXPECT_EQ(r->message->text, "Please enter a positive value.");
      EXPECT_EQ(r->message->icon, platform::Icon::Exclamation);
    }
  }
}

TEST_F(CellDialogTest, OneRealCellByCellStoresCellCopyEnteredAndDrawingCopy) {
  ctx.EditList = {5};
  ctx.CurrentColumn = 3;
  ctx.CurrentRow = 1;
  // Preset to -1 so that the 0 expected below can only come from the accepted OK.
  Dialogs.DialogCancelled = -1;
  ASSERT_FALSE(Specify_One_Real_OK(ctx, "-1"));
  EXPECT_EQ(values.get(1, 3, 1), -1);
  EXPECT_EQ(ibound.get(1, 3, 1), -1);
  EXPECT_EQ(icbund.get(1, 3, 1), 0);
  EXPECT_EQ(Editor.CellCopyValues[1], -1);
  EXPECT_EQ(CellValues.EnteredValues[1], -1);
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  EXPECT_EQ(layer(1), "0 0 -1 0 / 0 0 0 0 / 0 0 0 0 / ");
  // The code in the edit list picks the drawing copy that follows the value: 5 writes ibound, 40
  // writes icbund. Both go to value set 1 of the same cell, so ibound must still hold the earlier
  // -1.
  ctx.EditList = {40};
  ASSERT_FALSE(Specify_One_Real_OK(ctx, "2"));
  EXPECT_EQ(icbund.get(1, 3, 1), 2);
  EXPECT_EQ(ibound.get(1, 3, 1), -1);
}

TEST_F(CellDialogTest, ZonalOkChangesNoCellOnlyTheZoneAndTransferWritesCentresInside) {
  ctx.EditorMode = 0;
  // Covers the centres of columns 1-2 of rows 1-2 (centres at 5, 15 / 25, 15).
  zones.SelectedZone = add_zone(0, 12, 19, 30);
  zones.Zones[1].Params[1] = 4;
  EXPECT_EQ(Cell_Dialog_Texts(ctx, 1)[0], " 4");
  EXPECT_EQ(Cell_Dialog_Title(ctx), "Zone Value");
  // Zonal OK replaces the zone's parameter 4 by 9 and remembers 9 for the next dialog, while the
  // layer stays at zero until a transfer is made.
  ASSERT_FALSE(Specify_One_Real_OK(ctx, "9"));
  EXPECT_EQ(zones.Zones[1].Params[1], 9);
  EXPECT_EQ(Editor.CellCopyValues[1], 9);
  EXPECT_EQ(CellValues.EnteredValues[1], 9);
  EXPECT_EQ(layer(1), "0 0 0 0 / 0 0 0 0 / 0 0 0 0 / ");
  std::vector<int> progress;
  ASSERT_FALSE(Transfer_Zone_Value(ctx, 1, "3", true, [&](int p) { progress.push_back(p); }));
  EXPECT_EQ(layer(1), "3 3 0 0 / 3 3 0 0 / 0 0 0 0 / ");
  // The callback gets percentages that rise in four equal steps and end at 100, on a grid of four
  // columns.
  EXPECT_EQ(progress, (std::vector<int>{25, 50, 75, 100}));
  // A zone that covers most of a cell but not its centre leaves the cell.
  set_rectangle(zones.Zones[1], 0, 12, 24, 30);
  // The right edge at x = 24 reaches into column 3 but stops short of its centre at 25, so only
  // columns 1 and 2 are filled.
  ASSERT_FALSE(Transfer_Zone_Value(ctx, 2, "8", true));
  EXPECT_EQ(layer(2), "8 8 0 0 / 8 8 0 0 / 0 0 0 0 / ");
  // The refused number comes back as a Check without a message, and the 3s of the earlier transfer
  // survive.
  EXPECT_FALSE(Transfer_Zone_Value(ctx, 1, "1e39", true).value().message);
  EXPECT_EQ(layer(1), "3 3 0 0 / 3 3 0 0 / 0 0 0 0 / ");
}

// A cell takes its value from the first zone in the table that holds its centre. Zone 1 covers the
// whole grid, so a transfer from zone 2 writes nothing, even though zone 2 is the selected one.
TEST_F(CellDialogTest, OverlapBelongsToTheZoneFirstInTheTable) {
  ctx.EditorMode = 0;
  add_zone(0, 0, 40, 30);           // whole grid
  const int second = add_zone(10, 0, 40, 30);  // columns 2-4
  zones.SelectedZone = second;
  ASSERT_FALSE(Transfer_Zone_Value(ctx, 1, "5", true));
  EXPECT_EQ(layer(1), "0 0 0 0 / 0 0 0 0 / 0 0 0 0 / ");
  zones.SelectedZone = 1;
  ASSERT_FALSE(Transfer_Zone_Value(ctx, 1, "6", true));
  EXPECT_EQ(layer(1), "6 6 6 6 / 6 6 6 6 / 6 6 6 6 / ");
  // A zone still being digitized is not considered.
  zones.ZoneDigitizing = true;
  zones.SelectedZone = 1;
  set_rectangle(zones.Zones[1], 0, 0, 9, 30);  // column 1 only
  // After the swap entry 1 is the zone from x = 10 to 40 and entry 2 the narrow one. The transfer
  // of 7 therefore fills columns 2 to 4 and column 1 keeps its 6.
  std::swap(zones.Zones[1], zones.Zones[2]);  // the digitized zone is the last
  zones.SelectedZone = 1;
  ASSERT_FALSE(Transfer_Zone_Value(ctx, 1, "7", true));
  EXPECT_EQ(layer(1), "6 7 7 7 / 6 7 7 7 / 6 7 7 7 / ");
}

TEST_F(CellDialogTest, TransferOnIboundKeepsTheDrawingCopyAndIgnoresCellTypes) {
  ctx.EditorMode = 0;
  ctx.EditList = {5};
  zones.SelectedZone = add_zone(0, 0, 40, 30);
  // One cell starts with a different type, 0, to show that the transfer overwrites it like the
  // others.
  ibound.set(1, 1, 1, 0);
  ASSERT_FALSE(Transfer_Zone_Value(ctx, 1, "-1", true));
  EXPECT_EQ(ibound.get(1, 1, 1), -1);
  EXPECT_EQ(ibound.get(1, 4, 3), -1);
  EXPECT_EQ(values.get(1, 4, 3), -1);
  EXPECT_EQ(CellValues.EnteredValues[1], 0);  // the transfer writes no remembered values
}

// The value is checked before the parameter number: with -1 in both boxes, box 0 is reported. A
// parameter of -0.5 is accepted and stored unchanged, while -1, 40000 and 1e39 are refused with
// the same message.
TEST_F(CellDialogTest, TwoValuesChecksSignThenParameterNumber) {
  struct Case {
    int code;
    const char* value;
    const char* parameter;
    int field;  // -1 accepted
    const char* message;
    float stored_parameter;
  };
  const char* positive = "Please enter a positive value.";
  const char* param = "Parameter Number must >= 0.";
  const Case cases[] = {
      {11, "-250", "0", -1, "", 0},      {8, "-1", "1", 0, positive, 0},
      {8, "0", "1", -1, "", 1},          {8, "1", "1.5", -1, "", 1.5f},
      {8, "1", "-0.5", -1, "", -0.5f},   {8, "1", "-1", 1, param, 0},
      {8, "1", "40000", 1, param, 0},    {8, "-1", "-1", 0, positive, 0},
      {62, "2", "1e39", 1, param, 0},
  };
  ctx.CurrentColumn = 1;
  ctx.CurrentRow = 1;
  for (const auto& c : cases) {
    ctx.EditList = {c.code, 63};
    // 77 marks value set 2, so a refusal of either box can be seen to leave the old parameter in
    // place.
    values.set(2, 1, 1, 77);
    const Check r = Specify_Two_Values_OK(ctx, {c.value, c.parameter});
    SCOPED_TRACE(std::string(c.value) + " / " + c.parameter);
    if (c.field == -1) {
      ASSERT_FALSE(r);
      EXPECT_EQ(values.get(2, 1, 1), c.stored_parameter);
      EXPECT_EQ(CellValues.EnteredValues[2], c.stored_parameter);
      EXPECT_EQ(Editor.CellCopyValues[2], c.stored_parameter);
    } else {
      ASSERT_TRUE(r);
      EXPECT_EQ(r->field, c.field);
      EXPECT_EQ(r->message->text, c.message);
      EXPECT_EQ(values.get(2, 1, 1), 77);
    }
  }
}

// Unlike the one-value dialog, whose zonal OK also updates the remembered values, this one leaves
// EnteredValues and CellCopyValues at 0.
TEST_F(CellDialogTest, TwoValuesZonalOkWritesOnlyTheZoneParams) {
  ctx.EditorMode = 0;
  zones.SelectedZone = add_zone(0, 0, 40, 30);
  ASSERT_FALSE(Specify_Two_Values_OK(ctx, {"3", "2"}));
  EXPECT_EQ(zones.Zones[1].Params[1], 3);
  EXPECT_EQ(zones.Zones[1].Params[2], 2);
  EXPECT_EQ(CellValues.EnteredValues[1], 0);
  EXPECT_EQ(Editor.CellCopyValues[1], 0);
  EXPECT_EQ(layer(1), "0 0 0 0 / 0 0 0 0 / 0 0 0 0 / ");
  ASSERT_FALSE(Transfer_Zone_Value(ctx, 2, "4", false));
  EXPECT_EQ(layer(2), "4 4 4 4 / 4 4 4 4 / 4 4 4 4 / ");
  EXPECT_EQ(layer(1), "0 0 0 0 / 0 0 0 0 / 0 0 0 0 / ");
}

TEST_F(CellDialogTest, CellByCellStoresOnlyTheCurrentCell) {
  ctx.CurrentColumn = 4;
  ctx.CurrentRow = 2;
  values.set(1, 4, 2, 1.25f);
  values.set(2, 4, 2, 3);
  // Texts of positive numbers start with a blank, in the place of a minus sign.
  EXPECT_EQ(Cell_Dialog_Texts(ctx, 2), (std::vector<std::string>{" 1.25", " 3"}));
  EXPECT_EQ(Cell_Dialog_Title(ctx), "Cell Value");
  // The list is zero-based while value sets count from 1, so its second entry, 3, goes to set 2.
  Store_Cell_Values(ctx, {0, 3});
  EXPECT_EQ(layer(2), "0 0 0 0 / 0 0 0 3 / 0 0 0 0 / ");
  EXPECT_EQ(Editor.CellCopyValues[2], 3);
  EXPECT_EQ(CellValues.EnteredValues[2], 3);
}

TEST_F(CellDialogTest, SessionViewWritesTheEditorsLayerDrawingCopyAndCellCopy) {
  EditSession editor;
  editor.EditorMode = 1;
  editor.EditList[1] = 5;
  // First and last both at 1 limit the list to one entry, which the context must show as {5}.
  editor.EditListFirst = editor.EditListLast = 1;
  editor.EditPrompt = "IBOUND:";
  editor.CurrentColumn = 4;
  editor.CurrentRow = 2;
  editor.LayerValues.dimension(1, 3, 4);
  BoundaryLayers boundaries;
  boundaries.NCOL = 4;
  boundaries.NROW = 3;
  // The layer has a border one cell wide on every side, hence (4 + 2) x (3 + 2) = 30 entries for a
  // 4 x 3 grid.
  boundaries.LayerIbound.assign(6 * 5, 1);
  const SessionCellDialog session(editor, &boundaries, zones, grid);
  EXPECT_EQ(session.context().EditList, std::vector<int>{5});
  EXPECT_EQ(session.context().LayerIcbund, nullptr);
  ASSERT_FALSE(Specify_One_Real_OK(session.context(), "-1"));
  // The session's arrays are indexed by row, then column, the reverse of the fixture's get(set,
  // column, row). Column 4, row 2 is therefore (1, 2, 4) here.
  EXPECT_EQ(editor.LayerValues(1, 2, 4), -1);
  EXPECT_EQ(boundaries.ibound(2, 4), -1);
  EXPECT_EQ(boundaries.ibound(2, 3), 1);
  EXPECT_EQ(editor.CellCopyValues[1], -1);
  // Zonal input over the session: the transfer fills the session's layer.
  editor.EditorMode = 2;
  zones.SelectedZone = add_zone(0, 0, 40, 30);
  const SessionCellDialog zonal(editor, &boundaries, zones, grid);
  ASSERT_FALSE(Transfer_Zone_Value(zonal.context(), 1, "0", true));
  EXPECT_EQ(editor.LayerValues(1, 3, 1), 0);
  EXPECT_EQ(boundaries.ibound(3, 1), 0);
  EXPECT_EQ(boundaries.ibound(0, 0), 1);  // the border is not a cell
}
