/*
 * Implements the stress period table: cell texts, checks on typed values, column fills, unit
 * changes, the final OK and table files. Typed cells and column fills share one store function,
 * which applies the range checks and picks the array for the column. OK relies on totals and
 * active counts worked out beforehand, so they must be current when it is called; it then updates
 * the model, writes the time file and invalidates the input files. A saved table is a header line
 * followed by numbers, which loading must read in the order they were written. Rows count from 1.
 */
#include "aquon32/flow_dialogs/time_parameters.h"

#include <cmath>
#include <limits>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/list_input.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/side_file_io.h"

namespace aq {

namespace {

constexpr double kStepLimit = 100000000.0;

// The field is -1 because these messages concern a grid cell or a column, not a numbered box.
Refusal Period_Refusal(const char* text) { return Refuse(-1, text, kProgramTitle, platform::Icon::Critical); }

// The range checks of the two counted columns, then the store.
Check Store_Period_Value(TimeTable& t, int period, int column, double value) {
  const auto p = static_cast<std::size_t>(period);
  if (column == kMaxTransportSteps) {
    // Rounding comes before the range test, with halves going to even: 0.5 becomes 0 and is
    // refused, 1.5 is stored as 2. The upper bound keeps the cast to 32 bits valid, and the
    // negated test also refuses a NaN.
    const double rounded = round_half_even(value);
    if (!(rounded >= 1 && rounded <= 2147483647.0))
      return Period_Refusal("Valid range of the maximum number of transport steps is 1 to 2147483647.");
    t.MXSTRN[p] = static_cast<std::int32_t>(rounded);
    return std::nullopt;
  }
  if (column == kTimeSteps && value >= kStepLimit)
    return Period_Refusal("The number of time steps must be < 100000000");
  const auto single = to_single(value);
  if (!single) return Refuse_Quietly(-1);
  switch (column) {
    case kLength: t.PERLEN[p] = *single; break;
    case kTimeSteps: t.NSTP[p] = *single; break;
    case kFlowMultiplier: t.TSMULT[p] = *single; break;
    case kTransportStepsize: t.DT0[p] = *single; break;
    case kTransportMultiplier: t.TTSMULT[p] = *single; break;
    // Other columns store nothing, yet the call still counts as accepted.
    default: break;
  }
  return std::nullopt;
}

// Every period at the defaults, none active, nothing counted; the unit stays.
void Reset_Periods(TimeTable& t) {
  const std::int16_t unit = t.ITMUNI;
  Reset_Time_Table(t);
  // These lines must follow the reset so that they have the last word on period 1.
  t.PERIOD_ACTIVE[1] = 0;
  t.PERIOD_INDEX[1] = 0;
  t.NPER = 0;
  t.TOTAL_TIME = 0;
  t.ITMUNI = unit;
}

}  // namespace

const std::vector<std::string>& Period_Column_Captions() {
  static const std::vector<std::string> captions{
      "Period", "Active", "Length", "Time Steps", "Multiplier (Flow)", "Transport Stepsize",
      "Max. No. of Transport Steps", "Multiplier (Transport)"};
  return captions;
}

const std::vector<std::string>& Time_Unit_Items() {
  static const std::vector<std::string> items{"undefined", "seconds", "minutes", "hours", "days", "years"};
  return items;
}

std::string Period_Cell_Text(const TimeTable& t, int period, int column) {
  const auto p = static_cast<std::size_t>(period);
  switch (column) {
    // Shows the stored index of an active period, not its row number; an inactive row stays blank.
    case kPeriodNumber: return t.PERIOD_ACTIVE[p] != 0 ? std::to_string(t.PERIOD_INDEX[p]) : std::string();
    case kLength: return number_text(t.PERLEN[p]);
    case kTimeSteps: return format_picture(t.NSTP[p], "#########");
    case kFlowMultiplier: return number_text(t.TSMULT[p]);
    case kTransportStepsize: return number_text(t.DT0[p]);
    case kMaxTransportSteps: return integer_text(t.MXSTRN[p]);
    case kTransportMultiplier: return number_text(t.TTSMULT[p]);
    default: return {};
  }
}

std::string Time_Totals_Text(const TimeTable& t, const ActivePeriods& active, int unit_item) {
  std::string s = "Total Period Number =" + signed_integer_text(active.ACTIVE_PERIOD_COUNT) + kLineEnd;
  s += "Total Time Steps =" + signed_integer_text(active.TOTAL_STEPS) + kLineEnd;
  s += "Total Simulation Time =" + format_picture(t.TOTAL_TIME, " #.#####E+###");
  // Item 0 reads "time units", item 4 reads "days", and an item outside the list, such as -1 for
  // no selection, adds only a blank.
  if (unit_item == 0)
    s += " time units";
  else if (unit_item > 0 && unit_item < static_cast<int>(Time_Unit_Items().size()))
    s += " " + Time_Unit_Items()[static_cast<std::size_t>(unit_item)];
  else
    s += " ";
  return s;
}

Check Accept_Period_Cell(TimeTable& t, int period, int column, const std::string& text) {
  // The columns before Length take no typed value, so an edit there is accepted without storing
  // anything.
  if (column < kLength) return std::nullopt;
  // Text without a number would read as 0 and be stored without a word.
  if (!box_has_number(text)) return Period_Refusal("Please enter a valid value");
  const auto v = box_number(text);
  if (!v) return Refuse_Quietly(-1);
  return Store_Period_Value(t, period, column, *v);
}

void Toggle_Period(TimeTable& t, int period) {
  auto& a = t.PERIOD_ACTIVE[static_cast<std::size_t>(period)];
  // Only the mark changes here. The period indexes, counts and total time have to be worked out
  // again before they are shown or OK is pressed.
  a = a == 0 ? -1 : 0;
}

std::optional<HeaderPrompt> Period_Header_Prompt(int column) {
  switch (column) {
    case kLength: return HeaderPrompt{"Period Length", "Period Length:", "1"};
    case kTimeSteps: return HeaderPrompt{"Time Steps", "Time Steps:", "1"};
    case kFlowMultiplier: return HeaderPrompt{"Multiplier", "Multiplier:", "1"};
    case kTransportStepsize: return HeaderPrompt{"Transport Stepsize", "Transport Stepsize:", "0"};
    case kMaxTransportSteps: return HeaderPrompt{"Max. Transport Steps", "Max. Transport Steps:", "5000"};
    case kTransportMultiplier: return HeaderPrompt{"Multiplier (Transport)", "Multiplier (Transport):", "1"};
    default: return std::nullopt;
  }
}

Check Fill_Period_Column(TimeTable& t, int column, double value) {
  // Checked once on a scratch period, so a refused value changes nothing.
  TimeTable probe;
  if (auto r = Store_Period_Value(probe, 1, column, value)) return r;
  // Inactive periods keep their values. The results can be ignored because the checks depend only
  // on column and value, and the scratch store has already passed them.
  for (int p = 1; p <= TimeTable::kPeriods; ++p)
    if (t.PERIOD_ACTIVE[static_cast<std::size_t>(p)] != 0) Store_Period_Value(t, p, column, value);
  return std::nullopt;
}

double Get_Time_Unit_Factor(int from, int to) {
  // The sizes of one unit in the next smaller one: minutes in seconds, ...
  static const double step[] = {0, 60, 60, 24, 365.25};  // step[k]: unit k+1 in unit k
  // An undefined unit on either side, or no change of unit, gives 1, which leaves the numbers as
  // they are.
  if (from <= 0 || to <= 0 || from > 5 || to > 5 || from == to) return 1;
  double factor = 1;
  // Going to a larger unit divides by each step on the way, going to a smaller one multiplies.
  // Days (4) to minutes (2) gives 60 × 24 = 1440; hours (3) to years (5) gives 1 / (24 × 365.25) =
  // 1 / 8766.
  if (from < to) {
    for (int k = from; k < to; ++k) factor /= step[k];
  } else {
    for (int k = to; k < from; ++k) factor *= step[k];
  }
  return factor;
}

void Change_Time_Unit(TimeTable& t, int unit_item, bool auto_update) {
  double factor = 1;
  if (unit_item == 0) {
    t.ITMUNI = 0;
  } else if (unit_item >= 1 && unit_item <= 5) {
    // The factor needs the old unit, so it must be taken before ITMUNI is overwritten.
    factor = Get_Time_Unit_Factor(t.ITMUNI, unit_item);
    t.ITMUNI = static_cast<std::int16_t>(unit_item);
  }
  if (!auto_update || factor == 1) return;
  // Inactive periods are converted too, so one switched on later is already in the new unit. Only
  // the length and the transport stepsize are times; step counts and multipliers have no unit.
  // TOTAL_TIME is not converted here.
  for (int p = 1; p <= TimeTable::kPeriods; ++p) {
    const auto i = static_cast<std::size_t>(p);
    t.PERLEN[i] = static_cast<float>(static_cast<double>(t.PERLEN[i]) * factor);
    t.DT0[i] = static_cast<float>(static_cast<double>(t.DT0[i]) * factor);
  }
}

bool Set_Flow_Type_Cells(ModelSettings& model) {
  // Any mode other than 1 counts as transient. The menu cell of the chosen type gets 2 and the
  // other gets 1.
  const bool steady = model.OPTIONS.SIMULATION_MODE == 1;
  model.Record.MenuState(cells::SteadyState.i, cells::SteadyState.j) = steady ? 2 : 1;
  model.Record.MenuState(cells::Transient.i, cells::Transient.j) = steady ? 1 : 2;
  return steady;
}

Check Time_Parameters_OK(ModelSettings& model, TimeTable& t, const ActivePeriods& active, int unit_item,
                         bool steady_state, const std::filesystem::path& model_base) {
  // This check comes before any change, so a table without an active period, time or steps leaves
  // the model as it was.
  if (t.TOTAL_TIME == 0 || active.ACTIVE_PERIOD_COUNT == 0 || active.TOTAL_STEPS == 0)
    return Refuse(-1, "At least one period must be active!", "Time Parameter", platform::Icon::Exclamation);
  // A negative item means no selection and keeps the stored unit.
  if (unit_item >= 0) t.ITMUNI = static_cast<std::int16_t>(unit_item);
  // The mode must be set first, because Set_Flow_Type_Cells reads it to mark the menu cells.
  model.OPTIONS.SIMULATION_MODE = steady_state ? 1 : 2;
  Set_Flow_Type_Cells(model);
  model.Record.NPER = active.ACTIVE_PERIOD_COUNT;
  t.NPER = active.ACTIVE_PERIOD_COUNT;
  const std::string problem = Write_Time_File(t, With_Suffix(model_base, ".TRN"));
  // The model and table already hold the new values at this point. A failed write returns before
  // the menu update, the cancel flag and the invalidation of the input files.
  if (!problem.empty()) return Refuse(-1, problem, kProgramTitle, platform::Icon::Exclamation);
  Update_Menu_State();
  Dialogs.DialogCancelled = 0;
  Invalidate_Input_Files(EngineGroups{true, true, true, true});
  return std::nullopt;
}

std::string Period_Table_Text(const TimeTable& t) {
  std::string s = std::string(kTimeFileHeader) + kLineEnd;
  // The first number is the row count that Parse_Period_Table reads back, so it must agree with
  // the number of rows the loop below writes. Inactive rows are written as well.
  const std::string head[] = {"1000", signed_integer_text(t.ITMUNI)};
  s += print_zones(head) + kLineEnd;
  for (int p = 1; p <= TimeTable::kPeriods; ++p) {
    const auto i = static_cast<std::size_t>(p);
    s += signed_integer_text(t.PERIOD_ACTIVE[i]) + " " + signed_text(t.PERLEN[i]) + " " +
         signed_text(t.NSTP[i]) + " " + signed_text(t.TSMULT[i]) + " " + signed_text(t.DT0[i]) + " " +
         signed_integer_text(t.MXSTRN[i]) + " " + signed_text(t.TTSMULT[i]) + kLineEnd;
  }
  return s;
}

bool Parse_Period_Table(std::string_view text, TimeTable& t) {
  const std::size_t end = text.find_first_of("\r\n");
  // A wrong header is the only reason to return false, and it is tested before the reset, so a
  // foreign file leaves the table untouched.
  if (text.substr(0, end) != kTimeFileHeader) return false;
  // The reset also sets NPER and TOTAL_TIME to 0, and nothing here recalculates them.
  // Time_Parameters_OK refuses the table until the total time has been worked out again.
  Reset_Periods(t);
  ListInput in(end == std::string_view::npos ? std::string_view() : text.substr(end));
  bool bad = false;
  std::int16_t count = 0;
  if (!in.next_into(count, bad) || !in.next_into(t.ITMUNI, bad)) return true;
  // The loop stops at the smaller of the file's count and the table size, so a larger count cannot
  // run past the arrays, and a count of 0 or less reads no rows.
  for (int p = 1; p <= count && p <= TimeTable::kPeriods; ++p) {
    const auto i = static_cast<std::size_t>(p);
    // The reads must follow the column order of Period_Table_Text. The first failed read ends the
    // loading: values already read stay, and later rows keep their defaults.
    if (!(in.next_into(t.PERIOD_ACTIVE[i], bad) && in.next_into(t.PERLEN[i], bad) &&
          in.next_into(t.NSTP[i], bad) && in.next_into(t.TSMULT[i], bad) && in.next_into(t.DT0[i], bad) &&
          in.next_into(t.MXSTRN[i], bad) && in.next_into(t.TTSMULT[i], bad)))
      break;
  }
  return true;
}

std::string Save_Period_Table(const TimeTable& t, const std::filesystem::path& path) {
  return Replace_File(path, Period_Table_Text(t));
}

bool Load_Period_Table(TimeTable& t, const std::filesystem::path& path) {
  const auto text = Read_Whole_Text(path);
  // Parsing starts only if the file could be read, so a failed read leaves the table as it was.
  return text && Parse_Period_Table(*text, t);
}

}  // namespace aq
