// After a calibration run the package files that PEST or UCODE rewrote from
// their templates hold the last trial values, not the model's: the next
// Models > MODFLOW > Run, with its dialog's first choices, writes them from
// the model again. The real menus and dialogs on the demo model, with
// stand-ins for the programs that the batch files start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "aqrun/batch_launch.h"
#include "aquon32/core/borehole_file.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/calibration/forms/scatter_form.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/results/curve_results.h"
#include "aquon32/results/forms/curve_form.h"
#include "demo_window.h"
#include "support/result_files/result_file_writer.h"
#include "platform/shell.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class CalibrationFiles : public aq_test::DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    folder = aq::CurrentModel.ModelFolder;
    const fs::path bin = dir.path() / "bin";
    fs::create_directories(bin);
    // The calibration programs leave their last trial values in the flow
    // files, as PEST and UCODE do when they end.
    const std::string trial = "#!/bin/sh\necho 'trial values' > bcf.dat\necho done > PESTCTL.REC\necho done > UCODE._OT\n";
    stand_in(bin / "pest", trial);
    stand_in(bin / "perl", trial);
    stand_in(bin / "ucode", "#!/bin/sh\n");
    stand_in(bin / "mf96", "#!/bin/sh\ncat > /dev/null\necho ran > modflow.ran\n");
    aq::Programs.ModflowVersion = "MODFLOW96";
    aq::Programs.ModflowProgram = (bin / "mf96").string();
    aq::Programs.PestProgram = (bin / "pest").string();
    aq::Programs.InverseCodeProgram = (bin / "ucode").string();
    platform::Install_Batch_Runner(AQ_BIN_DIR);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");

    // The upper layer's conductivity is parameter 1 of both lists, and one
    // borehole has an observed head.
    const aq::FileContext ctx = aq::File_Context(aq::CurrentModel.base(), aq::Model.Record);
    const int cells = aq::Model.Record.NCOL * aq::Model.Record.NROW;
    ASSERT_TRUE(aq::Write_Layer_Data(ctx, 63, 1, 1, std::vector<float>(std::size_t(cells), 1.0f)).ok);
    auto& p = aq::PestList.Parameters[1];
    p.Active = -1;
    p.PARVAL1 = 10;
    p.PARLBND = 0.1f;
    p.PARUBND = 100;
    auto& u = aq::UcodeList.Parameters[1];
    u.Active = -1;
    u.Start = 10;
    u.Minimum = 0.1f;
    u.Maximum = 100;
    auto& b = aq::Boreholes.Boreholes[1];
    b.name = "B1      ";
    b.Active = -1;
    b.Layer = 1;
    b.X = b.Y = 450;
    auto& o = aq::Boreholes.Observations[1];
    o.name = "B1      ";
    o.Head = 17;
    aq::Boreholes.ObservationCount = 1;
  }
  void TearDown() override {
    platform::set_batch_runner({});
    DemoWindowTest::TearDown();
  }
  static void stand_in(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, fs::perms::owner_all);
  }
  // Runs a run command, pressing OK in its run dialog as it opens.
  void run_with_ok(const char* command) {
    bool pressed = false;
    QTimer::singleShot(0, [&] {
      QWidget* d = QApplication::activeModalWidget();
      ASSERT_NE(d, nullptr) << command;
      d->findChild<QPushButton*>("OK")->click();
      pressed = true;
    });
    window->command(command)->trigger();
    ASSERT_TRUE(pressed) << command;
  }
  // Waits until the run's batch file has ended and left its listing.
  bool ended(const char* listing) {
    for (int i = 0; i < 200; ++i) {
      if (fs::exists(folder / listing) && !fs::exists(folder / "flagfile")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  fs::path folder;
};

TEST_F(CalibrationFiles, TheNextModflowRunWritesTheFilesThatTheCalibrationRewrote) {
  const struct {
    const char* command;
    const char* listing;
  } runs[] = {{"run_pest", "PESTCTL.REC"}, {"models_ucode_run", "UCODE._OT"}};
  for (const auto& run : runs) {
    fs::remove(folder / run.listing);
    run_with_ok(run.command);
    ASSERT_TRUE(ended(run.listing)) << run.command;
    ASSERT_EQ(contents(folder / "bcf.dat"), "trial values\n") << run.command;
    EXPECT_EQ(aq::Model.Flags.BCF, 0) << run.command;

    fs::remove(folder / "modflow.ran");
    run_with_ok("run_modflow");
    const std::string bcf = contents(folder / "bcf.dat");
    EXPECT_NE(bcf, "trial values\n") << run.command << ": MODFLOW would run on the trial values";
    EXPECT_NE(bcf.find("HY"), std::string::npos) << bcf;
    EXPECT_EQ(aq::Model.Flags.BCF, -1) << run.command;
    ASSERT_TRUE(ended("modflow.ran"));
  }
}

// The graphs read the results of the last run, and leave out its dry cells
// by the HDRY that run gave them: a calibration run's flow files write
// 1E+30, a MODFLOW run the model's own (here 777.77). One borehole lies in a
// cell that went dry, the other in a wet one 2 above its observed head.
TEST_F(CalibrationFiles, TheGraphsLeaveOutTheDryCellsOfTheRunThatWroteTheHeads) {
  aq::Model.Record.BCF_VERSION = 2;
  aq::Model.OPTIONS.HDRY = 777.77f;
  const aq::InterpolationCells dry = aq::Locate_Grid_Point(aq::Grid, aq::Model.GRIDPOSITION, 450, 450).cells;
  auto& wet = aq::Boreholes.Boreholes[2];
  wet.name = "B2      ";
  wet.Active = -1;
  wet.Layer = 1;
  wet.X = 150;
  wet.Y = 850;
  aq::Boreholes.Boreholes[1].CurveFlag = wet.CurveFlag = -1;
  auto& observed = aq::Boreholes.Observations[2];
  observed.name = "B2      ";
  observed.Head = 10;
  aq::Boreholes.ObservationCount = 2;
  ASSERT_EQ(aq::Write_Borehole_File(aq::Boreholes, aq::CurrentModel.base().string() + ".pol"), "");

  const struct {
    const char* command;
    const char* program;  // the stand-in that writes the heads
    const char* listing;
    float dry;  // what the run's flow files give dry cells
    bool calibration;
  } runs[] = {{"run_pest", "pest", "PESTCTL.REC", 1E+30f, true},
              {"models_ucode_run", "perl", "UCODE._OT", 1E+30f, true},
              {"run_modflow", "mf96", "modflow.ran", 777.77f, false}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.command);
    const fs::path heads = dir.path() / (std::string(run.program) + "_heads.dat");
    const aqtest::GridSize g{aq::Model.Record.NCOL, aq::Model.Record.NROW, aq::Model.Record.NLAY};
    aqtest::Write_Head_File(heads, 1, g, {{1, 1}}, [&](int j, int i, int k, int, int) {
      return k == 1 && j == dry.column && i == dry.row ? run.dry : 12.0f;
    });
    // PEST and UCODE write the flow files from the templates (PEST's begin
    // with a header line); each program leaves the heads of its last run.
    const std::string from_templates = "sed '/^ptf /d' bcftpl.dat > bcf.dat\n";
    stand_in(dir.path() / "bin" / run.program, "#!/bin/sh\ncat > /dev/null\n" +
                                                   (run.calibration ? from_templates : std::string()) + "cp " +
                                                   heads.string() + " heads.dat\necho done > " + run.listing + "\n");
    fs::remove(folder / run.listing);
    run_with_ok(run.command);
    ASSERT_TRUE(ended(run.listing));

    bool scattered = false;
    QTimer::singleShot(0, [&] {
      auto* graph = dynamic_cast<aq::forms::Curve_Form*>(QApplication::activeModalWidget());
      ASSERT_NE(graph, nullptr);
      EXPECT_LT(aq::Curves.ValueMax, 100) << "the value axis reaches a dry cell's head";
      QTimer::singleShot(0, [&] {
        auto* scatter = dynamic_cast<aq::forms::Scatter*>(QApplication::activeModalWidget());
        ASSERT_NE(scatter, nullptr);
        scattered = true;
        EXPECT_LT(scatter->axis_max(), 100);
        const QString variance = scatter->findChild<QLabel*>("Label3")->text();
        EXPECT_NEAR(variance.section('=', 1).toDouble(), 4.0, 1e-3) << variance.toStdString();
        scatter->reject();
      });
      graph->findChild<QPushButton*>("Command1_4")->click();
      graph->reject();
    });
    window->command("run_curves_head_time")->trigger();
    EXPECT_TRUE(scattered);
    ASSERT_EQ(aq::Curves.CalculatedPointCount, 1) << "the wet borehole only";
    EXPECT_EQ(aq::Curves.CalculatedPoints[1].BoreholeNumber, 2);
  }
}

}  // namespace
