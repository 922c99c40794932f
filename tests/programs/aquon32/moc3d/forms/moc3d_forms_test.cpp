/*
 * Works the MOC3D forms by object name, as a user would: type into boxes, commit table cells,
 * click a button, then look at the globals, the last message and the files on disk. The forms take
 * their contents from the global model, settings and particle positions when they are built, so a
 * test sets these up before constructing a form. An accepted OK stores the values, sets the menu
 * cell to 2 in the forms that have one, and sets DialogCancelled to 0. The run form at the end
 * also generates the input files.
 */
#include "aquon32/moc3d/forms/moc3d_forms.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <fstream>

#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_file.h"
#include "aquon32/flow_writer/run_state.h"
#include "aquon32/moc3d/forms/moc3d_run_form.h"
#include "aquon32/moc3d/writer/moc3d_run.h"
#include "aquon32/moc3d/dialogs/moc3d_dialogs.h"
#include "platform/profile.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"

namespace {

using aq_test::click;
using aq_test::set;
using aq_test::text;
namespace fs = std::filesystem;

// Binary mode keeps the CRLF line ends, which the particle file comparisons include. A file that
// cannot be opened reads as an empty string.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives every test a grid of 25 columns, 40 rows and 3 layers, with default MOC3D settings and no
// particle positions left over from an earlier test.
class Moc3dForms : public aq_test::FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    aq::Model.Record.NCOL = 25;
    aq::Model.Record.NROW = 40;
    aq::Model.Record.NLAY = 3;
    // -1 means that the input file on disk is current. Starting from it lets a test see a form
    // reset the flag to 0, which makes the next run write the file again.
    aq::Model.Flags.MOCMAIN = aq::Model.Flags.MOCCRCH = aq::Model.Flags.MOCOBS = -1;
    aq::Moc3dSettings = aq::Moc3dSettingsRecord{};
    aq::ParticlePositions = aq::Moc3dParticlePositions{};
    // The ini file has to exist before a form is confirmed, because the tests read the stored keys
    // back from it.
    ASSERT_TRUE(aq::Write_Model_File(aq::Model, aq::CurrentModel.ModelIniPath));
  }
  static QString cell(aq::forms::GridTable* t, int row, int column) {
    auto* item = t->item(row, column);
    return item ? item->text() : QString("<none>");
  }
  fs::path settings_file() const { return aq::Moc3d_Settings_Path(base); }
};

TEST_F(Moc3dForms, SubgridOpensOnTheWholeGridAndOkSavesTheSettingsFile) {
  aq::forms::Moc3d_sub form;
  // There is no settings file yet, so the bounds come from the grid: layers 1 to 3, rows 1 to 40,
  // columns 1 to 25.
  EXPECT_EQ(text(form, "ValueEdit_0"), " 1");
  EXPECT_EQ(text(form, "ValueEdit_1"), " 3");
  EXPECT_EQ(text(form, "ValueEdit_3"), " 40");
  EXPECT_EQ(text(form, "ValueEdit_5"), " 25");
  EXPECT_EQ(form.table()->rowCount(), 3);
  EXPECT_EQ(cell(form.table(), 2, 1), " 0");
  // The concentration outside: a comma is a point, a negative value refused.
  EXPECT_TRUE(form.table()->commit_text(1, 1, "2,5"));
  EXPECT_FALSE(form.table()->commit_text(2, 1, "-1"));
  EXPECT_EQ(last_message(), "Value must be >= 0");
  // Table rows count from 0 and layers from 1, so the commit in row 1 lands at index 2. It reaches
  // the settings in memory at once, before OK.
  EXPECT_EQ(aq::Moc3dSettings.OutsideConcentration[2], 2.5f);

  set(form, "ValueEdit_3", "41");
  click(form, "Command1_0");
  EXPECT_EQ(last_message(), "Valid range is 1 to 40");
  // A refused OK must not save anything, not even the concentration that memory already holds.
  EXPECT_FALSE(fs::exists(settings_file()));
  set(form, "ValueEdit_3", "30");
  set(form, "ValueEdit_4", "3");
  click(form, "Command1_0");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  EXPECT_EQ(aq::Model.Record.MenuState(8, 1), 2);
  EXPECT_EQ(aq::Model.Flags.MOCCRCH, 0);
  EXPECT_EQ(platform::Profile_Get_String("MOC3D", "LastRow", "", 20, aq::CurrentModel.ModelIniPath), "30");
  EXPECT_EQ(platform::Profile_Get_String("MOC3D", "FirstColumn", "", 20, aq::CurrentModel.ModelIniPath), "3");
  aq::Moc3dSettingsRecord saved;
  // Loading into a fresh record proves that the values went to the file and not just to the global
  // settings.
  aq::Load_Moc3d_Settings(saved, settings_file(), 25, 40, 3);
  EXPECT_EQ(saved.Subgrid, (aq::Moc3dSubgrid{1, 3, 1, 30, 3, 25}));
  EXPECT_EQ(saved.OutsideConcentration[2], 2.5f);
}

TEST_F(Moc3dForms, DispersionColumnsAreLockedWhileDispersionIsNotSimulated) {
  // Stands in for the box that asks for a single value. fill_column calls it further down, and the
  // expectations inside check the texts the form passes to it.
  aq::Services.OneValue = [](const std::string& caption, const std::string& prompt, const std::string& initial) {
    EXPECT_EQ(caption, "Retardation factor");
    EXPECT_EQ(prompt, "Retardation factor:");
    EXPECT_EQ(initial, "1");
    return std::optional<float>(2.5f);
  };
  aq::forms::moc3d_dispersion_reaction form;
  auto* table = form.table();
  EXPECT_EQ(table->rowCount(), 3);
  EXPECT_EQ(cell(table, 0, 4), " 1");
  EXPECT_EQ(text(form, "ValueEdit_0"), " 0");
  // The lock has to hold in two places: the item is not editable, and commit_text refuses the
  // value as well. The retardation in column 4 stays open, because it applies without dispersion
  // too.
  EXPECT_FALSE(table->item(0, 1)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(table->commit_text(0, 1, "3"));
  EXPECT_TRUE(table->commit_text(0, 4, "0"));  // a retardation of 0 is taken
  // Ticking the box unlocks the columns straight away, without reopening the form.
  form.findChild<QCheckBox*>("Check1")->setChecked(true);
  EXPECT_TRUE(table->item(0, 1)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(table->commit_text(0, 1, "0,5"));
  EXPECT_FALSE(table->commit_text(0, 2, "-1"));
  EXPECT_EQ(aq::Moc3dSettings.LongDispersivity[1], 0.5f);
  // Puts the 2.5 answered by the stub into the whole column, overwriting the 0 typed before. The
  // last row is checked here and again in the saved file as layer 3.
  form.fill_column(4);
  EXPECT_EQ(cell(table, 2, 4), " 2.5");

  set(form, "ValueEdit_0", "-1");
  click(form, "Command1_0");
  EXPECT_EQ(last_message(), "Value must be >= 0");
  // The refused OK must not mark the menu entry as done.
  EXPECT_NE(aq::Model.Record.MenuState(8, 2), 2);
  set(form, "ValueEdit_0", "0,01");
  click(form, "Command1_0");
  EXPECT_EQ(aq::Model.Record.MenuState(8, 2), 2);
  EXPECT_EQ(aq::Model.Flags.MOCMAIN, 0);
  aq::Moc3dSettingsRecord saved;
  aq::Load_Moc3d_Settings(saved, settings_file(), 25, 40, 3);
  EXPECT_EQ(saved.SimulateDispersion, -1);
  // A box and a table cell treat the comma differently: "0,01" typed into the box leaves the rate
  // at 0, while "0,5" in the cell above became 0.5.
  EXPECT_EQ(saved.DecayRate, 0.0f);
  EXPECT_EQ(saved.LayerRetardation[3], 2.5f);
}

TEST_F(Moc3dForms, FixedHeadZonesOfferTwoHundredRows) {
  aq::forms::Moc3d_cfix form;
  // The number of zones is fixed at 200 and does not follow the grid.
  EXPECT_EQ(form.table()->rowCount(), 200);
  EXPECT_EQ(cell(form.table(), 199, 0), "200");
  // Row 4 is zone 5, which is the index checked after loading.
  EXPECT_TRUE(form.table()->commit_text(4, 1, "2,5"));
  EXPECT_FALSE(form.table()->commit_text(5, 1, "-.1"));
  EXPECT_EQ(last_message(), "Value must be >= 0");
  click(form, "Command1_0");
  EXPECT_EQ(aq::Model.Record.MenuState(9, 3), 2);
  aq::Moc3dSettingsRecord saved;
  aq::Load_Moc3d_Settings(saved, settings_file(), 25, 40, 3);
  EXPECT_EQ(saved.FixedHeadZoneConc[5], 2.5f);
}

TEST_F(Moc3dForms, ParticleTableFollowsNptpndAndOkWritesTheParticleFile) {
  aq::forms::moc3d_particles form;
  EXPECT_EQ(text(form, "ValueEdit_0"), " 10000");
  EXPECT_EQ(text(form, "ValueEdit_1"), " .75");
  EXPECT_EQ(text(form, "ValueEdit_2"), " .02");
  EXPECT_EQ(text(form, "ValueEdit_3"), " 1");
  EXPECT_EQ(form.findChild<QComboBox*>("Combo1")->currentText(), "Linear");
  // The default NPTPND of 1 is positive and needs no custom positions, so the table starts without
  // rows.
  EXPECT_EQ(form.table()->rowCount(), 0);
  set(form, "ValueEdit_3", "4");
  // All three directions of this grid have more than one cell, so 4 is not in the list. The false
  // result tells the caller that the box was refused.
  EXPECT_FALSE(form.leave_nptpnd());
  EXPECT_EQ(last_message(), "Valid values are -200 to -1, 1, 8 or 27");
  set(form, "ValueEdit_3", "-3");
  EXPECT_TRUE(form.leave_nptpnd());
  // The table gets one row for each custom particle, so -3 gives three.
  ASSERT_EQ(form.table()->rowCount(), 3);
  EXPECT_EQ(cell(form.table(), 2, 0), "3");
  EXPECT_EQ(cell(form.table(), 2, 1), " 0");
  EXPECT_TRUE(form.table()->commit_text(0, 1, "0,25"));
  EXPECT_TRUE(form.table()->commit_text(0, 2, "-.25"));
  // 0.6 lies outside the cell, whose half width is 0.5. The refused value must not stay behind:
  // the second line of the file written below still holds zeros.
  EXPECT_FALSE(form.table()->commit_text(1, 3, "0.6"));
  EXPECT_EQ(last_message(), "Valid range is -0.5 to +0.5");
  // Typed and confirmed at once: OK checks the value against the grid too.
  set(form, "ValueEdit_3", "9");
  click(form, "Command1_0");
  EXPECT_EQ(last_message(), "Valid values are -200 to -1, 1, 8 or 27");
  EXPECT_NE(aq::Dialogs.DialogCancelled, 0);
  set(form, "ValueEdit_3", "-2");
  // The file follows the NPTPND that is confirmed and not the rows on show: with -2 it has two
  // lines, though the table was last filled for three.
  click(form, "Command1_0");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  EXPECT_EQ(read(aq::Particle_File_Path(base)), " .25 -.25  0\r\n 0  0  0\r\n");
  EXPECT_EQ(platform::Profile_Get_String("MOC3D Particles", "nptpnd", "", 20, aq::CurrentModel.ModelIniPath), "-2");
  EXPECT_EQ(aq::Model.Record.MenuState(9, 1), 2);
  EXPECT_EQ(aq::Model.Flags.MOCMAIN, 0);

  // The next opening reads the file; a positive NPTPND leaves it as it is.
  aq::ParticlePositions = aq::Moc3dParticlePositions{};
  aq::forms::moc3d_particles again;
  EXPECT_EQ(cell(again.table(), 0, 1), " .25");
  set(again, "ValueEdit_3", "8");
  click(again, "Command1_0");
  EXPECT_EQ(read(aq::Particle_File_Path(base)), " .25 -.25  0\r\n 0  0  0\r\n");
}

TEST_F(Moc3dForms, SolverOpensWithItsDefaultsAndOkSwitchesItOn) {
  aq::forms::MOC3D_CG1 form;
  EXPECT_EQ(form.findChild<QComboBox*>("Direction_index")->currentText(), "X, Y, Z");
  EXPECT_EQ(text(form, "ValueEdit_0"), " 1");
  EXPECT_EQ(text(form, "ValueEdit_1"), " 2");
  // The default tolerance of .00001 is shown in exponent form.
  EXPECT_EQ(text(form, "ValueEdit_2"), " 1E-05");
  EXPECT_EQ(text(form, "ValueEdit_3"), " 100");
  set(form, "ValueEdit_3", "40000");
  click(form, "Command1_0");
  EXPECT_EQ(last_message(), "Value must be > 0");
  set(form, "ValueEdit_3", "50");
  form.findChild<QComboBox*>("Direction_index")->setCurrentIndex(5);
  click(form, "Command1_0");
  // The list counts from 0 and IDIREC from 1, so entry 5 is stored as 6.
  EXPECT_EQ(aq::Model.MOC3DCG1.IDIREC, 6);
  EXPECT_EQ(aq::Model.Record.MenuState(9, 4), 2);
  EXPECT_EQ(platform::Profile_Get_String("MOC3DCG1", "MAXIT", "", 20, aq::CurrentModel.ModelIniPath), "50");
}

TEST_F(Moc3dForms, OutputControlShowsTheStoredChoicesAndARefusalBringsItsTab) {
  aq::forms::moc3d_outputcontrol form;
  EXPECT_TRUE(form.findChild<QCheckBox*>("Output_Terms_1")->isChecked());
  EXPECT_TRUE(form.findChild<QCheckBox*>("Output_Terms_2")->isChecked());
  EXPECT_TRUE(form.findChild<QCheckBox*>("Output_Terms_4")->isChecked());
  EXPECT_FALSE(form.findChild<QCheckBox*>("Output_Terms_5")->isChecked());
  EXPECT_FALSE(form.findChild<QCheckBox*>("Output_Terms_7")->isChecked());
  EXPECT_TRUE(form.findChild<QCheckBox*>("Output_Terms_8")->isChecked());
  EXPECT_FALSE(form.findChild<QCheckBox*>("Output_Terms_9")->isChecked());
  EXPECT_TRUE(form.findChild<QRadioButton*>("Option3_0")->isChecked());
  EXPECT_EQ(form.findChild<QComboBox*>("Combo1_1")->count(), 2);
  EXPECT_EQ(text(form, "Text1"), " 1E+30");
  EXPECT_EQ(text(form, "ValueEdit_2"), " 0");
  set(form, "ValueEdit_2", "40000");
  click(form, "Command1_0");
  EXPECT_EQ(last_message(), "Valid range is -32768 to 32767");
  // The refused box is on the third tab. The form switches to it so that the user sees the box the
  // message is about.
  EXPECT_EQ(form.tabs()->currentIndex(), 2);
  set(form, "ValueEdit_2", "0");
  form.findChild<QComboBox*>("Combo1_1")->setCurrentIndex(1);
  form.findChild<QCheckBox*>("Output_Terms_1")->setChecked(false);
  form.findChild<QRadioButton*>("Option4_1")->setChecked(true);
  set(form, "Text1", "-1");
  click(form, "Command1_0");
  const aq::Moc3dOutputControlSettings& oc = aq::Model.Moc3dOutputControl;
  // This list index is stored as it is, counting from 0, unlike the direction of the solver form.
  EXPECT_EQ(oc.VLISTINDEX, 1);
  EXPECT_EQ(oc.CSASCII, 0);
  EXPECT_EQ(oc.DOPTION, 1);
  // CINACT belongs to the general options of the model and not to the output control record, and
  // it may be negative. Its ini key is therefore in the OPTIONS section.
  EXPECT_EQ(aq::Model.OPTIONS.CINACT, -1.0f);
  EXPECT_EQ(aq::Model.Record.MenuState(8, 4), 2);
  EXPECT_EQ(platform::Profile_Get_String("OPTIONS", "CINACT", "", 20, aq::CurrentModel.ModelIniPath), "-1");
  EXPECT_EQ(platform::Profile_Get_String("Moc3d Output Control", "VLISTINDEX", "", 20, aq::CurrentModel.ModelIniPath),
            "1");
}

TEST_F(Moc3dForms, RunDialogListsItsRowsAndRefusesAMissingProgramOnlyWhenStarting) {
  aq::Dimension_Grid(aq::Grid, 25, 40);
  aq::Run = aq::FlowRunState{};
  aq::Programs = aq::ProgramSettings{};
  aq::Programs.ModflowVersion = "MODFLOW96";
  aq::forms::AboutRunningMoc3d form;
  ASSERT_EQ(form.grid()->rowCount(), 4);
  // The widget counts rows from 0 and InputFileTable from 1, so this row is entry 4 of the table
  // below.
  EXPECT_EQ(form.grid()->item(3, 1)->text(), "MOC3D Main Package");
  EXPECT_EQ(form.findChild<QWidget*>("MODFLOW_Version"), nullptr);
  // The form is never shown, so isVisible would be false for each widget. isVisibleTo tells
  // whether the widget would appear together with the form.
  EXPECT_FALSE(form.findChild<QWidget*>("Progress_Indicator")->isVisibleTo(&form));
  aq_test::set(form, "Moc3dpath", "/no/such/moc3d");
  // The note under the box says so before OK, and where to set it.
  auto* note = form.findChild<QLabel*>("Moc3dpathNotFound");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisibleTo(&form));
  // rfind with position 0 can match at the start of the text alone, so a result of 0 means that
  // the note begins with this sentence.
  EXPECT_EQ(note->text().toStdString().rfind("The Moc3d program /no/such/moc3d does not exist. Type its full path "
                                             "into \"Moc3d Program:\"",
                                             0),
            0u);
  aq_test::click(form, "OK");
  EXPECT_EQ(last_message(), "The user specified MOC3D program does not exist!");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
  // "mocmain.dat" is current (its flag -1): only "Regenerate all input
  // files " writes it again.
  EXPECT_EQ(aq::Run.InputFileTable[4].Generate, 0);
  form.findChild<QCheckBox*>("DoNotStart")->setChecked(true);
  form.findChild<QCheckBox*>("Check")->setChecked(true);
  // The program path is still wrong. An unchanged message count shows that nobody is bothered with
  // it when MOC3D is not to be started.
  const std::size_t shown = messages().size();
  aq_test::click(form, "OK");
  EXPECT_EQ(messages().size(), shown);
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  EXPECT_EQ(aq::Run.StartMOC3D, 0);
  // The flag is -1 again after the file was written, so a later run can leave the file as it is.
  EXPECT_EQ(aq::Model.Flags.MOCMAIN, -1);
  EXPECT_EQ(aq::Run.Moc3dMode, 0);
  EXPECT_TRUE(fs::exists(dir / "mocmain.dat"));
  EXPECT_TRUE(fs::exists(dir / "moc3d.nam"));
}

}  // namespace
