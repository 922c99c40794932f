/*
 * Tests the run dialogs of the flow writer by building them over a small model, driving their
 * child widgets by object name, and reading back the results. The outcome is checked in the global
 * state the dialogs share (aq::Run, aq::Dialogs, aq::Programs, aq::Model), in the messages the
 * scripted UI logged, and in the files left in the model's folder. Because that state is global,
 * the fixture sets it afresh before each test body. The dialogs read it while they are
 * constructed, so a test that needs other values assigns them before it creates the form.
 */
#include "aquon32/flow_writer/forms/run_forms.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <cstdlib>

#include "aquon32/core/menu_cells.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/flow_writer/run_state.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/flow_writer/flow_model.h"
#include "programs/aquon32/flow_writer/isolated_settings.h"
#include "programs/platform/qt_app.h"
#include "programs/aquon32/flow_writer/session_model.h"

namespace fs = std::filesystem;

namespace {

using aq::test::FlowModel;
namespace cells = aq::cells;


// Finds a descendant widget by type and object name. A missing widget records a failure but does
// not stop the test, so the null pointer still reaches the caller, which dereferences it unless it
// checks first.
template <class T>
T* child(QWidget& w, const char* name) {
  T* c = w.findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}
void click(QWidget& w, const char* name) { child<QPushButton>(w, name)->click(); }

// The open model: one layer of 3 x 2 cells with the SIP solver, its data
// files and model file written.
class RunForms : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs an application object before any widget is constructed, so this comes before
    // everything a test body does with forms.
    qt_app<QApplication>();
    platform::set_ui(&ui);
    aq::MenuState& m = f.model.Record.MenuState;
    for (auto c : {cells::MeshColumns, cells::MeshRows, cells::LayerType, cells::Ibound, cells::SteadyState,
                   cells::InitialHeads, cells::HorizontalK, cells::Top, cells::Bottom, cells::Sip})
      m(c.i, c.j) = 2;
    f.model.OPTIONS.SIMULATION_MODE = 1;
    f.model.OPTIONS.NO_MODPATH_ANYWAY = -1;
    f.fill(5, 1, 1);
    f.fill(3, 1, 10);
    f.fill(10, 1, 5);
    f.fill(8, 1, 3);
    aq::test::Open_As_Session_Model(f);
    // The dialogs read and write this file through CurrentModel, so it has to exist first. A
    // failure here ends SetUp and googletest skips the test body, though TearDown still runs.
    ASSERT_TRUE(aq::Write_Model_File(aq::Model, aq::CurrentModel.ModelIniPath));
    // The forms write into these globals, so without the reset a tick or a path from one test
    // would carry over into the next.
    aq::Run = aq::FlowRunState{};
    aq::Dialogs = aq::DialogFlags{};
    aq::Programs = aq::ProgramSettings{};
    aq::Programs.ModflowVersion = "MODFLOW96";
    // Only the path is set here; no file is created at it. Tests that press OK with this path
    // depend on the program being absent.
    aq::Programs.ModflowProgram = (f.dir.path() / "mf96").string();
  }
  void TearDown() override {
    aq::CurrentModel = aq::ModelIdentity{};
    // The UI object is a member of the fixture and dies with it, so the global pointer to it is
    // dropped first.
    platform::set_ui(nullptr);
  }
  std::vector<platform::UiRecord> messages() const { return ui.logged(platform::UiRecord::Kind::Message); }

  platform::ScriptedUi ui;
  FlowModel f{3, 2, 1};
};

TEST_F(RunForms, LoadListsTheRowsAndTheOptions) {
  aq::forms::AboutRunningModflow form;
  EXPECT_EQ(form.windowTitle(), "Run Modflow");
  // Opening the dialog already counts as cancelled; only an accepted OK turns this into 0.
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
  auto* grid = child<QTableWidget>(form, "TDBGrid1");
  ASSERT_EQ(grid->rowCount(), 6);
  EXPECT_EQ(grid->item(3, 1)->text(), "Solver - SIP1");
  EXPECT_EQ(grid->item(5, 1)->text(), "Modpath (Vers. 3.x)");
  EXPECT_EQ(grid->item(0, 0)->checkState(), Qt::Checked);
  EXPECT_TRUE(child<QCheckBox>(form, "No_MODPATH")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(form, "check_model")->isChecked());
  EXPECT_FALSE(child<QGroupBox>(form, "Options")->isHidden());
  EXPECT_TRUE(child<QGroupBox>(form, "Progress_Indicator")->isHidden());
  EXPECT_EQ(child<QComboBox>(form, "MODFLOW_Version")->currentText(), "MODFLOW96");
  EXPECT_EQ(child<QComboBox>(form, "MODFLOW_Version")->count(), 7);

  // A tick, and the space bar in any cell of a row, change the row's Generate.
  grid->item(1, 0)->setCheckState(Qt::Unchecked);
  // The grid counts rows from 0 and InputFileTable from 1, so grid row 1 is entry 2, and row 2
  // below is entry 3.
  EXPECT_EQ(aq::Run.InputFileTable[2].Generate, 0);
  grid->setCurrentCell(2, 1);
  // The current cell is in column 1, not in the tick column, which shows that the key acts on the
  // whole row. Sending the event straight to the grid avoids needing a shown, focused window.
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(grid, &space);
  EXPECT_EQ(aq::Run.InputFileTable[3].Generate, 0);
  EXPECT_EQ(grid->item(2, 0)->checkState(), Qt::Unchecked);
}

TEST_F(RunForms, ControlsShowTheRegularFaceAndWholeTexts) {
  aq::forms::AboutRunningModflow form;
  for (QWidget* control : form.findChildren<QWidget*>())
    EXPECT_FALSE(control->font().bold()) << control->objectName().toStdString();
  auto* grid = child<QTableWidget>(form, "TDBGrid1");
  // Measured with the grid's own font, since another face would give widths that say nothing about
  // whether the text is cut off.
  const QFontMetrics metrics(grid->font());
  for (int r = 0; r < grid->rowCount(); ++r)
    EXPECT_GE(grid->columnWidth(1), metrics.horizontalAdvance(grid->item(r, 1)->text()))
        << grid->item(r, 1)->text().toStdString();
}

TEST_F(RunForms, VersionChangeTicksRowsAndClosingTheWindowCancels) {
  // With these flags at -1 the rows open unticked, so a tick seen later can only come from the
  // version change. The Modpath rows, 4 and 5, must stay unticked through it.
  aq::Model.Flags.BAS1 = aq::Model.Flags.BCF = aq::Model.Flags.OC = aq::Model.Flags.SIP1 = -1;
  aq::Model.Flags.MPATH1 = aq::Model.Flags.MPATH3 = -1;
  {
    aq::forms::AboutRunningModflow form;
    auto* grid = child<QTableWidget>(form, "TDBGrid1");
    EXPECT_EQ(grid->item(0, 0)->checkState(), Qt::Unchecked);
    child<QComboBox>(form, "MODFLOW_Version")->setCurrentText("User's own");
    // The choice reaches the global settings at once, before OK, which is why cancelling has to
    // put the old version and program back.
    EXPECT_EQ(aq::Programs.ModflowVersion, "User's own");
    for (int r = 0; r < 4; ++r) EXPECT_EQ(grid->item(r, 0)->checkState(), Qt::Checked) << r;
    EXPECT_EQ(grid->item(4, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(grid->item(5, 0)->checkState(), Qt::Unchecked);
    // QDialog turns a close into a reject only while it is visible, so the form must be shown
    // first.
    form.show();
    form.close();
    EXPECT_EQ(form.result(), QDialog::Rejected);
  }
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
  EXPECT_EQ(aq::Programs.ModflowVersion, "MODFLOW96");
  EXPECT_EQ(aq::Programs.ModflowProgram, (f.dir.path() / "mf96").string());
  EXPECT_FALSE(fs::exists(f.dir.path() / "bas.dat"));
}

// The destination files take the table's width as the dialog opens, and
// keep it when another Modflow version fills the table again.
TEST_F(RunForms, DestinationFilesKeepTheTablesWidthAfterAVersionChange) {
  aq::Model.Flags.BAS1 = aq::Model.Flags.BCF = aq::Model.Flags.OC = aq::Model.Flags.SIP1 = -1;
  aq::forms::AboutRunningModflow form;
  form.show();
  // Layout and resize events run here; before them the viewport does not have its final width.
  QApplication::processEvents();
  auto* grid = child<QTableWidget>(form, "TDBGrid1");
  const int opened = grid->columnWidth(2);
  // Equal lengths mean the columns fill the viewport exactly, with neither a gap at the right nor
  // a need to scroll.
  EXPECT_EQ(grid->horizontalHeader()->length(), grid->viewport()->width());
  child<QComboBox>(form, "MODFLOW_Version")->setCurrentText("User's own");
  QApplication::processEvents();
  EXPECT_EQ(grid->columnWidth(2), opened);
  EXPECT_EQ(grid->horizontalHeader()->length(), grid->viewport()->width());
  EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
}

// The path from SetUp names no existing file, so OK logs one message, leaves the dialog unaccepted
// and writes no package file.
TEST_F(RunForms, OkRefusesAMissingProgramAndKeepsTheDialogCancelled) {
  aq::forms::AboutRunningModflow form;
  click(form, "OK");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
  EXPECT_NE(form.result(), QDialog::Accepted);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "The user specified Modflow program does not exist!");
  EXPECT_FALSE(fs::exists(f.dir.path() / "bas.dat"));
}

// Goes through the ways a program path can fail: a bare name that is searched for, a full path to
// nothing, an empty path, and an existing file without execute permission. The last case is a
// runnable file and must show no note.
TEST_F(RunForms, AProgramNotFoundIsSaidUnderItsBoxWithWhereToSetIt) {
  const fs::path runnable = f.dir.path() / "mf96";
  // The temporary stream closes at the end of the statement, so the file is on disk before its
  // permissions are changed.
  std::ofstream(runnable) << "#!/bin/sh\n";
  fs::permissions(runnable, fs::perms::owner_all);
  struct Case {
    std::string path;
    const char* said;  // empty: no note
  } cases[] = {
      {"modflow2", "The Modflow program modflow2 was found neither in the folder of this program nor on PATH."},
      {(f.dir.path() / "gone" / "mf").string(), "does not exist."},
      {"", "The Modflow program is not set."},
      {(f.dir.path() / "model.aq5").string(), "model.aq5 cannot be executed: it is not marked as a program"},
      {runnable.string(), ""},
  };
  for (const Case& c : cases) {
    aq::Programs.ModflowProgram = c.path;
    aq::forms::AboutRunningModflow form;
    auto* note = child<QLabel>(form, "ProgramNotFound");
    ASSERT_NE(note, nullptr);
    // The form is never shown, so isVisible() would be false in every case; isVisibleTo() tells
    // whether the note would appear along with the form.
    EXPECT_EQ(note->isVisibleTo(&form), *c.said != 0) << c.path;
    if (*c.said == 0) continue;
    const std::string text = note->text().toStdString();
    // Searched as a part of the text, because the cases hold only the distinctive piece and the
    // note goes on to say where to set the path.
    EXPECT_NE(text.find(c.said), std::string::npos) << text;
    EXPECT_NE(text.find(" full path "), std::string::npos) << text;
    EXPECT_NE(text.find(" into \"Modflow Program:\""), std::string::npos) << text;
    // The note follows the box.
    child<QLineEdit>(form, "Modflowpath")->setText(QString::fromStdString(runnable.string()));
    EXPECT_FALSE(note->isVisibleTo(&form));
  }
}

TEST_F(RunForms, OkGeneratesTheFilesWithProgress) {
  aq::forms::AboutRunningModflow form;
  // With this ticked, OK is accepted although the Modflow program does not exist, so the test
  // needs no real executable.
  child<QCheckBox>(form, "DoNotStart")->setChecked(true);
  child<QCheckBox>(form, "No_MODPATH")->setChecked(false);
  click(form, "OK");
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  EXPECT_EQ(aq::Run.StartModflow, 0);
  EXPECT_EQ(aq::Model.OPTIONS.NO_MODPATH_ANYWAY, 0);
  EXPECT_EQ(aq::Run.FreeFormat, -1);
  for (const char* file : {"MODFLOW.BAT", "bas.dat", "bcf.dat", "oc.dat", "sip.dat"})
    EXPECT_TRUE(fs::exists(f.dir.path() / file)) << file;
  EXPECT_FALSE(fs::exists(f.dir.path() / "main.dat")) << "no porosity";
  // Generating a file sets its flag to -1, the same value that makes a row open unticked in the
  // version test.
  EXPECT_EQ(aq::Model.Flags.SIP1, -1);
  EXPECT_EQ(child<QLabel>(form, "GenerateLable")->text(), "Generating the Block-Centered Flow Package File")
      << "the last writer with a caption";
  EXPECT_FALSE(child<QGroupBox>(form, "Progress_Indicator")->isHidden());
  EXPECT_EQ(aq::Run_Progress(aq::kRunModflow), &form);
}

// The model has a single stress period, so 1 is the only valid entry and 2 must be refused with a
// beep and a message. The same form then accepts 1, showing that a refusal leaves it usable.
TEST_F(RunForms, WaterBudgetRefusesOutOfRangeAndStoresTheChoice) {
  aq::Model.Record.NPER = 1;
  aq::Model.WaterBudget.PERIOD = 1;
  aq::Model.WaterBudget.STEP = 1;
  aq::forms::Water_Budget form;
  EXPECT_EQ(form.windowTitle(), "Water Budget");
  EXPECT_EQ(child<QLineEdit>(form, "ValueEdit_0")->text(), " 1");
  child<QLineEdit>(form, "ValueEdit_0")->setText("2");
  click(form, "Water_Budget_Button_1");
  EXPECT_NE(form.result(), QDialog::Accepted);
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].title, "Stress Period");
  // The upper limit is printed with a leading space, as in the edit box above, hence the two
  // spaces before the last 1.
  EXPECT_EQ(messages()[0].text, "Valid range is 1 to  1");
  EXPECT_EQ(ui.beeps(), 1);

  child<QLineEdit>(form, "ValueEdit_0")->setText("1");
  click(form, "Water_Budget_Button_0");
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.answer(), aq::WaterBudgetAnswer::Zones);
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  // Read from disk into separate settings, so the check covers what was saved and not just what
  // aq::Model holds in memory.
  aq::ModelSettings stored = aq::Model_File_Defaults();
  aq::Read_Model_File(stored, aq::CurrentModel.ModelIniPath, false);
  EXPECT_EQ(stored.WaterBudget.PERIOD, 1);
  EXPECT_EQ(stored.WaterBudget.STEP, 1);
}

// OK first meets a missing program and is refused, then gets an existing file and is accepted.
// That file is plain text with no execute permission set, so OK here asks only that the path
// exists.
TEST_F(RunForms, PathlineProgramMustExistAndIsSaved) {
  aq::Programs.AqtrakProgram = (f.dir.path() / "aqtrak").string();
  aq::forms::RUNAQTRAK form;
  EXPECT_EQ(form.windowTitle(), "Run AQTRAK");
  EXPECT_EQ(child<QLabel>(form, "Label1")->text().toStdString(),
            "Specify the full path and filename of the AQTRAK program. When finished, click OK to start AQTRAK.");
  EXPECT_TRUE(child<QLabel>(form, "ProgramNotFound")->isVisibleTo(&form));
  click(form, "OK");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "The user specified AQTRAK program does not exist!");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
  std::ofstream(f.dir.path() / "tracker") << "x";
  child<QLineEdit>(form, "AQtrak_Path")->setText(QString::fromStdString((f.dir.path() / "tracker").string()));
  click(form, "OK");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  EXPECT_EQ(aq::Programs.AqtrakProgram, (f.dir.path() / "tracker").string());
  // A fresh object, so the path found in it must come from the stored settings and not from
  // aq::Programs.
  aq::ProgramSettings read;
  aq::SettingsGroups groups;
  groups.programs = true;
  aq::Read_Settings(read, aq::MainWindowSettings, groups, aq::ProgramContext);
  EXPECT_EQ(read.AqtrakProgram, (f.dir.path() / "tracker").string());
}

}  // namespace
