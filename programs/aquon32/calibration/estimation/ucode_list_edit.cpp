/*
 * Turns UCODE parameter records and control values into cell text and takes typed text back into
 * them. One mapping from column to field serves both display and entry of the real numbers, while
 * the two flag columns give no text and are switched by a toggle. Numeric entry parses, narrows to
 * a 32-bit real and checks before it stores, so a refused text leaves the old value in place. The
 * regression options travel through a plain struct and are written back in normalised form.
 */
#include "aquon32/calibration/estimation/ucode_list_edit.h"

#include <algorithm>

#include "aquon32/core/number_forms.h"

namespace aq {

const std::array<const char*, kUcodeColumns> kUcodeParameterCaptions{
    "Number", "Active", "Description", "Start-value", "Minimum", "Maximum", "Perturbation", "Log-transform"};

namespace {

// Cuts the blanks that pad a stored description, so "HK  " shows as "HK" and an all-blank text as
// empty.
std::string shown_text(const std::string& stored) {
  const auto end = stored.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : stored.substr(0, end + 1);
}

// Null marks a column without a real number; callers must test for it before using the pointer.
float* number_field(UcodeParameterRecord& r, int column) {
  switch (column) {
    case kUcodeStart: return &r.Start;
    case kUcodeMinimum: return &r.Minimum;
    case kUcodeMaximum: return &r.Maximum;
    case kUcodePerturbation: return &r.Perturbation;
    default: return nullptr;
  }
}

constexpr const char* kControlTitles[kUcodeControlItems] = {
    "Convergence criterion (changes in parameter values; TOL)",
    "Convergence criterion (changes in sum-of-squared residual; SOSR)",
    "Maximum number of regression iterations (MAX-ITER)",
    "Maximum fractional parameter change (MAX-CHANGE)",
};

}  // namespace

std::string Ucode_Parameter_Cell_Text(const UcodeParameters& list, int row, int column) {
  const UcodeParameterRecord& r = list.Parameters[static_cast<std::size_t>(row)];
  if (column == kUcodeNumber) return std::to_string(row);
  if (column == kUcodeName) return shown_text(r.description);
  if (float* f = number_field(const_cast<UcodeParameterRecord&>(r), column)) return number_text(*f);
  return {};
}

CellVerdict Take_Ucode_Parameter_Cell(UcodeParameters& list, int row, int column, std::string_view text) {
  UcodeParameterRecord& r = list.Parameters[static_cast<std::size_t>(row)];
  if (column == kUcodeName) {
    std::string t;
    for (char c : text)
      if (c != '\r' && c != '\n') t += c;
    // resize pads a short text with blanks and cuts a long one, so the stored length is exactly
    // kListTextLength.
    t.resize(kListTextLength, ' ');
    r.description = t;
    return {true, {}, {}};
  }
  float* field = number_field(r, column);
  if (!field) return CellVerdict::refused();
  const auto value = box_number(text);
  const auto single = value ? to_single(*value) : std::nullopt;
  if (!single) return CellVerdict::refused();
  *field = *single;
  return {true, {}, {}};
}

// Any column other than kUcodeLog switches Active, so pass a flag column only. Any nonzero value
// counts as set, but a flag is set as -1: 1 goes to 0, then to -1.
void Toggle_Ucode_Parameter(UcodeParameters& list, int row, int column) {
  UcodeParameterRecord& r = list.Parameters[static_cast<std::size_t>(row)];
  std::int16_t& flag = column == kUcodeLog ? r.LogTransform : r.Active;
  flag = flag != 0 ? 0 : -1;
}

const char* Ucode_Control_Title(int row) { return row >= 1 && row <= kUcodeControlItems ? kControlTitles[row - 1] : ""; }

std::string Ucode_Control_Text(const UcodeControlData& c, int row) {
  switch (row) {
    case 1: return number_text(c.TOL);
    case 2: return number_text(c.SOSR);
    case 3: return integer_text(c.MAX_ITER);
    case 4: return number_text(c.MAX_CHANGE);
    default: return {};
  }
}

CellVerdict Take_Ucode_Control_Value(UcodeControlData& c, int row, std::string_view text) {
  if (row < 1 || row > kUcodeControlItems) return CellVerdict::refused();
  const auto value = box_number(text);
  const auto single = value ? to_single(*value) : std::nullopt;
  // Written as !(x > 0) so that a NaN is refused too.
  if (!single || !(*single > 0)) return CellVerdict::refused("Value must be > 0");
  switch (row) {
    case 1: c.TOL = *single; break;
    case 2: c.SOSR = *single; break;
    case 3: {
      // A whole number of iterations; 0.4 would mean none.
      const auto whole = to_int32(*value);
      // The integer comes from the double because a 32-bit real cannot hold every whole number
      // above 16777216: 16777217 would turn into 16777216.
      if (!whole || *whole < 1) return CellVerdict::refused("Value must be > 0");
      c.MAX_ITER = *whole;
      break;
    }
    default: c.MAX_CHANGE = *single;
  }
  return {true, {}, {}};
}

UcodeOptions Ucode_Options_Of(const UcodeControlData& c) {
  UcodeOptions o;
  // The stored real is rounded before the test: 1.5 and 2.5 both round to 2 and mean central, 1.4
  // rounds to 1 and does not.
  o.central = round_half_even(c.Differencing) == 2;
  o.nopt = c.NOPT != 0;
  o.scale = std::clamp<int>(c.SCALE_SENSITIVITIES, 0, 3);
  o.print_intermediate = c.PRINT_INTERMEDIATE != 0;
  return o;
}

void Take_Ucode_Options(UcodeControlData& c, const UcodeOptions& o) {
  c.Differencing = o.central ? 2.f : 1.f;
  c.NOPT = o.nopt ? 1 : 0;
  // The clamp keeps the value in 0..3 and so within 16 bits: 7 is stored as 3.
  c.SCALE_SENSITIVITIES = static_cast<std::int16_t>(std::clamp(o.scale, 0, 3));
  c.PRINT_INTERMEDIATE = o.print_intermediate ? 1 : 0;
}

}  // namespace aq
