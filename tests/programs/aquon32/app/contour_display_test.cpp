// The road a user takes to see a layer as contours: the demo model's initial
// heads in the data editor, Options > Environment with contours switched on
// and the default levels restored, and the redrawn worksheet.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>

#include "aquon32/app/startup.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/demo/demo_model.h"
#include "aquon32/display/contour_levels.h"
#include "aquon32/display/forms/environment_form.h"
#include "aquon32/worksheet/forms/main_window.h"
#include "aquon32/worksheet/forms/worksheet_picture.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/platform/qt_app.h"

namespace {

int pixels_of(aq::ImageCanvas& canvas, std::int32_t colour) {
  int n = 0;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x)
      if (canvas.screen_pixel(x, y) == colour) ++n;
  return n;
}

TEST(ContourDisplay, TheDemoModelsInitialHeadsAreShownAsContoursAfterOptionsEnvironment) {
  qt_app<QApplication>();
  aq_test::TempDir dir;
  setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
  platform::ScriptedUi ui;
  platform::set_ui(&ui);
  aq::CurrentModel = {};
  ASSERT_EQ(aq::Write_Demo_Model(dir.path() / "demo"), "");
  aq::StartupOptions options;
  options.programFolder = dir.path();
  options.splashMilliseconds = 0;
  auto window = aq::Main((dir.path() / "demo" / "DEMO.aq5").string(), options);

  window->command("Parameters_Starting_heads")->trigger();
  ASSERT_EQ(aq::Editor.EditorMode, 1);
  aq::ImageCanvas& canvas = window->worksheet()->canvas();
  constexpr std::int32_t kLineColour = 16711680;  // the default ramp of the contour lines
  ASSERT_EQ(aq::Model.COLOR.MinContour, kLineColour);
  const int before = pixels_of(canvas, kLineColour);

  ASSERT_TRUE(window->command("options_environment")->isEnabled());
  bool seen = false;
  QTimer::singleShot(0, [&seen] {
    auto* d = dynamic_cast<aq::forms::Environment_options*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    seen = true;
    d->check("Contour_Visible")->setChecked(true);
    d->check("display_contour_line")->setChecked(true);
    d->Command1(2)->click();  // Restore Defaults: the levels coloured by the ramps
    d->ok();
  });
  window->command("options_environment")->trigger();
  ASSERT_TRUE(seen);
  EXPECT_EQ(aq::Contours.ContourVisible, -1);
  // Heads of 15 m along the fixed-head edge and 18 m elsewhere: the levels
  // between them run between the first two columns.
  EXPECT_GT(pixels_of(canvas, kLineColour), before + 100);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "demo" / "DEMO.ctr"));

  aq::Contours = aq::ContourState{};
  window.reset();
  platform::set_ui(nullptr);
  aq::CurrentModel = {};
}

}  // namespace
