#pragma once
// The one application object of the views tests' dialogs, made on first use.
#include <QApplication>

namespace aqtrak::test {

inline QApplication& views_app() {
  static int argc = 1;
  static char name[] = "views_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: the pointing device made for the mouse events must
  // not outlive a torn-down application at exit.
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

}  // namespace aqtrak::test
