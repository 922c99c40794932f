#pragma once
// The scatter diagram of calculated against observed values: the output
// times of the flow results, the pairing of each calculated value with the
// observed value of its borehole at the same time, and their variance.
#include <cstdint>
#include <string>
#include <vector>

#include "aquon32/core/borehole_file.h"
#include "aquon32/core/time_table.h"
#include "aquon32/results/curve_results.h"

namespace aq {

// The elapsed times at which the flow results are saved, in 32-bit reals:
// the step ends of the active periods whose number passes IPERIOD (the last
// period, period 1 and its multiples; none but the last when 0) and whose
// step passes ISTEP alike. At most 10000 times.
std::vector<float> Output_Time_List(const TimeTable& times, std::int16_t IPERIOD, std::int16_t ISTEP);

// A borehole's observations of a quantity sorted by time (ties in slot
// order), gathered over every named slot whose trimmed name is the
// borehole's; the concentration column serves the three concentration
// quantities.
struct ObservedPoint {
  float time = 0, value = 0, weight = 1;
};
std::vector<ObservedPoint> Observed_Series(const BoreholeTable& t, int b, std::int16_t quantity);

// The observed value at time t: the last observation's from the last time
// on, the first one's up to the first time, else linear between the two
// observations around t.
float Observed_At(const std::vector<ObservedPoint>& series, float t);

// One point of the diagram.
struct ScatterPoint {
  float observed = 0, calculated = 0, time = 0;
  std::string name;  // the borehole's name without trailing blanks
  std::int32_t colour = 0;
};

// The calculated values (all, or those at exactly time t) whose borehole is
// active, has its plot flag set and has observations, each with the
// observed value at its time.
std::vector<ScatterPoint> Scatter_Points(const CurveState& s, const BoreholeTable& t, bool all_times, float time);

// The mean of the squared differences, summed in single precision; v is
// left as it was when no point qualifies.
void CalculateVariance(const std::vector<ScatterPoint>& points, float& v);

// The quantity word of the diagram's default labels ("Heads", ...; empty for
// the MOC3D and MT3DMS concentrations).
std::string Scatter_Quantity_Word(std::int16_t quantity);

}  // namespace aq
