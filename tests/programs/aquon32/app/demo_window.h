#pragma once
// The main window started on the demo model in a temporary folder, with a
// scripted Ui, for the tests that walk a user's road through the menus.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "aquon32/app/startup.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/demo/demo_model.h"
#include "aquon32/worksheet/forms/main_window.h"
#include "aquon32/worksheet/forms/worksheet_picture.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/platform/qt_app.h"

namespace aq_test {

class DemoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app<QApplication>();
    setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
    platform::set_ui(&ui);
    aq::CurrentModel = {};
    ASSERT_EQ(aq::Write_Demo_Model(dir.path() / "demo"), "");
    aq::StartupOptions options;
    options.programFolder = dir.path();
    options.splashMilliseconds = 0;
    window = aq::Main((dir.path() / "demo" / "DEMO.aq5").string(), options);
  }
  void TearDown() override {
    window.reset();
    platform::set_ui(nullptr);
    aq::CurrentModel = {};
  }

  // How many pixels of the worksheet show the colour.
  int pixels_of(std::int32_t colour) {
    aq::ImageCanvas& canvas = window->worksheet()->canvas();
    int n = 0;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x)
        if (canvas.screen_pixel(x, y) == colour) ++n;
    return n;
  }

  TempDir dir;
  platform::ScriptedUi ui;
  std::unique_ptr<aq::aquon> window;
};

}  // namespace aq_test
