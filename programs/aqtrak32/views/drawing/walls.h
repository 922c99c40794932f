#pragma once
// Flow-barrier walls (data type 70, stress period 1): a bar two pixels wide
// inside the cell against the side its value names (1 towards the previous
// column, 2 the next column, 3 the previous row, 4 the next row); any other
// value draws nothing.
#include <cstdint>

#include "aqtrak32/output/plot_primitives.h"

namespace aqtrak {

void Draw_Barrier_Side(PathlineDrawing& d, int column, int row, std::int32_t colour, float value);
// Every wall of the layer on the plan view (cells that are not inactive).
void Draw_Walls_Plan(PathlineDrawing& d, int layer, std::int32_t colour);
// One cell's wall on a section: across the section plane a bar over the
// full cell height, along it the whole cell.
void Draw_Walls_Row_Section(PathlineDrawing& d, int column, int row, int layer, std::int32_t colour, float value);
void Draw_Walls_Column_Section(PathlineDrawing& d, int column, int row, int layer, std::int32_t colour, float value);

}  // namespace aqtrak
