// The PEST model run on this system: the files of a PEST run written by the
// system's own writers, MODELRUN.BAT run by the batch runner with a flow
// program that leaves its head file, and the built borehole utility found
// for MODBORE.EXE. PEST's instructions then read the graphs' values.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "aquon32/calibration/estimation/pest_generation.h"
#include "aquon32/calibration/estimation/pest_run.h"
#include "aquon32/calibration/estimation/ucode_generation.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/flow_writer/generation.h"
#include "borehole_values/borehole_values.h"
#include "aquon32/core/side_files.h"
#include "aquon32/results/curve_results.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/calibration/estimation/estimation_model.h"
#include "programs/aquon32/flow_writer/flow_model.h"
#include "support/result_files/result_file_writer.h"

namespace fs = std::filesystem;

namespace {

// The estimation model (3 x 2 cells of 100 x 50, two periods of 3 and 2
// steps, heads saved at every step; B1 and B3 observed, B2 not, B4 in layer
// 0) with B1..B3 at a cell centre, a cell corner and between centres.
class PestModelRun : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_ui(&ui);
    aq::test::Estimation_Model(f, boreholes, run, programs);
    list.Parameters[4].Active = -1;
    list.Parameters[4].PARVAL1 = 4;
    // No MODBORE.EXE in the PEST program's folder.
    programs.PestProgram = (f.dir.path() / "pest" / "pestpp-glm").string();
    std::ofstream(programs.ModflowProgram, std::ios::binary) << "#!/bin/sh\nexit 0\n";
    ::chmod(programs.ModflowProgram.c_str(), 0755);
    const fs::path base = f.dir.path() / "model";
    ASSERT_TRUE(aq::Write_Grid_File(base, f.model, f.grid, aq::Report::Quiet).message.empty());
    ASSERT_TRUE(aq::Read_Grid_File(base, f.model, f.grid, aq::Report::Quiet).message.empty());
    ASSERT_TRUE(fs::exists(f.dir.path() / "model.grd"));
    const aq::GridPositionSettings& p = f.model.GRIDPOSITION;
    const float at[][2] = {{0, 0}, {50, 25}, {100, 50}, {170, 60}};
    for (int b = 1; b <= 3; ++b) {
      boreholes.Boreholes[std::size_t(b)].X = p.LEFT + at[b][0];
      boreholes.Boreholes[std::size_t(b)].Y = p.TOP - at[b][1];
    }
    ASSERT_TRUE(aq::Generate_Pest_Files(f.input(), run, flags, estimation, programs, f.dir.path(), list, boreholes)
                    .failures.empty());
    aqtest::Write_Head_File(f.dir.path() / "heads.dat", 1, {3, 2, 1}, {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}},
                            [](int j, int i, int, int kstp, int kper) { return float(10 * j + i) + 0.25f * kstp + kper; });
  }
  void TearDown() override { platform::set_ui(nullptr); }

  // Runs a command line in the model folder with no console input (an
  // empty file of the test's own); the exit status.
  int shell(const std::string& command, const std::string& input = "no-input.txt") {
    if (!std::filesystem::exists(f.dir.path() / "no-input.txt")) std::ofstream(f.dir.path() / "no-input.txt");
    const std::string line = "cd '" + f.dir.path().string() + "' && XDG_CONFIG_HOME='" +
                             (f.dir.path() / "config").string() + "' " + command + " <" + input + " >run.log 2>&1";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string log() const { return f.file("run.log"); }

  // What PEST reads from MODELOUT.DAT through INSTRUCT.DAT: observation k
  // by its number.
  std::map<int, float> instructed() const {
    const std::vector<std::string> out = f.lines("MODELOUT.DAT");
    std::map<int, float> read;
    std::size_t at = 0;
    bool started = false;
    for (const std::string& i : f.lines("INSTRUCT.DAT")) {
      if (i == "pif #") continue;
      if (i == "#SIMULATION#") {
        if (started) ++at;
        while (at < out.size() && out[at].find("SIMULATION") == std::string::npos) ++at;
        EXPECT_LT(at, out.size()) << "a marker PEST does not find";
        started = true;
        continue;
      }
      int advance = 0, k = 0;
      EXPECT_EQ(std::sscanf(i.c_str(), "l%d [%d]48:65", &advance, &k), 2) << i;
      at += std::size_t(advance);
      if (at >= out.size()) {
        ADD_FAILURE() << "instruction past the end: " << i;
        break;
      }
      read[k] = std::stof(out[at].substr(47, 18));
    }
    return read;
  }

  aq::test::FlowModel f{3, 2, 1};
  aq::BoreholeTable boreholes{20};
  platform::ScriptedUi ui;
  aq::FlowRunState run;
  aq::AsciiFileFlags flags;
  aq::EstimationRunState estimation;
  aq::ProgramSettings programs;
  aq::PestParameters list;
};

TEST_F(PestModelRun, TheBatchRunnerRunsOurUtilityForModboreAndPestReadsTheGraphsValues) {
  ASSERT_EQ(shell(std::string("'") + AQ_BIN_DIR + "/aqrun' MODELRUN.BAT"), 0) << log();
  EXPECT_EQ(log().find("MODBORE.EXE is not located"), std::string::npos) << log();
  ASSERT_TRUE(fs::exists(f.dir.path() / "MODELOUT.DAT")) << log();

  aq::CurveModel m;
  m.folder = f.dir.path();
  m.NCOL = 3;
  m.NROW = 2;
  m.NLAY = 1;
  m.grid = &f.grid;
  m.position = f.model.GRIDPOSITION;
  m.options = f.model.OPTIONS;
  m.times = &f.times;
  m.boreholes = &boreholes;
  aq::CurveState graphs(100);
  aq::Read_Curve_Results(aq::kCurveHead, m, graphs);
  // B1..B3 at 5 times each; the observations are B1 and B3 at each time.
  ASSERT_EQ(graphs.CalculatedPointCount, 15);
  std::map<int, float> expected;
  for (int t = 0; t < 5; ++t) {
    expected[2 * t + 1] = graphs.CalculatedPoints[std::size_t(1 + t)].Value;
    expected[2 * t + 2] = graphs.CalculatedPoints[std::size_t(11 + t)].Value;
  }
  EXPECT_EQ(instructed(), expected);
}

TEST_F(PestModelRun, TheBuiltUtilityEndsWith100WhenTheHeadsAreMissing) {
  const std::string utility = std::string("'") + AQ_BIN_DIR + "/aqbore'";
  ASSERT_EQ(shell(utility, "modbore.dat"), 0) << log();
  EXPECT_EQ(f.lines("MODELOUT.DAT").size(), 5u * 4u) << "a marker and three boreholes at each of 5 times";

  fs::remove(f.dir.path() / "heads.dat");
  EXPECT_EQ(shell(utility, "modbore.dat"), 100);
  EXPECT_NE(log().find("heads.dat"), std::string::npos) << log();
  EXPECT_FALSE(fs::exists(f.dir.path() / "MODELOUT.DAT"));
  // The model batch file takes that as the sign of missing model output.
  shell(std::string("'") + AQ_BIN_DIR + "/aqrun' MODELRUN.BAT");
  EXPECT_NE(log().find("Error condition prevents continued PEST execution"), std::string::npos) << log();
}

// Answers given on standard input from a file whose line 8 names that file
// itself: the built utility knows the file it reads them from, refuses
// naming it, and the file stays.
TEST_F(PestModelRun, TheBuiltUtilityKeepsTheFileItsAnswersComeFrom) {
  std::string answers = f.file("modbore.dat");
  answers.replace(answers.find("MODELOUT.DAT"), 12, "answers.txt");
  std::ofstream(f.dir.path() / "answers.txt", std::ios::binary) << answers;
  EXPECT_EQ(shell(std::string("'") + AQ_BIN_DIR + "/aqbore'", "answers.txt"), aqbore::kBadInput);
  EXPECT_NE(log().find("The output file answers.txt named in answers.txt (standard input) line 8 is the answer file "
                       "itself"),
            std::string::npos)
      << log();
  EXPECT_EQ(f.file("answers.txt"), answers);
}

// The grid summary file that "modbore.dat" names is the grid as it is when
// either estimation run is generated: a refinement since the model was
// opened, or a new model that never read its grid file, leaves none or an
// old one behind.
TEST_F(PestModelRun, BothEstimationRunsWriteTheGridSummaryOfTheGridAsItIs) {
  f.grid.DELR[1] = 60;
  aq::Compute_Grid_Coordinates(f.grid, f.model.GRIDPOSITION);
  aq::UcodeParameters ucode;
  ucode.Parameters[4].Active = -1;
  const std::function<void()> roads[] = {
      [&] { aq::Generate_Pest_Files(f.input(), run, flags, estimation, programs, f.dir.path(), list, boreholes); },
      [&] { aq::Generate_Ucode_Files(f.input(), run, flags, programs, f.dir.path(), ucode, boreholes); },
  };
  for (const auto& generate : roads) {
    std::ofstream(f.dir.path() / "model.grd", std::ios::binary) << " 3  2  1\r\n 100\r\n";
    generate();
    aq::GridFileData grid;
    aq::GridSummary spec;
    ASSERT_TRUE(aq::Parse_Grid_Summary(f.file("model.grd"), grid, spec)) << f.file("model.grd");
    EXPECT_EQ(grid.DELR, f.grid.DELR);
    EXPECT_EQ(grid.DELC, f.grid.DELC);
    EXPECT_EQ(spec.LEFT, f.model.GRIDPOSITION.LEFT);
    EXPECT_EQ(spec.NLAY, 1);
  }
}

// Each run writes bcf.dat with its own dry value when the file there holds
// another, even with its row of the run table cleared: MODFLOW the model's
// HDRY, PEST and UCODE 1E+30, which the borehole utility's answers repeat.
TEST_F(PestModelRun, EachRunWritesTheBcfFileOfItsDryValueWhateverItsRowSays) {
  f.model.OPTIONS.HDRY = 777.77f;
  aq::UcodeParameters ucode;
  ucode.Parameters[4].Active = -1;
  programs.InverseCodeProgram = (f.dir.path() / "ucode" / "mrdrive").string();
  const struct {
    const char* run;
    std::function<void()> generate;
    const char* hdry;
  } runs[] = {
      {"MODFLOW", [&] { aq::Generate_Modflow_Files(f.input(), run, flags, "MODFLOW96", programs.ModflowProgram); },
       "777.77"},
      {"PEST", [&] { aq::Generate_Pest_Files(f.input(), run, flags, estimation, programs, f.dir.path(), list, boreholes); },
       "1E+30"},
      {"MODFLOW", [&] { aq::Generate_Modflow_Files(f.input(), run, flags, "MODFLOW96", programs.ModflowProgram); },
       "777.77"},
      {"UCODE", [&] { aq::Generate_Ucode_Files(f.input(), run, flags, programs, f.dir.path(), ucode, boreholes); },
       "1E+30"},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.run);
    for (auto& row : run.InputFileTable) row.Generate = 0;
    run.CheckModelOption = 0;
    r.generate();
    std::istringstream first(f.lines("bcf.dat").at(0));
    std::string item;
    for (int i = 0; i < 3; ++i) first >> item;
    EXPECT_EQ(item, r.hdry);
    if (std::string(r.run) != "MODFLOW") {
      EXPECT_EQ(f.lines("modbore.dat").at(6), std::string(" ") + r.hdry);
    }
  }
}

// The UCODE road writes one dry-cell value into the flow files and the
// borehole utility's answers, as the PEST road does: a borehole whose cell
// the flow run leaves dry gets that value and is named as dry.
TEST_F(PestModelRun, AUcodeRunNamesADryBoreholeAndGivesItTheFlowFilesHdry) {
  f.model.OPTIONS.HDRY = 777.77f;
  aq::UcodeParameters ucode;
  ucode.Parameters[4].Active = -1;
  programs.InverseCodeProgram = (f.dir.path() / "ucode" / "mrdrive").string();
  ASSERT_TRUE(aq::Generate_Ucode_Files(f.input(), run, flags, programs, f.dir.path(), ucode, boreholes).failures.empty());
  ASSERT_NE(f.file("bcf.dat").find("1E+30"), std::string::npos) << "the flow run's dry cells";
  // B1 lies in cell (1, 1), which the flow run leaves dry.
  aqtest::Write_Head_File(f.dir.path() / "heads.dat", 1, {3, 2, 1}, {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}},
                          [](int j, int i, int, int kstp, int kper) {
                            return j == 1 && i == 1 ? 1E+30f : float(10 * j + i) + 0.25f * kstp + kper;
                          });
  std::ostringstream out, notes;
  ASSERT_EQ(aqbore::Run_Borehole_Values(f.file("modbore.dat"), f.dir.path(), out, notes), aqbore::kDone) << notes.str();
  EXPECT_NE(notes.str().find("The borehole B1! (layer 1, column 1, row 1) lies in an inactive or dry cell at 5 of 5"),
            std::string::npos) << notes.str();
  for (const std::string& l : f.lines("MODELOUT.DAT"))
    if (l.rfind(" B1!", 0) == 0) {
      EXPECT_EQ(std::stof(l.substr(47, 18)), 1E+30f) << l;
    }
}

}  // namespace
