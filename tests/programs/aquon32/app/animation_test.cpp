// The road through File > Animation: the demo model's presentation layer in
// the data editor, a head file of two saved time steps, frames made into a folder of
// their own and played until Esc, and the worksheet as it was before.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/time_table.h"
#include "aquon32/display/animation.h"
#include "aquon32/display/forms/animation_form.h"
#include "demo_window.h"
#include "support/result_files/result_file_writer.h"

namespace {

class AnimationRoad : public aq_test::DemoWindowTest {
 protected:
  // A head file of the last time step of each of the first two stress
  // periods; the number of its records.
  int write_heads() {
    const int ncol = aq::Model.Record.NCOL, nrow = aq::Model.Record.NROW;
    int records = 0;
    std::ofstream out(aq::CurrentModel.ModelFolder / "heads.dat", std::ios::binary);
    aqtest::ResultFileWriter w(out, 1);
    for (int k = 1; k <= std::min<int>(aq::Model.Record.NPER, 2); ++k) {
      const std::vector<float> heads(std::size_t(ncol * nrow), 10.0f * float(k));
      const int last = static_cast<int>(aq::Times.NSTP[std::size_t(k)]);
      w.layer_record(last, k, 1, float(k), "            HEAD", ncol, nrow, 1, heads);
      ++records;
    }
    return records;
  }
};

TEST_F(AnimationRoad, FramesAreMadePlayedAndTheWorksheetComesBackAsItWas) {
  ASSERT_TRUE(window->command("Tools_presentation")->isEnabled());
  window->command("Tools_presentation")->trigger();
  ASSERT_EQ(aq::Editor.EditorMode, 1);
  const int records = write_heads();
  const auto period = aq::Editor.CurrentPeriod;
  const auto values = aq::Editor.LayerValues.values;
  const std::filesystem::path frames = dir.path() / "frames";
  std::filesystem::create_directories(frames);
  const std::string base = (frames / "plume").string();
  ASSERT_TRUE(window->command("file_animation")->isEnabled());
  QTimer::singleShot(0, [&] {
    auto* d = dynamic_cast<aq::forms::Animation*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->Label5()->setText(QString::fromStdString(base));
    d->findChild<QPushButton*>("OK")->click();
  });
  window->command("file_animation")->trigger();
  EXPECT_EQ(aq::Count_Frames(base), records);
  EXPECT_EQ(window->status_edit(4)->text(), "Animation; Press ESC to Break");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->value_display(0)->text() == QString(" %1").arg(records); }, 10000));
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_FALSE(window->status_edit(4)->isVisible());
  EXPECT_EQ(aq::Editor.CurrentPeriod, period);
  EXPECT_EQ(aq::Editor.LayerValues.values, values);
}

// Leaving the editor switches the contours off for the animation's question
// as it does for Options > Environment: frames that would all look the same
// are asked about again.
TEST_F(AnimationRoad, LeavingTheEditorSwitchesTheContoursOffForTheFramesQuestionToo) {
  window->command("Tools_presentation")->trigger();
  ASSERT_EQ(aq::Editor.EditorMode, 1);
  // Contours on, as the environment options leave them.
  aq::Contours.ContourVisible = -1;
  aq::Model.GRID_APPEARANCE.CONTOURS = -1;
  aq::Model.GRID_APPEARANCE.Contour_lines = 1;
  ASSERT_FALSE(aq::Contours_Off_Question(aq::Contours, aq::Model.GRID_APPEARANCE));
  ui.queue_answer(platform::Answer::No);
  window->command("File_Leave_Editor")->trigger();
  ASSERT_EQ(aq::Editor.EditorMode, -1);
  EXPECT_EQ(aq::Model.GRID_APPEARANCE.CONTOURS, 0);
  EXPECT_EQ(aq::Contours.ContourVisible, 0);

  window->command("Tools_presentation")->trigger();
  write_heads();
  const std::filesystem::path frames = dir.path() / "frames";
  std::filesystem::create_directories(frames);
  QTimer::singleShot(0, [&] {
    auto* d = dynamic_cast<aq::forms::Animation*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->Label5()->setText(QString::fromStdString((frames / "plume").string()));
    d->findChild<QPushButton*>("OK")->click();
    if (d->isVisible()) d->reject();  // the question was answered No
  });
  ui.queue_answer(platform::Answer::No);
  window->command("file_animation")->trigger();
  const auto boxes = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text.rfind("Contours are switched off", 0), 0u) << boxes.back().text;
  aq::Contours = aq::ContourState{};
}

}  // namespace
