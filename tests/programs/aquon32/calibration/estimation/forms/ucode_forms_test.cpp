/*
 * Drives the UCODE list dialog against a scripted user interface and checks what a user's edits
 * leave in memory, in the list file and in the log of messages. The form works on the process-wide
 * list, so the fixture resets that list and the dialog flags before each test, and a second form
 * built in the same test sees what the first one left there. The model folder is a temporary one.
 */
#include "aquon32/calibration/estimation/forms/ucode_list_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "aquon32/calibration/estimation/ucode_list_edit.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/platform/qt_app.h"

namespace fs = std::filesystem;

namespace {

class UcodeForm : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app<QApplication>();
    // The scripted interface is a member of the fixture and is registered by address, so TearDown
    // has to unregister it before the member is destroyed.
    platform::set_ui(&ui);
    aq::UcodeList = aq::UcodeParameters{};
    aq::Dialogs = aq::DialogFlags{};
  }
  void TearDown() override { platform::set_ui(nullptr); }
  void click(QWidget& w, const char* name) { w.findChild<QPushButton*>(name)->click(); }
  // The fixture does not create this file, so its existence after a click shows that the form has
  // saved.
  fs::path work() const { return dir.path() / "model.{P}"; }

  platform::ScriptedUi ui;
  aq_test::TempDir dir;
};

TEST_F(UcodeForm, CancelWritesNothingOkTakesTheOptionsAndTheCells) {
  {
    aq::forms::Ucode_list form(work());
    EXPECT_EQ(form.windowTitle(), "List of Calibration Parameters (UCODE)");
    EXPECT_EQ(form.table(0)->rowCount(), 150);
    EXPECT_EQ(form.table(2)->rowCount(), 15);
    EXPECT_EQ(form.table(2)->item(2, 0)->text(), "Maximum number of regression iterations (MAX-ITER)");
    EXPECT_TRUE(form.findChild<QRadioButton*>("DifferencingOption_0")->isChecked());
    EXPECT_TRUE(form.findChild<QRadioButton*>("Scale_Sensitivities_3")->isChecked());
    // Zero is refused with one beep and one message; the valid edit below must add neither to the
    // list in memory nor lose anything.
    form.table(2)->commit_text(0, 1, "0");
    EXPECT_EQ(ui.beeps(), 1);
    ASSERT_EQ(ui.logged(platform::UiRecord::Kind::Message).size(), 1u);
    EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message)[0].text, "Value must be > 0");
    // The cell holds a whole number: 2.6 is rounded, shows as 3 in the next form and is stored as
    // 3.
    form.table(2)->commit_text(2, 1, "2.6");
    form.findChild<QRadioButton*>("DifferencingOption_1")->setChecked(true);
    click(form, "Command1_1");
    EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
    EXPECT_FALSE(fs::exists(work()));
  }
  // The first form has gone with its block, so a value seen here can only have come through the
  // shared list.
  aq::forms::Ucode_list form(work());
  EXPECT_EQ(form.table(2)->item(2, 1)->text(), "3") << "an edit taken before Cancel stays in memory";
  form.findChild<QRadioButton*>("Scale_Sensitivities_2")->setChecked(true);
  form.findChild<QCheckBox*>("NoptCheck")->setChecked(true);
  click(form, "Command1_0");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  // Reading into a fresh record proves that the values come from the file and not from the shared
  // list.
  aq::UcodeParameters stored;
  ASSERT_EQ(aq::Load_Ucode_List(stored, work()), "");
  EXPECT_EQ(stored.Control.MAX_ITER, 3);
  EXPECT_EQ(stored.Control.SCALE_SENSITIVITIES, 2);
  EXPECT_EQ(stored.Control.NOPT, 1);
  // The buttons count from 0 and the stored value from 1: button 0, checked at the start, is
  // stored as 1.
  EXPECT_EQ(stored.Control.Differencing, 1) << "the change before Cancel was not taken";
}

// The lists belong to the model: Load... and Save... start in its folder.
TEST_F(UcodeForm, LoadAndSaveStartInTheModelFolder) {
  aq::CurrentModel = aq::Model_Identity((dir.path() / "model.aq5").string());
  aq::forms::Ucode_list form(work());
  form.show();
  QTest::mouseClick(form.findChild<QPushButton*>("Command1_4"), Qt::LeftButton);
  QTest::mouseClick(form.findChild<QPushButton*>("Command1_3"), Qt::LeftButton);
  // The identity is global and names a temporary folder, so it is cleared before the checks, where
  // a failing ASSERT would leave the test early.
  aq::CurrentModel = aq::ModelIdentity{};
  const auto opened = ui.logged(platform::UiRecord::Kind::OpenFile);
  const auto saved = ui.logged(platform::UiRecord::Kind::SaveFile);
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(opened[0].title, "UCODE Parameter list");
  EXPECT_EQ(opened[0].folder, dir.path().string());
  EXPECT_EQ(saved[0].folder, dir.path().string());
}

}  // namespace
