// aqtrak: the pathline program.
#include <QApplication>
#include <QStringList>

#include "aqtrak32/app/startup.h"
#include "aqtrak32/views/forms/main_window.h"
#include "platform/cp1252.h"
#include "platform_widgets/qt_ui.h"
#include "platform/program_start.h"

int main(int argc, char** argv) {
  platform::Init_Program();
  QApplication app(argc, argv);
  platform::QtUi ui;
  platform::set_ui(&ui);
  // The command line is one model path; arguments split at blanks are one
  // text again.
  const QStringList arguments = app.arguments().mid(1);
  aqtrak::PathlineStartup options;
  options.programFolder = QCoreApplication::applicationDirPath().toStdString();
  auto window = aqtrak::Run_Pathline_Program(platform::to_cp1252(arguments.join(' ')), options);
  ui.set_parent(window.get());
  return app.exec();
}
