/*
 * Runs the time properties and placement dialogs from code: tests fill child widgets found by
 * their object names, then click a button or call accept_values(), and compare Track, the TIME
 * keys of the model file and the messages recorded by the fixture. The time dialog takes its
 * contents from Track when it is built, so a test sets Track first and builds another dialog to
 * see a changed state. The unit conversion and the layer colour ramp are also called directly.
 */
#include "aqtrak32/tracking/time_properties.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "aqtrak32/tracking/forms/placement_dialog.h"
#include "aqtrak32/tracking/forms/time_properties_dialog.h"
#include "aqtrak32/tracking/pathline_settings.h"
#include "programs/aqtrak32/tracking/track_fixture.h"

namespace aqtrak::test {
namespace {

// Qt allows one application object in a process, and it must exist before the first widget. It
// keeps references to argc and argv, which are static here so that they live as long as it does.
QApplication& app() {
  static int argc = 1;
  static char name[] = "tracking_tests";
  static char* argv[] = {name, nullptr};
  static QApplication a(argc, argv);
  return a;
}

class TimePropertiesTest : public TrackFixture {
 protected:
  void SetUp() override {
    TrackFixture::SetUp();
    app();
    Track.ModelSettingsPath = model_path();
    Track.Record.NLAY = 3;
    Track.Time.NPER = 2;
    // Periods count from 1, so entry 0 is a filler. Period 1 has one time step and period 2 has
    // four.
    Track.Time.PERLEN = {0, 10, 10};
    Track.Time.NSTP = {0, 1, 4};
    Track.Time.TSMULT = {0, 1, 1};
    Track.Time.ITMUNI = 4;  // days
    Track.Time.TrackingTimeUnit = 5;
    // The length is held in the model's unit, days, while the dialog shows it in the tracking
    // unit, years: 365.25 days appear as 1.
    Track.Time.StepLength = 365.25;
  }
  template <class W>
  W* child(QWidget& w, const char* name) {
    W* c = w.findChild<W*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  std::string value(const std::string& k) { return platform::Profile_Get_String("TIME", k, "<missing>", 100, model_path()); }
};

TEST_F(TimePropertiesTest, UnitsConvertForDisplayAndBack) {
  EXPECT_DOUBLE_EQ(Convert_Time_Unit(5, 1), 31557600);
  EXPECT_DOUBLE_EQ(Convert_Time_Unit(5, 3), 8766);
  EXPECT_DOUBLE_EQ(Convert_Time_Unit(4, 5), 1 / 365.25);
  // A unit of 0 on either side gives the factor 1, which leaves a number as it is.
  EXPECT_DOUBLE_EQ(Convert_Time_Unit(0, 3), 1);
  EXPECT_DOUBLE_EQ(Convert_Time_Unit(3, 0), 1);

  forms::TimePropertiesDialog dialog(Track);
  QLineEdit* length = child<QLineEdit>(dialog, "Step_length");
  EXPECT_EQ(length->text(), " 1");
  // The index in the box is the unit's code, here 3 for hours. The text is converted at once, from
  // 1 year to 8766 hours.
  child<QComboBox>(dialog, "time_unit")->setCurrentIndex(3);
  EXPECT_EQ(length->text(), " 8766");
  child<QPushButton>(dialog, "OK")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Accepting turns the 8766 hours back into days, so a change of unit alone leaves the stored
  // length as it was.
  EXPECT_DOUBLE_EQ(Track.Time.StepLength, 365.25);
  EXPECT_EQ(Track.Time.TrackingTimeUnit, 3);
  EXPECT_EQ(value("Current UNIT"), "3");
  EXPECT_EQ(value("STEP LENGHT"), "365.25");
}

TEST_F(TimePropertiesTest, UndefinedUnitKeepsTheNumberAndCancelKeepsTheSettings) {
  {
    forms::TimePropertiesDialog dialog(Track);
    child<QComboBox>(dialog, "time_unit")->setCurrentIndex(3);
    child<QPushButton>(dialog, "Cancel")->click();
  }
  EXPECT_EQ(Track.Time.TrackingTimeUnit, 5);
  EXPECT_DOUBLE_EQ(Track.Time.StepLength, 365.25);
  forms::TimePropertiesDialog dialog(Track);
  child<QComboBox>(dialog, "time_unit")->setCurrentIndex(0);
  EXPECT_EQ(child<QLineEdit>(dialog, "Step_length")->text(), " 1");
  ASSERT_TRUE(dialog.accept_values());
  EXPECT_EQ(Track.Time.TrackingTimeUnit, 0);
  // With no unit to convert from, the number shown is stored as it stands: 1 replaces the 365.25.
  EXPECT_DOUBLE_EQ(Track.Time.StepLength, 1);
}

TEST_F(TimePropertiesTest, BoxesAreCheckedInTheirOrder) {
  // Each case spoils one box and expects one message. The limit for the time step is that of the
  // period entered, so 5 is refused against the single step of period 1. The two blanks before a
  // limit belong to the text, and 3000000000 lies above the largest 32-bit integer.
  const struct {
    const char* box;
    const char* text;
    std::string message;
  } cases[] = {
      {"Stress_period", "0", "Please enter an integer between 1 and  2"},
      {"Stress_period", "3", "Please enter an integer between 1 and  2"},
      {"time_step", "5", "Please enter an integer between 1 and  1"},
      {"Step_length", "-1", "The current step length is negative or zero"},
      {"arrow_size_edit", "0", "Valid range is 1 to 2,147,483,647"},
      {"v_size_Edit", "3000000000", "Valid range is 1 to 2,147,483,647"},
  };
  for (const auto& c : cases) {
    // Messages pile up over the cases, and the comparison below expects this case's alone.
    shown_.clear();
    forms::TimePropertiesDialog dialog(Track);
    child<QLineEdit>(dialog, c.box)->setText(c.text);
    EXPECT_FALSE(dialog.accept_values()) << c.box;
    EXPECT_EQ(shown_.texts(), std::vector<std::string>{c.message}) << c.box;
  }
  // Period 2 has 4 steps; a mark size of 1 and a mark interval of 0 pass.
  forms::TimePropertiesDialog dialog(Track);
  child<QLineEdit>(dialog, "Stress_period")->setText("2");
  child<QLineEdit>(dialog, "time_step")->setText("4");
  child<QLineEdit>(dialog, "arrow_size_edit")->setText("1");
  child<QLineEdit>(dialog, "Mark_interval")->setText("0");
  child<QLineEdit>(dialog, "Step_length")->setText("2,5");  // a decimal comma is the point
  child<QRadioButton>(dialog, "Recharge_assignment_3")->setChecked(true);
  ASSERT_TRUE(dialog.accept_values());
  // 2.5 years are stored as 913.125 days.
  EXPECT_DOUBLE_EQ(Track.Time.StepLength,
                   Convert_Time(2.5, Track.Time.TrackingTimeUnit, Track.Time.ITMUNI));
  EXPECT_EQ(Track.KPER, 2);
  EXPECT_EQ(Track.KSTP, 4);
  EXPECT_EQ(Track.Time.MarkSizePlan, 1);
  // An interval of 0 is accepted but stored as 1.
  EXPECT_DOUBLE_EQ(Track.Time.MarkInterval, 1);
  EXPECT_EQ(Track.Flux.RechargeAssignment, 3);
}

TEST_F(TimePropertiesTest, OneTimeStepAllowsFlowlinesOnly) {
  Track.Time.NPER = 1;
  Track.Time.NSTP = {0, 1};
  // A mode the single time step does not allow: the dialog opens with the other option checked,
  // and accepting puts the mode back to 1.
  Track.Settings.TrackingMode = 2;
  forms::TimePropertiesDialog dialog(Track);
  EXPECT_FALSE(child<QRadioButton>(dialog, "simulation_mode_option_1")->isEnabled());
  EXPECT_TRUE(child<QRadioButton>(dialog, "simulation_mode_option_0")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(dialog, "particle_stop_option_1")->isEnabled());
  ASSERT_TRUE(dialog.accept_values());
  EXPECT_EQ(Track.Settings.TrackingMode, 1);

  Track.Time.NPER = 2;
  Track.Time.NSTP = {0, 1, 4};
  // Built after the times were changed, since the first dialog was set up for a single step.
  forms::TimePropertiesDialog transient(Track);
  child<QRadioButton>(transient, "simulation_mode_option_1")->setChecked(true);
  EXPECT_TRUE(child<QCheckBox>(transient, "particle_stop_option_1")->isEnabled());
}

TEST_F(TimePropertiesTest, LayerColourRamp) {
  // Entry 0 is a filler, as layers count from 1. Each colour byte is interpolated by itself, 127.5
  // rounding to 128. Halving the packed number instead would carry a remainder into the middle
  // byte, which has to stay 0.
  const std::vector<std::int32_t> ramp = Layer_Color_Ramp(0, 255 + 255 * 65536, 3);
  EXPECT_EQ(ramp, (std::vector<std::int32_t>{0, 0, 128 + 128 * 65536, 255 + 255 * 65536}));
  // A single layer gets the end colour, not the start colour.
  EXPECT_EQ(Layer_Color_Ramp(0, 12345, 1)[1], 12345);
}

TEST_F(TimePropertiesTest, PlacementDialogStoresItsChoiceOnOk) {
  forms::PlacementChoice choice;
  forms::PlacementDialog dialog(choice);
  child<QLineEdit>(dialog, "particle_spin_edit_0")->setText("2");
  child<QLineEdit>(dialog, "particle_spin_edit_1")->setText("1");
  child<QLineEdit>(dialog, "retardation_factor_edit")->setText("-1");
  EXPECT_FALSE(dialog.accept_values());
  EXPECT_EQ(shown_.texts(), std::vector<std::string>{"The retardation factor is negative or zero"});
  // The refused dialog stays usable: correcting the one box is enough for the next attempt to
  // store the choice.
  child<QLineEdit>(dialog, "retardation_factor_edit")->setText("2");
  ASSERT_TRUE(dialog.accept_values());
  EXPECT_EQ(choice.table[0].NI, 2);
  EXPECT_DOUBLE_EQ(choice.retardation, 2);
}

}  // namespace
}  // namespace aqtrak::test
