#pragma once
// The Value menu's text files: the digitized points of the current layer
// (*.xyz), the zones of the current layer (*.zon) and the grid summary file
// (*.GRD) that replaces the model grid's widths and placement.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "aquon32/core/digitized_points.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/zones.h"
#include "aquon32/worksheet/worksheet_scene.h"
#include "aquon32/worksheet/worksheet_state.h"

namespace aq {

inline constexpr char kAsciiZoneFileMagic[] = "AQUON4000_ASCII_ZONEFILE";

// ------------------------------------------------------------------ points

// The count of the layer's points, then X, Y and Z of each in table order,
// in the signed form (" 2", " 100  200  5.5").
std::string Points_File_Text(const DigitizedPoints& points, int layer);

// Appends the points of a points file to the table, each on `layer`;
// `added` is called for each appended point's index. Reading stops without
// a message at the end of the file, at a value that is not a number and
// when the table is full. True when every point the count announced was
// read.
bool Append_Points_File(std::string_view text, DigitizedPoints& points, int layer,
                        const std::function<void(int index)>& added);

// ------------------------------------------------------------------- zones

// The magic line, the zone count and four zeros, then per zone its node
// count, value, 12 parameters and bounding box, and one line per node.
std::string Ascii_Zone_File_Text(const ZoneTable& zones);

// Reads an ASCII zone file into the table: each zone closed (nodes rotated
// to start at the lowest, bounding box recomputed). A field that cannot be
// read keeps what the zone held. Refused with a message, the table
// unchanged: another first line (shown + " is not a zone file!"), more than
// 20 zones, or a zone of more than 40 nodes. Empty on success.
std::string Read_Ascii_Zone_File(std::string_view text, const std::string& shown, ZoneTable& zones);

// -------------------------------------------------------------------- grid

struct LoadGridOutcome {
  bool changed = false;
  std::string message;  // the refusal
};

// Replaces the widths, the grid position and the sheet extent from a grid
// summary file and sets every refinement step to 1; the grid file and the
// model file's dimension and position keys are written. A file that cannot
// be read in full, or whose grid exceeds the limits or is not the model's
// (its data arrays keep their size), changes nothing.
LoadGridOutcome Load_Grid_File(std::string_view text, const std::string& shown, ModelSettings& model,
                               GridGeometry& grid, RefinementStepCounts& steps,
                               const std::filesystem::path& model_base);

// --------------------------------------------------------------- commands

// The Value menu's commands on the worksheet: each erases the cell cursor
// first where the menu says and draws it again at its end.
void Value_Points_Delete_All(WorksheetScene& s);
void Value_Points_Load(WorksheetScene& s, ZoneTable& zones);
void Value_Points_Save_As(WorksheetScene& s, ZoneTable& zones);
void Value_Zones_Delete_All(WorksheetScene& s, ZoneTable& zones);
void Value_Zones_Load(WorksheetScene& s, ZoneTable& zones);
void Value_Zones_Save_As(WorksheetScene& s, ZoneTable& zones);
// The grid designer's Load Grid over s.geometry; the worksheet is redrawn
// whether the file was taken or refused.
void Value_Load_Grid(WorksheetScene& s, RefinementStepCounts& steps);
// Boreholes and Observations: the borehole list (true when cancelled), then
// the worksheet repainted as much as the outcome and the editor mode need.
void Value_Boreholes(WorksheetScene& s, ZoneTable& zones, const std::function<bool()>& borehole_list);

}  // namespace aq
