/*
 * Finds the cells of a layer whose values lie in given ranges, shades them and changes their
 * values, and keeps the table of ranges as text. Value_Trace runs the dialog and then
 * Search_And_Modify_Layer, which asks Trace_Match for the row, Trace_Action for the new value and
 * a callback for the shading. Modify_Cell_Values does the same for a single range and shares
 * Trace_Action and follow_ibound. The table functions prepare the rows beforehand; rows count from
 * 1, and a row with Active 0 takes no part in matching, ordering, colouring or splitting.
 */
#include "aquon32/cell_tools/search_modify.h"

#include <cmath>
#include <vector>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/list_input.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/standard_colours.h"
#include "aquon32/display/contour_drawing.h"
#include "aquon32/worksheet/cell_cursor.h"
#include "aquon32/worksheet/drawing_primitives.h"
#include "aquon32/worksheet/layer_drawing.h"
#include "aquon32/worksheet/zone_digitizing.h"

namespace aq {

SearchModifyState SearchModify;

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The drawn IBOUND follows a changed value of the edited IBOUND.
void follow_ibound(BoundaryLayers* drawn, int row, int column, float v) {
  // The copy is written only if it is allocated for its own dimensions with a border of one cell
  // on each side: 10 columns and 5 rows need 12 * 7 = 84 entries. A null, unallocated or smaller
  // layer is passed over silently.
  if (drawn && row <= drawn->NROW && column <= drawn->NCOL &&
      drawn->LayerIbound.size() == std::size_t(drawn->NCOL + 2) * std::size_t(drawn->NROW + 2))
    drawn->LayerIbound[drawn->index(row, column)] = v;
}

std::int32_t channel_colour(float red, float green, float blue) {
  // Clamping after rounding keeps each channel within 0..255, so that a ramp value slightly
  // outside cannot carry into the next channel. Halves go to the even number: 126.5 gives 126,
  // 127.5 gives 128.
  auto part = [](float v) { return static_cast<std::int32_t>(std::clamp(round_half_even(v), 0.0, 255.0)); };
  return part(red) + 256 * part(green) + 65536 * part(blue);
}

void split_colour(std::int32_t c, float& red, float& green, float& blue) {
  // The channels are peeled off from the top: 16744512 gives blue 255, the remainder 32832 gives
  // green 128, and red 64 is left.
  const double blue_part = std::floor(c / 65536.0);
  const double green_part = std::floor((c - blue_part * 65536.0) / 256.0);
  blue = static_cast<float>(blue_part);
  green = static_cast<float>(green_part);
  red = static_cast<float>(c - blue_part * 65536.0 - green_part * 256.0);
}

}  // namespace

std::filesystem::path Trace_File_Path(const std::filesystem::path& model_base) {
  std::filesystem::path p = model_base;
  // The suffix is appended, not substituted, so a base name that contains a dot keeps all of it:
  // "area.v2" gives "area.v2.TRS".
  p += ".TRS";
  return p;
}

std::string Trace_File_Text(const TraceTable& table) {
  std::string out(kTraceFileMagic);
  out += kLineEnd;
  for (int k = 1; k <= kTraceLevels; ++k) {
    const TraceLevelRow& row = table[std::size_t(k)];
    // Parse_Trace_File reads the six fields in this same order, with Color second and Option last;
    // a change here must be made there too.
    out += signed_integer_text(row.Active) + ' ' + signed_integer_text(row.Color) + ' ' + signed_text(row.Minimum) +
           ' ' + signed_text(row.Maximum) + ' ' + signed_text(row.Value) + ' ' + signed_integer_text(row.Option);
    out += kLineEnd;
  }
  return out;
}

TraceFileRead Parse_Trace_File(std::string_view text, TraceTable& table) {
  const std::size_t end = std::min(text.find('\n'), text.size());
  std::string_view first = text.substr(0, end);
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  if (first != kTraceFileMagic) return TraceFileRead::NotTraceFile;
  // Without a line break, end is already the text length, and the minimum keeps substr within the
  // text: a file of the magic alone gives an empty list.
  ListInput in(text.substr(std::min(end + 1, text.size())));
  bool bad = false;
  for (int k = 1; k <= kTraceLevels; ++k) {
    TraceLevelRow& row = table[std::size_t(k)];
    // Fields are stored straight into the caller's table, so a row cut short keeps the fields read
    // before the end and its old values in the others.
    if (!in.next_into(row.Active, bad)) break;
    if (row.Active != 0) row.Active = -1;
    if (!in.next_into(row.Color, bad) || !in.next_into(row.Minimum, bad) || !in.next_into(row.Maximum, bad) ||
        !in.next_into(row.Value, bad) || !in.next_into(row.Option, bad))
      break;
  }
  return TraceFileRead::Read;
}

TraceFileRead Read_Trace_File(const std::filesystem::path& path, TraceTable& table) {
  const auto text = Read_Whole_Text(path);
  if (!text) return TraceFileRead::Missing;
  return Parse_Trace_File(*text, table);
}

std::string Write_Trace_File(const std::filesystem::path& path, const TraceTable& table) {
  return Replace_File(path, Trace_File_Text(table));
}

std::optional<float> Single_Box_Value(std::string_view text, bool comma_as_point) {
  const std::optional<double> v = comma_as_point ? box_number(text) : leading_number(text);
  // The limit is tested in double before narrowing. It lies just below the largest float, so the
  // cast cannot overflow.
  if (!v || std::fabs(*v) > 3.402823E38) return std::nullopt;
  return static_cast<float>(*v);
}

int Trace_Match(const TraceTable& table, float v) {
  for (int k = 1; k <= kTraceLevels; ++k) {
    const TraceLevelRow& row = table[std::size_t(k)];
    // Where ranges touch or overlap, the lower row wins: with 0..10 in row 1 and 10..20 in row 2,
    // the value 10 belongs to row 1. A reversed range or a NaN value matches nothing.
    if (row.Active != 0 && row.Minimum <= v && v <= row.Maximum) return k;
  }
  return 0;
}

void Order_Trace_Ranges(TraceTable& table) {
  for (int k = 1; k <= kTraceLevels; ++k) {
    TraceLevelRow& row = table[std::size_t(k)];
    if (row.Active != 0 && row.Minimum > row.Maximum) std::swap(row.Minimum, row.Maximum);
  }
}

bool Spread_Trace_Colors(TraceTable& table, std::int32_t first, std::int32_t last) {
  int n = 0;
  for (int k = 1; k <= kTraceLevels; ++k) n += table[std::size_t(k)].Active != 0;
  // With one active row the division by n - 1 below would be by zero.
  if (n < 2) return false;
  float r1, g1, b1, r2, g2, b2;
  split_colour(first, r1, g1, b1);
  split_colour(last, r2, g2, b2);
  const float steps = static_cast<float>(n - 1);
  // Three active rows from red 0 to red 255 step by 127.5 and get 0, 128 and 255. The running sums
  // stay unrounded; only the stored colour is rounded, so rounding to whole channels does not
  // build up from row to row.
  const float dr = (r2 - r1) / steps, dg = (g2 - g1) / steps, db = (b2 - b1) / steps;
  float red = r1, green = g1, blue = b1;
  for (int k = 1; k <= kTraceLevels; ++k) {
    TraceLevelRow& row = table[std::size_t(k)];
    if (row.Active == 0) continue;
    row.Color = channel_colour(red, green, blue);
    red += dr;
    green += dg;
    blue += db;
  }
  return true;
}

bool Split_Trace_Levels(TraceTable& table, float minimum, float maximum) {
  int n = 0;
  for (int k = 1; k <= kTraceLevels; ++k) n += table[std::size_t(k)].Active != 0;
  if (n == 0) return false;
  const float step = (maximum - minimum) / static_cast<float>(n);
  float h = minimum;
  for (int k = 1; k <= kTraceLevels; ++k) {
    TraceLevelRow& row = table[std::size_t(k)];
    if (row.Active == 0) continue;
    // Each Minimum is the very float stored as the previous Maximum, so no value falls between two
    // rows. For 0..10 and four active rows the step is 2.5: 0..2.5, 2.5..5, 5..7.5 and 7.5..10.
    row.Minimum = h;
    h += step;
    row.Maximum = h;
  }
  return true;
}

float Trace_Action(std::int16_t option, float cell, float value) {
  float result = cell;
  switch (option) {
    case kTraceReplace: result = value; break;
    case kTraceAdd: result = cell + value; break;
    case kTraceMultiply: result = cell * value; break;
    default: break;
  }
  // 1E38 times 10 overflows to infinity, so the cell stays 1E38. A cell that is already infinite
  // or NaN has nothing to preserve and takes the result as it comes.
  return std::isfinite(result) || !std::isfinite(cell) ? result : cell;
}

void Search_And_Modify_Layer(LayerValueSets& values, int set, const TraceTable& table, const TraceWalk& walk) {
  if (set < 1 || set > values.sets) return;
  const float step = static_cast<float>(values.ncol) / 100.0f;
  for (int c = 1; c <= values.ncol; ++c) {
    // The poll comes before the column's cells are touched, so a stop leaves column c as it was.
    // With 50 columns step is 0.5, and column 1 reports 2 percent, column 50 reports 100.
    if (walk.progress && walk.progress(static_cast<int>(round_half_even(static_cast<float>(c) / step)))) return;
    for (int r = 1; r <= values.nrow; ++r) {
      if (walk.ignore_inactive && walk.ibound && walk.ibound(r, c) == 0) continue;
      float& v = values(set, r, c);
      // Each cell is matched once, on its value before the change. If row 1 adds 10 to 0..5 and
      // row 2 covers 10..20, a cell of 3 becomes 13 and row 2 does not act on it.
      const int k = Trace_Match(table, v);
      if (k == 0) continue;
      const TraceLevelRow& row = table[std::size_t(k)];
      const float changed = Trace_Action(row.Option, v, row.Value);
      if (changed != v) {
        v = changed;
        follow_ibound(walk.drawn_ibound, r, c, changed);
      }
      // Matching cells are shaded even when the action left the value alone. The callback takes
      // column before row, the reverse of ibound and values.
      if (walk.fill) walk.fill(c, r, row.Color);
    }
  }
}

void Draw_Trace_Shading(WorksheetScene& s, const TraceTable& table, int set) {
  const LayerValueSets& v = s.edit.LayerValues;
  if (set < 1 || set > v.sets) return;
  const bool ignore = s.sheet.SearchIgnoreInactive != 0;
  for (int c = 1; c <= v.ncol; ++c)
    for (int r = 1; r <= v.nrow; ++r) {
      if (ignore && s.ibound(r, c) == 0) continue;
      if (const int k = Trace_Match(table, v(set, r, c)); k != 0) Fill_Cell(s.d, c, r, table[std::size_t(k)].Color);
    }
}

void Value_Trace(WorksheetScene& s, ZoneTable& zones, SearchModifyState& state,
                 const std::function<bool()>& dialog) {
  EditSession& e = s.edit;
  if (e.EditorMode != kZonalInput && s.sheet.CursorShown) Hide_Cell_Cursor(s);
  if (dialog()) {
    Clear_Worksheet(s);
    s.sheet.TraceShown = -1;
    s.window.set_window_pointer(WorksheetPointer::Hourglass);
    s.window.begin_progress(100, "Searching and Modifying Cell Values; Press ESC to Break");
    struct ShadedCell {
      int column, row;
      std::int32_t colour;
    };
    // The changed values may match another row or none, so the colours of the search cannot be
    // found again from the table afterwards; they are recorded here for the second fill.
    std::vector<ShadedCell> shaded;
    {
      PersistentSwitch on(s.d.canvas, true);
      std::int16_t last = 0;
      TraceWalk walk;
      walk.ignore_inactive = s.sheet.SearchIgnoreInactive != 0;
      walk.ibound = [&s](int row, int column) { return s.ibound(row, column); };
      walk.fill = [&s, &shaded](int column, int row, std::int32_t colour) {
        Fill_Cell(s.d, column, row, colour);
        shaded.push_back({column, row, colour});
      };
      // last is captured by reference and carries the meter's state from poll to poll; it must
      // outlive the walk.
      walk.progress = [&last](int percent) {
        std::int16_t p = static_cast<std::int16_t>(std::clamp(percent, 0, 32767));
        return Update_Progress_Meter(last, p);
      };
      if (e.CurrentDataType == 5 && s.fits(s.boundaries.LayerIbound)) walk.drawn_ibound = &s.boundaries;
      Search_And_Modify_Layer(e.LayerValues, state.TraceSet, state.TraceLevel, walk);
    }
    s.window.end_progress();
    s.window.show_worksheet();
    Draw_Contours(s, e.LayerValues, false);
    // The contour colour fill covers whole cells: the shading goes on top of
    // it again, cell by cell as the search found it.
    if (Contour_Fill_Shown(s)) {
      PersistentSwitch on(s.d.canvas, true);
      for (const ShadedCell& c : shaded) Fill_Cell(s.d, c.column, c.row, c.colour);
    }
    // Grid, maps, boreholes and points are drawn after the cell fills, which would otherwise cover
    // them.
    Draw_Model_Grid(s, e.CurrentLayer, false, false);
    s.window.draw_dxf_maps();
    Draw_Boreholes(s, true);
    {
      PersistentSwitch on(s.d.canvas, true);
      Draw_Digitized_Points(s, false);
    }
    s.window.refresh_worksheet();
    s.window.set_window_pointer(WorksheetPointer::Default);
  }
  ZoneEditor(s, zones).Draw_All_Zones();
  s.window.show_cell_values();
  if (s.sheet.CursorShown != -1) Show_Cell_Cursor(s);
}

std::int32_t Modify_Color(int index) { return Standard_Colour(index); }

std::int16_t Next_Modify_Color_Index(std::int16_t index) {
  return static_cast<std::int16_t>(index + 1 >= 16 ? 0 : index + 1);
}

void Modify_Cell_Values(LayerValueSets& values, int set, float minimum, float maximum, float value,
                        ModifyAction action, std::int32_t colour,
                        const std::function<void(int column, int row, std::int32_t colour)>& fill,
                        BoundaryLayers* drawn_ibound) {
  if (set < 1 || set > values.sets) return;
  // The two enumerations number their actions differently: Replace is 0 as a button but 1 as an
  // option, so a plain cast would turn it into display only.
  const std::int16_t option = action == ModifyAction::Replace    ? kTraceReplace
                              : action == ModifyAction::Add      ? kTraceAdd
                              : action == ModifyAction::Multiply ? kTraceMultiply
                                                                 : kTraceDisplayOnly;
  for (int c = 1; c <= values.ncol; ++c)
    for (int r = 1; r <= values.nrow; ++r) {
      float& v = values(set, r, c);
      // Written as a negation so that NaN cells are skipped too. The ends are not exchanged here:
      // a minimum above the maximum selects no cell.
      if (!(minimum <= v && v <= maximum)) continue;
      if (option != kTraceDisplayOnly) {
        v = Trace_Action(option, v, value);
        follow_ibound(drawn_ibound, r, c, v);
      }
      if (fill) fill(c, r, colour);
    }
}

}  // namespace aq
