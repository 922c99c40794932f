/*
 * Marks the current cell with a figure drawn in inverting mode, so that the same call made again
 * removes it, and pours remembered values into the cells the cursor enters. Move_Cell_Cursor is
 * the main path: it erases the figure at the old cell, stores the new position, copies while the
 * copy button is down, and draws again. The figure is worked out from CurrentColumn and
 * CurrentRow, so it has to be erased before these change; CursorShown (-1 or 0) records whether it
 * is there. Copying fills the layer's value sets in the data editor, or changes a column width and
 * row height in the grid designer.
 */
#include "aquon32/worksheet/cell_cursor.h"

#include <algorithm>
#include <string_view>

#include "aquon32/core/number_forms.h"
#include "aquon32/worksheet/grid_designer.h"
#include "aquon32/worksheet/layer_drawing.h"
#include "platform/ui.h"

namespace aq {
namespace {

// A closed outline through four local corners, in the view's coordinates.
void outline(WorksheetScene& s, const float lx[4], const float ly[4], bool to_world) {
  float x[4], y[4];
  for (int i = 0; i < 4; ++i) {
    x[i] = lx[i];
    y[i] = ly[i];
    if (to_world) Local_To_World(s.d.grid, lx[i], ly[i], x[i], y[i]);
  }
  for (int i = 0; i < 4; ++i) {
    // The remainder joins corner 3 back to corner 0, which closes the figure.
    const int k = (i + 1) % 4;
    Draw_Line(s.d, x[i], y[i], x[k], y[k], s.model.COLOR.MESH, false, true);
  }
}

struct Refusal {
  std::string_view text, title;
};

void refuse(const Refusal& r) {
  platform::ui().beep();
  platform::ui().message_box({std::string(r.text), std::string(r.title), platform::Icon::Exclamation,
                              platform::Buttons::Ok});
}

// The packages whose cells must be active (ibound > 0): a fixed-head cell
// is refused with the package's message, an inactive one silently.
const Refusal* fixed_head_refusal(int kind) {
  // Static, because the caller receives a pointer to the refusal and uses it after this function
  // has returned.
  static constexpr Refusal kDrain{"A fixed head cell cannot be redefined as a drain cell.", "Drain Package"};
  static constexpr Refusal kGhb{"A fixed head cell cannot be redefined as a GHB cell.",
                                "General Head Boundary Package"};
  static constexpr Refusal kRiver{"A fixed head cell cannot be redefined as a River cell.", "River Package"};
  static constexpr Refusal kStream{"A fixed head cell cannot be redefined as a stream cell.",
                                   "Stream Flow Package"};
  switch (kind) {
    case 2: return &kDrain;
    case 3: return &kGhb;
    case 5: return &kRiver;
    case 8: return &kStream;
    default: return nullptr;
  }
}

constexpr Refusal kBarrierRefusal{"Horizontal flow barriers cannot be placed around inactive cells.",
                                  "Horizontal Flow Barrier Package"};

// Value sets copied by each kind 1..16.
constexpr int kSetsCopied[17] = {0, 1, 3, 3, 3, 4, 5, 2, 11, 5, 3, 6, 5, 2, 1, 7, 2};

constexpr std::int32_t kGreen = 0x00FF00;
constexpr int kMaxCopiedSets = 20;

// Sets are numbered from 1. The count is cut to what the layer holds and to the highest index read
// from CellCopyValues: kind 8 asks for 11 sets, but a layer with 4 gets sets 1 to 4 only. A cell
// outside the layer is left alone.
void copy_sets(WorksheetScene& s, int column, int row, int sets) {
  LayerValueSets& v = s.edit.LayerValues;
  const int n = std::min({sets, v.sets, kMaxCopiedSets});
  if (row < 1 || row > v.nrow || column < 1 || column > v.ncol) return;
  for (int i = 1; i <= n; ++i) v(i, row, column) = s.edit.CellCopyValues[i];
}

// Accepts one extra row and column on each side of the grid: with NROW = 10, rows 0 to 11 can be
// written. An empty layer is skipped.
void set_boundary(std::vector<float>& layer, const BoundaryLayers& b, int row, int column, float value) {
  if (layer.empty() || row < 0 || row > b.NROW + 1 || column < 0 || column > b.NCOL + 1) return;
  layer[b.index(row, column)] = value;
}

void grid_designer_copy(WorksheetScene& s, int column, int row) {
  GridGeometry* g = s.geometry;
  if (!g || column < 1 || column > g->columns() || row < 1 || row > g->rows()) return;
  // A cell that already has the remembered size needs no new coordinates and no redrawing of the
  // grid.
  if (g->DELR[column] == s.sheet.CellCopyWidth && g->DELC[row] == s.sheet.CellCopyHeight) return;
  g->DELR[column] = s.sheet.CellCopyWidth;
  g->DELC[row] = s.sheet.CellCopyHeight;
  // The edges are derived from DELR and DELC, so they are recomputed before the grid is drawn from
  // them.
  Compute_Grid_Coordinates(*g, s.model.GRIDPOSITION.LEFT, s.model.GRIDPOSITION.TOP, s.model.GRIDPOSITION.RAD);
  Draw_Model_Grid(s, s.edit.CurrentLayer, true, true);
}

}  // namespace

void Toggle_Cell_Cursor(WorksheetScene& s, DrawMode mode, int width, bool persistent) {
  const int col = s.edit.CurrentColumn, row = s.edit.CurrentRow;
  if (col == 0 || row == 0) return;
  // The edge arrays are read at col - 1 and col, and likewise for rows, so only 1 to the grid's
  // size may pass.
  if (col < 0 || col > s.ncol() || row < 0 || row > s.nrow()) return;
  Canvas& c = s.d.canvas;
  // The canvas is shared with the other painters, so mode, width and persistence are saved here
  // and put back at the end.
  const DrawMode old_mode = c.draw_mode();
  const int old_width = c.line_width();
  const bool old_persistent = c.persistent();
  c.set_draw_mode(mode);
  c.set_line_width(width);
  c.set_persistent(persistent);
  const auto& x = s.d.grid.x_edge;
  const auto& y = s.d.grid.y_edge;
  if (s.edit.EditorMode == 1) {
    const float lx[4] = {x[col - 1], x[col], x[col], x[col - 1]};
    const float ly[4] = {y[row - 1], y[row - 1], y[row], y[row]};
    outline(s, lx, ly, s.view.mode == DisplayMode::RealWorld);
  } else if (s.edit.EditorMode == 0) {
    // Two bands that cross at the cell: the column from local y = 0 to the last row edge, then the
    // row from x = 0 to the last column edge.
    const float bottom = y[s.nrow()], right = x[s.ncol()];
    const float cx[4] = {x[col - 1], x[col], x[col], x[col - 1]};
    const float cy[4] = {0, 0, bottom, bottom};
    outline(s, cx, cy, true);
    const float rx[4] = {0, right, right, 0};
    const float ry[4] = {y[row - 1], y[row - 1], y[row], y[row]};
    outline(s, rx, ry, true);
  }
  c.set_draw_mode(old_mode);
  c.set_line_width(old_width);
  c.set_persistent(old_persistent);
}

void Hide_Cell_Cursor(WorksheetScene& s) {
  if (s.edit.EditorMode == 2 || !s.sheet.CursorShown) return;
  Toggle_Cell_Cursor(s, DrawMode::Invert, 2, false);
  s.sheet.CursorShown = 0;
}

// Call it only while the cursor is hidden; inverting a second time would remove the figure and
// still mark it shown.
void Show_Cell_Cursor(WorksheetScene& s) {
  Toggle_Cell_Cursor(s, DrawMode::Invert, 2, false);
  s.sheet.CursorShown = -1;
}

// True means the kind was handled, not that the values were written: a refused cell also returns
// true.
bool Copy_Cell_Values(WorksheetScene& s, int column, int row) {
  const int kind = s.edit.CellDialogKind;
  if (kind < 1 || kind > 16) return false;
  const float ibound = s.ibound(row, column);
  if (const Refusal* r = fixed_head_refusal(kind)) {
    if (ibound < 0) refuse(*r);
    // Zero and negative both stop here, but only a negative ibound has shown a message.
    if (ibound <= 0) return true;
  }
  if (kind == 7 && ibound == 0) {
    refuse(kBarrierRefusal);
    return true;
  }
  copy_sets(s, column, row, kSetsCopied[kind]);
  const int code = s.edited_code();
  const float v1 = s.edit.CellCopyValues[1];
  switch (kind) {
    case 1:
      if (code == 5) {
        // The boundary layer keeps its own copy of this value, so it is updated along with the
        // value set, before the repaint.
        set_boundary(s.boundaries.LayerIbound, s.boundaries, row, column, v1);
        Repaint_Ibound_Cell(s, column, row);
      } else if (code == 11) {
        Repaint_Well_Cell(s, column, row);
      } else if (code == 40) {
        set_boundary(s.boundaries.LayerIcbund, s.boundaries, row, column, v1);
        Repaint_Icbund_Cell(s, column, row);
      } else {
        Paint_Cell(s, column, row, kGreen);
      }
      break;
    case 2: Repaint_Drain_Cell(s, column, row); break;
    case 3: Repaint_GHB_Cell(s, column, row); break;
    case 5:
    case 8: Repaint_River_Cell(s, column, row); break;
    case 7: Repaint_Barrier_Cell(s, column, row); break;
    case 10: Paint_CHD_Cell(s, column, row); break;
    case 11: Repaint_Reservoir_Cell(s, column, row); break;
    case 13: Paint_TVSC_Cell(s, column, row); break;
    case 16:
      if (code == 11) Repaint_Well_Cell(s, column, row);
      else Paint_Cell(s, column, row, kGreen);
      break;
    default: Paint_Cell(s, column, row, kGreen); break;
  }
  return true;
}

void Move_Cell_Cursor(WorksheetScene& s, int column, int row) {
  if (s.edit.EditorMode == 2) return;
  if (!s.toolbar.is_down(SetValueButton)) return;
  Canvas& c = s.d.canvas;
  const bool was = c.persistent();
  c.set_persistent(false);
  // Has to come before the new position is stored, since the old figure can only be inverted away
  // at the old cell.
  if (s.sheet.CursorShown) {
    Toggle_Cell_Cursor(s, DrawMode::Invert, 2, false);
    s.sheet.CursorShown = 0;
  }
  s.edit.CurrentColumn = static_cast<std::int16_t>(column);
  s.edit.CurrentRow = static_cast<std::int16_t>(row);
  if (s.toolbar.is_down(CellCopyButton)) {
    if (s.edit.EditorMode == 0) {
      grid_designer_copy(s, column, row);
    } else if (s.edit.EditorMode == 1 && Copy_Cell_Values(s, column, row)) {
      s.window.refresh_worksheet();
      s.window.draw_all_zones();
    }
  }
  // Drawn after the copy and its repaints, so that the figure lies on top of the finished cell.
  Toggle_Cell_Cursor(s, DrawMode::Invert, 2, false);
  s.sheet.CursorShown = -1;
  c.set_persistent(was);
  // With the digitizer on the field names the point under the pointer.
  if (s.edit.EditorMode == 0) s.window.set_status_text(1, Grid_Designer_Cell_Readout(s.edit, false));
  else if (s.edit.EditorMode == 1 && !s.sheet.DigitizerOn) s.window.set_status_text(1, Cell_Readout(s.edit));
}

std::string Cell_Readout(const EditSession& e) {
  if (e.CurrentColumn == 0 || e.CurrentRow == 0) return "---";
  return format_picture(e.CurrentColumn, "###") + ", " + format_picture(e.CurrentRow, "###") + ", " +
         format_picture(e.CurrentLayer, "###");
}

}  // namespace aq
