/*
 * Shapes the grid in memory while EditorMode is 0 and writes it out when the design is committed.
 * Prepare_Grid_Designer comes first and sets the refinement steps to 1; Ctrl and arrow keys then
 * edit either the lines or these steps, depending on Mesh_Defined. A drag runs through mouse down,
 * move and up, with GridDragState carrying its points and an inverted outline standing in for the
 * grid until the release. Commit_Grid_Design works on the program's own records and hands pending
 * steps to Refine_Grid.
 */
#include "aquon32/worksheet/grid_designer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <system_error>
#include <vector>

#include "aquon32/core/grid_file.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/side_files.h"
#include "aquon32/worksheet/cell_cursor.h"
#include "aquon32/worksheet/grid_refinement.h"
#include "aquon32/worksheet/layer_drawing.h"
#include "aquon32/worksheet/worksheet_keys.h"
#include "platform/ui.h"

namespace aq {

GridDragState GridDrag;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void warn(const std::string& text) {
  platform::Message m;
  m.text = text;
  m.title = kProgramTitle;
  m.icon = platform::Icon::Exclamation;
  platform::ui().message_box(m);
}

// The cursor is drawn by inversion, so toggling it twice removes it; call this only when no cursor
// is on the worksheet.
void draw_cursor(WorksheetScene& s) {
  Toggle_Cell_Cursor(s, DrawMode::Invert, 2, false);
  s.sheet.CursorShown = -1;
}

// The drawing routines read the grid through the frame: after the widths,
// the position or the angle changed, the frame follows the geometry.
void recompute(WorksheetScene& s) {
  GridGeometry& g = *s.geometry;
  Compute_Grid_Coordinates(g, s.model.GRIDPOSITION);
  // The frame holds spans into the geometry's edge arrays, so it must be built again once these
  // are resized.
  s.d.grid = Grid_Frame(g, s.model.GRIDPOSITION);
}

void redraw(WorksheetScene& s) { Draw_Model_Grid(s, s.edit.CurrentLayer, true, true); }

// Columns and rows count from 1, so each list gets one element more, with element 0 as filler. The
// layer steps stay as they are.
void reset_line_steps(RefinementStepCounts& steps, int ncol, int nrow) {
  steps.Columns.assign(std::size_t(ncol) + 1, 1);
  steps.Rows.assign(std::size_t(nrow) + 1, 1);
}

// A list that is too short grows with steps of 1, so an index past its end is no error. The
// reference holds only until the list is resized again, and the index must not be negative.
std::int16_t& step_at(std::vector<std::int16_t>& steps, int index) {
  if (steps.size() <= std::size_t(index)) steps.resize(std::size_t(index) + 1, 1);
  return steps[std::size_t(index)];
}

// Ctrl + arrows once the mesh is defined: the refinement steps of the
// current column and row.
void change_steps(WorksheetScene& s, RefinementStepCounts& steps, int key) {
  platform::Ui& ui = platform::ui();
  const auto lower = [&](std::int16_t& step) {
    if (step <= 1) ui.beep();
    else --step;
  };
  const auto raise = [&](std::int16_t& step) {
    if (step >= kMaxRefinementStep) {
      ui.beep();
      warn("The maximumm refinement step is 10");
    } else {
      ++step;
    }
  };
  // Right and Up raise, Left and Down lower. A step of 1 means the line stays whole; Right on such
  // a column makes it 2, which splits the column in two at the commit.
  switch (key) {
    case kKeyLeft: lower(step_at(steps.Columns, s.edit.CurrentColumn)); break;
    case kKeyRight: raise(step_at(steps.Columns, s.edit.CurrentColumn)); break;
    case kKeyUp: raise(step_at(steps.Rows, s.edit.CurrentRow)); break;
    case kKeyDown: lower(step_at(steps.Rows, s.edit.CurrentRow)); break;
    default: break;
  }
  redraw(s);
  draw_cursor(s);
  s.window.show_cell_values();
}

// The refusal of a key: nothing changes.
void refuse(WorksheetScene& s, const std::string& text) {
  warn(text);
  Clear_Worksheet_Overlay(s);
  redraw(s);
  Toggle_Cell_Cursor(s, DrawMode::Invert, 2, false);
}

// One direction of the grid: the widths, the count and the current line.
struct Lines {
  // These are references, so a Lines passed by value still edits the caller's width copy, the
  // record's count and the session's current line.
  std::vector<float>& widths;
  std::int16_t& count;
  std::int16_t& current;
  const char* fewest;  // the refusal of deleting the last one
  const char* most;    // the refusal of one more than 2000
  int across;          // the lines of the other direction
};

// Deletes the current line; the line after it becomes current, or the new
// last one. Empty, or the refusal.
std::string delete_line(Lines l) {
  if (l.count <= 1) return l.fewest;
  // Width 0 is filler, and the clamp keeps it from being erased when the current line is 0.
  l.widths.erase(l.widths.begin() + std::clamp<int>(l.current, 1, l.count));
  --l.count;
  l.current = std::int16_t(std::min<int>(l.current, l.count));
  return {};
}

// Inserts a line of the current line's width after it.
std::string insert_line(Lines l) {
  if (l.count >= kMaxDesignerLines) return l.most;
  // Counts the cells as they would be with the new line: a further column on 50 columns and 100
  // rows makes 51 * 100 = 5100.
  if (float(l.count + 1) * float(l.across) > float(kMaxLayerCells))
    return "The total number of cell in a layer cannot be greater than " + std::to_string(kMaxLayerCells) + ".";
  const int at = std::clamp<int>(l.current, 1, l.count);
  // The current line does not move, and the grid grows by the copied width, unlike a refinement,
  // which keeps the outer extent.
  l.widths.insert(l.widths.begin() + at + 1, l.widths[std::size_t(at)]);
  ++l.count;
  return {};
}

// Ctrl + arrows before the mesh is defined: columns and rows.
void change_lines(WorksheetScene& s, RefinementStepCounts& steps, int key) {
  GridGeometry& g = *s.geometry;
  ModelRecord& r = s.model.Record;
  // The widths are edited in copies and moved back after Dimension_Grid has sized the geometry, so
  // whatever that does to DELR and DELC does not matter.
  std::vector<float> delr = g.DELR, delc = g.DELC;
  const Lines columns{delr, r.NCOL, s.edit.CurrentColumn, "At least one column is required",
                      "The maximumm number of columns is 2000", r.NROW};
  const Lines rows{delc, r.NROW, s.edit.CurrentRow, "At least one row is required",
                   "The maximumm number of rows is 2000", r.NCOL};
  const bool arrow = key == kKeyLeft || key == kKeyRight || key == kKeyUp || key == kKeyDown;
  if (arrow) {
    const std::string refusal = key == kKeyLeft    ? delete_line(columns)
                                : key == kKeyRight ? insert_line(columns)
                                : key == kKeyUp    ? insert_line(rows)
                                                       : delete_line(rows);
    // The helpers check before they edit, so a refusal leaves counts, widths and current line
    // unchanged.
    if (!refusal.empty()) return refuse(s, refusal);
    Dimension_Grid(g, r.NCOL, r.NROW);
    g.DELR = std::move(delr);
    g.DELC = std::move(delc);
    recompute(s);
    redraw(s);
    draw_cursor(s);
  }
  // Inserting or deleting renumbers the lines behind, and steps kept by number would then belong
  // to other lines.
  reset_line_steps(steps, r.NCOL, r.NROW);
}

// The grid turned about the drag's start toward (x, y), its outline drawn.
void turn_toward(WorksheetScene& s, const GridDragState& drag, float x, float y) {
  float degrees = 0, radians = 0;
  Calc_Rotation_Angle(drag.DragStartX, drag.DragStartY, x, y, degrees, radians);
  Draw_Grid_Outline(s, drag.DragStartX, drag.DragStartY, drag.DragStartX, drag.DragStartY, radians);
  // RAD remembers the angle the outline was last drawn with, which the next move needs to erase
  // it. ANGLE, in degrees, follows only on release.
  s.model.GRIDPOSITION.RAD = radians;
  s.geometry->COS_ANGLE = std::cos(radians);
  s.geometry->SIN_ANGLE = std::sin(radians);
}

}  // namespace

// The angle is first found between 0 and 360 degrees from the positive x axis toward positive y,
// then floored, snapped and folded. The radians come from the finished degrees, so both results
// describe the same angle.
void Calc_Rotation_Angle(float x0, float y0, float x, float y, float& degrees, float& radians) {
  const float dx = x - x0, dy = y - y0;
  float a;
  // A vertical direction is decided by the sign of dy, which avoids dividing by zero. The start
  // point itself counts as straight down and gives -90.
  if (dx == 0) a = dy > 0 ? kPi / 2 : 3 * kPi / 2;
  else if (dx < 0) a = std::atan(dy / dx) + kPi;
  else a = std::atan(dy / dx) + (dy < 0 ? 2 * kPi : 0.0f);
  degrees = std::floor(a / kPi * 18000.0f) / 100.0f;
  // Directions to the left are out of range and snap to the nearer vertical: (-1, 1) gives 135 and
  // becomes 90, (-1, -1) gives 225 and becomes 270, which folds to -90.
  if (degrees > 90 && degrees <= 180) degrees = 90;
  else if (degrees > 180 && degrees <= 270) degrees = 270;
  if (degrees >= 270) degrees -= 360;
  radians = degrees / 180.0f * kPi;
}

void Draw_Grid_Outline(WorksheetScene& s, float x0, float y0, float x1, float y1, float angle) {
  Canvas& c = s.d.canvas;
  const DrawMode old_mode = c.draw_mode();
  const LineStyle old_style = c.line_style();
  const bool old_persistent = c.persistent();
  c.set_draw_mode(DrawMode::Invert);
  c.set_line_style(LineStyle::Dash);
  c.set_persistent(false);

  // LEFT and TOP keep their old values during a drag, so the offset is measured from the grid's
  // place before it. Without edges the outline shrinks to a point.
  const float left = s.model.GRIDPOSITION.LEFT, top = s.model.GRIDPOSITION.TOP;
  const float width = s.d.grid.x_edge.empty() ? 0 : s.d.grid.x_edge.back();
  const float height = s.d.grid.y_edge.empty() ? 0 : s.d.grid.y_edge.back();
  const float xs[4] = {left, left + width, left + width, left};
  const float ys[4] = {top, top, top - height, top - height};
  const float cos_a = std::cos(angle), sin_a = std::sin(angle);
  float X[5], Y[5];
  for (int i = 0; i < 4; ++i) {
    // The corner is turned about the origin first and moved afterwards; the other order would
    // swing the offset round as well.
    Rotate_Point(cos_a, sin_a, left, top, xs[i], ys[i], X[i], Y[i]);
    X[i] += x1 - x0;
    Y[i] += y1 - y0;
  }
  X[4] = X[0];
  Y[4] = Y[0];
  for (int i = 0; i < 4; ++i) Draw_Line(s.d, X[i], Y[i], X[i + 1], Y[i + 1], s.model.COLOR.MESH, false, true);

  c.set_persistent(old_persistent);
  c.set_draw_mode(old_mode);
  c.set_line_style(old_style);
}

bool Mesh_Defined(const MenuState& state) {
  return Is_On(state, cells::MeshColumns) || Is_On(state, cells::MeshRows);
}

void Grid_Designer_Key_Up(WorksheetScene& s, RefinementStepCounts& steps, int key, int shift) {
  // The state must equal Ctrl exactly, so Ctrl together with Shift (3) or Alt (6) is ignored.
  if (s.edit.EditorMode != 0 || shift != kCtrlKey || s.sheet.DigitizerOn || !s.geometry) return;
  if (Mesh_Defined(s.model.Record.MenuState)) change_steps(s, steps, key);
  else change_lines(s, steps, key);
  s.window.focus_worksheet();
}

bool Grid_Designer_Mouse_Down(WorksheetScene& s, GridDragState& drag, int button, int shift, float x, float y) {
  (void)shift;
  if (s.edit.EditorMode != 0 || !s.geometry) return false;
  GridPositionSettings& pos = s.model.GRIDPOSITION;
  if (button == kRightButton && s.toolbar.is_down(SetValueButton)) {
    Grid_Designer_Size_Dialog(s);
    return true;
  }
  if (button != kLeftButton) return false;
  if (s.toolbar.is_down(RotateGridButton)) {
    s.sheet.GridDragging = -1;
    // A rotation starts at the grid's origin rather than at the mouse, because the angle runs from
    // there to the mouse.
    drag.DragStartX = pos.LEFT;
    drag.DragStartY = pos.TOP;
    turn_toward(s, drag, x, y);
  } else if (s.toolbar.is_down(ShiftGridButton)) {
    s.sheet.GridDragging = -1;
    // Start and end coincide at first, so the first outline lies on the grid itself.
    drag.DragStartX = drag.DragEndX = x;
    drag.DragStartY = drag.DragEndY = y;
    Draw_Grid_Outline(s, drag.DragStartX, drag.DragStartY, drag.DragEndX, drag.DragEndY, pos.RAD);
    s.window.set_window_pointer(WorksheetPointer::Move);
  } else {
    return false;
  }
  // Released first: the assignment alone would build the new confinement while the old one still
  // lives and destroy the old one last.
  drag.confinement.reset();
  drag.confinement = std::make_unique<platform::CursorConfinement>(s.window.worksheet_screen_area());
  return true;
}

bool Grid_Designer_Mouse_Move(WorksheetScene& s, GridDragState& drag, int button, float x, float y) {
  if (s.edit.EditorMode != 0 || button != kLeftButton || !s.sheet.GridDragging || !s.geometry) return false;
  GridPositionSettings& pos = s.model.GRIDPOSITION;
  if (s.toolbar.is_down(RotateGridButton)) {
    // Repeats the last drawing with the same arguments, which erases it by inversion; RAD must not
    // change in between.
    Draw_Grid_Outline(s, drag.DragStartX, drag.DragStartY, drag.DragStartX, drag.DragStartY, pos.RAD);
    turn_toward(s, drag, x, y);
    return true;
  }
  if (s.toolbar.is_down(ShiftGridButton)) {
    Draw_Grid_Outline(s, drag.DragStartX, drag.DragStartY, drag.DragEndX, drag.DragEndY, pos.RAD);
    drag.DragEndX = x;
    drag.DragEndY = y;
    Draw_Grid_Outline(s, drag.DragStartX, drag.DragStartY, drag.DragEndX, drag.DragEndY, pos.RAD);
    return true;
  }
  return false;
}

bool Grid_Designer_Mouse_Up(WorksheetScene& s, GridDragState& drag, int button, int shift) {
  if (s.edit.EditorMode != 0 || button != kLeftButton || shift != 0 || !s.geometry) return false;
  GridPositionSettings& pos = s.model.GRIDPOSITION;
  const bool rotating = s.toolbar.is_down(RotateGridButton);
  const bool shifting = s.toolbar.is_down(ShiftGridButton);
  if (!rotating && !shifting) return false;
  if (shifting) {
    // The end of the last move, not the release point.
    pos.LEFT += drag.DragEndX - drag.DragStartX;
    pos.TOP += drag.DragEndY - drag.DragStartY;
    // With the start moved to the end, another release before the next press adds nothing. A drag
    // from (10, 10) to (25, 4) adds 15 to LEFT and takes 6 from TOP once.
    drag.DragStartX = drag.DragEndX;
    drag.DragStartY = drag.DragEndY;
  }
  s.sheet.GridDragging = 0;
  drag.confinement.reset();
  if (rotating) pos.ANGLE = pos.RAD * 180.0f / kPi;
  // Must come before the contours and the grid are drawn, as both are to appear at the new
  // position.
  recompute(s);
  s.window.draw_contours();
  redraw(s);
  if (shifting) s.window.set_window_pointer(WorksheetPointer::Default);
  return true;
}

std::string Grid_Size_Label(int ncol, int nrow, int column, int row) {
  return "Number of Columns =" + std::to_string(ncol) + "\r" + "Number of Rows =" + std::to_string(nrow) + "\r" +
         "Current Position (Column, Row) = (" + std::to_string(column) + "," + std::to_string(row) + ")";
}

void Grid_Designer_Size_Dialog(WorksheetScene& s) {
  // Toggling a hidden cursor would draw it, hence the test.
  if (s.sheet.CursorShown) {
    Toggle_Cell_Cursor(s, DrawMode::Invert, 2, false);
    s.sheet.CursorShown = 0;
  }
  s.window.grid_size_dialog(
      Grid_Size_Label(s.model.Record.NCOL, s.model.Record.NROW, s.edit.CurrentColumn, s.edit.CurrentRow));
  // The dialog may have changed widths: the frame follows before drawing.
  if (s.geometry) s.d.grid = Grid_Frame(*s.geometry, s.model.GRIDPOSITION);
  redraw(s);
  draw_cursor(s);
}

std::string Grid_Designer_Cell_Readout(const EditSession& edit, bool drag_step) {
  if (drag_step || edit.CurrentColumn == 0 || edit.CurrentRow == 0) return "---";
  return format_picture(edit.CurrentColumn, "###") + ", " + format_picture(edit.CurrentRow, "###");
}

void Prepare_Grid_Designer() {
  const ModelRecord& r = Model.Record;
  reset_line_steps(RefinementSteps, r.NCOL, r.NROW);
  RefinementSteps.Layers.assign(std::size_t(std::max<int>(r.NLAY, 0)) + 1, 1);
}

bool Refinement_Pending(const RefinementStepCounts& steps, int ncol, int nrow, int nlay) {
  const auto above_one = [](const std::vector<std::int16_t>& v, int n) {
    // Steps past the end of the list count as 1, and those past the grid's n lines are ignored.
    for (int i = 1; i <= n && std::size_t(i) < v.size(); ++i)
      if (v[std::size_t(i)] > 1) return true;
    return false;
  };
  return above_one(steps.Columns, ncol) || above_one(steps.Rows, nrow) || above_one(steps.Layers, nlay);
}

// The backup comes before the first write, so it can still hold the files as they were. The grid
// is written and recomputed even when nothing is pending, and stays written when Refine_Grid then
// refuses, is declined or fails.
RefinementOutcome Commit_Grid_Design(const std::function<void()>& offer_backup) {
  const ModelRecord& r = Model.Record;
  bool pending = Refinement_Pending(RefinementSteps, r.NCOL, r.NROW, r.NLAY);
  if (pending && offer_backup) {
    offer_backup();
    // A backup that failed gives up the refinement by resetting the steps.
    pending = Refinement_Pending(RefinementSteps, r.NCOL, r.NROW, r.NLAY);
  }
  const std::filesystem::path base = CurrentModel.base();
  Write_Grid_File(base, Model, Grid);
  Compute_Grid_Coordinates(Grid, Model.GRIDPOSITION);
  RefinementOutcome outcome = RefinementOutcome::Done;
  if (pending) {
    std::int16_t flag = -1;
    outcome = Refine_Grid(flag);
  }
  std::error_code ec;
  // The error code is ignored, so a file that does not exist is no problem.
  std::filesystem::remove(With_Suffix(base, ".{d}"), ec);
  return outcome;
}

}  // namespace aq
