#pragma once
// The grid designer: the working mode in which the mesh is shaped on the
// worksheet. The user selects a column and row and sets their widths and
// refinement steps in the size dialog, inserts and deletes columns and rows
// (or, once the mesh is defined, changes refinement steps) with Ctrl and the
// arrow keys, turns the grid about its origin and moves it by dragging.
// Everything changes the grid in memory only; leaving the editor saves it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "aquon32/worksheet/grid_refinement.h"
#include "aquon32/worksheet/worksheet_scene.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "platform/events.h"

namespace aq {

// Mouse buttons and the Shift state of the worksheet's events.
inline constexpr int kLeftButton = 1, kRightButton = 2;
inline constexpr int kShiftKey = 1, kCtrlKey = 2, kAltKey = 4;

// Largest number of columns and of rows of a grid.
inline constexpr int kMaxDesignerLines = 2000;

// The drag of the rotate and shift tools, in worksheet (real-world)
// coordinates; the mouse stays confined to the worksheet while confinement
// lives.
struct GridDragState {
  float DragStartX = 0, DragStartY = 0, DragEndX = 0, DragEndY = 0;
  std::unique_ptr<platform::CursorConfinement> confinement;
};

// The drag of the main window (one per program).
extern GridDragState GridDrag;

// The rotation that makes the grid's top edge point from (x0, y0) toward
// (x, y): floored to hundredths of a degree and snapped to -90..90.
void Calc_Rotation_Angle(float x0, float y0, float x, float y, float& degrees, float& radians);

// Draws, inverting, the dashed outline of the grid turned by angle
// (radians) about its origin and moved by (x1 - x0, y1 - y0); drawn twice
// with the same arguments it is gone. Screen only, never into a plot file.
void Draw_Grid_Outline(WorksheetScene& s, float x0, float y0, float x1, float y1, float angle);

// Whether the mesh was defined before (Grid > Mesh Size checked): Ctrl and
// the arrows then change refinement steps instead of columns and rows.
bool Mesh_Defined(const MenuState& state);

// The KeyUp of the worksheet in the grid designer. Acts only with the Shift
// state exactly Ctrl and the digitizer off. key is a worksheet key code
// (worksheet_keys.h).
void Grid_Designer_Key_Up(WorksheetScene& s, RefinementStepCounts& steps, int key, int shift);

// The designer's mouse events at worksheet point (x, y). A left press with
// "rotate grid" or "shift grid" down starts a drag; a right press with "set
// value" down opens the size dialog. True when the event was the designer's.
bool Grid_Designer_Mouse_Down(WorksheetScene& s, GridDragState& drag, int button, int shift, float x, float y);
// A move with the left button during a drag: true when it was a drag step.
bool Grid_Designer_Mouse_Move(WorksheetScene& s, GridDragState& drag, int button, float x, float y);
// A left release with the Shift state 0 while "rotate grid" or "shift grid"
// is down ends the drag, frees the mouse and puts the grid in place.
bool Grid_Designer_Mouse_Up(WorksheetScene& s, GridDragState& drag, int button, int shift);

// The label of the size dialog: the mesh's size and the current column and
// row, plain integers, the three lines ended by CR alone.
std::string Grid_Size_Label(int ncol, int nrow, int column, int row);

// The size dialog for the current column and row: the cursor hidden, the
// dialog shown, the grid redrawn whether it was confirmed or not.
void Grid_Designer_Size_Dialog(WorksheetScene& s);

// StatusBar_Edit(1) after a move: the current column and row, or "---"
// during a drag step or without a current cell.
std::string Grid_Designer_Cell_Readout(const EditSession& edit, bool drag_step);

// Entering the designer: one refinement step of 1 for every column, row and
// layer of the open model.
void Prepare_Grid_Designer();

// Whether leaving the designer refines the model: a step of a column, row
// or layer of the grid is above 1.
bool Refinement_Pending(const RefinementStepCounts& steps, int ncol, int nrow, int nlay);

// The designer's grid kept after Leave Editor answered Yes, for the open
// model: when a refinement is pending the model backup is offered first
// (offer_backup), then the grid file is written and the geometry
// recomputed, then the model is refined; the digitized points' working copy
// goes. Done when nothing was pending.
RefinementOutcome Commit_Grid_Design(const std::function<void()>& offer_backup);

}  // namespace aq
