// The pathline program started offscreen: with and without a model, the
// recent files and window placement of its settings store, the deferred
// re-layout, and a model opened, particles loaded and tracked through the
// menu commands.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <iterator>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QtTest/QTest>

#include "aqtrak32/app/startup.h"
#include "aqtrak32/output/plot_primitives.h"
#include "aqtrak32/tracking/grid_helpers.h"
#include "aqtrak32/tracking/pathline_settings.h"
#include "aqtrak32/tracking/time_and_sinks.h"
#include "aqtrak32/views/forms/main_window.h"
#include "aqtrak32/views/forms/print_plot_dialog.h"
#include "aqtrak32/views/forms/save_plot_dialog.h"
#include "aqtrak32/views/main_state.h"
#include "aqtrak32/views/tools.h"
#include "aquon32/demo/demo_model.h"
#include "aquon32/worksheet/forms/worksheet_picture.h"
#include "platform/settings_store.h"
#include "platform_widgets/qt_ui.h"
#include "programs/aqtrak32/tracking/track_fixture.h"
#include "programs/aquon32/worksheet/dxf_read_back.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/platform/modal_presses.h"
#include "support/demo_run/demo_run.h"

namespace aqtrak {
namespace {

// Made once and never destroyed: a shown main window leaves input devices
// that Qt cannot take down in the order of static destruction.
QApplication& app() {
  static int argc = 1;
  static char name[] = "aqtrak_app_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

void let_events_run(int milliseconds) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < milliseconds) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

// Pixels of a colour on a view's screen image.
int pixels(aq::WorksheetPicture* view, std::int32_t colour) {
  aq::ImageCanvas& c = view->canvas();
  int n = 0;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) n += c.screen_pixel(x, y) == colour;
  return n;
}

class AqtrakStart : public test::TrackFixture {
 protected:
  void SetUp() override {
    app();
    TrackFixture::SetUp();
    config_ = dir() / "config";
    std::filesystem::create_directories(config_);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_.string()));
    MainState = MainWindowState{};
    Tracked = ParticleSet{};
    AqtrakWindowSettings = aq::WindowSettings{};
    platform::set_ui(&ui_);
  }
  void TearDown() override {
    window_.reset();
    platform::set_ui(nullptr);
    Set_Polyline_Sink_Cells({});
  }

  // Five columns of 10 m in one row and layer, flowing right into a
  // fixed-head cell at the right end.
  void uniform_model(bool with_porosity = true) {
    make_model({10, 10, 10, 10, 10}, {10}, 1);
    data_layer(5, 1, 1, {1, 1, 1, 1, -1});
    data_layer(3, 1, 1, {10});
    data_layer(4, 1, 1, {0});
    if (with_porosity) data_layer(6, 1, 1, {0.25f});
    write_text(dir() / "Model1.l", "1\r\n0\r\n");
    heads("heads.dat", 1, {{1, 1}}, [](int j, int, int, int, int) { return 9.0f - 0.1f * float(j); });
    budget("budget.dat", 1, {{1, 1}}, {"FLOW RIGHT FACE"}, [](int j, int, int, int, int) { return j < 5 ? 2.5f : 0.0f; });
  }

  void start(const std::string& command_line, int splash = 0) {
    PathlineStartup options;
    options.programFolder = dir();
    options.splashMilliseconds = splash;
    window_ = Run_Pathline_Program(command_line, options);
  }

  std::string stored(const std::string& section, const std::string& key) {
    platform::SettingsStore store(kAqtrakSettingsApplication);
    return store.get(section, key, "<none>");
  }

  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& r : ui_.logged(platform::UiRecord::Kind::Message)) out.push_back(r.text);
    return out;
  }
  std::size_t beeps() const { return ui_.logged(platform::UiRecord::Kind::Beep).size(); }

  std::filesystem::path config_;
  platform::ScriptedUi ui_;
  std::unique_ptr<forms::aqtrak> window_;
};

TEST_F(AqtrakStart, WithoutAModelOnlyOpeningIsOfferedAndTheWindowFillsTheScreen) {
  start("");
  EXPECT_EQ(window_->windowTitle(), "AQTRAK");
  EXPECT_FALSE(window_->plan_view()->isVisible());
  EXPECT_FALSE(window_->row_section()->isVisible());
  EXPECT_FALSE(window_->isMaximized());
  EXPECT_FALSE(window_->isMinimized());
  // An empty store: a normal window at (0, 0) as large as the screen.
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const aq::WindowPlacement& p = AqtrakWindowSettings.Placement;
  EXPECT_EQ(p.WindowState, 0);
  EXPECT_EQ(p.Left, 0);
  EXPECT_EQ(p.Top, 0);
  EXPECT_EQ(p.Width, screen.width() * 15);
  EXPECT_EQ(p.Height, screen.height() * 15);
  EXPECT_EQ(window_->pos(), QPoint(0, 0));
  // The status fields are laid out and show the loaded step.
  EXPECT_EQ(window_->status_field(5)->text(), "1");
  EXPECT_EQ(window_->status_field(7)->text(), "0");
  // Every model command beeps and does nothing.
  for (const char* name : {"run_forward", "run_restart", "file_save_heads_as", "file_load_particles",
                           "options_particle_tracking", "run_delete_all_particles", "options_environment"})
    window_->command(name)->trigger();
  EXPECT_EQ(beeps(), 7u);
  EXPECT_EQ(MainState.EnvironmentCancelled, 0);  // the dialog never opened
  EXPECT_TRUE(ui_.logged(platform::UiRecord::Kind::OpenFile).empty());
}

TEST_F(AqtrakStart, AStoredMinimisedWindowOpensNormalAndAMaximisedOneMaximised) {
  for (const auto& [state, maximised] : {std::pair{"1", false}, std::pair{"2", true}}) {
    {
      platform::SettingsStore store(kAqtrakSettingsApplication);
      store.save("Startup", "WindowState", state);
      store.save("Startup", "Width", "six hundred");  // not a number: the screen width
    }
    start("");
    EXPECT_FALSE(window_->isMinimized()) << state;
    EXPECT_EQ(window_->isMaximized(), maximised) << state;
    window_->close();
    EXPECT_EQ(stored("Startup", "WindowState"), maximised ? "2" : "0");
  }
}

TEST_F(AqtrakStart, WithAModelPathTheModelOpensOnceWithoutASplashWait) {
  uniform_model(false);  // the porosity warning tells how often the model was opened
  const auto begun = std::chrono::steady_clock::now();
  start(model_path().string(), 60000);
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(30));
  EXPECT_EQ(window_->windowTitle(), "AQTRAK - [Model1.aq5]");
  EXPECT_EQ(window_->toolTip().toStdString(), model_path().string()) << "the folder tells models of one name apart";
  EXPECT_TRUE(MainState.CommandLinePath.empty());
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(window_.get(), &activate);
  let_events_run(50);
  const auto shown = messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Effective porosity has not been specified and has been set to 0.1 for the entire model.");
  EXPECT_TRUE(window_->plan_view()->isVisible());
  // Without a contour level file the model gets the eleven default levels.
  EXPECT_EQ(Track.ContourCount(), 10);
  // The plot file is named after the model, in the model's own case.
  EXPECT_EQ(Plot.SaveFile, dir() / "Model1.dxf");
  EXPECT_EQ(stored("Recent Used Files", "File#1"), model_path().string());
}

// Answers as the scripted Ui does, then activates the pathline window
// again, as a window manager does when a modal box closes. A box that comes
// back without end is answered twenty times, not for ever.
class ReactivatingUi : public platform::ScriptedUi {
 public:
  platform::Answer message_box(const platform::Message& message) override {
    const platform::Answer answer = ScriptedUi::message_box(message);
    if (++shown_ < 20)
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<forms::aqtrak*>(w)) {
          QEvent activate(QEvent::WindowActivate);
          QApplication::sendEvent(window, &activate);
        }
    return answer;
  }

 private:
  int shown_ = 0;
};

TEST_F(AqtrakStart, TheCommandLineModelOpensOnceThoughEveryClosedBoxActivatesTheWindowAgain) {
  // Without porosity, without heads, without either: every message of the
  // opening is shown once and the model opens.
  for (const auto& [porosity, heads] : {std::pair{false, true}, std::pair{false, false}, std::pair{true, false}}) {
    uniform_model(porosity);
    if (!heads) std::filesystem::remove(dir() / "heads.dat");
    ReactivatingUi ui;
    platform::set_ui(&ui);
    MainState = MainWindowState{};
    start(model_path().string());
    let_events_run(50);
    std::vector<std::string> shown;
    for (const auto& r : ui.logged(platform::UiRecord::Kind::Message)) shown.push_back(r.text);
    const std::string named = std::string(porosity ? "porosity" : "no porosity") + (heads ? ", heads" : ", no heads");
    ASSERT_EQ(shown.size(), std::size_t(!porosity) + std::size_t(!heads)) << named << ": " << ::testing::PrintToString(shown);
    if (!porosity)
      EXPECT_EQ(shown[0], "Effective porosity has not been specified and has been set to 0.1 for the entire model.");
    if (!heads) EXPECT_EQ(shown.back().rfind("Could not find the head file", 0), 0u) << shown.back();
    EXPECT_EQ(window_->windowTitle(), "AQTRAK - [Model1.aq5]") << named;
    EXPECT_TRUE(MainState.CommandLinePath.empty());
    window_.reset();
    platform::set_ui(&ui_);
  }
}

TEST_F(AqtrakStart, RecentFilesMoveToTheTopDropTheFifthAndLoseMissingFiles) {
  start("");
  const std::string a = "/m/A.aq5", b = "/m/B.aq5", c = "/m/Mixed/C.aq5", d = "/m/D.aq5", e = "/m/E.aq5";
  for (const std::string& path : {a, b, c, a}) window_->Add_Recent_Used(path);
  EXPECT_EQ(stored("Recent Used Files", "File#1"), a);
  EXPECT_EQ(stored("Recent Used Files", "File#2"), c);
  EXPECT_EQ(stored("Recent Used Files", "File#3"), b);
  EXPECT_EQ(stored("Recent Used Files", "File#4"), "");
  for (const std::string& path : {d, e}) window_->Add_Recent_Used(path);
  EXPECT_EQ(stored("Recent Used Files", "File#1"), e);
  EXPECT_EQ(stored("Recent Used Files", "File#4"), c);
  EXPECT_EQ(window_->command("RecentUsed_3")->text(), "&4 " + QString::fromStdString(c));

  // The first entry's file does not exist: it goes, the others move up
  // with their old numbers, and the store is not rewritten.
  window_->command("RecentUsed_0")->trigger();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "Could not find " + e);
  EXPECT_EQ(beeps(), 1u);
  EXPECT_EQ(window_->command("RecentUsed_0")->text(), "&2 " + QString::fromStdString(d));
  EXPECT_EQ(window_->command("RecentUsed_2")->text(), "&4 " + QString::fromStdString(c));
  EXPECT_FALSE(window_->command("RecentUsed_3")->isVisible());
  EXPECT_EQ(stored("Recent Used Files", "File#1"), e);
}

TEST_F(AqtrakStart, ResizesWithinASecondGiveOneLayoutASecondAfterTheLast) {
  uniform_model();
  start(model_path().string());
  let_events_run(50);
  const int before = window_->layout_count();
  for (int w : {700, 650, 600}) {
    window_->resize(w, 500);
    let_events_run(100);
  }
  EXPECT_EQ(window_->layout_count(), before);
  EXPECT_TRUE(window_->layout_timer()->isActive());
  let_events_run(1400);
  EXPECT_EQ(window_->layout_count(), before + 1);
  EXPECT_FALSE(window_->layout_timer()->isActive());
}

TEST_F(AqtrakStart, ParticlesLoadedFromAFileAreTrackedAndDrawnThenRestarted) {
  uniform_model();
  write_text(dir() / "one.par", "AQTRAK_V100_PARTICLES\r\n 1 \r\n 0.05 0.5 0.5 2 1 1 5 255 1\r\n");
  start("");
  ui_.queue_file(platform::FileChoice{model_path(), 1});
  window_->command("file_open_model")->trigger();
  ASSERT_EQ(window_->windowTitle(), "AQTRAK - [Model1.aq5]");
  ui_.queue_file(platform::FileChoice{dir() / "one.par", 1});
  window_->command("file_load_particles")->trigger();
  ASSERT_EQ(Tracked.ParticleCount(), 1);
  EXPECT_EQ(window_->status_field(7)->text(), "1");
  EXPECT_TRUE(window_->command("file_save_particles_as")->isEnabled());
  // The start mark: a round dot of 5 pixels across in the particle's colour.
  const int mark = pixels(window_->plan_view(), 255);
  EXPECT_EQ(mark, 21);

  window_->command("run_forward")->trigger();
  const ParticleRecord& p = Tracked.Particles[0];
  EXPECT_EQ(p.FWD_J, 5);
  EXPECT_GT(p.FWD_TIME, 0);
  // A pathline of 29.5 m on a view of several pixels a metre.
  EXPECT_GT(pixels(window_->plan_view(), 255), mark + 20);
  EXPECT_TRUE(messages().empty()) << messages()[0];

  // Restart: the pathline goes with the overlay, the mark comes back.
  window_->command("run_restart")->trigger();
  EXPECT_EQ(pixels(window_->plan_view(), 255), mark);
  EXPECT_EQ(Tracked.Particles[0].FWD_TIME, 0);

  window_->command("run_delete_all_particles")->trigger();
  EXPECT_EQ(Tracked.ParticleCount(), 0);
  EXPECT_EQ(window_->status_field(7)->text(), "0");
  EXPECT_FALSE(window_->command("file_save_particles_as")->isEnabled());
  EXPECT_EQ(pixels(window_->plan_view(), 255), 0);
}

TEST_F(AqtrakStart, AThinModelOpensWithSectionsThatShowItsLayer) {
  // Five cells of 1 km in a layer 10 m thick: at an exaggeration of 1 the
  // sections would be a pixel thick and dropped.
  make_model({1000, 1000, 1000, 1000, 1000}, {1000}, 1);
  data_layer(5, 1, 1, {1, 1, 1, 1, -1});
  data_layer(3, 1, 1, {10});
  data_layer(4, 1, 1, {0});
  data_layer(6, 1, 1, {0.25f});
  write_text(dir() / "Model1.l", "1\r\n0\r\n");
  heads("heads.dat", 1, {{1, 1}}, [](int j, int, int, int, int) { return 9.0f - 0.1f * float(j); });
  budget("budget.dat", 1, {{1, 1}}, {"FLOW RIGHT FACE"}, [](int j, int, int, int, int) { return j < 5 ? 2.5f : 0.0f; });
  start(model_path().string());
  let_events_run(50);
  EXPECT_FLOAT_EQ(Track.Settings.CROSS_SECTIONS.EXAGGERATION, 100);
  EXPECT_TRUE(window_->row_section()->isVisible());
  EXPECT_GE(window_->row_section()->height(), 20);
}

TEST_F(AqtrakStart, EnvironmentOptionsOkLaysTheWindowOutAgainAndCancelDoesNot) {
  uniform_model();
  start(model_path().string());
  let_events_run(50);
  ASSERT_TRUE(window_->row_section()->isVisible());
  EXPECT_EQ(window_->command("options_environment")->shortcut(), QKeySequence("Ctrl+E"));
  // The dialog is modal: it is answered once it is shown.
  const auto answer = [](const char* button, bool hide_sections) {
    QTimer::singleShot(0, [=] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      ASSERT_EQ(dialog->objectName(), "Environment_options");
      if (hide_sections) dialog->findChild<QCheckBox*>("CrossVisible")->setChecked(false);
      dialog->findChild<QPushButton*>(button)->click();
    });
  };
  const int layouts = window_->layout_count();
  answer("Cancel", true);
  window_->command("options_environment")->trigger();
  EXPECT_EQ(MainState.EnvironmentCancelled, -1);
  EXPECT_EQ(window_->layout_count(), layouts);
  EXPECT_TRUE(window_->row_section()->isVisible());

  answer("OK", true);
  window_->command("options_environment")->trigger();
  EXPECT_EQ(MainState.EnvironmentCancelled, 0);
  EXPECT_EQ(window_->layout_count(), layouts + 1);
  EXPECT_FALSE(window_->row_section()->isVisible());
  EXPECT_EQ(platform::Profile_Get_String("CROSS_SECTIONS", "VISIBLE", "", 20, model_path()), "0");
}

// The files of a model lie beside it: every file dialog of the program
// that saves or loads one, opened through its menu and buttons, starts in
// the model's folder, not in the folder the program was started in.
TEST_F(AqtrakStart, TheModelsFileDialogsStartInTheModelFolder) {
  uniform_model();
  start(model_path().string());
  let_events_run(50);
  const std::filesystem::path started_in = std::filesystem::current_path();
  std::filesystem::create_directories(dir() / "elsewhere");
  std::filesystem::current_path(dir() / "elsewhere");
  const struct {
    const char* command;
    std::vector<std::string> press;  // in the window the command opens
    std::vector<std::string> titles;
  } cases[] = {
      {"file_save_heads_as", {}, {"Save Heads As"}},
      {"file_load_particles", {}, {"Load Particles"}},
      {"options_environment", {"Command1_0", "Command1_1"}, {"Save File", "Open File"}},
      {"options_maps", {"right:DXF_Files_0"}, {""}},
      {"file_save_plot_as", {"right:Save_file"}, {"Plot file"}},
  };
  for (const auto& c : cases) {
    ui_.clear_log();
    if (!c.press.empty()) aq_test::Press_In_Next_Window(c.press);
    window_->command(c.command)->trigger();
    std::vector<std::string> titles;
    for (const platform::UiRecord& r : ui_.log()) {
      if (r.kind != platform::UiRecord::Kind::OpenFile && r.kind != platform::UiRecord::Kind::SaveFile) continue;
      titles.push_back(r.title);
      EXPECT_EQ(r.folder, model_path().parent_path().string()) << c.command << ": " << r.title;
    }
    EXPECT_EQ(titles, c.titles) << c.command;
  }
  std::filesystem::current_path(started_in);
}

class SavePlotAs : public AqtrakStart {
 protected:
  // The demo of this file: a model open with one particle loaded.
  void open_with_particle() {
    uniform_model();
    write_text(dir() / "one.par", "AQTRAK_V100_PARTICLES\r\n 1 \r\n 0.05 0.5 0.5 2 1 1 5 255 1\r\n");
    start(model_path().string());
    ui_.queue_file(platform::FileChoice{dir() / "one.par", 1});
    window_->command("file_load_particles")->trigger();
    ASSERT_EQ(Tracked.ParticleCount(), 1);
    // An export replays the runs made before it.
    window_->command("run_forward")->trigger();
    window_->command("run_backward")->trigger();
    ASSERT_GT(Tracked.Particles[0].FWD_TIME, 0);
    ASSERT_GT(Tracked.Particles[0].BWD_TIME, 0);
  }
  // Saves in a format as if the dialog had been left by OK.
  void save(const std::string& format, const std::filesystem::path& file) {
    window_->save_plot_dialog = [format, file] {
      Plot.SaveFormat = format;
      Plot.SaveFile = file;
      return true;
    };
    window_->command("file_save_plot_as")->trigger();
  }
  // The two pathline forms, the file each is saved to and its header lines.
  struct PathlineForm {
    const char* format;
    const char* file;
    std::size_t header_lines;
  };
  static constexpr PathlineForm kPathlineForms[] = {{"MODPATH", "pathline", 3}, {"AQTRAK", "pathline.aqt", 1}};
  static std::vector<std::string> lines_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
};

TEST_F(SavePlotAs, AModpathFileHoldsTheForwardThenTheBackwardReplay) {
  open_with_particle();
  save("MODPATH", dir() / "pathline");
  const auto lines = lines_of(dir() / "pathline");
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0].substr(0, 21), "@ [ MODPATH Version 3");
  // The forward records first: the start at x = 10.5, y up from the lower
  // edge, then the point where the particle reaches the fixed-head cell.
  EXPECT_EQ(lines[3].substr(0, 47), "1    1.05000000000E+01    5.00000000000E+00    ");
  std::size_t forward = 0, backward = 0;
  bool backward_seen = false;
  for (std::size_t n = 3; n < lines.size(); ++n) {
    const bool back = lines[n].rfind("-1 ", 0) == 0;
    EXPECT_TRUE(back || !backward_seen) << "forward record after a backward one: " << lines[n];
    backward_seen = backward_seen || back;
    (back ? backward : forward) += 1;
    EXPECT_EQ(lines[n].substr(lines[n].size() - 3), " 1\r");
  }
  EXPECT_GE(forward, 2u);
  EXPECT_GE(backward, 2u);
  EXPECT_FALSE(Plot.SavingPlot);
}

TEST_F(SavePlotAs, ADxfExportHidesTheMapSlotOfItsOwnFileAndReadsBackWithItsPaths) {
  open_with_particle();
  const auto file = dir() / "plan.dxf";
  Track.Settings.MapSlot[2].FILE = file.string();
  Track.Settings.MapSlot[2].DISPLAY = -1;
  Track.Settings.MapSlot[3].FILE = (dir() / "other.dxf").string();
  Track.Settings.MapSlot[3].DISPLAY = -1;
  save("DXF", file);
  EXPECT_EQ(Track.Settings.MapSlot[2].DISPLAY, 0);
  EXPECT_EQ(Track.Settings.MapSlot[3].DISPLAY, -1);
  const auto entities = aqtest::read_with_ezdxf(file);
  int red_lines = 0, solids = 0;
  for (const auto& e : entities) {
    red_lines += e.type == "LINE" && e.colour == 10;
    solids += e.type == "SOLID";
  }
  EXPECT_GT(red_lines, 0);  // the replayed path, in the particle's red
  EXPECT_GT(solids, 0);     // the fixed-head cell
}

TEST_F(SavePlotAs, ADxfExportCarriesTheVelocityVectorsAndTheTimeMarksOfTheReplay) {
  open_with_particle();
  // Vectors in blue; a mark every 100 time units of the 295 the particle
  // needs to cross the model (0.1 m a time unit over 29.5 m).
  Track.Settings.VectorsVisible = -1;
  Track.Settings.VectorColor = 0xFF0000;
  Track.Time.MarkOnPlan = Track.Time.MarkOnSections = -1;
  Track.Time.MarkInterval = 100 / Track.Time.StepLength;
  const auto file = dir() / "marked.dxf";
  save("DXF", file);
  const int blue = aq::Nearest_DXF_Color(DxfPalette, 0xFF0000);
  int blue_lines = 0, circles = 0;
  for (const auto& e : aqtest::read_with_ezdxf(file)) {
    blue_lines += e.type == "LINE" && e.colour == blue;
    circles += e.type == "CIRCLE";
  }
  // Three strokes an active cell on the plan and on the row section (the
  // column section of a one-row model holds one cell).
  EXPECT_GE(blue_lines, 3 * 4 * 2);
  // Each mark is a circle on both sections.
  EXPECT_GT(circles, 0);
  EXPECT_EQ(circles % 2, 0);
}

TEST_F(SavePlotAs, ABitmapSpansThePlanAndTheIncludedSectionsAndIsLeftOnTheClipboard) {
  open_with_particle();
  ASSERT_TRUE(window_->row_section()->isVisible());
  const QRect plan = window_->plan_view()->geometry();
  const QRect row = window_->row_section()->geometry(), column = window_->column_section()->geometry();
  struct Case {
    int lower, right;
    QSize size;
  };
  const Case cases[] = {{0, 0, plan.size()},
                        {1, 1, QSize(column.right() + 1 - plan.left() + 1, row.bottom() + 1 - plan.top() + 1)},
                        {1, 0, QSize(row.right() + 1 - plan.left() + 1, row.bottom() + 1 - plan.top() + 1)}};
  for (const Case& c : cases) {
    Plot.IncludeLowerXsection = std::int16_t(c.lower);
    Plot.IncludeRightXsection = std::int16_t(c.right);
    const auto file = dir() / "views.bmp";
    save("Windows bitmap (BMP)", file);
    const QImage saved(QString::fromStdString(file.string()));
    EXPECT_EQ(saved.size(), c.size) << c.lower << c.right;
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), c.size);
  }
}

TEST_F(SavePlotAs, SavingTheParticlesKeepsTheirPathsForTheExports) {
  open_with_particle();
  ui_.queue_file(platform::FileChoice{dir() / "ends.par", 3});
  window_->command("file_save_particles_as")->trigger();
  ASSERT_TRUE(std::filesystem::exists(dir() / "ends.par"));
  EXPECT_GT(Tracked.Particles[0].FWD_LIMIT, 0);
  const auto& cases = kPathlineForms;
  for (const auto& c : cases) {
    save(c.format, dir() / c.file);
    // A record for the start and one for the end in each direction at least.
    EXPECT_GE(lines_of(dir() / c.file).size(), c.header_lines + 4) << c.format;
  }
  save("DXF", dir() / "after.dxf");
  int red_lines = 0;
  for (const auto& e : aqtest::read_with_ezdxf(dir() / "after.dxf")) red_lines += e.type == "LINE" && e.colour == 10;
  EXPECT_GT(red_lines, 0);
  EXPECT_TRUE(messages().empty()) << messages()[0];
}

TEST_F(SavePlotAs, AnExportWithoutTrackedPathsSaysSo) {
  open_with_particle();
  window_->command("run_restart")->trigger();
  save("MODPATH", dir() / "pathline");
  EXPECT_FALSE(std::filesystem::exists(dir() / "pathline"));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("no pathlines to write"), std::string::npos) << messages()[0];
  // A drawing is written all the same, and the message names it.
  save("DXF", dir() / "plain.dxf");
  EXPECT_TRUE(std::filesystem::exists(dir() / "plain.dxf"));
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_NE(messages()[1].find((dir() / "plain.dxf").string() + " holds no pathlines"), std::string::npos);
}

std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Through the dialog itself, left by OK with the format and the file set.
void save_through_dialog(forms::aqtrak& window, const std::string& format, const std::filesystem::path& file) {
  window.save_plot_dialog = [format, file] {
    forms::SavePlotDialog dialog(false);
    dialog.format_list()->setCurrentIndex(dialog.format_list()->findText(QString::fromStdString(format)));
    dialog.file_box()->setText(QString::fromStdString(file.string()));
    dialog.findChild<QPushButton*>("OK")->click();
    return dialog.result() == QDialog::Accepted;
  };
  window.command("file_save_plot_as")->trigger();
}

// An export refused for want of paths, or one that cannot be written
// whole, leaves a file of that name as it was.
TEST_F(SavePlotAs, ARefusedOrFailedExportLeavesTheOldFileAsItWas) {
  open_with_particle();
  const struct {
    const char* format;
    const char* file;
  } cases[] = {{"MODPATH", "pathline"}, {"AQTRAK", "pathline.aqt"}, {"DXF", "plan.dxf"}, {"HPGL", "plan.pgl"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const auto file = dir() / c.file;
    save_through_dialog(*window_, c.format, file);
    const std::string before = file_bytes(file);
    ASSERT_GT(before.size(), 100u);
    if (std::string(c.format) == "MODPATH" || std::string(c.format) == "AQTRAK") {
      window_->command("run_restart")->trigger();
      ui_.queue_answer(platform::Answer::Yes);  // replace the file
      save_through_dialog(*window_, c.format, file);
      EXPECT_NE(messages().back().find("no pathlines to write"), std::string::npos) << messages().back();
      EXPECT_EQ(file_bytes(file), before);
      window_->command("run_forward")->trigger();
      window_->command("run_backward")->trigger();
    }
    ui_.queue_answer(platform::Answer::Yes);
    const std::size_t shown = messages().size();
    aq::test::with_file_size_limit(before.size() / 2, [&] {
      save_through_dialog(*window_, c.format, file);
      return 0;
    });
    ASSERT_EQ(messages().size(), shown + 2);  // the question, then the failure
    EXPECT_NE(messages().back().find("could not be written completely (File too large)."), std::string::npos)
        << messages().back();
    EXPECT_EQ(file_bytes(file), before);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp~"));
  }
}

// A bitmap that cannot be written whole (a file-size limit stands for a
// full disk) keeps the file it was to replace, and a new name gets no part
// of one.
TEST_F(SavePlotAs, ABitmapThatCannotBeWrittenWholeKeepsTheOldFile) {
  open_with_particle();
  const auto file = dir() / "views.bmp";
  const std::string old(50000, 'o');
  write_text(file, old);
  const std::size_t shown = messages().size();
  aq::test::with_file_size_limit(20480, [&] {
    save("Windows bitmap (BMP)", file);
    save("Windows bitmap (BMP)", dir() / "new.bmp");
    return 0;
  });
  ASSERT_EQ(messages().size(), shown + 2);
  EXPECT_EQ(messages()[shown], "The file " + file.string() + " cannot be written (File too large).");
  EXPECT_EQ(file_bytes(file), old);
  EXPECT_FALSE(std::filesystem::exists(dir() / "new.bmp"));
  for (const auto& e : std::filesystem::directory_iterator(dir()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// The name the dialog proposes may be another export's (the main program's
// plot file of the model has the same name): OK asks before it is replaced.
TEST_F(SavePlotAs, TheDialogAsksBeforeItReplacesAFile) {
  open_with_particle();
  const auto file = dir() / "ROAD.dxf";
  const std::string theirs(290995, 'r');
  write_text(file, theirs);
  ui_.queue_answer(platform::Answer::No);
  save_through_dialog(*window_, "DXF", file);
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messages().back(), file.string() + " already exists. Overwrite?");
  EXPECT_EQ(file_bytes(file), theirs);
  // Enter takes the question's default, which keeps the file too.
  const std::size_t asked = messages().size();
  save_through_dialog(*window_, "DXF", file);
  EXPECT_EQ(messages().size(), asked + 1) << messages().back();
  EXPECT_EQ(file_bytes(file), theirs);
  ui_.queue_answer(platform::Answer::Yes);
  save_through_dialog(*window_, "DXF", file);
  EXPECT_NE(file_bytes(file), theirs);
  EXPECT_TRUE(ui_.all_answers_used());
}

// File > Save Heads As over an existing file asks first; Return takes the
// question's default, which keeps the file, and only Yes replaces it.
TEST_F(SavePlotAs, SaveHeadsAsKeepsAnExistingFileUnlessTheAnswerIsYes) {
  uniform_model();
  start(model_path().string());
  const auto file = dir() / "heads.txt";
  write_text(file, "theirs");
  ui_.queue_file(platform::FileChoice{file, 1});
  window_->command("file_save_heads_as")->trigger();
  const auto asked = ui_.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, file.string() + " already exists. Overwrite?");
  EXPECT_EQ(asked[0].answer, platform::Answer::No);
  EXPECT_EQ(file_bytes(file), "theirs");
  ui_.queue_file(platform::FileChoice{file, 1});
  ui_.queue_answer(platform::Answer::Yes);
  window_->command("file_save_heads_as")->trigger();
  EXPECT_NE(file_bytes(file), "theirs");
  EXPECT_TRUE(ui_.all_answers_used());
}

// An export named as a file the open model is read from (the model file,
// given in another case too or through "..", a layer file beside it, a data
// file, also through a link to it inside or outside the model's folder or a
// hard link, and the engine's head file that this program reads) is refused
// with a message that names it, before the replace question, and the file
// is kept: the model still opens. Each of the exports that ask for a name:
// the three matrices, the plot as DXF and as a bitmap, the contour levels.
TEST_F(SavePlotAs, AnExportNamedAsAFileOfTheOpenModelIsRefusedAndTheFileKept) {
  uniform_model();
  heads("ddown.dat", 1, {{1, 1}}, [](int j, int, int, int, int) { return 0.1f * float(j); }, "        DRAWDOWN");
  start(model_path().string());
  for (const char* command : {"file_save_heads_as", "file_save_drawdowns_as", "file_save_velocity_as"})
    ASSERT_TRUE(window_->command(command)->isEnabled()) << command;
  std::string upper = model_path().filename().string();
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  aq_test::TempDir elsewhere;
  std::filesystem::create_directories(dir() / "sub");
  std::filesystem::create_symlink(Data_Type_Path(model_path(), 5), elsewhere / "plot.bmp");
  std::filesystem::create_symlink(Data_Type_Path(model_path(), 5).filename(), dir() / "inside.bmp");
  std::filesystem::create_hard_link(Data_Type_Path(model_path(), 5), elsewhere / "hard.dxf");
  const std::filesystem::path files[] = {model_path(),
                                         dir() / upper,
                                         dir() / "sub" / ".." / model_path().filename(),
                                         dir() / "Model1.l",
                                         Data_Type_Path(model_path(), 5),
                                         elsewhere / "plot.bmp",
                                         dir() / "inside.bmp",
                                         elsewhere / "hard.dxf",
                                         dir() / "heads.dat"};
  const std::function<void(const std::filesystem::path&)> exports[] = {
      [this](const std::filesystem::path& f) {
        ui_.queue_file(platform::FileChoice{f, 1});
        window_->command("file_save_heads_as")->trigger();
      },
      [this](const std::filesystem::path& f) {
        ui_.queue_file(platform::FileChoice{f, 1});
        window_->command("file_save_drawdowns_as")->trigger();
      },
      [this](const std::filesystem::path& f) {
        ui_.queue_file(platform::FileChoice{f, 1});
        window_->command("file_save_velocity_as")->trigger();
      },
      [this](const std::filesystem::path& f) { save_through_dialog(*window_, "DXF", f); },
      [this](const std::filesystem::path& f) { save_through_dialog(*window_, "Windows bitmap (BMP)", f); },
      [this](const std::filesystem::path& f) {
        ui_.queue_file(platform::FileChoice{f, 1});
        aq_test::Press_In_Next_Window({"Command1_0"});
        window_->command("options_environment")->trigger();
      },
  };
  for (const std::filesystem::path& file : files) {
    const std::filesystem::path stored =
        file.filename() == upper ? model_path() : file;  // one file under another name
    const std::string before = file_bytes(stored);
    ASSERT_FALSE(before.empty()) << stored;
    for (std::size_t e = 0; e < std::size(exports); ++e) {
      SCOPED_TRACE(file.string() + ", export " + std::to_string(e));
      ui_.queue_answer(platform::Answer::Yes);  // the answer to an overwrite question, were one asked
      const std::size_t shown = messages().size();
      exports[e](file);
      ASSERT_EQ(messages().size(), shown + 1);
      EXPECT_EQ(messages().back(), "The file " + file.string() +
                                       " is a file of the open model and cannot be replaced by an export. "
                                       "Choose another file name.");
      EXPECT_EQ(file_bytes(stored), before);
      EXPECT_TRUE(ui_.all_answers_used());
    }
  }
  // Another name in the model's folder is written as before.
  ui_.queue_file(platform::FileChoice{dir() / "Model1.txt", 1});
  window_->command("file_save_heads_as")->trigger();
  EXPECT_FALSE(file_bytes(dir() / "Model1.txt").empty());
  window_.reset();
  start(model_path().string());
  EXPECT_EQ(Track.OpenModelPath, model_path());
  EXPECT_EQ(Track.NCOL(), 5);
}

// The pathline forms write what a backward run alone traced: its records
// and no forward ones.
TEST_F(SavePlotAs, ABackwardRunAloneIsWrittenInBothPathlineForms) {
  uniform_model();
  write_text(dir() / "one.par", "AQTRAK_V100_PARTICLES\r\n 1 \r\n 0.5 0.5 0.5 4 1 1 5 255 1\r\n");
  start(model_path().string());
  ui_.queue_file(platform::FileChoice{dir() / "one.par", 1});
  window_->command("file_load_particles")->trigger();
  window_->command("run_backward")->trigger();
  ASSERT_GT(Tracked.Particles[0].BWD_TIME, 0);
  ASSERT_EQ(Tracked.Particles[0].FWD_TIME, 0);
  const auto& cases = kPathlineForms;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    save(c.format, dir() / c.file);
    const auto lines = lines_of(dir() / c.file);
    ASSERT_GE(lines.size(), c.header_lines + 2);
    for (std::size_t n = c.header_lines; n < lines.size(); ++n)
      EXPECT_EQ(lines[n].rfind("-1 ", 0), 0u) << lines[n];
  }
  EXPECT_TRUE(messages().empty()) << messages()[0];
}

TEST_F(SavePlotAs, CancellingTouchesNoFile) {
  open_with_particle();
  window_->save_plot_dialog = [] { return false; };
  Plot.SaveFile = dir() / "never.dxf";
  window_->command("file_save_plot_as")->trigger();
  EXPECT_FALSE(std::filesystem::exists(dir() / "never.dxf"));
  EXPECT_FALSE(Plot.SavingPlot);
}

// File > Print Plot: the captures it hands to its dialog, and what it leaves
// behind however the dialog was left.
TEST_F(SavePlotAs, PrintPlotOffersTheViewPicturesAndPutsTheParticlesBackAtTheirStarts) {
  start("");
  int shown = 0;
  std::function<void(forms::PrintPlot&)> work;
  window_->command("file_print_plot")->trigger();
  EXPECT_EQ(beeps(), 1u) << "no model open";

  open_with_particle();
  QPrinter& printer = platform::program_printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString((dir() / "views.pdf").string()));
  // The dialog is modal: worked and left once it is shown.
  const auto answer = [&] {
    QTimer::singleShot(0, [&] {
      auto* d = dynamic_cast<forms::PrintPlot*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      ++shown;
      work(*d);
    });
  };
  ASSERT_TRUE(window_->command("file_print_plot")->isEnabled());
  const auto aspect = [](const QImage& i) { return double(i.height()) / i.width(); };
  const ImageSettings& im = Track.Settings.IMAGE;
  // With the sections shown every picture is offered; each has the shape of
  // the views it spans.
  work = [&](forms::PrintPlot& d) {
    EXPECT_TRUE(d.PicOption()->isEnabled());
    const std::pair<bool, bool> spans[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (int k = 0; k < 4; ++k) {
      d.PicOption()->setCurrentRow(k);
      EXPECT_NEAR(im.PrintImageHeight / im.PrintImageWidth,
                  aspect(window_->Capture_Views(spans[k].first, spans[k].second)), 1e-4)
          << k;
    }
    d.PicOption()->setCurrentRow(2);
    d.Command1(1)->click();
  };
  answer();
  window_->command("file_print_plot")->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Plot.IncludeLowerXsection, 1);
  EXPECT_EQ(Plot.IncludeRightXsection, 0);
  EXPECT_EQ(Tracked.Particles[0].FWD_TIME, 0);
  EXPECT_EQ(Tracked.Particles[0].BWD_TIME, 0);

  // Hidden sections: the plan view alone, whatever Save Plot As includes;
  // the layout of the last opening is kept, also when the dialog is shut
  // by its window frame.
  const float width = im.PrintImageWidth;
  Track.Settings.CROSS_SECTIONS.VISIBLE = 0;
  window_->Layout_Main_Window();
  window_->command("run_forward")->trigger();
  ASSERT_GT(Tracked.Particles[0].FWD_TIME, 0);
  work = [&](forms::PrintPlot& d) {
    EXPECT_FALSE(d.PicOption()->isEnabled());
    EXPECT_EQ(d.PicOption()->currentItem()->text(), "Only Plan View");
    EXPECT_NEAR(im.PrintImageWidth, width, 1e-3);
    EXPECT_NEAR(im.PrintImageHeight / im.PrintImageWidth, aspect(window_->Capture_Views(false, false)), 1e-4);
    d.reject();
  };
  answer();
  window_->command("file_print_plot")->trigger();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Tracked.Particles[0].FWD_TIME, 0);
  EXPECT_EQ(Plot.IncludeLowerXsection, 1);

  // Opening a model keeps the print layout for the rest of the run.
  window_->Set_Pathline_Defaults();
  EXPECT_NEAR(Track.Settings.IMAGE.PrintImageWidth, width, 1e-3);
}

TEST_F(AqtrakStart, TheToolbarAndTheMouseToolsWorkOnTheOpenModel) {
  start("");
  for (const char* key : {"set particle", "zoom", "forward", "stop", "colors"})
    EXPECT_FALSE(window_->tool(key)->isEnabled()) << key;
  EXPECT_TRUE(window_->tool("open")->isEnabled());
  EXPECT_FALSE(window_->layer_box()->isEnabled());

  uniform_model();
  ui_.queue_file(platform::FileChoice{model_path(), 1});
  window_->tool("open")->trigger();
  ASSERT_EQ(window_->windowTitle(), "AQTRAK - [Model1.aq5]");
  for (const char* key : {"set particle", "zoom", "forward", "colors", "zoom out"})
    EXPECT_TRUE(window_->tool(key)->isEnabled()) << key;
  EXPECT_FALSE(window_->tool("stop")->isEnabled());

  // Page Up on layer 1 of a one-layer model beeps and changes nothing.
  const std::size_t beeps_before = beeps();
  window_->layer_key(Qt::Key_PageUp);
  EXPECT_EQ(beeps(), beeps_before + 1);
  EXPECT_EQ(Track.PlanLayer, 1);

  // A right click with "set particle" sets one; a middle click beeps.
  window_->plan_mouse_down(Qt::RightButton, Qt::NoModifier, 30, 5);
  ASSERT_EQ(Tracked.ParticleCount(), 1);
  EXPECT_EQ(Tracked.Particles[0].J, 4);
  EXPECT_EQ(window_->status_field(7)->text(), "1");
  window_->plan_mouse_down(Qt::MiddleButton, Qt::NoModifier, 30, 5);
  EXPECT_EQ(beeps(), beeps_before + 2);
  // The read-out follows the mouse.
  window_->plan_mouse_move(Qt::NoButton, 15, 5);
  EXPECT_EQ(window_->status_field(1)->text(), "2, 1, 1");

  // A zoom window of the left half of the grid becomes the view; zoom out
  // brings back the whole grid.
  window_->tool("zoom")->trigger();
  EXPECT_TRUE(MainState.ZoomMode);
  window_->plan_mouse_down(Qt::LeftButton, Qt::NoModifier, 25, 10);
  window_->plan_mouse_move(Qt::LeftButton, 10, 0);
  window_->plan_mouse_up(Qt::LeftButton, 0, 0);
  EXPECT_FLOAT_EQ(MainState.ViewWindow.x1, 0);
  EXPECT_FLOAT_EQ(MainState.ViewWindow.x2, 25);
  EXPECT_FLOAT_EQ(MainState.ViewWindow.height, 10);
  window_->tool("zoom out")->trigger();
  EXPECT_FLOAT_EQ(MainState.ViewWindow.width, 50);

  // Deleting with a window over the particle.
  window_->tool("delete particle")->trigger();
  window_->plan_mouse_down(Qt::LeftButton, Qt::NoModifier, 25, 0);
  window_->plan_mouse_up(Qt::LeftButton, 35, 10);
  EXPECT_EQ(Tracked.ParticleCount(), 0);
}

TEST_F(AqtrakStart, ACtrlClickMovesTheProjectionOutlineAndClickingBackRestoresThePlanView) {
  uniform_model();
  start(model_path().string());
  ASSERT_EQ(Track.Settings.ProjectionColumn, 1);
  const QImage before = window_->plan_view()->canvas().persistent_image().copy();
  window_->plan_mouse_down(Qt::LeftButton, Qt::ControlModifier, 25, 5);
  ASSERT_EQ(Track.Settings.ProjectionColumn, 3);
  EXPECT_NE(window_->plan_view()->canvas().persistent_image(), before);
  window_->plan_mouse_down(Qt::LeftButton, Qt::ControlModifier, 5, 5);
  ASSERT_EQ(Track.Settings.ProjectionColumn, 1);
  EXPECT_EQ(window_->plan_view()->canvas().persistent_image(), before);
}

TEST_F(AqtrakStart, ADragHoldsTheMouseInsideThePlanViewUntilTheButtonIsReleased) {
  uniform_model();
  start(model_path().string());
  const QWidget* plan = window_->plan_view();
  for (const char* tool : {"zoom", "delete particle", "set particle"}) {
    window_->tool(tool)->trigger();
    // Presses that start no window hold nothing.
    window_->plan_mouse_down(Qt::LeftButton, Qt::ControlModifier, 45, 5);
    window_->plan_mouse_down(Qt::RightButton, Qt::NoModifier, 45, 5);
    EXPECT_FALSE(platform::CursorConfinement::current()) << tool;
    // A window between cell centres, so no placement dialog opens.
    window_->plan_mouse_down(Qt::LeftButton, Qt::NoModifier, 1, 1);
    ASSERT_TRUE(platform::CursorConfinement::current()) << tool;
    EXPECT_EQ(*platform::CursorConfinement::current(), QRect(plan->mapToGlobal(QPoint(0, 0)), plan->size())) << tool;
    window_->plan_mouse_move(Qt::LeftButton, 2, 2);
    EXPECT_TRUE(platform::CursorConfinement::current()) << tool;
    window_->plan_mouse_up(Qt::LeftButton, 2, 2);
    EXPECT_FALSE(platform::CursorConfinement::current()) << tool;
  }
}

// The example model before MODFLOW has run on it, started as the README
// starts it: the messages that greet a newcomer say what to do about the
// missing results. (The example gives no porosity: that warning stays.)
TEST_F(AqtrakStart, TheExampleWithoutResultsSaysToRunModflowFirst) {
  const auto demo = dir() / "demo";
  ASSERT_EQ(aq::Write_Demo_Model(demo), "");
  start((demo / aq::kDemoModelName).string());
  const std::string run_first = "\r\nRun MODFLOW on the model first: in aq5, Models > MODFLOW > Run...";
  EXPECT_EQ(messages(),
            (std::vector<std::string>{
                "Effective porosity has not been specified and has been set to 0.1 for the entire model.",
                "Could not find the head file: " + (demo / "HEADS.DAT").string() + run_first}));
  ui_.clear_log();
  window_->plan_mouse_down(Qt::RightButton, Qt::NoModifier, 750, 450);
  ASSERT_EQ(Tracked.ParticleCount(), 1);
  window_->tool("forward")->trigger();  // the toolbar's >>
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"Could not find the budget file: " + (demo / "BUDGET.DAT").string() + run_first}));
  EXPECT_EQ(Tracked.Particles[0].FWD_TIME, 0);
}

// A model imported from a MODFLOW name file has no model file: what its
// option dialogs set holds for the session without a word about a file,
// and the model file of a model open before the import is left as it was.
TEST_F(AqtrakStart, AnImportedModelsOptionsHoldWithoutWritingAModelFile) {
  uniform_model();
  // The same model as MODFLOW-96 files named by a name file.
  write_text(dir() / "main.dat",
             "5 1 1 0 0 1 0 -999 -888 0\r\noptions\r\n0\r\nCONSTANT 10\r\nCONSTANT 10\r\nCONSTANT 10\r\n"
             "CONSTANT 0\r\nINTERNAL 1\r\n1 1 1 1 -1\r\nCONSTANT 0.25\r\n1\r\n1 1 1 0 0 0 0\r\n");
  write_text(dir() / "model.nam", "MAIN 10 main.dat\r\nBUDGET 50 budget.dat\r\nHEAD(BINARY) 51 heads.dat\r\n");
  const std::string model_file = file_bytes(model_path());
  for (const bool opened_before : {false, true}) {
    SCOPED_TRACE(opened_before ? "a model was open before" : "no model was open before");
    window_.reset();
    Track_Reset();
    MainState = MainWindowState{};
    Tracked = ParticleSet{};
    start(opened_before ? model_path().string() : "");
    ui_.clear_log();
    ui_.queue_file(platform::FileChoice{dir() / "model.nam", 1});
    window_->command("file_import_model")->trigger();
    ASSERT_EQ(window_->windowTitle(), "AQTRAK - [model.nam]");
    ASSERT_TRUE(Track.FlowsLoaded);
    // Each dialog is modal: it is answered once it is shown.
    const auto answer = [](const char* dialog_name, std::function<void(QWidget&)> fill) {
      QTimer::singleShot(0, [=] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->objectName(), dialog_name);
        fill(*dialog);
        dialog->findChild<QPushButton*>("OK")->click();
      });
    };
    answer("pathlines", [](QWidget& d) { d.findChild<QLineEdit*>("Step_length")->setText("2000"); });
    window_->command("options_particle_tracking")->trigger();
    EXPECT_DOUBLE_EQ(Track.Time.StepLength, 2000);
    answer("Environment_options", [](QWidget& d) { d.findChild<QCheckBox*>("CrossVisible")->setChecked(false); });
    window_->command("options_environment")->trigger();
    EXPECT_EQ(Track.Settings.CROSS_SECTIONS.VISIBLE, 0);
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_EQ(file_bytes(model_path()), model_file);
  }
}

// The README's picture, as a test: the demo model with the heads and flows
// of a stand-in run, ten particles set along column 8 of the upper layer and
// tracked forward, pathlines on the rendered plan view.
TEST_F(AqtrakStart, TheDemoModelWithAStandInRunTracksTenParticlesForwardIntoThePicture) {
  const auto demo = dir() / "demo";
  ASSERT_EQ(aq::Write_Demo_Model(demo), "");
  ASSERT_EQ(aqtest::Write_Demo_Run(demo / aq::kDemoModelName), "");
  start((demo / aq::kDemoModelName).string());
  ASSERT_EQ(window_->windowTitle(), "AQTRAK - [DEMO.aq5]");
  ASSERT_TRUE(Track.FlowsLoaded);
  EXPECT_GT(Track.MaxVelocity, 0);
  for (int row = 1; row <= 10; ++row) window_->plan_mouse_down(Qt::RightButton, Qt::NoModifier, 750, 100.0f * row - 50);
  ASSERT_EQ(Tracked.ParticleCount(), 10);
  const std::int32_t red = Track.Settings.NewParticleColor;
  const int marks = pixels(window_->plan_view(), red);
  const std::size_t shown = messages().size();  // the demo has no porosity: the opening says so
  window_->command("run_forward")->trigger();
  EXPECT_EQ(messages().size(), shown) << messages().back();
  int moved = 0;
  for (const ParticleRecord& p : Tracked.Particles) moved += p.FWD_TIME > 0 && p.FWD_J < p.J;
  EXPECT_EQ(moved, 10);  // towards the fixed heads in the west, or the well
  EXPECT_GT(pixels(window_->plan_view(), red), marks + 10 * 50);
  const QImage picture = window_->Capture_Views();
  int path_pixels = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) path_pixels += picture.pixel(x, y) == qRgb(255, 0, 0);
  EXPECT_GT(path_pixels, 10 * 50);
}

// What the frames shown while a run went on looked like.
struct RunFrames {
  int frames = 0, most_path = 0, grid_lost = 0, path_lost = 0, unlike_buffer = 0;
  std::vector<QPoint> grid;  // the plan view's grid-line pixels before the run
};

class AqtrakRunFrames : public AqtrakStart {
 protected:
  // The demo model with the stand-in run and ten particles along column 8;
  // returns the pixels of their start marks.
  int demo_with_ten_particles(const std::string& folder = "demo") {
    int marks = -1;
    demo_in(dir() / folder, marks);
    return marks;
  }
  void demo_in(const std::filesystem::path& demo, int& marks) {
    ASSERT_EQ(aq::Write_Demo_Model(demo), "");
    ASSERT_EQ(aqtest::Write_Demo_Run(demo / aq::kDemoModelName), "");
    start((demo / aq::kDemoModelName).string());
    ASSERT_TRUE(Track.FlowsLoaded);
    ASSERT_GE(Track.NLAY(), 2);
    for (int row = 1; row <= 10; ++row)
      window_->plan_mouse_down(Qt::RightButton, Qt::NoModifier, 750, 100.0f * row - 50);
    ASSERT_EQ(Tracked.ParticleCount(), 10);
    marks = count(window_->plan_view()->grab().toImage().convertToFormat(QImage::Format_RGB32), path_colour());
  }

  static int count(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
  }
  QRgb path_colour() const { return aq::To_QColor(Track.Settings.NewParticleColor).rgb(); }

  // Tracks forward, looking at the plan view each time the run lets events
  // through; `during` is called once, after the frame `at` was looked at.
  RunFrames watch_forward_run(int at, const std::function<void()>& during) {
    RunFrames r;
    aq::WorksheetPicture* plan = window_->plan_view();
    const QRgb red = path_colour();
    const QRgb back = aq::To_QColor(MainState.PlanBackColor).rgb();
    const QRgb mesh = aq::To_QColor(Track.Settings.COLOR.MESH).rgb();
    EXPECT_NE(mesh, back);
    const QImage before = plan->canvas().screen().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < before.height(); ++y)
      for (int x = 0; x < before.width(); ++x)
        if (before.pixel(x, y) == mesh) r.grid.emplace_back(x, y);
    EXPECT_GT(r.grid.size(), 100u);
    bool called = false;
    QTimer frame;
    frame.setInterval(0);
    QObject::connect(&frame, &QTimer::timeout, [&] {
      if (!Tracked.TrackingRunning) return;
      ++r.frames;
      const QImage shown = plan->grab().toImage().convertToFormat(QImage::Format_RGB32);
      if (shown != plan->canvas().screen().convertToFormat(QImage::Format_RGB32)) ++r.unlike_buffer;
      for (const QPoint& p : r.grid) r.grid_lost += shown.pixel(p) == back;
      const int path = count(shown, red);
      if (path < r.most_path) ++r.path_lost;
      r.most_path = std::max(r.most_path, path);
      if (r.frames >= at && !called) {
        called = true;
        during();
      }
    });
    frame.start();
    window_->command("run_forward")->trigger();
    frame.stop();
    EXPECT_TRUE(called);
    return r;
  }
};

// A run lets events through so that Stop can be pressed. Every frame shown
// while it runs is the picture drawn so far: the grid stays and no piece
// of path drawn goes again, even when a layer key reaches the plan view.
TEST_F(AqtrakRunFrames, EachFrameOfARunShowsTheGridAndEveryPathPieceDrawnSoFar) {
  demo_with_ten_particles();
  aq::WorksheetPicture* plan = window_->plan_view();
  // A key meant for the layer box arrives while the particles move.
  const RunFrames r = watch_forward_run(1, [&] {
    QCoreApplication::postEvent(plan, new QKeyEvent(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier));
  });

  EXPECT_GT(r.frames, 2);
  EXPECT_EQ(r.unlike_buffer, 0);
  EXPECT_EQ(r.grid_lost, 0);
  EXPECT_EQ(r.path_lost, 0);
  EXPECT_EQ(Track.PlanLayer, 1);
  for (const ParticleRecord& p : Tracked.Particles) EXPECT_GT(p.FWD_TIME, 0);
  // The finished picture holds the whole run.
  const QImage last = plan->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_GE(count(last, path_colour()), r.most_path);
  EXPECT_GT(count(last, path_colour()), 10 * 50);
  const QRgb back = aq::To_QColor(MainState.PlanBackColor).rgb();
  for (const QPoint& p : r.grid) ASSERT_NE(last.pixel(p), back) << p.x() << "," << p.y();
}

// The hourglass shows over the window while a run goes on, but a view keeps
// its own pointer: a busy pointer resting on the picture would hide the
// paths drawn under it.
TEST_F(AqtrakRunFrames, TheBusyPointerLeavesTheViewsUncovered) {
  demo_with_ten_particles();
  // The pointer rests over an active cell: the run ends by reading it out.
  aq::WorksheetPicture* plan = window_->plan_view();
  QCursor::setPos(plan->mapToGlobal(plan->canvas().to_pixel(750, 450)));
  window_->plan_mouse_move(Qt::NoButton, 750, 450);
  ASSERT_EQ(window_->plan_view()->cursor().shape(), Qt::CrossCursor);
  ASSERT_TRUE(window_->row_section()->isVisible());
  bool override_shown = true;
  Qt::CursorShape window_pointer{}, plan_pointer{}, section_pointer{};
  watch_forward_run(2, [&] {
    override_shown = QGuiApplication::overrideCursor() != nullptr;
    window_pointer = window_->cursor().shape();
    plan_pointer = window_->plan_view()->cursor().shape();
    section_pointer = window_->row_section()->cursor().shape();
  });
  EXPECT_FALSE(override_shown);
  EXPECT_EQ(window_pointer, Qt::WaitCursor);
  EXPECT_EQ(plan_pointer, Qt::CrossCursor);
  EXPECT_EQ(section_pointer, Qt::ArrowCursor);
  // Afterwards every pointer is as it was.
  EXPECT_EQ(window_->cursor().shape(), Qt::ArrowCursor);
  EXPECT_FALSE(window_->row_section()->testAttribute(Qt::WA_SetCursor));
  EXPECT_EQ(window_->plan_view()->cursor().shape(), Qt::CrossCursor);
}

// Window events that start the particles again or lay the window out anew
// stop a run instead of clearing the views under it, and the run stays
// under way (the window busy) until it has actually stopped: a click in the
// same round places no particle while the run still moves the others.
TEST_F(AqtrakRunFrames, WindowEventsDuringARunStopItAndDrawNothingUnderIt) {
  struct Case {
    const char* what;
    std::function<void(forms::aqtrak&)> during;
    bool relaid_out;         // the deferred layout was done after the run
    bool back_at_start;      // the particles start again after the run
    bool layout_pending;     // a layout is due a second after a resize
  };
  const Case cases[] = {
      {"the deferred layout falls due",
       [](forms::aqtrak& w) { w.layout_timer()->start(0); }, true, true, false},
      {"the window is restored from minimised",
       [](forms::aqtrak& w) {
         w.showMinimized();
         w.showNormal();
       },
       false, true, false},
      {"the window is resized, then the plan clicked",
       [](forms::aqtrak& w) {
         w.resize(w.width() - 40, w.height());
         w.plan_mouse_down(Qt::RightButton, Qt::NoModifier, 750, 550);
       },
       false, false, true},
      {"Stop is pressed, then the plan clicked",
       [](forms::aqtrak& w) {
         w.toolbar_click("stop");
         w.plan_mouse_down(Qt::RightButton, Qt::NoModifier, 750, 550);
       },
       false, false, false},
  };
  int folder = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_.reset();
    Track_Reset();
    MainState = MainWindowState{};
    Tracked = ParticleSet{};
    const int marks = demo_with_ten_particles("demo" + std::to_string(++folder));
    ASSERT_GT(marks, 0);
    window_->show();
    let_events_run(50);
    window_->layout_timer()->stop();
    const int layouts = window_->layout_count();
    forms::aqtrak& w = *window_;
    const RunFrames r = watch_forward_run(3, [&] { c.during(w); });
    EXPECT_EQ(r.unlike_buffer, 0);
    EXPECT_EQ(r.grid_lost, 0);
    EXPECT_EQ(r.path_lost, 0);
    EXPECT_FALSE(Tracked.TrackingRunning);
    EXPECT_EQ(Tracked.ParticleCount(), 10);
    EXPECT_EQ(window_->layout_count(), layouts + (c.relaid_out ? 1 : 0));
    EXPECT_EQ(window_->layout_timer()->isActive(), c.layout_pending);
    int at_start = 0, stopped_short = 0;
    for (const ParticleRecord& p : Tracked.Particles) {
      at_start += p.FWD_TIME == 0 && p.FWD_J == p.J && p.FWD_I == p.I && p.FWD_K == p.K;
      stopped_short += p.FWD_TIME == 0;
    }
    if (c.relaid_out) {
      // The new layout cleared the views: the start marks and no path.
      EXPECT_EQ(count(window_->plan_view()->grab().toImage().convertToFormat(QImage::Format_RGB32), path_colour()),
                marks);
    }
    if (c.back_at_start) {
      EXPECT_EQ(at_start, 10);
    } else {
      // Stopped early: some particles were not reached.
      EXPECT_GT(stopped_short, 0);
    }
    window_->layout_timer()->stop();
  }
}

// The events AQTRAK's views answer to, sent as the window system sends them
// to the shown window, so that an event the window does not pass on to its
// handler fails here.
class AqtrakEvents : public AqtrakRunFrames {
 protected:
  void SetUp() override {
    AqtrakRunFrames::SetUp();
    demo_with_ten_particles();
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    window_->layout_timer()->stop();
    ASSERT_TRUE(window_->row_section()->isVisible()) << "the sections are shown";
    // A move to where the pointer already is would be no move at all.
    move(window_->centralWidget(), {1, 1});
  }

  QWindow* handle() const { return window_->windowHandle(); }
  QPoint in_window(const QWidget* w, QPoint p) const { return w->mapTo(window_.get(), p); }
  QPoint on_plan(float x, float y) const { return window_->plan_view()->canvas().to_pixel(x, y); }
  // The pointer moved to a point of a widget, as the window system moves it.
  void move(const QWidget* w, QPoint p) {
    QCursor::setPos(w->mapToGlobal(p));
    QTest::mouseMove(handle(), in_window(w, p));
    QApplication::processEvents();
  }
  void move_on_plan(float x, float y) { move(window_->plan_view(), on_plan(x, y)); }
  void click(const QWidget* w, QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseClick(handle(), button, keys, in_window(w, p));
    QApplication::processEvents();
  }
  void key(QWidget* focus, int k, Qt::KeyboardModifiers keys = {}) {
    if (focus) focus->setFocus();
    else if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    QTest::keyClick(handle(), Qt::Key(k), keys);
    QApplication::processEvents();
  }
  QWidget* toolbar_button(const char* key) const {
    return window_->findChild<QToolBar*>("Toolbar1")->widgetForAction(window_->tool(key));
  }
  // A point of the central area that no view covers.
  QPoint free_point() const {
    const QWidget* client = window_->centralWidget();
    for (int y = client->height() - 2; y > 0; y -= 3)
      for (int x = client->width() - 2; x > 0; x -= 3) {
        bool covered = false;
        for (const QWidget* v : {(QWidget*)window_->plan_view(), (QWidget*)window_->row_section(),
                                 (QWidget*)window_->column_section()})
          covered = covered || (v->isVisible() && v->geometry().contains(x, y));
        if (!covered) return {x, y};
      }
    ADD_FAILURE() << "no free area";
    return {};
  }
  std::vector<std::string> readout() const {
    std::vector<std::string> out;
    for (int k = 0; k < 5; ++k) out.push_back(window_->status_field(k)->text().toStdString());
    return out;
  }
  // The read-out of the plan view's pixel nearest to (x, y).
  std::vector<std::string> expected(float x, float y, int layer) const {
    const QPoint p = on_plan(x, y);
    float wx, wy;
    window_->plan_view()->canvas().to_world(p.x(), p.y(), wx, wy);
    const auto r = Status_Readout(Track, wx, wy, layer, Tracked.VerticalPosition);
    return {r.begin(), r.end()};
  }
  static std::vector<std::string> blank() { return std::vector<std::string>(5, "---"); }
};

// The read-out over an active cell with the sections shown is the cell's,
// with the section cursor drawn; the toolbar, its boxes and the free area
// blank it and take the cursor off; a section only takes the cursor off.
TEST_F(AqtrakEvents, TheReadOutFollowsThePointerAndOnlyTheToolbarAndTheFreeAreaBlankIt) {
  const float x = 750, y = 450;
  ASSERT_GT(Track.IBOUND(8, 5, 1), 0);
  struct Case {
    const char* what;
    std::function<void()> event;
    bool blanked;        // "---" in the five fields
    bool cursor_shown;   // the section cursor after the event
  };
  const Case cases[] = {
      {"a move over an active cell", [] {}, false, true},
      {"a move over a toolbar button", [&] { move(toolbar_button("zoom"), {3, 3}); }, true, false},
      {"a move over the toolbar's free end", [&] {
         QWidget* bar = window_->findChild<QToolBar*>("Toolbar1");
         move(bar, {bar->width() - 3, bar->height() / 2});
       }, true, false},
      {"a move over the vertical position box", [&] { move(window_->vertical_box(), {3, 3}); }, true, false},
      {"a press on the layer box", [&] {
         click(window_->layer_box(), {3, 3}, Qt::LeftButton);
         key(window_->layer_box(), Qt::Key_Return);  // the layer it had: editing ends
       }, true, false},
      {"a move over the free area", [&] { move(window_->centralWidget(), free_point()); }, true, false},
      {"a move over the row section", [&] { move(window_->row_section(), {3, 3}); }, false, false},
      {"a move over the column section", [&] { move(window_->column_section(), {3, 3}); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    move_on_plan(x, y);
    ASSERT_EQ(readout(), expected(x, y, 1));
    ASSERT_EQ(window_->plan_view()->cursor().shape(), Qt::CrossCursor);
    ASSERT_TRUE(MainState.SectionCursorShown);
    c.event();
    EXPECT_EQ(readout(), c.blanked ? blank() : expected(x, y, 1));
    EXPECT_EQ(MainState.SectionCursorShown, c.cursor_shown);
  }
  EXPECT_EQ(window_->centralWidget()->cursor().shape(), Qt::ForbiddenCursor);
  EXPECT_EQ(beeps(), 0u);
}

// Page Up and Page Down step the layer and Enter takes the typed one, on the
// plan view and on the window itself; with Shift, Ctrl or Alt, on a section
// or in the vertical position box they do nothing.
TEST_F(AqtrakEvents, LayerKeysReachThePlanViewFromTheWindowButNotFromTheSectionsOrTheVerticalBox) {
  ASSERT_GE(Track.NLAY(), 2);
  aq::WorksheetPicture* plan = window_->plan_view();
  struct Case {
    const char* what;
    QWidget* focus;
    int key;
    Qt::KeyboardModifiers keys;
    int layer;  // after the key
  };
  const Case cases[] = {
      {"Page Down on the plan view", plan, Qt::Key_PageDown, {}, 2},
      {"Page Up on the plan view", plan, Qt::Key_PageUp, {}, 1},
      {"Shift+Page Down on the plan view", plan, Qt::Key_PageDown, Qt::ShiftModifier, 1},
      {"Ctrl+Page Down on the plan view", plan, Qt::Key_PageDown, Qt::ControlModifier, 1},
      {"Alt+Page Down on the plan view", plan, Qt::Key_PageDown, Qt::AltModifier, 1},
      {"Page Down with no view focused", nullptr, Qt::Key_PageDown, {}, 2},
      {"Page Up with no view focused", nullptr, Qt::Key_PageUp, {}, 1},
      {"Page Down on the row section", window_->row_section(), Qt::Key_PageDown, {}, 1},
      {"Page Down on the column section", window_->column_section(), Qt::Key_PageDown, {}, 1},
      {"Page Down in the vertical position box", window_->vertical_box(), Qt::Key_PageDown, {}, 1},
      {"Page Down in the layer box", window_->layer_box(), Qt::Key_PageDown, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    key(c.focus, c.key, c.keys);
    EXPECT_EQ(Track.PlanLayer, c.layer);
    EXPECT_EQ(window_->layer_box()->text().toStdString(), std::to_string(c.layer));
  }
  // Enter on the plan view takes the number in the layer box.
  window_->layer_box()->setText("1");
  key(plan, Qt::Key_Return);
  EXPECT_EQ(Track.PlanLayer, 1);
  EXPECT_EQ(beeps(), 0u);
}

// After a layer taken in the layer box the focus stays in the box; a menu
// opened and closed, a dialog closed or the window activated again give it
// back without the user entering the box, and leave no edit under way:
// a right-click sets a particle, Run > Forward draws and File > Exit ends
// the program. A value typed in either box and left by Esc is given up.
TEST_F(AqtrakEvents, AMenuADialogOrTheActivationAfterTheLayerBoxLockNothing) {
  ASSERT_GE(Track.NLAY(), 2);
  aq::WorksheetPicture* plan = window_->plan_view();
  QMenuBar* bar = window_->menuBar();
  auto menu_of = [&](const char* command) {
    for (QMenu* m : bar->findChildren<QMenu*>())
      if (m->actions().contains(window_->command(command))) return m;
    ADD_FAILURE() << "no menu holds " << command;
    return (QMenu*)nullptr;
  };
  auto open_menu = [&](QMenu* m) {
    click(bar, bar->actionGeometry(m->menuAction()).center(), Qt::LeftButton);
    ASSERT_TRUE(m->isVisible());
  };
  // A command chosen with the mouse in its menu; the modal window it opens
  // closed.
  auto choose = [&](const char* command, bool modal = false) {
    QMenu* m = menu_of(command);
    open_menu(m);
    if (modal) aq_test::Press_In_Next_Window({});
    const QPoint p = m->actionGeometry(window_->command(command)).center();
    QTest::mouseClick(m->windowHandle(), Qt::LeftButton, {}, p);
    QApplication::processEvents();
  };
  QWidget other;
  other.resize(100, 50);
  struct Case {
    const char* what;
    std::function<void()> event;
  };
  const Case cases[] = {
      {"a menu opened and closed with Esc", [&] {
         QMenu* m = menu_of("options_environment");
         open_menu(m);
         QTest::keyClick(m->windowHandle(), Qt::Key_Escape);
         QApplication::processEvents();
       }},
      {"a menu opened and closed by a click on its title", [&] {
         QMenu* m = menu_of("help_about");
         open_menu(m);
         click(bar, bar->actionGeometry(m->menuAction()).center(), Qt::LeftButton);
       }},
      {"a dialog opened from a menu and closed", [&] {
         choose("help_about", true);
       }},
      {"the window deactivated and activated again", [&] {
         other.show();
         other.activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
         other.hide();
         window_->activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int layer = Track.PlanLayer == 1 ? 2 : 1;
    click(window_->layer_box(), {3, 3}, Qt::LeftButton);
    key(window_->layer_box(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(handle(), char('0' + layer));
    key(window_->layer_box(), Qt::Key_Return);
    ASSERT_EQ(Track.PlanLayer, layer);
    ASSERT_EQ(QApplication::focusWidget(), window_->layer_box()) << "a new layer leaves the focus in the box";
    c.event();
    EXPECT_FALSE(MainState.LayerEditing);
    const std::size_t beeps_before = beeps();
    const int particles = Tracked.ParticleCount();
    click(plan, on_plan(750, 450), Qt::RightButton);
    ASSERT_EQ(Tracked.ParticleCount(), particles + 1) << "a right-click sets a particle";
    choose("run_forward");
    EXPECT_GT(Tracked.Particles.back().FWD_TIME, 0) << "Run > Forward draws";
    EXPECT_EQ(beeps(), beeps_before);
    choose("file_exit");
    EXPECT_FALSE(window_->isVisible()) << "File > Exit ends the program";
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    window_->command("run_restart")->trigger();
  }

  // Esc gives a typed value up: the box shows the value in use again and
  // nothing is refused.
  const int layer = Track.PlanLayer;
  const float position = Tracked.VerticalPosition;
  for (QLineEdit* box : {window_->layer_box(), window_->vertical_box()}) {
    SCOPED_TRACE(box->objectName().toStdString());
    const QString shown = box->text();
    click(box, {3, 3}, Qt::LeftButton);
    key(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(handle(), '0');
    ASSERT_TRUE(MainState.LayerEditing || MainState.VerticalPositionEditing) << "a click in the box starts an edit";
    key(box, Qt::Key_Escape);
    EXPECT_EQ(box->text(), shown);
    EXPECT_FALSE(MainState.LayerEditing || MainState.VerticalPositionEditing);
    EXPECT_NE(QApplication::focusWidget(), box);
  }
  EXPECT_EQ(Track.PlanLayer, layer);
  EXPECT_EQ(Tracked.VerticalPosition, position);
  const int particles = Tracked.ParticleCount();
  click(plan, on_plan(750, 450), Qt::RightButton);
  EXPECT_EQ(Tracked.ParticleCount(), particles + 1);
}

// A layer typed into the layer box is taken by Enter or a page key only:
// leaving the box by Tab or by a click elsewhere beeps and puts the focus
// back into the box, with the typed layer still there to be taken.
TEST_F(AqtrakEvents, ATypedLayerKeepsTheFocusInTheLayerBoxUntilItIsTaken) {
  ASSERT_GE(Track.NLAY(), 2);
  aq::WorksheetPicture* plan = window_->plan_view();
  QLineEdit* box = window_->layer_box();
  const struct {
    const char* what;
    std::function<void()> leave;
  } cases[] = {
      {"Tab", [&] { key(box, Qt::Key_Tab); }},
      {"a click on the plan view", [&] { click(plan, on_plan(750, 450), Qt::LeftButton); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int layer = Track.PlanLayer == 1 ? 2 : 1;
    click(box, {3, 3}, Qt::LeftButton);
    key(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(handle(), char('0' + layer));
    ASSERT_TRUE(MainState.LayerEditing);
    const std::size_t beeps_before = beeps();
    c.leave();
    QApplication::processEvents();
    EXPECT_EQ(beeps(), beeps_before + 1);
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_TRUE(MainState.LayerEditing);
    EXPECT_NE(Track.PlanLayer, layer);
    EXPECT_EQ(box->text().toStdString(), std::to_string(layer));
    key(box, Qt::Key_Return);
    EXPECT_EQ(Track.PlanLayer, layer);
  }
}

// "open" puts the tool back on "set particle", and the tool group shows it
// so even when the file dialog is cancelled: a right-click then sets a
// particle, as the button shown promises.
TEST_F(AqtrakEvents, ACancelledOpenShowsTheSetParticleToolItPutsBack) {
  for (const char* tool : {"delete particle", "zoom"}) {
    SCOPED_TRACE(tool);
    click(toolbar_button(tool), {3, 3}, Qt::LeftButton);
    ASSERT_TRUE(window_->tool(tool)->isChecked());
    click(toolbar_button("open"), {3, 3}, Qt::LeftButton);  // no file chosen
    EXPECT_TRUE(window_->tool("set particle")->isChecked());
    EXPECT_FALSE(MainState.ZoomMode || MainState.DeleteMode);
    const int particles = Tracked.ParticleCount();
    click(window_->plan_view(), on_plan(750, 450), Qt::RightButton);
    EXPECT_EQ(Tracked.ParticleCount(), particles + 1);
  }
}

// The buttons and modifiers of the plan view's mouse tools: a right click
// sets a particle (also with Ctrl), the middle button beeps, Ctrl+left
// chooses the projection but Ctrl+Shift+left starts a window, and a left
// drag with the zoom tool zooms; the toolbar's "All" brings the grid back.
TEST_F(AqtrakEvents, ThePlanViewsMouseButtonsAndModifiersReachTheirTools) {
  aq::WorksheetPicture* plan = window_->plan_view();
  const int particles = Tracked.ParticleCount();
  // The pointer rests where the particle is set: the section cursor (drawn
  // by inverting pixels) is taken off while the marks go on and drawn again
  // after, so it still shows, and a move off the plan takes it off whole.
  aq::WorksheetPicture* section = window_->row_section();
  const QImage without_cursor = section->grab().toImage().convertToFormat(QImage::Format_RGB32);
  move_on_plan(650, 350);
  ASSERT_TRUE(MainState.SectionCursorShown);
  const QImage with_cursor = section->grab().toImage().convertToFormat(QImage::Format_RGB32);
  std::vector<QPoint> cursor;
  for (int y = 0; y < with_cursor.height(); ++y)
    for (int x = 0; x < with_cursor.width(); ++x)
      if (with_cursor.pixel(x, y) != without_cursor.pixel(x, y)) cursor.emplace_back(x, y);
  ASSERT_GE(cursor.size(), 10u);
  const auto matching = [&](const QImage& image, const QImage& like) {
    std::size_t n = 0;
    for (const QPoint& p : cursor) n += image.pixel(p) == like.pixel(p);
    return n;
  };
  click(plan, on_plan(650, 350), Qt::RightButton);
  EXPECT_EQ(Tracked.ParticleCount(), particles + 1);
  EXPECT_TRUE(MainState.SectionCursorShown);
  const QImage marked = section->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Where the mark lies under the cursor its pixels show inverted.
  EXPECT_GT(matching(marked, with_cursor), cursor.size() / 3);
  move(toolbar_button("zoom"), {3, 3});
  const QImage off = section->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(matching(off, with_cursor), 0u);
  EXPECT_GT(matching(off, without_cursor), cursor.size() / 3);
  click(plan, on_plan(650, 250), Qt::RightButton, Qt::ControlModifier);
  EXPECT_EQ(Tracked.ParticleCount(), particles + 2);
  EXPECT_EQ(window_->status_field(7)->text().toStdString(), std::to_string(particles + 2));
  click(plan, on_plan(650, 250), Qt::MiddleButton);
  EXPECT_EQ(beeps(), 1u);

  const int column = Track.Settings.ProjectionColumn, row = Track.Settings.ProjectionRow;
  click(plan, on_plan(230, 830), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Track.Settings.ProjectionColumn, column);
  EXPECT_EQ(Track.Settings.ProjectionRow, row);
  click(plan, on_plan(230, 830), Qt::LeftButton, Qt::ControlModifier);
  int j = 0, i = 0;
  Find_Cell_Of_Point(Track, 230, 830, j, i);
  EXPECT_EQ(Track.Settings.ProjectionColumn, j);
  EXPECT_EQ(Track.Settings.ProjectionRow, i);
  EXPECT_NE(std::pair(j, i), std::pair(column, row));

  click(toolbar_button("zoom"), {3, 3}, Qt::LeftButton);
  ASSERT_TRUE(MainState.ZoomMode);
  const ViewWindowRect whole = MainState.ViewWindow;
  const QPoint a = on_plan(200, 200), b = on_plan(600, 500);
  QTest::mousePress(handle(), Qt::LeftButton, {}, in_window(plan, a));
  QTest::mouseMove(handle(), in_window(plan, (a + b) / 2));
  QTest::mouseMove(handle(), in_window(plan, b));
  QTest::mouseRelease(handle(), Qt::LeftButton, {}, in_window(plan, b));
  QApplication::processEvents();
  EXPECT_NEAR(MainState.ViewWindow.x1, 200, 20);
  EXPECT_NEAR(MainState.ViewWindow.y2, 500, 20);
  EXPECT_LT(MainState.ViewWindow.width, whole.width / 2);
  click(toolbar_button("zoom out"), {3, 3}, Qt::LeftButton);
  EXPECT_FLOAT_EQ(MainState.ViewWindow.width, whole.width);
  EXPECT_FLOAT_EQ(MainState.ViewWindow.height, whole.height);
}

// A particle drawing and a run end by reading out the cell under the
// resting pointer: after a layer change or a run the read-out names the
// layer shown, not the one the pointer last moved over.
TEST_F(AqtrakEvents, ADrawingAndARunRefreshTheReadOutUnderTheRestingPointer) {
  const float x = 750, y = 450;
  ASSERT_GT(Track.IBOUND(8, 5, 2), 0);
  aq::WorksheetPicture* plan = window_->plan_view();
  move_on_plan(x, y);
  ASSERT_EQ(readout(), expected(x, y, 1));
  // The layer box's Page Down redraws the particles on layer 2.
  key(window_->layer_box(), Qt::Key_PageDown);
  ASSERT_EQ(Track.PlanLayer, 2);
  EXPECT_EQ(readout(), expected(x, y, 2));

  // Without particles a layer change draws none and reads nothing out; a
  // particle set where the pointer rests and a run (F8) do.
  window_->command("run_delete_all_particles")->trigger();
  key(plan, Qt::Key_PageUp);
  ASSERT_EQ(Track.PlanLayer, 1);
  ASSERT_EQ(readout(), expected(x, y, 2));
  click(plan, on_plan(x, y), Qt::RightButton);
  ASSERT_EQ(Tracked.ParticleCount(), 1);
  key(plan, Qt::Key_F8);
  EXPECT_GT(Tracked.Particles[0].FWD_TIME, 0) << "F8 runs forward";
  EXPECT_EQ(readout(), expected(x, y, 1));
  EXPECT_TRUE(MainState.SectionCursorShown);
}

// The three views show the model at one scale: a point's pixel column on
// the plan is its column on the row section, its pixel row on the plan its
// row on the column section; the sections put the top elevation at their
// edge beside the plan and stretch elevations by the exaggeration.
TEST_F(AqtrakEvents, TheViewsMapTheModelAtOneScaleAndTheSectionsStretchElevations) {
  Track.Settings.CROSS_SECTIONS.EXAGGERATION = 20;
  window_->Layout_Main_Window();
  ASSERT_TRUE(window_->row_section()->isVisible());
  const ViewWindowRect& w = MainState.ViewWindow;
  const float s = MainState.ViewScale, e = 20, top = MainState.VerticalMax;
  aq::ImageCanvas& plan = window_->plan_view()->canvas();
  aq::ImageCanvas& row = window_->row_section()->canvas();
  aq::ImageCanvas& column = window_->column_section()->canvas();
  const int last = std::min({row.height(), column.width(), plan.width(), plan.height()}) - 1;
  ASSERT_GT(last, 5);
  for (int k : {0, 3, last}) {
    // The world point at the centre of pixel k each way.
    const float x = w.x1 + (k + 0.5f) * s, y = w.y1 + (k + 0.5f) * s, z = top - (k + 0.5f) * s / e;
    EXPECT_EQ(plan.to_pixel(x, y), QPoint(k, k)) << k;
    EXPECT_EQ(row.to_pixel(x, z), QPoint(k, k)) << k;
    EXPECT_EQ(column.to_pixel(z, y), QPoint(k, k)) << k;
  }
}

// Esc pressed while the velocity vectors are drawn breaks the drawing, as
// its hint says: the rest of the plan and the sections get no vectors.
// Counts the paint events of a widget.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    paints += event->type() == QEvent::Paint;
    return false;
  }
};

// A run lets events through as it goes but repaints the views only a few
// times a second: a repaint at every step cost it most of its time. What it
// drew is on the screen when it ends, and the Stop button, clicked as the
// window system delivers a click, still ends it early.
TEST_F(AqtrakEvents, ARunRepaintsAtABoundedRateShowsItsPathsAtItsEndAndStopsAtStop) {
  aq::WorksheetPicture* plan = window_->plan_view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  let_events_run(50);
  const int marks = count(plan->grab().toImage().convertToFormat(QImage::Format_RGB32), path_colour());
  PaintCounter painted;
  plan->installEventFilter(&painted);
  int frames = 0, paints_while_running = 0;
  QTimer frame;
  frame.setInterval(0);
  QObject::connect(&frame, &QTimer::timeout, [&] {
    if (!Tracked.TrackingRunning) return;
    ++frames;
    paints_while_running = painted.paints;
  });
  frame.start();
  QElapsedTimer clock;
  clock.start();
  window_->command("run_forward")->trigger();
  const qint64 took = clock.elapsed();
  frame.stop();
  ASSERT_GT(frames, 2);
  EXPECT_LE(paints_while_running, took / 200 + 1);
  for (const ParticleRecord& p : Tracked.Particles) ASSERT_GT(p.FWD_TIME, 0);
  // After the run the plan shows every piece it drew.
  let_events_run(50);
  EXPECT_GT(painted.paints, paints_while_running);
  const QImage shown = plan->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown, plan->canvas().screen().convertToFormat(QImage::Format_RGB32));
  EXPECT_GT(count(shown, path_colour()), marks + 10 * 50);

  window_->command("run_restart")->trigger();
  let_events_run(20);
  int clicked = 0;
  QObject::connect(&frame, &QTimer::timeout, [&] {
    if (Tracked.TrackingRunning && frames >= 3 && !clicked++) click(toolbar_button("stop"), {3, 3}, Qt::LeftButton);
  });
  frames = 0;
  frame.start();
  window_->command("run_forward")->trigger();
  frame.stop();
  ASSERT_EQ(clicked, 1);
  EXPECT_FALSE(Tracked.TrackingRunning);
  int stopped_short = 0;
  for (const ParticleRecord& p : Tracked.Particles) stopped_short += p.FWD_TIME == 0;
  EXPECT_GT(stopped_short, 0);
  EXPECT_FALSE(window_->tool("stop")->isEnabled());
}

// A clock for a run's pacing that moves on by a fixed step at each look.
struct SteppedClock {
  qint64 now = 0, step = 0;
  long looks = 0;
  qint64 operator()() {
    ++looks;
    return now += step;
  }
};

// A run lets events through once a millisecond has passed since the last
// time (at the 64th step at most) and repaints at most once in 200 ms, and
// only when it drew something since. On a clock that moves on by 5 ms at
// each look every look finds the millisecond gone, so the run lets events
// through at about every third look (two more looks each time) and repaints
// once in 40 looks; a run that draws nothing repaints nothing.
TEST_F(AqtrakEvents, ARunLetsEventsThroughAndRepaintsAtTheRatesOfItsClock) {
  aq::WorksheetPicture* plan = window_->plan_view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  let_events_run(50);
  PaintCounter painted;
  plan->installEventFilter(&painted);
  SteppedClock clock;
  window_->run_clock = [&clock] { return clock(); };
  int passes = 0, paints_while_running = 0;
  QTimer frame;
  frame.setInterval(0);
  QObject::connect(&frame, &QTimer::timeout, [&] {
    if (!Tracked.TrackingRunning) return;
    ++passes;
    paints_while_running = painted.paints;
  });
  frame.start();
  // Tracking steps of 2 s: a few thousand rounds for each particle.
  Track.Time.StepLength = 2;
  Track.Time.MaxSteps = 100'000'000;
  clock.step = 5'000'000;
  window_->command("run_forward")->trigger();
  for (const ParticleRecord& p : Tracked.Particles) ASSERT_GT(p.FWD_TIME, 0);
  const long looks = clock.looks;
  ASSERT_GT(looks, 400) << "a run long enough to tell the rates apart";
  EXPECT_GE(passes, looks / 4) << looks << " looks";
  EXPECT_LE(passes, looks / 2 + 10) << looks << " looks";
  EXPECT_GE(paints_while_running, looks / 40 - 2) << looks << " looks";
  EXPECT_LE(paints_while_running, looks / 40 + 2) << looks << " looks";

  // Zoomed in upstream of every path, the same run draws nothing and
  // repaints nothing.
  window_->command("run_restart")->trigger();
  window_->tool("zoom")->trigger();
  window_->plan_mouse_down(Qt::LeftButton, Qt::NoModifier, 1000, 200);
  window_->plan_mouse_move(Qt::LeftButton, 1400, 600);
  window_->plan_mouse_up(Qt::LeftButton, 1400, 600);
  ASSERT_GE(MainState.ViewWindow.x1, 900);
  let_events_run(20);
  painted.paints = paints_while_running = passes = 0;
  clock.looks = 0;
  window_->command("run_forward")->trigger();
  frame.stop();
  for (const ParticleRecord& p : Tracked.Particles) ASSERT_GT(p.FWD_TIME, 0);
  EXPECT_GT(clock.looks, 400);
  EXPECT_EQ(paints_while_running, 0);
  EXPECT_EQ(count(plan->grab().toImage().convertToFormat(QImage::Format_RGB32), path_colour()), 0);
}

TEST_F(AqtrakEvents, EscBreaksTheDrawingOfTheVelocityVectors) {
  Track.Settings.VectorsVisible = 1;
  // A colour nothing else of the picture has.
  const std::int32_t colour = Track.Settings.VectorColor = 0x40A0B0;
  QLabel* hint = window_->findChild<QLabel*>("hint");
  QProgressBar* meter = window_->findChild<QProgressBar*>("Meter");
  ASSERT_TRUE(hint && meter);
  click(toolbar_button("zoom out"), {3, 3}, Qt::LeftButton);
  const int whole = pixels(window_->plan_view(), colour);
  const int sections = pixels(window_->row_section(), colour);

  ASSERT_GT(whole, 100);
  ASSERT_GT(sections, 0);
  // The key arrives while the first columns are drawn, as the window system
  // delivers it: between two looks at the queue.
  QTimer press;
  press.setInterval(0);
  int pressed = 0;
  QObject::connect(&press, &QTimer::timeout, [&] {
    if (hint->text().startsWith("Drawing Velocity Vectors") && meter->value() >= 10) {
      ++pressed;
      QCoreApplication::postEvent(window_->plan_view(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
    }
  });
  press.start();
  click(toolbar_button("zoom out"), {3, 3}, Qt::LeftButton);
  press.stop();
  ASSERT_GT(pressed, 0);
  EXPECT_LT(pixels(window_->plan_view(), colour), whole / 2);
  EXPECT_EQ(pixels(window_->row_section(), colour), 0);
  EXPECT_EQ(beeps(), 0u);
}

}  // namespace
}  // namespace aqtrak
