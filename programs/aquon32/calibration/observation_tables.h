#pragma once
// The text tables of the observation boreholes (*.BOR) and of the
// observations (*.OBS), and the edits the boreholes and observations dialog
// makes to the shared tables: clearing, inserting and deleting slots, and
// storing a typed cell.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "aquon32/core/borehole_file.h"

namespace aq {

inline constexpr std::string_view kBoreTableHeader = "AQUON5000_BOR_FILE";
inline constexpr std::string_view kOlderBoreTableHeader = "AQUON4000_BOR_FILE";
inline constexpr std::string_view kObservationTableHeader = "AQUON5000_OBS_FILE";
inline constexpr std::string_view kOlderObservationTableHeader = "AQUON4000_OBS_FILE";

// The count line of both tables: the count and four zeros in print zones.
std::string Table_Count_Line(int count);

// One observation record as the table holds it: the eight values in
// 14-character fields, three blanks and the name without trailing blanks.
std::string Observation_Table_Record(const ObservationRecord& o);

// The whole *.BOR text: header, count 1000 and every slot. A colour is
// written as a whole number, so every 24-bit colour reads back exactly.
std::string Bore_Table_Text(const BoreholeTable& table);
// The whole *.OBS text: header, the count of named slots and those slots in
// slot order.
std::string Observation_Table_Text(const BoreholeTable& table);

// Which table a file is, by its first line (CR LF or LF), taken whole: the
// borehole headers in any letter case, the observation headers exactly.
enum class TableHeader { None, Bore, OlderBore, Observation, OlderObservation };
TableHeader Table_Header_Of(std::string_view text);

// Loads a borehole table over the defaults (plot flag 1 for the current
// header, 0 for the older one). False, and the table untouched, when the
// text is not a borehole table. Items that cannot be read keep their
// defaults; records beyond the 1000 slots are not read.
bool Load_Bore_Table(std::string_view text, BoreholeTable& table);
// Loads an observation table over blank slots; the same rules.
bool Load_Observation_Table(std::string_view text, BoreholeTable& table);

// The two refusals of a file that is not the table wanted.
std::string Not_Bore_Table_Message(const std::string& path);
std::string Not_Observation_Table_Message(const std::string& path);

// Clear: every borehole slot as a new model has it, or every observation slot
// blank with weight 1.
void Clear_Boreholes(BoreholeTable& table);
void Clear_Observations(BoreholeTable& table);

// Ctrl+Insert and Ctrl+Delete at slot c (1-based): the slots below move down
// (the last one's contents are lost) or up (slot c's contents are lost),
// and an empty slot fills the gap. A borehole's plot flag and colour stay
// with the slot, so do an observation's borehole number.
void Insert_Borehole_Slot(BoreholeTable& table, int c);
void Delete_Borehole_Slot(BoreholeTable& table, int c);
void Insert_Observation_Slot(BoreholeTable& table, int c);
void Delete_Observation_Slot(BoreholeTable& table, int c);

// The columns of the two grids of the dialog.
enum class BoreholeColumn { Number, Name, Active, X, Y, Layer };
enum class ObservationColumn {
  Name, Time, Weight, Head, Drawdown, Concentration, Compaction, PreconsolidationHead, Subsidence
};
inline constexpr int kBoreholeColumns = 6;
inline constexpr int kObservationColumns = 9;

// What a typed cell does: stored, refused silently (a beep) or refused with
// a message.
struct CellOutcome {
  bool stored = false;
  std::string message;  // empty: a beep only
};
inline constexpr std::string_view kNotNegativeMessage = "Value must be >= 0";

// Stores a typed cell into slot s; a decimal comma reads as a point except
// in the name columns. The "No." and "Active" columns take no text.
CellOutcome Store_Borehole_Cell(BoreholeTable& table, int s, BoreholeColumn column, std::string_view text);
CellOutcome Store_Observation_Cell(BoreholeTable& table, int s, ObservationColumn column, std::string_view text);

// The space bar on an "Active" cell: 0 becomes -1, anything else 0.
void Toggle_Borehole_Active(BoreholeTable& table, int s);

// A cell's number as the grid shows it; names as their 8 stored characters.
std::string Borehole_Cell_Text(const BoreholeTable& table, int s, BoreholeColumn column);
std::string Observation_Cell_Text(const BoreholeTable& table, int s, ObservationColumn column);

}  // namespace aq
