// AQFLD: the field interpolator. Started by the main program with the model
// file as its argument; turns scattered measurements into a value for every
// cell of the model's grid through one of the four interpolation engines.
#include <QApplication>
#include <QWidget>
#include <string>

#include "aqrun/batch_launch.h"
#include "aquon32/AQFLD/frontend/forms/interpolator_form.h"
#include "platform_widgets/qt_ui.h"
#include "platform_widgets/single_instance.h"
#include "platform/program_start.h"

int main(int argc, char** argv) {
  platform::Init_Program();
  QApplication app(argc, argv);
  // A second start brings the running interpolator and its dialog forward.
  if (platform::Activate_Previous_Instance(aqfld::kProgramTitle) == 0) return 0;
  platform::InstanceRegistration registration(aqfld::kProgramTitle, [] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && (window->windowTitle() == aqfld::kProgramTitle || window->windowTitle() == "Variogram")) {
        window->showNormal();
        window->raise();
        window->activateWindow();
      }
  });
  platform::QtUi ui;
  platform::set_ui(&ui);
  const std::string program_folder = QCoreApplication::applicationDirPath().toStdString();
  platform::Install_Batch_Runner(program_folder);
  // The whole command line is the model path.
  std::string command_line;
  for (int k = 1; k < argc; ++k) command_line += (k > 1 ? " " : "") + std::string(argv[k]);
  aqfld::InterpolatorForm form(command_line, program_folder);
  ui.set_parent(&form);
  form.show();
  return app.exec();
}
