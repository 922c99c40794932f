/*
 * Takes the MOC3D run from the model checks to the finished engine, on a small model in a
 * temporary folder. run_moc3d checks the model, shows the dialog through the Moc3dRuns service and
 * starts the generated batch file; the fixture replaces the dialog with the calls it makes on load
 * and OK. Loading fills the table of input files, accepting the choices marks what to write and
 * start, and generating acts on those marks, so the order matters. In the table and the model
 * flags alike, -1 has a meaning of its own: Generate -1 means write the file, a flag of -1 means
 * the file is current.
 */
#include "aquon32/moc3d/writer/moc3d_run.h"

#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "aqrun/batch_launch.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "platform/scripted_ui.h"
#include "platform/shell.h"
#include "programs/aquon32/flow_writer/engine_run.h"
#include "programs/aquon32/flow_writer/flow_model.h"
#include "programs/aquon32/flow_writer/isolated_settings.h"
#include "programs/aquon32/flow_writer/session_model.h"

namespace {

namespace fs = std::filesystem;
using aq::test::FlowModel;
namespace cells = aq::cells;

using aq::test::wait_for;
std::string read(const fs::path& p) { return aq::test::read_file(p); }

// A one-layer 3 x 2 flow model that passes the flow check, with the MOC3D
// subgrid, initial concentration and advection defined, and a stand-in
// engine that records its folder and input.
class Moc3dRun : public ::testing::Test {
 protected:
  // The run works on global state, so everything it touches is set afresh here. The flow model
  // must be complete before it is opened as the session model, and the ini file is written last
  // from that model.
  void SetUp() override {
    platform::set_ui(&ui);
    aq::test::Install_Logging_Batch_Runner();
    aq::Run = aq::FlowRunState{};
    aq::Moc3dRun = aq::Moc3dRunState{};
    aq::Programs = aq::ProgramSettings{};
    aq::Programs.ModflowVersion = "MODFLOW96";
    aq::test::Complete_Flow_Model(f, {cells::Sip, aq::MenuCell{8, 1}, aq::MenuCell{12, 4}, aq::MenuCell{9, 1}});
    // Data set 41 is one of those the run insists on when its menu entry is marked as done, so its
    // file has to exist.
    f.fill(41, 1, 2.0f);
    aq::test::Open_As_Session_Model(f);
    aq::Editor = aq::EditSession{};
    ASSERT_TRUE(aq::Write_Model_File(aq::Model, aq::CurrentModel.ModelIniPath));
    engine = f.dir.path() / "engine";
    // finished.txt is written last, so once it appears where.txt and got.txt are complete. cat
    // copies what the batch file feeds to the engine on its standard input.
    std::ofstream(engine, std::ios::binary) << "#!/bin/sh\npwd > where.txt\ncat > got.txt\necho done > finished.txt\n";
    ::chmod(engine.c_str(), 0755);
    aq::Programs.Moc3dProgram = engine.string();
    // The dialog's load and OK as the user leaves them.
    aq::Moc3dRuns.Show_Moc3d_Run_Dialog = [this] {
      load();
      aq::Moc3dRunChoices c;
      c.programPath = aq::Programs.Moc3dProgram;
      c.doNotStart = !start;
      // Must come before the generation: it puts the choices into aq::Run, where the generation
      // finds which files to write and whether to start the engine.
      EXPECT_FALSE(aq::Accept_Moc3d_Run(aq::Run, aq::Moc3dRun, aq::Programs, aq::Model.OPTIONS, c));
      aq::Generate_Moc3d_Run(aq::Open_Model_Flow_Input(aq::CurrentModel.ModelPath, aq::Run.FreeFormat != 0),
                             aq::Run, aq::Moc3dRun, aq::Model.Flags, aq::Programs, 1);
      // A dialog reports OK with 0 here; a cancelled or refused run leaves -1.
      aq::Dialogs.DialogCancelled = 0;
      return true;
    };
  }
  // The batch runner, the services and the user interface are globals. The dialog function and the
  // ui pointer refer to members of this fixture, and would dangle in the next test if they were
  // left in place.
  void TearDown() override {
    platform::set_batch_runner({});
    aq::Moc3dRuns = aq::Moc3dRunServices{};
    aq::CurrentModel = aq::ModelIdentity{};
    platform::set_ui(nullptr);
  }
  // Does what opening the dialog does. The program and version are remembered before anything can
  // change them, so that a cancel can put them back.
  void load() {
    aq::Moc3dRun.PreviousProgramPath = aq::Programs.Moc3dProgram;
    aq::Moc3dRun.PreviousModflowVersion = aq::Programs.ModflowVersion;
    aq::Load_Moc3d_Run_Table(aq::Run, aq::Moc3dRun, aq::Model.Flags, aq::Model, aq::CurrentModel.ModelFolder);
  }
  // The table counts from 1 and entry 0 is not used, so the loop runs up to and including the
  // count.
  std::vector<std::string> descriptions() const {
    std::vector<std::string> d;
    for (int i = 1; i <= aq::Run.InputFileCount; ++i) d.push_back(aq::Run.InputFileTable[std::size_t(i)].Description);
    return d;
  }

  platform::ScriptedUi ui;
  FlowModel f{3, 2, 1};
  fs::path engine;
  bool start = true;
};

TEST_F(Moc3dRun, RowsAreTheFlowFilesOfMoc3dThenItsOwnFiles) {
  // The fixture defines the SIP solver. Switching it off leaves the three basic flow files and the
  // MOC3D main package.
  aq::Model.Record.MenuState(cells::Sip.i, cells::Sip.j) = 0;
  load();
  EXPECT_EQ(descriptions(), (std::vector<std::string>{"Basic Package", "Block-Centered Flow", "Output Control",
                                                      "MOC3D Main Package"}));
  EXPECT_EQ(aq::Moc3dRun.Moc3dFirstRow, 4);
  EXPECT_EQ(aq::Run.InputFileTable[4].DestinationFile, (f.dir.path() / "mocmain.dat").string());
  // Packages MOC3D does not take get no row; recharge and observation wells
  // add their MOC3D files after the main package.
  aq::MenuState& m = aq::Model.Record.MenuState;
  // All five entries are switched on, but the stream package must not show up below. The rows
  // follow the fixed order of the table and not the order in this list.
  for (aq::MenuCell c : {cells::Sip, cells::Recharge, cells::Stream, cells::Drain, aq::MenuCell{8, 3}}) m(c.i, c.j) = 2;
  load();
  EXPECT_EQ(descriptions(),
            (std::vector<std::string>{"Basic Package", "Block-Centered Flow", "Output Control", "Drain", "Recharge",
                                      "Solver - SIP1", "MOC3D Main Package", "MOC3D - concentration in recharge",
                                      "MOC3D - observation well file"}));
  EXPECT_EQ(aq::Moc3dRun.Moc3dFirstRow, 7);
  // This is the number of all rows up to the last MOC3D one, 9, although only rows 7 to 9 are
  // MOC3D's own.
  EXPECT_EQ(aq::Moc3dRun.Moc3dRowCount, 9);
}

// A list file left by a plain MODFLOW run lacks the MOC3D marks on its
// first line: it is written again whatever its flag says.
TEST_F(Moc3dRun, ListFilesWithoutTheMoc3dMarksAreWrittenAgain) {
  aq::MenuState& m = aq::Model.Record.MenuState;
  m(cells::Drain.i, cells::Drain.j) = 2;
  m(cells::Well.i, cells::Well.j) = 2;
  struct Case {
    const char* drn;
    const char* wel;
    bool well_conc;
    std::int16_t drn_generate, wel_generate;
  };
  // The first line of both files needs CBCALLOCATE. The well file needs AUXILIARY CONC as well
  // once a well concentration is defined, which is why the same well line is kept in the first
  // case and written again in the second. The spacing of the numbers does not matter, as the third
  // case shows.
  const Case cases[] = {
      {"         5        50\r\n", "         5        50  CBCALLOCATE\r\n", false, -1, 0},
      {"         5        50  CBCALLOCATE\r\n", "         5        50  CBCALLOCATE\r\n", true, 0, -1},
      {"         5        50  CBCALLOCATE\r\n", "  5 50  CBCALLOCATE  AUXILIARY CONC\r\n", true, 0, 0},
      {"         5        50  CBCALLOCATE\r\n", "         5        50\r\n", false, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.drn) + c.wel);
    std::ofstream(f.dir.path() / "drn.dat", std::ios::binary) << c.drn;
    std::ofstream(f.dir.path() / "wel.dat", std::ios::binary) << c.wel;
    // Both flags claim that the files are current, so a Generate of -1 can only come from looking
    // into the file.
    aq::Model.Flags.DRN1 = aq::Model.Flags.WEL1 = -1;
    // Menu cell (13, 3) stands for the well concentration, and switching it on adds the second
    // mark to what the well file must hold.
    m(13, 3) = c.well_conc ? 2 : 0;
    load();
    // Rows 1 to 3 are the basic package, the block-centered flow and the output control, so drain
    // and well follow as 4 and 5.
    EXPECT_EQ(aq::Run.InputFileTable[4].Description, "Drain");
    EXPECT_EQ(aq::Run.InputFileTable[4].Generate, c.drn_generate);
    EXPECT_EQ(aq::Run.InputFileTable[5].Description, "Well");
    EXPECT_EQ(aq::Run.InputFileTable[5].Generate, c.wel_generate);
  }
}

// A bcf.dat that a calibration left, giving dry cells 1E+30, is not the
// flow file of a run with the model's own HDRY, whatever its flag says.
TEST_F(Moc3dRun, ABcfFileOfAnotherDryValueIsWrittenAgain) {
  aq::Model.OPTIONS.HDRY = 777.77f;
  // 1E+30 differs from the model's 777.77 and forces a rewrite; the same value leaves the file
  // alone.
  for (const auto& [hdry, generate] : {std::pair{"1E+30", -1}, std::pair{"777.77", 0}}) {
    SCOPED_TRACE(hdry);
    // The dry value is set to the right in a field of ten columns: "1E+30" has five characters and
    // gets five blanks in front.
    std::ofstream(f.dir.path() / "bcf.dat", std::ios::binary)
        << "         1        50" << std::string(10 - std::string(hdry).size(), ' ') << hdry << "         0\r\n";
    aq::Model.Flags.BCF = -1;
    load();
    ASSERT_EQ(aq::Run.InputFileTable[2].Description, "Block-Centered Flow");
    EXPECT_EQ(aq::Run.InputFileTable[2].Generate, generate);
  }
}

TEST_F(Moc3dRun, AnotherModflowVersionBecomesModflow96AndCancelPutsItBack) {
  aq::Programs.ModflowVersion = "MODFLOW + INTERFACE TO MT3DMS";
  // With every flow flag at -1 nothing is due for writing, so each mark found after the version
  // change was set by that change.
  aq::Model.Flags.BAS1 = aq::Model.Flags.BCF = aq::Model.Flags.OC = aq::Model.Flags.SIP1 = -1;
  aq::Model.Flags.MOCMAIN = -1;
  load();
  EXPECT_EQ(aq::Run.InputFileTable[1].Generate, 0);
  // True means that the version was replaced. The flow files on disk were made for the other
  // version, so all four flow rows are marked for writing, while the MOC3D row is left out.
  EXPECT_TRUE(aq::Force_Moc3d_Modflow_Version(aq::Run, aq::Moc3dRun, aq::Programs));
  EXPECT_EQ(aq::Programs.ModflowVersion, "MODFLOW96");
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(aq::Run.InputFileTable[std::size_t(i)].Generate, -1) << i;
  EXPECT_EQ(aq::Run.InputFileTable[5].Generate, 0) << "the MOC3D row keeps its tick";
  // The version is right by now, so the second call changes nothing and says so.
  EXPECT_FALSE(aq::Force_Moc3d_Modflow_Version(aq::Run, aq::Moc3dRun, aq::Programs));
  // Puts back the version that load() remembered, which is why load() has to run before the
  // version is forced.
  aq::Cancel_Moc3d_Run(aq::Moc3dRun, aq::Programs);
  EXPECT_EQ(aq::Programs.ModflowVersion, "MODFLOW + INTERFACE TO MT3DMS");
}

TEST_F(Moc3dRun, RunStartsTheEngineWithTheFlowNameFileAndMarksTheFilesCurrent) {
  std::ofstream(f.dir.path() / "mocconc.asc") << "old";
  aq::run_moc3d();
  // The engine runs in the background after run_moc3d returns, so the test waits for its last
  // file. If that never comes, the log of the batch file is printed with the failure.
  ASSERT_TRUE(wait_for(f.dir.path() / "finished.txt")) << read(f.dir.path() / "moc3d.bat.log");
  // The engine is given the name of the flow name file, and that file in turn points to moc3d.nam.
  EXPECT_EQ(read(f.dir.path() / "got.txt"), "model.nam\r\n");
  const std::string where = read(f.dir.path() / "where.txt");
  // pwd ends its output with a newline, which is cut off. The temporary folder may be reached
  // through a link, so it is resolved before comparing.
  EXPECT_EQ(fs::path(where.substr(0, where.size() - 1)), fs::canonical(f.dir.path()));
  EXPECT_TRUE(wait_for(f.dir.path() / "flagfile", false));
  EXPECT_TRUE(fs::exists(f.dir.path() / "mocconc.asc")) << "no result file is deleted before a MOC3D run";
  EXPECT_NE(read(f.dir.path() / "model.nam").find("CONC  54 moc3d.nam"), std::string::npos);
  EXPECT_EQ(read(f.dir.path() / "moc3d.nam").substr(0, 23), "CLST   101  Moc3d.lst\r\n");
  EXPECT_TRUE(fs::exists(f.dir.path() / "mocmain.dat"));
  aq::ModelSettings stored = aq::Model_File_Defaults();
  // Reads the ini file and not the model in memory, to show that the flags were stored on disk as
  // well.
  aq::Read_Model_File(stored, aq::CurrentModel.ModelIniPath, false);
  EXPECT_EQ(stored.Flags.MOCMAIN, -1);
  EXPECT_EQ(stored.Flags.BAS1, -1);
}

TEST_F(Moc3dRun, GenerateOnlyNeedsNoProgramAndStartsNothing) {
  start = false;
  aq::Programs.Moc3dProgram.clear();
  aq::run_moc3d();
  // Something that must not happen cannot be waited for. The pause gives an engine started by
  // mistake time to leave got.txt behind.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(ui.logged(platform::UiRecord::Kind::Message).empty());
  EXPECT_FALSE(fs::exists(f.dir.path() / "got.txt"));
  EXPECT_TRUE(fs::exists(f.dir.path() / "mocmain.dat"));
  // The batch file is still written. With an empty program path its start line consists of the
  // input redirection alone.
  EXPECT_NE(read(f.dir.path() / "moc3d.bat").find("\r\n<startit\r\n"), std::string::npos);
}

TEST_F(Moc3dRun, AMissingProgramIsRefusedOnlyWhenMoc3dIsStarted) {
  load();
  aq::Moc3dRunChoices c;
  c.programPath = (f.dir.path() / "nowhere").string();
  // Asks for every file to be written, to see whether the choice survives the refusal that
  // follows.
  c.regenerateAll = true;
  const auto refused = aq::Accept_Moc3d_Run(aq::Run, aq::Moc3dRun, aq::Programs, aq::Model.OPTIONS, c);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->text, "The user specified MOC3D program does not exist!");
  EXPECT_EQ(aq::Run.InputFileTable[1].Generate, -1) << "the options are taken before the refusal";
  c.doNotStart = true;
  // The same missing program is no obstacle once MOC3D is not to be started.
  EXPECT_FALSE(aq::Accept_Moc3d_Run(aq::Run, aq::Moc3dRun, aq::Programs, aq::Model.OPTIONS, c));
  EXPECT_EQ(aq::Run.StartMOC3D, 0);
  EXPECT_EQ(aq::Run.StartModflow, -1);
}

// A MOC3D file that cannot be written stops the run with a message: MOC3D is
// not started and the file stays marked for writing.
TEST_F(Moc3dRun, AFileThatCannotBeWrittenStopsTheRun) {
  // A folder of that name makes it impossible to open the file for writing, whatever rights the
  // test runs with.
  fs::create_directory(f.dir.path() / "mocmain.dat");
  aq::run_moc3d();
  const auto shown = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.back().text.find("mocmain.dat"), std::string::npos) << shown.back().text;
  // The start was requested through the dialog, so the 0 shows that the failed write withdrew it.
  EXPECT_EQ(aq::Run.StartMOC3D, 0);
  EXPECT_EQ(aq::Model.Flags.MOCMAIN, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(f.dir.path() / "got.txt"));
}

TEST_F(Moc3dRun, MissingTransportDataAndUnsupportedPackagesStopBeforeTheDialog) {
  bool shown = false;
  // Records whether the dialog was reached. The checks have to stop the run before that.
  aq::Moc3dRuns.Show_Moc3d_Run_Dialog = [&] { return shown = true; };
  aq::Model.Record.MenuState(9, 1) = 0;
  aq::Model.Record.MenuState(12, 4) = 0;
  aq::run_moc3d();
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message).back().text,
            "The MOC3D transport model is incomplete! You have to specify the following data:\r\n"
            "- Models > MOC3D > Initial concentration\r\n- Models > MOC3D > Advection\r\n");
  aq::Model.Record.MenuState(9, 1) = 2;
  aq::Model.Record.MenuState(12, 4) = 2;
  aq::Model.Record.MenuState(cells::Reservoir.i, cells::Reservoir.j) = 2;
  // Without these data sets the run would stop at the missing files and never come to the question
  // about unsupported packages.
  for (int code = 85; code <= 88; ++code) f.fill(code, 1, 0.0f);  // the reservoir's data
  // The answer has to be queued before the run asks its question. No ends the run and leaves
  // DialogCancelled at -1.
  ui.queue_answer(platform::Answer::No);
  aq::run_moc3d();
  EXPECT_NE(ui.logged(platform::UiRecord::Kind::Message).back().text.find("not supported by MOC3D"),
            std::string::npos);
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
  EXPECT_FALSE(shown);
}

// MOC3D divides by the porosity of every cell: without it the run is
// refused with the data set named.
TEST_F(Moc3dRun, NoEffectivePorosityRefusesTheRun) {
  bool shown = false;
  aq::Moc3dRuns.Show_Moc3d_Run_Dialog = [&] { return shown = true; };
  aq::Model.Record.MenuState(cells::Porosity.i, cells::Porosity.j) = 0;
  aq::run_moc3d();
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message).back().text,
            "The MOC3D transport model is incomplete! You have to specify the following data:\r\n"
            "- Parameters > Effective Porosity\r\n");
  EXPECT_FALSE(shown);
}

// MOC3D divides by the porosity of the active cells of its subgrid: a
// porosity of 0 or below there refuses the run, naming the layer and the
// first cell; outside the subgrid it does no harm.
TEST_F(Moc3dRun, APorosityOfZeroInTheSubgridRefusesTheRun) {
  bool shown = false;
  aq::Moc3dRuns.Show_Moc3d_Run_Dialog = [&] { return shown = true; };
  // Sets the porosity, data set 6, to 0 at column 2, row 1 of layer 1, the cell that the message
  // must name.
  f.set_cell(6, 1, 1, 2, 1, 0);
  aq::run_moc3d();
  EXPECT_FALSE(shown);
  const auto boxes = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text,
            "Prior to running the solute transport models, you must correct the effective porosity of the following "
            "layers (Parameters > Effective Porosity): the transport models divide by it.\r\n"
            "- Layer 1: the effective porosity is 0 or below in 1 active cell (first at column 2, row 1)\r\n");
  aq::Moc3dSettingsRecord settings;
  aq::Reset_Moc3d_Settings(settings, 3, 2, 1);
  // The subgrid shrinks to column 1, which puts the cell in column 2 outside it. The run learns
  // this from the settings file, so the record has to be saved.
  settings.Subgrid.LastColumn = 1;
  ASSERT_EQ(aq::Save_Moc3d_Settings(settings, aq::Moc3d_Settings_Path(aq::CurrentModel.base()), 1), "");
  aq::run_moc3d();
  // The porosity is still 0 there, yet the dialog now opens.
  EXPECT_TRUE(shown);
}

// The run writes the flow files and its own: a data file of either that
// the model marks as entered but that is gone is named, and nothing runs.
TEST_F(Moc3dRun, ADataFileMarkedAsEnteredButMissingRefusesTheRun) {
  bool shown = false;
  aq::Moc3dRuns.Show_Moc3d_Run_Dialog = [&] { return shown = true; };
  // Each of these data sets belongs to an entry that the model marks as done.
  for (int code : {6, 41, 8}) {
    SCOPED_TRACE(code);
    const fs::path file = aq::Data_Type_File_Path(f.dir.path() / "model", code);
    // The file is moved aside and put back at the end of the pass, so that exactly one file is
    // missing each time and the message can name only that one.
    fs::rename(file, f.dir.path() / "kept");
    aq::run_moc3d();
    const auto boxes = ui.logged(platform::UiRecord::Kind::Message);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, aq::test::Missing_Data_File_Message(file));
    fs::rename(f.dir.path() / "kept", file);
  }
  EXPECT_FALSE(shown);
}

// MOC3D divides by the thickness of every cell: a layer whose top is not
// above its bottom is named before anything is written or run.
TEST_F(Moc3dRun, LayersWithoutThicknessRefuseTheRun) {
  bool shown = false;
  aq::Moc3dRuns.Show_Moc3d_Run_Dialog = [&] { return shown = true; };
  // Lowers data set 3 at column 2, row 1 to -1, which leaves that cell with its top not above its
  // bottom.
  f.set_cell(3, 1, 1, 2, 1, -1);
  aq::run_moc3d();
  EXPECT_FALSE(shown);
  const auto boxes = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.back().text.find(
                "\r\n- Layer 1: the top is not above the bottom in 1 active cell (first at column 2, row 1)"),
            std::string::npos);
}

// An engine that fails is a failed run: the log says so below the batch
// file's own lines.
TEST_F(Moc3dRun, AFailedEngineRunSaysSoInItsLog) {
  // Rewrites the fixture's script in place, so the file stays executable. This engine stops with
  // status 4 and writes no files.
  std::ofstream(engine, std::ios::binary) << "#!/bin/sh\necho 'cannot open the name file'\nexit 4\n";
  aq::run_moc3d();
  const std::string log = aq::test::judged_log(f.dir.path() / "moc3d.bat.log");
  // The later searches start at this position, which proves that the reasons stand below the
  // verdict and are not lines the engine printed.
  const size_t verdict = log.find("*** The MOC3D run failed. ***");
  ASSERT_NE(verdict, std::string::npos) << log;
  EXPECT_NE(log.find(" ended with exit status 4.", verdict), std::string::npos) << log;
  // The missing listing is a reason of its own and is given in addition to the exit status.
  EXPECT_NE(log.find("- The run did not write its listing Moc3d.lst.", verdict), std::string::npos) << log;
}

}  // namespace
