#pragma once
// The value tables behind a time-series graph: the observed and the
// calculated values side by side, and the two files the calculated values
// are saved to (the observation table layout, so that they load back as
// observations, and a plain list).
#include <cstdint>
#include <string>

#include "aquon32/core/borehole_file.h"
#include "aquon32/results/curve_results.h"

namespace aq {

// The calculated values file: the count, then name, time and value a line.
std::string Calculated_Values_Text(const CurveState& s);

// The calculated values in the observation table layout: a value line
// (time, weight 1, the value in the quantity's observed column, 0 in the
// others) and a name line per entry. Only the header and the count line for
// a quantity outside 1..8.
std::string Calculated_Observation_Text(const CurveState& s, std::int16_t quantity);

// One row of a table: borehole, time, value (empty texts for empty cells).
struct ValueRow {
  std::string name, time, value;
};
ValueRow Calculated_Row(const CurveState& s, int slot);
// An observation of an inactive borehole shows only "inactive" as its value;
// one without a borehole number shows nothing. value_text writes the observed
// value in the user's number format.
ValueRow Observed_Row(const BoreholeTable& t, int slot, std::int16_t quantity,
                      std::string (*value_text)(float));

}  // namespace aq
