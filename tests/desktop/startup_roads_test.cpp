// The programs started as users start them, on a 1024 x 768 virtual desktop
// with a window manager (scripts/desktop runs this program there): each on
// a model whose opening shows messages, every box a real modal box answered
// once by a key or a click, then ended by File > Exit (AQFLD by its Close
// button). A window manager activates the main window again whenever a
// modal box closes and puts a frame around every window, which the
// offscreen tests never see: the main windows' frames and a dialog's must
// lie on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "aqrun/run_window.h"
#include "aqtrak32/app/startup.h"
#include "aqtrak32/tracking/particles.h"
#include "aqtrak32/tracking/track_model.h"
#include "aqtrak32/views/forms/main_window.h"
#include "aqtrak32/views/main_state.h"
#include "aquon32/AQFLD/frontend/forms/interpolator_form.h"
#include "aquon32/app/startup.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/worksheet/forms/main_window.h"
#include "platform/scripted_ui.h"
#include "platform_widgets/center_window.h"
#include "platform_widgets/qt_ui.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/event_walk/walk.h"
#include "programs/platform/qt_app.h"
#include "support/demo_run/demo_run.h"
#include "support/desktop/desktop.h"

namespace {

namespace fs = std::filesystem;

const std::string kPorosityMessage =
    "Effective porosity has not been specified and has been set to 0.1 for the entire model.";

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app<QApplication>();
    ASSERT_TRUE(aq_desktop::On_Desktop());
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
    // Real message boxes, answered by the window's keys and mouse; the
    // scripted Ui logs them.
    ui_.show_boxes_with(&boxes_);
    platform::set_ui(&ui_);
  }
  void TearDown() override { platform::set_ui(nullptr); }

  // A fresh copy of the example model; its model file.
  fs::path example(const std::string& name) {
    const fs::path folder = dir_.path() / name;
    fs::create_directories(folder);
    fs::copy(fs::path(AQ_SOURCE_DIR) / "examples" / "demo", folder, fs::copy_options::recursive);
    return folder / "DEMO.aq5";
  }

  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& r : ui_.logged(platform::UiRecord::Kind::Message)) out.push_back(r.text);
    return out;
  }
  // What was said more than once.
  std::string repeated() const {
    std::vector<std::string> said = messages();
    std::sort(said.begin(), said.end());
    const auto again = std::adjacent_find(said.begin(), said.end());
    return again == said.end() ? "" : *again;
  }

  static bool choose(QMainWindow* window, const char* command) {
    const walk::MenuRoad road = walk::road_to(window, command);
    return road.action && walk::choose(window, road);
  }

  // Where the frame of the dialog that the command opens lies, once framed
  // (empty: on the screen); the dialog is then closed by Esc.
  static std::string Dialog_Frame_Off_Screen(QMainWindow* window, const char* command) {
    std::string where = "no dialog opened";
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      QWidget* d = QApplication::activeModalWidget();
      if (!d || qobject_cast<QMessageBox*>(d)) return;
      look.stop();
      where = aq_desktop::Frame_Off_Screen(d);
      QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
      if (d->isVisible()) d->close();
    });
    look.start(20);
    if (!choose(window, command)) return std::string("no command ") + command;
    return where;
  }

  aq_test::TempDir dir_;
  platform::QtUi boxes_;
  platform::ScriptedUi ui_;
};

// The pathline program on the example model as the main program's Models >
// AQTRAK starts it: on a fresh copy (no results, no porosity), with
// porosity and no heads, with heads and no porosity. Before the fix every
// answered box brought the opening back. Its main window's frame, and that
// of its tallest dialog, lie on the screen.
TEST_F(Desktop, AqtrakOpensItsModelOnceWithEveryMessageAnsweredOnceThenEndsOnFileExit) {
  const struct Case {
    const char* what;
    bool porosity, heads;
  } cases[] = {{"no results, no porosity", false, false},
               {"porosity, no heads", true, false},
               {"heads, no porosity", false, true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path model = example("aqtrak" + std::to_string(++n));
    if (c.porosity) {
      aq::ModelSettings s;
      ASSERT_TRUE(aq::Read_Model_File(s, model, false).ok);
      const aq::FileContext context = aq::File_Context(model.parent_path() / model.stem(), s.Record);
      const std::vector<float> porosity(std::size_t(s.Record.NCOL) * std::size_t(s.Record.NROW), 0.25f);
      for (int k = 1; k <= s.Record.NLAY; ++k)
        ASSERT_TRUE(aq::Write_Layer_Data(context, 6, 1, k, porosity, aq::Report::Quiet).ok);
    }
    if (c.heads) {
      ASSERT_EQ(aqtest::Write_Demo_Run(model), "");
    }
    aqtrak::MainState = aqtrak::MainWindowState{};
    aqtrak::Tracked = aqtrak::ParticleSet{};
    aqtrak::Track = aqtrak::TrackModel{};
    aqtrak::AqtrakWindowSettings = aq::WindowSettings{};
    ui_.clear_log();
    aq_desktop::BoxAnswerer answerer;
    aqtrak::PathlineStartup options;
    options.programFolder = AQ_BIN_DIR;
    options.splashMilliseconds = 0;
    auto window = aqtrak::Run_Pathline_Program(model.string(), options);
    // Activations that come late would start the opening again now.
    QTest::qWait(500);
    const std::vector<std::string> said = messages();
    EXPECT_EQ(repeated(), "") << ::testing::PrintToString(said);
    EXPECT_EQ(std::count(said.begin(), said.end(), kPorosityMessage), c.porosity ? 0 : 1);
    EXPECT_EQ(std::count_if(said.begin(), said.end(),
                            [](const std::string& m) { return m.rfind("Could not find the head file", 0) == 0; }),
              c.heads ? 0 : 1)
        << ::testing::PrintToString(said);
    EXPECT_EQ(answerer.answered().size(), said.size());
    EXPECT_EQ(window->windowTitle(), "AQTRAK - [DEMO.aq5]");
    EXPECT_EQ(aq_desktop::Frame_Off_Screen(window.get()), "");
    // The tallest of its dialogs.
    if (n == 1) {
      EXPECT_EQ(Dialog_Frame_Off_Screen(window.get(), "options_particle_tracking"), "");
    }
    EXPECT_TRUE(aq_desktop::Ends_On([&] { choose(window.get(), "file_exit"); })) << "File > Exit did not end it";
    EXPECT_FALSE(window->isVisible());
  }
}

// The main program on the example model with its layer options file cut
// short, which the opening names; a dialog of the model menus lies on the
// screen, frame and all.
TEST_F(Desktop, Aq5OpensADamagedModelWithEveryMessageAnsweredOnceThenEndsOnFileExit) {
  const fs::path model = example("aq5");
  std::ofstream(model.parent_path() / "DEMO.l", std::ios::binary) << "1\r\n";
  aq::CurrentModel = {};
  std::unique_ptr<aq::aquon> window;
  {
    aq_desktop::BoxAnswerer answerer;
    aq::StartupOptions options;
    options.programFolder = AQ_BIN_DIR;
    options.splashMilliseconds = 0;
    window = aq::Main(model.string(), options);
    QTest::qWait(500);
    EXPECT_FALSE(messages().empty()) << "the damaged file was not named";
    EXPECT_EQ(repeated(), "") << ::testing::PrintToString(messages());
    EXPECT_EQ(answerer.answered().size(), messages().size());
  }
  EXPECT_TRUE(aq::CurrentModel.open());
  EXPECT_EQ(aq_desktop::Frame_Off_Screen(window.get()), "");

  EXPECT_EQ(Dialog_Frame_Off_Screen(window.get(), "packages_oc_modflow"), "");

  EXPECT_TRUE(aq_desktop::Ends_On([&] { choose(window.get(), "file_exit"); })) << "File > Exit did not end it";
  window.reset();
  aq::CurrentModel = {};
}

// The interpolator on the example model, which has no measurements yet: GO
// names the missing input file once, Close ends the program.
TEST_F(Desktop, AqfldNamesTheMissingInputOnceThenEndsOnClose) {
  const fs::path model = example("aqfld");
  aqfld::InterpolatorForm form(model.string(), AQ_BIN_DIR);
  form.show();
  EXPECT_EQ(aq_desktop::Frame_Off_Screen(&form), "");
  const auto click = [&form](const char* name) {
    auto* button = form.findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, button->mapTo(&form, button->rect().center()));
  };
  {
    aq_desktop::BoxAnswerer answerer;
    click("AQFLD_BUTTON_0");
    QTest::qWait(500);
    ASSERT_EQ(messages().size(), 1u) << ::testing::PrintToString(messages());
    EXPECT_NE(messages()[0].find("measure.dat"), std::string::npos) << messages()[0];
    EXPECT_EQ(answerer.answered().size(), 1u);
  }
  EXPECT_TRUE(aq_desktop::Ends_On([&] { click("AQFLD_BUTTON_2"); })) << "Close did not end it";
  EXPECT_FALSE(form.isVisible());
}

// The viewer that a run opens on its report (Tools > Water Budget's
// WATERBDG.DAT), and the run's window, over a main window that fills the
// screen: the program puts each in the middle of the screen, frame and all,
// where the window manager might let its bottom edge run off a small one.
TEST_F(Desktop, ARunsWindowAndItsReportViewerSitInTheMiddleOfTheScreen) {
  QMainWindow main;
  main.setWindowTitle("main");
  platform::Place_Frame(&main, QGuiApplication::primaryScreen()->availableGeometry());
  main.show();
  ASSERT_EQ(aq_desktop::Frame_Off_Screen(&main), "");
  const QPoint middle = QGuiApplication::primaryScreen()->geometry().center();
  const auto centred = [middle](QWidget* w) {
    const QPoint off = w->frameGeometry().center() - middle;
    return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
  };
  const fs::path report = dir_.path() / "WATERBDG.DAT";
  std::ofstream(report, std::ios::binary) << "WATER BUDGET OF THE WHOLE MODEL DOMAIN\r\n";
  const fs::path batch = dir_.path() / "AQUBL.BAT";
  std::ofstream(batch, std::ios::binary) << "@echo off\r\necho done\r\n";
  platform::BatchRunOptions options;
  options.folder = dir_.path();
  platform::BatchRunWindow run(batch, options, {});
  run.show();
  EXPECT_EQ(aq_desktop::Frame_Off_Screen(&run), "");
  EXPECT_TRUE(centred(&run)) << run.frameGeometry().x() << ", " << run.frameGeometry().y();
  auto* viewer = new platform::TextViewer(report);
  viewer->show();
  EXPECT_EQ(aq_desktop::Frame_Off_Screen(viewer), "");
  EXPECT_TRUE(centred(viewer)) << viewer->frameGeometry().x() << ", " << viewer->frameGeometry().y();
  viewer->close();
  EXPECT_TRUE(QTest::qWaitFor([&run] { return run.findChild<QPushButton*>("Close")->isEnabled(); }, 5000));
}

}  // namespace
