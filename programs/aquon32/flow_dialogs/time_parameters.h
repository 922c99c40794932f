#pragma once
// The time parameters dialog (`Temporal_Discretization`): the table of the
// 1000 stress periods, the time unit with its conversion of the lengths,
// the flow type, and the period table file (*.TPR).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aquon32/core/model_settings.h"
#include "aquon32/core/time_table.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "aquon32/flow_writer/writer_helpers.h"

namespace aq {

enum PeriodColumn {
  kPeriodNumber, kPeriodActive, kLength, kTimeSteps, kFlowMultiplier, kTransportStepsize,
  kMaxTransportSteps, kTransportMultiplier
};

const std::vector<std::string>& Period_Column_Captions();
// "undefined", "seconds", ... "years": the item index is ITMUNI.
const std::vector<std::string>& Time_Unit_Items();

// What a cell of period 1..1000 shows ("" for the box column).
std::string Period_Cell_Text(const TimeTable& table, int period, int column);

// The totals label; unit_item is the selected unit item (-1 none).
std::string Time_Totals_Text(const TimeTable& table, const ActivePeriods& active, int unit_item);

// A committed cell of columns 2 to 7 (commas read as points): checked, then
// stored into the period. The time steps must stay below 100000000, the
// maximum transport steps (rounded) within 1..2147483647; a number beyond
// the single range is refused in every column.
Check Accept_Period_Cell(TimeTable& table, int period, int column, const std::string& text);

// The space bar or a click in the Active column.
void Toggle_Period(TimeTable& table, int period);

// The one-value box of a column header (columns 2 to 7).
struct HeaderPrompt {
  std::string caption, prompt, initial;
};
std::optional<HeaderPrompt> Period_Header_Prompt(int column);

// A confirmed header value written into the column of every active period,
// with the same range checks as a typed cell.
Check Fill_Period_Column(TimeTable& table, int column, double value);

// The factor that turns a length in unit `from` into unit `to` (1 year =
// 365.25 days); 1 when either is undefined or unknown.
double Get_Time_Unit_Factor(int from, int to);

// Another unit item selected: ITMUNI follows and, with auto_update, every
// period's length and transport step size are converted.
void Change_Time_Unit(TimeTable& table, int unit_item, bool auto_update);

// OK on the open model (model is Model): refused while no period with length and time steps is active;
// otherwise ITMUNI, SIMULATION_MODE, the flow-type menu cells and NPER are
// set, the time file written, the menus refreshed and every input file
// marked for regeneration. A failed write of the time file is refused with
// its message.
Check Time_Parameters_OK(ModelSettings& model, TimeTable& table, const ActivePeriods& active,
                         int unit_item, bool steady_state, const std::filesystem::path& model_base);

// Load's flow-type menu cells from SIMULATION_MODE; true for steady-state.
bool Set_Flow_Type_Cells(ModelSettings& model);

// ------------------------------------------------------------ *.TPR

inline constexpr char kTimeFileHeader[] = "AQUON5000_TIME_FILE";

// The period table file's text: all 1000 periods.
std::string Period_Table_Text(const TimeTable& table);
// Reads a period table file's text over the period defaults; false (and
// the table unchanged) when its first line is not the header.
bool Parse_Period_Table(std::string_view text, TimeTable& table);
// Writes the file; empty on success, otherwise the message.
std::string Save_Period_Table(const TimeTable& table, const std::filesystem::path& path);
// Reads the file; false when it could not be read or is not a period table.
bool Load_Period_Table(TimeTable& table, const std::filesystem::path& path);

}  // namespace aq
