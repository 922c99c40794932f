// The pathline program started offscreen: with and without a model, the
// recent files and window placement of its settings store, the deferred
// re-layout, and a model opened, particles loaded and tracked through the
// menu commands.
#include <gtest/gtest.h>

#include <chrono>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "aqtrak32/app/startup.h"
#include "aqtrak32/output/plot_primitives.h"
#include "aqtrak32/tracking/time_and_sinks.h"
#include "aqtrak32/views/forms/main_window.h"
#include "aqtrak32/views/main_state.h"
#include "aquon32/worksheet/forms/worksheet_picture.h"
#include "platform/settings_store.h"
#include "programs/aqtrak32/tracking/track_fixture.h"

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
                           "options_particle_tracking", "run_delete_all_particles"})
    window_->command(name)->trigger();
  EXPECT_EQ(beeps(), 6u);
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
  EXPECT_TRUE(MainState.CommandLinePath.empty());
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(window_.get(), &activate);
  let_events_run(50);
  const auto shown = messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Effective porosity has not been specified and has been set to 0.1 for the entire model.");
  EXPECT_TRUE(window_->plan_view()->isVisible());
  // The plot file is named after the model, in the model's own case.
  EXPECT_EQ(Plot.SaveFile, dir() / "Model1.dxf");
  EXPECT_EQ(stored("Recent Used Files", "File#1"), model_path().string());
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
  // The start mark: a dot of twice the line width.
  const int mark = pixels(window_->plan_view(), 255);
  EXPECT_GT(mark, 0);
  EXPECT_LT(mark, 10);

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

}  // namespace
}  // namespace aqtrak
