/*
 * Paints the model on the plan view and the two cross sections, and the particles on top of them.
 * Draw_Plan_View sets d.box from the window state, draws grid, cells, boundary kinds, walls and
 * contours in that order, and then calls Draw_Cross_Sections, which relies on the same d.box. The
 * boundary kinds are described by constant Kind records; read_kind fetches a layer of their values
 * and a sign test picks the cells. Later fills cover earlier ones, so the order of the steps
 * decides what stays visible. Draw_Particles is a separate pass that can be stopped while it runs.
 */
#include "aqtrak32/views/drawing/model_drawing.h"

#include <algorithm>
#include <vector>

#include "aqtrak32/polylines/conversion.h"
#include "aqtrak32/polylines/polyline_file.h"
#include "aqtrak32/tracking/model_import.h"
#include "aqtrak32/tracking/model_open.h"
#include "aqtrak32/tracking/pathline_settings.h"
#include "aqtrak32/tracking/velocities.h"
#include "aqtrak32/views/drawing/pathline_contours.h"
#include "aqtrak32/views/drawing/walls.h"
#include "aqtrak32/views/view_layout.h"
#include "platform/events.h"
#include "platform/files.h"

namespace aqtrak {

namespace {

// One layer of a boundary kind's data, or nothing when the model does not
// define it (its data set is off, its package missing, its file absent).
struct KindLayer {
  // Tells a layer without data from one whose values are all 0; callers check it before they use
  // at() on values from read_kind.
  bool defined = false;
  int columns = 0;
  std::vector<float> values;
  // Values lie row by row with j and i counted from 1: with 10 columns, j = 3 and i = 2 give index
  // 1 * 10 + 2 = 12. There is no range check.
  float at(int j, int i) const { return values[std::size_t(i - 1) * std::size_t(columns) + std::size_t(j - 1)]; }
};

// The sign of a value selects the cells, which lets two kinds share one data set and split it
// between them.
enum class Test { Positive, Negative, NonZero };

// A boundary kind: shown by its [GRID_APPEARANCE] flag, drawn in its
// [COLOR], read from its data type (model file) or package (imported
// model), with the polylines of its type after its cells.
struct Kind {
  // Pointers to members, so one constant record can pick its flag and its colour out of the
  // settings of whichever model is drawn.
  std::int16_t TrackAppearance::*shown;
  std::int32_t TrackColors::*colour;
  int code;
  bool flow_period;  // else stress period 1
  // The menu entry whose state must be 2 before the data of a model that was not imported is read,
  // and before polylines are drawn.
  int menu_i, menu_j;
  const char* package;  // nullptr: not drawn for an imported model
  int polyline_type;    // 0: none
  Test test;
};

// The menu entry 0, 0 is a filler: read_kind handles code 40 before it looks at the menu and goes
// by the presence of the data file.
const Kind kFixedConc{&TrackAppearance::FIXEDCONC_CELL, &TrackColors::FIXEDCONC_CELL, 40, false, 0, 0, nullptr, 0,
                      Test::Negative};
const Kind kRechargeWells{&TrackAppearance::RECHARGE_WELL, &TrackColors::RECHARGE_WELL, 11, true, 4, 3, "WEL", 0,
                          Test::Positive};
// Same code, period and package as the recharge wells; the test is what separates them, so one
// layer read can serve both.
const Kind kDischargeWells{&TrackAppearance::DISCHARGE_WELL, &TrackColors::DISCHARGE_WELL, 11, true, 4, 3, "WEL", 0,
                           Test::Negative};
const Kind kDrains{&TrackAppearance::DRAIN, &TrackColors::DRAIN, 12, true, 4, 4, "DRN", 12, Test::NonZero};
const Kind kRivers{&TrackAppearance::RIVER, &TrackColors::RIVER, 14, true, 4, 5, "RIV", 14, Test::NonZero};
// The plan marks every non-zero value of this data, the sections the positive ones, hence two
// records that differ in their test.
const Kind kChdPlan{&TrackAppearance::Time_variant_specified_head, &TrackColors::CHD, 76, true, 4, 11, "CHD", 0,
                    Test::NonZero};
const Kind kChdSection{&TrackAppearance::Time_variant_specified_head, &TrackColors::CHD, 76, true, 4, 11, "CHD", 0,
                       Test::Positive};
// Streams have no flag or colour of their own and follow the river's. Their cell data is code 26,
// their polylines type 25.
const Kind kStreams{&TrackAppearance::RIVER, &TrackColors::RIVER, 26, true, 4, 9, "STR", 25, Test::NonZero};
const Kind kGhb{&TrackAppearance::GHB_CELL, &TrackColors::GHB_CELL, 21, true, 4, 7, "GHB", 21, Test::NonZero};

bool passes(Test t, float v) {
  switch (t) {
    case Test::Positive: return v > 0;
    case Test::Negative: return v < 0;
    case Test::NonZero: return v != 0;
  }
  return false;
}

bool shown(const TrackModel& m, const Kind& k) { return m.Settings.GRID_APPEARANCE.*k.shown != 0; }
std::int32_t colour_of(const TrackModel& m, const Kind& k) { return m.Settings.COLOR.*k.colour; }

KindLayer read_kind(const TrackModel& m, const Kind& k, int layer) {
  KindLayer out;
  out.columns = m.NCOL();
  const int period = k.flow_period ? m.KPER : 1;
  if (k.code == 40) {
    // An imported model or a missing file leaves the layer undefined, so nothing is drawn for it.
    if (m.ImportedModel || !platform::file_exists(Data_Type_Path(m.OpenModelPath, 40))) return out;
    // The fill value is 1 because the test for this kind is Negative: a cell that gets no value
    // must not pass it.
    out.values.assign(std::size_t(m.NCOL()) * std::size_t(m.NROW()), 1.0f);
    out.defined = true;
    Load_Data_Type_Layer(m, 40, 1, layer, out.values, 1.0f);
    return out;
  }
  // An imported model skips the menu check, as its packages decide what exists.
  if (m.Record.MenuState(k.menu_i, k.menu_j) != 2 && !m.ImportedModel) return out;
  out.values.assign(std::size_t(m.NCOL()) * std::size_t(m.NROW()), 0.0f);
  if (m.ImportedModel) {
    PlaneArray plane;
    plane.resize(m.NCOL(), m.NROW());
    // The values already have their size here, but defined is still false, so callers ignore them.
    if (!k.package || !Read_Boundary_Package(m, k.package, plane, layer)) return out;
    for (int i = 1; i <= m.NROW(); ++i)
      for (int j = 1; j <= m.NCOL(); ++j) out.values[std::size_t(i - 1) * std::size_t(m.NCOL()) + std::size_t(j - 1)] = plane(j, i);
  } else {
    Load_Data_Type_Layer(m, k.code, period, layer, out.values, 0.0f);
  }
  out.defined = true;
  return out;
}

// The crossed cells of the kind's polylines that count: in a cell of the
// IBOUND file that is not inactive, with a conductance above 0 (the
// streambed's for streams).
template <class Visit>
void polyline_cells(const TrackModel& m, const Kind& k, Visit&& visit) {
  // Cells of all layers are visited in one pass, and the visitor has to pick out the layer it
  // draws. The polylines are read again on each call, into the shared PolylineCollection that the
  // loop below walks.
  if (!k.polyline_type || m.ImportedModel) return;
  PolylineReadOn = true;
  // A file read only in part was named when its period was loaded; each
  // redraw shows what was read.
  Read_Polylines(m, k.polyline_type);
  PolylineReadOn = false;
  // Type 21 has no case of its own and is converted as a drain, the same as type 12.
  const PolylineKind kind = k.polyline_type == 14   ? PolylineKind::River
                            : k.polyline_type == 25 ? PolylineKind::Stream
                                                    : PolylineKind::Drain;
  for (const auto& line : PolylineCollection.NewEnum()) {
    if (!line || line->Count() == 0) continue;
    const ConvertedCells c = Convert_Polyline(m, *line, m.KPER, kind);
    for (int n = 0; n < c.count; ++n) {
      const std::size_t p = std::size_t(n);
      // Streams carry the deciding value in the third entry of V, the other kinds in W.
      const float q = kind == PolylineKind::Stream ? c.V[p][2] : c.W[p];
      if (q <= 0) continue;
      if (Get_Cell_Value(m, 5, 1, c.Column[p], c.Row[p], c.Layer[p], 0).value == 0) continue;
      visit(int(c.Column[p]), int(c.Row[p]), int(c.Layer[p]));
    }
  }
}

// Cell j, i spans edges j - 1 to j and i - 1 to i. The clip shortens the corners in place and
// rejects a cell outside the view, so what is drawn stays inside the frame.
void fill_plan_cell(PathlineDrawing& d, int j, int i, std::int32_t colour) {
  const TrackModel& m = d.model;
  float x1 = m.X_EDGE[std::size_t(j - 1)], y1 = m.Y_EDGE[std::size_t(i - 1)];
  float x2 = m.X_EDGE[std::size_t(j)], y2 = m.Y_EDGE[std::size_t(i)];
  if (Clip_Rectangle_To_View(x1, y1, x2, y2, d.box.x_min, d.box.y_min, d.box.x_max, d.box.y_max))
    Draw_Plan_Box(d, x1, y1, x2, y2, colour);
}

void fill_row_cell(PathlineDrawing& d, int j, int r, int k, std::int32_t colour) {
  const TrackModel& m = d.model;
  float x1 = m.X_EDGE[std::size_t(j - 1)], z1 = m.BOT(j, r, k), x2 = m.X_EDGE[std::size_t(j)], z2 = m.TOP(j, r, k);
  if (Clip_Rectangle_To_View(x1, z1, x2, z2, d.box.x_min, d.box.z_min, d.box.x_max, d.box.z_max))
    Draw_XZ_Box(d, x1, z1, x2, z2, colour);
}

// In this section elevation runs along the horizontal axis, so z comes before y in the clip and in
// the box.
void fill_column_cell(PathlineDrawing& d, int c, int i, int k, std::int32_t colour) {
  const TrackModel& m = d.model;
  float z1 = m.BOT(c, i, k), y1 = m.Y_EDGE[std::size_t(i - 1)], z2 = m.TOP(c, i, k), y2 = m.Y_EDGE[std::size_t(i)];
  if (Clip_Rectangle_To_View(z1, y1, z2, y2, d.box.z_min, d.box.y_min, d.box.z_max, d.box.y_max))
    Draw_YZ_Box(d, z1, y1, z2, y2, colour);
}

void plan_line(PathlineDrawing& d, float x1, float y1, float x2, float y2, std::int32_t colour, bool output,
               bool screen) {
  if (Clip_Line_To_View(x1, y1, x2, y2, d.box.x_min, d.box.y_min, d.box.x_max, d.box.y_max))
    Draw_Plan_Line(d, x1, y1, x2, y2, colour, output, screen);
}

// Grid lines as maximal runs: an edge is drawn where a cell on either side
// of it is not inactive.
void draw_grid(PathlineDrawing& d, int layer, bool output, bool screen) {
  const TrackModel& m = d.model;
  const std::int32_t colour = m.Settings.COLOR.MESH;
  const int nc = m.NCOL(), nr = m.NROW();
  // Line i lies between columns i and i + 1. At i = 0 and i = NCOL one of the two is outside the
  // grid, so IBOUND must be readable at 0 and NCOL + 1 and be 0 there, or the outer line would be
  // drawn beside inactive cells.
  for (int i = 0; i <= nc; ++i) {
    const float x = m.X_EDGE[std::size_t(i)];
    int start = -1;
    // The extra turn at NROW + 1 counts as off and closes a run that reaches the last row. With
    // rows 2 to 4 of 5 active, the run starts at edge 1 when j = 2 and ends at edge 4 when j = 5,
    // giving one line instead of three.
    for (int j = 1; j <= nr + 1; ++j) {
      const bool on = j <= nr && (m.IBOUND(i, j, layer) != 0 || m.IBOUND(i + 1, j, layer) != 0);
      if (on && start < 0) start = j - 1;
      if (!on && start >= 0) {
        plan_line(d, x, m.Y_EDGE[std::size_t(start)], x, m.Y_EDGE[std::size_t(j - 1)], colour, output, screen);
        start = -1;
      }
    }
  }
  // The same for the horizontal lines, with line j between rows j and j + 1 and the runs going
  // along the columns.
  for (int j = 0; j <= nr; ++j) {
    const float y = m.Y_EDGE[std::size_t(j)];
    int start = -1;
    for (int i = 1; i <= nc + 1; ++i) {
      const bool on = i <= nc && (m.IBOUND(i, j, layer) != 0 || m.IBOUND(i, j + 1, layer) != 0);
      if (on && start < 0) start = i - 1;
      if (!on && start >= 0) {
        plan_line(d, m.X_EDGE[std::size_t(start)], y, m.X_EDGE[std::size_t(i - 1)], y, colour, output, screen);
        start = -1;
      }
    }
  }
}

// The test gets the cell and its value, or 0 when the layer is undefined. Tests that look at
// IBOUND alone can therefore be run with an empty KindLayer.
template <class Cell>
void plan_cells(PathlineDrawing& d, const KindLayer& data, std::int32_t colour, Cell&& cell_passes) {
  Set_Plot_Pen(d, colour);
  for (int i = 1; i <= d.model.NROW(); ++i)
    for (int j = 1; j <= d.model.NCOL(); ++j)
      if (cell_passes(j, i, data.defined ? data.at(j, i) : 0.0f)) fill_plan_cell(d, j, i, colour);
}

}  // namespace

void Draw_Plan_View(PathlineDrawing& d, MainWindowState& state, int layer, const ModelDrawingView& view) {
  const TrackModel& m = d.model;
  // Everything below indexes the grid arrays directly, so arrays that do not match the grid end
  // the redraw before anything is cleared.
  if (m.OpenModelPath.empty() || !Arrays_Fit_Grid(m)) return;
  platform::WaitCursor wait;
  // Must come first: the clipping, the frame and the cross sections all work from this box.
  d.box = View_Box(state);
  int step = 0;
  const auto advance = [&] {
    // The 13 steps are grid, inactive, fixed head and fixed concentration cells (4), two kinds of
    // wells, five other kinds, reservoir and walls (2). Each advance stands outside its if, so the
    // bar reaches the end with kinds switched off; a new step needs a new total.
    if (view.progress) view.progress(++step, 13);
  };
  if (view.progress) view.progress(0, 13);
  if (state.PlanViewShown && d.plan) {
    d.plan->set_persistent(true);
    d.plan->set_line_width(1);
    d.plan->clear();
    const TrackAppearance& show = m.Settings.GRID_APPEARANCE;
    const TrackColors& colours = m.Settings.COLOR;
    Set_Plot_Pen(d, colours.MESH);
    const bool output = d.plot.SavingPlot && d.plot.ExportMesh;
    // Plot file and screen are chosen separately, so the mesh can be exported while it is hidden
    // in the view.
    draw_grid(d, layer, output, show.MESH != 0);
    advance();
    Set_Plot_Pen(d, 0);
    const ViewBox& b = d.box;
    Draw_Plan_Line(d, b.x_min, b.y_min, b.x_min, b.y_max, 0, output, true);
    Draw_Plan_Line(d, b.x_min, b.y_max, b.x_max, b.y_max, 0, output, true);
    Draw_Plan_Line(d, b.x_max, b.y_max, b.x_max, b.y_min, 0, output, true);
    Draw_Plan_Line(d, b.x_max, b.y_min, b.x_min, b.y_min, 0, output, true);

    // Positive IBOUND only: a well or river value in a fixed head cell (below 0) leaves that
    // cell's own colour in place.
    const auto active = [&](int j, int i) { return m.IBOUND(j, i, layer) >= 1; };
    const KindLayer none;
    if (show.INACTIVE_CELL)
      plan_cells(d, none, colours.INACTIVE_CELL, [&](int j, int i, float) { return m.IBOUND(j, i, layer) == 0; });
    advance();
    if (show.FIXEDHEAD_CELL)
      plan_cells(d, none, colours.FIXEDHEAD_CELL, [&](int j, int i, float) { return m.IBOUND(j, i, layer) < 0; });
    advance();
    if (shown(m, kFixedConc)) {
      const KindLayer data = read_kind(m, kFixedConc, layer);
      // Unlike the kinds below, this one does not ask for an active cell.
      if (data.defined) plan_cells(d, data, colours.FIXEDCONC_CELL, [](int, int, float v) { return v < 0; });
    }
    advance();
    // One reading of the well layer serves both kinds of wells.
    KindLayer wells;
    // Read when either kind is shown. The record for recharge wells does for both, since code,
    // period and package are equal.
    if (shown(m, kRechargeWells) || shown(m, kDischargeWells)) wells = read_kind(m, kRechargeWells, layer);
    for (const Kind* k : {&kRechargeWells, &kDischargeWells}) {
      if (wells.defined && shown(m, *k))
        plan_cells(d, wells, colour_of(m, *k), [&](int j, int i, float v) { return passes(k->test, v) && active(j, i); });
      advance();
    }
    for (const Kind* k : {&kDrains, &kRivers, &kChdPlan, &kStreams, &kGhb}) {
      if (shown(m, *k)) {
        const KindLayer data = read_kind(m, *k, layer);
        if (data.defined) {
          const std::int32_t colour = colour_of(m, *k);
          plan_cells(d, data, colour, [&](int j, int i, float v) { return passes(k->test, v) && active(j, i); });
          // Checked again because read_kind also accepts an imported model without it. Polyline
          // cells are filled after the kind's own cells and in the same colour.
          if (m.Record.MenuState(k->menu_i, k->menu_j) == 2) {
            Set_Plot_Pen(d, colour);
            polyline_cells(m, *k, [&](int j, int i, int l) {
              if (l == layer) fill_plan_cell(d, j, i, colour);
            });
          }
        }
      }
      advance();
    }
    // The reservoir data is a single plane, drawn on layer 1 alone.
    if (show.RESERVOIR && m.Record.MenuState(7, 8) == 2 && layer == 1) {
      KindLayer data;
      data.columns = m.NCOL();
      data.values.assign(std::size_t(m.NCOL()) * std::size_t(m.NROW()), 0.0f);
      data.defined = true;
      Load_Data_Type_Layer(m, 85, 1, 1, data.values, 0.0f);
      plan_cells(d, data, colours.Reservoir,
                 [&](int j, int i, float v) { return v > 0 && m.IBOUND(j, i, 1) >= 1; });
    }
    advance();
    if (show.Horizontal_Flow_Barriers && m.Record.MenuState(7, 5) == 2) {
      Set_Plot_Pen(d, colours.Horizontal_Flow_Barriers);
      Draw_Walls_Plan(d, layer, colours.Horizontal_Flow_Barriers);
    }
    advance();
    // Contours come last on the plan so that the cell fills do not cover them.
    if (const CellArray<float>* values = Contoured_Values(m)) Draw_Layer_Contours(d, *values, view.contours);
  }
  // Outside the block above, so the sections are redrawn even while the plan view is hidden.
  Draw_Cross_Sections(d, state);
  if (d.plan) d.plan->set_persistent(false);
}

// Draws with the d.box its caller has set; called on its own, it needs a box that is up to date.
void Draw_Cross_Sections(PathlineDrawing& d, MainWindowState& state) {
  TrackModel const& m = d.model;
  const CrossSectionSettings& cs = m.Settings.CROSS_SECTIONS;
  if (cs.VISIBLE != -1 || m.OpenModelPath.empty() || !Arrays_Fit_Grid(m)) return;
  // The clearing below wipes the section cursor as well, so it is marked as not shown.
  state.SectionCursorShown = false;
  for (aq::Canvas* c : {d.row_section, d.column_section}) {
    if (!c) continue;
    c->set_persistent(true);
    c->set_line_width(1);
    c->clear();
  }
  const bool row_out = d.plot.SavingPlot && d.plot.IncludeLowerXsection != 0;
  const bool column_out = d.plot.SavingPlot && d.plot.IncludeRightXsection != 0;
  const ViewBox& b = d.box;
  Set_Plot_Pen(d, 0);
  Draw_XZ_Line(d, b.x_min, b.z_min, b.x_max, b.z_min, 0, row_out);
  Draw_XZ_Line(d, b.x_max, b.z_min, b.x_max, b.z_max, 0, row_out);
  Draw_XZ_Line(d, b.x_max, b.z_max, b.x_min, b.z_max, 0, row_out);
  Draw_XZ_Line(d, b.x_min, b.z_max, b.x_min, b.z_min, 0, row_out);
  Draw_YZ_Line(d, b.z_min, b.y_min, b.z_max, b.y_min, 0, column_out);
  Draw_YZ_Line(d, b.z_max, b.y_min, b.z_max, b.y_max, 0, column_out);
  Draw_YZ_Line(d, b.z_max, b.y_max, b.z_min, b.y_max, 0, column_out);
  Draw_YZ_Line(d, b.z_min, b.y_max, b.z_min, b.y_min, 0, column_out);

  const int nc = m.NCOL(), nr = m.NROW(), nl = m.NLAY();
  // A projection row or column from the model file is kept inside the grid.
  const int r = std::clamp<int>(m.Settings.ProjectionRow, 1, nr);
  const int c = std::clamp<int>(m.Settings.ProjectionColumn, 1, nc);

  // Needs computed flows as well as loaded heads; it does not depend on SHOW_GRID.
  if (m.FlowsReady && m.HeadsLoaded && cs.WATER_TABLE != 0) {
    const std::int32_t colour = state.WaterTableLineColor;
    Set_Plot_Pen(d, colour);
    // Goes from the top layer down and takes the first cell that is not inactive and has a valid
    // head. If layer 1 is dry and layer 2 holds 12.5, the line passes through 12.5; a column
    // without such a cell gives false.
    const auto surface = [&](int j, int i, float& head) {
      for (int k = 1; k <= nl; ++k)
        if (m.IBOUND(j, i, k) != 0 && Head_Is_Valid(m, j, i, k)) {
          head = m.HEAD(j, i, k);
          return true;
        }
      return false;
    };
    float h1 = 0, h2 = 0;
    // A segment needs a surface in both neighbouring columns, so the line breaks at a gap instead
    // of bridging it. Clipping may change h1 and h2, which does no harm because surface sets them
    // again for the next pair.
    for (int j = 1; j < nc; ++j)
      if (surface(j, r, h1) && surface(j + 1, r, h2)) {
        float x1 = m.X_CENTER[std::size_t(j)], x2 = m.X_CENTER[std::size_t(j + 1)];
        if (Clip_Line_To_View(x1, h1, x2, h2, b.x_min, b.z_min, b.x_max, b.z_max))
          Draw_XZ_Line(d, x1, h1, x2, h2, colour, row_out);
      }
    for (int i = 1; i < nr; ++i)
      if (surface(c, i, h1) && surface(c, i + 1, h2)) {
        float y1 = m.Y_CENTER[std::size_t(i)], y2 = m.Y_CENTER[std::size_t(i + 1)];
        if (Clip_Line_To_View(h1, y1, h2, y2, b.z_min, b.y_min, b.z_max, b.y_max))
          Draw_YZ_Line(d, h1, y1, h2, y2, colour, column_out);
      }
  }

  // This switch covers more than the mesh: without it the sections show no cell fills, boundary
  // kinds, walls or reservoir either.
  if (cs.SHOW_GRID == -1) {
    const TrackAppearance& show = m.Settings.GRID_APPEARANCE;
    const TrackColors& colours = m.Settings.COLOR;
    // An active cell gets an outline, the others a fill if their flag is on. An inactive or fixed
    // head cell whose flag is off leaves its place empty.
    const auto cell_kind = [&](std::int16_t v, auto outline, auto fill) {
      if (v > 0) {
        Set_Plot_Pen(d, colours.MESH);
        outline();
      } else if (v == 0 && show.INACTIVE_CELL) {
        Set_Plot_Pen(d, colours.INACTIVE_CELL);
        fill(colours.INACTIVE_CELL);
      } else if (v < 0 && show.FIXEDHEAD_CELL) {
        Set_Plot_Pen(d, colours.FIXEDHEAD_CELL);
        fill(colours.FIXEDHEAD_CELL);
      }
    };
    const auto row_edge = [&](float x1, float z1, float x2, float z2) {
      if (Clip_Line_To_View(x1, z1, x2, z2, b.x_min, b.z_min, b.x_max, b.z_max))
        Draw_XZ_Line(d, x1, z1, x2, z2, colours.MESH, row_out);
    };
    const auto column_edge = [&](float z1, float y1, float z2, float y2) {
      if (Clip_Line_To_View(z1, y1, z2, y2, b.z_min, b.y_min, b.z_max, b.y_max))
        Draw_YZ_Line(d, z1, y1, z2, y2, colours.MESH, column_out);
    };
    // Tops and bottoms differ from cell to cell, so each cell is outlined by itself instead of in
    // long runs as on the plan.
    for (int k = 1; k <= nl; ++k)
      for (int j = 1; j <= nc; ++j) {
        const float xl = m.X_EDGE[std::size_t(j - 1)], xr = m.X_EDGE[std::size_t(j)];
        const float t = m.TOP(j, r, k), bo = m.BOT(j, r, k);
        cell_kind(
            m.IBOUND(j, r, k),
            [&] {
              row_edge(xl, t, xr, t);
              row_edge(xl, bo, xr, bo);
              row_edge(xl, bo, xl, t);
              row_edge(xr, bo, xr, t);
            },
            [&](std::int32_t colour) { fill_row_cell(d, j, r, k, colour); });
      }
    for (int k = 1; k <= nl; ++k)
      for (int i = 1; i <= nr; ++i) {
        const float yl = m.Y_EDGE[std::size_t(i - 1)], yh = m.Y_EDGE[std::size_t(i)];
        const float t = m.TOP(c, i, k), bo = m.BOT(c, i, k);
        cell_kind(
            m.IBOUND(c, i, k),
            [&] {
              // Elevation is the first coordinate here, so the top and bottom of the cell appear
              // as upright lines.
              column_edge(t, yl, t, yh);
              column_edge(bo, yl, bo, yh);
              column_edge(bo, yl, t, yl);
              column_edge(bo, yh, t, yh);
            },
            [&](std::int32_t colour) { fill_column_cell(d, c, i, k, colour); });
      }

    // Draws one layer of a kind in both sections: row r across all columns, then column c across
    // all rows. As on the plan, fixed head and inactive cells are left alone.
    const auto section_cells = [&](const KindLayer& data, const Kind& kind, int k) {
      const std::int32_t colour = colour_of(m, kind);
      Set_Plot_Pen(d, colour);
      for (int j = 1; j <= nc; ++j)
        if (passes(kind.test, data.at(j, r)) && m.IBOUND(j, r, k) >= 1) fill_row_cell(d, j, r, k, colour);
      Set_Plot_Pen(d, colour);
      for (int i = 1; i <= nr; ++i)
        if (passes(kind.test, data.at(c, i)) && m.IBOUND(c, i, k) >= 1) fill_column_cell(d, c, i, k, colour);
    };
    for (int k = 1; k <= nl; ++k) {
      if (shown(m, kFixedConc)) {
        const KindLayer data = read_kind(m, kFixedConc, k);
        if (data.defined) section_cells(data, kFixedConc, k);
      }
      KindLayer wells;
      if (shown(m, kRechargeWells) || shown(m, kDischargeWells)) wells = read_kind(m, kRechargeWells, k);
      for (const Kind* kind : {&kRechargeWells, &kDischargeWells})
        if (wells.defined && shown(m, *kind)) section_cells(wells, *kind, k);
      // The CHD kind is missing from this list because it is drawn further down with its own test,
      // after the walls.
      for (const Kind* kind : {&kDrains, &kRivers, &kStreams, &kGhb}) {
        if (!shown(m, *kind)) continue;
        const KindLayer data = read_kind(m, *kind, k);
        if (!data.defined) continue;
        section_cells(data, *kind, k);
        if (m.Record.MenuState(kind->menu_i, kind->menu_j) != 2) continue;
        const std::int32_t colour = colour_of(m, *kind);
        Set_Plot_Pen(d, colour);
        // The visitor sees the crossed cells of all layers, so those of other layers are dropped.
        // A cell where row r and column c meet is filled in both sections.
        polyline_cells(m, *kind, [&](int j, int i, int l) {
          if (l != k) return;
          if (i == r) fill_row_cell(d, j, r, k, colour);
          if (j == c) fill_column_cell(d, c, i, k, colour);
        });
      }
      if (show.Horizontal_Flow_Barriers && m.Record.MenuState(7, 5) == 2) {
        // Starts at 0, which means no wall, so cells that get no value draw nothing.
        std::vector<float> walls(std::size_t(nc) * std::size_t(nr));
        Load_Data_Type_Layer(m, 70, 1, k, walls, 0.0f);
        const auto wall = [&](int j, int i) { return walls[std::size_t(i - 1) * std::size_t(nc) + std::size_t(j - 1)]; };
        const std::int32_t colour = colours.Horizontal_Flow_Barriers;
        Set_Plot_Pen(d, colour);
        for (int j = 1; j <= nc; ++j)
          if (wall(j, r) != 0 && m.IBOUND(j, r, k) >= 1) Draw_Walls_Row_Section(d, j, r, k, colour, wall(j, r));
        for (int i = 1; i <= nr; ++i)
          if (wall(c, i) != 0 && m.IBOUND(c, i, k) >= 1) Draw_Walls_Column_Section(d, c, i, k, colour, wall(c, i));
      }
      if (shown(m, kChdSection)) {
        const KindLayer data = read_kind(m, kChdSection, k);
        if (data.defined) section_cells(data, kChdSection, k);
      }
    }
    if (show.RESERVOIR && m.Record.MenuState(7, 8) == 2) {
      // Its defined flag stays false, which is harmless here because at() is used directly and the
      // flag is not consulted.
      KindLayer data;
      data.columns = nc;
      data.values.assign(std::size_t(nc) * std::size_t(nr), 0.0f);
      Load_Data_Type_Layer(m, 85, 1, 1, data.values, 0.0f);
      const std::int32_t colour = colours.Reservoir;
      Set_Plot_Pen(d, colour);
      for (int j = 1; j <= nc; ++j)
        if (data.at(j, r) > 0 && m.IBOUND(j, r, 1) >= 1) fill_row_cell(d, j, r, 1, colour);
      Set_Plot_Pen(d, colour);
      for (int i = 1; i <= nr; ++i)
        if (data.at(c, i) > 0 && m.IBOUND(c, i, 1) >= 1) fill_column_cell(d, c, i, 1, colour);
    }
  }
  for (aq::Canvas* cv : {d.row_section, d.column_section})
    if (cv) cv->set_persistent(false);
}

// Keeps thin particles visible: a line width of 1 with factor 3 gives 3 and is raised to 5, while
// 4 with factor 3 stays 12.
int Particle_Mark_Pixels(int width) { return std::max(width, 5); }

// False means nothing was drawn: the program is busy, there are no particles, or the arrays do not
// fit the grid. A run that was stopped half way still returns true.
bool Draw_Particles(PathlineDrawing& d, MainWindowState& state, const ParticleSet& set, int width_factor,
                    const ModelDrawingView& view) {
  const TrackModel& m = d.model;
  if (Is_Busy(state, m, set) || set.ParticleCount() < 1 || !Arrays_Fit_Grid(m)) return false;
  d.box = View_Box(state);
  const ViewBox& b = d.box;
  aq::Canvas* views[3] = {d.plan, d.row_section, d.column_section};
  for (aq::Canvas* c : views)
    if (c) c->set_persistent(false);
  // StopDrawing is cleared before the loop, as a request left from an earlier run would end this
  // one at its first particle.
  state.DrawingRunning = true;
  state.StopDrawing = false;
  const bool sections = m.Settings.CROSS_SECTIONS.VISIBLE != 0;
  for (const ParticleRecord& p : set.Particles) {
    // Events handled here are what can set StopDrawing during the loop, so it is tested straight
    // afterwards. Without the callback the loop runs to its end.
    if (view.let_events_through) view.let_events_through();
    if (state.StopDrawing) break;
    const int j = p.J, i = p.I;
    if (j < 1 || j > m.NCOL() || i < 1 || i > m.NROW()) continue;
    std::int32_t colour = p.COLOR;
    // The layer colour replaces the particle's own when K has an entry in the table; otherwise the
    // particle keeps its colour.
    if (m.UseLayerColors && p.K >= 1 && std::size_t(p.K) < m.LayerColors.size()) colour = m.LayerColors[std::size_t(p.K)];
    // X is the fraction of the cell's width from its lower edge: edge 200, width 50 and X = 0.25
    // give 212.5. DELR and DELC count from 1, hence j here beside j - 1 for the edge.
    const float x = m.X_EDGE[std::size_t(j - 1)] + p.X * m.DELR[std::size_t(j)];
    const float y = m.Y_EDGE[std::size_t(i - 1)] + p.Y * m.DELC[std::size_t(i)];
    // A copy, because the elevation routine clamps the layer it is given and the record must stay
    // as it is.
    int k = p.K;
    const float z = Compute_Particle_Elevation(m, j, i, k, p.Z);
    // One test for all three views: a particle outside the box along any axis is left out
    // everywhere, even from a view that does not show that axis.
    if (x < b.x_min || x > b.x_max || y < b.y_min || y > b.y_max || z < b.z_min || z > b.z_max) continue;
    const int size = Particle_Mark_Pixels(p.LINE_WIDTH * width_factor);
    if (state.PlanViewShown && d.plan) d.plan->dot(x, y, size, colour);
    if (sections) {
      if (d.row_section) d.row_section->dot(x, z, size, colour);
      if (d.column_section) d.column_section->dot(z, y, size, colour);
    }
  }
  // Reached after a stop too, so persistence and the running flag are put back however the loop
  // ends.
  for (aq::Canvas* c : views)
    if (c) c->set_persistent(true);
  state.DrawingRunning = false;
  return true;
}

}  // namespace aqtrak
