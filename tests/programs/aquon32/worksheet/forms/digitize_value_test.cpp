// The Digitize Value box offscreen: it shows the point's value, OK stores
// the leading number into the point and the value of the points to come, a
// number beyond the single range beeps and keeps the box open, Cancel
// changes nothing.
#include "aquon32/worksheet/forms/digitize_value.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "platform/scripted_ui.h"
#include "programs/platform/qt_app.h"

namespace {

class DigitizeValueBox : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app<QApplication>();
    platform::set_ui(&ui);
    points.count = 1;
    points.Z[1] = 4.5f;
  }
  void TearDown() override { platform::set_ui(nullptr); }

  platform::ScriptedUi ui;
  aq::DigitizedPoints points;
  float digitized_value = 0;
};

}  // namespace

TEST_F(DigitizeValueBox, OkStoresTheLeadingNumberAndRefusesOverflow) {
  aq::forms::digitize_value box(points, 1, digitized_value, "Z-Value:");
  auto* edit = box.findChild<QLineEdit*>("ValueEdit");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "4.5");
  edit->setText("1e39");
  box.findChild<QPushButton*>("OK")->click();
  EXPECT_EQ(box.DialogCancelled, -1);
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_EQ(points.Z[1], 4.5f);
  edit->setText("12.5m");
  box.findChild<QPushButton*>("OK")->click();
  EXPECT_EQ(box.DialogCancelled, 0);
  EXPECT_EQ(points.Z[1], 12.5f);
  EXPECT_EQ(digitized_value, 12.5f);
}

TEST_F(DigitizeValueBox, CancelChangesNothing) {
  aq::forms::digitize_value box(points, 1, digitized_value, "Z-Value:");
  box.findChild<QLineEdit*>("ValueEdit")->setText("7");
  box.findChild<QPushButton*>("Cancel")->click();
  EXPECT_EQ(box.DialogCancelled, -1);
  EXPECT_EQ(points.Z[1], 4.5f);
  EXPECT_EQ(digitized_value, 0);
}
