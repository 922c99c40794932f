// The information windows and the one-value box, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "aquon32/core/forms/information_windows.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/demo/demo_model.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/platform/qt_app.h"

namespace {

// Runs each test on a fresh demo model in a temporary folder. The windows work on the globals
// aq::CurrentModel and aq::Model, so both are set up before a window is built, and messages go to
// a scripted user interface that records them.
class InformationWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app<QApplication>();
    platform::set_ui(&ui_);
    ASSERT_EQ(aq::Write_Demo_Model(dir_.path()), "");
    // The identity comes first because the next step takes the path of the model file from it.
    aq::CurrentModel = aq::Model_Identity(dir_ / "DEMO.aq5");
    ASSERT_TRUE(aq::Read_Model_File(aq::CurrentModel.ModelIniPath, true));
  }
  void TearDown() override {
    // The scripted interface is a member of the fixture and is destroyed with it, so the global
    // pointer must be cleared here.
    platform::set_ui(nullptr);
    aq::CurrentModel = {};
  }
  aq_test::TempDir dir_;
  platform::ScriptedUi ui_;
};

TEST_F(InformationWindowsTest, ModelInformationShowsTheSummaryAndStoresAnEditedTitle) {
  aq::Model_information form;
  // The title is shown at its full stored length of 132 characters, padding included.
  EXPECT_EQ(form.Text1()->toPlainText().size(), 132);
  EXPECT_TRUE(form.Text2()->text().contains("Number of Rows: 10\r\n"));
  EXPECT_TRUE(form.Text2()->text().contains("Number of Layers: 2\r\n"));
  form.Text1()->setPlainText(QString(200, 'x'));  // the box holds 132 characters
  EXPECT_EQ(form.Text1()->toPlainText().size(), 132);
  // The line break is stored as a blank, since the title is a single line of the model file.
  form.Text1()->setPlainText("Demo\nwith two lines");
  form.Command1(0)->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // Reads the file into a separate object, so the check proves that the title reached the disk and
  // not just the global.
  aq::ModelSettings read = aq::Model_File_Defaults();
  ASSERT_TRUE(aq::Read_Model_File(read, aq::CurrentModel.ModelIniPath, true).ok);
  EXPECT_EQ(read.Record.DESCRIPTION, aq::Fixed_Description("Demo with two lines"));
}

TEST_F(InformationWindowsTest, CancelledModelInformationChangesNothing) {
  const std::string before = aq::Model.Record.DESCRIPTION;
  aq::Model_information form;
  form.Text1()->setPlainText("Another title");
  form.Command1(1)->click();
  EXPECT_EQ(aq::Model.Record.DESCRIPTION, before);
}

TEST_F(InformationWindowsTest, CellInformationShowsFileValuesAndDashesForMissingFiles) {
  // No value is being edited in this cell, so what is shown has to come from the files of the demo
  // model.
  aq::cell_info form(aq::File_Context(aq::CurrentModel.base(), aq::Model.Record), {5, 5, 1, 0, std::nullopt});
  EXPECT_EQ(form.Label2()->text(), "Cell position: [5, 5]");
  EXPECT_EQ(form.Text1(0)->text(), " 22.5");  // top of layer 1 in column 5
  EXPECT_EQ(form.Text1(3)->text(), "---");    // no initial concentration
  EXPECT_EQ(form.Text1(4)->text(), " .01");   // the clay lens
}

TEST_F(InformationWindowsTest, OneValueKeepsTheBoxOpenUntilANumberOfAtLeastZero) {
  aq::OneValue box;
  box.setWindowTitle("Period Length");
  box.Text1()->setText("-1");
  box.Command1(0)->click();
  // A refused value must neither accept the dialog nor clear the cancelled state:
  // OneValueCancelled stays -1 and becomes 0 once a number is accepted. The refusal gives exactly
  // one message and one beep.
  EXPECT_NE(box.result(), QDialog::Accepted);
  EXPECT_EQ(aq::OneValueState.OneValueCancelled, -1);
  ASSERT_EQ(ui_.logged(platform::UiRecord::Kind::Message).size(), 1u);
  EXPECT_EQ(ui_.logged(platform::UiRecord::Kind::Message)[0].text, "Value must be >= 0");
  EXPECT_EQ(ui_.beeps(), 1);

  // The same box is used again after the refusal. The comma is read as a decimal point, so 2,5
  // gives 2.5.
  box.Text1()->setText("2,5");
  box.Command1(0)->click();
  EXPECT_EQ(box.result(), QDialog::Accepted);
  EXPECT_EQ(aq::OneValueState.OneValueCancelled, 0);
  EXPECT_FLOAT_EQ(aq::OneValueState.OneValueResult, 2.5f);
}

TEST_F(InformationWindowsTest, OneValueClosedByItsFrameCountsAsCancel) {
  aq::OneValue box;
  // Neither button is pressed. The state is global and may still hold the 0 of an earlier accepted
  // box, so this way out has to leave -1 as well.
  box.show();
  box.close();
  EXPECT_EQ(aq::OneValueState.OneValueCancelled, -1);
}

TEST_F(InformationWindowsTest, AboutBoxShowsTheRelease) {
  aq::About_AQUON about;
  EXPECT_EQ(about.windowTitle(), "About Aquiverse");
  // The label is looked up by its object name, which therefore has to stay as it is.
  auto* release = about.findChild<QLabel*>("ReleaseName");
  ASSERT_NE(release, nullptr);
  EXPECT_EQ(release->text(), "Version 5.1.0");
}

}  // namespace
