// The road of a flow run: the generation driver, the run dialog's logic, the
// run commands with a stand-in MODFLOW, and the water budget run.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "aqrun/batch_launch.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/core/common_helpers.h"
#include "aquon32/flow_writer/generation.h"
#include "aquon32/flow_writer/run_commands.h"
#include "aquon32/flow_writer/run_dialog.h"
#include "aquon32/flow_writer/water_budget.h"
#include "platform/scripted_ui.h"
#include "platform/shell.h"
#include "programs/aquon32/flow_writer/engine_run.h"
#include "programs/aquon32/flow_writer/flow_model.h"
#include "programs/aquon32/flow_writer/isolated_settings.h"
#include "programs/aquon32/flow_writer/session_model.h"

namespace fs = std::filesystem;

namespace {

using aq::test::FlowModel;
namespace cells = aq::cells;
using Lines = std::vector<std::string>;


// The tests count a menu cell of 2 as data entered and 0 as not entered, so switching a package or
// a data item on means writing 2 into its cell.
void on(aq::MenuState& m, aq::MenuCell c) { m(c.i, c.j) = 2; }

// A missing file gives an empty string, since nothing can be read from a stream that did not open.
// That lets the checks below print a log that may not exist. Binary mode keeps the "\r\n" line
// ends the checks compare.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A stand-in engine: records its folder and standard input.
fs::path stand_in(const fs::path& where, const std::string& name) {
  fs::create_directories(where);
  fs::path p = where / name;
  // finished.txt is written last, so a test that has seen it can read where.txt and got.txt in
  // full. The temporary stream closes at the end of this statement, so the script is complete on
  // disk before anything starts it.
  std::ofstream(p, std::ios::binary) << "#!/bin/sh\npwd > where.txt\ncat > got.txt\necho done > finished.txt\n";
  ::chmod(p.c_str(), 0755);
  return p;
}

// Waits up to ten seconds for a file to disappear.
bool wait_gone(const fs::path& p) {
  // The check comes before the sleep, so a file that is already gone costs no wait; 200 turns of
  // 50 ms make up the ten seconds.
  for (int i = 0; i < 200; ++i) {
    if (!fs::exists(p)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Waits up to ten seconds for a file to appear.
bool wait_for(const fs::path& p) {
  // True says only that the name exists, not that its writer is done. Callers therefore wait for
  // the file a script writes last, or sleep a little before reading.
  for (int i = 0; i < 200; ++i) {
    if (fs::exists(p)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// A one-layer 3 x 2 model that passes the data check: top 10, bottom 0,
// IBOUND 1, heads 5, conductivity and porosity positive; the SIP and PCG2
// solvers on.
class FlowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scripted dialogs go in first, so that a message shown later is logged in ui instead of
    // waiting for a user. Programs and Run are globals that outlive a test, so both go back to
    // their defaults here.
    platform::set_ui(&ui);
    aq::Programs = aq::ProgramSettings{};
    aq::Run = aq::FlowRunState{};
    aq::MenuState& m = f.model.Record.MenuState;
    for (auto c : {cells::MeshColumns, cells::MeshRows, cells::LayerType, cells::Ibound, cells::SteadyState,
                   cells::InitialHeads, cells::HorizontalK, cells::Top, cells::Bottom, cells::Porosity, cells::Sip,
                   cells::Pcg2})
      on(m, c);
    // Mode 1 is steady state; the tests that need transient packages set 2.
    f.model.OPTIONS.SIMULATION_MODE = 1;
    f.model.OPTIONS.NO_MODPATH_ANYWAY = 0;
    // The first argument is the data type code: 5 is IBOUND, 3 the tops, 4 the bottoms, 10 the
    // heads, 8 the conductivity and 6 the porosity. Each fill writes a file in the model's folder,
    // so these values are on disk when a writer reads them.
    f.fill(5, 1, 1);
    f.fill(3, 1, 10);
    f.fill(4, 1, 0);
    f.fill(10, 1, 5);
    f.fill(8, 1, 3);
    f.fill(6, 1, 0.25f);
  }
  // ui is a member and dies with the fixture, so the global pointer to it has to be cleared first.
  void TearDown() override { platform::set_ui(nullptr); }

  // The run dialog's load and OK without the dialog: every file ticked.
  void load_all() {
    // Loading rebuilds the rows from the menu state and unticks files whose flag says they are
    // current. The loop then ticks them all again, so a test that wants a row unticked must change
    // it after this call. Rows count from 1.
    aq::Load_Modflow_Run_Table(run, aq::Programs, flags, f.model.Record.MenuState, f.model.OPTIONS.SIMULATION_MODE,
                               f.dir.path(), f.model.OPTIONS.HDRY);
    for (int i = 1; i <= run.InputFileCount; ++i) run.InputFileTable[static_cast<std::size_t>(i)].Generate = -1;
  }
  aq::GenerationOutcome generate() {
    // f.input() is built anew at each call, so changes a test makes to the model between two
    // generations are seen. No program named mf96 is put in the folder; writing the files does not
    // need it.
    return aq::Generate_Modflow_Files(f.input(), run, flags, "MODFLOW96", f.dir.path() / "mf96");
  }
  bool exists(const char* name) const { return fs::exists(f.dir.path() / name); }

  platform::ScriptedUi ui;
  FlowModel f{3, 2, 1};
  // These two are the fixture's own run state and flags. The tests that go through the run
  // commands work on aq::Run and aq::Model.Flags instead, so a check on the wrong pair would see
  // no change.
  aq::FlowRunState run;
  aq::AsciiFileFlags flags;
};

TEST_F(FlowRun, GenerationWritesEveryTickedFileAndSetsItsFlag) {
  // An old check list is planted so that its absence after the run proves a deletion and not
  // merely that no check was made.
  std::ofstream(f.dir.path() / "CHECK.LIS") << "old";
  load_all();
  run.CheckModelOption = 0;
  run.StartModflow = -1;
  const auto outcome = generate();
  EXPECT_FALSE(outcome.declined);
  EXPECT_TRUE(outcome.failures.empty()) << outcome.failures.front();
  EXPECT_FALSE(exists("CHECK.LIS")) << "deleted at every generation, also with the check off";
  for (const char* file : {"MODFLOW.BAT", "startit", "model.nam", "bas.dat", "bcf.dat", "oc.dat", "sip.dat", "pcg2.dat",
                           "main.dat", "main30.dat"})
    EXPECT_TRUE(exists(file)) << file;
  EXPECT_EQ(run.RunMode, aq::kRunModflow);
  // The seven rows are bas, bcf, oc, sip, pcg2, main and main30. The batch file, startit and
  // model.nam are written too but have no row, and so no flag.
  EXPECT_EQ(run.InputFileCount, 7);
  // Pointers to members let one loop read the seven flags; -1 marks a file as current.
  for (auto flag : {&aq::AsciiFileFlags::BAS1, &aq::AsciiFileFlags::BCF, &aq::AsciiFileFlags::OC,
                    &aq::AsciiFileFlags::SIP1, &aq::AsciiFileFlags::PCG2, &aq::AsciiFileFlags::MPATH1,
                    &aq::AsciiFileFlags::MPATH3})
    EXPECT_EQ(flags.*flag, -1);
  EXPECT_EQ(run.StartModflow, -1);
  EXPECT_TRUE(ui.log().empty());
}

TEST_F(FlowRun, DeclinedCheckWritesNothingAndStartsNothing) {
  // The fixture's top is 10, so a bottom of 20 gives the data check something to report, and the
  // answer queued below replies to its question.
  f.fill(4, 1, 20);  // bottom above top
  load_all();
  run.CheckModelOption = -1;
  run.StartModflow = -1;
  ui.queue_answer(platform::Answer::No);
  const auto outcome = generate();
  EXPECT_TRUE(outcome.declined);
  // The start was asked for with -1 above. A declined check must clear it, or the caller would
  // start MODFLOW without input files.
  EXPECT_EQ(run.StartModflow, 0);
  EXPECT_TRUE(exists("CHECK.LIS"));
  for (const char* file : {"MODFLOW.BAT", "startit", "model.nam", "bas.dat", "sip.dat", "main.dat"})
    EXPECT_FALSE(exists(file)) << file;
  // The flag stays 0, so the next load of the run table ticks the file again.
  EXPECT_EQ(flags.BAS1, 0);

  // The bottom still lies above the top, so the check asks again; Yes goes on in spite of the
  // finding and the files are written.
  ui.queue_answer(platform::Answer::Yes);
  EXPECT_FALSE(generate().declined);
  EXPECT_TRUE(exists("bas.dat"));
}

TEST_F(FlowRun, UntickedRowStillTakesItsRow) {
  load_all();
  // The rows run bas, bcf, oc, sip, pcg2, main, main30, so SIP is row 4 and PCG2 row 5. If the
  // generation did not count the row it passes over, PCG2 would take SIP's missing tick and not be
  // written.
  run.InputFileTable[4].Generate = 0;  // SIP
  flags.SIP1 = 0;
  generate();
  EXPECT_EQ(run.InputFileCount, 7);
  EXPECT_EQ(flags.SIP1, 0);
  EXPECT_EQ(flags.PCG2, -1) << "the row after the unticked one keeps its own tick";
  EXPECT_EQ(flags.MPATH3, -1);
}

TEST_F(FlowRun, SteadyModelSkipsInterbedAndSpecifiedHeadWithoutARow) {
  // Both packages are switched on, yet the steady model gives them no row, so the count stays at
  // seven. Table and generation must skip the same packages: if only one did, the rows after them
  // would shift, which the MPATH1 flag at the end would show.
  on(f.model.Record.MenuState, cells::InterbedStorage);
  on(f.model.Record.MenuState, cells::TimeVariantHead);
  load_all();
  EXPECT_EQ(run.InputFileCount, 7);
  generate();
  EXPECT_EQ(run.InputFileCount, 7);
  EXPECT_FALSE(exists("ibs1.dat"));
  EXPECT_FALSE(exists("chd1.dat"));
  EXPECT_EQ(flags.IBS1, 0);
  EXPECT_EQ(flags.MPATH1, -1);
}

// Without the MODPATH files a run writes neither list nor main file, and the
// pair an earlier run left goes too: MODPATH would otherwise read an earlier
// model's grid beside this run's heads, or a list naming no main file.
TEST_F(FlowRun, ModpathFilesOnlyWithTheirDataAndWithoutNoModpath) {
  struct Case {
    const char* name;
    bool noModpath, porosity, top;
  } cases[] = {{"NO_MODPATH_ANYWAY", true, true, true},
               {"porosity missing", false, false, true},
               {"tops missing", false, true, false}};
  for (const auto& c : cases) {
    // Each case withholds one thing the MODPATH files depend on and leaves the other two in order,
    // so each condition is proved to be enough by itself.
    f.model.OPTIONS.NO_MODPATH_ANYWAY = c.noModpath ? -1 : 0;
    f.model.Record.MenuState(cells::Porosity.i, cells::Porosity.j) = c.porosity ? 2 : 0;
    f.model.Record.MenuState(cells::Top.i, cells::Top.j) = c.top ? 2 : 0;
    // All four files are planted, main files and lists alike, because the generation must remove
    // them and not merely refrain from writing them.
    for (const char* earlier : {"main.dat", "main30.dat", "pathfile", "mpath30"})
      std::ofstream(f.dir.path() / earlier) << "an earlier run's\r\n";
    flags = aq::AsciiFileFlags{};
    // The flags start as current, so the zeros checked below come from the generation and not from
    // the reset.
    flags.MPATH1 = flags.MPATH3 = -1;
    load_all();
    generate();
    for (const char* gone : {"main.dat", "main30.dat", "pathfile", "mpath30"})
      EXPECT_FALSE(exists(gone)) << c.name << ": " << gone;
    EXPECT_EQ(flags.MPATH1, 0) << c.name;
    EXPECT_EQ(flags.MPATH3, 0) << c.name;
    EXPECT_EQ(flags.PCG2, -1) << c.name;
    // Two fewer than the usual seven: the two MODPATH rows are gone, while the five flow rows
    // stay.
    EXPECT_EQ(run.InputFileCount, 5) << c.name;
  }
}

// Each MODPATH list is written beside its main file: one this run wrote, or
// one the user kept by leaving its row unticked; a kept main file that is
// not there takes its list with it.
TEST_F(FlowRun, AModpathListIsWrittenOnlyBesideItsMainFile) {
  load_all();
  generate();
  for (const char* file : {"main.dat", "main30.dat", "pathfile", "mpath30"}) EXPECT_TRUE(exists(file)) << file;
  // The line takes 34 characters with its line end: 12 blanks, MAIN, two blanks, 300, a blank, the
  // ten letters of main30.dat and "\r\n".
  EXPECT_EQ(read(f.dir.path() / "mpath30").substr(0, 34), "            MAIN  300 main30.dat\r\n");

  // The two main files now differ: main30.dat is there with text no writer makes, main.dat is
  // gone. With both rows unticked, one list must be written anew and the other, left by the first
  // generation, must be removed.
  std::ofstream(f.dir.path() / "main30.dat") << "kept\r\n";
  fs::remove(f.dir.path() / "main.dat");
  fs::remove(f.dir.path() / "mpath30");
  load_all();
  run.InputFileTable[6].Generate = 0;  // MAIN.DAT
  run.InputFileTable[7].Generate = 0;  // MAIN30.DAT
  generate();
  EXPECT_EQ(read(f.dir.path() / "main30.dat"), "kept\r\n");
  EXPECT_TRUE(exists("mpath30"));
  EXPECT_FALSE(exists("main.dat"));
  EXPECT_FALSE(exists("pathfile")) << "a list naming a main file that is not there";

  // A main file that cannot be written takes the earlier list with it.
  fs::remove(f.dir.path() / "main30.dat");
  // A file cannot be opened for writing where a folder has its name, which makes the write fail
  // without touching permissions. Everything is ticked again, so main.dat is written and only the
  // 3.x pair fails.
  fs::create_directories(f.dir.path() / "main30.dat");  // a folder in the file's place
  load_all();
  EXPECT_EQ(generate().failures.size(), 1u);
  EXPECT_FALSE(exists("mpath30"));
  EXPECT_TRUE(exists("pathfile"));
}

TEST_F(FlowRun, FileThatCannotBeWrittenKeepsItsFlagAndStopsTheRun) {
  // The folder makes exactly one writer fail, so the checks can tell the failed file from those
  // before and after it.
  fs::create_directories(f.dir.path() / "bcf.dat");  // a folder in the file's place
  load_all();
  run.StartModflow = -1;
  const auto outcome = generate();
  ASSERT_EQ(outcome.failures.size(), 1u);
  // The flag of a failed file must stay 0; set to -1, it would leave the file unticked in the next
  // dialog although it was never written.
  EXPECT_EQ(flags.BCF, 0);
  EXPECT_EQ(flags.BAS1, -1);
  EXPECT_EQ(flags.PCG2, -1) << "the files after it are still written";
  // One failure is enough to withdraw the start, although the other files are good: the engine
  // would run on an incomplete set.
  EXPECT_EQ(run.StartModflow, 0);
  const auto shown = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find("bcf.dat"), std::string::npos);
  EXPECT_NE(shown[0].text.find("MODFLOW is not started"), std::string::npos);
}

TEST_F(FlowRun, Moc3dRunPassesOverPackagesItHasNoRowFor) {
  aq::MenuState& m = f.model.Record.MenuState;
  for (auto c : {cells::Density, cells::Stream, cells::Reservoir, cells::Drain}) on(m, c);
  const auto rows = aq::Generation_Rows(m, 1, true);
  Lines files;
  for (const auto& r : rows) files.push_back(r.file);
  // Density, stream and reservoir are switched on but get no row in a MOC3D run, and neither do
  // the two MODPATH files. The drain package stands before the solvers.
  EXPECT_EQ(files, (Lines{"bas.dat", "bcf.dat", "oc.dat", "drn.dat", "sip.dat", "pcg2.dat"}));
  // The same menu state without MOC3D gives the usual seven rows and the four packages switched on
  // above.
  EXPECT_EQ(aq::Generation_Rows(m, 1, false).size(), 11u);
}

TEST_F(FlowRun, ListPackagesWrittenWithTheOptionsOfTheRun) {
  on(f.model.Record.MenuState, cells::Drain);
  f.fill(12, 1, 2);
  f.fill(13, 1, 1);
  load_all();
  generate();
  EXPECT_EQ(flags.DRN1, -1);
  // A plain MODFLOW run leaves the cell-by-cell option out of the drain file; the MOC3D run below
  // has to put it in.
  EXPECT_EQ(aq::File_Has_CBC(f.dir.path() / "drn.dat"), 0);
  // A MOC3D run writes the drain file with its cell-by-cell option; the next
  // MODFLOW run dialog then ticks it again.
  run.Moc3dMode = -1;
  // The first generation left main.dat. It is removed so that its absence later shows that the
  // MOC3D run writes none.
  fs::remove(f.dir.path() / "main.dat");
  load_all();
  generate();
  EXPECT_EQ(run.RunMode, aq::kRunMoc3d);
  EXPECT_EQ(aq::File_Has_CBC(f.dir.path() / "drn.dat"), -1);
  EXPECT_FALSE(exists("main.dat"));
  // The load reads the first line of drn.dat, finds the cell-by-cell option and clears the flag,
  // so row 4, the drain row after bas, bcf and oc, is ticked. Without this a MODFLOW run would go
  // on using a file made for MOC3D.
  aq::Load_Modflow_Run_Table(run, aq::Programs, flags, f.model.Record.MenuState, 1, f.dir.path(), f.model.OPTIONS.HDRY);
  EXPECT_EQ(flags.DRN1, 0);
  EXPECT_EQ(run.InputFileTable[4].Generate, -1);
}

TEST(FileOptions, FirstLineHoldsCbcOrAuxInAnyCase) {
  aq_test::TempDir dir;
  // The third case has both words on the second line and must give 0 for both: only the first line
  // counts. The results are -1 and 0, the same convention as the file flags, and an empty or
  // missing file gives 0.
  struct Case {
    const char* text;
    std::int16_t cbc, aux;
  } cases[] = {{"        10        50  CBCALLOCATE\r\n", -1, 0},
               {"        10        50  cbcallocate  auxiliary conc\r\n", -1, -1},
               {"        10        50\r\n  CBC AUX on the second line\r\n", 0, 0},
               {"", 0, 0}};
  for (const auto& c : cases) {
    std::ofstream(dir / "drn.dat", std::ios::binary | std::ios::trunc) << c.text;
    EXPECT_EQ(aq::File_Has_CBC(dir / "drn.dat"), c.cbc) << c.text;
    EXPECT_EQ(aq::File_Has_AUX(dir / "drn.dat"), c.aux) << c.text;
  }
  EXPECT_EQ(aq::File_Has_CBC(dir / "missing.dat"), 0);
  EXPECT_EQ(aq::File_Has_AUX(dir / "missing.dat"), 0);
}

TEST(ProgramFolder, ErrorFilesAndCompanionPrograms) {
  aq_test::TempDir bin, model;
  std::ofstream(bin / "mf96") << "x";
  std::ofstream(bin / "MODFLOW.EER") << "new";
  std::ofstream(bin / "solver.eer") << "new";
  std::ofstream(bin / "notes.txt") << "new";
  std::ofstream(model / "solver.eer") << "kept";
  // The call gets the program's path and looks in its folder. It takes files ending in .eer in
  // either letter case, leaves a file the model folder already has, and passes over other endings.
  aq::Copy_EER_Files(bin / "mf96", model.path());
  EXPECT_EQ(read(model / "MODFLOW.EER"), "new");
  EXPECT_EQ(read(model / "solver.eer"), "kept");
  EXPECT_FALSE(fs::exists(model / "notes.txt"));

  std::ofstream(bin / "aqfld") << "x";
  std::ofstream(bin / "Aqfgn.exe") << "x";
  // The search is for a Windows name but accepts a program without its extension and in another
  // letter case: AQFLD.EXE finds aqfld, AQFGN.EXE finds Aqfgn.exe. When nothing fits, the result
  // is an empty path, which callers have to test for.
  EXPECT_EQ(aq::Find_Companion_Program(bin.path(), "AQFLD.EXE"), bin / "aqfld");
  EXPECT_EQ(aq::Find_Companion_Program(bin.path(), "AQFGN.EXE"), bin / "Aqfgn.exe");
  EXPECT_EQ(aq::Find_Companion_Program(bin.path(), "AQTRAK.EXE"), fs::path());
}

// ------------------------------------------------------- run dialog logic

TEST_F(FlowRun, RunTableHoldsAtMost21RowsWithModpathLast) {
  // Mode 2 is transient, which the interbed storage and specified head packages need to get a row.
  f.model.OPTIONS.SIMULATION_MODE = 2;
  aq::MenuState& m = f.model.Record.MenuState;
  for (auto c : {cells::Density, cells::Drain, cells::GeneralHead, cells::River, cells::Stream, cells::Well,
                 cells::Evapotranspiration, cells::Barriers, cells::InterbedStorage, cells::TimeVariantHead,
                 cells::Recharge, cells::Reservoir, cells::Ssor, cells::De45})
    on(m, c);
  // Slot 24 lies beyond the last row the load fills, so a text left there shows whether the load
  // clears the rest of the table.
  run.InputFileTable[24].Description = "left over";
  flags.BAS1 = -1;
  aq::Load_Modflow_Run_Table(run, aq::Programs, flags, m, 2, f.dir.path(), f.model.OPTIONS.HDRY);
  // bas, bcf and oc make 3, the twelve packages switched on here bring 15, the four solvers (SIP
  // and PCG2 from the fixture, SSOR and DE45 from here) 19, and the two MODPATH files 21.
  EXPECT_EQ(run.InputFileCount, 21);
  EXPECT_EQ(run.InputFileTable[24].Description, "");
  EXPECT_EQ(run.InputFileTable[1].Generate, 0) << "a current file starts unticked";
  EXPECT_EQ(run.InputFileTable[2].Generate, -1);
  EXPECT_EQ(run.InputFileTable[20].Description, "Modpath (Vers. 1.x)");
  EXPECT_EQ(run.InputFileTable[21].Description, "Modpath (Vers. 3.x)");
  EXPECT_EQ(run.InputFileTable[21].DestinationFile.substr(run.InputFileTable[21].DestinationFile.size() - 10),
            "main30.dat");
  // The path shown keeps its letter case: another case is another folder here.
  const std::filesystem::path mixed = f.dir.path() / "Model Folder";
  aq::Load_Modflow_Run_Table(run, aq::Programs, flags, m, 2, mixed, f.model.OPTIONS.HDRY);
  EXPECT_EQ(run.InputFileTable[21].DestinationFile, (mixed / "main30.dat").string());
}

TEST_F(FlowRun, ListFilesOfAMoc3dRunAreTickedAgain) {
  aq::MenuState& m = f.model.Record.MenuState;
  for (auto c : {cells::Drain, cells::GeneralHead, cells::River, cells::Well}) on(m, c);
  // The four flags start as current. A change to 0 after the load can then only come from what the
  // first line of the file holds.
  flags.DRN1 = flags.GHB1 = flags.RIV1 = flags.WEL1 = -1;
  auto first_line = [&](const char* file, const char* line) {
    std::ofstream(f.dir.path() / file, std::ios::binary) << line << "\r\n1 2 3\r\n";
  };
  // The four files cover the rule: an auxiliary column alone unticks nothing for drains but clears
  // the flag of the general-head file, a lower-case CBC clears that of the river file, and a line
  // with neither word leaves the well file current.
  first_line("drn.dat", "        10        50  AUXILIARY CONC");  // only CBC counts for drains
  first_line("ghb.dat", "        10        50  AUXILIARY CONC");
  first_line("riv.dat", "        10        50  cbcallocate");
  first_line("wel.dat", "        10        50");
  aq::Load_Modflow_Run_Table(run, aq::Programs, flags, m, 1, f.dir.path(), f.model.OPTIONS.HDRY);
  EXPECT_EQ(flags.DRN1, -1);
  EXPECT_EQ(flags.GHB1, 0);
  EXPECT_EQ(flags.RIV1, 0);
  EXPECT_EQ(flags.WEL1, -1);
  EXPECT_EQ(run.InputFileTable[4].Description, "Drain");
  // Flag and tick are opposites: a file that is current (-1) starts unticked (0), and a cleared
  // flag gives a ticked row. Rows 4 to 7 are drain, general head, river and well, after bas, bcf
  // and oc.
  EXPECT_EQ(run.InputFileTable[4].Generate, 0);
  EXPECT_EQ(run.InputFileTable[5].Generate, -1);
  EXPECT_EQ(run.InputFileTable[6].Generate, -1);
  EXPECT_EQ(run.InputFileTable[7].Generate, 0);
}

TEST_F(FlowRun, VersionChangeTicksAllButModpathAndCancelRestores) {
  aq::Programs.ModflowVersion = "MODFLOW96";
  aq::Programs.ModflowProgram = "/opt/mf/mf96";
  flags = aq::AsciiFileFlags{};
  flags.BAS1 = flags.BCF = flags.OC = flags.SIP1 = flags.PCG2 = flags.MPATH1 = flags.MPATH3 = -1;
  aq::Load_Modflow_Run_Table(run, aq::Programs, flags, f.model.Record.MenuState, 1, f.dir.path(), f.model.OPTIONS.HDRY);
  // Choosing the version already set is no change: the call returns false and the rows stay
  // unticked.
  EXPECT_FALSE(aq::Change_Modflow_Version(run, aq::Programs, "MODFLOW96"));
  EXPECT_EQ(run.InputFileTable[1].Generate, 0);
  EXPECT_TRUE(aq::Change_Modflow_Version(run, aq::Programs, "AQUON 4.X"));
  // Rows 1 to 5 are the flow files, which have to be written again for another version; rows 6 and
  // 7, the MODPATH files, keep the state they were loaded with.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(run.InputFileTable[static_cast<std::size_t>(i)].Generate, -1) << i;
  EXPECT_EQ(run.InputFileTable[6].Generate, 0);
  EXPECT_EQ(run.InputFileTable[7].Generate, 0);
  EXPECT_EQ(aq::Programs.ModflowVersion, "AQUON 4.X");
  EXPECT_NE(aq::Programs.ModflowProgram, "/opt/mf/mf96");
  // The version change has already altered Programs, so Cancel must bring back both the version
  // and the program path that held when the table was loaded.
  aq::Cancel_Modflow_Run(run, aq::Programs);
  EXPECT_EQ(aq::Programs.ModflowVersion, "MODFLOW96");
  EXPECT_EQ(aq::Programs.ModflowProgram, "/opt/mf/mf96");
}

TEST_F(FlowRun, OkRefusesAMissingProgramOnlyWhenMODFLOWIsStarted) {
  aq::Load_Modflow_Run_Table(run, aq::Programs, flags, f.model.Record.MenuState, 1, f.dir.path(), f.model.OPTIONS.HDRY);
  aq::ModflowRunChoices c;
  c.version = "MODFLOW + INTERFACE TO MT3DMS";
  c.programPath = (f.dir.path() / "nowhere").string();
  c.regenerateAll = true;
  // 7 is neither of the values the dialog sets (0 or -1), so finding it unchanged after the
  // refusal shows that a refused OK has stored no start.
  run.StartModflow = 7;
  auto refusal = aq::Accept_Modflow_Run(run, aq::Programs, f.model.OPTIONS, c);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->text, "The user specified Modflow program does not exist!");
  EXPECT_EQ(run.StartModflow, 7);
  // The program path is still wrong; with no start asked for, it is not looked at and the choices
  // are accepted.
  c.doNotStart = true;
  c.checkModel = true;
  c.noModpath = true;
  EXPECT_FALSE(aq::Accept_Modflow_Run(run, aq::Programs, f.model.OPTIONS, c));
  EXPECT_EQ(run.StartModflow, 0);
  EXPECT_EQ(run.CheckModelOption, -1);
  EXPECT_EQ(f.model.OPTIONS.NO_MODPATH_ANYWAY, -1);
  // The free format follows the version chosen: off for the version with the MT3DMS interface, on
  // for MODFLOW96 further down.
  EXPECT_EQ(run.FreeFormat, 0);
  EXPECT_EQ(run.InputFileTable[7].Generate, -1) << "regenerate all ticks the MODPATH rows too";
  EXPECT_EQ(aq::Programs.ModflowVersion, "MODFLOW + INTERFACE TO MT3DMS");
  c.version = "MODFLOW96";
  aq::Accept_Modflow_Run(run, aq::Programs, f.model.OPTIONS, c);
  EXPECT_EQ(run.FreeFormat, -1);
}

// ------------------------------------------------------- Check_Flow_Model

class FlowModelCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_ui(&ui);
    // This fixture needs no data files, since the check goes by menu state and layer options
    // alone. Conductivity, top, bottom and porosity are left off, so each test switches on just
    // what its case has entered.
    model = aq::Model_File_Defaults();
    model.Record.NLAY = 1;
    aq::Reset_Layer_Options(layers);
    for (auto c : {cells::MeshColumns, cells::MeshRows, cells::LayerType, cells::Ibound, cells::SteadyState,
                   cells::InitialHeads})
      on(model.Record.MenuState, c);
  }
  void TearDown() override { platform::set_ui(nullptr); }
  // The required data named in the message, before the particle tracking part.
  std::string required() const {
    // Takes the last message and cuts it at "Prior to", where the particle tracking part begins.
    // If that part is absent, find returns npos and the whole text is kept; without a message the
    // result is empty.
    auto m = ui.logged(platform::UiRecord::Kind::Message);
    if (m.empty()) return {};
    return m.back().text.substr(0, m.back().text.find("Prior to"));
  }
  platform::ScriptedUi ui;
  aq::ModelSettings model;
  aq::LayerOptions layers;
};

TEST_F(FlowModelCheck, OneUnconfinedSteadyLayerNeedsBottomAndConductivity) {
  // LAYCON 1 is an unconfined layer: its saturated thickness is head less bottom, so the flow
  // model needs the bottom and the conductivity but no top.
  layers.LAYCON[1] = 1;
  EXPECT_EQ(aq::Check_Flow_Model(model, layers), 0);
  EXPECT_EQ(required(),
            "The flow model is incomplete! You have to specify the following data:\r\n"
            "- Parameters > Horizontal Hydraulic Conductivity\r\n- Grid > Bottom of Layers\r\n\r\n");
  EXPECT_EQ(ui.beeps(), 1);
  on(model.Record.MenuState, cells::HorizontalK);
  on(model.Record.MenuState, cells::Bottom);
  ui.clear_log();
  // -1 means the flow model can run, even though a message is shown: the top and the porosity are
  // still missing, but only particle tracking and transport need them.
  EXPECT_EQ(aq::Check_Flow_Model(model, layers), -1);
  auto m = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].text,
            "The flow model is complete.\r\n\r\nPrior to running the particle tracking models AQTRAK or MODPATH or "
            "the solute transport models, you must specify the following data:\r\n- Grid > Top of Layers\r\n- "
            "Parameters > Effective Porosity");
  EXPECT_EQ(m[0].icon, platform::Icon::Exclamation);
}

TEST_F(FlowModelCheck, TransientConfinedLayerByItsStorageOption) {
  model.OPTIONS.SIMULATION_MODE = 2;
  layers.LAYCON[1] = 0;
  // With mode 0 the layer takes its transmissivity from the entered data, so the conductivity is
  // not among the data asked for.
  layers.TransmissivityMode[1] = 0;
  for (auto c : {cells::Transmissivity, cells::Porosity}) on(model.Record.MenuState, c);
  // A calculated storage coefficient is specific storage times layer thickness, so top and bottom
  // become required data along with the specific storage.
  layers.StorageMode[1] = -1;  // calculated
  EXPECT_EQ(aq::Check_Flow_Model(model, layers), 0);
  EXPECT_EQ(required(),
            "The flow model is incomplete! You have to specify the following data:\r\n"
            "- Parameters > Specific Storage\r\n- Grid > Top of Layers\r\n- Grid > Bottom of Layers\r\n\r\n");
  layers.StorageMode[1] = 0;  // user specified
  ui.clear_log();
  // The barrier package adds nothing to the required list compared here; its note about tops and
  // bottoms comes at the very end of the message, which required() cuts off.
  on(model.Record.MenuState, cells::Barriers);
  EXPECT_EQ(aq::Check_Flow_Model(model, layers), 0);
  EXPECT_EQ(required(),
            "The flow model is incomplete! You have to specify the following data:\r\n"
            "- Parameters > Storage Coefficient\r\n\r\n");
  on(model.Record.MenuState, cells::StorageCoefficient);
  for (auto c : {cells::Top, cells::Bottom}) on(model.Record.MenuState, c);
  ui.clear_log();
  EXPECT_EQ(aq::Check_Flow_Model(model, layers), -1);
  // Porosity was entered at the start and top and bottom just now, so nothing is left to report
  // for tracking either, and a complete model passes without a message.
  EXPECT_TRUE(ui.log().empty());
}

TEST_F(FlowModelCheck, LeakanceOfUpperLayersAndTheBarrierNote) {
  model.Record.NLAY = 2;
  layers.LAYCON[1] = layers.LAYCON[2] = 1;
  layers.LeakanceMode[1] = 0;  // user-specified leakance: no elevations needed for it
  on(model.Record.MenuState, cells::Barriers);
  EXPECT_EQ(aq::Check_Flow_Model(model, layers), 0);
  auto text = ui.logged(platform::UiRecord::Kind::Message).back().text;
  EXPECT_EQ(required(),
            "The flow model is incomplete! You have to specify the following data:\r\n"
            "- Parameters > Horizontal Hydraulic Conductivity\r\n- Parameters > Vertical Leakance\r\n"
            "- Grid > Bottom of Layers\r\n\r\n");
  const std::string note =
      "\r\n'Top of layers' and 'Bottom of layers' are always required by the Horizontal-Flow Barriers Package";
  // The subtraction below is unsigned: for a text shorter than the note it would wrap round to a
  // huge start position and substr would throw, so the test stops here first.
  ASSERT_GT(text.size(), note.size());
  EXPECT_EQ(text.substr(text.size() - note.size()), note);
}

// ------------------------------------------------------- the run command

class RunCommand : public FlowRun {
 protected:
  void SetUp() override {
    // The base setup has to come first: it resets Programs, which would wipe the engine path set
    // below, and it writes the data files of the model that is then opened as the session's. From
    // there on the commands work on aq::Model, not on f.model.
    FlowRun::SetUp();
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    platform::Install_Batch_Runner(AQ_BIN_DIR);
    aq::test::Open_As_Session_Model(f);
    aq::Editor = aq::EditSession{};
    ASSERT_TRUE(aq::Write_Model_File(aq::Model, aq::CurrentModel.ModelIniPath));
    // The services hold the dialogs as function objects. Resetting them removes those of an
    // earlier test, so a command can only call what this test installs.
    aq::RunCommands = aq::RunCommandServices{};
    engine = stand_in(bin.path(), "mf96");
    aq::Programs.ModflowVersion = "MODFLOW96";
    aq::Programs.ModflowProgram = engine.string();
  }
  void TearDown() override {
    // The runner and the dialogs may hold references to this fixture or to a test's local
    // variables, so they are dropped before those go away.
    platform::set_batch_runner({});
    aq::RunCommands = aq::RunCommandServices{};
    aq::CurrentModel = aq::ModelIdentity{};
    FlowRun::TearDown();
  }
  // The dialog's OK as the user leaves it: every row ticked.
  void dialog_ok(bool doNotStart) {
    // This only installs the dialog; its steps (load, accept, generate) run when a command calls
    // it. doNotStart is captured by value because the function object outlives this call. True
    // stands for OK, and whether MODFLOW starts is then decided by aq::Run.
    aq::RunCommands.Show_Modflow_Run_Dialog = [this, doNotStart] {
      aq::Load_Modflow_Run_Table(aq::Run, aq::Programs, aq::Model.Flags, aq::Model.Record.MenuState,
                                 aq::Model.OPTIONS.SIMULATION_MODE, aq::CurrentModel.ModelFolder,
                                 aq::Model.OPTIONS.HDRY);
      aq::ModflowRunChoices c;
      c.version = aq::Programs.ModflowVersion;
      c.programPath = aq::Programs.ModflowProgram;
      c.regenerateAll = true;
      c.doNotStart = doNotStart;
      EXPECT_FALSE(aq::Accept_Modflow_Run(aq::Run, aq::Programs, aq::Model.OPTIONS, c));
      aq::Generate_Modflow_Files(aq::Open_Model_Flow_Input(aq::CurrentModel.ModelPath, aq::Run.FreeFormat != 0),
                                 aq::Run, aq::Model.Flags, aq::Programs.ModflowVersion, aq::Programs.ModflowProgram);
      return true;
    };
  }
  // The pathline program where there is none: its dialog is asked for, and
  // cancelled, instead. Returns how often it was asked for so far.
  const int& pathline_program_missing() {
    aq::Programs.AqtrakProgram = (bin.path() / "missing").string();
    aq::RunCommands.Show_Aqtrak_Dialog = [this] {
      ++aqtrak_asked_;
      return false;
    };
    // This is a reference to the counter, not its value: the caller keeps it and reads the count
    // after the command has run.
    return aqtrak_asked_;
  }
  aq_test::TempDir bin;
  fs::path engine;
  int aqtrak_asked_ = 0;
};

TEST_F(RunCommand, RunStartsMODFLOWInTheModelFolderWithStartitAfterDeletingResults) {
  for (const char* name : {"budget.dat", "heads.dat", "ddown.dat", "mt3d.flo", "interbed.dat"})
    std::ofstream(f.dir.path() / name) << "old";
  dialog_ok(false);
  aq::run_modflow();
  ASSERT_TRUE(wait_for(f.dir.path() / "finished.txt")) << read(f.dir.path() / "MODFLOW.BAT.log");
  // The flagfile marks a run in progress and goes after the engine has ended, so it may outlast
  // finished.txt for a moment; hence a wait and not a plain check.
  EXPECT_TRUE(wait_gone(f.dir.path() / "flagfile"));
  EXPECT_EQ(read(f.dir.path() / "got.txt"), "model.nam\r\n");
  // pwd ends its line with a newline, which is cut off. The temporary folder may be reached
  // through a symbolic link, so it is made canonical before the comparison.
  EXPECT_EQ(fs::path(read(f.dir.path() / "where.txt").substr(0, read(f.dir.path() / "where.txt").size() - 1)),
            fs::canonical(f.dir.path()));
  for (const char* name : {"budget.dat", "heads.dat", "ddown.dat", "mt3d.flo", "interbed.dat"})
    EXPECT_FALSE(exists(name)) << name;
  EXPECT_EQ(aq::Model.Record.MenuState(1, 6), 1);
  EXPECT_EQ(aq::Editor.ZonesAllowed, 0);
  // The model file holds the flags the generation set.
  aq::ModelSettings stored = aq::Model_File_Defaults();
  // stored starts from the defaults, so the flag and the menu cell found afterwards come from the
  // file. They match what the run left in memory, which shows that the model was written after the
  // generation.
  aq::Read_Model_File(stored, aq::CurrentModel.ModelIniPath, false);
  EXPECT_EQ(stored.Flags.BAS1, -1);
  EXPECT_EQ(stored.Record.MenuState(1, 6), 1);
}

// A model opened by its name in the folder the program was started in runs
// in its full folder, wherever the program's current folder is by then.
TEST_F(RunCommand, AModelOpenedByARelativeNameStartsItsBatchFileInItsFullFolder) {
  const fs::path started = fs::current_path();
  // The name is resolved while the model's folder is current, and the program then moves
  // elsewhere. If the identity kept the bare name, the batch file would be looked for in bin.
  fs::current_path(f.dir.path());
  aq::CurrentModel = aq::Model_Identity("model.aq5");
  fs::current_path(bin.path());
  dialog_ok(false);
  aq::run_modflow();
  // The current folder belongs to the whole process, so it is put back before the first ASSERT,
  // which could leave the test early.
  fs::current_path(started);
  EXPECT_TRUE(ui.logged(platform::UiRecord::Kind::Message).empty()) << ui.logged(platform::UiRecord::Kind::Message)[0].text;
  ASSERT_TRUE(wait_for(f.dir.path() / "finished.txt")) << read(f.dir.path() / "MODFLOW.BAT.log");
  const std::string where = read(f.dir.path() / "where.txt");
  EXPECT_EQ(fs::path(where.substr(0, where.size() - 1)), fs::canonical(f.dir.path()));
  EXPECT_EQ(read(f.dir.path() / "got.txt"), "model.nam\r\n");
  EXPECT_TRUE(wait_gone(f.dir.path() / "flagfile"));
}

// A flow or water budget engine that fails is a failed run: its log says
// so below the batch file's own message, and where to look.
TEST_F(RunCommand, AFailedEngineRunSaysSoInItsLog) {
  aq::Model.Record.NPER = 1;
  aq::Model.WaterBudget.PERIOD = 1;
  aq::Model.WaterBudget.STEP = 1;
  aq::ProgramContext.programFolder = bin.path();
  aq::RunCommands.Show_Water_Budget_Dialog = [] { return aq::WaterBudgetAnswer::Ok; };
  dialog_ok(false);
  // The two commands learn of a failure in different ways: the MODFLOW run by its missing listing,
  // the water budget run by the exit status of the engine.
  const struct {
    void (*run)();
    const char* program;
    const char* log;
    const char* failed;
    const char* reason;
  } cases[] = {
      {aq::run_modflow, "mf96", "MODFLOW.BAT.log", "*** The MODFLOW run failed. ***",
       "- The run did not write its listing output.dat."},
      {aq::run_water_budget, "aqubud", "AQUBL.BAT.log", "*** The water budget run failed. ***",
       " ended with exit status 1."},
  };
  for (const auto& c : cases) {
    std::ofstream(bin.path() / c.program, std::ios::binary) << "#!/bin/sh\necho 'cannot open the input'\nexit 1\n";
    ::chmod((bin.path() / c.program).c_str(), 0755);
    // This is written anew in each turn: the MODFLOW run deletes old results, budget.dat among
    // them, and the water budget command refuses to go on without it.
    std::ofstream(f.dir.path() / "budget.dat") << "x";
    c.run();
    const std::string log = aq::test::judged_log(f.dir.path() / c.log);
    const size_t verdict = log.find(c.failed);
    ASSERT_NE(verdict, std::string::npos) << log;
    // The batch file prints its "is complete" message whatever the engine did, so the verdict must
    // come after it to have the last word. If that message is missing, npos is not below the
    // verdict's position and the check fails too.
    EXPECT_LT(log.find(" is complete."), verdict) << log;
    EXPECT_NE(log.find(c.reason, verdict), std::string::npos) << log;
    // The next turn needs this run to be over: the water budget command refuses while a flagfile
    // is there.
    ASSERT_TRUE(wait_gone(f.dir.path() / "flagfile"));
  }
}

// MODFLOW-96 ends with exit status 0 after its own error messages (here
// its listing's end when a step multiplier is 0): Models > MODFLOW > Run
// says that the run failed, by its listing, and where to look.
TEST_F(RunCommand, AMODFLOWRunThatStopsOnItsOwnMessageIsReportedFailed) {
  aq::Reset_Time_Table(aq::Times);
  // Slot 3 is the second active period of the table. Stress periods are numbered by counting the
  // active ones, so the verdict below speaks of stress period 2, and its last step is the 5 set
  // here.
  aq::Times.PERIOD_ACTIVE[3] = -1;
  aq::Times.NSTP[3] = 5;
  aq::Times.NPER = 2;
  dialog_ok(false);
  // This engine ends with status 0 and leaves both a listing and a heads file, so only the text of
  // the listing, which holds no budget for the last step, can show that it failed.
  std::ofstream(bin.path() / "mf96", std::ios::binary)
      << "#!/bin/sh\nprintf '                               MULTIPLIER FOR DELT =     0.000\\n\\n"
         " TSMULT MUST BE GREATER THAN 0.0\\n' > output.dat\n: > heads.dat\nexit 0\n";
  aq::run_modflow();
  const std::string log = aq::test::judged_log(f.dir.path() / "MODFLOW.BAT.log");
  const size_t verdict = log.find("*** The MODFLOW run failed. ***");
  ASSERT_NE(verdict, std::string::npos) << log;
  EXPECT_LT(log.find("MODFLOW run is complete."), verdict) << log;
  EXPECT_NE(log.find("- The listing output.dat shows no budget for time step 5 of stress period 2, the last of the "
                     "run: the program stopped before the end.",
                     verdict),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("See the listing " + (f.dir.path() / "output.dat").string(), verdict), std::string::npos) << log;
  ASSERT_TRUE(wait_gone(f.dir.path() / "flagfile"));
  // Times is a global, so the table is put back for the tests that follow.
  aq::Reset_Time_Table(aq::Times);
}

TEST_F(RunCommand, InputFilesOnlyOrCancelStartsNothing) {
  std::ofstream(f.dir.path() / "heads.dat") << "old";
  dialog_ok(true);
  aq::run_modflow();
  EXPECT_TRUE(exists("bas.dat"));
  // Old results are deleted only when MODFLOW is going to start; writing the input files alone
  // must leave them.
  EXPECT_TRUE(exists("heads.dat"));
  aq::RunCommands.Show_Modflow_Run_Dialog = [] { return false; };
  aq::run_modflow();
  // There is no file to wait for when nothing should happen. The pause gives a run started by
  // mistake time to leave its traces before the checks.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(exists("got.txt"));
  EXPECT_FALSE(exists("MODFLOW.BAT.log"));
}

TEST_F(RunCommand, IncompleteModelIsStoredAndNotRun) {
  // This changes only the model in memory; the setup stored the file with the cell at 2. Reading 0
  // back below shows that the command stores the model before it stops on the check.
  aq::Model.Record.MenuState(cells::Ibound.i, cells::Ibound.j) = 0;
  bool shown = false;
  aq::RunCommands.Show_Modflow_Run_Dialog = [&] { return shown = true; };
  aq::run_modflow();
  EXPECT_FALSE(shown);
  aq::ModelSettings stored = aq::Model_File_Defaults();
  aq::Read_Model_File(stored, aq::CurrentModel.ModelIniPath, false);
  EXPECT_EQ(stored.Record.MenuState(1, 6), 0);
}

// A data file that the model marks as entered but that is gone would be
// read as zeros by the writers: the run names it and starts nothing. Data
// that a MODFLOW run writes no file from (the MT3D initial concentrations)
// may be missing.
TEST_F(RunCommand, ADataFileMarkedAsEnteredButMissingIsNamedAndNothingRuns) {
  bool shown = false;
  aq::RunCommands.Show_Modflow_Run_Dialog = [&] { return shown = true; };
  // Marks the MT3D initial concentrations as entered although no file for them was made. They must
  // not appear in the message, which is compared as a whole.
  aq::Model.Record.MenuState(12, 4) = 2;
  for (int code : {4, 6}) {
    SCOPED_TRACE(code);
    const fs::path file = aq::Data_Type_File_Path(f.dir.path() / "model", code);
    // The file is moved aside and not deleted, so it can be put back and the next code is tested
    // with just one file missing.
    fs::rename(file, f.dir.path() / "kept");
    aq::run_modflow();
    const auto boxes = ui.logged(platform::UiRecord::Kind::Message);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, aq::test::Missing_Data_File_Message(file));
    fs::rename(f.dir.path() / "kept", file);
  }
  EXPECT_FALSE(shown);
  // With both files back the same model gets as far as the dialog, so the missing file was the
  // only thing that stopped it.
  aq::run_modflow();
  EXPECT_TRUE(shown);
}

TEST_F(RunCommand, NoModelOpenIsRefusedByTheOpenCheck) {
  // The setup opened a model, so the identity is emptied here. The dialog is still installed, yet
  // exactly one message may be logged.
  aq::CurrentModel = aq::ModelIdentity{};
  dialog_ok(false);
  aq::run_modflow();
  auto m = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].text, "Create or Open a AQ-model first.");
  EXPECT_EQ(m[0].title, "Message");
}

TEST_F(RunCommand, CompanionProgramsGetTheModelPathAsOneArgument) {
  // A stand-in that records its arguments one a line.
  fs::path program = bin.path() / "AQFGN";
  // Quoting "$@" keeps each argument whole, so a path with blanks stays on one line and a path
  // split into two arguments would show as two lines.
  std::ofstream(program, std::ios::binary) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" +
                                                   (f.dir.path() / "args.txt").string() + "\"\n";
  ::chmod(program.c_str(), 0755);
  aq::ProgramContext.programFolder = bin.path();
  aq::run_field_generator();
  ASSERT_TRUE(wait_for(f.dir.path() / "args.txt"));
  // The shell creates args.txt when it opens the redirection, before the first echo, so the file
  // can exist while still empty.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(read(f.dir.path() / "args.txt"), (f.dir.path() / "model.aq5").string() + "\n");

  aq::run_field_interpolator();
  auto m = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].text, "Could not find the field interpolator AQFLD.EXE");
  EXPECT_EQ(m[0].title, "Run Field Interpolator");

  // The pathline program: asked for when missing; a cancelled dialog starts nothing.
  const int& asked = pathline_program_missing();
  aq::run_AQTRAK();
  EXPECT_EQ(asked, 1);
}

// ------------------------------------------------------- layer elevations

// Three layers of 3 x 2 cells, all active: layer 1 from 100 down to 50, the
// confined layers 2 and 3 without top and bottom, as MODFLOW leaves them.
void Confined_Layers_Without_Elevations(FlowModel& f) {
  for (int k = 1; k <= 3; ++k) {
    f.fill(5, k, 1);
    f.fill(3, k, k == 1 ? 100 : 0);
    f.fill(4, k, k == 1 ? 50 : 0);
  }
}

// Tops and bottoms for the confined layers: 40 to 20 and 20 to 0.
void Confined_Layer_Elevations(FlowModel& f) {
  f.fill(3, 2, 40);
  f.fill(4, 2, 20);
  f.fill(3, 3, 20);
  f.fill(4, 3, 0);
}

TEST(LayerElevations, EveryLayerThatLeavesACellWithoutThicknessIsNamed) {
  FlowModel f(3, 2, 3);
  Confined_Layers_Without_Elevations(f);
  const std::string none = "no top and no bottom (both 0 in every active cell)\r\n";
  EXPECT_EQ(aq::Layer_Elevation_Problems(f.input().data), "- Layer 2: " + none + "- Layer 3: " + none);

  Confined_Layer_Elevations(f);
  // The gap between the bottom of layer 1 at 50 and the top of layer 2 at 40 is no finding, nor is
  // the shared face of layers 2 and 3 at 20.
  EXPECT_EQ(aq::Layer_Elevation_Problems(f.input().data), "");

  // Each case changes one cell. A top of 15 lies under the bottom of 20, and a top equal to it
  // leaves no thickness either. A bottom of 35 in layer 1 falls below the 40 of layer 2. A top of
  // 25 in layer 3 rises above the 20 of layer 2, and then the upper layer is the one named.
  const struct {
    int code, layer, column, row;
    float value;
    const char* finding;
  } cases[] = {
      {3, 2, 2, 1, 15, "- Layer 2: the top is not above the bottom in 1 active cell (first at column 2, row 1)\r\n"},
      {3, 2, 2, 1, 20, "- Layer 2: the top is not above the bottom in 1 active cell (first at column 2, row 1)\r\n"},
      {4, 1, 3, 2, 35, "- Layer 1: the bottom lies below the top of layer 2 in 1 active cell (first at column 3, "
                       "row 2)\r\n"},
      {3, 3, 1, 2, 25, "- Layer 2: the bottom lies below the top of layer 3 in 1 active cell (first at column 1, "
                       "row 2)\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.finding);
    FlowModel g(3, 2, 3);
    Confined_Layers_Without_Elevations(g);
    Confined_Layer_Elevations(g);
    g.set_cell(c.code, 1, c.layer, c.column, c.row, c.value);
    EXPECT_EQ(aq::Layer_Elevation_Problems(g.input().data), c.finding);
    // An inactive cell needs no thickness.
    g.set_cell(5, 1, c.layer, c.column, c.row, 0);
    EXPECT_EQ(aq::Layer_Elevation_Problems(g.input().data), "");
  }

  // A layer without an active cell needs no elevations at all.
  FlowModel g(3, 2, 3);
  Confined_Layers_Without_Elevations(g);
  Confined_Layer_Elevations(g);
  g.fill(5, 3, 0);
  g.fill(3, 3, 0);
  g.fill(4, 3, 0);
  EXPECT_EQ(aq::Layer_Elevation_Problems(g.input().data), "");

  // A damaged top file is named, not read as tops of 0.
  const auto top = aq::Data_Type_File_Path(g.input().data.model_base, 3);
  // Two extra bytes give the file a size that does not fit the grid, which is how the damage is
  // noticed.
  std::ofstream(top, std::ios::binary | std::ios::app) << "xx";
  std::string unreadable;
  // The returned text is empty here as it is for good elevations; the trouble is told only through
  // the second argument. A caller has to look at that before it takes an empty result as a pass.
  EXPECT_EQ(aq::Layer_Elevation_Problems(g.input().data, &unreadable), "");
  EXPECT_EQ(unreadable.rfind("The data file " + top.string() + " is damaged: its size of ", 0), 0u) << unreadable;
}

TEST_F(RunCommand, PathlineProgramIsNotStartedOnLayersWithoutThickness) {
  FlowModel twri(3, 2, 3);
  Confined_Layers_Without_Elevations(twri);
  // The three-layer model takes the place of the fixture's own as the session's model, and the
  // command below reads its files.
  aq::test::Open_As_Session_Model(twri);
  fs::path program = bin.path() / "aqtrak";
  std::ofstream(program, std::ios::binary) << "#!/bin/sh\necho started > \"" +
                                                   (twri.dir.path() / "started.txt").string() + "\"\n";
  ::chmod(program.c_str(), 0755);
  aq::Programs.AqtrakProgram = program.string();
  aq::run_AQTRAK();
  auto m = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].text,
            "Prior to running the particle tracking models AQTRAK or MODPATH or the solute transport models, you "
            "must correct the elevations of the following layers (Grid > Top of Layers, Grid > Bottom of layers):\r\n"
            "- Layer 2: no top and no bottom (both 0 in every active cell)\r\n"
            "- Layer 3: no top and no bottom (both 0 in every active cell)\r\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(twri.dir.path() / "started.txt"));

  // The corrected elevations go into the files of the open model, so the second call reads them
  // and starts the program. The log is not cleared, so a count of 1 at the end means no further
  // message.
  Confined_Layer_Elevations(twri);
  aq::run_AQTRAK();
  EXPECT_TRUE(wait_for(twri.dir.path() / "started.txt"));
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message).size(), 1u);
}

// An elevation file that cannot be read is named, and nothing goes on
// towards starting the pathline program on elevations nobody could check.
TEST_F(RunCommand, PathlineProgramIsNotStartedOnAnUnreadableElevationFile) {
  const fs::path top = aq::Data_Type_File_Path(f.dir.path() / "model", 3);
  std::ofstream(top, std::ios::binary | std::ios::app) << "xx";
  // The program is missing, so getting as far as looking for it would open its dialog. A count of
  // 0 therefore proves that the elevation check comes first.
  const int& asked = pathline_program_missing();
  aq::run_AQTRAK();
  const auto m = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].text.rfind("The data file " + top.string() + " is damaged", 0), 0u) << m[0].text;
  EXPECT_EQ(asked, 0) << "the program was looked for";
}

// ------------------------------------------------------- water budget

TEST(WaterBudget, PeriodAndStepEntries) {
  aq::TimeTable times;
  aq::Reset_Time_Table(times);
  // Entries count active periods, not slots: with slots 1, 2, 4 and 5 active, entry 3 means slot 4
  // with its 5 steps and entry 4 means slot 5.
  for (int p : {1, 2, 4, 5}) times.PERIOD_ACTIVE[static_cast<std::size_t>(p)] = 1;
  times.NSTP[4] = 5;  // the third active period
  times.NSTP[5] = 2.5f;
  // Entries are rounded half to even: 2.5 gives period 2 and 3.5 gives period 4. Period 4 has 2.5
  // steps, which round to 2, so step 2 is accepted there. For period 3 the limit is 5, so step 6
  // is refused. A text that is no number, and one beyond 16 bits, count as out of range.
  struct Case {
    const char* period;
    const char* step;
    const char* refusal;  // empty: accepted
    std::int16_t p, s;
  } cases[] = {
      {"0", "1", "Valid range is 1 to  4", 0, 0},
      {"5", "1", "Valid range is 1 to  4", 0, 0},
      {"abc", "1", "Valid range is 1 to  4", 0, 0},
      {"99999", "1", "Valid range is 1 to  4", 0, 0},
      {"2.5", "1", "", 2, 1},
      {"3.5", "2", "", 4, 2},
      {"3", "6", "Valid range is 1 to  5 for the stress period  3", 0, 0},
      {" 3", "5", "", 3, 5},
  };
  for (const auto& c : cases) {
    auto e = aq::Check_Water_Budget_Entries(c.period, c.step, times, 4);
    if (*c.refusal) {
      ASSERT_TRUE(e.refusal) << c.period;
      EXPECT_EQ(e.refusal->text, c.refusal) << c.period;
      EXPECT_EQ(e.refusal->title, std::string(e.field == 0 ? "Stress Period" : "Time Step"));
      // Field 0 is the period and 1 the step, the entry the dialog has to go back to. The test
      // tells them by the text, as only the step's refusal names a stress period.
      EXPECT_EQ(e.field, std::string(c.refusal).find("stress period") == std::string::npos ? 0 : 1);
    } else {
      ASSERT_FALSE(e.refusal) << c.period << " " << e.refusal->text;
      EXPECT_EQ(e.period, c.p);
      EXPECT_EQ(e.step, c.s);
    }
  }
  EXPECT_EQ(aq::Water_Budget_Step_Count(times, 4), 2) << "2.5 steps round to even";
}

TEST(WaterBudget, ZoneFileAnswerFileAndBatchFile) {
  // 45 columns do not fit the 20 numbers of a line, so each grid row takes three lines, of 20, 20
  // and 5 numbers.
  FlowModel f(45, 2, 2);
  f.model.OutputControl.IECHO = 0;
  std::vector<float> zones(90, 7);
  // The valid zones are 1 to 50. The cells 51 and -3 lie just outside and must be written as 0,
  // while 50 is kept.
  zones[0] = 51;
  zones[1] = -3;
  zones[2] = 50;
  f.fill(81, 2, 2);
  ASSERT_TRUE(aq::Write_Layer_Data(f.input().data, 81, 1, 1, zones, aq::Report::Quiet).ok);
  ASSERT_TRUE(aq::Write_Water_Budget_Zones(f.input(), 3, 4).ok);
  const Lines lines = f.lines("WBLZONE.DAT");
  // One line for the grid size, then for each of the 2 layers a heading and 2 rows of 3 lines: 1 +
  // 2 x 7 = 15. The heading of layer 2 is therefore at index 8.
  ASSERT_EQ(lines.size(), 1u + 2u * (1 + 2 * 3));
  EXPECT_EQ(lines[0], "         3         4");
  EXPECT_EQ(lines[1], "        99         1              (20I3)        -1  Zone Specification in the layer  1");
  EXPECT_EQ(lines[2], "  0  0 50  7  7  7  7  7  7  7  7  7  7  7  7  7  7  7  7  7");
  EXPECT_EQ(lines[3].size(), 60u);
  EXPECT_EQ(lines[4], "  7  7  7  7  7");
  EXPECT_EQ(lines[8], "        99         1              (20I3)        -1  Zone Specification in the layer  2");
  EXPECT_EQ(lines[9].substr(0, 6), "  2  2");

  // Zones typed with a fraction go in as whole numbers the engine reads.
  const std::vector<std::pair<float, const char*>> fractions = {
      {2.5f, "  2"}, {3.5f, "  4"}, {7.2f, "  7"}, {49.6f, " 50"}, {50.7f, "  0"}, {-0.3f, "  0"}, {0.5f, "  0"}};
  std::vector<float> typed(90, 1);
  for (std::size_t i = 0; i < fractions.size(); ++i) typed[i] = fractions[i].first;
  ASSERT_TRUE(aq::Write_Layer_Data(f.input().data, 81, 1, 1, typed, aq::Report::Quiet).ok);
  ASSERT_TRUE(aq::Write_Water_Budget_Zones(f.input(), 3, 4).ok);
  const std::string row = f.lines("WBLZONE.DAT")[2];
  for (std::size_t i = 0; i < fractions.size(); ++i)
    EXPECT_EQ(row.substr(3 * i, 3), fractions[i].second) << fractions[i].first;

  // Each number has a place for its sign in front and a blank behind, so 2 is written " 2 " and -1
  // is written "-1 ".
  EXPECT_EQ(aq::Water_Budget_Answers(2, 30, 45, -1),
            "WBLZONE.DAT\r\nbudget.dat\r\nWATERBDG.DAT\r\n 2 \r\n 30 \r\n 45 \r\n-1 \r\n");

  const std::string bat = aq::Water_Budget_Batch("/m/Demo/model.aq5", "/opt/aq", "/m/Demo", 4);
  EXPECT_EQ(bat,
            "@COPY /m/Demo/model.aq5 flagfile>NUL\r\n"
            "/opt/aq/AQUBUD.EXE < WBLFILE\r\n"
            "@ECHO.\r\n"
            "@ECHO ------------ AQUON Message -------------\r\n"
            "@ECHO Budget calculation is complete. See the following file for full run details\r\n"
            "@ECHO /m/Demo/WATERBDG.DAT\r\n"
            "@ECHO.\r\n"
            "@ECHO In case of difficulties:\r\n"
            "@ECHO 1. Make sure that the output term 'Cell-by-cell flow terms' in the Modflow\r\n"
            "@ECHO    Output Control dialog box is checked, then run Modflow again.\r\n"
            "@ECHO 2. Check the specification of the number of zones. Remember that the valid\r\n"
            "@ECHO    range of the zone number is 1 to 50.\r\n"
            "@ECHO --------- End of AQUON Message ---------\r\n"
            "@DEL flagfile>NUL\r\n"
            "@ECHO.\r\n"
            "@ECHO Press any key to view the file\r\n"
            "@ECHO WATERBDG.DAT\r\n"
            "@PAUSE>NUL\r\n"
            "NOTEPAD WATERBDG.DAT\r\n");
  // The last argument is the major Windows version. Version 4 ends the batch file by opening the
  // result in Notepad, version 3 with a plain pause, whose two lines take 16 characters.
  const std::string old = aq::Water_Budget_Batch("/m/demo/model.aq5", "/opt/aq", "/m/demo", 3);
  EXPECT_EQ(old.substr(old.size() - 16), "@ECHO.\r\n@PAUSE\r\n");
  EXPECT_EQ(aq::Windows_Major_Version(310), 3);
  // The number is a hundred times the version and is rounded, not cut off: 351 gives 4, while 450
  // goes to the even 4 and not to 5.
  EXPECT_EQ(aq::Windows_Major_Version(351), 4);
  EXPECT_EQ(aq::Windows_Major_Version(400), 4);
  EXPECT_EQ(aq::Windows_Major_Version(450), 4);
}

TEST_F(RunCommand, WaterBudgetRunsTheEngineOnItsAnswersOrStopsWithAMessage) {
  aq::Model.Record.NPER = 1;
  std::ofstream(f.dir.path() / "budget.dat") << "x";
  stand_in(bin.path(), "aqubud");
  aq::ProgramContext.programFolder = bin.path();
  aq::Model.WaterBudget.PERIOD = 1;
  aq::Model.WaterBudget.STEP = 1;
  aq::RunCommands.Show_Water_Budget_Dialog = [] { return aq::WaterBudgetAnswer::Ok; };
  aq::run_water_budget();
  ASSERT_TRUE(wait_for(f.dir.path() / "finished.txt")) << read(f.dir.path() / "AQUBL.BAT.log");
  // got.txt is what the engine read from its standard input, so this proves that the batch file
  // feeds it the answer file unchanged.
  EXPECT_EQ(read(f.dir.path() / "got.txt"), read(f.dir.path() / "WBLFILE"));
  EXPECT_TRUE(exists("WBLZONE.DAT"));
  EXPECT_TRUE(exists("AQUBL.BAT"));
  EXPECT_TRUE(ui.log().empty());
  // Without this wait the next call could meet the flagfile of this run and be refused for that
  // reason, not for the one under test.
  ASSERT_TRUE(wait_gone(f.dir.path() / "flagfile"));

  // An answer file that cannot be written: a message, and the batch file of
  // the earlier run is not opened.
  fs::remove(f.dir.path() / "finished.txt");
  fs::remove(f.dir.path() / "WBLFILE");
  fs::create_directories(f.dir.path() / "WBLFILE");
  aq::run_water_budget();
  auto m = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_NE(m[0].text.find("WBLFILE"), std::string::npos);
  EXPECT_NE(m[0].text.find("The water budget is not calculated."), std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(exists("finished.txt"));

  // A folder name that would split a line of AQUBL.BAT: refused with a
  // message before any file is written, and nothing is started.
  ui.clear_log();
  // In a batch file the line break would end the command, and TOUCH PWNED would stand on a line of
  // its own as another command.
  const fs::path hostile = f.dir.path() / "x\nTOUCH PWNED\ny";
  fs::create_directories(hostile);
  aq::FlowInput in = f.input();
  // Both the folder and the base of the data files are moved, so anything written before the
  // refusal would land in this folder, where the checks below look for it.
  in.folder = hostile;
  in.data.model_base = hostile / "model";
  std::ofstream(hostile / "model.aq5") << "";
  int started = 0;
  // This runner starts nothing; it counts the calls and reports success, so a start that should
  // not happen shows as a count above 0.
  platform::set_batch_runner([&](const fs::path&, const fs::path&, std::string*) { return ++started, true; });
  EXPECT_FALSE(aq::Start_Water_Budget(in, 1, 1, bin.path()));
  m = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_NE(m[0].text.find("contains a line break"), std::string::npos) << m[0].text;
  EXPECT_EQ(started, 0);
  for (const char* name : {"WBLZONE.DAT", "WATERBDG.DAT", "WBLFILE", "AQUBL.BAT"})
    EXPECT_FALSE(fs::exists(hostile / name)) << name;
  // So does a program folder that holds one.
  ui.clear_log();
  // Here the name holds a double quote instead of a line break, and it is in the program's folder,
  // not the model's; it is refused in the same way, with one message and no start.
  fs::create_directories(bin.path() / "a\"b");
  EXPECT_FALSE(aq::Start_Water_Budget(f.input(), 1, 1, bin.path() / "a\"b"));
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message).size(), 1u);
  EXPECT_EQ(started, 0);
  // The counting runner refers to the local variable started, so it is replaced before the
  // commands are used again.
  platform::Install_Batch_Runner(AQ_BIN_DIR);

  // No budget file, or a run still going on: refused before the dialog.
  ui.clear_log();
  fs::remove(f.dir.path() / "budget.dat");
  aq::run_water_budget();
  m = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(m.size(), 1u);
  // Finding the text at position 0 with rfind is a test of how the message begins. It names the
  // file in capitals, although the file on disk is budget.dat.
  EXPECT_EQ(m[0].text.rfind("The file " + f.dir.path().string() + "/BUDGET.DAT for saving", 0), 0u);

  // Zones hands the subregions to the data editor.
  std::ofstream(f.dir.path() / "budget.dat") << "x";
  std::string edited;
  // The budget file is written again first, as the command would otherwise stop before this
  // dialog. The answer Zones leads to the data editor instead of a run.
  aq::RunCommands.Show_Water_Budget_Dialog = [] { return aq::WaterBudgetAnswer::Zones; };
  aq::RunCommands.Edit_data_for = [&](const std::string& title, float) { edited = title; };
  aq::run_water_budget();
  EXPECT_EQ(edited, "Subregions for Water Budget [-]");
  // 81 is the data code from which Write_Water_Budget_Zones takes the zones in the test above, so
  // what is edited here is what the next water budget run reads.
  EXPECT_EQ(aq::Editor.EditList[1], 81);
  EXPECT_EQ(aq::Editor.ReturnToWaterBudget, -1);
  EXPECT_EQ(aq::Editor.EditPrompt, "Subregion Number:");
}

}  // namespace
