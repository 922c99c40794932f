// One dry-cell value for every file of a run, whatever order the runs come
// in. MODFLOW-96's bcf2ss (HDRY 777.77) imported, calibrated by the
// recharge or by a BCF parameter, and taken through Models > MODFLOW > Run
// (started, or "Generate input files only") and Models > PEST or UCODE >
// Run in the real main window, with the real batch runner and borehole
// utility. The stand-in MODFLOW does what MODFLOW does with HDRY: it reads
// it from bcf.dat and gives it to the cells that fall dry (here cell
// (11, 5) of layer 1 in period 2); the stand-in PEST and UCODE write the
// flow files from the templates and make one model run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "aqrun/batch_launch.h"
#include "aquon32/app/startup.h"
#include "aquon32/conversion/modflow_import.h"
#include "aquon32/core/borehole_file.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/flow_writer/run_state.h"
#include "aquon32/results/curve_results.h"
#include "aquon32/results/forms/curve_form.h"
#include "demo_window.h"
#include "platform/shell.h"
#include "support/result_files/result_file_writer.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const fs::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(contents(path));
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

// The n-th item (from 1) of a line, blanks apart.
std::string item(const std::string& line, int n) {
  std::istringstream in(line);
  std::string w;
  for (int i = 0; i < n; ++i) in >> w;
  return w;
}

// MODFLOW-96's bcf2ss, its files read from the folder of its name file.
const char* const kBcf2ss[][2] = {
    {"bcf2ss.nam",
     "LIST 6 bcf2ss.lst\nBAS 5 bcf2ss.bas\nBCF 11 bcf2ss.bcf\nWEL 12 bcf2ss.wel\nRIV 14 bcf2ss.riv\n"
     "RCH 18 bcf2ss.rch\nPCG 19 bcf2ss.pcg\nOC  20 bcf2ss.oc\n"},
    {"bcf2ss.bas",
     "Valley aquifer with 2 sand layers separated by silt.  Stress period 1 is natural\n"
     " conditions.  Stress period 2 adds wells.\n"
     "         2        10        15         2         4\n"
     " 11 12  0 14  0  0  0 18  0  0  0 20 19\n"
     "         0         0\n         0         1\n         0         1\n    999.99\n"
     "         0        0.\n         0        0.\n        1.         1        1.\n        1.         1        1.\n"},
    {"bcf2ss.bcf",
     "         1        30    777.77         1        1.         1         0\n"
     " 1 0\n         0        1.\n         0     500.\n         0     500.\n"
     "         0       10.                                HY-1\n"
     "         0       50.                                BOT-1\n"
     "         0      .001                                VCONT-1\n"
     "        11        1. (15f4.0)                    7  WETDRY-1\n"
     "  2.  2.  2.  2.  2.  2.  2.  2. -2. -2. -2. -2. -2. -2. -2.\n"
     "  2.  2.  2.  2.  2.  2.  2.  2. -2. -2. -2. -2. -2. -2. -2.\n"
     "  2.  2.  2. -2.  2.  2.  2.  2. -2. -2. -2. -2. -2. -2. -2.\n"
     "  2.  2.  2.  2.  2.  2.  2.  2. -2. -2. -2. -2. -2. -2. -2.\n"
     "  2.  2.  2.  2.  2.  2.  2.  2. -2. -2. -2. -2. -2. -2. -2.\n"
     "  2.  2.  2.  2.  2.  2.  2.  2. -2. -2. -2. -2. -2. -2. -2.\n"
     "  2.  2.  2.  2.  2.  2.  2.  2. -2. -2. -2. -2. -2. -2. -2.\n"
     "  2.  2.  2. -2.  2.  2.  2.  2. -2. -2. -2. -2. -2. -2. -2.\n"
     "  2.  2.  2.  2.  2.  2.  2.  2. -2. -2. -2. -2. -2. -2. -2.\n"
     "  2.  2.  2.  2.  2.  2.  2.  2. -2. -2. -2. -2. -2. -2. -2.\n"
     "         0      500.                                T-2\n"},
    {"bcf2ss.oc",
     "        -4        -4        50        50\n         0         1         1         0\n"
     "         1         0         0         0\n         0         1         1         0\n"
     "         1         0         0         0\n"},
    {"bcf2ss.pcg", "        40        20         1\n     .0010    1000.0       1.0         2         1         1         0\n"},
    {"bcf2ss.rch", "         3        30\n         0\n         0     .0040\n        -1\n"},
    {"bcf2ss.riv",
     "        10        30\n        10\n"
     "         2         1        15        0.    10000.       -5.\n"
     "         2         2        15        0.    10000.       -5.\n"
     "         2         3        15        0.    10000.       -5.\n"
     "         2         4        15        0.    10000.       -5.\n"
     "         2         5        15        0.    10000.       -5.\n"
     "         2         6        15        0.    10000.       -5.\n"
     "         2         7        15        0.    10000.       -5.\n"
     "         2         8        15        0.    10000.       -5.\n"
     "         2         9        15        0.    10000.       -5.\n"
     "         2        10        15        0.    10000.       -5.\n        -1\n"},
    {"bcf2ss.wel",
     "         2        30\n         0\n         2\n"
     "         2         3         4   -35000.\n         2         8         4   -35000.\n"},
};

// The cell that falls dry in period 2, and its wet neighbour to the left.
constexpr int kDryColumn = 11, kDryRow = 5;
constexpr float kWetHead = 20.5f;  // the neighbour's head

// What a calibration run did to the files, which program writes its
// listing, and the run command.
struct Calibration {
  const char* name;
  const char* command;
  const char* listing;
};
const Calibration kPest{"PEST", "run_pest", "PESTCTL.REC"};
const Calibration kUcode{"UCODE", "models_ucode_run", "UCODE._OT"};

enum class Step { Modflow, ModflowFilesOnly, Calibrate };

class DryCellRoads : public aq_test::DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    bin = dir.path() / "bin";
    fs::create_directories(bin);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    const std::string aqrun = std::string(AQ_BIN_DIR) + "/aqrun";
    // MODFLOW gives dry cells the HDRY of bcf.dat: it leaves the heads of
    // that HDRY, heads_<HDRY as bcf.dat spells it>.dat.
    stand_in("mf96",
             "cat > /dev/null\nset -- $(head -n 1 bcf.dat | tr -d '\\r')\nrm -f heads.dat\n"
             "cp \"" + bin.string() + "/heads_$3.dat\" heads.dat\necho ran > modflow.ran\n");
    // PEST and UCODE: the flow files from the templates listed, with every
    // parameter at 1; one model run; what the run gave them kept.
    stand_in("pest",
             "tr -d '\\r' < PESTCTL.pst | sed -n '/^\\* model input/,/^\\* prior/p' | grep -i 'tpl' |\n"
             "while read t f; do sed '1d; s/#[^#]*#/1/g' \"$t\" > \"$f\"; done\n"
             "'" + aqrun + "' MODELRUN.BAT > /dev/null 2>&1\ncp MODELOUT.DAT seen_by_calibration.dat\n"
             "echo done > PESTCTL.REC\n");
    stand_in("perl",
             "tr -d '\\r' < ucode.pre | grep '^[<>]' | paste - - |\n"
             "while read t f; do sed 's/![^!]*!/1/g' \"${t#<}\" > \"${f#>}\"; done\n"
             "'" + aqrun + "' ucode1.bat > /dev/null 2>&1\ncp MODELOUT.DAT seen_by_calibration.dat\n"
             "echo done > UCODE._OT\n");
    stand_in("ucode", "");
    stand_in("mrdrive", "");
    // The heads of the two dry values: all wet in period 1; in period 2
    // cell (11, 5) of layer 1 dry.
    for (const auto& [spelled, hdry] : {std::pair{"777.77", 777.77f}, std::pair{"1E+30", 1E+30f}})
      aqtest::Write_Head_File(bin / ("heads_" + std::string(spelled) + ".dat"), 1, {15, 10, 2}, {{1, 1}, {1, 2}},
                              [hdry](int j, int i, int k, int, int kper) {
                                if (k == 1 && j == kDryColumn && i == kDryRow && kper == 2) return hdry;
                                return j == kDryColumn - 1 && i == kDryRow ? kWetHead : 10.0f + 0.125f * float(j + k);
                              });
  }
  void TearDown() override {
    platform::set_batch_runner({});
    DemoWindowTest::TearDown();
  }
  void stand_in(const char* name, const std::string& body) {
    std::ofstream(bin / name, std::ios::binary) << "#!/bin/sh\n" << body;
    fs::permissions(bin / name, fs::perms::owner_all);
  }

  // bcf2ss imported into a folder of its own, parameter 1 of both lists in
  // every cell of the parameter-number array `code`, boreholes DRYBH in the
  // cell that falls dry and HALFWAY on the edge between it and its wet
  // neighbour, each with an observed head at both times; then opened.
  void import_and_open(const std::string& name, int code) {
    const fs::path source = dir.path() / ("mf96_" + name), target = dir.path() / name;
    fs::create_directories(source);
    fs::create_directories(target);
    for (const auto& [file, text] : kBcf2ss) std::ofstream(source / file, std::ios::binary) << text;
    aq::PackageFileTable table;
    aq::Read_Modflow_Name_File(source / "bcf2ss.nam", table);
    const aq::ImportResult r = aq::Import_Modflow_Model(source / "bcf2ss.nam", table, target, {});
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
    const fs::path model = target / "bcf2ss.aq5";
    ASSERT_TRUE(fs::exists(model));
    open(model);
    ASSERT_FLOAT_EQ(aq::Model.OPTIONS.HDRY, 777.77f);
    const fs::path base = aq::CurrentModel.base();
    ASSERT_TRUE(aq::Create_Data_File(aq::File_Context(base, aq::Model.Record), code, 1.0f, aq::Report::Quiet).ok);
    aq::PestParameters pest;
    auto& p = pest.Parameters[1];
    p.Active = -1;
    p.PARVAL1 = 10;
    p.PARLBND = 1;
    p.PARUBND = 100;
    aq::UcodeParameters ucode;
    auto& u = ucode.Parameters[1];
    u.Active = -1;
    u.Start = 10;
    u.Minimum = 1;
    u.Maximum = 100;
    ASSERT_EQ(aq::Save_Pest_List(pest, aq::With_Suffix(base, ".ppl")), "");
    ASSERT_EQ(aq::Save_Ucode_List(ucode, aq::With_Suffix(base, ".upl")), "");
    aq::BoreholeTable holes;
    const aq::GridGeometry& g = aq::Grid;
    const float y = 0.5f * (g.Y_EDGE[kDryRow - 1] + g.Y_EDGE[kDryRow]);
    const float xs[] = {0.5f * (g.X_EDGE[kDryColumn - 1] + g.X_EDGE[kDryColumn]), g.X_EDGE[kDryColumn - 1]};
    const char* names[] = {"DRYBH   ", "HALFWAY "};
    for (int b = 0; b < 2; ++b) {
      auto& h = holes.Boreholes[std::size_t(b + 1)];
      h.name = names[b];
      h.Active = h.CurveFlag = -1;
      h.Layer = 1;
      // Grid to world coordinates: the turn is its own inverse.
      const aq::GridPositionSettings& at = aq::Model.GRIDPOSITION;
      h.X = at.LEFT + g.COS_ANGLE * xs[b] + g.SIN_ANGLE * y;
      h.Y = at.TOP + g.SIN_ANGLE * xs[b] - g.COS_ANGLE * y;
      for (int t = 1; t <= 2; ++t) {
        auto& o = holes.Observations[std::size_t(2 * b + t)];
        o.name = names[b];
        o.Time = float(t);
        o.Head = 10;
      }
    }
    holes.ObservationCount = 4;
    ASSERT_EQ(aq::Write_Borehole_File(holes, aq::With_Suffix(base, ".pol")), "");
    open(model);
    folder = aq::CurrentModel.ModelFolder;
  }
  void open(const fs::path& model) {
    window.reset();
    aq::StartupOptions options;
    options.programFolder = dir.path();
    options.splashMilliseconds = 0;
    window = aq::Main(model.string(), options);
    ASSERT_TRUE(aq::CurrentModel.open()) << model;
    platform::Install_Batch_Runner(AQ_BIN_DIR);
    aq::Programs.ModflowVersion = "MODFLOW96";
    aq::Programs.ModflowProgram = (bin / "mf96").string();
    aq::Programs.PestProgram = (bin / "pest").string();
    aq::Programs.InverseCodeProgram = (bin / "ucode").string();
  }

  // A run command with its run dialog's first choices, or with "Generate
  // input files only"; a started run is waited for.
  void take(Step step, const Calibration& c) {
    const char* command = step == Step::Calibrate ? c.command : "run_modflow";
    const char* listing = step == Step::Calibrate ? c.listing : "modflow.ran";
    fs::remove(folder / listing);
    fs::remove(folder / "seen_by_calibration.dat");
    bool pressed = false;
    QTimer::singleShot(0, [&] {
      QWidget* d = QApplication::activeModalWidget();
      ASSERT_NE(d, nullptr) << command;
      if (step == Step::ModflowFilesOnly) d->findChild<QCheckBox*>("DoNotStart")->setChecked(true);
      d->findChild<QPushButton*>("OK")->click();
      pressed = true;
    });
    window->command(command)->trigger();
    ASSERT_TRUE(pressed) << command;
    // Every step of these orders changes the dry value: the table showed
    // bcf.dat as not current.
    EXPECT_EQ(aq::Run.InputFileTable[2].Description, "Block-Centered Flow (BCF1,2)");
    EXPECT_EQ(aq::Run.InputFileTable[2].Generate, -1) << "bcf.dat of another dry value counted as current";
    if (step == Step::ModflowFilesOnly) return;
    bool ended = false;
    for (int i = 0; i < 300 && !ended; ++i) {
      ended = fs::exists(folder / listing) && !fs::exists(folder / "flagfile");
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(ended) << command;
  }

  // What the step left must give dry cells the run's one value.
  void expect_one_dry_value(Step step) {
    const std::string hdry = item(lines_of(folder / "bcf.dat").at(0), 3);
    if (step == Step::Calibrate) {
      EXPECT_EQ(hdry, "1E+30") << "the calibration's MODFLOW reads bcf.dat";
      const std::vector<std::string> answers = lines_of(folder / "modbore.dat");
      ASSERT_GE(answers.size(), 8u);
      EXPECT_EQ(std::stof(answers[6]), std::stof(hdry)) << "modbore.dat line 7";
      // What the calibration program read: the dry borehole at its dry
      // value, the one beside it from its wet cell alone.
      std::vector<float> dry, halfway;
      for (const std::string& l : lines_of(folder / "seen_by_calibration.dat")) {
        if (l.rfind(" DRYBH", 0) == 0) dry.push_back(std::stof(l.substr(47, 18)));
        if (l.rfind(" HALFWAY", 0) == 0) halfway.push_back(std::stof(l.substr(47, 18)));
      }
      ASSERT_EQ(dry.size(), 2u);
      ASSERT_EQ(halfway.size(), 2u);
      EXPECT_LT(dry[0], 100);
      EXPECT_EQ(dry[1], 1E+30f) << "the dry borehole reached the calibration as a head";
      EXPECT_EQ(halfway[1], kWetHead) << "a dry cell's value was interpolated as a head";
    } else {
      EXPECT_EQ(hdry, "777.77") << "a MODFLOW run runs the model's own HDRY";
      if (fs::exists(folder / "main30.dat")) {
        EXPECT_EQ(std::stof(item(lines_of(folder / "main30.dat").at(0), 9)), 777.77f) << "the MODPATH main file";
      }
      if (step == Step::Modflow) {
        EXPECT_TRUE(contents(folder / "heads.dat") == contents(bin / "heads_777.77.dat"))
            << "the heads differ from those of a plain run of the model";
      }
    }
    // Graphs > Head-Time reads the heads there and draws no dry cell.
    bool drawn = false;
    QTimer::singleShot(0, [&] {
      auto* graph = dynamic_cast<aq::forms::Curve_Form*>(QApplication::activeModalWidget());
      ASSERT_NE(graph, nullptr);
      drawn = true;
      EXPECT_LT(aq::Curves.ValueMax, 100) << "the value axis reaches a dry cell's head";
      graph->reject();
    });
    window->command("run_curves_head_time")->trigger();
    EXPECT_TRUE(drawn);
    EXPECT_EQ(aq::Curves.CalculatedPointCount, 3) << "both boreholes at both times but the dry one in period 2";
    for (int i = 1; i <= aq::Curves.CalculatedPointCount; ++i)
      EXPECT_LT(aq::Curves.CalculatedPoints[std::size_t(i)].Value, 100) << i;
  }

  fs::path bin, folder;
};

TEST_F(DryCellRoads, EveryFileOfARunGivesDryCellsTheHdryOfTheBcfFileMODFLOWRead) {
  const struct {
    const char* parameter;
    int code;  // of the parameter numbers
  } parameters[] = {{"recharge", 295}, {"hydraulic conductivity", 63}};
  const struct {
    const char* name;
    std::vector<Step> steps;
  } orders[] = {
      {"MODFLOW, then the calibration", {Step::Modflow, Step::Calibrate}},
      {"the calibration, then MODFLOW", {Step::Calibrate, Step::Modflow}},
      {"the calibration, then MODFLOW's files only", {Step::Calibrate, Step::ModflowFilesOnly}},
  };
  int n = 0;
  for (const Calibration* c : {&kPest, &kUcode})
    for (const auto& p : parameters)
      for (const auto& order : orders) {
        SCOPED_TRACE(std::string(c->name) + " with the " + p.parameter + " parameter: " + order.name);
        import_and_open("bcf2ss_" + std::to_string(++n), p.code);
        for (Step step : order.steps) {
          take(step, *c);
          expect_one_dry_value(step);
        }
      }
}

}  // namespace
