// aq5: the main program.
#include <QApplication>
#include <QStringList>

#include "aquon32/app/startup.h"
#include "aquon32/worksheet/forms/main_window.h"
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
  aq::StartupOptions options;
  options.programFolder = QCoreApplication::applicationDirPath().toStdString();
  auto window = aq::Main(platform::to_cp1252(arguments.join(' ')), options);
  ui.set_parent(window.get());
  return app.exec();
}
