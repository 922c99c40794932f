/*
 * Turns the current model layer into grid lines, filled cells, barrier strips and labelled markers
 * on the scene's canvas, passing the drawing helpers a plot flag or plot colour on the way.
 * Draw_Model_Grid runs the layer routines in a fixed order, so later ones paint over earlier ones.
 * Package values come from the cells being edited or, for another package, through the scene's
 * read_layer. The repaint routines redo a single cell after an edit. The routines share the scene,
 * above all DrawWindow, which Set_View_Extent must fill before lines are clipped or markers tested
 * against it.
 */
#include "aquon32/worksheet/layer_drawing.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "aquon32/core/menu_cells.h"
#include "aquon32/worksheet/cell_cursor.h"
#include "aquon32/worksheet/clipping.h"
#include "aquon32/worksheet/digitized_point_drawing.h"

namespace aq {
namespace {

// Display flags count as set when they hold -1.
bool is_set(std::int16_t flag) { return flag == -1; }

// A grid line between two local points, turned into real-world points in
// the RealWorld view and cut to DrawWindow.
void grid_line(WorksheetScene& s, float x1, float y1, float x2, float y2) {
  // The ends are converted in place before clipping, because DrawWindow holds real-world
  // coordinates in this view and local ones otherwise.
  if (s.view.mode == DisplayMode::RealWorld) {
    Local_To_World(s.d.grid, x1, y1, x1, y1);
    Local_To_World(s.d.grid, x2, y2, x2, y2);
  }
  if (Clip_Line(x1, y1, x2, y2, s.view.DrawWindow))
    Draw_Line(s.d, x1, y1, x2, y2, s.model.COLOR.MESH, s.d.plot.PlotFileOpen != 0, true);
}

// Runs of cell edges along active cells: edge pieces 1..n, piece k spanning
// from(k - 1)..from(k); counts(k) says whether it is drawn.
template <class Counts, class Draw>
void draw_runs(int n, Counts counts, Draw draw) {
  // With n = 5 and pieces 2, 3 and 5 counting, piece 4 closes the run with draw(2, 3) and the call
  // after the loop draws (5, 5). Joining pieces gives one long line instead of many short ones.
  int start = 0;  // first piece of the open run, 0 when none is open
  for (int k = 1; k <= n; ++k) {
    if (counts(k)) {
      if (start == 0) start = k;
    } else if (start != 0) {
      draw(start, k - 1);
      start = 0;
    }
  }
  // A run that reaches piece n has no failing piece after it to close it, so it is drawn here.
  if (start != 0) draw(start, n);
}

// Draws an edge piece when at least one of the two cells beside it is active. At the rim one of
// the two lies outside the grid (row or column 0, nrow + 1 or ncol + 1), so s.ibound has to accept
// these indices.
void active_cell_lines(WorksheetScene& s) {
  const auto& x = s.d.grid.x_edge;
  const auto& y = s.d.grid.y_edge;
  const int ncol = s.ncol(), nrow = s.nrow();
  // Vertical edge i separates columns i and i + 1. If rows 2 to 4 count, the line runs from y[1]
  // to y[4].
  for (int i = 0; i <= ncol; ++i)
    draw_runs(
        nrow, [&](int j) { return s.ibound(j, i) != 0 || s.ibound(j, i + 1) != 0; },
        [&](int first, int last) { grid_line(s, x[i], y[first - 1], x[i], y[last]); });
  for (int j = 0; j <= nrow; ++j)
    draw_runs(
        ncol, [&](int i) { return s.ibound(j, i) != 0 || s.ibound(j + 1, i) != 0; },
        [&](int first, int last) { grid_line(s, x[first - 1], y[j], x[last], y[j]); });
}

// Subdivisions of one row or column. No refinement data, or an index beyond the vector, gives 1,
// which makes the callers' loops draw nothing. Callers count from 1, so element 0 is not read.
int steps_of(const std::vector<std::int16_t>* steps, int index) {
  return steps && index >= 0 && index < static_cast<int>(steps->size()) ? (*steps)[index] : 1;
}

// Dotted lines that split each column and row into its refinement steps. A column from 100 to 200
// with 4 steps gets lines at 125, 150 and 175; its own edges are left to Draw_Grid_Lines.
void refinement_lines(WorksheetScene& s) {
  const auto& x = s.d.grid.x_edge;
  const auto& y = s.d.grid.y_edge;
  const int ncol = s.ncol(), nrow = s.nrow();
  s.d.canvas.set_line_style(LineStyle::Dot);
  for (int i = 1; i <= ncol; ++i) {
    const int n = steps_of(s.refinement ? &s.refinement->Columns : nullptr, i);
    const float del = x[i] - x[i - 1];
    for (int k = 1; k < n; ++k) {
      // k * del is computed in float before the division by n, so no fraction is lost to integer
      // division.
      const float xk = x[i - 1] + k * del / n;
      grid_line(s, xk, 0, xk, y[nrow]);
    }
  }
  for (int j = 1; j <= nrow; ++j) {
    const int n = steps_of(s.refinement ? &s.refinement->Rows : nullptr, j);
    const float del = y[j] - y[j - 1];
    for (int k = 1; k < n; ++k) {
      const float yk = y[j - 1] + k * del / n;
      grid_line(s, 0, yk, x[ncol], yk);
    }
  }
  // The style ends as Solid whatever it was on entry.
  s.d.canvas.set_line_style(LineStyle::Solid);
}

// Fills the chosen cells, row by row, in one colour.
template <class Chosen>
void fill_cells(WorksheetScene& s, std::int32_t colour, Chosen chosen) {
  // The plot colour is selected once for the whole pass, even if no cell turns out to be chosen.
  Select_Plot_Color(s.d, colour);
  const int ncol = s.ncol(), nrow = s.nrow();
  for (int row = 1; row <= nrow; ++row)
    for (int col = 1; col <= ncol; ++col)
      if (chosen(row, col)) Fill_Cell_Area(s.d, col, row, colour);
}

// Ties a package code to its menu items, display flag and colour. The last two are pointers to
// members, applied to the current settings when the package is drawn.
struct PackageStyle {
  int code;
  MenuCell menu, other_menu;  // the package's menu item (either of two)
  std::int16_t GridAppearanceSettings::*flag;
  std::int32_t ColorSettings::*colour;
};

// An i of 0 marks the absence of a second menu item; menu_checked looks at i alone.
constexpr MenuCell kNoMenu{0, 0};
constexpr MenuCell kMt3dTvsc{13, 11}, kMt3dmsTvsc{15, 11};

// Wells (11) have null flag and colour because they use two of each, chosen by the sign of the
// value; these pointers must not be applied for code 11. Codes 14 and 25 share the river flag and
// colour, so they are switched and coloured together.
constexpr PackageStyle kPackages[] = {
    {11, cells::Well, kNoMenu, nullptr, nullptr},
    {12, cells::Drain, kNoMenu, &GridAppearanceSettings::DRAIN, &ColorSettings::DRAIN},
    {14, cells::River, kNoMenu, &GridAppearanceSettings::RIVER, &ColorSettings::RIVER},
    {21, cells::GeneralHead, kNoMenu, &GridAppearanceSettings::GHB_CELL, &ColorSettings::GHB_CELL},
    {25, cells::Stream, kNoMenu, &GridAppearanceSettings::RIVER, &ColorSettings::RIVER},
    {54, kMt3dTvsc, kMt3dmsTvsc, &GridAppearanceSettings::Time_variant_specified_conc, &ColorSettings::TVSC},
    {76, cells::TimeVariantHead, kNoMenu, &GridAppearanceSettings::Time_variant_specified_head,
     &ColorSettings::CHD},
    {85, cells::Reservoir, kNoMenu, &GridAppearanceSettings::RESERVOIR, &ColorSettings::Reservoir},
};

bool menu_checked(const MenuState& m, const PackageStyle& p) {
  return Is_On(m, p.menu) || (p.other_menu.i != 0 && Is_On(m, p.other_menu));
}

// Value set 1 of the current layer of a code: the values being edited when
// the code is the edited data, else read from its file for a period.
class LayerOfCode {
 public:
  // Edited values are not copied: operator() reads them from the scene at each call, so this
  // object must not outlive the scene. For another code the buffer starts at 0, and without a
  // read_layer it stays 0 and the package shows no cells.
  LayerOfCode(WorksheetScene& s, int code, int period) : s_(s), edited_(code == s.edited_code()) {
    if (edited_) return;
    own_.assign(std::size_t(s.ncol()) * std::size_t(s.nrow()), 0.0f);
    if (s.read_layer) s.read_layer(code, period, s.edit.CurrentLayer, own_);
  }
  // Rows and columns count from 1 and the buffer is stored row by row: with 10 columns, row 3,
  // column 4 is element 2 * 10 + 3 = 23.
  float operator()(int row, int col) const {
    return edited_ ? s_.value(1, row, col) : own_[std::size_t(row - 1) * s_.ncol() + (col - 1)];
  }

 private:
  const WorksheetScene& s_;
  bool edited_;
  std::vector<float> own_;
};


void fill_one(WorksheetScene& s, int column, int row, std::int32_t colour) {
  Select_Plot_Color(s.d, colour);
  Fill_Cell_Area(s.d, column, row, colour);
}

// The cell cleared to the background, on both layers when asked, and its
// outline drawn again when the grid lines are shown.
void background_and_outline(WorksheetScene& s, int column, int row, bool both_layers) {
  // This first fill goes wherever the canvas is currently directed, so callers switch persistent
  // drawing on beforehand.
  fill_one(s, column, row, s.sheet.WorksheetBackColor);
  if (both_layers) {
    PersistentSwitch overlay(s.d.canvas, false);
    fill_one(s, column, row, s.sheet.WorksheetBackColor);
  }
  // The cell outlined comes from the scene, since column and row are not passed on. The mesh flag
  // counts as on here for any value but 0, not just -1.
  if (s.model.GRID_APPEARANCE.MESH != 0) Toggle_Cell_Cursor(s, DrawMode::CopyPen, 1, true);
}

// Fills the cell with colour when v is not 0, else clears it.
void repaint_by_value(WorksheetScene& s, int column, int row, std::int32_t colour, bool both_layers) {
  // The value is read from the scene's value set 1, so the edit must already be stored there when
  // this runs.
  PersistentSwitch on(s.d.canvas, true);
  if (s.value(1, row, column) != 0) fill_one(s, column, row, colour);
  else background_and_outline(s, column, row, both_layers);
}

}  // namespace

LayerReader Data_File_Reader(const FileContext& files) {
  // The FileContext is captured by value, so the returned reader does not refer to the caller's
  // object.
  return [files](int code, int period, int layer, std::span<float> values) {
    Read_Layer_Data(files, code, period, layer, values, 0.0f, Report::Quiet);
  };
}

void Set_View_Extent(WorksheetView& v) {
  v.DrawWindow = {v.X1, v.Y1, v.X2, v.Y2};
  // Only the RealWorld view sorts the corners: Y1 = 500 and Y2 = 100 give YMin = 100 and YMax =
  // 500. In the Local view they are taken as they stand and must already ascend, or Draw_Marker's
  // window test rejects every point.
  if (v.mode == DisplayMode::RealWorld) {
    if (v.DrawWindow.XMin > v.DrawWindow.XMax) std::swap(v.DrawWindow.XMin, v.DrawWindow.XMax);
    if (v.DrawWindow.YMin > v.DrawWindow.YMax) std::swap(v.DrawWindow.YMin, v.DrawWindow.YMax);
  }
}

void Clear_Worksheet(WorksheetScene& s) {
  s.d.canvas.clear();
  // The flag has to follow the pixels: the cursor was wiped with the rest.
  s.sheet.CursorShown = 0;
}

void Clear_Worksheet_Overlay(WorksheetScene& s) {
  s.d.canvas.clear_overlay();
  s.sheet.CursorShown = 0;
}

// Must equal the number of step() calls in Draw_Model_Grid. The editor makes 4 for lines and cell
// states, 5 for packages, 1 for barriers, 3 more for packages and 2 for markers, 15 in all; adding
// a step there means raising the number here.
int Grid_Drawing_Steps(int editor_mode) { return editor_mode != 0 ? 15 : 3; }

void Draw_Model_Grid(WorksheetScene& s, int /*layer*/, bool resetTrace, bool clear) {
  // Leaves before any flag, pointer or progress display is touched, so there is nothing to undo.
  if (s.model_path.empty() || s.window.metrics().minimized) return;
  if (resetTrace) s.sheet.TraceShown = 0;
  s.sheet.CursorShown = 0;
  s.window.set_window_pointer(WorksheetPointer::Hourglass);
  // Switches to the state already in force; its purpose is to put that state back at the end,
  // after the set_persistent calls below.
  PersistentSwitch keep(s.d.canvas, s.d.canvas.persistent());
  const bool editor = s.edit.EditorMode != 0;
  if (editor) {
    s.d.canvas.set_persistent(true);
    if (clear && s.model.GRID_APPEARANCE.CONTOURS == 0) s.d.canvas.clear();
  } else {
    Clear_Worksheet_Overlay(s);
    s.d.canvas.set_persistent(false);
  }
  s.window.show_worksheet();
  // Has to come before the steps, which clip and test against DrawWindow.
  Set_View_Extent(s.view);
  s.window.begin_progress(Grid_Drawing_Steps(s.edit.EditorMode), "Drawing model grid; Please Wait");

  // Progress advances even when a routine returns at once because its display flag is off, so the
  // count still reaches its total.
  auto step = [&](auto&& draw) {
    draw();
    s.window.step_progress();
  };
  const ColorSettings& c = s.model.COLOR;
  if (editor) {
    step([&] { Draw_Grid_Lines(s); });
    step([&] { Draw_Inactive_Cells(s, c.INACTIVE_CELL); });
    step([&] { Draw_Fixed_Head_Cells(s, c.FIXEDHEAD_CELL); });
    step([&] { Draw_Fixed_Conc_Cells(s, c.FIXEDCONC_CELL); });
    // The order decides what shows in a cell that belongs to several packages: with both a drain
    // (12) and a river (14) value, the river fill is painted last. Barriers follow this group so
    // that their strips lie on top of its fills.
    for (int code : {12, 21, 11, 14, 25}) step([&] { Draw_Package_Cells(s, code); });
    step([&] { Draw_Barriers(s, c.Horizontal_Flow_Barriers); });
    for (int code : {85, 54, 76}) step([&] { Draw_Package_Cells(s, code); });
    step([&] { Draw_Boreholes(s, true); });
    step([&] { Draw_Digitized_Points(s, false); });
  } else {
    step([&] { Draw_Boreholes(s, false); });
    step([&] { Draw_Digitized_Points(s, true); });
    step([&] { Draw_Grid_Lines(s); });
  }

  s.window.end_progress();
  s.window.set_window_pointer(WorksheetPointer::Default);
  if (s.sheet.DigitizerOn) s.window.set_pointer(WorksheetPointer::Crosshair);
  s.window.focus_worksheet();
}

void Draw_Digitized_Points(WorksheetScene& s, bool overlay) {
  // Any value but 0 switches the points on here, unlike the -1 test of is_set. Layers are not
  // filtered in the loop; each point's layer is handed on to Draw_Digitized_Point.
  if (s.model.GRID_APPEARANCE.DIGI_POINTS == 0) return;
  const std::int32_t colour = s.model.COLOR.DIGI_POINTS;
  Select_Plot_Color(s.d, colour);
  for (int i = 1; i <= s.points.count; ++i)
    Draw_Digitized_Point(s, s.points.X[i], s.points.Y[i], s.points.Z[i], s.points.Layer[i], colour, true, overlay);
}

void Draw_Grid_Lines(WorksheetScene& s) {
  if (!is_set(s.model.GRID_APPEARANCE.MESH)) return;
  // Repeated here so that the routine also clips correctly when it is called without
  // Draw_Model_Grid.
  Set_View_Extent(s.view);
  Select_Plot_Color(s.d, s.model.COLOR.MESH);
  // With the IBOUND item on in the editor, only edges touching active cells are drawn, and neither
  // the full lines nor the refinement lines follow.
  if (s.edit.EditorMode != 0 && Is_On(s.model.Record.MenuState, cells::Ibound)) {
    active_cell_lines(s);
    return;
  }
  const auto& x = s.d.grid.x_edge;
  const auto& y = s.d.grid.y_edge;
  const int ncol = s.ncol(), nrow = s.nrow();
  // There is one line more than there are columns or rows: 3 columns have edges 0 to 3.
  for (int i = 0; i <= ncol; ++i) grid_line(s, x[i], 0, x[i], y[nrow]);
  for (int j = 0; j <= nrow; ++j) grid_line(s, 0, y[j], x[ncol], y[j]);
  const MenuState& m = s.model.Record.MenuState;
  if (s.view.mode == DisplayMode::RealWorld && (Is_On(m, cells::MeshColumns) || Is_On(m, cells::MeshRows)))
    refinement_lines(s);
}

void Draw_Inactive_Cells(WorksheetScene& s, std::int32_t colour) {
  if (!is_set(s.model.GRID_APPEARANCE.INACTIVE_CELL)) return;
  fill_cells(s, colour, [&](int row, int col) { return s.ibound(row, col) == 0; });
}

void Draw_Fixed_Head_Cells(WorksheetScene& s, std::int32_t colour) {
  if (!is_set(s.model.GRID_APPEARANCE.FIXEDHEAD_CELL)) return;
  fill_cells(s, colour, [&](int row, int col) { return s.ibound(row, col) < 0; });
}

void Draw_Fixed_Conc_Cells(WorksheetScene& s, std::int32_t colour) {
  if (!is_set(s.model.GRID_APPEARANCE.FIXEDCONC_CELL)) return;
  fill_cells(s, colour, [&](int row, int col) { return s.icbund(row, col) < 0; });
}

// Draws a package if it is being edited or its menu item is on, and its display flag is set. A
// cell is filled when its value is not 0 and its IBOUND is not 0; unknown codes draw nothing.
void Draw_Package_Cells(WorksheetScene& s, int code) {
  const auto style = std::find_if(std::begin(kPackages), std::end(kPackages),
                                  [&](const PackageStyle& p) { return p.code == code; });
  if (style == std::end(kPackages)) return;
  const GridAppearanceSettings& flags = s.model.GRID_APPEARANCE;
  if (code != s.edited_code() && !menu_checked(s.model.Record.MenuState, *style)) return;
  // The test for 11 must stay first, since the wells' flag pointer is null.
  if (code != 11 && !is_set(flags.*(style->flag))) return;
  if (code == 76 && s.model.OPTIONS.SIMULATION_MODE != 2) return;

  // Built only after the tests above, because for a code that is not being edited the constructor
  // reads the layer.
  const LayerOfCode values(s, code, s.edit.CurrentPeriod);
  const int ncol = s.ncol(), nrow = s.nrow();
  if (code != 11) {
    fill_cells(s, s.model.COLOR.*(style->colour),
               [&](int row, int col) { return values(row, col) != 0 && s.ibound(row, col) != 0; });
    return;
  }
  // Wells: recharge and discharge are shown and coloured apart.
  for (int row = 1; row <= nrow; ++row)
    for (int col = 1; col <= ncol; ++col) {
      const float v = values(row, col);
      if (v == 0 || s.ibound(row, col) == 0) continue;
      const bool recharge = v > 0;
      const std::int32_t colour = recharge ? s.model.COLOR.RECHARGE_WELL : s.model.COLOR.DISCHARGE_WELL;
      // Selected per cell, because neighbouring wells can differ in sign. A value of -250 takes
      // the discharge colour and is filled only if the DISCHARGE_WELL flag is not 0.
      Select_Plot_Color(s.d, colour);
      if ((recharge ? flags.RECHARGE_WELL : flags.DISCHARGE_WELL) != 0) Fill_Cell_Area(s.d, col, row, colour);
    }
}

void Draw_Barriers(WorksheetScene& s, std::int32_t colour) {
  constexpr int kDirection = 70;
  if (!is_set(s.model.GRID_APPEARANCE.Horizontal_Flow_Barriers)) return;
  if (s.edited_code() != kDirection && !Is_On(s.model.Record.MenuState, cells::Barriers)) return;
  // The strips go to the persistent image whatever the caller had chosen. Their directions are
  // requested for period 1, not for the current period.
  PersistentSwitch on(s.d.canvas, true);
  // Only the direction (code 70) decides the strip; the conductance (71)
  // is not read.
  const LayerOfCode direction(s, kDirection, 1);
  const int ncol = s.ncol(), nrow = s.nrow();
  for (int col = 1; col <= ncol; ++col)
    for (int row = 1; row <= nrow; ++row) {
      const float side = direction(row, col);
      if (side != 0 && s.ibound(row, col) != 0) Draw_Cell_Barrier(s, col, row, colour, side);
    }
  s.window.refresh_worksheet();
}

void Draw_Cell_Barrier(WorksheetScene& s, int column, int row, std::int32_t colour, float side) {
  if (column < 1 || column > s.ncol() || row < 1 || row > s.nrow()) return;
  // PixelSize converts pixels to drawing units, which keeps the strip 2 pixels wide at any zoom.
  // With PixelSize 0.5, a cell from 100 to 200 gets 100 to 101 for side 1 and 199 to 200 for side
  // 2.
  const float p2 = 2 * s.view.PixelSize;
  float x1 = s.d.grid.x_edge[column - 1], x2 = s.d.grid.x_edge[column];
  float y1 = s.d.grid.y_edge[row - 1], y2 = s.d.grid.y_edge[row];
  // The side is compared exactly, so a value such as 1.5 falls through to the return.
  if (side == 1) x2 = x1 + p2;
  else if (side == 2) x1 = x2 - p2;
  else if (side == 3) y2 = y1 + p2;
  else if (side == 4) y1 = y2 - p2;
  else return;
  Select_Plot_Color(s.d, colour);
  if (s.view.mode == DisplayMode::Local) {
    Draw_Box(s.d, x1, y1, x2, y2, colour);
    return;
  }
  // A turned grid makes the strip a slanted rectangle in real-world coordinates, so its corners
  // are converted one by one. They are listed going round the outline; another order would make
  // the sides cross.
  const float lx[4] = {x1, x2, x2, x1}, ly[4] = {y1, y1, y2, y2};
  float X[4], Y[4];
  for (int i = 0; i < 4; ++i) Local_To_World(s.d.grid, lx[i], ly[i], X[i], Y[i]);
  Fill_Quadrilateral(s.d, X, Y, colour);
}

void Set_Label_Transform(WorksheetScene& s) {
  // Local axes turn with the grid, so only that view needs the grid angle to bring labels level.
  const float angle = s.view.mode == DisplayMode::Local ? s.model.GRIDPOSITION.ANGLE : 0.0f;
  Set_Text_Transform(s.text, 1, angle, 0, 1);
}

void Draw_Marker(WorksheetScene& s, float X, float Y, std::string_view label, std::int32_t colour, bool plot) {
  const bool local = s.view.mode == DisplayMode::Local;
  float x = X, y = Y;
  if (local) World_To_Local(s.d.grid, X, Y, x, y);
  const ClipWindow& w = s.view.DrawWindow;
  // Written as a negated "inside" test, so a NaN coordinate also draws nothing.
  if (!(w.XMin < x && x <= w.XMax && w.YMin < y && y <= w.YMax)) return;
  const float p = s.view.PixelSize;
  // Sizes are multiples of the pixel size, so the marker looks the same at any zoom; at PixelSize
  // 0.5 the radius is 2 units.
  Draw_Circle(s.d, FillStyle::Transparent, x, y, 4 * p, plot, colour);
  Draw_Line(s.d, x, y + 7 * p, x, y - 8 * p, colour, plot, true);
  Draw_Line(s.d, x + 7 * p, y, x - 8 * p, y, colour, plot, true);
  // The label is placed from the real-world point X, Y even in the Local view, with the flag
  // telling Draw_Text which view applies.
  if (!label.empty()) Draw_Text(s.d, label, X + 8 * p, Y - 16 * p, 10 * p, local, colour, plot, true);
}

void Draw_Boreholes(WorksheetScene& s, bool persistent) {
  if (!is_set(s.model.GRID_APPEARANCE.BORES)) return;
  const std::int32_t colour = s.model.COLOR.Bores;
  PersistentSwitch layer(s.d.canvas, persistent);
  if (s.d.plot.PlotFileOpen) Select_Plot_Color(s.d, colour);
  Set_Label_Transform(s);
  const bool plot = s.d.plot.PlotFileOpen != 0;
  // The table has a fixed size and is used from index 1; unused entries are passed over by their
  // Active value of 0.
  for (int k = 1; k <= BoreholeTable::kBoreholes; ++k) {
    const BoreholeRecord& b = s.boreholes.Boreholes[k];
    if (b.Layer != s.edit.CurrentLayer || b.Active == 0) continue;
    const auto first = b.name.find_first_not_of(' ');
    // Trims blanks at both ends: "  OW-3 " has its first letter at 2 and its last at 5, so 4
    // characters are kept. A blank name becomes empty and the marker is drawn without a label.
    const std::string name = first == std::string::npos ? "" : b.name.substr(first, b.name.find_last_not_of(' ') - first + 1);
    Draw_Marker(s, b.X, b.Y, name, colour, plot);
  }
}

void Paint_Cell(WorksheetScene& s, int column, int row, std::int32_t colour) {
  PersistentSwitch on(s.d.canvas, true);
  fill_one(s, column, row, colour);
}

void Repaint_Ibound_Cell(WorksheetScene& s, int column, int row) {
  PersistentSwitch on(s.d.canvas, true);
  const float v = s.edit.CellCopyValues[1];
  const GridAppearanceSettings& f = s.model.GRID_APPEARANCE;
  // A value of -1 takes the fixed-head colour, 0 the inactive colour, and 1 clears the cell. If
  // the matching flag is 0, the first two leave the pixels as they are.
  if (v < 0) {
    if (f.FIXEDHEAD_CELL != 0) fill_one(s, column, row, s.model.COLOR.FIXEDHEAD_CELL);
  } else if (v == 0) {
    if (f.INACTIVE_CELL != 0) fill_one(s, column, row, s.model.COLOR.INACTIVE_CELL);
  } else {
    background_and_outline(s, column, row, false);
  }
}

// A cell whose new ICBUND value is 0 or positive keeps its fill until the
// next layer drawing.
void Repaint_Icbund_Cell(WorksheetScene& s, int column, int row) {
  PersistentSwitch on(s.d.canvas, true);
  // Only the ICBUND value comes from the copy buffer; IBOUND is read from the scene, and an
  // inactive cell is not painted.
  if (s.edit.CellCopyValues[1] < 0 && s.ibound(row, column) != 0 &&
      s.model.GRID_APPEARANCE.FIXEDCONC_CELL != 0)
    fill_one(s, column, row, s.model.COLOR.FIXEDCONC_CELL);
}

void Repaint_Well_Cell(WorksheetScene& s, int column, int row) {
  PersistentSwitch on(s.d.canvas, true);
  // The sign picks the colour as in Draw_Package_Cells, but the recharge and discharge flags are
  // not consulted; 0 clears the cell.
  const float v = s.value(1, row, column);
  if (v < 0) fill_one(s, column, row, s.model.COLOR.DISCHARGE_WELL);
  else if (v > 0) fill_one(s, column, row, s.model.COLOR.RECHARGE_WELL);
  else background_and_outline(s, column, row, false);
}

void Repaint_Drain_Cell(WorksheetScene& s, int column, int row) {
  // Drains pass true, so a drain value of 0 also clears the cell on the overlay.
  repaint_by_value(s, column, row, s.model.COLOR.DRAIN, true);
}
void Repaint_GHB_Cell(WorksheetScene& s, int column, int row) {
  repaint_by_value(s, column, row, s.model.COLOR.GHB_CELL, false);
}
void Repaint_River_Cell(WorksheetScene& s, int column, int row) {
  repaint_by_value(s, column, row, s.model.COLOR.RIVER, false);
}
void Repaint_Reservoir_Cell(WorksheetScene& s, int column, int row) {
  repaint_by_value(s, column, row, s.model.COLOR.Reservoir, false);
}
void Paint_CHD_Cell(WorksheetScene& s, int column, int row) {
  repaint_by_value(s, column, row, s.model.COLOR.CHD, false);
}
void Paint_TVSC_Cell(WorksheetScene& s, int column, int row) {
  repaint_by_value(s, column, row, s.model.COLOR.TVSC, false);
}

void Repaint_Barrier_Cell(WorksheetScene& s, int column, int row) {
  PersistentSwitch on(s.d.canvas, true);
  // Clearing comes first: if the side changes from 1 to 3, the old strip on the left would
  // otherwise remain beside the new one.
  background_and_outline(s, column, row, true);
  const float v = s.value(1, row, column);
  if (v != 0) Draw_Cell_Barrier(s, column, row, s.model.COLOR.Horizontal_Flow_Barriers, v);
}

// Works by inverting twice: the second pass over the same pixels restores them without redrawing
// the picture. The band must therefore hold exactly the corners last drawn. With a band from (10,
// 10) to (50, 40) and a new point (60, 45), the first outline vanishes and one to (60, 45)
// appears.
void Draw_Rubber_Band(WorksheetScene& s, RubberBand& band, float x, float y, bool drawNew) {
  Canvas& c = s.d.canvas;
  const FillStyle fill = c.fill_style();
  const std::int32_t fill_colour = c.fill_color();
  const DrawMode mode = c.draw_mode();
  const LineStyle style = c.line_style();
  c.set_draw_mode(DrawMode::Invert);
  c.set_fill_style(FillStyle::Transparent);
  c.set_fill_color(s.sheet.WorksheetBackColor);
  c.set_line_style(LineStyle::Dash);
  // Keeps the outline out of the persistent image.
  c.set_persistent(false);
  // Each side leaves its last pixel to the next, so every pixel of the
  // outline is inverted once.
  auto outline = [&](float x1, float y1, float x2, float y2) {
    c.line(x1, y1, x2, y1, 0);
    c.line(x2, y1, x2, y2, 0);
    c.line(x2, y2, x1, y2, 0);
    c.line(x1, y2, x1, y1, 0);
  };
  outline(band.x1, band.y1, band.x2, band.y2);
  if (drawNew) outline(band.x1, band.y1, x, y);
  // Persistent drawing is left on whatever it was before, while the four settings after it return
  // to their saved values.
  c.set_persistent(true);
  c.set_fill_style(fill);
  c.set_fill_color(fill_colour);
  c.set_draw_mode(mode);
  c.set_line_style(style);
  // Stored for the next call to invert away; this happens even when drawNew is false and no
  // outline was drawn there.
  band.x2 = x;
  band.y2 = y;
}

}  // namespace aq
