// The cell cursor and the rubber band drawn in invert mode, and cell copy's
// package rules in the data editor and the grid designer.
#include <gtest/gtest.h>

#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/worksheet/cell_cursor.h"
#include "aquon32/worksheet/grid_designer.h"
#include "aquon32/worksheet/layer_drawing.h"
#include "platform/scripted_ui.h"
#include "scene_rig.h"

namespace aq::test {
namespace {

// Gives every test a drawn layer 1 with one fixed head cell at column 2, row 2 and one inactive
// cell at column 3, row 2. The boundary values are set before the grid is drawn, so that the
// colours on the screen agree with them.
struct CellCursor : SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    rig.set_ibound(2, 2, -1);
    rig.set_ibound(3, 2, 0);
    Draw_Model_Grid(rig.scene, 1, true, true);
  }
  std::vector<platform::UiRecord> messages() const { return ui.logged(platform::UiRecord::Kind::Message); }
};

TEST_F(CellCursor, InvertedCursorDrawnTwiceRestoresTheWorksheet) {
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode == 1 ? "cell-by-cell input" : "grid designer");
    rig.edit.EditorMode = static_cast<std::int16_t>(mode);
    rig.edit.CurrentColumn = 2;
    rig.edit.CurrentRow = 3;
    // copy() detaches the pixels, so that drawing on the screen image later cannot change the
    // picture used for comparison.
    const QImage before = image.screen().copy();
    // Inverting the same pixels twice gives back the original colours, so the second identical
    // call below serves as the erase.
    Toggle_Cell_Cursor(rig.scene, DrawMode::Invert, 2, false);
    EXPECT_NE(image.screen(), before);
    EXPECT_EQ(image.persistent_image(), before) << "the cursor lies on the overlay";
    Toggle_Cell_Cursor(rig.scene, DrawMode::Invert, 2, false);
    EXPECT_EQ(image.screen(), before);
    // The cursor changes the pen and the target image while drawing; later drawing relies on
    // finding copy mode, width 1 and the persistent image again.
    EXPECT_EQ(image.draw_mode(), DrawMode::CopyPen);
    EXPECT_EQ(image.line_width(), 1);
    EXPECT_TRUE(image.persistent());
  }
}

TEST_F(CellCursor, RubberBandDrawnTwiceRestoresTheWorksheet) {
  const QImage before = image.screen().copy();
  // The band starts as a single point at 10, 10, and the first call stretches it to 70, 50.
  RubberBand band{10, 10, 10, 10};
  Draw_Rubber_Band(rig.scene, band, 70, 50, true);
  EXPECT_NE(image.screen(), before);
  // The band is passed by reference and remembers its new corner, which the next call needs to hit
  // the same pixels.
  EXPECT_EQ(band.x2, 70);
  EXPECT_EQ(band.y2, 50);
  Draw_Rubber_Band(rig.scene, band, 70, 50, false);
  EXPECT_EQ(image.screen(), before);
  EXPECT_EQ(image.persistent_image(), before);
  EXPECT_EQ(image.line_style(), LineStyle::Solid);
  EXPECT_EQ(image.draw_mode(), DrawMode::CopyPen);
}

TEST_F(CellCursor, MovingTheCursorWithoutCellCopyChangesNoValue) {
  // A copy value is loaded on purpose, but the cell copy button is not pressed, so 9 must not
  // reach the cell entered.
  rig.edit_code(12, 3, 2);
  rig.edit.CellCopyValues[1] = 9;
  Move_Cell_Cursor(rig.scene, 4, 4);
  EXPECT_EQ(rig.edit.CurrentColumn, 4);
  EXPECT_EQ(rig.edit.CurrentRow, 4);
  EXPECT_EQ(rig.sheet.CursorShown, -1);
  // LayerValues takes the value set, then row, then column, whereas Move_Cell_Cursor takes column
  // before row.
  EXPECT_EQ(rig.edit.LayerValues(1, 4, 4), 0);
}

// The status bar's cell field names a cell only while both its column and
// its row are set.
TEST(CellReadout, NamesTheCellOnlyWhenColumnAndRowAreSet) {
  // A zero in either number gives dashes in both readouts. The data editor appends the layer, so
  // 3, 4 becomes "3, 4, 2", while the grid designer leaves it out.
  const struct {
    std::int16_t column, row;
    const char* editor;
    const char* designer;
  } cases[] = {
      {3, 4, "3, 4, 2", "3, 4"},
      {3, 0, "---", "---"},
      {0, 4, "---", "---"},
      {0, 0, "---", "---"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + ", " + std::to_string(c.row));
    EditSession e;
    e.CurrentColumn = c.column;
    e.CurrentRow = c.row;
    e.CurrentLayer = 2;
    EXPECT_EQ(Cell_Readout(e), c.editor);
    EXPECT_EQ(Grid_Designer_Cell_Readout(e, false), c.designer);
  }
}

// One package for the cell copy test: the dialog kind, the data code and the number of value sets
// it copies, the refusal text and title, and the colour a cell takes once the copy is accepted.
struct RefusalCase {
  int kind, code, sets;
  const char* text;
  const char* title;
  std::int32_t painted;
};

TEST_F(CellCursor, CellCopyRefusesFixedHeadCellsWithTheMessageAndInactiveCellsSilently) {
  const RefusalCase cases[] = {
      {2, 12, 3, "A fixed head cell cannot be redefined as a drain cell.", "Drain Package", colour::Drain},
      {3, 21, 3, "A fixed head cell cannot be redefined as a GHB cell.", "General Head Boundary Package",
       colour::Ghb},
      {5, 14, 4, "A fixed head cell cannot be redefined as a River cell.", "River Package", colour::River},
      {8, 25, 11, "A fixed head cell cannot be redefined as a stream cell.", "Stream Flow Package",
       colour::River},
  };
  rig.toolbar.press(CellCopyButton);
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.title);
    // The counts of one message and one beep below apply to a single package, so the log of the
    // previous one has to go first.
    ui.clear_log();
    rig.edit_code(c.code, c.sets, c.kind);
    // Value sets count from 1, and all of them get the same value, so a set that was not copied
    // would show up below.
    for (int i = 1; i <= c.sets; ++i) rig.edit.CellCopyValues[i] = 2.5f;

    Move_Cell_Cursor(rig.scene, 2, 2);  // fixed head
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, c.text);
    EXPECT_EQ(messages()[0].title, c.title);
    EXPECT_EQ(messages()[0].icon, platform::Icon::Exclamation);
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(rig.edit.LayerValues(1, 2, 2), 0);
    EXPECT_EQ(rig.edit.CurrentColumn, 2) << "the cursor moves on";
    EXPECT_EQ(centre_of(2, 2), colour::FixedHead);

    Move_Cell_Cursor(rig.scene, 3, 2);  // inactive
    // Still one message: the inactive cell is refused without adding to the one from the fixed
    // head cell.
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(rig.edit.LayerValues(1, 2, 3), 0);
    EXPECT_EQ(centre_of(3, 2), colour::Inactive);

    Move_Cell_Cursor(rig.scene, 4, 2);  // active
    // All sets must arrive, for example 11 for the stream package, not just the first.
    for (int i = 1; i <= c.sets; ++i) EXPECT_EQ(rig.edit.LayerValues(i, 2, 4), 2.5f);
    EXPECT_EQ(centre_of(4, 2), c.painted);
  }
}

// Barriers follow another rule than the packages above: a fixed head cell with -1 accepts the
// copy, and only 0 is refused, this time with a message.
TEST_F(CellCursor, BarrierCopyNeedsANonZeroIbound) {
  rig.toolbar.press(CellCopyButton);
  rig.edit_code(70, 2, 7);
  rig.edit.CellCopyValues[1] = 1;
  rig.edit.CellCopyValues[2] = 0.5f;
  Move_Cell_Cursor(rig.scene, 2, 2);  // fixed head: accepted
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(rig.edit.LayerValues(1, 2, 2), 1);
  EXPECT_EQ(rig.edit.LayerValues(2, 2, 2), 0.5f);
  EXPECT_EQ(image.screen_pixel(21, 30), colour::Barrier);

  Move_Cell_Cursor(rig.scene, 3, 2);  // inactive: refused
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Horizontal flow barriers cannot be placed around inactive cells.");
  EXPECT_EQ(messages()[0].title, "Horizontal Flow Barrier Package");
  EXPECT_EQ(rig.edit.LayerValues(1, 2, 3), 0);
}

TEST_F(CellCursor, IboundCopyUpdatesTheBoundarySoALaterDrainCopySeesIt) {
  rig.toolbar.press(CellCopyButton);
  // Code 5 with one value set edits the boundary itself, so the copied -1 must reach the model's
  // IBOUND array as well as the edited layer.
  rig.edit_code(5, 1, 1);
  rig.edit.CellCopyValues[1] = -1;
  Move_Cell_Cursor(rig.scene, 5, 4);
  EXPECT_EQ(rig.ibound(5, 4), -1);
  EXPECT_EQ(centre_of(5, 4), colour::FixedHead);

  // The same cell is entered again with drain data. The refusal depends on the -1 copied just
  // before, so it would be missing if the first copy had changed only the editor's values.
  rig.edit_code(12, 3, 2);
  rig.edit.CellCopyValues[1] = 3;
  Move_Cell_Cursor(rig.scene, 5, 4);
  EXPECT_EQ(messages().size(), 1u);
  EXPECT_EQ(rig.edit.LayerValues(1, 4, 5), 0);
}

TEST_F(CellCursor, DataWithoutARepaintOfItsOwnIsMarkedGreen) {
  rig.toolbar.press(CellCopyButton);
  rig.edit_code(17, 3, 4);  // recharge
  rig.edit.CellCopyValues[1] = 0.001f;
  Move_Cell_Cursor(rig.scene, 1, 1);
  EXPECT_EQ(rig.edit.LayerValues(1, 1, 1), 0.001f);
  // Recharge has no package colour here, so the cell is filled with plain green and the window is
  // asked for its zones afterwards.
  EXPECT_EQ(centre_of(1, 1), 0x00FF00);
  EXPECT_EQ(rig.window.calls.back(), "zones");
}

TEST_F(CellCursor, ZonalInputAndTheDigitizerLeaveTheCurrentCellAlone) {
  // The rig starts at column 1, so an unchanged 1 after a move to column 4 means that the move was
  // ignored.
  rig.edit.EditorMode = 2;
  Move_Cell_Cursor(rig.scene, 4, 4);
  EXPECT_EQ(rig.edit.CurrentColumn, 1);

  // Mode 1 normally moves the cursor; here the pressed borehole button alone holds it back, and no
  // cursor is shown.
  rig.edit.EditorMode = 1;
  rig.toolbar.press(SetBoreholeButton);
  Move_Cell_Cursor(rig.scene, 4, 4);
  EXPECT_EQ(rig.edit.CurrentColumn, 1);
  EXPECT_EQ(rig.sheet.CursorShown, 0);
}

TEST_F(CellCursor, GridDesignerCopyRedrawsOnlyWhenTheSizeChanges) {
  GridGeometry g;
  // The arrays are sized first, then filled from index 1; the coordinates come last because they
  // are sums of these widths.
  Dimension_Grid(g, SceneRig::kColumns, SceneRig::kRows);
  for (int i = 1; i <= SceneRig::kColumns; ++i) g.DELR[i] = SceneRig::kCell;
  for (int j = 1; j <= SceneRig::kRows; ++j) g.DELC[j] = SceneRig::kCell;
  Compute_Grid_Coordinates(g, 0, 0, 0);
  rig.scene.geometry = &g;
  rig.edit.EditorMode = 0;
  rig.toolbar.press(CellCopyButton);
  // Copying the size the cells already have changes nothing, so progress_max must stay at the 0
  // set below.
  rig.sheet.CellCopyWidth = SceneRig::kCell;
  rig.sheet.CellCopyHeight = SceneRig::kCell;
  rig.window.progress_max = 0;
  Move_Cell_Cursor(rig.scene, 2, 2);
  EXPECT_EQ(rig.window.progress_max, 0) << "no redraw";

  rig.sheet.CellCopyWidth = 10;
  Move_Cell_Cursor(rig.scene, 3, 2);
  EXPECT_EQ(g.DELR[3], 10);
  // The right edge of column 3 follows from the new width: two columns of 20 plus 10 make 50.
  EXPECT_EQ(g.X_EDGE[3], 50);
  EXPECT_EQ(rig.window.progress_max, 3) << "the layer drawn again";
}

}  // namespace
}  // namespace aq::test
