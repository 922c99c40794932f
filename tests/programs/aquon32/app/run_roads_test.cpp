// The roads from a model to the start of its engines, through the real main
// window and its run dialogs: models made in the program, imported from
// MODFLOW-96 files and given transport data are taken through the run
// commands of the Models menu. A run must reach its engine (here the batch
// runner records the batch file it is handed, and the batch file names the
// stand-in engine) or stop with a message that names data truly not
// entered; the check before a run must never name a file the writers do
// not read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "aquon32/app/startup.h"
#include "aquon32/conversion/modflow_import.h"
#include "aquon32/conversion/submodel.h"
#include "aquon32/core/borehole_file.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/demo/demo_model.h"
#include "aquon32/flow_writer/run_state.h"
#include "aquon32/worksheet/forms/main_window.h"
#include "aquon32/worksheet/grid_refinement.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "demo_window.h"
#include "transport_data.h"
#include "platform/scripted_ui.h"
#include "platform/shell.h"
#include "programs/aquon32/conversion/old_model_files.h"
#include "support/result_files/result_file_writer.h"

namespace {

namespace fs = std::filesystem;
using Kind = platform::UiRecord::Kind;

constexpr const char* kMissingFiles = "The following data files of the model are missing";
constexpr const char* kNoParameters =
    "There are no parameters to be estimated. AQUON will not start the parameter estimation.";

std::string text_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What one run command did: the batch files handed to the runner and the
// messages shown.
struct Outcome {
  std::vector<std::string> dialogs;  // the run dialogs answered
  std::vector<std::string> started;
  std::vector<std::string> messages;

  bool named_missing_files() const {
    for (const std::string& m : messages)
      if (m.find(kMissingFiles) != std::string::npos) return true;
    return false;
  }
  std::string said() const {
    std::string all;
    for (const std::string& d : dialogs) all += "<" + d + "> ";
    for (const std::string& m : messages) all += "[" + m + "] ";
    return all;
  }
};

// The calibration a user enters: parameter p active in the PEST and UCODE
// lists, starting at 10 between 1 and 100, and borehole B1 in layer 1 with
// one observed head.
struct Calibration {
  aq::PestParameters pest;
  aq::UcodeParameters ucode;
  aq::BoreholeTable boreholes;
};
Calibration calibration_of(int p) {
  Calibration c;
  const auto pp = static_cast<std::size_t>(p);
  aq::PestParameterRecord& r = c.pest.Parameters[pp];
  std::tie(r.PARVAL1, r.PARLBND, r.PARUBND, r.Active) = std::tuple{10.0f, 1.0f, 100.0f, std::int16_t{-1}};
  aq::UcodeParameterRecord& u = c.ucode.Parameters[pp];
  std::tie(u.Start, u.Minimum, u.Maximum, u.Active) = std::tuple{10.0f, 1.0f, 100.0f, std::int16_t{-1}};
  aq::BoreholeRecord& b = c.boreholes.Boreholes[1];
  std::tie(b.name, b.Active, b.X, b.Y) = std::tuple{"B1      ", std::int16_t{-1}, 5.0f, -2.5f};
  aq::ObservationRecord& o = c.boreholes.Observations[1];
  std::tie(o.name, o.Time, o.Head) = std::tuple{"B1      ", 1.0f, 4.0f};
  c.boreholes.ObservationCount = 1;
  return c;
}

// A small MODFLOW-96 model in free format: 3 columns, 2 rows, one layer of
// type 0 and two stress periods, with the SIP solver; packages add their
// name-file lines and files.
struct Mf96Model {
  bool transient = false;
  std::string name_lines;
  std::vector<std::pair<std::string, std::string>> files;  // a "bcf.dat" replaces the frame's
};

// The options whose layer indicator MODFLOW's files do not hold.
const Mf96Model kRechargeOption1{false, "RCH 18 rch.dat\n", {{"rch.dat", "1 50\n1 0\nCONSTANT 0.001\n-1 0\n"}}};
const Mf96Model kRechargeOption3{
    false, "RCH 18 rch.dat\n", {{"rch.dat", "3 50\n1 0\nCONSTANT 0.001\n1 0\nCONSTANT 0\n"}}};
const Mf96Model kEtOption1{
    false, "EVT 15 evt.dat\n", {{"evt.dat", "1 50\n1 1 1 0\nCONSTANT 9\nCONSTANT 0.001\nCONSTANT 2\n-1 -1 -1 0\n"}}};

class RunRoads : public aq_test::DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    engine = dir.path() / "bin" / "engine";
    fs::create_directories(engine.parent_path());
    std::ofstream(engine, std::ios::binary) << "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/started.txt\"\n";
    fs::permissions(engine, fs::perms::owner_all);
    // UCODE's driver program lies beside it.
    fs::copy_file(engine, engine.parent_path() / "mrdrive");
  }
  void TearDown() override {
    platform::set_checked_batch_runner({});
    DemoWindowTest::TearDown();
  }

  // Opens the model in the main window, as the program starts on it; the
  // engines of the runs are the stand-in.
  void open(const fs::path& model_file) {
    window.reset();
    aq::StartupOptions options;
    options.programFolder = dir.path();
    options.splashMilliseconds = 0;
    window = aq::Main(model_file.string(), options);
    ASSERT_TRUE(aq::CurrentModel.open()) << model_file;
    // The batch runner the program installed gives way to a recorder.
    platform::set_checked_batch_runner(
        [this](const fs::path& batch, const fs::path&, const platform::RunCheck&, std::string*) {
          started.push_back(batch.filename().string());
          // The batch file starts the stand-ins (UCODE's through the
          // interpreter beside its driver).
          EXPECT_NE(text_of(batch).find(engine.parent_path().string()), std::string::npos) << batch;
          return true;
        });
    aq::Programs.ModflowVersion = "MODFLOW96";
    for (std::string* p : {&aq::Programs.ModflowProgram, &aq::Programs.PestProgram, &aq::Programs.Mt3dProgram,
                           &aq::Programs.Mt3dmsProgram, &aq::Programs.Moc3dProgram,
                           &aq::Programs.InverseCodeProgram})
      *p = engine.string();
  }

  // Triggers a run command of the menus; its run dialog, when one opens, is
  // answered with its OK button.
  Outcome run(const char* command) {
    started.clear();
    const std::size_t before = ui.logged(Kind::Message).size();
    // The dialog opens after the checks: the timer looks until it is there.
    QTimer answer;
    std::vector<std::string> dialogs;
    QObject::connect(&answer, &QTimer::timeout, [&dialogs] {
      QWidget* d = QApplication::activeModalWidget();
      if (!d) return;
      dialogs.push_back(d->objectName().toStdString());
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->isDefault() || b->objectName() == "OK") return b->click();
      d->close();
    });
    answer.start(5);
    window->command(command)->trigger();
    answer.stop();
    Outcome o;
    o.dialogs = dialogs;
    o.started = started;
    const auto boxes = ui.logged(Kind::Message);
    for (std::size_t i = before; i < boxes.size(); ++i) o.messages.push_back(boxes[i].text);
    return o;
  }

  // The flow runs of a model reach their engines and never name a file;
  // PEST only with a parameter to estimate (calibrated).
  void expect_flow_runs_start(const std::string& what, bool calibrated = false) {
    SCOPED_TRACE(what);
    const Outcome modflow = run("run_modflow");
    EXPECT_EQ(modflow.started, std::vector<std::string>{"MODFLOW.BAT"}) << modflow.said();
    const Outcome pest = run("run_pest");
    if (calibrated) {
      EXPECT_EQ(pest.started, std::vector<std::string>{"PEST.BAT"}) << pest.said();
      // One parameter, carried by the flow package's template.
      const std::string control = text_of(aq::CurrentModel.ModelFolder / "PESTCTL.pst");
      EXPECT_NE(control.find("estimation\r\n1 "), std::string::npos) << control;
      EXPECT_NE(control.find("\r\nbcftpl.dat bcf.dat\r\n"), std::string::npos) << control;
    } else {
      ASSERT_FALSE(pest.messages.empty());
      EXPECT_EQ(pest.messages.back(), kNoParameters) << pest.said();
    }
    EXPECT_FALSE(pest.named_missing_files()) << pest.said();
    const Outcome ucode = run("models_ucode_run");
    EXPECT_EQ(ucode.started, std::vector<std::string>{"ucode.bat"}) << ucode.said();
  }

  // AQTRAK's opening: the pathline program is started on the model file.
  void expect_aqtrak_starts(const std::string& what) {
    SCOPED_TRACE(what);
    const fs::path args = engine.parent_path() / "started.txt";
    fs::remove(args);
    aq::Programs.AqtrakProgram = engine.string();
    const Outcome o = run("run_AQTRAK");
    EXPECT_TRUE(o.messages.empty()) << o.said();
    bool seen = false;
    for (int i = 0; i < 200 && !seen; ++i) {
      seen = fs::exists(args) && !text_of(args).empty();
      if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(seen);
    EXPECT_NE(text_of(args).find(aq::CurrentModel.ModelPath.string()), std::string::npos);
  }

  // Imports a MODFLOW-96 model into its own folder; the model file.
  fs::path import(const std::string& name, const Mf96Model& m) {
    const fs::path source = dir.path() / ("mf96_" + name), target = dir.path() / ("aq_" + name);
    fs::create_directories(source);
    fs::create_directories(target);
    auto put = [&](const std::string& file, const std::string& text) {
      std::ofstream(source / file, std::ios::binary) << text;
    };
    put("model.nam", "LIST 6 out.lst\nBAS 1 bas.dat\nBCF 11 bcf.dat\nSIP 19 sip.dat\n" + m.name_lines);
    put("bas.dat", "h\nh\n1 2 3 2 1\nFREE\n0 1\nCONSTANT 1\n-999\nCONSTANT 5\n1 1 1\n1 1 1\n");
    // Layer type 0: storage coefficient (transient) and transmissivity.
    put("bcf.dat", m.transient ? "0 50 -1E30 0 1 1 0\n0\nCONSTANT 1\nCONSTANT 10\nCONSTANT 20\nCONSTANT 0.001\n"
                                 "CONSTANT 500\n"
                               : "1 50 -1E30 0 1 1 0\n0\nCONSTANT 1\nCONSTANT 10\nCONSTANT 20\nCONSTANT 500\n");
    put("sip.dat", "50 5\n1 0.01 1 0.001 1\n");
    // Later files of the same name replace these.
    for (const auto& [file, text] : m.files) put(file, text);
    aq::PackageFileTable table;
    aq::Read_Modflow_Name_File(source / "model.nam", table);
    const aq::ImportResult r = aq::Import_Modflow_Model(source / "model.nam", table, target, {});
    for (const std::string& p : r.problems) ADD_FAILURE() << name << ": " << p;
    return target / "model.aq5";
  }

  // A fresh copy of the demo model, a model made in the program.
  fs::path made(const std::string& name) {
    const fs::path folder = dir.path() / name;
    EXPECT_EQ(aq::Write_Demo_Model(folder), "");
    return folder / "DEMO.aq5";
  }

  // Enters a data set through its menu command and leaves the editor
  // saving it, as a user enters a package's data.
  void enter(const char* command) {
    SCOPED_TRACE(command);
    window->command(command)->trigger();
    ASSERT_EQ(aq::Editor.EditorMode, 1);
    ui.queue_answer(platform::Answer::Yes);
    window->command("File_Leave_Editor")->trigger();
    ASSERT_EQ(aq::Editor.EditorMode, -1);
  }

  // Stores the open model's settings, as a dialog's OK does.
  void store() { ASSERT_TRUE(aq::Write_Model_File(aq::Model, aq::CurrentModel.ModelIniPath)); }

  // Calibrates the open model as a user does: parameter p in every cell of
  // the parameter-number array `code`, the lists and the borehole in the
  // model's own files; then opens it again, reading them.
  void calibrate(int code, int p) {
    const fs::path model = aq::CurrentModel.ModelPath, base = aq::CurrentModel.base();
    ASSERT_TRUE(aq::Create_Data_File(aq::File_Context(base, aq::Model.Record), code, static_cast<float>(p),
                                     aq::Report::Quiet)
                    .ok);
    Calibration c = calibration_of(p);
    ASSERT_EQ(aq::Save_Pest_List(c.pest, aq::With_Suffix(base, ".ppl")), "");
    ASSERT_EQ(aq::Save_Ucode_List(c.ucode, aq::With_Suffix(base, ".upl")), "");
    ASSERT_EQ(aq::Write_Borehole_File(c.boreholes, aq::With_Suffix(base, ".pol")), "");
    open(model);
  }

  // Models > MT3DMS > Initial Concentration: the species dialog opens; act
  // is done on its grid, then Close is clicked.
  void species_dialog(const std::function<void(QTableWidget*)>& act) {
    QTimer answer;
    bool seen = false;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      QWidget* d = QApplication::activeModalWidget();
      if (!d || d->objectName() != "MT3DMS_Species") return;
      seen = true;
      act(d->findChild<QTableWidget*>("TDBGrid1"));
      d->findChild<QPushButton*>("Command1_0")->click();
    });
    answer.start(5);
    window->command("packages_mt3dmsStartingConc")->trigger();
    answer.stop();
    ASSERT_TRUE(seen);
  }

  fs::path engine;
  std::vector<std::string> started;
};

// The space bar on a cell of the species grid, as the user switches Active
// (column 2) or Mobile (column 3) of a species (row 0 is species 1).
void press_space(QTableWidget* grid, int row, int column) {
  grid->setCurrentCell(row, column);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(grid, &press);
}

// Every MODFLOW-96 package and option the import takes, each from files of
// its own: recharge options 1, 2 and 3 and ET options 1 and 2 write the
// layer indicator only where MODFLOW's file holds it, and each model runs.
TEST_F(RunRoads, EveryImportedPackageAndOptionReachesItsEngines) {
  const std::string stream_head = "2 1 0 0 0 1.0 50 50\n2 1 -1\n1 1 1 1 1 10 5 2 3 4\n1 1 2 1 2 0 4 2 2 3\n-1 1 -1\n";
  const std::string stream_channel =
      "2 2 2 1 1 1.0 50 50\n2 1 -1\n1 1 1 1 1 10 5 2 3 4\n1 1 2 2 1 0 4 2 2 3\n1.5 0.01 0.03\n2.5 0.02 0.04\n"
      "0 0\n1 0\n0\n1\n-1 1 -1\n";
  const struct {
    const char* name;
    Mf96Model model;
  } cases[] = {
      {"recharge option 1", kRechargeOption1},
      {"recharge option 2",
       {false, "RCH 18 rch.dat\n", {{"rch.dat", "2 50\n1 1\nCONSTANT 0.001\nCONSTANT 1\n-1 -1\n"}}}},
      {"recharge option 3", kRechargeOption3},
      {"ET option 1", kEtOption1},
      {"ET option 2",
       {false, "EVT 15 evt.dat\n",
        {{"evt.dat", "2 50\n1 1 1 1\nCONSTANT 9\nCONSTANT 0.001\nCONSTANT 2\nCONSTANT 1\n-1 -1 -1 -1\n"}}}},
      {"wells", {false, "WEL 12 wel.dat\n", {{"wel.dat", "1 50\n1\n1 1 2 -10\n-1\n"}}}},
      {"drains", {false, "DRN 13 drn.dat\n", {{"drn.dat", "1 50\n1\n1 2 2 4 10\n-1\n"}}}},
      {"rivers", {false, "RIV 14 riv.dat\n", {{"riv.dat", "1 50\n1\n1 1 3 6 10 4\n-1\n"}}}},
      {"general-head boundaries", {false, "GHB 17 ghb.dat\n", {{"ghb.dat", "1 50\n1\n1 2 1 6 10\n-1\n"}}}},
      {"streams without tributaries and diversions", {false, "STR 28 str.dat\n", {{"str.dat", stream_head}}}},
      {"streams with channel data, tributaries and diversions",
       {false, "STR 28 str.dat\n", {{"str.dat", stream_channel}}}},
      {"horizontal-flow barriers",
       {false, "HFB 26 hfb.dat\n",
        {{"hfb.dat", "         1\n         1\n         1         1         1         2       0.1\n"}}}},
      {"reservoir", {false, "RES 27 res.dat\n",
                     {{"res.dat", "1 50 1 0 1\nCONSTANT 1\nCONSTANT 0\nCONSTANT 0.1\nCONSTANT 1\n5 6\n6 7\n"}}}},
      {"reservoir with layers", {false, "RES 27 res.dat\n",
                                 {{"res.dat", "1 50 2 0 1\nCONSTANT 1\nCONSTANT 1\nCONSTANT 0\nCONSTANT 0.1\n"
                                              "CONSTANT 1\n5 6\n6 7\n"}}}},
      {"time-variant specified heads",
       {true, "CHD 16 chd.dat\n",
        {{"chd.dat", "         1\n         1\n         1         2         3        10         9\n        -1\n"}}}},
      {"interbed storage",
       {true, "IBS 20 ibs.dat\n",
        {{"ibs.dat", "50 0\n1\nCONSTANT 5\nCONSTANT 0.001\nCONSTANT 0.01\nCONSTANT 0\n0 0 0 0 0 0\n"}}}},
      {"SSOR solver", {false, "SOR 17 sor.dat\n", {{"sor.dat", "30\n1.5 0.001 2\n"}}}},
      // MODFLOW reads this solver's lines in fixed columns in any model.
      {"PCG2 solver",
       {false, "PCG 23 pcg.dat\n",
        {{"pcg.dat", "        40        20         1\n     0.001      0.01         1         0         1         0       0.5\n"}}}},
      {"DE45 solver", {false, "DE4 20 de4.dat\n", {{"de4.dat", "50 7 6 5\n2 1 1.0 0.001 3\n"}}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(import("case" + std::to_string(++n), c.model));
    expect_flow_runs_start(c.name);
  }
  // AQTRAK follows the layers from their top to their bottom: a confined
  // layer given by its transmissivity has neither, which is named.
  open(import("confined", cases[0].model));
  const Outcome confined = run("run_AQTRAK");
  EXPECT_EQ(confined.messages,
            std::vector<std::string>{
                "Prior to running the particle tracking models AQTRAK or MODPATH or the solute transport models, you "
                "must correct the elevations of the following layers (Grid > Top of Layers, Grid > Bottom of "
                "layers):\r\n- Layer 1: no top and no bottom (both 0 in every active cell)\r\n"});
  // A layer of type 3 has both.
  open(import("type3", {false, "", {{"bcf.dat", "1 50 -1E30 0 1 1 0\n3\nCONSTANT 1\nCONSTANT 10\nCONSTANT 20\n"
                                                 "CONSTANT 5\nCONSTANT 0\nCONSTANT 10\n"}}}));
  expect_flow_runs_start("a layer of type 3");
  expect_aqtrak_starts("an imported model");
}

// Models made in the program: the demo model (wells, rivers, PCG2) with each
// further package of the Models > MODFLOW menu entered through its editor,
// in each of its options, steady or (interbed storage, time-variant
// specified heads) transient.
TEST_F(RunRoads, EveryPackageEnteredInTheProgramReachesItsEngines) {
  auto stream_table = [](bool tributaries) {
    aq::StreamTable t;
    if (tributaries) {
      t.Settings[1] = 1;  // diversions
      t.Settings[2] = 1;  // channel data
      t.Settings[3] = 1;  // one tributary a segment
      t.Tributaries[2][1] = 1;
      t.Diversion[2] = 1;
    }
    ASSERT_EQ(aq::Write_Stream_Table(t, 1, aq::With_Suffix(aq::CurrentModel.base(), ".STH")), "");
  };
  auto transient = [this] {
    aq::Model.OPTIONS.SIMULATION_MODE = 2;
    aq::Model.Record.MenuState(aq::cells::SteadyState.i, aq::cells::SteadyState.j) = 1;
    aq::Model.Record.MenuState(aq::cells::Transient.i, aq::cells::Transient.j) = 2;
    // As the Time dialog's OK: the storage entries come on.
    ASSERT_TRUE(aq::Update_Menu_State());
    // The unconfined layer's specific yield, the confined layer's storage.
    enter("Parameters_Specific_Yield");
    enter("Parameters_Specific_Storage");
  };
  const struct {
    const char* name;
    const char* command;
    std::function<void()> before, after;
  } cases[] = {
      {"recharge option 1", "packages_rch1", {}, [] { aq::Model.Record.RECHARGE = 1; }},
      {"recharge option 2", "packages_rch1", {}, [] { aq::Model.Record.RECHARGE = 2; }},
      {"recharge option 3", "packages_rch1", {}, [] { aq::Model.Record.RECHARGE = 3; }},
      {"ET option 1", "packages_evt1", {}, [] { aq::Model.Record.EVAPOTRANSPIRATION = 1; }},
      {"ET option 2", "packages_evt1", {}, [] { aq::Model.Record.EVAPOTRANSPIRATION = 2; }},
      {"drains", "packages_drn1", {}, {}},
      {"general-head boundaries", "packages_ghb1", {}, {}},
      {"streams without tributaries and diversions", "packages_str1", {}, [&] { stream_table(false); }},
      {"streams with tributaries, diversions and channel data", "packages_str1", {}, [&] { stream_table(true); }},
      {"horizontal-flow barriers", "packages_hfb1", {}, {}},
      {"reservoir", "packages_res1", {}, [] { aq::Model.RES1.OPTION = 0; }},
      {"reservoir with layers", "packages_res1", {}, [] { aq::Model.RES1.OPTION = 1; }},
      {"density", "packages_den1", {}, {}},
      {"interbed storage", "packages_ibs1", transient, {}},
      {"time-variant specified heads", "packages_chd1", transient, {}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(made("made" + std::to_string(++n)));
    if (c.before) c.before();
    enter(c.command);
    if (c.after) c.after();
    store();
    expect_flow_runs_start(c.name);
  }
  open(made("aqtrak"));
  expect_aqtrak_starts("a model made in the program");
}

// A refined grid and a submodel carry a model's data sets to new grids:
// made from an imported model of recharge option 1 (no layer indicator),
// both reach their engines.
TEST_F(RunRoads, ARefinedGridAndASubmodelReachTheirEngines) {
  const fs::path imported =
      import("parent", {false, "RCH 18 rch.dat\nEVT 15 evt.dat\n",
                        {{"rch.dat", "1 50\n1 0\nCONSTANT 0.001\n-1 0\n"},
                         {"evt.dat", "1 50\n1 1 1 0\nCONSTANT 9\nCONSTANT 0.001\nCONSTANT 2\n-1 -1 -1 0\n"}}});
  open(imported);
  // The grid designer's steps: the first column and row split in two.
  aq::RefinementSteps.Columns.assign(4, 1);
  aq::RefinementSteps.Rows.assign(3, 1);
  aq::RefinementSteps.Layers.assign(2, 1);
  aq::RefinementSteps.Columns[1] = 2;
  aq::RefinementSteps.Rows[1] = 2;
  std::int16_t flag = -1;
  ASSERT_EQ(aq::Refine_Grid(flag), aq::RefinementOutcome::Done);
  open(imported);
  ASSERT_EQ(aq::Model.Record.NCOL, 4);
  expect_flow_runs_start("a refined grid");

  // The submodel's starting heads come from the parent's when it has them;
  // without a run it is made all the same.
  const fs::path sub = dir.path() / "sub";
  fs::create_directories(sub);
  ui.queue_answer(platform::Answer::Yes);
  const aq::SubmodelResult r = aq::Extract_Submodel(imported, sub, "model.aq5", {1, 3, 1, 2});
  ASSERT_EQ(r.ok, -1) << r.problem;
  open(r.model_path);
  expect_flow_runs_start("a submodel");
}

// Imported models given parameters to estimate and an observed borehole
// reach PEST and UCODE: recharge options 1 and 3, whose layer indicator
// MODFLOW's files do not hold, and evapotranspiration option 1. The layer
// of type 0 takes its transmissivity as given: its parameter numbers are
// those of the transmissivity.
TEST_F(RunRoads, CalibratedImportedModelsReachPestAndUcode) {
  const std::pair<const char*, const Mf96Model*> cases[] = {
      {"recharge option 1", &kRechargeOption1}, {"recharge option 3", &kRechargeOption3}, {"ET option 1", &kEtOption1}};
  int n = 0;
  for (const auto& [name, model] : cases) {
    SCOPED_TRACE(name);
    open(import("calibrated" + std::to_string(++n), *model));
    calibrate(66, 3);
    expect_flow_runs_start(name, true);
  }
}

// Writes a flow model of the earlier release, 3 x 2 x 1 cells, as that
// release kept it: one unconfined layer with fixed heads in column 1, one
// steady period, the SIP solver; its initial heads when `heads`.
void write_older_flow_model(aq_test::OldModel& old, bool heads) {
  std::string ini = "[DIMENSION]\r\nNX=3\r\nNY=2\r\nNZ=1\r\n[MENUSTATE]\r\n";
  for (aq::MenuCell c : {aq::cells::SteadyState, aq::cells::Sip, aq::cells::FlowOutputControl, aq::cells::MeshColumns,
                         aq::cells::MeshRows, aq::cells::LayerType, aq::cells::Ibound, aq::cells::Top,
                         aq::cells::Bottom, aq::cells::HorizontalK, aq::cells::InitialHeads})
    if (heads || c.i != aq::cells::InitialHeads.i || c.j != aq::cells::InitialHeads.j)
      ini += "MENU_" + std::to_string(c.i) + "_" + std::to_string(c.j) + "=2\r\n";
  old.text(".ini", ini);
  old.text(".TRN", "1 4\r\n-1 10 1 1 0 50000\r\n");
  aq::LayerOptions layers;
  layers.LAYCON[1] = 1;
  ASSERT_EQ(aq::Write_Layer_Options(layers, 1, old.dir.path() / "old.L"), "");
  const std::vector<std::pair<int, std::vector<float>>> data{
      {5, {-1, 1, 1, -1, 1, 1}}, {3, old.layer(20)}, {4, old.layer(0)}, {8, old.layer(10)}, {10, old.layer(15)}};
  for (const auto& [code, values] : data) {
    if (code == 10 && !heads) continue;
    old.data_set(code, {{1, values}});
    old.record(code, 1, 1);
  }
}

// A model of the earlier release converted through File > Convert Model:
// complete, it reaches its engines; calibrated in that release (zones of
// the horizontal conductivity, its PEST list and its borehole file), PEST
// and UCODE too; without its initial heads every run names them and
// nothing else of the flow model.
TEST_F(RunRoads, AModelConvertedFromTheEarlierReleaseReachesItsEngines) {
  const struct {
    const char* name;
    bool heads, calibrated;
  } cases[] = {
      {"a complete flow model", true, false},
      {"a calibrated flow model", true, true},
      {"a flow model without initial heads", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    aq_test::OldModel old(3, 2, 1);
    write_older_flow_model(old, c.heads);
    if (c.calibrated) {
      // The zone over column 1 gives parameter 7 to its cells.
      aq_test::save_column_one_zone(old, 8);
      // The earlier release kept the PEST list only; the conversion makes
      // the UCODE list from it.
      Calibration calibration = calibration_of(7);
      old.text(".PPL", aq::Pest_List_Bytes(calibration.pest));
      ASSERT_EQ(aq::Write_Borehole_File(calibration.boreholes, old.dir.path() / "old.POL"), "");
    }
    const aq::OldModelResult r = old.convert();
    ASSERT_EQ(r.ok, -1) << r.problem;
    open(r.model_path);
    if (c.heads) {
      expect_flow_runs_start(c.name, c.calibrated);
      continue;
    }
    for (const char* command : {"run_modflow", "run_pest", "models_ucode_run"}) {
      SCOPED_TRACE(command);
      const Outcome o = run(command);
      EXPECT_TRUE(o.started.empty());
      ASSERT_FALSE(o.messages.empty());
      EXPECT_EQ(o.messages.back().rfind("The flow model is incomplete! You have to specify the following data:\r\n"
                                        "- Parameters > Initial Hydraulic Heads\r\n\r\n",
                                        0),
                0u)
          << o.said();
    }
  }
}

// A model with transport data reaches MT3D, MT3DMS and MOC3D. The data of a
// species that is not active are not asked for, those of an active one
// are; MOC3D's porosity file is named when it is gone.
TEST_F(RunRoads, TransportRunsReachTheirEnginesAndNameOnlyWhatTheyRead) {
  open(made("transport"));
  aq_test::Enter_Transport_Data();
  const fs::path species_file = aq::With_Suffix(aq::CurrentModel.base(), ".spe");
  // MT3DMS results of an earlier run, in any letter case, go before it
  // starts: a run that writes none leaves none to be read as its own.
  const char* const stale[] = {"mt3d001.ucn", "Mt3d002.Obs", "MT3D030.MAS"};
  for (const char* name : stale) std::ofstream(aq::CurrentModel.ModelFolder / name) << "earlier run";

  const struct {
    const char* command;
    const char* batch;
  } runs[] = {{"run_mt3d", "mt3d.bat"}, {"run_mt3dms", "mt3dms.bat"}, {"run_moc3d", "moc3d.bat"}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.command);
    const Outcome o = run(r.command);
    EXPECT_EQ(o.started, std::vector<std::string>{r.batch}) << o.said();
  }
  for (const char* name : stale) EXPECT_FALSE(fs::exists(aq::CurrentModel.ModelFolder / name)) << name;
  expect_flow_runs_start("a transport model");

  const auto missing_message = [&](int code) {
    return std::string(kMissingFiles) + ", although their data have been entered:\r\n- " +
           aq::Data_Type_File_Path(aq::CurrentModel.base(), code).string() +
           "\r\nThe run would read zeros in their place. Restore the files, or enter the data again.";
  };
  // Species 2 active again: its starting concentrations are read.
  aq::Species.Species[2].Active = -1;
  ASSERT_EQ(aq::Write_Species_File(aq::Species, species_file), "");
  const Outcome active = run("run_mt3dms");
  EXPECT_TRUE(active.started.empty());
  EXPECT_EQ(active.messages, std::vector<std::string>{missing_message(202)});
  aq::Species.Species[2].Active = 0;
  ASSERT_EQ(aq::Write_Species_File(aq::Species, species_file), "");

  // Every transport engine reads the porosity.
  const fs::path porosity = aq::Data_Type_File_Path(aq::CurrentModel.base(), 6);
  fs::rename(porosity, dir.path() / "kept");
  for (const auto& r : runs) {
    SCOPED_TRACE(r.command);
    const Outcome o = run(r.command);
    EXPECT_TRUE(o.started.empty());
    EXPECT_EQ(o.messages, std::vector<std::string>{missing_message(6)});
  }
  fs::rename(dir.path() / "kept", porosity);
  expect_aqtrak_starts("a transport model");
}


// What MT3DMS reads for its species, said before its run: with no species
// active the basic transport file would hold NCOMP 0 and no starting
// concentrations, on which MT3DMS stops with a read error; with no active
// species mobile MT3DMS would take the first as mobile. Either is refused
// before the run dialog, naming the dialog that sets it right, and no file
// of the run is written.
constexpr const char* kNoActiveSpecies =
    "No species of the MT3DMS transport model is active: MT3DMS would have no species to simulate.\r\n"
    "Choose Models > MT3DMS > Initial Concentration and, in the species table, set Active for the species to be "
    "simulated. Then run MT3DMS again.";
constexpr const char* kNoMobileSpecies =
    "Every active species of the MT3DMS transport model is immobile: MT3DMS would simulate the first of them as "
    "mobile.\r\n"
    "Choose Models > MT3DMS > Initial Concentration and, in the species table, set Mobile for at least one "
    "active species. Then run MT3DMS again.";

void expect_refused_unwritten(const Outcome& o, const char* message) {
  EXPECT_TRUE(o.dialogs.empty()) << o.said();
  EXPECT_TRUE(o.started.empty());
  EXPECT_EQ(o.messages, std::vector<std::string>{message});
  for (const char* file : {"mtmsbtn1.dat", "mtmsfile", "mtmsfile.nam", "mt3dms.bat"})
    EXPECT_FALSE(fs::exists(aq::CurrentModel.ModelFolder / file)) << file;
}

TEST_F(RunRoads, AnMt3dmsRunWithoutAnActiveOrAMobileSpeciesIsRefusedBeforeAnythingIsWritten) {
  open(made("species"));
  aq_test::Enter_Transport_Data();
  // Species 1 switched off in the species dialog.
  species_dialog([](QTableWidget* grid) { press_space(grid, 0, 2); });
  ASSERT_EQ(aq::Species.Species[1].Active, 0);
  expect_refused_unwritten(run("run_mt3dms"), kNoActiveSpecies);
  // Active again, but immobile.
  species_dialog([](QTableWidget* grid) {
    press_space(grid, 0, 2);
    press_space(grid, 0, 3);
  });
  ASSERT_EQ(aq::Species.Species[1].Mobile, 0);
  expect_refused_unwritten(run("run_mt3dms"), kNoMobileSpecies);
  // Mobile: the run reaches MT3DMS with one mobile species.
  species_dialog([](QTableWidget* grid) { press_space(grid, 0, 3); });
  const Outcome o = run("run_mt3dms");
  EXPECT_EQ(o.started, std::vector<std::string>{"mt3dms.bat"}) << o.said();
  const std::string btn = text_of(aq::CurrentModel.ModelFolder / "mtmsbtn1.dat");
  // NLAY, NROW, NCOL, NPER, then NCOMP and MCOMP.
  EXPECT_NE(btn.find("\r\n         2        10        10         1         1         1\r\n"), std::string::npos)
      << btn.substr(0, 300);
  // MT3D and MOC3D simulate one solute, whatever the species table holds.
  species_dialog([](QTableWidget* grid) { press_space(grid, 0, 2); });
  for (const auto& [command, batch] : {std::pair{"run_mt3d", "mt3d.bat"}, {"run_moc3d", "moc3d.bat"}}) {
    const Outcome one = run(command);
    EXPECT_EQ(one.started, std::vector<std::string>{batch}) << one.said();
  }
}

// A model of the earlier release converted with the MT3DMS marks set
// (ICBUND, porosity, initial concentrations, advection) has no active
// species: the run is refused until the species dialog activates one.
TEST_F(RunRoads, AConvertedModelWithoutAnActiveSpeciesIsRefusedUntilOneIsActivated) {
  aq_test::OldModel old(3, 2, 1);
  write_older_flow_model(old, true);
  std::string ini = text_of(old.dir.path() / "old.ini");
  for (aq::MenuCell c : {aq::cells::Porosity, aq::MenuCell{12, 3}, aq::MenuCell{15, 1}, aq::MenuCell{15, 2}})
    ini += "MENU_" + std::to_string(c.i) + "_" + std::to_string(c.j) + "=2\r\n";
  old.text(".ini", ini);
  for (auto [code, value] : {std::pair{6, 0.25f}, {40, 1.0f}}) {
    old.data_set(code, {{1, old.layer(value)}});
    old.record(code, 1, 1);
  }
  const aq::OldModelResult r = old.convert();
  ASSERT_EQ(r.ok, -1) << r.problem;
  open(r.model_path);
  ASSERT_TRUE(aq::Is_On(aq::Model.Record.MenuState, {15, 1}));
  std::ofstream(aq::CurrentModel.ModelFolder / "mt3d.flo", std::ios::binary) << aq_test::Link_File_Header();
  expect_refused_unwritten(run("run_mt3dms"), kNoActiveSpecies);
  species_dialog([](QTableWidget* grid) { press_space(grid, 0, 2); });
  const Outcome o = run("run_mt3dms");
  EXPECT_EQ(o.started, std::vector<std::string>{"mt3dms.bat"}) << o.said();
}

// Tools > Water Budget on an imported model whose output control saves no
// cell-by-cell flows: MODFLOW has left budget.dat empty, and the command
// says so before its dialog, as it does for a missing file; nothing is
// written and the engine is not started. With the flows saved the engine
// is started on them.
TEST_F(RunRoads, AWaterBudgetWithoutCellByCellFlowsIsRefusedBeforeTheEngine) {
  open(import("budget", kRechargeOption1));
  const fs::path folder = aq::CurrentModel.ModelFolder;
  // AQUBL.BAT names the engine in the program folder.
  platform::set_checked_batch_runner(
      [this](const fs::path& batch, const fs::path&, const platform::RunCheck&, std::string*) {
        started.push_back(batch.filename().string());
        return true;
      });
  std::string shown = folder.string();
  if (shown.back() != '/') shown += '/';
  // The message names the file as it is spelt in the folder.
  for (const char* spelt : {"budget.dat", "Budget.Dat"}) {
    std::ofstream(folder / spelt, std::ios::binary).close();
    const Outcome empty = run("run_water_budget");
    EXPECT_TRUE(empty.dialogs.empty()) << empty.said();
    EXPECT_TRUE(empty.started.empty());
    EXPECT_EQ(empty.messages,
              std::vector<std::string>{
                  "The file " + shown + spelt +
                  " holds no cell-by-cell flow terms: the flow simulation saved none. Prior to calculating "
                  "water budget, check the output term 'Cell-by-cell flow terms' in the Modflow Output Control "
                  "dialog box (Models > MODFLOW > Output Control) and run the flow simulation with the Modflow "
                  "program again."});
    for (const char* file : {"WBLZONE.DAT", "WBLFILE", "AQUBL.BAT", "WATERBDG.DAT"})
      EXPECT_FALSE(fs::exists(folder / file)) << file;
    fs::remove(folder / spelt);
  }

  // MODFLOW-96 writes its budget records between record markers.
  aqtest::Write_Budget_File(folder / "budget.dat", 1, {3, 2, 1}, {{1, 1}}, {"FLOW RIGHT FACE "},
                            [](std::string_view, int, int, int, int, int) { return 1.0f; });
  const Outcome saved = run("run_water_budget");
  EXPECT_EQ(saved.dialogs, std::vector<std::string>{"Water_Budget"}) << saved.said();
  EXPECT_EQ(saved.started, std::vector<std::string>{"AQUBL.BAT"}) << saved.said();
  EXPECT_EQ(text_of(folder / "WBLFILE"), "WBLZONE.DAT\r\nbudget.dat\r\nWATERBDG.DAT\r\n 1 \r\n 2 \r\n 3 \r\n 1 \r\n");
}

}  // namespace
