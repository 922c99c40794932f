#pragma once
// The one Qt application object of a test process (QGuiApplication or
// QApplication), created on first use, on the offscreen platform unless the
// environment names another.
#include <QtGlobal>

template <typename App>
App& qt_app() {
  static int argc = 1;
  static char name[] = "aq_tests";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static App* instance = new App(argc, argv);
  return *instance;
}
