#pragma once
// Contour lines through the cell centres of one layer, and the placing of
// their labels: shared by both graphical programs, which draw the traced
// pieces and the labels each through their own primitives.
//
// Nodes are cell centres (row r, column c, from 1). The edge of type 1 joins
// (r, c) and (r, c + 1), the edge of type 2 joins (r, c) and (r + 1, c). A
// line is followed from edge to edge through the squares of four nodes; each
// edge is used once per level, and edges that touch a blocked node (no-flow,
// dry, above 1E+25, or inactive where inactive cells are left out) are never
// crossed.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "aquon32/core/model_settings.h"

namespace aq {

// The values of a layer with the cell centres they stand at.
struct ContourField {
  int ncol = 0, nrow = 0;
  // Row by row, (nrow + 1) x (ncol + 1) values; row 0 and column 0 unused.
  std::vector<float> values;
  // The same layout; non-zero: an inactive cell that carries no contour.
  // Empty when inactive cells take part.
  std::vector<std::uint8_t> inactive;
  float HNOFLO = 0, HDRY = 0;
  std::span<const float> x_center;  // X_CENTER(column), columns 1..ncol used
  std::span<const float> y_center;  // Y_CENTER(row), rows 1..nrow used

  void dimension(int columns, int rows) {
    ncol = columns;
    nrow = rows;
    values.assign(std::size_t(rows + 1) * std::size_t(columns + 1), 0.0f);
  }
  std::size_t index(int row, int column) const { return std::size_t(row) * std::size_t(ncol + 1) + column; }
  float& at(int row, int column) { return values[index(row, column)]; }
};

// One traced piece of a contour line.
struct ContourPiece {
  std::span<const float> x, y;  // points 0..n, n >= 1
  // The higher values lie to the left of the direction of the points as
  // the view shows it (y growing downward): labels are turned by this.
  bool higher_on_left = false;
};

// Traces levels of one field. Keeps its working arrays between levels, so a
// tracer traces many levels without allocating again.
class ContourTracer {
 public:
  // Every line of the level, each piece handed to draw as it is finished:
  // an open line is two pieces that start at the same point and run apart
  // (one when its start lies on the border), a closed line one piece whose
  // last point repeats its first.
  void Trace_Contour_Level(const ContourField& field, float level,
                           const std::function<void(const ContourPiece&)>& draw);

 private:
  struct Edge {
    int row, column, type;
    bool operator==(const Edge&) const = default;
  };
  void Mark_Contour_Edges(const ContourField& field);
  void Trace_Contour_Line(const ContourField& field, Edge start, float level,
                          const std::function<void(const ContourPiece&)>& draw);
  bool crossed(const Edge& e, float level) const;
  void Interpolate_Edge_Crossing(const ContourField& field, const Edge& e, float level, float& x, float& y) const;
  std::uint8_t& mark(const Edge& e) { return EdgeMarks_[index(e.row, e.column)]; }
  std::size_t index(int row, int column) const { return std::size_t(row) * std::size_t(ncol_ + 1) + column; }
  float w(int row, int column) const { return W_[index(row, column)]; }

  int ncol_ = 0, nrow_ = 0;
  std::vector<float> W_;                // the working copy of the level
  std::vector<std::uint8_t> EdgeMarks_;  // bit 1: type-1 edge used, bit 2: type-2 edge used
  std::vector<float> LineX_, LineY_;     // the piece being traced; grows as needed
};

// The direction of a segment in degrees, -90 to below 270: 90 straight along
// +y, 270 along -y and for a segment of no length.
float Get_Label_Angle(float x1, float y1, float x2, float y2);

// The label text of a level: the number in the fixed (LabelStyle 0) or
// exponent form (1) with Decimal decimals, or the short form for any other
// style, a "." as decimal point, between LabelPrefix and LabelSuffix.
std::string Contour_Label_Text(float level, const ContourLabelSettings& labels);

// A place along a piece where a label goes: the line is left out from the
// start S (in segment start_segment) to the end E (in end_segment).
struct ContourLabelPlace {
  float sx = 0, sy = 0;
  int start_segment = 0;
  float ex = 0, ey = 0;
  int end_segment = 0;
};

// The label places of a piece: the first half a spacing from the start,
// each next one a spacing after the end of the previous one; a label takes
// `width` of line, its end found in `substeps` steps along the segment that
// reaches that far; a place whose chord turns 10 degrees or more from the
// segment it starts in moves on to the end of that segment.
std::vector<ContourLabelPlace> Place_Contour_Labels(std::span<const float> x, std::span<const float> y,
                                                    float width, float spacing, int substeps);

// The segments of a piece of m + 1 points as the labels leave them: 0 plain,
// 1 wholly under a label, 2 holds a label's start, 3 its end, 4 both.
std::vector<std::uint8_t> Label_Segment_Status(int segments, std::span<const ContourLabelPlace> labels);

}  // namespace aq
