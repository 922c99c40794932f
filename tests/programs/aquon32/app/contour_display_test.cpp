// The road a user takes to see a layer as contours: the demo model's initial
// heads in the data editor, Options > Environment with contours switched on
// and the default levels restored, and the redrawn worksheet.
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/display/contour_levels.h"
#include "aquon32/display/forms/environment_form.h"
#include "demo_window.h"

namespace {

using ContourDisplay = aq_test::DemoWindowTest;

TEST_F(ContourDisplay, TheDemoModelsInitialHeadsAreShownAsContoursAfterOptionsEnvironment) {
  window->command("Parameters_Starting_heads")->trigger();
  ASSERT_EQ(aq::Editor.EditorMode, 1);
  constexpr std::int32_t kLineColour = 16711680;  // the default ramp of the contour lines
  ASSERT_EQ(aq::Model.COLOR.MinContour, kLineColour);
  const int before = pixels_of(kLineColour);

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
  EXPECT_GT(pixels_of(kLineColour), before + 100);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "demo" / "DEMO.ctr"));

  aq::Contours = aq::ContourState{};
}

}  // namespace
