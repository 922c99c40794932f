/*
 * Fills in the cell dialogs for reaction and time-variant concentration data and checks which
 * values reach the layer cells. Each test sets the model options and the edit context first,
 * because the dialogs take their captions, enabled boxes and starting values from them. Boxes
 * count from 0 and value sets from 1, so ValueEdit_5 edits set 6. OK checks the enabled boxes
 * before storing, while a zone transfer writes cells at once. Cells are addressed as set, column,
 * row.
 */
#include "aquon32/mt3d/forms/transport_cell_forms.h"

#include "aquon32/mt3d/species_choice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "programs/aquon32/flow_dialogs/cell_fixture.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"
#include "programs/platform/qt_app.h"

namespace {

using aq_test::click;
using aq_test::set;

class TransportCellForms : public aq_test::CellFixture {
 protected:
  void SetUp() override {
    // Qt needs an application object before any widget is constructed.
    qt_app<QApplication>();
    CellFixture::SetUp();
    // The context holds a pointer to this store, so values saved by a dialog can be read back from
    // seven directly.
    ctx.LayerValues = &seven;
    ctx.EditList = {91, 401, 431, 461, 601, 1201, 96};
    ctx.CurrentColumn = 2;
    ctx.CurrentRow = 1;
    aq::Reset_Species(aq::Species);
  }
  // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so the signal
  // is sent by hand.
  static void choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  aq::DenseLayerCells seven{7, 4, 3};
};

bool enabled(QWidget& form, const QString& name) {
  auto* w = form.findChild<QWidget*>(name);
  // A name that matches no widget gives false, just as a disabled widget does.
  return w && w->isEnabled();
}

TEST_F(TransportCellForms, Mt3dmsReactionOptionsEnableTheSetsAndOkStoresIgetscOnlyFromType4) {
  seven.set(1, 2, 1, 1.5f);
  aq::Species.SorptionType = 4;
  // Stored before the form is built, so that its IGETSC box can open ticked.
  ASSERT_TRUE(aq::Write_Igetsc(1, aq::CurrentModel.ModelIniPath));
  aq::forms::MT3DMS_RCT1_CBC form(ctx);
  EXPECT_EQ(form.windowTitle(), "Chemical Reaction (MT3DMS)");
  EXPECT_EQ(aq_test::text(form, "ValueEdit_0"), " 1.5");
  auto* sorption = form.findChild<QComboBox*>("Sorption");
  auto* igetsc = form.findChild<QCheckBox*>("IGETSC");
  ASSERT_TRUE(sorption && igetsc);
  EXPECT_EQ(sorption->count(), 7);
  EXPECT_EQ(sorption->currentIndex(), 4);
  EXPECT_TRUE(igetsc->isChecked());
  EXPECT_TRUE(enabled(form, "ValueEdit_5"));
  EXPECT_EQ(form.findChild<QLabel*>("Label1_1")->text(), "Distribution Coefficient (Kd) [L^3/M]:");
  EXPECT_EQ(form.findChild<QLabel*>("Label1_2")->text(),
            "Mass transfer rate between dissolved and sorbed phases [1/T]:");
  EXPECT_TRUE(form.findChild<QPushButton*>("Transfer_0")->isHidden());  // cell by cell

  // The linear isotherm disables IGETSC and set 6; OK stores 0 although the
  // box is still ticked, and every set of the cell.
  choose(sorption, 1);
  EXPECT_FALSE(igetsc->isEnabled());
  EXPECT_FALSE(enabled(form, "ValueEdit_5"));
  EXPECT_FALSE(enabled(form, "ValueEdit_2"));
  set(form, "ValueEdit_5", "-7");  // disabled: not checked
  set(form, "ValueEdit_1", "0,25");
  click(form, "OK");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  EXPECT_EQ(aq::Read_Igetsc(aq::CurrentModel.ModelIniPath), 0);
  EXPECT_EQ(aq::Species.SorptionType, 1);
  // The comma in "0,25" is taken as the decimal separator, so set 2 receives 0.25.
  EXPECT_EQ(seven.get(2, 2, 1), 0.25f);
  EXPECT_EQ(seven.get(6, 2, 1), -7.0f);
  EXPECT_TRUE(messages().empty());
}

TEST_F(TransportCellForms, ANegativeEnabledValueIsRefusedWithItsBoxFocused) {
  // Isotherm 2 gives box 2 its Freundlich caption, and reaction 1 enables the rate boxes, so the
  // -1 typed below is checked.
  aq::Model.MTRCT2.ISOTHERM = 2;
  aq::Model.MTRCT2.REACTION = 1;
  ctx.EditList = {91, 92, 93, 94, 95};
  aq::forms::MTRCT2_CBC form(ctx);
  form.show();
  EXPECT_EQ(form.findChild<QLabel*>("Label1_2")->text(), "Freundlich exponent (a):");
  EXPECT_TRUE(enabled(form, "ValueEdit_4"));
  set(form, "ValueEdit_3", "-1");
  click(form, "OK");
  EXPECT_EQ(last_message(), "Value must be >= 0");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
  EXPECT_EQ(form.focusWidget(), form.findChild<QLineEdit*>("ValueEdit_3"));
  // The refused OK has stored nothing: set 4 of the cell is still 0.
  EXPECT_EQ(seven.get(4, 2, 1), 0.0f);
  // Without the reaction the rates are neither enabled nor checked.
  form.findChild<QCheckBox*>("reaction")->click();
  EXPECT_FALSE(enabled(form, "ValueEdit_3"));
  click(form, "OK");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  EXPECT_EQ(aq::Model.MTRCT2.REACTION, 0);
  // The same -1 is now stored, because disabling a box skips its check but not its storing.
  EXPECT_EQ(seven.get(4, 2, 1), -1.0f);
}

TEST_F(TransportCellForms, ZoneTransferWritesTheZonesCellsAndCancelKeepsThem) {
  // In this mode the dialog edits the selected zone and shows the transfer buttons, which stay
  // hidden when editing cell by cell.
  ctx.EditorMode = 2;
  zones.SelectedZone = add_zone(0, 0, 20, 30);
  aq::Species.SorptionType = 1;
  aq::forms::MT3DMS_RCT1_CBC form(ctx);
  EXPECT_FALSE(form.findChild<QPushButton*>("Transfer_0")->isHidden());
  set(form, "ValueEdit_0", "2.5");
  click(form, "Transfer_0");
  EXPECT_EQ(seven.get(1, 1, 3), 2.5f);
  // Column 1, row 3 lies in the zone and received 2.5; column 3, row 1 lies outside and keeps 0.
  EXPECT_EQ(seven.get(1, 3, 1), 0.0f);
  click(form, "Cancel");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
  // Cancel drops the value typed for the zone, whose parameter stays 0, but does not undo the
  // cells already transferred.
  EXPECT_EQ(zones.Zones[1].Params[1], 0.0f);
  EXPECT_EQ(seven.get(1, 1, 3), 2.5f);
}

TEST_F(TransportCellForms, TimeVariantConcentrationStoresAFlagOfZeroAndAnyConcentration) {
  ctx.LayerValues = &values;
  ctx.EditList = {54, 1031};
  aq::forms::TVSC_CBC form(ctx);
  EXPECT_EQ(form.windowTitle(), "Time-Variant Specified Concentration");
  EXPECT_TRUE(form.findChild<QPushButton*>("transfer_1")->isHidden());
  set(form, "ValueEdit_0", "0");
  set(form, "ValueEdit_1", "-5");
  click(form, "OK");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  EXPECT_EQ(values.get(2, 2, 1), -5.0f);
  // The concentration is also kept in EnteredValues, at the index of its set, 2.
  EXPECT_EQ(aq::CellValues.EnteredValues[2], -5.0f);
}

}  // namespace
