// The time-series graph offscreen: the limits at Load, the picture of a
// known curve, the graph style, and what Close keeps that other closings
// do not.
#include "aquon32/results/forms/curve_form.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "aquon32/core/model_file.h"
#include "aquon32/results/curve_plot.h"
#include <fstream>
#include "platform/profile.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"

namespace {

class CurveForm : public aq_test::FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    settings = aq::Model_File_Defaults();
    settings.OPTIONS.HDRY = -999;
    settings.OPTIONS.HNOFLO = -888;
    aq::BoreholeRecord& b = boreholes->Boreholes[3];
    b.name = "W3      ";
    b.Active = -1;
    b.CurveFlag = -1;
    b.Colour = 255;  // red
    point(1, 3, 0, 0);
    point(2, 3, 10, 10);
    state.CalculatedPointCount = 2;
    std::ofstream(ini) << "[VERSION]\nNUMBER=5000\n";
  }
  void point(int i, int b, float t, float v) {
    aq::CalculatedPoint& c = state.CalculatedPoints[std::size_t(i)];
    c.name = boreholes->Boreholes[std::size_t(b)].name;
    c.BoreholeNumber = std::int16_t(b);
    c.Time = t;
    c.Value = v;
  }
  aq::forms::CurveContext context() { return {&state, &settings, boreholes.get(), pol, ini, {}}; }
  QString box(QWidget& form, int i) { return aq_test::text(form, QString("ValueEdit_%1").arg(i).toLatin1().data()); }

  aq::CurveState state;
  aq::ModelSettings settings;
  std::unique_ptr<aq::BoreholeTable> boreholes = std::make_unique<aq::BoreholeTable>();
  std::filesystem::path pol = base.string() + ".pol";
  std::filesystem::path ini = base.string() + ".aq5";
};

TEST_F(CurveForm, LoadTakesTheLimitsFromTheDataAndTheCurveAppearsWhereItsPointsLie) {
  aq::forms::Curve_Form form(context());
  EXPECT_EQ(form.windowTitle(), "Head-Time Curves");
  EXPECT_EQ(box(form, 0), " 0");
  EXPECT_EQ(box(form, 1), " 10");
  EXPECT_EQ(box(form, 4), " 10");
  const QImage& plot = form.plot();
  ASSERT_FALSE(plot.isNull());
  const float width = aq::Plot_Width(plot.width(), plot.height());
  // The point (5, 5) of the straight calculated curve lies in the middle of
  // both tick spans.
  int red = 0;
  for (float f : {0.25f, 0.5f, 0.75f}) {
    const aq::PlotPixel at = aq::Plot_Point_Pixel((width - 350) * f, (aq::kPlotHeight - 200) * f, plot.width(),
                                                  plot.height());
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const QColor c = plot.pixelColor(int(at.x) + dx, int(at.y) + dy);
        if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
          ++red;
          dx = dy = 2;
        }
      }
  }
  EXPECT_EQ(red, 3);
  // Away from the line the plot is white.
  const aq::PlotPixel off = aq::Plot_Point_Pixel((width - 350) * 0.75f, (aq::kPlotHeight - 200) * 0.25f,
                                                 plot.width(), plot.height());
  EXPECT_EQ(plot.pixelColor(int(off.x), int(off.y)), QColor(Qt::white));

  // Without the borehole's plot flag no red is drawn at all.
  form.click_borehole(2, 1);
  EXPECT_EQ(boreholes->Boreholes[3].CurveFlag, 0);
  bool any_red = false;
  for (int y = 0; y < form.plot().height() && !any_red; ++y)
    for (int x = 0; x < form.plot().width(); ++x)
      if (form.plot().pixelColor(x, y) == QColor(255, 0, 0)) {
        any_red = true;
        break;
      }
  EXPECT_FALSE(any_red);
  // An inactive borehole's cells only beep.
  form.click_borehole(0, 1);
  EXPECT_EQ(boreholes->Boreholes[1].CurveFlag, 0);
  EXPECT_EQ(ui.beeps(), 1);
}

TEST_F(CurveForm, SemiLogHidesTheTimeTicksAndLiftsAMinimumOfZeroToOne) {
  aq::forms::Curve_Form form(context());
  form.findChild<QRadioButton*>("GraphTypeOption_1")->click();
  EXPECT_EQ(settings.Curve.GraphType, 1);
  EXPECT_TRUE(form.findChild<QLineEdit*>("ValueEdit_2")->isHidden());
  EXPECT_EQ(box(form, 0), " 1");
  EXPECT_FLOAT_EQ(state.TimeMin, 1.0f);
  form.findChild<QRadioButton*>("GraphTypeOption_0")->click();
  EXPECT_FALSE(form.findChild<QLineEdit*>("ValueEdit_2")->isHidden());
  // A typed limit is taken at once, the ticks outside 1..1000 become 10.
  auto* ticks = form.findChild<QLineEdit*>("ValueEdit_5");
  ticks->setText("0");
  emit ticks->textEdited("0");
  EXPECT_EQ(state.YTicks, 10);
}

// Unticking "Calculated" with Auto Adjust on leaves the observations alone to
// set the limits: the calculated range of before must not stay.
TEST_F(CurveForm, UntickingCalculatedTakesTheLimitsFromTheObservationsAlone) {
  boreholes->Observations[1].name = "W3      ";
  boreholes->Observations[1].Time = 1;
  boreholes->Observations[1].Head = 44.8f;
  aq::forms::Curve_Form form(context());
  form.show();
  EXPECT_EQ(box(form, 1), " 10");
  EXPECT_FLOAT_EQ(state.ValueMax, 44.8f);
  auto* calculated = form.findChild<QCheckBox*>("PlotLineOption_0");
  ASSERT_TRUE(calculated->isChecked());
  ASSERT_TRUE(form.findChild<QCheckBox*>("PlotLineOption_4")->isChecked());
  QTest::mouseClick(calculated, Qt::LeftButton);
  EXPECT_EQ(settings.Curve.Plot_Calculated, 0);
  // The one observation gets a span of a tenth around it, and shows in the
  // middle of the plot.
  EXPECT_FLOAT_EQ(state.TimeMin, 0.9f);
  EXPECT_FLOAT_EQ(state.TimeMax, 1.1f);
  EXPECT_FLOAT_EQ(state.ValueMin, 40.32f);
  EXPECT_FLOAT_EQ(state.ValueMax, 49.28f);
  EXPECT_EQ(box(form, 0), " .9");
  const QImage& plot = form.plot();
  const float width = aq::Plot_Width(plot.width(), plot.height());
  const aq::PlotPixel middle =
      aq::Plot_Point_Pixel((width - 350) / 2, (aq::kPlotHeight - 200) / 2, plot.width(), plot.height());
  const QColor dot = plot.pixelColor(int(middle.x), int(middle.y));
  EXPECT_TRUE(dot.red() > 200 && dot.green() < 80 && dot.blue() < 80) << dot.name().toStdString();
  // Ticked again, the calculated curve widens the limits once more.
  QTest::mouseClick(calculated, Qt::LeftButton);
  EXPECT_FLOAT_EQ(state.TimeMin, 0);
  EXPECT_FLOAT_EQ(state.TimeMax, 10);
  EXPECT_FLOAT_EQ(state.ValueMax, 44.8f);
}

// An empty graph in semi-log style runs from 1 to 10: one decade, so no
// tick in the middle of the time axis, where a second decade would put one.
TEST_F(CurveForm, AnEmptySemiLogGraphDrawsOneDecadeFromOneToTen) {
  state.CalculatedPointCount = 0;
  aq::forms::Curve_Form form(context());
  form.show();
  QTest::mouseClick(form.findChild<QRadioButton*>("GraphTypeOption_1"), Qt::LeftButton);
  ASSERT_EQ(settings.Curve.GraphType, 1);
  EXPECT_EQ(box(form, 0), " 1");
  EXPECT_EQ(box(form, 1), " 10");
  const QImage& plot = form.plot();
  const float width = aq::Plot_Width(plot.width(), plot.height());
  auto tick_at = [&](float fraction) {
    const aq::PlotPixel at = aq::Plot_Point_Pixel((width - 350) * fraction, -12, plot.width(), plot.height());
    for (int dx = -1; dx <= 1; ++dx)
      if (plot.pixelColor(int(at.x) + dx, int(at.y)).lightness() < 100) return true;
    return false;
  };
  EXPECT_TRUE(tick_at(0));
  EXPECT_TRUE(tick_at(1));
  EXPECT_FALSE(tick_at(0.5f)) << "a second decade";
}

TEST_F(CurveForm, OnlyCloseKeepsTheFlagsAndTheBoreholes) {
  {
    aq::forms::Curve_Form form(context());
    form.findChild<QCheckBox*>("PlotLineOption_2")->click();
    EXPECT_EQ(settings.Curve.Plot_H_Gird, -1);
    form.reject();
  }
  EXPECT_FALSE(std::filesystem::exists(pol));
  EXPECT_EQ(platform::Profile_Get_String("Curve", "Plot_H_Gird", "missing", 20, ini), "missing");
  aq::forms::Curve_Form form(context());
  form.findChild<QRadioButton*>("GraphTypeOption_1")->click();
  aq_test::click(form, "Command1_2");
  EXPECT_EQ(platform::Profile_Get_String("Curve", "Plot_H_Gird", "missing", 20, ini), "-1");
  EXPECT_EQ(platform::Profile_Get_String("Curve", "GraphType", "missing", 20, ini), "1");
  EXPECT_EQ(platform::Profile_Get_String("Curve", "Plot_Calculated", "missing", 20, ini), "-1");
  aq::BoreholeTable back;
  ASSERT_EQ(aq::Read_Borehole_File(back, pol), "");
  EXPECT_EQ(back.Boreholes[3].Colour, 255);
}

}  // namespace
