#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <vector>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/display/contour_levels.h"
#include "aquon32/display/animation.h"
#include "aquon32/display/forms/animation_form.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"

using namespace aq;
using namespace aq::forms;

namespace {

class AnimationFormTest : public aq_test::FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    PlannedAnimation = AnimationPlan{};
    Editor = EditSession{};
    // Contour lines on: the frames show the changing values.
    Contours = ContourState{};
    Contours.ContourVisible = -1;
    Model.GRID_APPEARANCE.Contour_lines = 1;
    Model.GRID_APPEARANCE.Fill_CONTOURS = 0;
    frames = dir / "frames";
    std::filesystem::create_directories(frames);
  }
  void TearDown() override {
    Editor = EditSession{};
    Contours = ContourState{};
    Model.GRID_APPEARANCE = GridAppearanceSettings{};
    FormFixture::TearDown();
  }
  void frame(int n) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(n, 0, 0));
    ASSERT_TRUE(image.save(QString::fromStdString(Frame_Path((frames / "plume").string(), n).string()), "BMP"));
  }
  std::filesystem::path frames;
};

TEST_F(AnimationFormTest, OkAsksBeforeOldFramesGoAndNoKeepsThem) {
  std::ofstream(CurrentModel.ModelFolder / "heads.dat") << "";
  for (int n = 1; n <= 9; ++n) frame(n);
  std::ofstream(frames / "plume.txt") << "notes";
  Animation d;
  EXPECT_EQ(d.ValueEdit()->text(), " .3");
  d.Label5()->setText(QString::fromStdString((frames / "plume").string()));
  ui.queue_answer(platform::Answer::No);
  aq_test::click(d, "OK");
  EXPECT_EQ(Dialogs.DialogCancelled, -1);
  EXPECT_EQ(Count_Frames((frames / "plume").string()), 9);
  ui.queue_answer(platform::Answer::Yes);
  Editor.CurrentLayer = 3;
  aq_test::click(d, "OK");
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  EXPECT_EQ(Count_Frames((frames / "plume").string()), 0);
  EXPECT_TRUE(std::filesystem::exists(frames / "plume.txt"));
  EXPECT_EQ(PlannedAnimation.Layer, 3);
  EXPECT_EQ(PlannedAnimation.FrameBase, (frames / "plume").string());
  EXPECT_FLOAT_EQ(PlannedAnimation.DisplayTime, 0.3f);
}

// Without contours every frame would be the same picture: OK says so before
// any frame is made or deleted, and No keeps the dialog open.
TEST_F(AnimationFormTest, OkSaysThatContoursAreOffBeforeFramesAreMade) {
  std::ofstream(CurrentModel.ModelFolder / "heads.dat") << "";
  frame(1);
  struct Case {
    std::int16_t visible, lines, fill;
    bool asked;
  };
  const Case cases[] = {{0, 1, 1, true}, {-1, 0, 0, true}, {-1, 1, 0, false}, {-1, 0, 1, false}};
  for (const Case& c : cases) {
    Contours.ContourVisible = c.visible;
    Model.GRID_APPEARANCE.Contour_lines = c.lines;
    Model.GRID_APPEARANCE.Fill_CONTOURS = c.fill;
    ui.clear_log();
    Animation d;
    d.Label5()->setText(QString::fromStdString((frames / "plume").string()));
    ui.queue_answer(platform::Answer::No);
    aq_test::click(d, "OK");
    const auto asked = ui.logged(platform::UiRecord::Kind::Message);
    ASSERT_EQ(asked.size(), 1u);
    const bool contours = asked[0].text.rfind("Contours are switched off", 0) == 0;
    EXPECT_EQ(contours, c.asked) << c.visible << c.lines << c.fill;
    EXPECT_EQ(Dialogs.DialogCancelled, -1);
    EXPECT_EQ(Count_Frames((frames / "plume").string()), 1);
  }
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message)[0].text,
            "There are files(s) with the same base name in the selected folder, e.g. plume.1 Delete the existing "
            "files?");
  // Yes makes the frames all the same.
  Contours.ContourVisible = 0;
  Animation d;
  d.Label5()->setText(QString::fromStdString((frames / "plume").string()));
  ui.clear_log();
  ui.queue_answer(platform::Answer::Yes);
  ui.queue_answer(platform::Answer::Yes);
  aq_test::click(d, "OK");
  const auto asked = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text,
            "Contours are switched off (Options > Environment, Contours): all frames will look the same. Make the "
            "frames anyway?");
  EXPECT_EQ(asked[0].buttons, platform::Buttons::YesNo);
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  EXPECT_EQ(PlannedAnimation.CreateFrames, 1);
}

// New frames may not go into the model folder: the frame file dialog starts
// outside it, and a file chosen there is refused at once with the dialog
// opened again. The dialog names a file that need not exist yet, in a
// folder that must.
TEST_F(AnimationFormTest, TheFrameFileDialogStartsOutsideTheModelFolderAndRefusesIt) {
  std::ofstream(CurrentModel.ModelFolder / "heads.dat") << "";
  Animation d;
  d.show();
  auto* open = d.findChild<QToolButton*>("LoadMatrixOpenFile");
  ui.queue_file(platform::FileChoice{CurrentModel.ModelFolder / "plume.bmp"});
  ui.queue_file(platform::FileChoice{dir / "nowhere" / "plume.bmp"});
  ui.queue_file(platform::FileChoice{frames / "plume.bmp"});
  QTest::mouseClick(open, Qt::LeftButton);
  const auto dialogs = ui.logged(platform::UiRecord::Kind::OpenFile);
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].title, "Save File");
  EXPECT_EQ(dialogs[0].folder, dir.path().parent_path().string());
  EXPECT_EQ(dialogs[0].result, (CurrentModel.ModelFolder / "plume.bmp").string());
  const auto refused = ui.logged(platform::UiRecord::Kind::Refused);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].result, (dir / "nowhere" / "plume.bmp").string());
  EXPECT_EQ(dialogs[1].result, (frames / "plume.bmp").string());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "File(s) for the animation cannot be saved in the same folder containing the model data.");
  EXPECT_EQ(d.Label5()->text().toStdString(), (frames / "plume").string());
  aq_test::click(d, "OK");
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  EXPECT_EQ(messages().size(), 1u);

  // The next choice starts where the frames went; frames only played may
  // come from anywhere.
  ui.clear_log();
  d.show();
  d.Check1()->setChecked(false);
  ui.queue_file(platform::FileChoice{CurrentModel.ModelFolder / "old.bmp"});
  QTest::mouseClick(open, Qt::LeftButton);
  ASSERT_EQ(ui.logged(platform::UiRecord::Kind::OpenFile).size(), 1u);
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::OpenFile)[0].folder, frames.string());
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(d.Label5()->text().toStdString(), (CurrentModel.ModelFolder / "old").string());

  // Frames last taken from the model folder do not send the next choice
  // there: it starts outside the model folder again, for the dialog's box
  // and for the frames of the last animation alike.
  for (const bool planned : {false, true}) {
    SCOPED_TRACE(planned);
    ui.clear_log();
    if (planned) {
      PlannedAnimation.FrameBase = (CurrentModel.ModelFolder / "old").string();
      d.Label5()->setText(kNoFrameFile);
    }
    ui.queue_file(platform::FileChoice{frames / "plume.bmp"});
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_EQ(ui.logged(platform::UiRecord::Kind::OpenFile).size(), 1u);
    EXPECT_EQ(ui.logged(platform::UiRecord::Kind::OpenFile)[0].folder, dir.path().parent_path().string());
    d.Label5()->setText(QString::fromStdString((CurrentModel.ModelFolder / "old").string()));
  }
}

TEST_F(AnimationFormTest, ThePlayerShowsTheFramesThatExistOnItsTimerUntilEsc) {
  for (int n : {1, 2, 10}) frame(n);
  std::ofstream(frames / "plume.bmp") << "not a frame";
  std::vector<int> shown;
  int ended = 0;
  FramePlayer player((frames / "plume").string(), 0.1f, [&](const QImage&, int n) { shown.push_back(n); },
                     [&] { ++ended; });
  player.start();
  EXPECT_EQ(player.frame_count(), 10);
  ASSERT_EQ(shown, (std::vector<int>{1}));  // the first at once, the next after the display time
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() >= 4; }, 10000));
  EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 4), (std::vector<int>{1, 2, 10, 1}));
  // Input other than Esc is swallowed while the frames play.
  QLineEdit box;
  QTest::keyClick(&box, Qt::Key_A);
  EXPECT_EQ(box.text(), "");
  EXPECT_TRUE(player.playing());
  QTest::keyClick(&box, Qt::Key_Escape);
  EXPECT_FALSE(player.playing());
  EXPECT_EQ(ended, 1);
  const std::size_t after = shown.size();
  QTest::qWait(250);
  EXPECT_EQ(shown.size(), after);
  QTest::keyClick(&box, Qt::Key_A);
  EXPECT_EQ(box.text(), "a");
}

}  // namespace
