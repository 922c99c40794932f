/*
 * Works out the output times and pairs calculated values with observed ones for the scatter
 * diagram. Scatter_Points drives the pairing: for each calculated point that qualifies it takes
 * the borehole's sorted series from Observed_Series and has Observed_At interpolate it at the
 * point's time. CalculateVariance then reduces the resulting points to one number.
 */
#include "aquon32/calibration/scatter.h"

#include <algorithm>
#include <cmath>

#include "aquon32/core/side_file_io.h"
#include "aquon32/results/curve_plot.h"

namespace aq {

std::vector<float> Output_Time_List(const TimeTable& t, std::int16_t IPERIOD, std::int16_t ISTEP) {
  std::vector<float> list;
  float elapsed = 0;
  int k = 0;
  for (int p = 1; p <= TimeTable::kPeriods; ++p) {
    if (t.PERIOD_ACTIVE[p] == 0) continue;
    ++k;
    const float tsmult = t.TSMULT[p], nstp = t.NSTP[p];
    // The first step of a geometric series that adds up to the period length. Length 70 with 3
    // steps and multiplier 2 gives 70 * (1 - 2) / (1 - 8) = 10, so the steps are 10, 20 and 40. A
    // multiplier of 1 would divide zero by zero, hence the separate equal-step case.
    float dt = tsmult != 1.0f ? t.PERLEN[p] * (1.0f - tsmult) / (1.0f - std::pow(tsmult, nstp)) : t.PERLEN[p] / nstp;
    // k counts active periods only, so inactive ones do not shift the numbering. With IPERIOD 3
    // and 7 active periods, periods 1, 3, 6 and 7 are listed.
    const bool period_listed = k == t.NPER || (IPERIOD != 0 && (k == 1 || k % IPERIOD == 0));
    const int steps = int(std::nearbyint(nstp));
    for (int s = 1; s <= steps; ++s) {
      if (s > 1) dt *= tsmult;
      // Time advances in unlisted periods and steps too, otherwise later listed times would come
      // out too early.
      elapsed += dt;
      const bool step_listed = s == steps || (ISTEP != 0 && (s == 1 || s % ISTEP == 0));
      if (period_listed && step_listed && list.size() < 10000) list.push_back(elapsed);
    }
  }
  return list;
}

std::vector<ObservedPoint> Observed_Series(const BoreholeTable& t, int b, std::int16_t quantity) {
  std::vector<ObservedPoint> series;
  const std::string_view name = Trim_Blanks(t.Boreholes[std::size_t(b)].name);
  for (int i = 1; i <= t.MaxObservations(); ++i) {
    const ObservationRecord& o = t.Observations[std::size_t(i)];
    const std::string_view own = Trim_Blanks(o.name);
    // A blank name matches nothing; without this test an unnamed borehole would collect the
    // observations of all unnamed slots.
    if (own.empty() || own != name) continue;
    series.push_back({o.Time, Observed_Value(o, quantity), o.Weight});
  }
  std::stable_sort(series.begin(), series.end(),
                   [](const ObservedPoint& a, const ObservedPoint& c) { return a.time < c.time; });
  return series;
}

float Observed_At(const std::vector<ObservedPoint>& s, float t) {
  if (s.empty()) return 0;
  if (t >= s.back().time) return s.back().value;
  if (t <= s.front().time) return s.front().value;
  for (std::size_t j = 0; j + 1 < s.size(); ++j) {
    // The strict upper bound passes over pairs with equal times, so span is above zero.
    // Observations 10 at time 0 and 20 at time 10 give 14 at time 4.
    if (!(s[j].time <= t && t < s[j + 1].time)) continue;
    const double span = double(s[j + 1].time) - s[j].time;
    return float(s[j].value + (double(s[j + 1].value) - s[j].value) * (t - s[j].time) / span);
  }
  return s.back().value;
}

std::vector<ScatterPoint> Scatter_Points(const CurveState& s, const BoreholeTable& t, bool all_times, float time) {
  std::vector<ScatterPoint> points;
  std::vector<std::vector<ObservedPoint>> series(BoreholeTable::kBoreholes + 1);
  std::vector<char> gathered(BoreholeTable::kBoreholes + 1, 0);
  for (int i = 1; i <= s.CalculatedPointCount; ++i) {
    const CalculatedPoint& c = s.CalculatedPoints[std::size_t(i)];
    // Compared exactly, without a tolerance, so the time passed in must be the very
    // single-precision value the points carry.
    if (!all_times && c.Time != time) continue;
    const int b = c.BoreholeNumber;
    if (b < 1 || b > BoreholeTable::kBoreholes) continue;
    const BoreholeRecord& bore = t.Boreholes[std::size_t(b)];
    if ((bore.Active & bore.CurveFlag) == 0) continue;
    // Each series is built once, when its borehole first occurs, as building it scans all
    // observations. The separate mark is needed because an empty series is also a finished result.
    if (!gathered[std::size_t(b)]) {
      series[std::size_t(b)] = Observed_Series(t, b, s.CurveQuantity);
      gathered[std::size_t(b)] = 1;
    }
    if (series[std::size_t(b)].empty()) continue;
    ScatterPoint p;
    p.observed = Observed_At(series[std::size_t(b)], c.Time);
    p.calculated = c.Value;
    p.time = c.Time;
    p.name = std::string(Trim_Blanks(bore.name));
    p.colour = bore.Colour;
    points.push_back(p);
  }
  return points;
}

void CalculateVariance(const std::vector<ScatterPoint>& points, float& v) {
  float sum = 0;
  int n = 0;
  for (const ScatterPoint& p : points) {
    // The plain difference, with no mean removed, so a constant offset counts: differences of 1
    // and 3 give (1 + 9) / 2 = 5.
    const double d = double(p.calculated) - double(p.observed);
    sum = float(double(sum) + d * d);
    ++n;
  }
  if (n > 0) v = float(double(sum) / n);
}

std::string Scatter_Quantity_Word(std::int16_t q) {
  switch (q) {
    case kCurveHead: return "Heads";
    case kCurveDrawdown: return "Drawdowns";
    case kCurveMt3dConc: return "Concentrations";
    case kCurveCompaction: return "Compactions";
    case kCurvePreconsolidation: return "Preconsolidation heads";
    case kCurveSubsidence: return "Subsidences";
    default: return "";
  }
}

}  // namespace aq
