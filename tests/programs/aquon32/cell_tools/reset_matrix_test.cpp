// Reset Matrix and the redraw after the matrix browser, on a small scene:
// which value sets are filled, which drawing copies follow, and when the
// worksheet is repainted.
#include <gtest/gtest.h>

#include <algorithm>

#include "aquon32/cell_tools/matrix_browser.h"
#include "aquon32/cell_tools/reset_matrix.h"
#include "aquon32/worksheet/cell_cursor.h"
#include "programs/aquon32/worksheet/scene_rig.h"

namespace {

using aq::test::SceneRig;
namespace colour = aq::test::colour;

struct LayerTools : aq::test::SceneTest {
  aq::ZoneTable zones;
  std::array<float, 21> entered{};
  std::vector<std::string> dialogs;  // kind and caution of each dialog shown
  std::int16_t mode_in_dialog = 0;
  bool confirm = true;

  void SetUp() override {
    SceneTest::SetUp();
    rig.edit.CurrentColumn = 2;
    rig.edit.CurrentRow = 3;
    rig.toolbar.down[4] = true;  // "set value": the cell cursor is drawn
  }
  // Values go in from index 1, as the value sets count from 1. Entries left from an earlier reset
  // in the same test stay, so a shorter list replaces only its own first places.
  void reset(std::initializer_list<float> values) {
    int k = 1;
    for (float v : values) entered[std::size_t(k++)] = v;
    aq::Value_Matrix_Reset(
        rig.scene, zones,
        [&](int kind, const std::string& caution) {
          dialogs.push_back(std::to_string(kind) + ": " + caution);
          mode_in_dialog = rig.edit.EditorMode;
          return confirm;
        },
        entered);
  }
  // A repaint counts only when "vector maps" is logged somewhere after the first "contours";
  // either name alone, or the reverse order, does not.
  bool repainted() const {
    const auto& c = rig.window.calls;
    auto contours = std::find(c.begin(), c.end(), "contours");
    return contours != c.end() && std::find(contours, c.end(), "vector maps") != c.end();
  }
};

TEST_F(LayerTools, ADrainResetFillsEverySetOfTheLayerAndTheCellCopyValuesAndRepaints) {
  // The arguments are the data code, the number of value sets and the dialog kind, so this is code
  // 12 with three sets in dialog kind 2.
  rig.edit_code(12, 3, 2);
  reset({3, 4, 5});
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0],
            "2: Caution:\r\nAll cell values in the current layer will be replaced by the values specified above.");
  const aq::LayerValueSets& v = rig.edit.LayerValues;
  // Set k takes the k-th value entered: 3, 4 and 5 land in sets 1, 2 and 3, which is k + 2.
  for (int k = 1; k <= 3; ++k) {
    for (int r = 1; r <= SceneRig::kRows; ++r)
      for (int c = 1; c <= SceneRig::kColumns; ++c) ASSERT_EQ(v(k, r, c), float(k + 2)) << k << r << c;
    EXPECT_EQ(v(k, 0, 0), 0.0f);  // row 0 and column 0 are not cells
    EXPECT_EQ(v(k, 1, 0), 0.0f);
    EXPECT_EQ(v(k, 0, 1), 0.0f);
    EXPECT_EQ(rig.edit.CellCopyValues[std::size_t(k)], float(k + 2));
  }
  EXPECT_TRUE(repainted());
  EXPECT_EQ(rig.sheet.CursorShown, -1);
}

TEST_F(LayerTools, RepaintFollowsTheKindAndTheCode) {
  // The kind alone does not decide the repaint: kind 1 repaints for code 40 but not for code 10,
  // and kind 16 repaints for code 11 but not for code 45.
  struct Case {
    int kind, code, sets;
    bool repaint;
  } cases[] = {
      {4, 19, 3, false}, {6, 17, 5, false}, {14, 91, 1, false}, {1, 10, 1, false}, {1, 40, 1, true},
      {16, 11, 2, true}, {16, 45, 2, false}, {5, 14, 4, true},  {8, 25, 11, true},
  };
  for (const Case& c : cases) {
    rig.window.calls.clear();
    rig.edit_code(c.code, c.sets, c.kind);
    // Eleven values are enough for the largest case, kind 8; the cases with fewer sets leave the
    // rest unused.
    reset({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
    EXPECT_EQ(repainted(), c.repaint) << "kind " << c.kind << " code " << c.code;
    EXPECT_EQ(rig.edit.LayerValues(c.sets, 4, 5), 7.0f) << "kind " << c.kind;
    // The cell value display is refreshed even in the cases that do not repaint the worksheet.
    EXPECT_NE(std::find(rig.window.calls.begin(), rig.window.calls.end(), "cell values"), rig.window.calls.end());
  }
  EXPECT_EQ(aq::Reset_Caution_Text(14),
            "Caution:\r\nAll cell values in the current layer will be replaced by the value specified above.");
  EXPECT_EQ(aq::Reset_Caution_Text(16), aq::Reset_Caution_Text(1));
  EXPECT_EQ(aq::Reset_Value_Sets(8), 11);
  EXPECT_EQ(aq::Reset_Value_Sets(15), 7);
}

TEST_F(LayerTools, AnIboundResetToZeroMakesEveryCellInactiveOnTheWorksheet) {
  rig.edit_code(5, 1, 1);
  reset({0});
  for (int r = 1; r <= SceneRig::kRows; ++r)
    for (int c = 1; c <= SceneRig::kColumns; ++c) EXPECT_EQ(rig.ibound(c, r), 0.0f);
  // The second drawing copy keeps its 1: a reset of code 5 goes into ibound only.
  EXPECT_EQ(rig.boundaries.icbund(1, 1), 1.0f);
  // The cursor sits on column 2, row 3, one of the two cells sampled below, so it is taken off
  // before the colours are read.
  aq::Hide_Cell_Cursor(rig.scene);
  EXPECT_EQ(centre_of(4, 1), colour::Inactive);
  EXPECT_EQ(centre_of(2, 3), colour::Inactive);

  // Another kind-1 code leaves both drawing copies alone.
  rig.edit_code(10, 1, 1);
  // The layer now holds 3, but ibound still shows the 0 of the earlier reset, so the copying
  // depends on the code and not on the dialog kind.
  reset({3});
  EXPECT_EQ(rig.ibound(1, 1), 0.0f);
  EXPECT_EQ(rig.boundaries.icbund(1, 1), 1.0f);
}

TEST_F(LayerTools, ZonalInputComesBackAndTheDialogEditsCellByCell) {
  rig.edit_code(12, 3, 2);
  rig.edit.EditorMode = aq::kZonalInput;
  // The mode is switched only while the dialog is open: the callback sees cell by cell, and zonal
  // input is back once the command returns.
  reset({1, 2, 3});
  EXPECT_EQ(mode_in_dialog, aq::kCellByCell);
  EXPECT_EQ(rig.edit.EditorMode, aq::kZonalInput);
}

TEST_F(LayerTools, CancelAndUnknownKindsChangeNothing) {
  rig.edit_code(12, 3, 2);
  // A 9 in one cell and 0 in the others lets the checks tell an untouched layer from one that was
  // filled or cleared.
  rig.edit.LayerValues(1, 2, 2) = 9;
  confirm = false;
  reset({3, 4, 5});
  EXPECT_EQ(rig.edit.LayerValues(1, 2, 2), 9.0f);
  EXPECT_EQ(rig.edit.LayerValues(1, 1, 1), 0.0f);
  EXPECT_EQ(rig.edit.CellCopyValues[1], 0.0f);
  EXPECT_FALSE(repainted());
  EXPECT_EQ(rig.sheet.CursorShown, -1);

  // The dialog would now be confirmed, so the unchanged layer shows that kind 17 stops before any
  // dialog is shown.
  rig.edit.CellDialogKind = 17;
  confirm = true;
  dialogs.clear();
  reset({3, 4, 5});
  EXPECT_TRUE(dialogs.empty());
  EXPECT_EQ(rig.edit.LayerValues(1, 1, 1), 0.0f);
}

TEST_F(LayerTools, AResetNeverWritesBeyondTheSetsOfTheSession) {
  // A drain session that holds two value sets where its dialog has three.
  rig.edit_code(12, 2, 2);
  reset({3, 4, 5});
  // The size counts row 0 and column 0 of both sets, so a third set would show as growth. The
  // third value entered, 5, reaches neither the layer nor CellCopyValues.
  EXPECT_EQ(rig.edit.LayerValues.values.size(), std::size_t(2 * (SceneRig::kRows + 1) * (SceneRig::kColumns + 1)));
  EXPECT_EQ(rig.edit.LayerValues(2, 4, 5), 4.0f);
  EXPECT_EQ(rig.edit.CellCopyValues[3], 0.0f);
}

// ----------------------------------------------------- after the browser

TEST_F(LayerTools, TheBrowsersOkCopiesIboundForDrawingAndRepaints) {
  rig.edit_code(5, 1, 1);
  rig.edit.LayerValues(1, 2, 3) = 0;  // every other cell stays 0 too
  aq::MatrixBrowserState state;
  state.MatrixChanged = -1;
  aq::After_Matrix_Browser(rig.scene, state, zones);
  // LayerValues takes the set, the row and the column, while ibound takes the column before the
  // row: (1, 2, 3) and (3, 2) are the same cell.
  EXPECT_EQ(rig.ibound(3, 2), 0.0f);
  EXPECT_TRUE(repainted());
  aq::Hide_Cell_Cursor(rig.scene);
  EXPECT_EQ(centre_of(3, 2), colour::Inactive);
}

TEST_F(LayerTools, AfterTheBrowserOnlyDataDrawnOnTheWorksheetAreRepainted) {
  // Both conditions must hold: code 12 without a change is not repainted, and codes 10 and 19 are
  // not repainted even with one.
  struct Case {
    int code;
    std::int16_t changed;
    bool repaint;
  } cases[] = {{12, -1, true}, {70, -1, true}, {12, 0, false}, {10, -1, false}, {19, -1, false}};
  for (const Case& c : cases) {
    rig.window.calls.clear();
    rig.edit_code(c.code, 1, 1);
    aq::MatrixBrowserState state;
    state.MatrixChanged = c.changed;
    aq::Before_Matrix_Browser(rig.scene);
    aq::After_Matrix_Browser(rig.scene, state, zones);
    EXPECT_EQ(repainted(), c.repaint) << c.code << " " << c.changed;
    // The cell values come last in the log with or without a repaint, and the cursor is shown
    // again in both cases.
    EXPECT_EQ(rig.window.calls.back(), "cell values");
    EXPECT_EQ(rig.sheet.CursorShown, -1);
  }
}

}  // namespace
