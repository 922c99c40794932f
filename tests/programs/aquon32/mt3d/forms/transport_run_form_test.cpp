/*
 * Tests the two run dialogs, one for MT3DMS and one for MT3D, which list the input files of the
 * active packages, write them and prepare the start of the program. Menu states decide which
 * packages get a row, and the model's flags decide whether a row is marked for generation. OK then
 * either refuses a missing program or writes the files and sets the run state. Both the model
 * settings and the program paths are put in place before a form is built. InputFileTable counts
 * from 1.
 */
#include "aquon32/mt3d/forms/transport_run_form.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <fstream>

#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/flow_writer/run_state.h"
#include "aquon32/mt3d/writer/mt3d_writers.h"
#include "aquon32/mt3d/writer/mt3dms_writers.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"
#include "programs/platform_widgets/whole_columns.h"

namespace {

class TransportRunForm : public aq_test::FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    // A grid of two cells in one layer keeps the files written by OK small. Dimension_Grid below
    // is given the same sizes.
    aq::Model.Record.NCOL = 2;
    aq::Model.Record.NROW = 1;
    aq::Model.Record.NLAY = 1;
    aq::Model.Record.MenuState(15, 2) = 2;  // advection
    aq::Dimension_Grid(aq::Grid, 2, 1);
    aq::Run = aq::FlowRunState{};
  }
};

TEST_F(TransportRunForm, ListsTheFilesOfThePackagesAndRefusesAMissingProgramOnlyWhenStarting) {
  // A flag of -1 says the package's file is current, so its row starts with Generate at 0.
  aq::Model.Flags.MTMSADV1 = -1;
  aq::forms::AboutRunningMT3DMS form;
  ASSERT_EQ(form.table()->rowCount(), 2);
  EXPECT_EQ(aq::Mt3dmsRun.InputFileTable[1].Description, "Basic Transport Package");
  EXPECT_EQ(aq::Mt3dmsRun.InputFileTable[2].Generate, 0);  // current
  aq_test::set(form, "MT3DMSPath", "/no/such/mt3dms");
  aq_test::click(form, "OK");
  EXPECT_EQ(last_message(), "The user specified MT3DMS program does not exist!");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
  // Generating only: no message, the files are written, nothing to start.
  form.findChild<QCheckBox*>("DoNotStart")->setChecked(true);
  form.findChild<QCheckBox*>("Check")->setChecked(true);
  // Counted before the second OK, because the earlier refusal is already in the list.
  const std::size_t shown = messages().size();
  aq_test::click(form, "OK");
  EXPECT_EQ(messages().size(), shown);
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  EXPECT_EQ(aq::Run.StartMT3DMS, 0);
  EXPECT_EQ(aq::Model.Flags.MTMSADV1, -1);
  // Written although its row began with Generate at 0: the Check box was ticked before OK.
  EXPECT_TRUE(std::filesystem::exists(dir / "mtmsadv1.dat"));
}

TEST_F(TransportRunForm, EveryDescriptionAndFileNameIsSeenWhole) {
  aq::Model.Flags.MTMSADV1 = -1;
  aq::forms::AboutRunningMT3DMS form;
  form.show();
  // Pending layout events are handled first, so the columns have their final widths when they are
  // measured.
  QApplication::processEvents();
  EXPECT_TRUE(Shows_Every_Column_Whole(*form.table()));
}

// The MT3D twin: its own rows (both reaction packages), caption, names and
// texts, and the flags of its own section.
TEST_F(TransportRunForm, Mt3dTwinListsItsRowsAndWritesItsFiles) {
  aq::Model.Record.MenuState(13, 14) = 2;
  aq::Model.Record.MenuState(13, 15) = 2;
  // Only the first reaction package is current, so row 2 gets Generate 0 and row 3 gets -1.
  aq::Model.Flags.MTRCT1 = -1;
  aq::forms::AboutRunningMT3D form;
  EXPECT_EQ(form.windowTitle(), "Run MT3D/MT3D96");
  ASSERT_EQ(form.table()->rowCount(), 3);
  EXPECT_EQ(aq::Mt3dRun.InputFileTable[2].Description, "Chemical Reaction Package");
  EXPECT_EQ(aq::Mt3dRun.InputFileTable[2].Generate, 0);
  EXPECT_EQ(aq::Mt3dRun.InputFileTable[3].Description, "Chemical Reaction Package 2");
  EXPECT_EQ(aq::Mt3dRun.InputFileTable[3].Generate, -1);
  EXPECT_EQ(form.findChild<QCheckBox*>("DoNotStart")->text(), "Generate input files only, don't start MT3D");
  aq_test::set(form, "MT3DPath", "/no/such/mt3d");
  aq_test::click(form, "OK");
  EXPECT_EQ(last_message(), "The user specified MT3D program does not exist!");
  form.findChild<QCheckBox*>("DoNotStart")->setChecked(true);
  aq_test::click(form, "OK");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);
  EXPECT_EQ(aq::Run.StartMT3D, 0);
  EXPECT_EQ(aq::Model.Flags.MTBTN1, -1);
  // This flag turns to -1 once OK has written the file, which makes the package current.
  EXPECT_EQ(aq::Model.Flags.MTRCT2, -1);
  EXPECT_EQ(aq::Model.Flags.MTRCT1, -1);
  EXPECT_TRUE(std::filesystem::exists(dir / "mtrct2.dat"));
  // The current package is skipped: its row had Generate 0, and this test leaves the Check box
  // alone.
  EXPECT_FALSE(std::filesystem::exists(dir / "mtrct1.dat"));
  EXPECT_TRUE(std::filesystem::exists(dir / "LASTFILE"));
}

// Both twins say under their program box when the program is missing, and
// where to set it; the note follows the box.
TEST_F(TransportRunForm, TheProgramBoxSaysWhenItsProgramIsMissingAndWhereToSetIt) {
  const std::string missing = (dir / "gone" / "engine").string();
  // Set before the forms are built, since the note has to be there from the start without any
  // typing.
  aq::Programs.Mt3dProgram = missing;
  aq::Programs.Mt3dmsProgram = missing;
  aq::forms::AboutRunningMT3D mt3d;
  aq::forms::AboutRunningMT3DMS mt3dms;
  for (auto [form, engine] : {std::pair<QWidget*, std::string>{&mt3d, "MT3D"}, {&mt3dms, "MT3DMS"}}) {
    // The widget names are built from the program name, for example MT3DPathNotFound and MT3DPath,
    // so one loop body serves both forms.
    auto* note = aq_test::child<QLabel>(*form, QString::fromStdString(engine + "PathNotFound"));
    ASSERT_NE(note, nullptr);
    // The forms are never shown, so isVisible would be false; isVisibleTo tells whether the note
    // would appear once its form is shown.
    EXPECT_TRUE(note->isVisibleTo(form)) << engine;
    EXPECT_EQ(note->text().toStdString(), "The " + engine + " program " + missing +
                                              " does not exist. Type its full path into \"" + engine +
                                              " Program:\" or choose it with the button \"...\"; it is kept for "
                                              "the next runs.");
    std::ofstream(dir / "engine") << "x";
    std::filesystem::permissions(dir / "engine", std::filesystem::perms::owner_all);
    // Typing the path of an existing file hides the note at once, without OK.
    aq_test::set(*form, (engine + "Path").c_str(), QString::fromStdString((dir / "engine").string()));
    EXPECT_FALSE(note->isVisibleTo(form)) << engine;
  }
}

}  // namespace
