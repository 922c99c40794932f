// The road through File > Animation: the demo model's presentation layer in
// the data editor, a head file of two saved time steps, frames made into a folder of
// their own and played until Esc, and the worksheet as it was before.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <fstream>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/time_table.h"
#include "aquon32/display/animation.h"
#include "aquon32/display/forms/animation_form.h"
#include "demo_window.h"
#include "platform/files.h"
#include "support/result_files/result_file_writer.h"

namespace {

class AnimationRoad : public aq_test::DemoWindowTest {
 protected:
  // The player outlives the window: a test that failed before its Esc must
  // not leave it playing into the next.
  void TearDown() override {
    if (window && !window->status_edit(4)->isHidden()) QTest::keyClick(window.get(), Qt::Key_Escape);
    DemoWindowTest::TearDown();
  }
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
  // A head file of every time step of a first stress period made of that
  // many steps: one frame a step.
  void write_step_heads(int steps) {
    aq::Times.NSTP[1] = float(steps);
    const int ncol = aq::Model.Record.NCOL, nrow = aq::Model.Record.NROW;
    std::ofstream out(aq::CurrentModel.ModelFolder / "heads.dat", std::ios::binary);
    aqtest::ResultFileWriter w(out, 1);
    for (int s = 1; s <= steps; ++s)
      w.layer_record(s, 1, 1, float(s), "            HEAD", ncol, nrow, 1,
                     std::vector<float>(std::size_t(ncol * nrow), 10.0f * float(s)));
  }
  // File > Animation, making frames <base>.<n> of the heads of layer 1.
  void animate(const std::string& base) {
    ASSERT_TRUE(window->command("file_animation")->isEnabled());
    QTimer::singleShot(0, [&] {
      auto* d = dynamic_cast<aq::forms::Animation*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      d->Label5()->setText(QString::fromStdString(base));
      d->findChild<QPushButton*>("OK")->click();
    });
    window->command("file_animation")->trigger();
  }
  // A folder of its own for the frames; their base.
  std::string frame_base() {
    const std::filesystem::path frames = dir.path() / "frames";
    std::filesystem::create_directories(frames);
    return (frames / "plume").string();
  }
  // The messages about frames that could not be written (the demo's
  // contours are off, so the frames question comes first and is answered
  // Yes).
  std::vector<std::string> frame_messages() const {
    std::vector<std::string> texts;
    for (const auto& box : ui.logged(platform::UiRecord::Kind::Message))
      if (box.text.rfind("The frame ", 0) == 0) texts.push_back(box.text);
    return texts;
  }
  // Esc on the window ends the play and shows the status bar as before.
  void stop_the_play() {
    EXPECT_EQ(window->status_edit(4)->text(), "Animation; Press ESC to Break");
    EXPECT_TRUE(window->status_edit(4)->isVisible());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->status_edit(4)->isVisible());
  }
};

TEST_F(AnimationRoad, FramesAreMadePlayedAndTheWorksheetComesBackAsItWas) {
  ASSERT_TRUE(window->command("Tools_presentation")->isEnabled());
  window->command("Tools_presentation")->trigger();
  ASSERT_EQ(aq::Editor.EditorMode, 1);
  const int records = write_heads();
  const auto period = aq::Editor.CurrentPeriod;
  const auto values = aq::Editor.LayerValues.values;
  const std::string base = frame_base();
  animate(base);
  EXPECT_EQ(aq::Count_Frames(base), records);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->value_display(0)->text() == QString(" %1").arg(records); }, 10000));
  stop_the_play();
  EXPECT_EQ(aq::Editor.CurrentPeriod, period);
  EXPECT_EQ(aq::Editor.LayerValues.values, values);
}

// A frame that cannot be written (a full disk) ends the frame making with a
// message: no later frame is made past the gap, and the play shows the
// frames before it.
TEST_F(AnimationRoad, AFrameThatCannotBeWrittenEndsTheFrameMaking) {
  window->command("Tools_presentation")->trigger();
  write_step_heads(3);
  const std::string base = frame_base();
  const std::filesystem::path second = aq::Frame_Path(base, 2);
  platform::set_file_write_fault([&](const std::filesystem::path& file) { return file == second ? ENOSPC : 0; });
  animate(base);
  platform::set_file_write_fault(nullptr);
  EXPECT_EQ(aq::Count_Frames(base), 1);
  EXPECT_FALSE(std::filesystem::exists(aq::Frame_Path(base, 3)));
  EXPECT_EQ(frame_messages(),
            (std::vector<std::string>{"The frame " + second.string() + " could not be written; the animation ends before it."}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->value_display(0)->text() == " 1"; }, 10000));
  stop_the_play();
}

// Esc pressed on the worksheet while the frames are made stops the making
// after the frame it came at; the frames made are played until the next Esc.
TEST_F(AnimationRoad, EscOnTheWindowStopsTheFrameMakingAndThenThePlay) {
  window->command("Tools_presentation")->trigger();
  write_step_heads(3);
  const std::string base = frame_base();
  // The key waits in the queue while the first frame is drawn under the
  // hourglass, as one typed during the making does.
  auto redraw = window->hooks.redraw_all;
  bool pressed = false;
  window->hooks.redraw_all = [&, redraw](int how) {
    redraw(how);
    const QCursor* cursor = QGuiApplication::overrideCursor();
    if (pressed || !cursor || cursor->shape() != Qt::WaitCursor) return;
    QCoreApplication::postEvent(window->worksheet(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    pressed = true;
  };
  animate(base);
  window->hooks.redraw_all = redraw;
  EXPECT_TRUE(pressed);
  EXPECT_EQ(aq::Count_Frames(base), 1);
  EXPECT_TRUE(frame_messages().empty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->value_display(0)->text() == " 1"; }, 10000));
  stop_the_play();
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
