/*
 * Turns the texts typed into the contour dialogs into checked numbers, and builds or relabels the
 * table of levels from them. The checks write their output parameters only after every box has
 * passed, so a refused entry leaves the caller's values as they were. Storing is a separate step
 * that expects a checked entry. The rules argument carries the ranges and messages in which the
 * programs using these dialogs differ.
 */
#include "aquon32/display/contour_dialogs.h"

#include <cmath>

#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"

namespace aq {

ContourDialogResults ContourDialogs;

namespace {

Refusal error(int field, const std::string& text, const ContourDialogRules& rules) {
  return Refuse(field, text, rules.title, platform::Icon::Critical);
}

}  // namespace

std::optional<double> Box_Number(const std::string& text) { return box_number(text); }

Check Label_Format_Check(const LabelFormatEntry& entry, const ContourDialogRules& rules) {
  const auto d = Box_Number(entry.decimals);
  // The range is tested before rounding: 9.4 is refused although it would round to 9, while 2.6
  // passes and is stored as 3.
  if (!d || *d < 0 || *d > 9) return error(0, "Valid range is 0 to 9", rules);
  return std::nullopt;
}

void Store_Label_Format(const LabelFormatEntry& entry, ContourLabelSettings& labels) {
  labels.LabelStyle = static_cast<std::int16_t>(entry.style == 1 ? 1 : 0);
  labels.Decimal = static_cast<std::int16_t>(round_half_even(Box_Number(entry.decimals).value_or(0)));
  labels.LabelPrefix = entry.prefix;
  labels.LabelSuffix = entry.suffix;
}

// A range of 0 to 50 proposes an interval of 5. Equal ends propose 0, which Contour_Levels_Check
// refuses.
std::array<std::string, 3> Contour_Levels_Texts(float min, float max) {
  const float interval = (max - min) / 10;
  return {signed_text(min), signed_text(max), signed_text(interval)};
}

Check Contour_Levels_Check(const std::array<std::string, 3>& texts, LevelRange& range,
                           const ContourDialogRules& rules) {
  std::optional<float> values[3];
  for (int i = 0; i < 3; ++i) {
    const auto v = Box_Number(texts[std::size_t(i)]);
    values[i] = v ? to_single(*v) : std::nullopt;
    // By default the first unreadable box ends the check here. Under the other rule the loop goes
    // on, and the empty value is caught by the order or interval test below.
    if (!values[i] && !rules.unreadable_refused_by_checks) return Refuse_Quietly(i);
  }
  if (!values[0] || !values[1] || *values[1] < *values[0]) return error(0, rules.order_message, rules);
  // The negated comparison also refuses a NaN, which a plain <= 0 would let through.
  if (!values[2] || !(*values[2] > 0)) return error(2, "Value must be > 0", rules);
  range = {*values[0], *values[1], *values[2]};
  return std::nullopt;
}

std::vector<int> Unreadable_Level_Boxes(const std::array<std::string, 3>& texts) {
  std::vector<int> boxes;
  for (int i = 0; i < 3; ++i) {
    const auto v = Box_Number(texts[std::size_t(i)]);
    if (!v || !to_single(*v)) boxes.push_back(i);
  }
  return boxes;
}

Check Contour_Labels_Check(const std::array<std::string, 2>& texts, int count, std::int16_t& first,
                           std::int16_t& frequency, const ContourDialogRules& rules) {
  const auto f = Box_Number(texts[0]);
  const int lowest = rules.lowest_first_line;
  // With a lowest line of 1 anything above 0 passes, so 0.7 is taken and converted below; with a
  // lowest of 0, only negative numbers are too small.
  const bool below = !f || (lowest == 1 ? *f <= 0 : *f < lowest);
  if (below || *f > count)
    return error(0, "Valid range is " + std::to_string(lowest) + " to " + std::to_string(count), rules);
  const auto q = Box_Number(texts[1]);
  const auto q16 = q ? to_int16(*q) : std::nullopt;
  // A frequency of 0.4 is above 0 but becomes 0 as a 16-bit number; this limit decides whether
  // that is accepted.
  const int least = rules.frequency_may_round_to_zero ? 0 : 1;
  if (!q || *q <= 0 || !q16 || *q16 < least) return error(1, "Value must be > 0", rules);
  first = to_int16(*f).value_or(1);
  frequency = *q16;
  return std::nullopt;
}

std::array<std::int32_t, 2> Spectrum_Colours(int target, const ColorSettings& c) {
  switch (target) {
    case 0: return {c.MinContour, c.MaxContour};
    case 1: return {c.MinFill, c.MaxFill};
    case 2: return {c.MinTrace, c.MaxTrace};
    default: return {0, 0};
  }
}

void Store_Spectrum_Colours(int target, std::int32_t minimum, std::int32_t maximum, ColorSettings& c) {
  switch (target) {
    case 0: c.MinContour = minimum, c.MaxContour = maximum; break;
    case 1: c.MinFill = minimum, c.MaxFill = maximum; break;
    case 2: c.MinTrace = minimum, c.MaxTrace = maximum; break;
    default: break;
  }
}

std::optional<ContourLevels> Level_Action_Table(const LevelRange& range, float diagonal,
                                                const ColorSettings& colours, std::string& problem) {
  // In single precision, as the levels are.
  const float quotient = (range.maximum - range.minimum) / range.interval;
  const double count = round_half_even(quotient);
  // The count is the number of steps, one less than the number of levels: 0 to 10 by 2 gives 5
  // steps and 6 levels. The negated form also refuses the NaN of a zero range divided by a zero
  // interval.
  if (!(count >= 0 && count <= 32767)) {
    problem = "The interval gives " + number_text(static_cast<float>(count) + 1) +
              " contour levels; at most 32768 can be drawn. Please enter a larger interval.";
    return std::nullopt;
  }
  ContourLevels table = Even_Contour_Levels(range.minimum, range.interval, static_cast<int>(count), diagonal);
  AssignColor(table, 0, colours);
  AssignColor(table, 1, colours);
  return table;
}

void Apply_Labeled_Lines(ContourLevels& table, int first, int frequency) {
  int next = first;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (static_cast<int>(i) + 1 == next) {
      table[i].Labeled = 1;
      next += frequency;
    } else {
      table[i].Labeled = 0;
    }
  }
}

// Either the value or the message is filled, not both, so a caller can test either one.
SizeEntry Label_Size_Entry(const std::string& text) {
  const auto v = Box_Number(text);
  const auto f = v ? to_single(*v) : std::nullopt;
  if (!f) return {std::nullopt, "Please enter a valid value"};
  if (*f <= 0) return {std::nullopt, "Value must be > 0"};
  return {*f, {}};
}

}  // namespace aq
