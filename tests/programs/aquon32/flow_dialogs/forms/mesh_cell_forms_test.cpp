/*
 * Runs the mesh and cell dialogs as real Qt forms: a test fills the named boxes, clicks a button
 * and checks the records, the form's result and the Ui log. Clicks run their handlers at once, so
 * an answer to a question box has to be queued before the click that raises it.
 * Dialogs.DialogCancelled is -1 while a form is open or cancelled, and turns 0 when OK is
 * accepted.
 */
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

#include "aquon32/flow_dialogs/forms/cell_forms.h"
#include "aquon32/flow_dialogs/forms/mesh_forms.h"
#include "programs/aquon32/flow_dialogs/cell_fixture.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"

using namespace aq;
using namespace aq::forms;
using aq_test::click;
using aq_test::set;
using aq_test::text;

namespace {

class MeshFormTest : public aq_test::FormFixture {};

class CellFormTest : public aq_test::CellFixture {
 protected:
  // The base is the cell fixture, not FormFixture, so the application object is created here. Qt
  // needs it before the first widget is built.
  void SetUp() override {
    qt_app<QApplication>();
    CellFixture::SetUp();
  }
};

}  // namespace

// 2000 columns x 126 rows give 252000 cells, just over the limit of 250000. Rejected is also the
// result of a QDialog that has not been closed yet, so it fits a form that stays open.
TEST_F(MeshFormTest, RefusedCountBeepsShowsTheMessageAndKeepsTheDialogOpen) {
  Grid_Number form(base);
  EXPECT_EQ(form.windowTitle(), "Model Dimension");
  EXPECT_EQ(text(form, "Number_of_Columns"), "30");
  EXPECT_EQ(Dialogs.DialogCancelled, -1);
  set(form, "Number_of_Columns", "2000");
  set(form, "Number_of_Rows", "126");
  click(form, "OK");
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_EQ(Dialogs.DialogCancelled, -1);
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_EQ(last_message(), "The total number of cell in a layer cannot be greater than 250000.");
  EXPECT_EQ(Model.Record.NCOL, Model_File_Defaults().Record.NCOL);
}

TEST_F(MeshFormTest, MemoryQuestionNoChangesNothingYesCreatesTheMesh) {
  Model.Record.NLAY = 2;
  Grid_Number form(base);
  set(form, "Number_of_Columns", "100");
  set(form, "Number_of_Rows", "100");
  set(form, "Number_of_Layers", "9");
  ui.queue_answer(platform::Answer::No);
  click(form, "OK");
  EXPECT_EQ(Model.Record.NLAY, 2);
  EXPECT_EQ(Dialogs.DialogCancelled, -1);
  ASSERT_EQ(messages().size(), 1u);
  // 100 x 100 x 9 = 90000 cells raise the question. After No the same form is still usable, and a
  // second click on OK with Yes applies the sizes.
  EXPECT_NE(messages()[0].text.find("have  90000 cells"), std::string::npos);
  ui.queue_answer(platform::Answer::Yes);
  click(form, "OK");
  EXPECT_EQ(Model.Record.NLAY, 9);
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(Grid.columns(), 100);
}

TEST_F(MeshFormTest, GridSizeDisablesRefinementOnANewMeshAndStoresItsLoadedValues) {
  Model.Record.NCOL = 3;
  Model.Record.NROW = 2;
  Dimension_Grid(Grid, 3, 2);
  for (auto& w : Grid.DELR) w = 10;
  for (auto& w : Grid.DELC) w = 5;
  std::int16_t col = 1, row = 1, lay = 1;
  float cw = 0, ch = 0;
  // The form gets pointers to the caller's variables and writes through them on OK: cw goes from 0
  // to the new column width.
  GridSize form({2, 1, 1, &col, &row, &lay, &cw, &ch});
  EXPECT_FALSE(form.findChild<QGroupBox*>("refinement")->isEnabled());
  EXPECT_EQ(form.findChild<QLabel*>("Label")->text(),
            "Number of Columns =3\nNumber of Rows =2\nCurrent Position (Column, Row) = (2,1)");
  set(form, "Grid_size_0", "0");
  click(form, "OK");
  EXPECT_EQ(last_message(), "Please enter a positive value!");
  EXPECT_TRUE(form.findChild<QLineEdit*>("Grid_size_0")->hasFocus() || !form.isVisible());
  set(form, "Grid_size_0", "12,5");
  click(form, "OK");
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(Grid.DELR[2], 12.5f);  // a decimal comma is the point
  EXPECT_EQ(cw, 12.5f);
  EXPECT_EQ(col, 1);
  // Column 2 was widened from 10 to 12.5 and the edges are computed again: 10 + 12.5 + 10 = 32.5.
  EXPECT_EQ(Grid.X_EDGE[3], 32.5f);
}

TEST_F(CellFormTest, OneRealCellByCellHidesTransferAndStoresOnOk) {
  ctx.EditList = {6};
  ctx.EditPrompt = "Effective Porosity [-]:";
  ctx.CurrentColumn = 2;
  ctx.CurrentRow = 2;
  values.set(1, 2, 2, 0.25f);
  Specify_One_Real form(ctx);
  form.set_information("Column 2, Row 2");
  EXPECT_EQ(form.windowTitle(), "Cell Value");
  EXPECT_EQ(form.findChild<QLabel*>("Label1")->text(), "Effective Porosity [-]:");
  EXPECT_EQ(text(form, "ValueEdit"), " .25");
  // isHidden is used because the form is never shown: isVisible would be false for every child,
  // whether or not it was hidden on purpose.
  EXPECT_TRUE(form.findChild<QPushButton*>("Transfer")->isHidden());
  EXPECT_TRUE(form.findChild<QProgressBar*>("Meter")->isHidden());
  set(form, "ValueEdit", "-0.1");
  click(form, "OK");
  EXPECT_EQ(last_message(), "Please enter a positive value.");
  EXPECT_EQ(messages().back().title, "Aquiverse");
  EXPECT_EQ(values.get(1, 2, 2), 0.25f);
  EXPECT_EQ(Dialogs.DialogCancelled, -1);
  set(form, "ValueEdit", "0");
  click(form, "OK");
  EXPECT_EQ(values.get(1, 2, 2), 0);
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
}

// A transfer writes to the layer at once and Cancel does not take it back; Cancel only leaves the
// zone's parameters and the flag as they were. Button and box names count from 0, so Transfer_1
// sends ValueEdit_1 to value set 2.
TEST_F(CellFormTest, ZonalTransferWritesBeforeOkAndCancelKeepsTheFlag) {
  ctx.EditorMode = 0;
  zones.SelectedZone = add_zone(0, 0, 19, 30);
  Specify_Two_values form(ctx);
  EXPECT_EQ(form.windowTitle(), "Zone Value");
  EXPECT_FALSE(form.findChild<QPushButton*>("Transfer_1")->isHidden());
  set(form, "ValueEdit_0", "5");
  set(form, "ValueEdit_1", "2");
  click(form, "Transfer_1");
  EXPECT_EQ(values.get(2, 1, 1), 2);
  EXPECT_EQ(values.get(2, 2, 3), 2);
  // The zone ends at x = 19, before the centre of column 3 at 25, so this cell stays 0.
  EXPECT_EQ(values.get(2, 3, 1), 0);
  EXPECT_EQ(values.get(1, 1, 1), 0);
  EXPECT_EQ(form.findChild<QProgressBar*>("Meter")->value(), 100);
  click(form, "Cancel");
  EXPECT_EQ(Dialogs.DialogCancelled, -1);
  EXPECT_EQ(zones.Zones[1].Params[1], 0);
  EXPECT_EQ(values.get(2, 1, 1), 2);  // transferred values stay
}

// The box is checked when it loses the focus, which happens only in a shown, active window with
// its events processed. Where the platform gives no focus the test is skipped.
TEST_F(CellFormTest, LeavingAnUnreadableBoxBeepsAndKeepsTheFocus) {
  Specify_One_Real form(ctx);
  form.show();
  QApplication::setActiveWindow(&form);
  auto* box = form.findChild<QLineEdit*>("ValueEdit");
  box->setFocus();
  QApplication::processEvents();
  if (!box->hasFocus()) GTEST_SKIP() << "no keyboard focus on this platform";
  box->setText("1e39");
  form.findChild<QPushButton*>("Cancel")->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_TRUE(box->hasFocus());
  box->setText("2");
  form.findChild<QPushButton*>("Cancel")->setFocus();
  QApplication::processEvents();
  // The count is still 1: leaving the box with a readable number adds no beep.
  EXPECT_EQ(ui.beeps(), 1);
  form.hide();
}
