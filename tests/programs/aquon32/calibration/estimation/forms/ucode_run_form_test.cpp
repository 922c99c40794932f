/*
 * Runs the "Run UCODE" dialog without starting UCODE or generating files, and checks its path
 * tests, its note on a missing program, its reaction to another Modflow version and what it keeps
 * in the settings. The dialog reads and changes global state, which the fixture fills from a small
 * flow model before each test. File generation is replaced by a hook, so a test can see whether OK
 * got that far. The program paths point into a temporary folder where a test creates just the
 * programs it needs.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <fstream>

#include "aquon32/calibration/estimation/forms/ucode_run_form.h"
#include "aquon32/calibration/estimation/pest_run.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "aquon32/flow_writer/run_state.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/flow_writer/flow_model.h"
#include "programs/aquon32/flow_writer/isolated_settings.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"
#include "programs/platform/qt_app.h"

namespace fs = std::filesystem;

namespace {

using aq_test::child;
using aq_test::click;

class UcodeRunForm : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app<QApplication>();
    platform::set_ui(&ui);
    aq::Model = f.model;
    aq::CurrentModel = aq::Model_Identity(f.dir.path() / "model.aq5");
    aq::UcodeList = aq::UcodeParameters{};
    aq::Run = aq::FlowRunState{};
    aq::Dialogs = aq::DialogFlags{};
    aq::Programs = aq::ProgramSettings{};
    aq::Programs.ModflowVersion = "MODFLOW96";
    // Setting these paths creates no files: until a test calls touch() the dialog finds neither
    // program.
    aq::Programs.ModflowProgram = (f.dir.path() / "mf96").string();
    aq::Programs.InverseCodeProgram = (f.dir.path() / "mrdrive").string();
    aq::forms::Generate_Ucode_Files_Hook = [] {};  // the dialog alone, no generation
  }
  void TearDown() override {
    // A test may have installed a hook that captures its own local variable by reference, so the
    // real generator must be back before another test can call it.
    aq::forms::Generate_Ucode_Files_Hook = aq::forms::Generate_Open_Model_Ucode_Files;
    aq::CurrentModel = aq::ModelIdentity{};
    platform::set_ui(nullptr);
  }
  std::vector<platform::UiRecord> messages() const { return ui.logged(platform::UiRecord::Kind::Message); }
  // A program file that may be run: the run dialogs note one that may not.
  void touch(const char* name) {
    // The stream is a temporary and closes at the end of the statement. The content does not
    // matter, but a new file normally lacks the execute permission, which the next line adds.
    std::ofstream(f.dir.path() / name) << "x";
    std::filesystem::permissions(f.dir.path() / name, std::filesystem::perms::owner_all);
  }

  platform::ScriptedUi ui;
  aq::test::FlowModel f{3, 2, 1};
};

// ---------------------------------------------------------- AboutRunningUcode

TEST_F(UcodeRunForm, RunOkTestsPathsOnlyWhenUcodeStarts) {
  bool generated = false;
  aq::forms::Generate_Ucode_Files_Hook = [&] { generated = true; };
  {
    aq::forms::AboutRunningUcode form;
    EXPECT_EQ(form.windowTitle(), "Run UCODE");
    for (const char* box : {"Check", "DoNotStart", "check_model"})
      EXPECT_FALSE(child<QCheckBox>(form, box)->isChecked()) << box;
    // The tests stop at the first missing program. The first OK reports Modflow only; once mf96
    // exists, the second OK gets past it and reports the inverse code, which makes two messages in
    // all.
    click(form, "OK");
    touch("mf96");
    click(form, "OK");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, "The user specified Modflow program does not exist!");
    EXPECT_EQ(messages()[1].text, "The user specified inverse code does not exist!");
    EXPECT_FALSE(generated);
    EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
  }
  // Generating only: neither path is tested.
  fs::remove(f.dir.path() / "mf96");
  aq::forms::AboutRunningUcode form;
  // With this box ticked OK goes through although both programs are missing, so the message count
  // stays at the two from the first form.
  child<QCheckBox>(form, "DoNotStart")->setChecked(true);
  child<QCheckBox>(form, "Check")->setChecked(true);
  click(form, "OK");
  EXPECT_TRUE(generated);
  EXPECT_EQ(messages().size(), 2u);
  EXPECT_EQ(aq::Run.StartUCODE, 0);
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  for (int i = 1; i <= aq::Run.InputFileCount; ++i)
    EXPECT_EQ(aq::Run.InputFileTable[static_cast<std::size_t>(i)].Generate, -1) << i;
}

// The inverse code's box says under it when the program is missing and
// where to set it; the note follows the box.
TEST_F(UcodeRunForm, TheInverseCodeBoxSaysWhenItsProgramIsMissing) {
  aq::forms::AboutRunningUcode form;
  auto* note = child<QLabel>(form, "UcodePathNotFound");
  ASSERT_NE(note, nullptr);
  // The form is never shown, so isVisible() would be false in any case; isVisibleTo() tells
  // whether the note would appear together with its form.
  EXPECT_TRUE(note->isVisibleTo(&form));
  EXPECT_EQ(note->text().toStdString(), "The UCODE program " + aq::Programs.InverseCodeProgram +
                                            " does not exist. Type its full path into \"Inverse Code:\" or choose it "
                                            "with the button \"...\"; it is kept for the next runs.");
  // The file exists before the path is typed, so the change of text alone has to clear the note.
  touch("ucode");
  child<QLineEdit>(form, "UcodePath")->setText(QString::fromStdString((f.dir.path() / "ucode").string()));
  EXPECT_FALSE(note->isVisibleTo(&form));
}

TEST_F(UcodeRunForm, RunVersionChangeTicksEveryRowAndCancelRestoresVersionAndPath) {
  // Stores a path for a second version, limited to the program settings, so that choosing this
  // version in the dialog has something to fetch. The settings in memory stay those of MODFLOW96.
  aq::ProgramSettings other;
  other.ModflowVersion = "AQUON 4.X";
  other.ModflowProgram = "/opt/aquon4/modflow";
  aq::SettingsGroups g;
  g.programs = true;
  aq::Save_Settings(other, aq::MainWindowSettings, g);
  // With these flags set the first three rows start with Generate at 0, so the -1 found later must
  // come from the change of version.
  aq::Model.Flags.BAS1 = aq::Model.Flags.BCF = aq::Model.Flags.OC = -1;
  aq::forms::AboutRunningUcode form;
  EXPECT_EQ(aq::Run.InputFileTable[2].DestinationFile, (f.dir.path() / "bcf.dat").string() + "; bcftpl.dat");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(aq::Run.InputFileTable[static_cast<std::size_t>(i)].Generate, 0);
  child<QComboBox>(form, "MODFLOW_Version")->setCurrentText("AQUON 4.X");
  for (int i = 1; i <= aq::Run.InputFileCount; ++i)
    EXPECT_EQ(aq::Run.InputFileTable[static_cast<std::size_t>(i)].Generate, -1) << i;
  EXPECT_EQ(child<QLineEdit>(form, "Modflowpath")->text(), "/opt/aquon4/modflow");
  // By now the dialog shows the other version and its path; Cancel has to bring back both, or the
  // next run would mix settings the user gave up.
  click(form, "Cancel");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
  EXPECT_EQ(aq::Programs.ModflowVersion, "MODFLOW96");
  EXPECT_EQ(aq::Programs.ModflowProgram, (f.dir.path() / "mf96").string());
}

TEST_F(UcodeRunForm, RunKeepsAChangedInverseCodeOnlyWhenSomethingChanged) {
  touch("mf96");
  touch("mrdrive");
  touch("mrdrive2");
  // Reads the settings store afresh at each call, because aq::Programs would only show the value
  // in memory.
  auto stored = [] {
    aq::ProgramSettings read;
    aq::SettingsGroups g;
    g.programs = true;
    aq::Read_Settings(read, aq::MainWindowSettings, g, aq::ProgramContext);
    return read.InverseCodeProgram;
  };
  // The fixture set its path in memory only, so the store still holds something else. If an
  // unchanged OK wrote the settings, the path of mrdrive would turn up there.
  const std::string before = stored();
  {
    aq::forms::AboutRunningUcode form;
    click(form, "OK");
    // Without this check the comparison below would also hold when OK had been refused.
    ASSERT_EQ(aq::Dialogs.DialogCancelled, 0);
    EXPECT_EQ(stored(), before);
  }
  aq::forms::AboutRunningUcode form;
  child<QLineEdit>(form, "UcodePath")->setText(QString::fromStdString((f.dir.path() / "mrdrive2").string()));
  click(form, "OK");
  EXPECT_EQ(stored(), (f.dir.path() / "mrdrive2").string());
  EXPECT_EQ(aq::Programs.InverseCodeProgram, (f.dir.path() / "mrdrive2").string());
}

}  // namespace
