/*
 * Defines the drawing records shared across the program and bundles them, with a grid frame worked
 * out at each call, into one context.
 */
#include "aquon32/worksheet/worksheet_graphics.h"

#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_settings.h"

namespace aq {

PlotState Plot;
DxfPalette Palette;
StrokeFont ScreenFont;
TextTransform TextStyle;
TextPen TextPenPoint;
WorksheetView View;
ToolbarState Toolbar;

WorksheetDrawing Main_Worksheet_Drawing(Canvas& canvas) {
  return {canvas, Plot, Grid_Frame(Grid, Model.GRIDPOSITION), View, Palette, ScreenFont, TextStyle, TextPenPoint};
}

}  // namespace aq
