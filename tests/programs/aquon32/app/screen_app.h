#pragma once
// The application on one offscreen screen of a given size. The size is fixed
// when the Qt application starts, so a test program has one screen size.
#include <QApplication>
#include <QByteArray>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "programs/platform/qt_app.h"

namespace aq_test {

inline void app_on_screen(const std::string& name, int width, int height) {
  static const bool started = [&] {
    namespace fs = std::filesystem;
    const fs::path config = fs::temp_directory_path() / ("aq_" + name + "_" + std::to_string(::getpid()) + ".json");
    std::ofstream(config) << R"({"screens": [{"name": ")" << name << R"(", "x": 0, "y": 0, "width": )" << width
                          << R"(, "height": )" << height << "}]}";
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray::fromStdString(config.string()));
    qt_app<QApplication>();
    fs::remove(config);
    return true;
  }();
  (void)started;
}

}  // namespace aq_test
