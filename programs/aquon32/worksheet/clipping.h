#pragma once
// Cutting segments and rectangles to a window, and finding the cell under a
// worksheet point. All on 32-bit floats; bounds are inclusive.
#include "aquon32/worksheet/grid_frame.h"

namespace aq {

struct LineClip {
  bool visible = false;
  // The first end point was replaced by a point on the window's border (a
  // contour written as polylines starts a new polyline there).
  bool first_end_moved = false;
};

// Moves the end points onto the visible part of the segment; leaves them as
// they were when nothing is visible. Segments within 0.01 of vertical or
// horizontal are cut without slopes; other segments are cut with the four
// sides in the order XMin, XMax, YMin, YMax, accepting crossings within 0.1
// of the segment. With reject_beyond_side set, a segment whose ends both lie
// beyond the same side is dropped before anything else (the pathline views).
LineClip Clip_Segment(float& x1, float& y1, float& x2, float& y2, const ClipWindow& w,
                      bool reject_beyond_side = false);

// The worksheet's line clip.
inline bool Clip_Line(float& x1, float& y1, float& x2, float& y2, const ClipWindow& w) {
  return Clip_Segment(x1, y1, x2, y2, w).visible;
}

// Moves the sides of the rectangle (x1 <= x2, y1 <= y2) that lie outside the
// window onto it. A rectangle wholly beside the window is reported not
// visible; the coordinates are then left as they were.
bool Clip_Rectangle(float& x1, float& y1, float& x2, float& y2, const ClipWindow& w);

struct CellPosition {
  int column = 0;  // 0 when the point lies outside the grid on that axis
  int row = 0;
};

// The cell that contains the worksheet point (x, y): the first column and row
// whose edges enclose it, so a point on a shared edge belongs to the lower
// number. In the RealWorld view the point is first turned into local grid
// coordinates.
CellPosition Locate_Cell(const GridFrame& grid, DisplayMode mode, float x, float y);

}  // namespace aq
