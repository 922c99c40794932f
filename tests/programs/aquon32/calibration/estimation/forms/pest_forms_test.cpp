/*
 * Drives the PEST parameter list dialog and the PEST run dialog through their named child widgets,
 * with a scripted user interface that records messages and answers file choices. The dialogs take
 * their input from the aq globals and leave their results there, so a test sets the globals first,
 * then builds the form, clicks, and reads the globals, the messages or the written files. OK and
 * Cancel are told apart by aq::Dialogs.DialogCancelled, which is 0 after an accepted OK and -1
 * otherwise. File generation sits behind a hook that the fixture replaces, so that clicking OK in
 * the run dialog starts no real generation.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <tuple>

#include "aquon32/calibration/estimation/forms/pest_list_form.h"
#include "aquon32/calibration/estimation/forms/pest_run_form.h"
#include "aquon32/calibration/estimation/pest_list_edit.h"
#include "aquon32/calibration/estimation/pest_run.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/time_table.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/core/zones.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "aquon32/flow_writer/run_state.h"
#include "platform/scripted_ui.h"
#include "platform_widgets/fit_to_text.h"
#include "programs/aquon32/flow_writer/flow_model.h"
#include "programs/aquon32/flow_writer/isolated_settings.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"
#include "programs/platform/qt_app.h"
#include "programs/platform_widgets/whole_columns.h"
#include "programs/aquon32/flow_writer/session_model.h"

namespace fs = std::filesystem;

namespace {

namespace cells = aq::cells;

using aq_test::child;
using aq_test::click;

// GoogleTest builds a new fixture for each test, so the message log and the model start afresh.
// The aq globals outlive it, which is why SetUp resets those the dialogs use; a new test that
// relies on another global has to reset that one too.
class PestForms : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs the application object before the first widget is made, so this comes ahead of
    // everything else.
    qt_app<QApplication>();
    platform::set_ui(&ui);
    aq::test::Open_As_Session_Model(f);
    aq::PestList = aq::PestParameters{};
    aq::CurrentZones = aq::ZoneTable{};
    aq::Run = aq::FlowRunState{};
    aq::Dialogs = aq::DialogFlags{};
    aq::Programs = aq::ProgramSettings{};
    aq::Programs.ModflowVersion = "MODFLOW96";
    // The two program paths are named here but no file is created for them. Tests start with both
    // programs missing and create them with touch() when they need them.
    aq::Programs.ModflowProgram = (f.dir.path() / "mf96").string();
    aq::Programs.PestProgram = (f.dir.path() / "pest").string();
    // Reports that nothing was generated. Tests that must know whether generation was reached put
    // their own lambda here after SetUp.
    aq::forms::Generate_Pest_Files_Hook = [] { return false; };
  }
  void TearDown() override {
    // Puts the real generator back, so that the replacement, which may capture a finished test's
    // local variables by reference, is not left behind.
    aq::forms::Generate_Pest_Files_Hook = aq::forms::Generate_Open_Model_Pest_Files;
    aq::CurrentModel = aq::ModelIdentity{};
    platform::set_ui(nullptr);
  }
  std::vector<platform::UiRecord> messages() const { return ui.logged(platform::UiRecord::Kind::Message); }
  // The file that the list dialog is opened on. It does not exist until OK or Save_Pest_List
  // writes it, and two tests use that to tell whether a click wrote anything.
  fs::path work() const { return f.dir.path() / "model.{P}"; }
  // A program file that may be run: the run dialogs note one that may not.
  void touch(const char* name) {
    std::ofstream(f.dir.path() / name) << "x";
    // Writing the file does not make it executable, so the permission is set separately. A test
    // that needs a file that is there but cannot be run writes it directly instead of calling
    // this.
    std::filesystem::permissions(f.dir.path() / name, std::filesystem::perms::owner_all);
  }

  platform::ScriptedUi ui;
  aq::test::FlowModel f{3, 2, 1};
};

// ------------------------------------------------------------------ Pest_list

TEST_F(PestForms, ANewListShowsItsDefaultsAndTheZonesParameterIsCurrent) {
  aq::CurrentZones.ZoneCount = 2;
  aq::CurrentZones.SelectedZone = 2;
  // The selected zone's value is taken as a parameter number. Value 12 means parameter 12, and
  // since table rows count from 0 the current row must be 11.
  aq::CurrentZones.Zones[2].Value = 12;
  aq::forms::Pest_list form(work());
  EXPECT_EQ(form.windowTitle(), "List of Calibration Parameters (PEST)");
  EXPECT_EQ(form.table(0)->rowCount(), 150);
  EXPECT_EQ(form.table(1)->rowCount(), 150);
  EXPECT_EQ(form.table(2)->rowCount(), 20);
  EXPECT_EQ(form.table(3)->rowCount(), 15);
  EXPECT_EQ(form.table(0)->item(149, aq::kPARGP)->text(), "1");
  EXPECT_EQ(form.table(0)->item(0, aq::kParSCALE)->text(), "1");
  EXPECT_EQ(form.table(0)->item(0, aq::kParActive)->checkState(), Qt::Unchecked);
  EXPECT_EQ(form.table(1)->item(0, aq::kDERINC)->text(), ".01");
  EXPECT_EQ(form.table(3)->item(9, 0)->text(), "NOPTMAX");
  EXPECT_EQ(form.table(3)->item(9, 1)->text(), "25");
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(child<QCheckBox>(form, QString("PestOutput_%1").arg(i))->isChecked(), i < 3) << i;
  EXPECT_EQ(form.table(0)->currentRow(), 11);
}

TEST_F(PestForms, TheListOpensWithEveryTabAndColumnWholeAndFifteenRowsInView) {
  aq::forms::Pest_list form(work());
  form.show();
  EXPECT_EQ(form.size(), platform::Size_On_Screen(form, form.sizeHint())) << "opens at the size it asks for";
  // The limit to the screen has been checked above; from here on the columns and rows are measured
  // at the full size the form asks for.
  form.resize(form.sizeHint());  // the test screen is smaller than a desktop's
  QApplication::processEvents();
  auto* tabs = child<QTabWidget>(form, "SSTab1");
  EXPECT_GE(tabs->tabBar()->width(), tabs->tabBar()->sizeHint().width()) << "a tab caption is cut";
  for (int t = 0; t < 4; ++t) {
    SCOPED_TRACE(t);
    // Qt lays out the page of a tab widget when it becomes current, so each table is measured
    // after its tab is selected and the pending events are handled.
    tabs->setCurrentIndex(t);
    QApplication::processEvents();
    const QTableWidget& table = *form.table(t);
    EXPECT_TRUE(Shows_Every_Column_Whole(table));
    // The smaller of 15 and the row count has to fit. The table on the last tab has exactly 15
    // rows and so must show them all.
    EXPECT_GE(table.viewport()->height(), std::min(15, table.rowCount()) * table.rowHeight(0));
  }
}

// A prior information equation typed or loaded is read whole: its column
// grows to it instead of keeping the width of its caption.
TEST_F(PestForms, APriorEquationWidensItsColumnToBeReadWhole) {
  aq::forms::Pest_list form(work());
  form.show();
  form.resize(form.sizeHint());
  auto* tabs = child<QTabWidget>(form, "SSTab1");
  tabs->setCurrentIndex(2);
  QApplication::processEvents();
  aq::forms::GridTable& table = *form.table(2);
  const QString equation = "1.0 * log(hk_1) + 0.5 * log(hk_2) = 1.25E+00 3.0 regul";
  ASSERT_TRUE(table.commit_text(0, aq::kPriorEquation, equation));
  EXPECT_EQ(table.item(0, aq::kPriorEquation)->text(), equation);
  EXPECT_GE(table.columnWidth(aq::kPriorEquation), table.fontMetrics().horizontalAdvance(equation));

  // The same for a list loaded from a file.
  aq::PestList.Priors[2].equation = (equation + " + 2.0 * log(hk_3)").toStdString();
  // The equation was put straight into the list in memory, past the table's own editing, so the
  // table has to be told to show it. The text is longer than the first one, so the width reached
  // by the earlier edit would not be enough.
  table.redisplay();
  EXPECT_GE(table.columnWidth(aq::kPriorEquation), table.fontMetrics().horizontalAdvance(equation + " + 2.0 * log(hk_3)"));
}

TEST_F(PestForms, OkWritesTheWorkingCopyCancelLeavesItAndTheOptionsGoIn) {
  {
    aq::forms::Pest_list form(work());
    // The comma counts as a decimal sign: the stored value is checked as 2.5 further down.
    form.table(0)->commit_text(0, aq::kPARVAL1, "2,5");
    form.table(3)->commit_text(9, 1, "0.4");  // refused
    EXPECT_EQ(ui.beeps(), 1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "Value must be > 0");
    EXPECT_EQ(form.table(3)->item(9, 1)->text(), "25");
    click(form, "Command1_1");
    // Cancel withholds the file but does not undo the edit in aq::PestList. The second form opens
    // on that same list, and its OK is what writes the 2.5.
    EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
    EXPECT_FALSE(fs::exists(work()));
  }
  {
    aq::forms::Pest_list form(work());
    // These two boxes feed the control section: clearing PestOutput_0 gives ICOV 0, and ticking
    // PestOutput_3 gives RSTFLE -1.
    child<QCheckBox>(form, "PestOutput_0")->setChecked(false);
    child<QCheckBox>(form, "PestOutput_3")->setChecked(true);
    click(form, "Command1_0");
    EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  }
  aq::PestParameters stored;
  // Reads into a separate object, so the checks below see what is on disk and not the list in
  // memory.
  ASSERT_EQ(aq::Load_Pest_List(stored, work()), "");
  EXPECT_FLOAT_EQ(stored.Parameters[1].PARVAL1, 2.5f) << "an edit taken before Cancel stays in memory";
  EXPECT_EQ(stored.Control.ICOV, 0);
  EXPECT_EQ(stored.Control.RSTFLE, -1);
  EXPECT_EQ(stored.Control.NOPTMAX, 25);
}

TEST_F(PestForms, OkStopsOnAnActiveParameterTiedToATiedParent) {
  auto& p = aq::PestList.Parameters;
  // Parameter 40 is tied to parameter 1, which is itself fixed. Both are active, and the message
  // asked for below covers tied and fixed parents alike.
  p[1].Active = -1, p[1].PARTRANS = aq::kPartransFixed;
  p[40].Active = -1, p[40].PARTRANS = aq::kPartransTied, p[40].PARTIED = 1;
  ASSERT_EQ(aq::Save_Pest_List(aq::PestList, work()), "");
  // The file exists already, so its existence proves nothing; the unchanged write time shows that
  // the refused OK left it alone.
  const auto before = fs::last_write_time(work());
  aq::forms::Pest_list form(work());
  // Starts on another tab, so that the jump back to the parameter table can be seen.
  form.tabs()->setCurrentIndex(4);
  click(form, "Command1_0");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "The 'parent parameter' must not be a tied or fixed parameter.");
  EXPECT_EQ(form.tabs()->currentIndex(), 0);
  // The row of the offending child, not of its parent: parameter 40 is row 39.
  EXPECT_EQ(form.table(0)->currentRow(), 39);
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
  EXPECT_EQ(fs::last_write_time(work()), before);
}

TEST_F(PestForms, LoadReplacesTheListAndSaveWritesIt) {
  aq::PestParameters other;
  other.Parameters[3].PARVAL1 = 9;
  other.Control.IEIG = 0;
  ASSERT_EQ(aq::Save_Pest_List(other, f.dir.path() / "other.pes"), "");
  aq::forms::Pest_list form(work());
  // The scripted interface hands out queued answers, so the file choice must be queued before the
  // button that asks for it is clicked.
  ui.queue_file(platform::FileChoice{f.dir.path() / "other.pes"});
  click(form, "Command1_4");
  // Parameter 3 is shown in row 2, because the list counts from 1 and the table from 0.
  EXPECT_EQ(form.table(0)->item(2, aq::kPARVAL1)->text(), "9");
  EXPECT_FALSE(child<QCheckBox>(form, "PestOutput_2")->isChecked());
  ui.queue_file(platform::FileChoice{f.dir.path() / "copy.pes"});
  click(form, "Command1_3");
  aq::PestParameters copy;
  // Neither OK nor Cancel was clicked: the save button writes the list by itself, with the value
  // that the load brought in.
  ASSERT_EQ(aq::Load_Pest_List(copy, f.dir.path() / "copy.pes"), "");
  EXPECT_EQ(copy.Parameters[3].PARVAL1, 9);
}

// ----------------------------------------------------------- AboutRunningPEST

TEST_F(PestForms, RunTableListsPackagesWithTemplatesAndTransientRowsOnlyWhenTransient) {
  aq::MenuState& m = aq::Model.Record.MenuState;
  for (auto c : {cells::Drain, cells::InterbedStorage, cells::TimeVariantHead, cells::Recharge, cells::Sip})
    m(c.i, c.j) = 2;
  // The trailing slash is counted in, so that substr leaves the bare file name. It cuts the front
  // of the entry alone; where an entry holds two names, the second already stands without the
  // folder.
  const std::string folder = f.dir.path().string() + "/";
  // The form is built anew for each mode, because the run table is filled when the form is made.
  // Mode 2 is the transient one.
  for (std::int16_t mode : {1, 2}) {
    aq::Model.OPTIONS.SIMULATION_MODE = mode;
    aq::forms::AboutRunningPEST form;
    std::vector<std::string> rows;
    // The run table counts from 1; InputFileCount is its last used row.
    for (int i = 1; i <= aq::Run.InputFileCount; ++i)
      rows.push_back(aq::Run.InputFileTable[static_cast<std::size_t>(i)].Description + " | " +
                     aq::Run.InputFileTable[static_cast<std::size_t>(i)].DestinationFile.substr(folder.size()));
    std::vector<std::string> expected{"Basic Package | bas.dat", "Block-Centered Flow (BCF1,2) | bcf.dat; bcftpl.dat",
                                      "Output Control | oc.dat", "Drain | drn.dat; drntpl.dat"};
    // The two transient rows belong between Drain and Recharge. The vectors are compared in order,
    // so a row in the wrong place fails as well as a missing one.
    if (mode == 2) {
      expected.push_back("Interbed Storage | ibs1.dat");
      expected.push_back("Time-Variant Specified-Head | chd1.dat");
    }
    expected.push_back("Recharge | rch.dat; rchtpl.dat");
    expected.push_back("Solver - SIP1 | sip.dat");
    EXPECT_EQ(rows, expected) << mode;
  }
}

TEST_F(PestForms, RunVersionChangeTicksEveryRowAndCancelRestores) {
  // The MODFLOW program stored for another version.
  aq::ProgramSettings other;
  other.ModflowVersion = "AQUON 4.X";
  other.ModflowProgram = "/opt/aquon4/modflow";
  aq::SettingsGroups g;
  // Limits the save to the program settings; the other groups are not selected.
  g.programs = true;
  aq::Save_Settings(other, aq::MainWindowSettings, g);
  // With these flags set, the first three rows start with Generate at 0. The -1 seen later can
  // then come only from the change of version.
  aq::Model.Flags.BAS1 = aq::Model.Flags.BCF = aq::Model.Flags.OC = -1;
  aq::forms::AboutRunningPEST form;
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(aq::Run.InputFileTable[static_cast<std::size_t>(i)].Generate, 0);
  child<QComboBox>(form, "MODFLOW_Version")->setCurrentText("AQUON 4.X");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(aq::Run.InputFileTable[static_cast<std::size_t>(i)].Generate, -1) << i;
  // The path was never typed: choosing the version brings up the program saved for it above.
  EXPECT_EQ(child<QLineEdit>(form, "Modflowpath")->text(), "/opt/aquon4/modflow");
  touch("pest2.exe");
  ui.queue_file(platform::FileChoice{f.dir.path() / "pest2.exe"});
  child<QToolButton>(form, "PESTProgramButton_0")->click();
  EXPECT_EQ(child<QLineEdit>(form, "PESTPath")->text().toStdString(), (f.dir.path() / "pest2.exe").string());
  click(form, "Cancel");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
  // The dialog had changed the version, the MODFLOW path and the PEST path in its boxes. After
  // Cancel the version and the MODFLOW path in aq::Programs must still be those set by the
  // fixture.
  EXPECT_EQ(aq::Programs.ModflowVersion, "MODFLOW96");
  EXPECT_EQ(aq::Programs.ModflowProgram, (f.dir.path() / "mf96").string());
}

// Each program box says under it when its program is missing and where to
// set it; the note follows the box.
TEST_F(PestForms, RunProgramBoxesSayWhenTheirProgramIsMissing) {
  aq::forms::AboutRunningPEST form;
  for (const auto& [box, note_name, said] :
       {std::tuple{"Modflowpath", "ProgramNotFound", "Type its full path into \"Modflow Program:\""},
        std::tuple{"PESTPath", "PESTPathNotFound", "Type its full path into \"PEST Program:\""}}) {
    auto* note = child<QLabel>(form, note_name);
    ASSERT_NE(note, nullptr);
    // The form is never shown, so isVisible() would be false for every child. isVisibleTo() tells
    // whether the note would be seen if the form were.
    EXPECT_TRUE(note->isVisibleTo(&form)) << box;
    EXPECT_NE(note->text().toStdString().find(said), std::string::npos) << note->text().toStdString();
    // The file has to exist before the path is set, since the changed text is what makes the
    // dialog look at the disk again.
    touch("here");
    child<QLineEdit>(form, box)->setText(QString::fromStdString((f.dir.path() / "here").string()));
    EXPECT_FALSE(note->isVisibleTo(&form)) << box;
  }
}

// With "Perform PESTCHEK" ticked, the checker that PEST.BAT calls from the
// PEST program's folder is noted as the programs are: not found, or there
// but not executable.
TEST_F(PestForms, ThePestchekBoxSaysWhenTheCheckerIsMissingOrCannotBeExecuted) {
  touch("pest");
  aq::forms::AboutRunningPEST form;
  auto* note = child<QLabel>(form, "PestchekNotFound");
  ASSERT_NE(note, nullptr);
  auto* box = child<QCheckBox>(form, "perform_pestchek");
  // Setting a ticked box to ticked sends no signal in Qt. Clearing it first makes each call a real
  // change, so the note is worked out again from the files as they now are.
  const auto ticked = [&] {
    box->setChecked(false);
    box->setChecked(true);
    return note->isVisibleTo(&form) ? note->text().toStdString() : std::string();
  };
  EXPECT_FALSE(note->isVisibleTo(&form)) << "the box starts clear";
  const std::string clear = "clear \"Perform PESTCHEK prior to running PEST\".";
  EXPECT_EQ(ticked(), "The PESTCHEK program was not found in the folder of the PEST program, " +
                          f.dir.path().string() + ". Copy PESTCHEK there, or " + clear);
  // Written without touch(), so the file exists but lacks execute permission, which calls for the
  // second wording of the note.
  std::ofstream(f.dir.path() / "pestchek.exe") << "x";
  EXPECT_EQ(ticked(), "The PESTCHEK program " + (f.dir.path() / "pestchek.exe").string() +
                          " cannot be executed: it is not marked as a program this user may run. Make it executable "
                          "(chmod +x), or " + clear);
  touch("pestchek.exe");
  EXPECT_EQ(ticked(), "");
  // The note follows the PEST program's box.
  child<QLineEdit>(form, "PESTPath")->setText(QString::fromStdString((f.dir.path() / "elsewhere" / "pest").string()));
  // The checker is looked for beside the PEST program. The new path names a folder without one, so
  // the note returns although the working checker is still in the old folder.
  EXPECT_TRUE(note->isVisibleTo(&form));
  box->setChecked(false);
  EXPECT_FALSE(note->isVisibleTo(&form));
}

TEST_F(PestForms, RunOkChecksProgramsOnlyWhenPestStartsAndOptionsStartUnticked) {
  bool generated = false;
  aq::forms::Generate_Pest_Files_Hook = [&] {
    generated = true;
    return false;
  };
  {
    aq::forms::AboutRunningPEST form;
    for (const char* box : {"Check", "DoNotStart", "perform_pestchek", "check_model"})
      EXPECT_FALSE(child<QCheckBox>(form, box)->isChecked()) << box;
    // The checks run one at a time, MODFLOW first. The first click stops at the missing mf96; once
    // that exists, the second stops at the missing pest. The dialog can be clicked again after
    // each refusal.
    click(form, "OK");
    touch("mf96");
    click(form, "OK");
    touch("pest");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, "The user specified Modflow program does not exist!");
    EXPECT_EQ(messages()[1].text, "The user specified Pest program does not exist!");
    EXPECT_FALSE(generated);
    child<QCheckBox>(form, "perform_pestchek")->setChecked(true);
    child<QCheckBox>(form, "Check")->setChecked(true);
    // Both programs now exist, but no PESTCHEK does. That is noted under its box and does not hold
    // up the run: generation is reached and no third message appears.
    click(form, "OK");
    EXPECT_TRUE(generated);
    EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
    EXPECT_EQ(aq::Run.StartPEST, -1);
    EXPECT_EQ(aq::EstimationRun.PestchekOption, -1);
    // This comes from the box named Check, ticked above.
    EXPECT_EQ(aq::Run.FreeFormat, -1);
    EXPECT_FALSE(child<QGroupBox>(form, "Progress_Indicator")->isHidden());
  }
  // Generating only: the programs need not exist.
  fs::remove(f.dir.path() / "mf96");
  fs::remove(f.dir.path() / "pest");
  generated = false;
  aq::forms::AboutRunningPEST form;
  // The first run left PestchekOption at -1, yet a new dialog starts with the box clear: the
  // options are not carried over from the last run.
  EXPECT_FALSE(child<QCheckBox>(form, "perform_pestchek")->isChecked());
  child<QCheckBox>(form, "DoNotStart")->setChecked(true);
  click(form, "OK");
  EXPECT_TRUE(generated);
  EXPECT_EQ(aq::Run.StartPEST, 0);
  EXPECT_EQ(aq::EstimationRun.PestchekOption, 0);
  // Still the two messages from the first dialog: with DoNotStart ticked, the missing programs are
  // not complained about.
  EXPECT_EQ(messages().size(), 2u);
}

TEST_F(PestForms, RunKeepsAChangedPestProgramInTheSettings) {
  // Both files must be there, or OK would be refused before anything is kept.
  touch("mf96");
  touch("pest3");
  aq::forms::AboutRunningPEST form;
  child<QLineEdit>(form, "PESTPath")->setText(QString::fromStdString((f.dir.path() / "pest3").string()));
  click(form, "OK");
  ASSERT_EQ(aq::Dialogs.DialogCancelled, 0);
  aq::ProgramSettings read;
  aq::SettingsGroups g;
  g.programs = true;
  // Reads the saved settings into a fresh object. Looking at aq::Programs would not show that the
  // path had been stored.
  aq::Read_Settings(read, aq::MainWindowSettings, g, aq::ProgramContext);
  EXPECT_EQ(read.PestProgram, (f.dir.path() / "pest3").string());
}

}  // namespace

// A note that appears while the dialog is shown (a path typed or chosen, the
// checker ticked) is shown whole: the dialog grows rather than squeezing the
// notes to their first lines, and the file table keeps its height.
TEST_F(PestForms, NotesThatAppearWhileTheDialogIsShownAreShownWhole) {
  aq::Model.Flags.BAS1 = aq::Model.Flags.BCF = aq::Model.Flags.OC = aq::Model.Flags.RIV1 = aq::Model.Flags.WEL1 = -1;
  touch("pest");
  touch("mf96");
  // Exists without execute permission, so choosing it as a program brings up a note.
  std::ofstream(f.dir.path() / "not-a-program") << "x";
  const QString not_runnable = QString::fromStdString((f.dir.path() / "not-a-program").string());
  aq::forms::AboutRunningPEST form;
  form.show();
  QApplication::processEvents();
  auto* table = child<QWidget>(form, "TDBGrid1");
  // Taken once the form is on screen and laid out, before any step adds a note; the table must
  // keep this height through all the steps.
  const int table_height = table->height();
  // The steps build on one another in the same open form, so notes from earlier steps can still be
  // taking up room when a later one appears.
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"PEST program", [&] { child<QLineEdit>(form, "PESTPath")->setText(not_runnable); }},
      {"Modflow program", [&] { child<QLineEdit>(form, "Modflowpath")->setText(not_runnable); }},
      {"PESTCHEK", [&] { child<QCheckBox>(form, "perform_pestchek")->setChecked(true); }},
  };
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    step();
    QApplication::processEvents();
    int notes = 0;
    for (const char* name : {"PESTPathNotFound", "ProgramNotFound", "PestchekNotFound"}) {
      auto* note = child<QLabel>(form, name);
      if (!note->isVisible()) continue;
      ++notes;
      // heightForWidth() is the height the wrapped text needs at the label's present width. A
      // lower label would cut off its last lines.
      EXPECT_GE(note->height(), note->heightForWidth(note->width())) << name << ": " << note->text().toStdString();
    }
    // Hidden notes are skipped by the loop, so without this the step would pass even if no note
    // had appeared.
    EXPECT_GT(notes, 0);
    EXPECT_EQ(table->height(), table_height);
  }
}
