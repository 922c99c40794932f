/*
 * Checks the stress period dialog and its copy dialog, which record the user's choice in
 * TemporalData and the current period in Editor for the caller to act on. The fixture gives a
 * three-period model data for periods 1 and 3 but none for the current period 2, so both states
 * are on display. The copy step runs inside the main dialog, which stays open until it is closed
 * or another button ends it.
 */
#include "aquon32/flow_dialogs/forms/temporal_forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "aquon32/flow_dialogs/temporal_data.h"
#include "programs/aquon32/worksheet/editor_fixture.h"
#include "programs/platform/qt_app.h"

namespace {

using aq::Editor;
using aq::TemporalData;

class TemporalForms : public aq::test::EditorModelTest {
 protected:
  void SetUp() override {
    qt_app<QApplication>();
    EditorModelTest::SetUp();
    aq::Model.Record.NPER = 3;
    aq::Set_Edit_List(Editor, {12, 13, 291});
    Editor.CurrentDataType = 12;
    Editor.ZonesAllowed = -1;
    Editor.CurrentPeriod = 2;
    // TemporalData and its choices are globals that outlive a test, so they are cleared to keep
    // one test's choice out of the next.
    TemporalData = {};
    aq::TemporalDataChoices = {};
    fill(12, 1, 1, 1.0f);
    fill(12, 3, 1, 3.0f);
  }
  static void click(QWidget& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
};

TEST_F(TemporalForms, TheTableShowsThePeriodsAndItsButtonsEndTheDialog) {
  aq::forms::Transient_data form;
  QTableWidget* t = form.table();
  ASSERT_EQ(t->rowCount(), 3);
  EXPECT_EQ(t->currentRow(), 1);  // CurrentPeriod
  EXPECT_EQ(t->item(2, 0)->text(), "3");
  // The symbol for -1 marks a period with data, such as 3, and the one for 0 a period without,
  // such as 2.
  EXPECT_EQ(t->item(2, 1)->text(), aq::forms::Period_Data_Symbol(-1));
  EXPECT_EQ(t->item(1, 1)->text(), aq::forms::Period_Data_Symbol(0));
  EXPECT_EQ(t->item(2, 2)->text(), aq::forms::Period_Use_Symbol(-1));
  // With 0 for the key the use switches from -1 to -2, whereas a typed letter leaves it alone.
  form.change_use(2, 0);
  EXPECT_EQ(t->item(2, 2)->text(), aq::forms::Period_Use_Symbol(-2));
  form.change_use(2, Qt::Key_A);  // only beeps
  EXPECT_EQ(t->item(2, 2)->text(), aq::forms::Period_Use_Symbol(-2));

  // The button acts on the table's current row: row 2 is period 3, which becomes the editor's
  // current period.
  t->setCurrentCell(2, 0);
  click(form, "Edit_data");
  EXPECT_EQ(TemporalData.TemporalDataChoice, 1);
  EXPECT_EQ(Editor.CurrentPeriod, 3);
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(TemporalForms, CopyDataKeepsTheDialogOpenAndTheFrameEndsWithTheLastChoice) {
  aq::forms::Transient_data form;
  // The hook takes the place of the modal copy dialog, which would otherwise wait for input. The
  // source box comes filled with the current period, 2.
  form.show_copy_dialog = [] {
    aq::forms::CopyTransientData copy;
    copy.findChild<QLineEdit*>("ValueEdit_1")->setText("1");
    EXPECT_EQ(copy.findChild<QLineEdit*>("ValueEdit_0")->text(), " 2");
    copy.findChild<QPushButton*>("OK")->click();
  };
  click(form, "copy_button");
  EXPECT_EQ(TemporalData.CopyFromPeriod, 2);
  EXPECT_EQ(TemporalData.CopyToPeriod, 1);
  ASSERT_EQ(messages().size(), 1u);  // period 1 has data
  EXPECT_EQ(messages()[0], "Data for the stress period 1 already exists. Overwrite?");
  QCloseEvent close;
  // Closing the window keeps the last choice, so the code 2 left by the copy is what the caller
  // finds.
  QApplication::sendEvent(&form, &close);
  EXPECT_EQ(TemporalData.TemporalDataChoice, 2);
}

TEST_F(TemporalForms, TheCopyDialogRefusesPeriodsBeyondTheModel) {
  aq::forms::CopyTransientData copy;
  // The model has three periods, so 4 is refused while 3 itself is accepted below.
  copy.findChild<QLineEdit*>("ValueEdit_0")->setText("4");
  copy.findChild<QPushButton*>("OK")->click();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "The period number must be smaller than 3");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
  copy.findChild<QLineEdit*>("ValueEdit_0")->setText("3");
  // Rounded half to even, 2.5 becomes period 2.
  copy.findChild<QLineEdit*>("ValueEdit_1")->setText("2.5");
  copy.findChild<QPushButton*>("OK")->click();
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  EXPECT_EQ(TemporalData.CopyFromPeriod, 3);
  EXPECT_EQ(TemporalData.CopyToPeriod, 2);
}

}  // namespace
