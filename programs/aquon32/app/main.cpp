#include <QApplication>
#include <QMainWindow>

#include "aquon32/core/program_identity.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QString::fromStdString(aq::Main_Window_Caption("")));
  window.resize(800, 600);
  window.show();
  return app.exec();
}
