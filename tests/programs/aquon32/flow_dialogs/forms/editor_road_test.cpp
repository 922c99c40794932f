// The road of one cell edit, offscreen: a data menu command opens the
// editor, a right press opens the cell dialog of the session's kind, OK
// stores and repaints the cell, a layer change writes the layer back, and
// Leave Editor commits (Yes) or restores (No).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "aquon32/core/menu_state.h"
#include "aquon32/flow_dialogs/editor_cells.h"
#include "aquon32/flow_dialogs/forms/cell_forms.h"
#include "aquon32/worksheet/cell_cursor.h"
#include "aquon32/worksheet/worksheet_input.h"
#include "programs/aquon32/worksheet/drawing_rig.h"
#include "programs/aquon32/worksheet/editor_fixture.h"
#include "programs/aquon32/worksheet/quiet_window.h"
#include "programs/platform/qt_app.h"

namespace {

using aq::Editor;

constexpr float kCell = 20;

class EditorRoad : public aq::test::EditorModelTest {
 protected:
  aq::ImageCanvas image{int(kCols * kCell), int(kRows * kCell)};
  aq::test::Rig rig{{0, 20, 40, 60}, {0, 20, 40}};
  aq::WorksheetDrawing d{rig.on(image)};
  aq::ToolbarState toolbar;
  aq::test::QuietWindow sheet_window;
  aq::GridDragState drag;
  std::unique_ptr<aq::WorksheetScene> scene;
  std::unique_ptr<aq::WorksheetInput> input;
  std::vector<std::string> labels;

  void SetUp() override {
    qt_app<QApplication>();
    EditorModelTest::SetUp();
    rig.view.PixelSize = 1;
    image.set_scale(0, 0, kCols * kCell, kRows * kCell);
    scene = std::make_unique<aq::WorksheetScene>(d, rig.view, aq::Sheet, rig.text, aq::Model, Editor,
                                                 aq::EditBoundaries, aq::Boreholes, aq::Digitized, toolbar,
                                                 sheet_window);
    input = std::make_unique<aq::WorksheetInput>(*scene, aq::CurrentZones, drag);
    // The cell dialog of kind 1, filled and confirmed as a user would.
    input->services.cell_dialog = [this](int kind, const std::string& label, bool) {
      EXPECT_EQ(kind, 1);
      labels.push_back(label);
      aq::EditorLayerCells cells(Editor);
      aq::forms::Specify_One_Real dialog(aq::Editor_Cell_Dialog_Context(Editor, cells, aq::CurrentZones, nullptr));
      dialog.set_information(QString::fromStdString(label));
      dialog.findChild<QLineEdit*>("ValueEdit")->setText("12.5");
      dialog.findChild<QPushButton*>("OK")->click();
      return aq::Dialogs.DialogCancelled == 0;
    };
    input->services.change_layer = [this](int layer) { aq::Change_Editor_Layer(layer, window); };
  }

  // Left press on a cell, then a right press elsewhere: the dialog edits the
  // cursor's cell.
  void edit_cell(int column, int row) {
    const float x = (column - 0.5f) * kCell, y = (row - 0.5f) * kCell;
    input->Mouse_Move(0, 0, x, y);
    input->Mouse_Down(aq::kLeftButton, 0, x, y);
    input->Mouse_Up(aq::kLeftButton, 0, x, y);
    input->Mouse_Down(aq::kRightButton, 0, 1, 1);
    input->Mouse_Up(aq::kRightButton, 0, 1, 1);
  }
};

TEST_F(EditorRoad, AnEditedCellReachesTheFileAndYesMarksTheDataSetDefined) {
  ASSERT_TRUE(enter("Parameters_Starting_heads"));
  for (const char* backup : {".T10", ".{Z}", ".{P}"}) EXPECT_TRUE(exists(backup)) << backup;
  aq::Draw_Model_Grid(*scene, 1, true, true);
  aq::Show_Cell_Cursor(*scene);

  edit_cell(3, 2);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0], "Current Position (Column, Row) = (3,2)");
  EXPECT_EQ(Editor.LayerValues(1, 2, 3), 12.5f);
  aq::Hide_Cell_Cursor(*scene);
  EXPECT_EQ(image.screen_pixel(50, 30), 0x00FF00);  // repainted as edited

  // Page Down goes through the layer box: layer 1 is written back.
  EXPECT_EQ(value(10, 1, 1, 3, 2), 0.0f);
  input->Key_Down(aq::kKeyPageDown, 0);
  EXPECT_EQ(Editor.CurrentLayer, 2);
  EXPECT_EQ(value(10, 1, 1, 3, 2), 12.5f);
  edit_cell(1, 1);

  ui.queue_answer(platform::Answer::Yes);
  aq::File_Leave_Editor(window);
  EXPECT_EQ(value(10, 1, 2, 1, 1), 12.5f);
  const aq::ModelSettings s = stored();
  EXPECT_EQ(s.Record.MenuState(3, 9), 2);
  EXPECT_EQ(s.Flags.BAS1, 0);  // the input files that hold the heads are stale
  EXPECT_FALSE(exists(".T10"));
  EXPECT_EQ(window.mode, 1);
}

TEST_F(EditorRoad, NoRestoresTheDataOfEveryPeriodEdited) {
  fill(12, 1, 1, 1.0f);
  ASSERT_TRUE(enter("packages_drn1"));
  Editor.CellDialogKind = 1;  // the one-value dialog on the drain's elevation
  edit_cell(2, 2);
  window.period_choice = 1;
  window.period_chosen = 3;
  aq::File_Leave_Editor(window);
  ASSERT_TRUE(window.called("run packages_drn1"));
  ASSERT_TRUE(enter("packages_drn1"));
  Editor.CellDialogKind = 1;
  edit_cell(1, 1);
  EXPECT_EQ(value(12, 1, 1, 2, 2), 12.5f);

  window.period_choice = 4;
  ui.queue_answer(platform::Answer::No);
  aq::File_Leave_Editor(window);
  for (int period : {1, 3}) {
    EXPECT_EQ(value(12, period, 1, 2, 2), 1.0f) << period;
    EXPECT_EQ(value(12, period, 1, 1, 1), 1.0f) << period;
  }
  EXPECT_EQ(window.mode, 1);
  EXPECT_EQ(stored().Record.MenuState(4, 4), 0);
}

}  // namespace
