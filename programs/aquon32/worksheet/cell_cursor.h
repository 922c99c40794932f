#pragma once
// The cell cursor that marks the current cell, and cell copy: while the
// toolbar's "cell copy on/off" button is down, every cell the cursor enters
// receives the remembered values (data editor) or the remembered column
// width and row height (grid designer).
#include <string>

#include "aquon32/worksheet/worksheet_scene.h"

namespace aq {

// Draws the cursor figure of the current cell with the draw mode and line
// width, into the persistent image or onto the overlay: in cell-by-cell
// input the cell's outline, in the grid designer the outlines of its whole
// column and row. Nothing without a current cell, in zonal input or in the
// model menus. (Invert, 2, false) draws or erases the cursor; (CopyPen, 1,
// true) redraws a refilled cell's grid lines.
void Toggle_Cell_Cursor(WorksheetScene& s, DrawMode mode, int width, bool persistent);

// Makes (column, row) the current cell, applies cell copy and draws the
// cursor there, and the status bar's cell field follows it (also when the
// editor opens, before the pointer has moved). Only while "set value" is
// down, and never in zonal input.
void Move_Cell_Cursor(WorksheetScene& s, int column, int row);

// The cell field of the data editor: column, row and layer ("---" without a
// current cell).
std::string Cell_Readout(const EditSession& edit);

// Erases the cursor when it is shown (not in zonal input).
void Hide_Cell_Cursor(WorksheetScene& s);
// Draws the cursor and marks it shown.
void Show_Cell_Cursor(WorksheetScene& s);

// Writes CellCopyValues into the cell of the data editor by the package
// rules of CellDialogKind, repainting it; refuses fixed-head and inactive
// cells where the package does. False when the kind copies nothing.
bool Copy_Cell_Values(WorksheetScene& s, int column, int row);

}  // namespace aq
