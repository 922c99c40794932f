#pragma once
// Search and modify: fifty value ranges, each with a colour and an action,
// kept in the model's trace file. The cells of the current layer are shaded
// by the first active range that holds their value and replaced, increased
// or multiplied as that range says. The one-range form behind a Ctrl+click
// on the worksheet (the modify-cell dialog) shares the walk.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/zones.h"
#include "aquon32/worksheet/worksheet_scene.h"

namespace aq {

inline constexpr int kTraceLevels = 50;
inline constexpr char kTraceFileMagic[] = "AQUON4000_TRACEFILE";

// The actions of a range: any other Option only shades.
enum : std::int16_t { kTraceDisplayOnly = 0, kTraceReplace = 1, kTraceAdd = 2, kTraceMultiply = 3 };

struct TraceLevelRow {
  std::int16_t Active = 0;  // -1 takes part, 0 not
  std::int16_t Option = kTraceDisplayOnly;
  float Minimum = 0, Maximum = 0;  // both ends included
  float Value = 0;                 // operand of Replace, Add and Multiply
  std::int32_t Color = 0;
};

// Rows 1..50 (entry 0 unused).
using TraceTable = std::array<TraceLevelRow, kTraceLevels + 1>;

struct SearchModifyState {
  TraceTable TraceLevel{};
  std::int16_t TraceSet = 1;  // the value set the run reads and changes
  // The interval last accepted by the Search Level dialog.
  float SearchLevelMinimum = 0, SearchLevelMaximum = 0;
  // The modify-cell dialog's colour counter, 0..15.
  std::int16_t ModifyColorIndex = 0;
};

// The program's search-and-modify state (one per program; it outlives the
// open model).
extern SearchModifyState SearchModify;

// ------------------------------------------------------------ trace files

// <model base>.TRS.
std::filesystem::path Trace_File_Path(const std::filesystem::path& model_base);

// The magic line, then one line per row: Active, Color, Minimum, Maximum,
// Value and Option in the signed form, each but Option followed by a blank.
std::string Trace_File_Text(const TraceTable& table);

enum class TraceFileRead { Read, NotTraceFile, Missing };

// A first line other than the magic leaves the table alone. Then up to 300
// numbers by list input; a file that ends early keeps the rest of the table,
// a number that does not fit its field keeps that field. A non-zero Active
// reads as -1.
TraceFileRead Parse_Trace_File(std::string_view text, TraceTable& table);
TraceFileRead Read_Trace_File(const std::filesystem::path& path, TraceTable& table);

// Empty on success, otherwise the message that says the file could not be
// written.
std::string Write_Trace_File(const std::filesystem::path& path, const TraceTable& table);

// ------------------------------------------------------------ the table

// What a box that takes a single says to a number beyond the single range.
inline constexpr char kSingleRangeMessage[] =
    "Out of range, valid range is -3.402823E38 to -1.401298E-45 for negative values and from 1.401298E-45 to "
    "3.402823E38 for positive values.";

// A typed number as a single: the leading-number rule, with "," read as
// "." first when comma_as_point (a comma otherwise ends the number). Empty
// when its magnitude exceeds 3.402823E38.
std::optional<float> Single_Box_Value(std::string_view text, bool comma_as_point);

// The first active row whose range holds v (float comparisons), 0 when none.
int Trace_Match(const TraceTable& table, float v);

// Active rows whose Minimum is above their Maximum get the two exchanged
// (OK and Save of the dialog); inactive rows keep their order.
void Order_Trace_Ranges(TraceTable& table);

// The colour ramp: the active rows in order get colours blended channel by
// channel from first to last. Fewer than two active rows change nothing
// (false).
bool Spread_Trace_Colors(TraceTable& table, std::int32_t first, std::int32_t last);

// The even split: the active rows in order get touching intervals that
// divide minimum..maximum into equal parts. No active row: false.
bool Split_Trace_Levels(TraceTable& table, float minimum, float maximum);

// A cell value after an action (Replace, Add, Multiply; anything else keeps
// it). A sum or product beyond the single range keeps the cell's value.
float Trace_Action(std::int16_t option, float cell, float value);

// ------------------------------------------------------------ the walk

// What a walk over the layer needs besides the values: whether inactive
// cells (ibound 0) are left out, the shading of a cell, and the progress
// poll of each column (the percentage done; true stops the walk).
struct TraceWalk {
  bool ignore_inactive = false;
  std::function<float(int row, int column)> ibound;
  std::function<void(int column, int row, std::int32_t colour)> fill;
  std::function<bool(int percent)> progress;
  // LayerIbound of the layer when IBOUND itself is edited: it follows every
  // changed value. Null otherwise.
  BoundaryLayers* drawn_ibound = nullptr;
};

// The search run over value set `set`, column by column. Columns done
// before the progress poll said stop keep their changes.
void Search_And_Modify_Layer(LayerValueSets& values, int set, const TraceTable& table, const TraceWalk& walk);

// Shades every cell of the current layer that matches a row, from the
// values as they are now, through the worksheet's primitives: while a plot
// file is being written it receives the same cells. Inactive cells are left
// out while the search's "Ignore Inactive Cells" is set.
void Draw_Trace_Shading(WorksheetScene& s, const TraceTable& table, int set);

// The main window's command: the dialog (true after OK), then, after OK,
// the layer walked with the progress bar and Esc, shaded and redrawn;
// in every case the zones, the status-bar values and the cursor again.
void Value_Trace(WorksheetScene& s, ZoneTable& zones, SearchModifyState& state,
                 const std::function<bool()>& dialog);

// ------------------------------------------------------- modify cell values

// The modify-cell dialog's actions, in the order of its option buttons.
enum class ModifyAction { Replace = 0, Add = 1, Multiply = 2, DisplayOnly = 3 };

// The shading colour of a counter value (the standard 16 colours).
std::int32_t Modify_Color(int index);
// The counter after one more OK: 1..15, then 0, then 1 again.
std::int16_t Next_Modify_Color_Index(std::int16_t index);

// Every cell of value set `set` with minimum <= v <= maximum takes the
// action and is shaded; every cell is visited, inactive ones included. A
// sum or product beyond the single range keeps the cell. With
// drawn_ibound, IBOUND's drawing copy follows each changed value.
void Modify_Cell_Values(LayerValueSets& values, int set, float minimum, float maximum, float value,
                        ModifyAction action, std::int32_t colour,
                        const std::function<void(int column, int row, std::int32_t colour)>& fill,
                        BoundaryLayers* drawn_ibound);

}  // namespace aq
