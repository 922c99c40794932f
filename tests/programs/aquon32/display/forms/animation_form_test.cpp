#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <fstream>
#include <vector>

#include "aquon32/core/edit_session.h"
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
    frames = dir / "frames";
    std::filesystem::create_directories(frames);
  }
  void TearDown() override {
    Editor = EditSession{};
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
