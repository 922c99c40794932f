#pragma once
// The main program's drawing records, one each, and the drawing context that
// the worksheet's routines hand to the primitives.
#include "aquon32/worksheet/drawing_primitives.h"
#include "aquon32/worksheet/toolbar_state.h"

namespace aq {

extern PlotState Plot;
extern DxfPalette Palette;      // filled at start-up by Init_DXF_Palette
extern StrokeFont ScreenFont;   // filled at start-up by Load_Screen_Font
extern TextTransform TextStyle; // set by Set_Text_Transform before each group of texts
extern TextPen TextPenPoint;
extern WorksheetView View;
extern ToolbarState Toolbar;   // the main window's worksheet tools

// The primitives' context over the main window's canvas: the open model's
// grid (Grid and Model.GRIDPOSITION, as they are now) and the records above.
WorksheetDrawing Main_Worksheet_Drawing(Canvas& canvas);

}  // namespace aq
