#pragma once
// Digitized points on the worksheet: a point's marker and value label drawn
// and erased, and the point under the mouse found. The table and its file
// are in core (digitized_points.h).
#include <cstdint>

#include "aquon32/worksheet/worksheet_scene.h"

namespace aq {

// Draws the marker of a point of the current layer at the real-world point
// (X, Y), with its value Z as label when label is set; overlay draws it onto
// the overlay, else with the persistent-drawing switch as it is. The caller
// selects the plot colour.
void Draw_Digitized_Point(WorksheetScene& s, float X, float Y, float Z, int layer, std::int32_t colour,
                          bool label, bool overlay);

// Removes point index (1..count): the last point takes its slot. Its marker
// and label are painted over in the background colour, into no plot file.
void Delete_Digitized_Point(WorksheetScene& s, int index);

// The first point of the layer within 4 pixels of the real-world point
// (x, y), in stored order; 0 when there is none.
int Find_Digitized_Point(const DigitizedPoints& points, int layer, float pixel_size, float x, float y);

// The label of a value: its number text without surrounding blanks.
std::string Digitized_Point_Label(float value);

}  // namespace aq
