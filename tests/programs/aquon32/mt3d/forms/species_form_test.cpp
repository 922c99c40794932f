/*
 * Drives the species grid with key presses, clicks and buttons, then checks the shared species
 * table, the choice state and the saved file. The form edits the globals directly, so each test
 * sets them before building it. Grid rows count from 0 and species from 1: row 1 is species 2. In
 * the data column, -1 is used, -2 is switched off and 0 is not entered.
 */
#include "aquon32/mt3d/forms/species_form.h"

#include <QKeyEvent>
#include <QTableWidget>
#include <QTest>

#include "aquon32/core/edit_session.h"
#include "aquon32/mt3d/species_choice.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"

namespace {

class SpeciesForm : public aq_test::FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    // These globals outlive a test, so they are reset here to keep one test's species or Edit
    // request out of the next.
    aq::Reset_Species(aq::Species);
    aq::SpeciesChoice = aq::SpeciesChoiceState{};
    aq::SpeciesChoice.SpeciesDataSet = int(aq::SpeciesDataSet::Well);
    aq::Editor = aq::EditSession{};
  }
  static void key(QTableWidget* grid, int row, int column, Qt::Key k, const QString& text) {
    // The cell is made current first because the key event carries no position of its own.
    grid->setCurrentCell(row, column);
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(grid, &press);
  }
  // Initialized while the fixture is constructed, before SetUp runs, so base must have its value
  // by then.
  std::filesystem::path file = base.string() + ".spe";
};

TEST_F(SpeciesForm, SpaceSwitchesDataBetweenUsedAndOffButNeverDataNotEntered) {
  aq::Species.Species[2].WellConc = -1;
  aq::forms::MT3DMS_Species form(file);
  QTableWidget* grid = form.grid();
  ASSERT_EQ(grid->rowCount(), 30);
  EXPECT_EQ(grid->item(29, 0)->text(), "30");
  key(grid, 1, 4, Qt::Key_Space, " ");
  EXPECT_EQ(aq::Species.Species[2].WellConc, -2);
  EXPECT_EQ(aq::SpeciesChoice.SpeciesChanged, -1);
  key(grid, 1, 4, Qt::Key_Space, " ");
  EXPECT_EQ(aq::Species.Species[2].WellConc, -1);
  // Data at 0: neither the space bar nor a click; a letter in Active does
  // nothing either.
  key(grid, 2, 4, Qt::Key_Space, " ");
  emit grid->cellClicked(2, 4);
  EXPECT_EQ(aq::Species.Species[3].WellConc, 0);
  key(grid, 2, 2, Qt::Key_A, "a");
  EXPECT_EQ(aq::Species.Species[3].Active, 0);
  emit grid->cellClicked(2, 2);
  EXPECT_EQ(aq::Species.Species[3].Active, -1);
  EXPECT_EQ(grid->item(2, 2)->text(), "yes");
}

TEST_F(SpeciesForm, EditChoosesTheCurrentRowAndWritesTheNamesCutTo80) {
  aq::forms::MT3DMS_Species form(file);
  QTableWidget* grid = form.grid();
  grid->item(4, 1)->setText(QString(90, 'n'));
  grid->setCurrentCell(4, 1);
  aq_test::click(form, "Command1_1");
  // Row 4 was current when Edit was clicked, which gives species 5.
  EXPECT_EQ(aq::Editor.CurrentSpecies, 5);
  EXPECT_EQ(aq::SpeciesChoice.SpeciesEditRequested, -1);
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  aq::SpeciesTable stored;
  ASSERT_EQ(aq::Read_Species_File(stored, file), "");
  EXPECT_EQ(stored.Species[5].name, std::string(80, 'n'));
}

TEST_F(SpeciesForm, TheWindowsCloseButtonIsCloseWithNoSpeciesChosen) {
  aq::Species.Species[1].Active = -1;
  aq::Species.Species[1].WellConc = -2;
  aq::SpeciesChoice.SpeciesEditRequested = -1;  // from an earlier Edit
  aq::forms::MT3DMS_Species form(file);
  form.show();
  form.close();
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  EXPECT_EQ(aq::SpeciesChoice.SpeciesEditRequested, 0);
  // Species 1 is active but its well data is switched off (-2), and the data still counts as
  // defined.
  EXPECT_EQ(aq::SpeciesChoice.SpeciesDataDefined, -1);
  EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
