#include "aqtrak32/app/startup.h"

#include <chrono>
#include <thread>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "aqtrak32/output/plot_primitives.h"
#include "aqtrak32/polylines/conversion.h"
#include "aqtrak32/tracking/pathline_settings.h"
#include "aqtrak32/views/forms/main_window.h"
#include "platform/events.h"

namespace aqtrak {

std::unique_ptr<forms::aqtrak> Run_Pathline_Program(const std::string& commandLine, const PathlineStartup& options) {
  MainState.CommandLinePath = commandLine;
  Fill_Extension_Table();
  // The sink marking sees the drain, river, general-head and stream
  // polylines of the model.
  Install_Polyline_Sinks();
  auto window = std::make_unique<forms::aqtrak>();
  window->program_folder = options.programFolder;
  window->Set_Pathline_Defaults();
  Load_Stroke_Font(options.programFolder);
  Fill_Color_Index_Table();
  // The splash is shown, and waited for, only when the program was started
  // on its own; started with a model it opens that model at once.
  if (commandLine.empty() && options.splashMilliseconds > 0) {
    QLabel splash("AQTRAK:  Advective Transport (Particle Tracking) Model");
    splash.setObjectName("logo");
    splash.setWindowFlags(Qt::SplashScreen);
    splash.setAlignment(Qt::AlignCenter);
    splash.setMargin(40);
    splash.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      splash.move(screen->geometry().center() - splash.rect().center());
    splash.show();
    QApplication::processEvents();
    platform::WaitCursor hourglass;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.splashMilliseconds);
    while (std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  window->Restore_Window_Placement();
  MainState.FirstResize = true;
  window->layout_timer()->stop();
  window->show();
  QApplication::processEvents();
  // A window that was not activated (no window manager, offscreen) opens the
  // model here; the activation took the path when it came.
  window->open_command_line_model();
  return window;
}

}  // namespace aqtrak
