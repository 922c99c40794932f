#pragma once
// The time marks along the pathlines: an open arrow head on the plan view
// at the end of the segment where a particle's travel time reached the next
// whole mark interval, pointing the way the water flows there, and a filled
// circle at that point on both sections (also a circle in a DXF plot file).
// Sizes are given in plan-view pixels.
#include <cstdint>

#include "aqtrak32/output/plot_primitives.h"

namespace aqtrak {

// An arrow head of MarkSizePlan pixels with its tip at (x2, y2), drawn
// along the segment from (x1, y1); factor -1 turns it round (backward
// runs). Nothing for a segment of no length or a point outside the shown
// box (its bounds count as inside).
void Draw_Plan_Time_Mark(PathlineDrawing& d, float x1, float y1, float x2, float y2, float z2, std::int32_t colour,
                         float factor);

// Filled circles of radius MarkSizeSections pixels at (x, z) on the row
// section and (z, y) on the column section, when the point lies in the
// shown box.
void Draw_Section_Time_Marks(PathlineDrawing& d, float x, float y, float z, std::int32_t colour);

}  // namespace aqtrak
