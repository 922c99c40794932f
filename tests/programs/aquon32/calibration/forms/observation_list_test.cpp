// The boreholes and observations dialog offscreen: cells into the shared
// tables, the Ctrl key edits, Clear, Load and Save of the text tables, OK
// and Cancel with the model's borehole file.
#include "aquon32/calibration/forms/observation_list.h"

#include <QKeyEvent>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <fstream>

#include "aquon32/calibration/observation_tables.h"
#include "aquon32/core/side_file_io.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"

namespace {

using platform::UiRecord;

// The borehole file is filled from a separate table while the shared table starts blank, so what a
// form shows at opening must have come from the file.
class ObservationListForm : public aq_test::FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    table = std::make_unique<aq::BoreholeTable>();
    aq::BoreholeTable stored;
    stored.Boreholes[1].name = "B1      ";
    stored.Boreholes[1].Active = -1;
    stored.Observations[1].name = "B1      ";
    stored.Observations[1].Head = 4;
    stored.Option = 2;
    ASSERT_EQ(aq::Write_Borehole_File(stored, pol), "");
  }
  static void edit(QTableView* view, int row, int column, const QString& text) {
    // Goes through the model's edit role, so the text meets the model's own checks and can be
    // refused.
    view->model()->setData(view->model()->index(row, column), text, Qt::EditRole);
  }
  static QString shown(QTableView* view, int row, int column) {
    return view->model()->data(view->model()->index(row, column), Qt::DisplayRole).toString();
  }
  static void key(QTableView* view, int row, Qt::Key k, Qt::KeyboardModifiers m) {
    // The row keys act on the current row, so it is set before the key is sent.
    view->setCurrentIndex(view->model()->index(row, 1));
    QTest::keyClick(view, k, m);
  }
  // Initialised when the fixture is constructed, before SetUp runs, so base must already have its
  // value by then.
  std::filesystem::path pol = base.string() + ".pol";
  std::unique_ptr<aq::BoreholeTable> table;
};

// Grid rows count from 0 and table entries from 1, so the last rows, 9999 and 999, must land in
// entries 10000 and 1000. The option buttons are shifted the same way: Option 2 checks
// ObservationOption_1, and choosing ObservationOption_0 stores 1.
TEST_F(ObservationListForm, OpensFromTheBoreholeFileAndOkWritesItBackWithTheOption) {
  aq::forms::ObservationList form(*table, pol);
  // The cancelled state holds from the opening on; only OK turns it to 0, so closing in another
  // way counts as a cancel.
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
  QTableView* bores = form.grid(0);
  QTableView* obs = form.grid(1);
  ASSERT_EQ(bores->model()->rowCount(), 1000);
  ASSERT_EQ(obs->model()->rowCount(), 10000);
  EXPECT_EQ(shown(bores, 0, 1), "B1      ");
  EXPECT_EQ(shown(obs, 0, 3), "4");
  EXPECT_TRUE(form.findChild<QRadioButton*>("ObservationOption_1")->isChecked());

  edit(obs, 9999, 0, "W9");
  edit(obs, 9999, 1, "2,5");
  edit(bores, 999, 4, "12,75");
  form.findChild<QRadioButton*>("ObservationOption_0")->setChecked(true);
  aq_test::click(form, "Command1_0");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  aq::BoreholeTable back;
  ASSERT_EQ(aq::Read_Borehole_File(back, pol), "");
  EXPECT_EQ(back.Option, 1);
  // Names are padded with blanks to eight characters, and comparisons have to allow for that.
  EXPECT_EQ(back.Observations[10000].name, "W9      ");
  EXPECT_FLOAT_EQ(back.Observations[10000].Time, 2.5f);
  EXPECT_FLOAT_EQ(back.Boreholes[1000].Y, 12.75f);
}

// A refused cell keeps its old value and beeps. A negative time also brings a message, but the
// borehole cell only beeps, so the message count stays at 1.
TEST_F(ObservationListForm, RefusedCellsBeepAndOnlyTimeAndWeightExplain) {
  aq::forms::ObservationList form(*table, pol);
  QTableView* obs = form.grid(1);
  edit(obs, 0, 1, "-1");
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_EQ(last_message(), "Value must be >= 0");
  EXPECT_EQ(messages().back().icon, platform::Icon::Critical);
  EXPECT_EQ(shown(obs, 0, 1), "0");
  edit(form.grid(0), 0, 5, "99999");
  EXPECT_EQ(ui.beeps(), 2);
  EXPECT_EQ(messages().size(), 1u);
  // Cancel writes nothing: the edit stays in memory only.
  edit(form.grid(0), 0, 1, "CHANGED");
  form.reject();
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
  aq::BoreholeTable back;
  aq::Read_Borehole_File(back, pol);
  EXPECT_EQ(back.Boreholes[1].name, "B1      ");
  // The form edits the shared table directly: Cancel protects the file, but does not undo the
  // change in memory.
  EXPECT_EQ(table->Boreholes[1].name, "CHANGED ");
}

// Insert pushes the current row and those below it down by one and leaves a blank row; Delete
// pulls them up again. B1 therefore goes from entry 1 to 2 and back. With Shift held as well, the
// key does nothing.
TEST_F(ObservationListForm, CtrlInsertAndDeleteMoveRowsOtherModifiersDoNot) {
  aq::forms::ObservationList form(*table, pol);
  QTableView* bores = form.grid(0);
  bores->setFocus();
  key(bores, 0, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(table->Boreholes[1].name, "B1      ");
  key(bores, 0, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(table->Boreholes[2].name, "B1      ");
  EXPECT_EQ(shown(bores, 1, 1), "B1      ");
  EXPECT_EQ(shown(bores, 0, 1), "        ");
  key(bores, 0, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(table->Boreholes[1].name, "B1      ");
  QTableView* obs = form.grid(1);
  key(obs, 0, Qt::Key_Delete, Qt::ControlModifier);
  // Deleting the only observation leaves a name of blanks or nothing, so it is trimmed before the
  // test.
  EXPECT_TRUE(aq::Trim_Blanks(table->Observations[1].name).empty());
  // The space bar switches a borehole's active flag.
  bores->setCurrentIndex(bores->model()->index(0, 2));
  QTest::keyClick(bores, Qt::Key_Space);
  EXPECT_EQ(table->Boreholes[1].Active, 0);
}

TEST_F(ObservationListForm, ClearAsksLoadRefusesForeignFilesAndSaveWritesTheTable) {
  aq::forms::ObservationList form(*table, pol);
  // Answers and file choices are queued before the click, because the dialog asks for them while
  // the click is being handled.
  ui.queue_answer(platform::Answer::No);
  aq_test::click(form, "Clear_Button_1");
  EXPECT_EQ(table->Observations[1].name, "B1      ");
  ui.queue_answer(platform::Answer::Yes);
  aq_test::click(form, "Clear_Button_1");
  EXPECT_EQ(messages().back().text, "This will clear the Table of Observations. Continue?");
  EXPECT_TRUE(aq::Trim_Blanks(table->Observations[1].name).empty());

  const std::filesystem::path foreign = dir / "lower.obs";
  std::ofstream(foreign, std::ios::binary) << "aquon5000_obs_file\r\n 1 0 0 0 0\r\n 1 1 1 1 1 1 1 1 X\r\n";
  ui.queue_file(platform::FileChoice{foreign, 1});
  aq_test::click(form, "Load_Button_1");
  EXPECT_EQ(last_message(), "The file " + foreign.string() + " does not contain the observation data.");
  EXPECT_EQ(ui.beeps(), 1);

  // A colour that differs from the cleared one makes the round trip visible: Clear puts back
  // 12632256, and only a real load can bring 16777215 again.
  table->Boreholes[7].Colour = 16777215;
  const std::filesystem::path saved = dir / "b.BOR";
  ui.queue_file(platform::FileChoice{saved, 1});
  aq_test::click(form, "Save_Button_0");
  const auto save_dialogs = ui.logged(UiRecord::Kind::SaveFile);
  ASSERT_EQ(save_dialogs.size(), 1u);
  EXPECT_EQ(save_dialogs[0].title, "Save Boreholes As");
  // The saved file must equal the table's text exactly, not just load back to the same values.
  EXPECT_EQ(aq::Read_Whole_Text(saved).value_or(""), aq::Bore_Table_Text(*table));
  ui.queue_answer(platform::Answer::Yes);
  aq_test::click(form, "Clear_Button_0");
  EXPECT_EQ(table->Boreholes[7].Colour, 12632256);
  ui.queue_file(platform::FileChoice{saved, 1});
  aq_test::click(form, "Load_Button_0");
  EXPECT_EQ(table->Boreholes[7].Colour, 16777215);
  EXPECT_EQ(table->Boreholes[1].name, "B1      ");
}

}  // namespace
