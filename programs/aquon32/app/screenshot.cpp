// aq5_screenshot MODEL OUT.png: starts the main program on MODEL as aq5 does
// (without the splash wait), opens the data editor on the initial heads and
// saves a picture of the window.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <iostream>

#include "aquon32/app/startup.h"
#include "aquon32/worksheet/forms/main_window.h"
#include "platform/cp1252.h"
#include "platform/scripted_ui.h"
#include "platform_widgets/window_picture.h"
#include "platform/program_start.h"

int main(int argc, char** argv) {
  platform::Init_Program();
  QApplication app(argc, argv);
  if (argc != 3) {
    std::cerr << "usage: aq5_screenshot MODEL OUT.png\n";
    return 2;
  }
  // Questions take their default answers, so no box waits for a click.
  platform::ScriptedUi ui;
  platform::set_ui(&ui);
  aq::StartupOptions options;
  options.programFolder = QCoreApplication::applicationDirPath().toStdString();
  options.splashMilliseconds = 0;
  auto window = aq::Main(argv[1], options);
  window->resize(900, 600);
  const QString out = QString::fromLocal8Bit(argv[2]);
  int status = 1;
  // The data editor shows the demo's grid with its fixed heads, inactive
  // cells, well and river.
  QTimer::singleShot(800, [&] {
    if (QAction* heads = window->command("Parameters_Starting_heads")) heads->trigger();
  });
  QTimer::singleShot(1800, [&] {
    status = platform::Save_Window_Picture(*window, out) ? 0 : 1;
    app.quit();
  });
  app.exec();
  return status;
}
