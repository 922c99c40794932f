// AQFGN: the field generator front end. Started by the main program with the
// model file as its only argument; asks the random field parameters and runs
// aquonmc in the model folder.
#include <QApplication>
#include <filesystem>

#include "aqrun/batch_launch.h"
#include "aquon32/AQFGN/frontend/field_generator_form.h"
#include "platform/cp1252.h"
#include "platform_widgets/qt_ui.h"
#include "platform/program_start.h"

int main(int argc, char** argv) {
  platform::Init_Program();
  QApplication app(argc, argv);
  platform::QtUi ui;
  platform::set_ui(&ui);
  platform::Install_Batch_Runner(QCoreApplication::applicationDirPath().toStdString());
  std::filesystem::path model;
  if (argc > 1) model = argv[1];
  aqfgn::FieldGeneratorForm form(model);
  ui.set_parent(&form);
  form.show();
  return app.exec();
}
