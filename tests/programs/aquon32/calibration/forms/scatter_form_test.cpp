// The scatter diagram offscreen: the time list, the variance label, the
// crosses where the values lie, the labels kept by Close, the bitmap.
#include "aquon32/calibration/forms/scatter_form.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QLabel>
#include <QRadioButton>
#include <fstream>
#include <optional>

#include "aquon32/core/side_file_io.h"
#include "platform/profile.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"

namespace {

// One borehole with one observed head of 5 and one calculated value of 5, both at time 10. The
// period of length 10 has two equal steps, so the output times are 5 and 10, and time 5 has no
// point to show.
class ScatterForm : public aq_test::FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    aq::Reset_Time_Table(times);
    times.PERLEN[1] = 10;
    times.NSTP[1] = 2;
    times.TSMULT[1] = 1;
    aq::BoreholeRecord& b = table->Boreholes[1];
    b.name = "W1      ";
    b.Active = -1;
    b.CurveFlag = -1;
    b.Colour = 255;
    // The name is not padded here while the borehole's is, so the match must ignore trailing
    // blanks.
    table->Observations[1] = {"W1", 1, 10, 1, 5, 0, 0, 0, 0, 0};
    state.CalculatedPointCount = 1;
    state.CalculatedPoints[1] = {"W1      ", 1, 10, 5};
    state.ValueMin = 0;
    state.ValueMax = 10;
    std::ofstream(ini) << "[VERSION]\nNUMBER=5000\n";
  }
  // The context holds pointers to the fixture's members, so a change made by a test while the form
  // is open is seen at the next redraw.
  aq::forms::ScatterContext context() { return {&state, table.get(), &times, 1, 1, ini}; }
  static QString label(QWidget& w, const char* name) { return w.findChild<QLabel*>(name)->text(); }

  aq::TimeTable times;
  std::unique_ptr<aq::BoreholeTable> table = std::make_unique<aq::BoreholeTable>();
  aq::CurveState state;
  std::filesystem::path ini = base.string() + ".aq5";
};

TEST_F(ScatterForm, OpensOnAllTimesWithTheCrossAtItsValuesAndTheDefaultLabels) {
  aq::forms::Scatter form(context());
  EXPECT_EQ(form.findChild<QComboBox*>("Combo1")->count(), 2);
  EXPECT_EQ(form.findChild<QComboBox*>("Combo1")->itemText(0), "5");
  // With all times shown there is no time to choose, so the list is filled but disabled.
  EXPECT_FALSE(form.findChild<QComboBox*>("Combo1")->isEnabled());
  EXPECT_EQ(label(form, "Label3"), "Variance = 0");
  EXPECT_EQ(label(form, "Label2"), "Comparison of Calculated and Observed Heads");
  EXPECT_EQ(label(form, "Rotext2"), "Observed Heads");
  EXPECT_EQ(label(form, "Label1_3"), "10");
  const QImage& plot = form.plot();
  // The cross at (5, 5) sits in the middle of the square; the 45-degree
  // line passes under it, so look beside the centre along the stroke.
  const int c = plot.width() / 2;
  // On axes from 0 to 10 the value 5 falls in the middle of the plot. Colour 255 is red, the low
  // byte being the red part. The third pixel lies off the cross and must stay white.
  EXPECT_EQ(plot.pixelColor(c + 3, c), QColor(255, 0, 0));
  EXPECT_EQ(plot.pixelColor(c, c + 3), QColor(255, 0, 0));
  EXPECT_EQ(plot.pixelColor(c + 3, c + 20), QColor(Qt::white));
}

TEST_F(ScatterForm, OneTimeWithoutValuesShowsNoPointAndAZeroVariance) {
  // One pair, 7 calculated against 5 observed, gives a variance of (7 - 5) squared = 4.
  state.CalculatedPoints[1].Value = 7;
  aq::forms::Scatter form(context());
  EXPECT_EQ(label(form, "Label3"), "Variance = 4");
  // Entry 0 is time 5, which has no pair; the variance must then read 0 rather than come from a
  // division by no points.
  form.findChild<QComboBox*>("Combo1")->setCurrentIndex(0);
  form.findChild<QRadioButton*>("Option1_1")->click();
  EXPECT_TRUE(form.findChild<QComboBox*>("Combo1")->isEnabled());
  EXPECT_EQ(label(form, "Label3"), "Variance = 0");
  // The borehole without its plot flag leaves all times empty too.
  table->Boreholes[1].CurveFlag = 0;
  // The flag was changed behind the form's back, so choosing the option again has to collect the
  // points anew.
  form.findChild<QRadioButton*>("Option1_0")->click();
  EXPECT_EQ(label(form, "Label3"), "Variance = 0");
}

TEST_F(ScatterForm, EditedLabelsAndRangeAreKeptByCloseAndTheFigureSavesAsBitmap) {
  aq::forms::Scatter form(context());
  // A click on a text opens the New Label dialog with the text in its box.
  const auto edit = [&](const char* name, std::optional<QString> answer) {
    bool answered = false;
    // The click below does not return until the modal dialog closes, so the answer is scheduled
    // first and runs in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->objectName(), "New_Label");
      auto* box = dialog->findChild<QLineEdit*>("Text1");
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text(), label(form, name));
      if (answer) box->setText(*answer);
      aq_test::click(*dialog, answer ? "Command1_0" : "Command1_1");
      answered = true;
    });
    QTest::mouseClick(form.findChild<QLabel*>(name), Qt::LeftButton);
    // A failed ASSERT only leaves the timer's lambda, so this flag shows whether the dialog was
    // really found and answered.
    EXPECT_TRUE(answered) << name;
  };
  edit("Label2", "My title");
  EXPECT_EQ(label(form, "Label2"), "My title");
  // The minimum is shared by both axes: editing one label changes the other and the axis itself.
  edit("Label1_2", "2");
  EXPECT_EQ(label(form, "Label1_0"), "2");
  EXPECT_FLOAT_EQ(form.axis_min(), 2.0f);
  // No answer means the dialog's Cancel button, which must leave the label as it was.
  edit("Rotext1", std::nullopt);
  EXPECT_EQ(label(form, "Rotext1"), "Calculated Heads");
  const std::filesystem::path bmp = dir / "scatter.bmp";
  form.show();
  ui.queue_file(platform::FileChoice{bmp, 1});
  aq_test::click(form, "Command1_1");
  EXPECT_EQ(aq::Read_Whole_Text(bmp).value_or("").substr(0, 2), "BM");
  // The picture saved is the figure as shown: its title, axes and plot.
  QWidget* figure = form.findChild<QWidget*>("Pic2");
  ASSERT_NE(figure, nullptr);
  const QImage saved(QString::fromStdString(bmp.string()));
  EXPECT_EQ(saved.size(), figure->size());
  // Both pictures are brought to one pixel format, so that only their contents are compared.
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), figure->grab().toImage().convertToFormat(QImage::Format_RGB32));
  // Close writes the labels to the profile, so they can be read only after this click; the
  // unedited axis title is written too.
  aq_test::click(form, "Command1_0");
  EXPECT_EQ(platform::Profile_Get_String("LABEL", "TITLE", "", 300, ini), "My title");
  EXPECT_EQ(platform::Profile_Get_String("LABEL", "YAXIS", "", 300, ini), "Calculated Heads");
}

}  // namespace
