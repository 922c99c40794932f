/*
 * Tests the transport settings dialogs: advection, GCG solver, output control, dispersion and
 * chemical reaction. A test sets up the model or a data file, builds a dialog, edits its boxes or
 * table, and then looks at the model globals, the saved file and the last message. The dialogs
 * differ in when they store: an advection table value reaches the model at once, while solver
 * settings and dispersion values wait for OK. Table rows and columns count from 0, and layers from
 * 1. commit_text returns false when an entry is refused or its cell is locked.
 */
#include "aquon32/mt3d/forms/transport_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QApplication>
#include <QFocusEvent>
#include <QTest>

#include <fstream>
#include <utility>

#include "aquon32/core/model_file.h"
#include "platform/profile.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"

namespace {

using aq_test::click;
using aq_test::set;

class TransportForms : public aq_test::FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    // The dispersion table has one row per layer, so this gives it three.
    aq::Model.Record.NLAY = 3;
  }
  static QString cell(aq::forms::GridTable* t, int row, int column) {
    auto* item = t->item(row, column);
    // A cell without an item gives a marker text, so a comparison fails with a readable message
    // instead of dereferencing null.
    return item ? item->text() : QString("<none>");
  }
};

TEST_F(TransportForms, AdvectionTableFollowsTheSchemeAndTheTvdSchemeNeedsNoParameter) {
  // The argument selects the program: false for MT3D, true for MT3DMS, whose settings are stored
  // in section MT3DMSADV1.
  aq::forms::AdvectionForm mt3d(false);
  EXPECT_EQ(mt3d.findChild<QComboBox*>("Solution")->currentIndex(), 3);
  EXPECT_EQ(mt3d.findChild<QComboBox*>("trackingAlgorithm")->currentIndex(), 2);
  EXPECT_EQ(mt3d.table()->rowCount(), 13);
  // Choosing a scheme rebuilds the table: the thirteen rows of scheme 3 shrink to the Courant
  // number alone.
  mt3d.choose_scheme(0);
  EXPECT_EQ(mt3d.table()->rowCount(), 1);
  EXPECT_EQ(cell(mt3d.table(), 0, 0), "Courant number (PERCEL)");
  EXPECT_FALSE(mt3d.findChild<QComboBox*>("trackingAlgorithm")->isEnabled());
  EXPECT_EQ(aq::Model.MT3DADV1.MIXELM, 0);
  // A table value changes the setting at once; a negative one is refused.
  EXPECT_TRUE(mt3d.table()->commit_text(0, 1, "0,5"));
  EXPECT_EQ(aq::Model.MT3DADV1.PERCEL, 0.5f);
  EXPECT_FALSE(mt3d.table()->commit_text(0, 1, "-1"));
  EXPECT_EQ(aq::Model.MT3DADV1.PERCEL, 0.5f);

  aq::forms::AdvectionForm ms(true);
  EXPECT_EQ(ms.table()->rowCount(), 12);
  ms.choose_scheme(4);
  EXPECT_EQ(ms.table()->rowCount(), 1);
  EXPECT_EQ(cell(ms.table(), 0, 0), "No parameter required");
  EXPECT_FALSE(ms.table()->isEnabled());
  EXPECT_FALSE(ms.findChild<QComboBox*>("weighting")->isEnabled());
  click(ms, "OK");
  // The stored number is not the list position: position 4 is written as -1, and reopening the
  // form must turn -1 back into position 4.
  EXPECT_EQ(platform::Profile_Get_String("MT3DMSADV1", "MIXELM", "", 20, aq::CurrentModel.ModelIniPath), "-1");
  aq::forms::AdvectionForm again(true);
  EXPECT_EQ(again.findChild<QComboBox*>("Solution")->currentIndex(), 4);
}

TEST_F(TransportForms, GcgRefusesAndStoresOnlyOnOk) {
  aq::forms::MT3DMS_GCG1 form;
  EXPECT_EQ(aq_test::text(form, "ValueEdit_1"), " 50");
  set(form, "ValueEdit_0", "40000");
  click(form, "Command1_0");
  EXPECT_EQ(last_message(), "Value must be > 0");
  // MenuState 2 marks the package as set, so a refused OK must not reach it.
  EXPECT_NE(aq::Model.Record.MenuState(15, 14), 2);
  set(form, "ValueEdit_0", "3");
  form.findChild<QComboBox*>("preconditioner")->setCurrentIndex(2);
  click(form, "Command1_0");
  EXPECT_EQ(aq::Model.MT3DMSGCG1.MXITER, 3);
  // List positions count from 0 and ISOLVE from 1, so position 2 is stored as 3.
  EXPECT_EQ(aq::Model.MT3DMSGCG1.ISOLVE, 3);
  EXPECT_EQ(aq::Model.Record.MenuState(15, 14), 2);
}

TEST_F(TransportForms, OutputControlCountKeepsTimesAndOkWritesTheFile) {
  { std::ofstream(base.string() + ".prs", std::ios::binary) << " 3 \r\n 10\r\n 20\r\n 30\r\n"; }
  aq::forms::MT3D_OC form;
  EXPECT_EQ(form.table()->rowCount(), 3);
  EXPECT_EQ(cell(form.table(), 2, 1), "30");
  set(form, "valueEdit_0", "5");
  form.findChild<QCheckBox*>("Output_Terms_0")->setChecked(true);
  click(form, "OK_Button");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  // Raising the count from 3 to 5 keeps the three times and appends zeros. The file then starts
  // with the new count and has one time per line.
  EXPECT_EQ(form.times().TIMPRS, (std::vector<float>{10, 20, 30, 0, 0}));
  std::ifstream in(base.string() + ".prs", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text, " 5 \r\n 10\r\n 20\r\n 30\r\n 0\r\n 0\r\n");
  EXPECT_EQ(aq::Model.OutputControl.IFMTCN, 1);
  // A time of 0 in the table is refused with the total time in the message.
  aq::forms::MT3D_OC second;
  EXPECT_FALSE(second.table()->commit_text(0, 1, "0"));
  // rfind with position 0 matches only at the start of the message, so the upper limit after it
  // may vary.
  EXPECT_EQ(last_message().rfind("Valid range is 1 to", 0), 0u);
}

// On a desktop a refusal's box takes the focus from the field the user
// went on to, and another window's activation takes it from the dialog:
// neither refuses a field. The field the user left is refused once.
class FocusTakingUi : public platform::ScriptedUi {
 public:
  // The field that loses the focus when the next message box opens; null means none.
  QWidget* takes_from = nullptr;
  platform::Answer message_box(const platform::Message& message) override {
    // The pointer is cleared before the event is sent. If handling that event opened another box,
    // it would find null and not send the event again.
    if (QWidget* field = std::exchange(takes_from, nullptr)) {
      QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
      QApplication::sendEvent(field, &out);
    }
    return ScriptedUi::message_box(message);
  }
};

TEST_F(TransportForms, OutputControlRefusesTheFieldTheUserLeftNotOneWhoseFocusABoxTook) {
  aq::forms::MT3D_OC form;
  form.show();
  FocusTakingUi boxes;
  // Messages go to this local object from here on, so the fixture's own must be put back before
  // boxes is destroyed.
  platform::set_ui(&boxes);
  set(form, "valueEdit_2", "5");  // THKMIN: 0 to 1
  set(form, "valueEdit_3", "0");  // NPRMAS: 1 or more
  QWidget* thkmin = form.findChild<QWidget*>("valueEdit_2");
  QWidget* nprmas = form.findChild<QWidget*>("valueEdit_3");
  // The window loses the activation with a wrong value in a field.
  QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  // sendEvent delivers the event before it returns, so the log can be checked at once, without a
  // real focus change.
  QApplication::sendEvent(thkmin, &away);
  EXPECT_TRUE(boxes.logged(platform::UiRecord::Kind::Message).empty());
  // Tab from THKMIN to NPRMAS: THKMIN is refused, and the box takes the
  // focus from NPRMAS.
  boxes.takes_from = nprmas;
  QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(thkmin, &tab);
  const auto shown = boxes.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(shown.size(), 1u);
  // The range belongs to THKMIN, the field that was left. NPRMAS also holds a wrong value, but
  // losing the focus to the box must not report it.
  EXPECT_EQ(shown[0].text, "Valid range is 0 to 1");
  platform::set_ui(&ui);
}

TEST_F(TransportForms, DispersionCancelLeavesTheFileAndOkWritesIt) {
  const auto file = aq::Dispersion_File_Path(base);
  {
    // The inner block destroys the cancelled form, so the second one has to load its values anew.
    // With no file written, the 1.5 typed here is gone.
    aq::forms::MTDSP1_Form form;
    EXPECT_EQ(form.table()->rowCount(), 3);
    EXPECT_TRUE(form.table()->commit_text(0, 1, "1,5"));
    EXPECT_FALSE(form.table()->commit_text(0, 2, "-0,5"));
    EXPECT_EQ(last_message(), "Value must be >= 0");
    click(form, "Cancel");
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  aq::forms::MTDSP1_Form form;
  EXPECT_EQ(cell(form.table(), 0, 1), ".1");  // the defaults again
  click(form, "OK");
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
}

TEST_F(TransportForms, ReactionTableCaptionsAndLockedColumnsFollowTheChoices) {
  aq::forms::MTRCT1_Form form;
  auto* table = form.table();
  EXPECT_EQ(form.findChild<QComboBox*>("Sorption")->currentIndex(), 1);
  EXPECT_TRUE(form.findChild<QCheckBox*>("reaction")->isChecked());
  EXPECT_EQ(table->horizontalHeaderItem(2)->text(), "Kd");
  EXPECT_EQ(table->horizontalHeaderItem(3)->text(), "SP2");
  // With sorption choice 1 the table uses Kd but not SP2, so column 3 takes no entry.
  EXPECT_FALSE(table->commit_text(0, 3, "1"));  // SP2 is locked
  // Unlike the dispersion values, a rate may be negative.
  EXPECT_TRUE(table->commit_text(0, 4, "-1"));
  form.findChild<QCheckBox*>("reaction")->click();
  EXPECT_EQ(form.findChild<QLabel*>("Label2")->text(), "RC1 and RC2 are not used.");
  // Clearing the reaction box locks the rate columns without clearing them, so layer 1 keeps the
  // -1 entered before.
  EXPECT_FALSE(table->commit_text(0, 4, "2"));
  EXPECT_EQ(aq::Reaction.RC1[1], -1.0f);  // kept, and still written
  click(form, "OK");
  EXPECT_EQ(aq::Model.Record.MenuState(13, 14), 2);
  EXPECT_EQ(aq::Reaction.ReactionSwitch, 0);
}

}  // namespace
