/*
 * Drives the digitizer's mouse handling with presses, moves and releases, and checks what they
 * leave in the point table, the sheet state and the status texts. A press on a point followed by a
 * move drags it, while a press and release without a move stores a new point. The tests share a
 * fixture that switches the digitizer on, selects layer 1 and installs a scripted Ui. The last
 * test passes texts straight to the value box's routine and then clicks to see the accepted value
 * carried on.
 */
#include "aquon32/worksheet/digitizer.h"

#include <gtest/gtest.h>

#include "platform/scripted_ui.h"
#include "scene_rig.h"

using namespace aq;
using namespace aq::test;

namespace {

class Digitizer : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_ui(&ui);
    rig.base.view.mode = DisplayMode::RealWorld;
    rig.base.view.DrawWindow = {-100, -100, 1000, 1000};
    rig.sheet.DigitizerOn = -1;
    rig.edit.CurrentLayer = 1;
  }
  // The Ui is a member of the fixture, so the global pointer has to be dropped before the fixture
  // is destroyed.
  void TearDown() override { platform::set_ui(nullptr); }
  // No move comes between press and release, so a click never counts as a drag.
  void click(float x, float y, bool ctrl = false) {
    mouse.Left_Press(x, y, ctrl);
    mouse.Left_Release(x, y);
  }

  platform::ScriptedUi ui;
  RecordingCanvas canvas;
  // Declaration order matters: the rig is built on the canvas and the mouse on the rig's scene.
  SceneRig rig{canvas};
  DigitizerMouse mouse{rig.scene};
};

}  // namespace

TEST_F(Digitizer, ClicksAddPointsWithTheLastValueEvenOnAPoint) {
  rig.sheet.DigitizedValue = 7;
  click(10, 10);
  click(11, 11);  // on the first point, without a move: a second point
  ASSERT_EQ(rig.points.count, 2);
  EXPECT_EQ(rig.points.X[2], 11);
  EXPECT_EQ(rig.points.Z[1], 7);
  EXPECT_EQ(rig.points.Z[2], 7);
  EXPECT_EQ(rig.points.Layer[2], 1);
}

TEST_F(Digitizer, CtrlPressErasesAndOnEmptyGroundLeavesTheClickPending) {
  click(10, 10);
  click(50, 50);
  click(10, 10, true);
  EXPECT_EQ(rig.points.count, 1);
  EXPECT_EQ(rig.points.X[1], 50) << "the last point takes the erased slot";
  mouse.Left_Press(200, 200, true);
  EXPECT_EQ(rig.points.count, 1);
  // No release has followed this press, so the click stays pending for the right press below.
  EXPECT_EQ(mouse.DigitizePending, -1);
  // A point is set under the pointer by hand, so that the pending click is what keeps the question
  // from being asked.
  rig.sheet.PointUnderCursor = 1;
  bool asked = false;
  mouse.Right_Press([&] { return asked = true; });
  EXPECT_FALSE(asked) << "right presses do nothing while a click is pending";
}

TEST_F(Digitizer, DragMovesThePointAndKeepsItsLayer) {
  rig.edit.CurrentLayer = 2;
  click(10, 10);
  rig.edit.CurrentLayer = 2;
  // The point at (10, 10) is grabbed slightly off centre, yet it ends exactly at the release
  // position (60, 70), without keeping the offset.
  mouse.Left_Press(11, 9, false);
  mouse.Move(40, 40, true);
  mouse.Move(60, 70, true);
  mouse.Left_Release(60, 70);
  ASSERT_EQ(rig.points.count, 1);
  EXPECT_EQ(rig.points.X[1], 60);
  EXPECT_EQ(rig.points.Y[1], 70);
  EXPECT_EQ(rig.points.Layer[1], 2);
}

TEST_F(Digitizer, ReadOutSeesOnlyTheCurrentLayer) {
  rig.edit.EditorMode = 1;
  rig.sheet.DigitizedValue = 2.5f;
  click(10, 10);
  mouse.Move(10, 12, false);
  EXPECT_EQ(rig.sheet.PointUnderCursor, 1);
  // Field 1 shows 1 here, not the stored value 2.5, and dashes once no point of the current layer
  // is near.
  EXPECT_EQ(rig.window.status[1], "1");
  rig.edit.CurrentLayer = 2;
  mouse.Move(10, 12, false);
  EXPECT_EQ(rig.sheet.PointUnderCursor, 0);
  EXPECT_EQ(rig.window.status[1], "---");
  mouse.Right_Press([] { return true; });
  EXPECT_EQ(ui.beeps(), 1) << "no point under the pointer";
}

TEST_F(Digitizer, TheTenThousandthPointIsTheLast) {
  // Raising the count alone is enough: the first click takes the last slot, and the second is
  // refused with a single message.
  rig.points.count = DigitizedPoints::kMaxPoints - 1;
  click(10, 10);
  EXPECT_EQ(rig.points.count, DigitizedPoints::kMaxPoints);
  click(20, 20);
  EXPECT_EQ(rig.points.count, DigitizedPoints::kMaxPoints);
  ASSERT_EQ(ui.logged(platform::UiRecord::Kind::Message).size(), 1u);
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message)[0].text, "The maximum number of digitize points is 10000.");
}

TEST_F(Digitizer, ValueBoxReadsTheLeadingNumber) {
  click(10, 10);
  // Text after the number is ignored, text without a number counts as 0, and a comma is read as
  // the decimal separator.
  const std::pair<const char*, float> cases[] = {{"12.5m", 12.5f}, {"abc", 0}, {"1,5", 1.5f}};
  for (const auto& [text, value] : cases) {
    float next = -1;
    EXPECT_TRUE(Digitize_Value_OK(text, rig.points, 1, next)) << text;
    EXPECT_EQ(rig.points.Z[1], value) << text;
    EXPECT_EQ(next, value);
  }
  float next = 3;
  // 1e39 is beyond the largest single, about 3.4e38, so the text is refused and neither output
  // changes.
  EXPECT_FALSE(Digitize_Value_OK("1e39", rig.points, 1, next));
  EXPECT_EQ(next, 3);
  EXPECT_EQ(rig.points.Z[1], 1.5f) << "a refused value keeps the point's value";
  // Passing the sheet's own value as the output is what makes the following click store 7.
  EXPECT_TRUE(Digitize_Value_OK("7", rig.points, 1, rig.sheet.DigitizedValue));
  click(100, 100);
  EXPECT_EQ(rig.points.Z[2], 7) << "the next point takes the accepted value";
}
