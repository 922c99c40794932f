/*
 * Turns calculated points and stored observations into text, either as whole file texts or as
 * single rows of name, time and value. The calculated points can be written as a plain list or in
 * the layout of the observation table, whose header and count line are shared with the code that
 * handles that table. Point and observation slots are numbered from 1.
 */
#include "aquon32/calibration/value_tables.h"

#include "aquon32/calibration/observation_tables.h"
#include "aquon32/core/engine_fields.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/results/curve_plot.h"

namespace aq {

namespace {

std::string name_without_trailing_blanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// The observed column (0 head .. 5 subsidence) that holds a quantity.
int observed_column(std::int16_t q) {
  switch (q) {
    case kCurveHead: return 0;
    case kCurveDrawdown: return 1;
    case kCurveCompaction: return 3;
    case kCurvePreconsolidation: return 4;
    case kCurveSubsidence: return 5;
    // The remaining quantities are concentrations, which share one column.
    default: return 2;
  }
}

}  // namespace

std::string Calculated_Values_Text(const CurveState& s) {
  std::string out = printed_integer(s.CalculatedPointCount) + kLineEnd;
  for (int i = 1; i <= s.CalculatedPointCount; ++i) {
    const CalculatedPoint& c = s.CalculatedPoints[std::size_t(i)];
    out += name_without_trailing_blanks(c.name) + "   ";
    Print_Real_Field(out, 14, c.Time, 0);
    Print_Real_Field(out, 14, c.Value, 1);
  }
  return out;
}

std::string Calculated_Observation_Text(const CurveState& s, std::int16_t quantity) {
  std::string out = std::string(kObservationTableHeader) + kLineEnd + Table_Count_Line(s.CalculatedPointCount);
  if (quantity < 1 || quantity > 8) return out;
  const int column = observed_column(quantity);
  for (int i = 1; i <= s.CalculatedPointCount; ++i) {
    const CalculatedPoint& c = s.CalculatedPoints[std::size_t(i)];
    Print_Real_Field(out, 14, c.Time, 0);
    Print_Real_Field(out, 4, 1.0f, 0);
    // Time, weight 1 and these six columns make up the eight values of an observation record. A
    // compaction of 2.5 at time 10 gives 10, 1, 0, 0, 0, 2.5, 0, 0.
    for (int k = 0; k < 6; ++k) {
      if (k == column) Print_Real_Field(out, 14, c.Value, 0);
      else Print_Real_Field(out, 3, 0.0f, 0);
    }
    out += kLineEnd;
    out += (quantity == kCurveHead ? "" : "   ") + name_without_trailing_blanks(c.name) + kLineEnd;
  }
  return out;
}

ValueRow Calculated_Row(const CurveState& s, int slot) {
  const CalculatedPoint& c = s.CalculatedPoints[std::size_t(slot)];
  if (Trim_Blanks(c.name).empty()) return {};
  return {Fixed_Text(c.name, BoreholeRecord::kNameLength), signed_text(c.Time), signed_text(c.Value)};
}

ValueRow Observed_Row(const BoreholeTable& t, int slot, std::int16_t quantity, std::string (*value_text)(float)) {
  const ObservationRecord& o = t.Observations[std::size_t(slot)];
  // The row is tied to its borehole by the stored number, not by comparing names as
  // Observed_Series does. A number outside the borehole slots gives an empty row, and the test
  // also guards the array access below.
  const int b = o.BoreholeNumber;
  if (b < 1 || b > BoreholeTable::kBoreholes) return {};
  if (t.Boreholes[std::size_t(b)].Active == 0) return {{}, {}, "inactive"};
  ValueRow row{Fixed_Text(o.name, BoreholeRecord::kNameLength), signed_text(o.Time), {}};
  // For a quantity outside 1 to 8 the name and time are still given and the value stays empty. The
  // caller's value_text decides how the number is written.
  if (quantity >= 1 && quantity <= 8) row.value = value_text(Observed_Value(o, quantity));
  return row;
}

}  // namespace aq
