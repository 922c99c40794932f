/*
 * Moves digitized points, zones and grids between text files and the open worksheet, and deletes
 * points and zones on command. The functions that build or parse text work on the tables they are
 * given; the Value_ commands wrap them with the file dialog, the messages and the redrawing. The
 * loading and saving commands hide the cell cursor before the dialog opens. Zone and grid files
 * are checked before the caller's data changes, whereas points are added one by one as they are
 * read.
 */
#include "aquon32/cell_tools/value_files.h"

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/list_input.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/side_files.h"
#include "aquon32/worksheet/cell_cursor.h"
#include "aquon32/worksheet/digitized_point_drawing.h"
#include "aquon32/worksheet/drawing_primitives.h"
#include "aquon32/worksheet/grid_frame.h"
#include "aquon32/worksheet/layer_drawing.h"
#include "aquon32/worksheet/toolbar_tools.h"
#include "aquon32/worksheet/worksheet_layout.h"
#include "aquon32/worksheet/zone_digitizing.h"
#include "platform/ui.h"

namespace aq {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The line comes back without its CR LF or LF, and rest is the offset of what follows: "AB\r\nCD"
// gives "AB" and 4. With no line break the whole text is the line and rest is its length, which
// substr still accepts.
std::string_view first_line(std::string_view text, std::size_t& rest) {
  const std::size_t end = std::min(text.find('\n'), text.size());
  std::string_view line = text.substr(0, end);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  rest = std::min(end + 1, text.size());
  return line;
}

// The cursor rule of the commands that open a file dialog.
void hide_cursor(WorksheetScene& s) {
  // In zonal input the cell cursor is left as it is.
  if (s.edit.EditorMode != kZonalInput && s.sheet.CursorShown) Hide_Cell_Cursor(s);
}

void show_cursor_unless_shown(WorksheetScene& s) {
  if (!s.sheet.CursorShown) Show_Cell_Cursor(s);
}

void show_cursor_unless_digitizing(WorksheetScene& s) {
  // While the digitizer is on, the cell cursor stays away; the point commands use this form, the
  // zone commands the one above.
  if (!s.sheet.DigitizerOn && !s.sheet.CursorShown) Show_Cell_Cursor(s);
}

void message(const std::string& text, platform::Icon icon, const std::string& title = kProgramTitle) {
  platform::ui().message_box({text, title, icon});
}

// A cancelled file dialog: the zones and the cursor come back.
bool cancelled(WorksheetScene& s, ZoneTable& zones, const FileDialogOutcome& chosen) {
  // A true result tells the caller to return at once, since the screen has already been restored
  // here.
  if (chosen.ok) return false;
  ZoneEditor(s, zones).Draw_All_Zones();
  show_cursor_unless_shown(s);
  return true;
}

// Writes a Save As command's file under the hourglass; a failure is shown.
bool saved(WorksheetScene& s, const std::filesystem::path& path, const std::string& text) {
  s.window.set_window_pointer(WorksheetPointer::Hourglass);
  const std::string problem = Replace_File(path, text);
  // The pointer is set back before the message, so that the user does not answer the box under an
  // hourglass.
  s.window.set_window_pointer(WorksheetPointer::Default);
  if (!problem.empty()) message(problem, platform::Icon::Exclamation);
  return problem.empty();
}

}  // namespace

// ------------------------------------------------------------------ points

std::string Points_File_Text(const DigitizedPoints& points, int layer) {
  // The reader needs the number of points first, so the layer's points are counted in a pass of
  // their own. Both passes must apply the same layer test, or the count would not agree with the
  // lines.
  int n = 0;
  for (int i = 1; i <= points.count; ++i) n += points.Layer[std::size_t(i)] == layer;
  std::string out = signed_integer_text(n);
  out += kLineEnd;
  for (int i = 1; i <= points.count; ++i) {
    const std::size_t k = std::size_t(i);
    if (points.Layer[k] != layer) continue;
    // The layer is not written: Append_Points_File puts the points on whichever layer its caller
    // names.
    out += signed_text(points.X[k]) + ' ' + signed_text(points.Y[k]) + ' ' + signed_text(points.Z[k]);
    out += kLineEnd;
  }
  return out;
}

bool Append_Points_File(std::string_view text, DigitizedPoints& points, int layer,
                        const std::function<void(int index)>& added) {
  ListInput in(text);
  bool bad = false;
  std::int32_t n = 0;
  if (!in.next_into(n, bad) || bad) return false;
  // A count of zero or less adds nothing and still returns true.
  for (std::int32_t i = 0; i < n; ++i) {
    float xyz[3];
    // All three coordinates are read before the table is touched, so a broken triple never leaves
    // half a point. Points added earlier stay: a count of 3 followed by two triples adds two
    // points and returns false.
    for (float& v : xyz)
      if (!in.next_into(v, bad) || bad) return false;
    if (points.count >= DigitizedPoints::kMaxPoints) return false;
    const std::size_t k = std::size_t(++points.count);
    points.X[k] = xyz[0];
    points.Y[k] = xyz[1];
    points.Z[k] = xyz[2];
    points.Layer[k] = static_cast<std::int16_t>(layer);
    // The callback comes last, when the entry is complete, because Value_Points_Load draws the
    // point from the table.
    if (added) added(points.count);
  }
  return true;
}

// ------------------------------------------------------------------- zones

std::string Ascii_Zone_File_Text(const ZoneTable& zones) {
  std::string out(kAsciiZoneFileMagic);
  out += kLineEnd;
  out += signed_integer_text(zones.ZoneCount);
  // Four zeros fill up the header line after the zone count; Read_Ascii_Zone_File reads four
  // numbers there and drops them.
  for (int i = 0; i < 4; ++i) out += ' ' + signed_integer_text(0);
  out += kLineEnd;
  for (int i = 1; i <= zones.ZoneCount && i <= kMaxZones; ++i) {
    const ZoneRecord& z = zones.Zones[std::size_t(i)];
    out += signed_integer_text(z.NodeCount);
    out += kLineEnd;
    out += signed_text(z.Value) + ' ';
    out += kLineEnd;
    // The order of node count, value, sixteen parameters and node pairs is the one the reader
    // expects. Parameters and nodes are stored from index 1.
    for (int p = 1; p <= 16; ++p) out += signed_text(z.Params[std::size_t(p)]) + ' ';
    out += kLineEnd;
    for (int k = 1; k <= z.NodeCount && k <= kMaxZoneNodes; ++k) {
      out += signed_text(z.X[std::size_t(k)]) + ' ' + signed_text(z.Y[std::size_t(k)]);
      out += kLineEnd;
    }
  }
  return out;
}

std::string Read_Ascii_Zone_File(std::string_view text, const std::string& shown, ZoneTable& zones) {
  std::size_t rest = 0;
  if (first_line(text, rest) != kAsciiZoneFileMagic) return shown + " is not a zone file!";
  ListInput in(text.substr(rest));
  // Reading goes into a copy, so a refusal at a later zone leaves the caller's zones whole. It
  // starts from the present table, not from an empty one, and zones beyond the count read keep
  // their old contents there.
  ZoneTable read = zones;
  bool bad = false;
  std::int16_t count = read.ZoneCount;
  in.next_into(count, bad);
  // The count is checked before it bounds the loop over Zones, as the node count is below before
  // it indexes X and Y.
  if (count < 0 || count > kMaxZones)
    return "The zone file " + shown + " holds " + std::to_string(count) + " zones; at most " +
           std::to_string(kMaxZones) + " zones can be loaded. No zone was read.";
  read.ZoneCount = count;
  for (int i = 0; i < 4; ++i) {
    std::int16_t ignored = 0;
    in.next_into(ignored, bad);
  }
  for (int i = 1; i <= count; ++i) {
    ZoneRecord& z = read.Zones[std::size_t(i)];
    in.next_into(z.NodeCount, bad);
    if (z.NodeCount < 0 || z.NodeCount > kMaxZoneNodes)
      return "Zone " + std::to_string(i) + " of the zone file " + shown + " has " + std::to_string(z.NodeCount) +
             " nodes; a zone has at most " + std::to_string(kMaxZoneNodes) + " nodes. No zone was read.";
    in.next_into(z.Value, bad);
    for (int p = 1; p <= 16; ++p) in.next_into(z.Params[std::size_t(p)], bad);
    for (int k = 1; k <= z.NodeCount; ++k) {
      in.next_into(z.X[std::size_t(k)], bad);
      in.next_into(z.Y[std::size_t(k)], bad);
    }
    // Closing needs the nodes, so it follows their loop.
    Close_Zone(z);
  }
  // Reached only when every zone passed its checks; the empty string returned next means success.
  zones = read;
  return {};
}

// -------------------------------------------------------------------- grid

LoadGridOutcome Load_Grid_File(std::string_view text, const std::string& shown, ModelSettings& model,
                               GridGeometry& grid, RefinementStepCounts& steps,
                               const std::filesystem::path& model_base) {
  GridFileData data;
  GridSummary spec;
  // Parsing, size limits and agreement with the model's dimensions are all tested before anything
  // is assigned, so an outcome with changed false leaves model, grid and steps as they were.
  if (!Parse_Grid_Summary(text, data, spec)) return {false, shown + " is not a valid grid file!"};
  const std::filesystem::path path(shown);
  std::string refusal = Grid_Limits_Message(path, data.NCOL, data.NROW, data.NLAY);
  if (refusal.empty())
    refusal = Grid_Mismatch_Message(path, data, model.Record.NCOL, model.Record.NROW, model.Record.NLAY);
  if (!refusal.empty()) return {false, refusal};

  if (grid.columns() != data.NCOL || grid.rows() != data.NROW) Dimension_Grid(grid, data.NCOL, data.NROW);
  // The widths are moved out of data, so from here on only its dimensions may be used.
  grid.DELR = std::move(data.DELR);
  grid.DELC = std::move(data.DELC);
  GridPositionSettings& p = model.GRIDPOSITION;
  // The next assignment replaces the whole position record with the file's; MOVED is carried
  // across it and keeps the model's value.
  const std::int16_t moved = p.MOVED;
  p = Grid_Position_Of(spec);
  p.MOVED = moved;
  model.Record.SHEET_X1 = spec.SHEET_X1;
  model.Record.SHEET_Y1 = spec.SHEET_Y1;
  model.Record.SHEET_X2 = spec.SHEET_X2;
  model.Record.SHEET_Y2 = spec.SHEET_Y2;
  model.Record.NLAY = static_cast<std::int16_t>(spec.NLAY);
  // One entry more than the number of columns, because index 0 is spare: 3 columns give four
  // entries of 1. Step counts from earlier refinements are discarded.
  steps.Columns.assign(std::size_t(data.NCOL) + 1, 1);
  steps.Rows.assign(std::size_t(data.NROW) + 1, 1);
  steps.Layers.assign(std::size_t(spec.NLAY) + 1, 1);
  // Needs the new widths and the new position, so it cannot run earlier. p refers to the model's
  // own record.
  Compute_Grid_Coordinates(grid, p);

  // The position and the sheet extent go into the model file with the
  // widths: the grid file alone would lose them at the next opening.
  const FileResult written = Write_Grid_File(model_base, model, grid, Report::Quiet);
  std::string problem = written.message;
  const auto ini = With_Suffix(model_base, ".aq5");
  // The tests stop at the first failure: the sections are tried only after the grid file was
  // written, and GRIDPOSITION only after DIMENSION.
  if (problem.empty() && (!Write_Model_Section(model, "DIMENSION", ini) || !Write_Model_Section(model, "GRIDPOSITION", ini)))
    problem = Write_Failed_Message(ini);
  // changed is true even with a message, because the grid in memory is already the new one and the
  // caller has to redraw it.
  return {true, problem};
}

// --------------------------------------------------------------- commands

void Value_Points_Delete_All(WorksheetScene& s) {
  // Counting down keeps the indices still to be visited valid when a deletion moves later points
  // forward.
  for (int i = s.points.count; i >= 1; --i)
    if (s.points.Layer[std::size_t(i)] == s.edit.CurrentLayer) Delete_Digitized_Point(s, i);
}

void Value_Points_Load(WorksheetScene& s, ZoneTable& zones) {
  hide_cursor(s);
  const FileDialogOutcome chosen = Show_Open_Dialog("xyz", "Load Points", "Data Files (*.xyz)|*.xyz");
  if (cancelled(s, zones, chosen)) return;
  const auto text = Read_Whole_Text(chosen.path);
  const std::int32_t colour = s.model.COLOR.DIGI_POINTS;
  bool complete = false;
  {
    PersistentSwitch on(s.d.canvas, true);
    Select_Plot_Color(s.d, colour);
    // Each point is drawn as it is added, through the callback. A file that cannot be read leaves
    // complete false without touching the points.
    complete = text && Append_Points_File(*text, s.points, s.edit.CurrentLayer, [&s, colour](int i) {
                 const std::size_t k = std::size_t(i);
                 Draw_Digitized_Point(s, s.points.X[k], s.points.Y[k], s.points.Z[k], s.points.Layer[k], colour,
                                      true, false);
               });
  }
  Clear_Worksheet_Overlay(s);
  ZoneEditor(s, zones).Draw_All_Zones();
  if (complete) show_cursor_unless_digitizing(s);
}

void Value_Points_Save_As(WorksheetScene& s, ZoneTable& zones) {
  hide_cursor(s);
  const FileDialogOutcome chosen =
      Show_Save_Dialog("", "Save Points As", "XYZ files (*.xyz)|*.xyz|All files (*.*)|*.*");
  if (cancelled(s, zones, chosen)) return;
  if (!saved(s, chosen.path, Points_File_Text(s.points, s.edit.CurrentLayer))) return;
  ZoneEditor(s, zones).Draw_All_Zones();
  show_cursor_unless_digitizing(s);
}

void Value_Zones_Delete_All(WorksheetScene& s, ZoneTable& zones) {
  // Zones once deleted cannot be brought back: the user confirms first.
  if (zones.ZoneCount > 0) {
    platform::Message m;
    m.text = "Delete all zones of this layer?";
    m.title = kProgramTitle;
    m.icon = platform::Icon::Question;
    m.buttons = platform::Buttons::YesNo;
    // The second button, No, is the default, so a hasty Enter deletes nothing; any answer but Yes
    // leaves the zones alone.
    m.defaultButton = 2;
    if (platform::ui().message_box(m) != platform::Answer::Yes) return;
  }
  Clear_Zones(zones);
  Clear_Worksheet_Overlay(s);
}

void Value_Zones_Load(WorksheetScene& s, ZoneTable& zones) {
  hide_cursor(s);
  const FileDialogOutcome chosen = Show_Open_Dialog("ZON", "Load Zones", "Zone Files (*.ZON)|*.ZON");
  if (cancelled(s, zones, chosen)) return;
  const std::string shown = chosen.path.string();
  const auto text = Read_Whole_Text(chosen.path);
  const std::string problem = text ? Read_Ascii_Zone_File(*text, shown, zones)
                                   : "The zone file " + shown + " could not be read. No zone was read.";
  if (!problem.empty()) message(problem, platform::Icon::Exclamation, "Load Zones");
  // The old selection may point past the zones just loaded. Zones count from 1, so 0 selects none.
  zones.SelectedZone = 0;
  Clear_Worksheet_Overlay(s);
  ZoneEditor(s, zones).Draw_All_Zones();
  show_cursor_unless_shown(s);
}

void Value_Zones_Save_As(WorksheetScene& s, ZoneTable& zones) {
  hide_cursor(s);
  const FileDialogOutcome chosen = Show_Save_Dialog("zon", "Save Zones As", "Data files (*.zon)|*.zon");
  if (cancelled(s, zones, chosen)) return;
  if (!saved(s, chosen.path, Ascii_Zone_File_Text(zones))) return;
  ZoneEditor(s, zones).Draw_All_Zones();
  show_cursor_unless_shown(s);
}

void Value_Load_Grid(WorksheetScene& s, RefinementStepCounts& steps) {
  hide_cursor(s);
  const FileDialogOutcome chosen = Show_Open_Dialog("GRD", "Load Grid", "Grid Files (*.GRD)|*.GRD");
  // The shared cancel helper also redraws the zones and needs their table, which this command does
  // not receive.
  if (!chosen.ok) {
    show_cursor_unless_shown(s);
    return;
  }
  if (s.geometry) {
    const std::string shown = chosen.path.string();
    const auto text = Read_Whole_Text(chosen.path);
    const LoadGridOutcome outcome =
        text ? Load_Grid_File(*text, shown, s.model, *s.geometry, steps, Model_Identity(s.model_path).base())
             : LoadGridOutcome{false, shown + " is not a valid grid file!"};
    // The drawing frame is built from the geometry and the position, so it must be renewed before
    // Redraw_All uses it.
    if (outcome.changed) s.d.grid = Grid_Frame(*s.geometry, s.model.GRIDPOSITION);
    // A message after a change means the grid was loaded but a file could not be written, hence
    // the milder icon; without a change the grid was refused.
    if (!outcome.message.empty())
      message(outcome.message, outcome.changed ? platform::Icon::Exclamation : platform::Icon::Critical);
  }
  Redraw_All(s, -1);
  Move_Cell_Cursor(s, s.edit.CurrentColumn, s.edit.CurrentRow);
}

void Value_Boreholes(WorksheetScene& s, ZoneTable& zones, const std::function<bool()>& borehole_list) {
  // This callback returns true for Cancel, the opposite of the dialog callback of Value_Trace.
  const bool cancelled = borehole_list();
  Repaint_After_Dialog(s, cancelled, -1, [&s, &zones] { ZoneEditor(s, zones).Draw_All_Zones(); });
}

}  // namespace aq
