#pragma once
// A polyline's path through the grid: cut at every column and row line it
// crosses, each piece with the cell that holds it, and the length along
// the line at every cut. Grid coordinates run along a row (x) and down a
// column (y) from the grid's origin corner.
#include <cstdint>
#include <utility>
#include <vector>

#include "aqtrak32/polylines/polyline_model.h"
#include "aqtrak32/tracking/track_model.h"

namespace aqtrak {

struct GridPoint {
  float x = 0, y = 0;
};

// The crossings of the segment between two world points with the grid
// lines inside the grid's outline, strictly between its ends, ordered from
// the first end; a grid node is listed once.
std::vector<GridPoint> Find_Grid_Line_Crossings(const TrackModel& model, float x1, float x2, float y1, float y2);

// Points 1..n are index 0..n-1 here; pieces k run from point k to k + 1.
struct CutPolyline {
  std::vector<GridPoint> points;
  std::vector<std::int16_t> PieceColumn, PieceRow;  // 0 outside the grid
  std::vector<double> PieceMidLength;               // from point 1 to a piece's middle
  std::vector<double> PointLength;                  // from point 1 to each point
  std::vector<int> NodePoint;                       // point index of each node
};

// The polyline must have a node.
CutPolyline Cut_Polyline_At_Grid_Lines(const TrackModel& model, const CPolyline& polyline);

}  // namespace aqtrak
