#include "aquon32/mt3d/writer/transport_run.h"

#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <thread>
#include <tuple>
#include <vector>

#include "aqrun/batch_launch.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/flow_writer/run_state.h"
#include "aquon32/mt3d/writer/mt3d_writers.h"
#include "aquon32/mt3d/writer/mt3dms_writers.h"
#include "platform/scripted_ui.h"
#include "platform/shell.h"
#include "programs/aquon32/flow_writer/engine_run.h"
#include "programs/aquon32/flow_writer/flow_model.h"
#include "programs/aquon32/flow_writer/session_model.h"

namespace {

namespace fs = std::filesystem;
using aq::test::FlowModel;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The header record of a flow-transport link file as a Modflow program
// with the link package writes it: the version text and nine integers
// between the record's length markers.
std::string link_header() {
  const std::string record = "MT3D4.00.00" + std::string(9 * 4, '\0');
  const auto n = static_cast<std::uint32_t>(record.size());
  const std::string marker(reinterpret_cast<const char*>(&n), sizeof n);
  return marker + record + marker;
}

bool wait_for(const fs::path& p, bool present = true) {
  for (int i = 0; i < 200; ++i) {
    if (fs::exists(p) == present) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// A flow model that passes the check, with ICBUND, initial concentrations
// and advection of both engines, and a stand-in engine that records its
// folder and input.
class TransportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_ui(&ui);
    aq::test::Install_Logging_Batch_Runner();
    aq::Run = aq::FlowRunState{};
    aq::test::Complete_Flow_Model(f, {aq::cells::Sip, aq::MenuCell{12, 3}, aq::MenuCell{12, 4}, aq::MenuCell{13, 12},
                                      aq::MenuCell{15, 1}, aq::MenuCell{15, 2}});
    f.fill(40, 1, 1.0f);
    f.fill(41, 1, 0.0f);
    aq::test::Open_As_Session_Model(f);
    aq::Reset_Species(aq::Species);
    aq::Species.Species[1].Active = -1;
    aq::Editor = aq::EditSession{};
    ASSERT_TRUE(aq::Write_Model_File(aq::Model, aq::CurrentModel.ModelIniPath));
    std::ofstream(f.dir.path() / "mt3d.flo", std::ios::binary) << link_header();
    engine = f.dir.path() / "engine";
    std::ofstream(engine, std::ios::binary) << "#!/bin/sh\npwd > where.txt\necho \"$@\" > args.txt\ncat > got.txt\necho done > finished.txt\n";
    ::chmod(engine.c_str(), 0755);
    aq::TransportRuns.Show_Mt3dms_Run_Dialog = [this] {
      aq::Load_Mt3dms_Run_Table(aq::Mt3dmsRun, aq::Model.Flags, aq::Model.Record.MenuState,
                                aq::CurrentModel.ModelFolder, false);
      const aq::FlowInput in = aq::Open_Model_Flow_Input(aq::CurrentModel.ModelPath, false);
      aq::Run.StartMT3DMS = start ? -1 : 0;
      // As the run dialog does: a refusal is shown and nothing starts.
      const aq::WriteResult r =
          aq::Generate_MT3DMS_Files({in, aq::Species, aq::Dispersion, 0}, aq::Mt3dmsRun, aq::Model.Flags, engine);
      if (!r.ok) ui.message_box({r.message, "", platform::Icon::Exclamation, platform::Buttons::Ok});
      return r.ok;
    };
    aq::TransportRuns.Show_Mt3d_Run_Dialog = [this] {
      aq::Load_Mt3d_Run_Table(aq::Mt3dRun, aq::Model.Flags, aq::Model.Record.MenuState, aq::CurrentModel.ModelFolder);
      const aq::FlowInput in = aq::Open_Model_Flow_Input(aq::CurrentModel.ModelPath, false);
      aq::Run.StartMT3D = start ? -1 : 0;
      return aq::Generate_MT3D_Files({in, aq::Species, aq::Dispersion, 0}, aq::Mt3dRun, aq::Model.Flags, engine).ok;
    };
  }
  void TearDown() override {
    platform::set_batch_runner({});
    aq::TransportRuns = aq::TransportRunServices{};
    aq::CurrentModel = aq::ModelIdentity{};
    platform::set_ui(nullptr);
  }

  platform::ScriptedUi ui;
  FlowModel f{3, 2, 1};
  fs::path engine;
  bool start = true;
};

TEST_F(TransportRun, RunStartsTheEngineOnTheResponseFileInTheModelFolder) {
  std::ofstream(f.dir.path() / "MT3D001.UCN") << "old";
  aq::run_mt3dms();
  ASSERT_TRUE(wait_for(f.dir.path() / "finished.txt")) << read(f.dir.path() / "mt3dms.bat.log");
  EXPECT_EQ(read(f.dir.path() / "got.txt"),
            "OUTPUT.MTM\r\nmtmsbtn1.dat\r\nmtmsadv1.dat\r\nmtmsssm1.dat\r\nmt3d.flo\r\nN\r\n");
  // The versions that read a name file find it named on their command line.
  EXPECT_EQ(read(f.dir.path() / "args.txt"), "mtmsfile.nam\n");
  EXPECT_EQ(read(f.dir.path() / "mtmsfile.nam"),
            "LIST 16 OUTPUT.MTM\r\nBTN 1 mtmsbtn1.dat\r\nADV 2 mtmsadv1.dat\r\nSSM 4 mtmsssm1.dat\r\nFTL 10 mt3d.flo\r\n");
  const std::string where = read(f.dir.path() / "where.txt");
  EXPECT_EQ(fs::path(where.substr(0, where.size() - 1)), fs::canonical(f.dir.path()));
  EXPECT_FALSE(fs::exists(f.dir.path() / "MT3D001.UCN"));
  aq::ModelSettings stored = aq::Model_File_Defaults();
  aq::Read_Model_File(stored, aq::CurrentModel.ModelIniPath, false);
  EXPECT_EQ(stored.Flags.MTMSBTN1, -1);
}

TEST_F(TransportRun, Mt3dRunStartsTheEngineOnItsResponseFileAndDeletesTheOldResults) {
  for (const char* old : {"MT3D.MAS", "MT3D.OBS", "mt3d.ucn"}) std::ofstream(f.dir.path() / old) << "old";
  aq::run_mt3d();
  ASSERT_TRUE(wait_for(f.dir.path() / "finished.txt")) << read(f.dir.path() / "mt3d.bat.log");
  EXPECT_EQ(read(f.dir.path() / "got.txt"), "OUTPUT.MT3\r\nmtbtn1.dat\r\nmtadv1.dat\r\nmtssm1.dat\r\nmt3d.flo\r\nN\r\n");
  EXPECT_EQ(read(f.dir.path() / "args.txt"), "\n") << "MT3D reads no name file";
  const std::string where = read(f.dir.path() / "where.txt");
  EXPECT_EQ(fs::path(where.substr(0, where.size() - 1)), fs::canonical(f.dir.path()));
  for (const char* old : {"MT3D.MAS", "MT3D.OBS", "mt3d.ucn"}) EXPECT_FALSE(fs::exists(f.dir.path() / old)) << old;
  EXPECT_TRUE(fs::exists(f.dir.path() / "LASTFILE"));
  ASSERT_TRUE(wait_for(f.dir.path() / "flagfile", false));
  aq::ModelSettings stored = aq::Model_File_Defaults();
  aq::Read_Model_File(stored, aq::CurrentModel.ModelIniPath, false);
  EXPECT_EQ(stored.Flags.MTBTN1, -1);
  EXPECT_EQ(stored.Flags.MTADV1, -1);
  EXPECT_EQ(stored.Flags.MTSSM1, -1);
}

// Each engine's own texts: the missing link file, and the data a run needs.
TEST_F(TransportRun, Mt3dRunListsWhatTheModelLacks) {
  bool shown = false;
  aq::TransportRuns.Show_Mt3d_Run_Dialog = [&] { return shown = true; };
  aq::Model.Record.MenuState(12, 4) = 0;
  aq::Model.Record.MenuState(13, 12) = 0;
  aq::run_mt3d();
  ASSERT_FALSE(ui.logged(platform::UiRecord::Kind::Message).empty());
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message).back().text,
            "The MT3D/MT3D96 Transport model is incomplete! You have to specify the following data:\r\n"
            "- Models > MT3D > Initial concentration\r\n\r\n"
            "To simulate solute transport with MT3D, you must select at least one of the following package:\r\n"
            "- Advection Package (Models>MT3D>Advection)\r\n"
            "- Dispersion Package (Models>MT3D>Dispersion)\r\n"
            "- Chemical Reaction Package (Models>MT3D>Chemical Reaction)");
  // The reaction package alone is a transport package.
  aq::Model.Record.MenuState(12, 4) = 2;
  aq::Model.Record.MenuState(13, 15) = 2;
  EXPECT_EQ(aq::Mt3d_Missing_Data(aq::Model.Record.MenuState), "");
  fs::remove(f.dir.path() / "mt3d.flo");
  aq::run_mt3d();
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message).back().text.rfind("The interface file to MT3D ", 0), 0u);
  EXPECT_NE(ui.logged(platform::UiRecord::Kind::Message).back().text.find("(or MT3D96).  \r\n For detailed information "
                                                                          "about the interface file, refer to the MT3D "
                                                                          "manual."),
            std::string::npos);
  EXPECT_FALSE(shown);
}

TEST_F(TransportRun, MissingLinkFileOrTransportDataStopsBeforeTheDialog) {
  bool shown = false;
  aq::TransportRuns.Show_Mt3dms_Run_Dialog = [&] { return shown = true; };
  aq::Model.Record.MenuState(15, 2) = 0;
  aq::run_mt3dms();
  const auto boxes = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.back().text.find("To simulate solute transport with MT3DMS"), std::string::npos);
  fs::remove(f.dir.path() / "mt3d.flo");
  aq::run_mt3dms();
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message).back().text.rfind("The interface file to MT3DMS ", 0), 0u);
  EXPECT_FALSE(shown);
}

// MT3DMS needs an active species, and a mobile one among the active ones
// (it takes the first as mobile otherwise); data flags of inactive species
// count for nothing.
TEST(Mt3dmsSpecies, AnActiveSpeciesAndAMobileOneAmongThemAreNeeded) {
  using S = aq::SpeciesRecord;
  const struct {
    const char* name;
    std::vector<std::tuple<int, std::int16_t, std::int16_t>> species;  // number, Active, Mobile
    const char* problem;  // the start of the message, or "" for none
  } cases[] = {
      {"none", {}, "No species of the MT3DMS transport model is active"},
      {"data but inactive", {{1, 0, -1}, {2, 0, -1}}, "No species of the MT3DMS transport model is active"},
      {"active immobile", {{1, -1, 0}}, "Every active species of the MT3DMS transport model is immobile"},
      {"immobile and an inactive mobile one", {{1, -1, 0}, {2, 0, -1}}, "Every active species"},
      {"immobile and a mobile one", {{1, -1, 0}, {4, -1, -1}}, ""},
      {"the last species alone", {{30, -1, -1}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    aq::SpeciesTable t;
    for (S& r : t.Species) r.InitialConcentration = -1;
    for (auto [n, active, mobile] : c.species) {
      t.Species[static_cast<std::size_t>(n)].Active = active;
      t.Species[static_cast<std::size_t>(n)].Mobile = mobile;
    }
    const std::string problem = aq::Mt3dms_Species_Problem(t);
    if (*c.problem == '\0') EXPECT_EQ(problem, "");
    else EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
  }
}

// The engines read the link file under the name the name files give it;
// one in another letter case is not it, and the message names the file as
// it must be written.
TEST_F(TransportRun, TheMissingLinkFileIsNamedAsTheFlowRunWritesIt) {
  bool shown = false;
  aq::TransportRuns.Show_Mt3dms_Run_Dialog = [&] { return shown = true; };
  fs::rename(f.dir.path() / "mt3d.flo", f.dir.path() / "MT3D.FLO");
  aq::run_mt3dms();
  const std::string text = ui.logged(platform::UiRecord::Kind::Message).back().text;
  EXPECT_EQ(text.rfind("The interface file to MT3DMS " + f.dir.path().string() + "/mt3d.flo is not available. ", 0),
            0u)
      << text;
  EXPECT_NE(text.find("To create the mt3d.flo file, do the following steps"), std::string::npos) << text;
  EXPECT_EQ(text.find("MT3D.FLO"), std::string::npos) << text;
  EXPECT_FALSE(shown);
}

// A Modflow program without the link package leaves the link file empty
// (the name file opened it): the run says so instead of starting an engine
// that would stop at once.
TEST_F(TransportRun, AnEmptyOrTruncatedLinkFileIsRefusedAsNotWrittenByModflow) {
  bool shown = false;
  aq::TransportRuns.Show_Mt3d_Run_Dialog = [&] { return shown = true; };
  aq::TransportRuns.Show_Mt3dms_Run_Dialog = [&] { return shown = true; };
  const std::string folder = f.dir.path().string() + "/";
  for (const auto& [run, engine_name] : {std::pair{&aq::run_mt3d, "MT3D"}, std::pair{&aq::run_mt3dms, "MT3DMS"}})
    for (const std::string& content : {std::string(), link_header().substr(0, 20)}) {
      std::ofstream(f.dir.path() / "mt3d.flo", std::ios::binary) << content;
      run();
      const auto boxes = ui.logged(platform::UiRecord::Kind::Message);
      ASSERT_FALSE(boxes.empty());
      const std::string& text = boxes.back().text;
      EXPECT_EQ(text.rfind(std::string("The interface file to ") + engine_name + " " + folder +
                               "mt3d.flo is empty or shorter than its header: the Modflow program did not write it.",
                           0),
                0u)
          << text;
      EXPECT_NE(text.find("MT3D and MT3DMS need a Modflow program built with the link package for MT3D (LMT)."),
                std::string::npos)
          << text;
    }
  EXPECT_FALSE(shown);
  // A link file that holds its header goes on to the dialog.
  std::ofstream(f.dir.path() / "mt3d.flo", std::ios::binary) << link_header();
  aq::run_mt3dms();
  EXPECT_TRUE(shown);
}

// The engines divide by the porosity of every cell: without it the run is
// refused with the data set named, not run with porosity 0.
TEST_F(TransportRun, NoEffectivePorosityRefusesTheTransportRun) {
  bool shown = false;
  aq::TransportRuns.Show_Mt3d_Run_Dialog = [&] { return shown = true; };
  aq::TransportRuns.Show_Mt3dms_Run_Dialog = [&] { return shown = true; };
  aq::Model.Record.MenuState(aq::cells::Porosity.i, aq::cells::Porosity.j) = 0;
  for (const auto& [run, incomplete] :
       {std::pair{&aq::run_mt3d, "The MT3D/MT3D96 Transport model is incomplete!"},
        std::pair{&aq::run_mt3dms, "The MT3DMS Transport model is incomplete!"}}) {
    run();
    const auto boxes = ui.logged(platform::UiRecord::Kind::Message);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text,
              std::string(incomplete) + " You have to specify the following data:\r\n- Parameters > Effective Porosity\r\n");
    EXPECT_EQ(boxes.back().icon, platform::Icon::Critical);
  }
  EXPECT_FALSE(shown);
}

// The engines divide by the thickness of every cell: a layer without top
// and bottom is named before anything is written or run.
TEST_F(TransportRun, LayersWithoutThicknessRefuseTheTransportRun) {
  bool shown = false;
  aq::TransportRuns.Show_Mt3d_Run_Dialog = [&] { return shown = true; };
  aq::TransportRuns.Show_Mt3dms_Run_Dialog = [&] { return shown = true; };
  f.fill(3, 1, 0);
  for (auto run : {&aq::run_mt3d, &aq::run_mt3dms}) {
    run();
    const auto boxes = ui.logged(platform::UiRecord::Kind::Message);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().text.find("\r\n- Layer 1: no top and no bottom"), std::string::npos) << boxes.back().text;
  }
  EXPECT_FALSE(shown);
}

// A porosity of 0 (or below) in an active cell would be divided by: MT3DMS
// "ends normally" with concentrations of 1E+30, or climbs above its
// source's. The run is refused naming the layer and the first cell; a cell
// inactive for transport or flow may hold any porosity.
TEST_F(TransportRun, APorosityOfZeroInAnActiveCellRefusesTheTransportRun) {
  bool shown = false;
  aq::TransportRuns.Show_Mt3d_Run_Dialog = [&] { return shown = true; };
  aq::TransportRuns.Show_Mt3dms_Run_Dialog = [&] { return shown = true; };
  const struct {
    const char* name;
    std::vector<float> porosity, icbund, ibound;
    const char* listed;  // empty: the run goes on
  } cases[] = {
      {"one cell of 0", {0.25f, 0.25f, 0.25f, 0.25f, 0, 0.25f}, {1}, {1},
       "\r\n- Layer 1: the effective porosity is 0 or below in 1 active cell (first at column 2, row 2)\r\n"},
      {"every cell 0", {0}, {1}, {1},
       "\r\n- Layer 1: the effective porosity is 0 or below in 6 active cells (first at column 1, row 1)\r\n"},
      {"below 0 past an inactive transport cell", {0, -0.1f, 0.25f, 0.25f, 0.25f, 0.25f}, {0, 1, 1, 1, 1, 1}, {1},
       "\r\n- Layer 1: the effective porosity is 0 or below in 1 active cell (first at column 2, row 1)\r\n"},
      {"0 only where transport is inactive", {0, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, {0, 1, 1, 1, 1, 1}, {1}, ""},
      {"0 only where flow is inactive", {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0}, {1}, {1, 1, 1, 1, 1, 0}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.layer(6, 1, c.porosity);
    f.layer(40, 1, c.icbund);
    f.layer(5, 1, c.ibound);
    for (auto run : {&aq::run_mt3d, &aq::run_mt3dms}) {
      shown = false;
      const std::size_t before = ui.logged(platform::UiRecord::Kind::Message).size();
      run();
      const auto boxes = ui.logged(platform::UiRecord::Kind::Message);
      if (*c.listed == '\0') {
        EXPECT_EQ(boxes.size(), before);
        EXPECT_TRUE(shown);
        continue;
      }
      ASSERT_EQ(boxes.size(), before + 1);
      EXPECT_EQ(boxes.back().text,
                "Prior to running the solute transport models, you must correct the effective porosity of the "
                "following layers (Parameters > Effective Porosity): the transport models divide by it." +
                    std::string(c.listed));
      EXPECT_FALSE(shown);
    }
  }
}

// A damaged porosity (or boundary) file reads as zeros: the run names the
// file as damaged, not the porosity as 0 in every cell, and starts nothing.
TEST_F(TransportRun, ADamagedPorosityFileIsNamedBeforeTheTransportRun) {
  bool shown = false;
  aq::TransportRuns.Show_Mt3d_Run_Dialog = [&] { return shown = true; };
  aq::TransportRuns.Show_Mt3dms_Run_Dialog = [&] { return shown = true; };
  for (int code : {6, 5}) {
    SCOPED_TRACE(code);
    const fs::path file = aq::Data_Type_File_Path(f.dir.path() / "model", code);
    const fs::path kept = f.dir.path() / "kept";
    fs::copy_file(file, kept, fs::copy_options::overwrite_existing);
    std::ofstream(file, std::ios::binary | std::ios::app) << "xx";  // bytes put in
    for (auto run : {&aq::run_mt3d, &aq::run_mt3dms}) {
      run();
      const auto boxes = ui.logged(platform::UiRecord::Kind::Message);
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes.back().text.rfind("The data file " + file.string() + " is damaged: its size of ", 0), 0u)
          << boxes.back().text;
    }
    fs::rename(kept, file);
  }
  EXPECT_FALSE(shown);
}

// A data file that the model marks as entered but that is gone would be
// read as zeros by the writers: the run names it and starts nothing.
TEST_F(TransportRun, ADataFileMarkedAsEnteredButMissingRefusesTheTransportRun) {
  bool shown = false;
  aq::TransportRuns.Show_Mt3d_Run_Dialog = [&] { return shown = true; };
  aq::TransportRuns.Show_Mt3dms_Run_Dialog = [&] { return shown = true; };
  for (int code : {6, 4, 41}) {
    SCOPED_TRACE(code);
    const fs::path file = aq::Data_Type_File_Path(f.dir.path() / "model", code);
    const fs::path kept = f.dir.path() / "kept";
    fs::rename(file, kept);
    for (auto run : {&aq::run_mt3d, &aq::run_mt3dms}) {
      if (run == &aq::run_mt3dms && code == 41) continue;  // MT3D's initial concentrations
      run();
      const auto boxes = ui.logged(platform::UiRecord::Kind::Message);
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes.back().text, aq::test::Missing_Data_File_Message(file));
    }
    fs::rename(kept, file);
  }
  EXPECT_FALSE(shown);
  aq::run_mt3dms();
  EXPECT_TRUE(shown);
}

// An engine that fails, or stops without its listing, is a failed run: its
// log says so below the batch file's own message, and where to look.
TEST_F(TransportRun, AFailedEngineRunSaysSoInItsLog) {
  std::ofstream(engine, std::ios::binary) << "#!/bin/sh\necho ' STOP. Specified Name file does not exist'\nexit 2\n";
  for (const auto& [run, batch, engine_name, listing] :
       {std::tuple{&aq::run_mt3d, "mt3d.bat", "MT3D", "OUTPUT.MT3"},
        std::tuple{&aq::run_mt3dms, "mt3dms.bat", "MT3DMS", "OUTPUT.MTM"}}) {
    run();
    const std::string log = aq::test::judged_log(f.dir.path() / (std::string(batch) + ".log"));
    const size_t verdict = log.find(std::string("*** The ") + engine_name + " run failed. ***");
    ASSERT_NE(verdict, std::string::npos) << log;
    EXPECT_LT(log.find("MT3D run is complete."), verdict) << log;
    EXPECT_NE(log.find(" ended with exit status 2.", verdict), std::string::npos) << log;
    EXPECT_NE(log.find(std::string("- The run did not write its listing ") + listing + ".", verdict),
              std::string::npos)
        << log;
    ASSERT_TRUE(wait_for(f.dir.path() / "flagfile", false));
  }
}

TEST_F(TransportRun, GenerateOnlyStartsNothing) {
  start = false;
  aq::run_mt3dms();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(f.dir.path() / "got.txt"));
  EXPECT_TRUE(fs::exists(f.dir.path() / "mtmsbtn1.dat"));
}

// Files generated for a run started by hand later: the results of the run
// before go now, in every spelling, as a started run removes them; a stale
// one left beside the new run's would be read for it.
TEST_F(TransportRun, GenerateOnlyRemovesTheResultsTheRunWillWrite) {
  start = false;
  const struct {
    void (*run)();
    std::vector<std::string> old;
  } cases[] = {{aq::run_mt3dms, {"mt3d001.ucn", "MT3D001.UCN", "MT3D002.OBS", "mt3d030.mas"}},
               {aq::run_mt3d, {"mt3d.ucn", "MT3D.UCN", "MT3D.OBS", "mt3d.mas"}}};
  for (const auto& c : cases) {
    for (const std::string& old : c.old) std::ofstream(f.dir.path() / old) << "old";
    std::ofstream(f.dir.path() / "heads.dat") << "flow";
    c.run();
    for (const std::string& old : c.old) EXPECT_FALSE(fs::exists(f.dir.path() / old)) << old;
    EXPECT_TRUE(fs::exists(f.dir.path() / "heads.dat")) << "the flow results stay";
  }
  EXPECT_FALSE(fs::exists(f.dir.path() / "got.txt"));
}

// The model folder's name goes into the batch file's lines: '&' is carried
// (the batch runner takes it as part of the name), a blank gets the name
// quoted, and '>' in the engine's path would redirect its output, so the run
// is refused before any file is written or copied into the model folder.
TEST_F(TransportRun, ModelFolderNamesWithBatchCharactersAreCarriedOrRefused) {
  fs::create_directory(f.dir.path() / "bin");
  fs::rename(engine, f.dir.path() / "bin" / "engine");
  std::ofstream(f.dir.path() / "bin" / "mt3dms.eer") << "messages";
  struct Case {
    const char* folder;
    const char* engine_line;  // the batch file's engine line, or empty when refused
  };
  for (const Case& c : {Case{"Run&Two", "Run&Two/bin/engine mtmsfile.nam<mtmsfile"},
                        Case{"Run & Two", "Run & Two/bin/engine\" mtmsfile.nam<mtmsfile"}, Case{"Run>Two", ""}}) {
    SCOPED_TRACE(c.folder);
    for (const char* name : {"mt3dms.bat", "mtmsfile", "mtmsbtn1.dat", "got.txt", "finished.txt", "mt3dms.eer"})
      fs::remove(f.dir.path() / name);
    aq::Model.Flags = aq::AsciiFileFlags{};
    // The odd name leads to the model's own folder.
    const fs::path folder = f.dir.path() / c.folder;
    fs::create_directory_symlink(f.dir.path(), folder);
    aq::CurrentModel = aq::Model_Identity(folder / "model.aq5");
    engine = folder / "bin" / "engine";
    const std::size_t boxes = ui.logged(platform::UiRecord::Kind::Message).size();
    aq::run_mt3dms();
    const auto shown = ui.logged(platform::UiRecord::Kind::Message);
    if (*c.engine_line) {
      ASSERT_TRUE(wait_for(f.dir.path() / "finished.txt")) << read(f.dir.path() / "mt3dms.bat.log");
      // The batch file removes its run lock after the engine ends; the next
      // run would otherwise find it and ask whether a model is still running.
      ASSERT_TRUE(wait_for(f.dir.path() / "flagfile", false));
      EXPECT_EQ(shown.size(), boxes);
      EXPECT_EQ(read(f.dir.path() / "got.txt").substr(0, 12), "OUTPUT.MTM\r\n");
      const std::string batch = read(f.dir.path() / "mt3dms.bat");
      EXPECT_NE(batch.find(std::string(c.engine_line) + "\r\n"), std::string::npos) << batch;
    } else {
      ASSERT_EQ(shown.size(), boxes + 1);
      EXPECT_NE(shown.back().text.find("contains the character >"), std::string::npos) << shown.back().text;
      EXPECT_NE(shown.back().text.find("Nothing was started."), std::string::npos);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      for (const char* name : {"mt3dms.bat", "mtmsfile", "mtmsbtn1.dat", "got.txt", "mt3dms.eer"})
        EXPECT_FALSE(fs::exists(f.dir.path() / name)) << name;
      EXPECT_EQ(aq::Model.Flags.MTMSBTN1, 0);
    }
  }
}

}  // namespace
