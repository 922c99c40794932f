// The runner's own window, offscreen: output as it comes, the exit status,
// Close only once the run has ended, a PAUSE that names Close, NOTEPAD in a
// read-only viewer.
#include "aqrun/run_window.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "programs/platform/qt_app.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a temporary folder of its own with a bin subfolder, which options() hands to the
// window as the run's folder and its program folder. A test writes a batch file there, and a shell
// script as the engine where it needs one, then builds the window and lets wait() process events
// until an exit status appears. What the window shows is read back by widget name through
// text_of().
class RunWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs the application object before any widget is constructed.
    qt_app<QApplication>();
    // mkdtemp replaces the X's in place, so this has to be a writable array.
    char tmpl[] = "/tmp/aqrun_windowXXXXXX";
    folder_ = mkdtemp(tmpl);
    fs::create_directories(folder_ / "bin");
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Binary mode keeps the \r\n of the batch files as given. The temporary stream closes at the end
  // of the statement, so the file is complete before a run reads it.
  void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  // Processes events until done() holds or five seconds have passed.
  static bool wait(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // One more pass handles events still queued when the loop ended; done() is then asked again,
    // so a timeout returns false.
    QCoreApplication::processEvents();
    return done();
  }
  platform::BatchRunOptions options() const {
    platform::BatchRunOptions o;
    o.folder = folder_;
    o.program_folders = {folder_ / "bin"};
    return o;
  }
  static std::string text_of(QWidget& w, const char* name) {
    if (auto* edit = w.findChild<QPlainTextEdit*>(name)) return edit->toPlainText().toStdString();
    // Anything that is not a text edit must be an existing QLabel, as the pointer is used
    // unchecked.
    return w.findChild<QLabel*>(name)->text().toStdString();
  }

  fs::path folder_;
};

TEST_F(RunWindow, ShowsOutputAsItComesAndTheExitStatusAndClosesOnlyAfterTheRun) {
  // A stand-in engine that prints, then waits for the test's go-ahead.
  const fs::path engine = folder_ / "bin" / "engine";
  // Polling for the file "go" holds the run at a known point, so the checks made while it runs
  // cannot race with its end.
  write(engine, "#!/bin/sh\necho engine started\nwhile [ ! -f go ]; do sleep 0.02; done\necho engine done\nexit 3\n");
  ::chmod(engine.c_str(), 0755);
  // ENGINE.EXE has to find the script named "engine". IF ERRORLEVEL 3 holds for a status of 3 or
  // more, so the engine's exit 3 prints "level 3".
  write(folder_ / "RUN.BAT", "@ECHO first line\r\n@ENGINE.EXE\r\n@IF ERRORLEVEL 3 ECHO level 3\r\n@PAUSE\r\n");
  platform::BatchRunWindow window(folder_ / "RUN.BAT", options());
  window.show();
  ASSERT_TRUE(wait([&] { return text_of(window, "Output").find("engine started") != std::string::npos; }));
  EXPECT_EQ(text_of(window, "Output"), "first line\nengine started");
  EXPECT_EQ(text_of(window, "Status"), "Running...");
  auto* close = window.findChild<QPushButton*>("Close");
  EXPECT_FALSE(close->isEnabled());
  EXPECT_FALSE(window.close()) << "the window stays while the run goes on";
  EXPECT_TRUE(window.isVisible());

  write(folder_ / "go", "");
  ASSERT_TRUE(wait([&] { return window.exit_status().has_value(); }));
  // The ECHO and PAUSE after the engine leave its status of 3 standing.
  EXPECT_EQ(*window.exit_status(), 3);
  EXPECT_EQ(text_of(window, "Output"),
            "first line\nengine started\nengine done\nlevel 3\nPress Close to close this window.")
      << "nothing waits for a key in the window: its PAUSE names the button that ends it";
  EXPECT_EQ(text_of(window, "Status"), "Finished with exit status 3.");
  EXPECT_TRUE(close->isEnabled());
  close->click();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(RunWindow, AFailedRunSaysSoInTheOutputAndTheStatusLine) {
  const fs::path engine = folder_ / "bin" / "engine";
  // The script itself ends with status 0, so the expected status of 1 has to come from the check
  // for OUTPUT.MTM, which nothing writes.
  write(engine, "#!/bin/sh\necho ' STOP. Specified Name file does not exist'\n");
  ::chmod(engine.c_str(), 0755);
  write(folder_ / "mt3dms.bat", "@engine\r\n@ECHO MT3D run is complete.\r\n");
  platform::BatchRunWindow window(folder_ / "mt3dms.bat", options(), {"MT3DMS", "OUTPUT.MTM", "", {}});
  window.show();
  ASSERT_TRUE(wait([&] { return window.exit_status().has_value(); }));
  EXPECT_EQ(*window.exit_status(), 1);
  EXPECT_EQ(text_of(window, "Output"),
            " STOP. Specified Name file does not exist\nMT3D run is complete.\n\n*** The MT3DMS run failed. ***\n"
            "- The run did not write its listing OUTPUT.MTM.\nSee the messages of the program above for the details.");
  EXPECT_EQ(text_of(window, "Status"), "The MT3DMS run failed: see the messages above. Finished with exit status 1.");
}

TEST_F(RunWindow, NotepadOpensTheFileInAReadOnlyViewer) {
  // The literal is split because "\xB0C" would be read as one hex escape. The single byte B0 must
  // appear in the viewer as the degree sign U+00B0.
  write(folder_ / "WATERBDG.DAT", "Budget of zone 1\r\nIN: 12.5\r\n\xB0" "C\r\n");
  // The name is in lower case here, yet the viewer's title must show it as it is on disk.
  write(folder_ / "AQUBL.BAT", "@ECHO Press any key to view the file\r\n@PAUSE>NUL\r\nNOTEPAD waterbdg.dat\r\n");
  platform::BatchRunWindow window(folder_ / "AQUBL.BAT", options());
  window.show();
  // Waiting for both conditions avoids relying on whether the viewer or the exit status comes
  // first.
  ASSERT_TRUE(wait([&] { return window.exit_status().has_value() && !window.viewers().empty(); }));
  EXPECT_EQ(*window.exit_status(), 0);
  ASSERT_EQ(window.viewers().size(), 1u);
  platform::TextViewer* viewer = window.viewers()[0];
  EXPECT_TRUE(viewer->isWindow());
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_TRUE(viewer->text()->isReadOnly());
  EXPECT_EQ(viewer->text()->toPlainText(), QString::fromUtf8("Budget of zone 1\nIN: 12.5\n\u00B0C\n"));
  EXPECT_EQ(viewer->windowTitle(), "WATERBDG.DAT");
  viewer->close();
  ASSERT_TRUE(wait([&] { return window.viewers().empty(); }));
}

}  // namespace
