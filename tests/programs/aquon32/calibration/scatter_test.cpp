// The comparison of calculated with observed values: the output times, the
// observed value of a borehole at a time, the pairing rules and the variance;
// and the value tables' files.
#include <gtest/gtest.h>

#include <memory>

#include "aquon32/calibration/observation_tables.h"
#include "aquon32/calibration/scatter.h"
#include "aquon32/calibration/value_tables.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"

namespace {

// Checks the steps from model times to a comparison with observations: which output times are
// listed, what was observed at a given time, which calculated points find an observed partner, and
// the variance of those pairs. The Pairing fixture holds one borehole table and one curve state,
// which its helpers fill before the pairing functions read them. The last tests turn calculated
// points into observation text that the table loader accepts, and check the rows shown for
// observed values.
TEST(ScatterTimes, OutputFrequenciesPickThePeriodsAndSteps) {
  aq::TimeTable t;
  aq::Reset_Time_Table(t);
  for (int p = 1; p <= 7; ++p) {
    // Seven periods of length 2 with two equal steps give step ends at 1, 2, 3 and so on up to 14.
    // Index 0 of the arrays is not used.
    t.PERIOD_ACTIVE[std::size_t(p)] = -1;
    t.PERLEN[std::size_t(p)] = 2;
    t.NSTP[std::size_t(p)] = 2;
    t.TSMULT[std::size_t(p)] = 1;
  }
  t.NPER = 7;
  struct Case {
    std::int16_t iperiod, istep;
    std::vector<float> times;
  };
  // Frequency 0/0 gives the final time alone. With period frequency 3, periods 1, 3, 6 and 7 are
  // listed: the first, the multiples of 3 and the last. Period 3 covers times 4 to 6, hence 5 and
  // 6.
  const Case cases[] = {
      {0, 0, {14}},
      {1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {3, 1, {1, 2, 5, 6, 11, 12, 13, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iperiod);
    EXPECT_EQ(aq::Output_Time_List(t, c.iperiod, c.istep), c.times);
  }
  // A growing step: 10 over two steps with multiplier 2.
  aq::Reset_Time_Table(t);
  t.PERLEN[1] = 10;
  t.NSTP[1] = 2;
  t.TSMULT[1] = 2;
  const std::vector<float> grown = aq::Output_Time_List(t, 1, 1);
  ASSERT_EQ(grown.size(), 2u);
  // The second step is twice the first, so the first is 10 / (1 + 2) and the second ends at 10.
  EXPECT_FLOAT_EQ(grown[0], 10.0f / 3.0f);
  EXPECT_FLOAT_EQ(grown[1], 10.0f);
}

class Pairing : public ::testing::Test {
 protected:
  void SetUp() override {
    bore(1, "W1");
    bore(2, "W2");
  }
  void bore(int b, const std::string& name) {
    aq::BoreholeRecord& r = table->Boreholes[std::size_t(b)];
    r.name = aq::Fixed_Text(name, 8);
    r.Active = -1;
    r.CurveFlag = -1;
  }
  // No borehole number is set here, so these observations can be tied to a borehole by name alone.
  void observe(int slot, const std::string& name, float time, float head) {
    aq::ObservationRecord& o = table->Observations[std::size_t(slot)];
    o.name = aq::Fixed_Text(name, 8);
    o.Time = time;
    o.Head = head;
  }
  void calculated(int b, float time, float value) {
    // The count is raised before it is used as the index, so the first point goes to slot 1 and
    // the count is also the last used slot.
    aq::CalculatedPoint& c = state.CalculatedPoints[std::size_t(++state.CalculatedPointCount)];
    c.name = table->Boreholes[std::size_t(b)].name;
    c.BoreholeNumber = std::int16_t(b);
    c.Time = time;
    c.Value = value;
  }
  std::unique_ptr<aq::BoreholeTable> table = std::make_unique<aq::BoreholeTable>();
  aq::CurveState state;
};

TEST_F(Pairing, ObservedValuesInterpolateOverEveryNamedSlotInTimeOrder) {
  // Slots out of time order, with free slots between them.
  observe(40, "W1", 30, 6);
  observe(2, "W1", 10, 5);
  // The blanks around this name do not keep it from matching W1.
  observe(9000, " W1 ", 20, 7);
  const auto series = aq::Observed_Series(*table, 1, aq::kCurveHead);
  ASSERT_EQ(series.size(), 3u);
  // Before the first and after the last observation the nearest value is held: 5 at time 5 and 6
  // at time 35. Between two it is linear: time 25 lies midway between 7 and 6, giving 6.5.
  const std::pair<float, float> cases[] = {{5, 5}, {15, 6}, {20, 7}, {35, 6}, {10, 5}, {25, 6.5f}};
  for (auto [t, expected] : cases) EXPECT_FLOAT_EQ(aq::Observed_At(series, t), expected) << t;
}

TEST_F(Pairing, OnlyPlottedActiveBoreholesWithObservationsGivePointsAndVariance) {
  observe(1, "W1", 10, 5);
  observe(2, "W2", 10, 1);
  calculated(1, 10, 6);
  calculated(2, 10, 3);
  calculated(1, 20, 7);
  std::vector<aq::ScatterPoint> all = aq::Scatter_Points(state, *table, true, 0);
  ASSERT_EQ(all.size(), 3u);
  // W1 has no observation at time 20, so its value from time 10 is held.
  EXPECT_FLOAT_EQ(all[2].observed, 5);
  float v = -1;
  aq::CalculateVariance(all, v);
  // The differences are 6-5, 3-1 and 7-5, that is 1, 2 and 2. Their squares are averaged over the
  // three points without subtracting a mean, giving 3.
  EXPECT_FLOAT_EQ(v, (1.0f + 4.0f + 4.0f) / 3.0f);
  // One time only: exactly equal times.
  const auto at10 = aq::Scatter_Points(state, *table, false, 10);
  EXPECT_EQ(at10.size(), 2u);
  EXPECT_TRUE(aq::Scatter_Points(state, *table, false, 10.5f).empty());
  // A borehole whose plot flag is 0 is left out although it has observations.
  table->Boreholes[2].CurveFlag = 0;
  const auto plotted = aq::Scatter_Points(state, *table, true, 0);
  // Both points of W1 remain, at times 10 and 20; the one of W2 is gone.
  ASSERT_EQ(plotted.size(), 2u);
  EXPECT_EQ(plotted[0].name, "W1");
  // Nothing qualifies: the variance is left as it was.
  v = 0;
  aq::CalculateVariance({}, v);
  EXPECT_EQ(v, 0.0f);
}

TEST(ValueTables, CalculatedValuesAsObservationsLoadBackWithTheirColumns) {
  aq::CurveState s;
  s.CalculatedPointCount = 1;
  s.CalculatedPoints[1] = {"B1      ", 1, 10, 0.5f};
  // The value goes into the column of the chosen quantity, the weight is written as 1 and the
  // other columns as 0.
  const std::string drawdown = aq::Calculated_Observation_Text(s, aq::kCurveDrawdown);
  EXPECT_EQ(drawdown,
            "AQUON5000_OBS_FILE\r\n 1             0             0             0             0 \r\n"
            "            10   1  0            .5  0  0  0  0\r\n   B1\r\n");
  // Heads put the name alone on its line; both load as observations.
  for (std::int16_t q : {aq::kCurveHead, aq::kCurveDrawdown, aq::kCurveMoc3dConc}) {
    SCOPED_TRACE(q);
    auto t = std::make_unique<aq::BoreholeTable>();
    // The loader reads items across line ends, so the name may stand on a line of its own.
    ASSERT_TRUE(aq::Load_Observation_Table(aq::Calculated_Observation_Text(s, q), *t));
    const aq::ObservationRecord& o = t->Observations[1];
    EXPECT_EQ(o.name, "B1      ");
    EXPECT_FLOAT_EQ(o.Time, 10);
    EXPECT_FLOAT_EQ(o.Weight, 1);
    EXPECT_FLOAT_EQ(o.Head, q == aq::kCurveHead ? 0.5f : 0.0f);
    EXPECT_FLOAT_EQ(o.Drawdown, q == aq::kCurveDrawdown ? 0.5f : 0.0f);
    EXPECT_FLOAT_EQ(o.Concentration, q == aq::kCurveMoc3dConc ? 0.5f : 0.0f);
  }
  // Quantity 9 has no column here: the header and the count of 1 are written, but no record
  // follows.
  EXPECT_EQ(aq::Calculated_Observation_Text(s, 9),
            "AQUON5000_OBS_FILE\r\n 1             0             0             0             0 \r\n");
  EXPECT_EQ(aq::Calculated_Values_Text(s), " 1 \r\nB1               10            .5\r\n");
}

TEST(ValueTables, ObservedRowsShowInactiveBoreholesAndFreeSlots) {
  auto t = std::make_unique<aq::BoreholeTable>();
  t->Observations[1] = {"B1", 1, 2, 1, 0, 0, 3.5f, 0, 0, 0};
  t->Observations[2] = {"B2", 2, 2, 1, 0, 0, 0, 0, 0, 0};
  t->Boreholes[1].Active = -1;
  auto text = [](float v) { return aq::plain_form(v); };
  // The unary plus turns the lambda into a plain function pointer. The boreholes still have their
  // default names, so B1 is not recognised as active by its name.
  const aq::ValueRow active = aq::Observed_Row(*t, 1, aq::kCurveMoc3dConc, +text);
  EXPECT_EQ(active.name, "B1      ");
  EXPECT_EQ(active.time, " 2");
  EXPECT_EQ(active.value, "3.5");
  const aq::ValueRow inactive = aq::Observed_Row(*t, 2, aq::kCurveHead, +text);
  EXPECT_EQ(inactive.name, "");
  // Borehole 2 was never made active, so its row shows this word in place of a value and leaves
  // the name empty.
  EXPECT_EQ(inactive.value, "inactive");
  EXPECT_EQ(aq::Observed_Row(*t, 3, aq::kCurveHead, +text).value, "");
}

}  // namespace
