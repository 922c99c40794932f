// The roads a user takes to see a layer as contours: the demo model's
// initial heads, or the heads of a run brought in through Tools >
// Presentation, in the data editor, Options > Environment with contours
// switched on and the default levels restored, and the redrawn worksheet.
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <functional>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/display/contour_levels.h"
#include "aquon32/display/forms/environment_form.h"
#include "demo_window.h"
#include "support/result_files/result_file_writer.h"

namespace {

class ContourDisplay : public aq_test::DemoWindowTest {
 protected:
  static constexpr std::int32_t kLineColour = 16711680;  // the default ramp of the contour lines

  // Options > Environment: contours visible, drawn as lines, the default
  // levels for the values shown.
  void switch_contours_on() {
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
  }
  void TearDown() override {
    aq::Contours = aq::ContourState{};
    DemoWindowTest::TearDown();
  }
};

TEST_F(ContourDisplay, TheDemoModelsInitialHeadsAreShownAsContoursAfterOptionsEnvironment) {
  window->command("Parameters_Starting_heads")->trigger();
  ASSERT_EQ(aq::Editor.EditorMode, 1);
  ASSERT_EQ(aq::Model.COLOR.MinContour, kLineColour);
  const int before = pixels_of(kLineColour);

  switch_contours_on();
  EXPECT_EQ(aq::Contours.ContourVisible, -1);
  // Heads of 15 m along the fixed-head edge and 18 m elsewhere: the levels
  // between them run between the first two columns.
  EXPECT_GT(pixels_of(kLineColour), before + 100);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "demo" / "DEMO.ctr"));
}

// The heads a run left in the model folder: Tools > Presentation opens the
// presentation values in the data editor, Value > Results Extractor reads
// the heads and Apply puts them into the layer, and Options > Environment
// draws them as contours.
TEST_F(ContourDisplay, TheHeadsOfARunAreContouredThroughToolsPresentation) {
  const int ncol = aq::Model.Record.NCOL, nrow = aq::Model.Record.NROW, nlay = aq::Model.Record.NLAY;
  {
    std::ofstream out(dir.path() / "demo" / "heads.dat", std::ios::binary);
    aqtest::ResultFileWriter w(out, 1);
    for (int k = 1; k <= nlay; ++k) {
      std::vector<float> v;
      for (int r = 1; r <= nrow; ++r)
        for (int c = 1; c <= ncol; ++c) v.push_back(100.0f - float(c));  // falling to the right
      w.layer_record(1, 1, 1, 1, "            HEAD", ncol, nrow, k, v);
    }
  }
  window->command("Tools_presentation")->trigger();
  ASSERT_EQ(aq::Editor.EditorMode, 1);
  ASSERT_EQ(aq::Editor.CurrentDataType, 83);
  const int before = pixels_of(kLineColour);

  bool read = false;
  QTimer::singleShot(0, [&read] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Results Extractor");
    for (const char* button : {"Extractor_Button_1", "Command1", "Extractor_Button_0"}) {  // Read, Apply, Close
      auto* b = d->findChild<QPushButton*>(button);
      ASSERT_NE(b, nullptr) << button;
      ASSERT_TRUE(b->isVisible() && b->isEnabled()) << button;
      b->click();
    }
    read = true;
  });
  window->command("Values_Results_Extractor")->trigger();
  ASSERT_TRUE(read);
  EXPECT_EQ(aq::Editor.LayerValues(1, 1, 1), 99.0f);
  EXPECT_EQ(aq::Editor.LayerValues(1, nrow, ncol), 100.0f - float(ncol));

  switch_contours_on();
  // A level between each two columns: lines down the whole worksheet.
  EXPECT_GT(pixels_of(kLineColour), before + 100);
}

}  // namespace
