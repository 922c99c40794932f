#pragma once
// A boundary polyline as the model cells it occupies in a stress period:
// drains and general-head boundaries, rivers and streams, each cell with
// its length-weighted value W and the values taken from one active node or
// interpolated along the line between two.
#include <array>
#include <cstdint>
#include <vector>

#include "aqtrak32/polylines/polyline_model.h"
#include "aqtrak32/tracking/track_model.h"

namespace aqtrak {

enum class PolylineKind { Drain, River, Stream };

struct ConvertedCells {
  int count = 0;
  // Parallel lists, cell i at index i - 1.
  std::vector<std::int16_t> Layer, Row, Column, ParameterNumber;
  std::vector<float> W;
  // V1..V20 of each cell (index 1..20) as the kind reads them.
  std::vector<std::array<float, 21>> V;
  std::vector<std::array<float, 60>> Concentration;
  std::vector<float> V20;
};

// Drains (code 12) and general-head boundaries (21): W, V2, V3, V20.
ConvertedCells Convert_Polylines_To_Cells(const TrackModel& model, const CPolyline& polyline, int period);
// Rivers (14): W, V2..V6, V20.
ConvertedCells Convert_River_Polylines_To_Cells(const TrackModel& model, const CPolyline& polyline, int period);
// Streams (25): W, V2..V8, V20.
ConvertedCells Convert_Stream_Polylines_To_Cells(const TrackModel& model, const CPolyline& polyline, int period);

ConvertedCells Convert_Polyline(const TrackModel& model, const CPolyline& polyline, int period, PolylineKind kind);

// Installs the polylines as the sink-cell marking's source of crossed cells.
void Install_Polyline_Sinks();

}  // namespace aqtrak
