// aqtrak_screenshot MODEL OUT.png: starts the pathline program on MODEL (a
// copy of the demo model) as aqtrak does, without the splash wait, after
// leaving the heads and flows of a stand-in run in its folder; sets ten
// particles along column 8 of the upper layer, tracks them forward with the
// velocity vectors shown and the sections through the well, and saves a
// picture of the window.
#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <iostream>

#include "aqtrak32/app/startup.h"
#include "aqtrak32/tracking/track_model.h"
#include "aqtrak32/views/forms/main_window.h"
#include "platform/scripted_ui.h"
#include "platform_widgets/window_picture.h"
#include "support/demo_run/demo_run.h"
#include "platform/program_start.h"

int main(int argc, char** argv) {
  platform::Init_Program();
  QApplication app(argc, argv);
  if (argc != 3) {
    std::cerr << "usage: aqtrak_screenshot MODEL OUT.png\n";
    return 2;
  }
  const std::filesystem::path model = argv[1];
  if (const std::string failed = aqtest::Write_Demo_Run(model); !failed.empty()) {
    std::cerr << failed << "\n";
    return 1;
  }
  // Messages take their default answers, so no box waits for a click.
  platform::ScriptedUi ui;
  platform::set_ui(&ui);
  aqtrak::PathlineStartup options;
  options.programFolder = QCoreApplication::applicationDirPath().toStdString();
  options.splashMilliseconds = 0;
  auto window = aqtrak::Run_Pathline_Program(model.string(), options);
  window->resize(900, 640);
  const QString out = QString::fromLocal8Bit(argv[2]);
  int status = 1;
  // After the window has been laid out again for its size: the vectors, an
  // exaggeration of 5 and the sections through the well, as the Environment
  // dialog sets them, then the particles and their run.
  QTimer::singleShot(1800, [&] {
    aqtrak::TrackSettings& settings = aqtrak::Track.Settings;
    settings.VectorsVisible = -1;
    settings.CROSS_SECTIONS.EXAGGERATION = 5;
    settings.ProjectionColumn = 6;
    settings.ProjectionRow = 5;
    window->Show_Entire_Model(false);
    for (int row = 1; row <= 10; ++row)
      window->plan_mouse_down(Qt::RightButton, Qt::NoModifier, 750, 100.0f * float(row) - 50);
    window->command("run_forward")->trigger();
  });
  QTimer::singleShot(2800, [&] {
    status = platform::Save_Window_Picture(*window, out) ? 0 : 1;
    app.quit();
  });
  app.exec();
  return status;
}
