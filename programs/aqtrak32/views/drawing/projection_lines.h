#pragma once
// The outline of the projection column and row on the plan view: a band one
// pixel wide each side of the strips' edges, drawn by inverting the pixels,
// so that drawing the same outline again removes it. While a plot file is
// written the bands of a strip go into it as well when its section is
// included in the export.
#include "aqtrak32/output/plot_primitives.h"

namespace aqtrak {

// Nothing while the sections are hidden. A column or row outside the grid
// is taken as the nearest one.
void Draw_Projection_Lines(PathlineDrawing& d, int column, int row);

}  // namespace aqtrak
