/*
 * Cuts a polyline where it crosses the grid's column and row lines. Find_Grid_Line_Crossings
 * handles one segment, and Cut_Polyline_At_Grid_Lines strings the segments together, adds up the
 * length and finds the cell of each piece. Both work in grid coordinates converted from the nodes'
 * world coordinates.
 */
#include "aqtrak32/polylines/crossing.h"

#include <cmath>

#include "aqtrak32/tracking/grid_helpers.h"

namespace aqtrak {

std::vector<GridPoint> Find_Grid_Line_Crossings(const TrackModel& m, float x1, float x2, float y1, float y2) {
  std::vector<GridPoint> out;
  float gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0;
  Convert_World_To_Grid(m.Settings, x1, y1, gx1, gy1);
  Convert_World_To_Grid(m.Settings, x2, y2, gx2, gy2);
  const int nc = m.NCOL(), nr = m.NROW();
  const float x_lo = m.X_EDGE[0], x_hi = m.X_EDGE[std::size_t(nc)];
  const float y_lo = m.Y_EDGE[0], y_hi = m.Y_EDGE[std::size_t(nr)];
  // Only a segment with both ends beyond the same side is dropped here; one passing a corner
  // outside is sorted out by the range tests below.
  if ((gx1 < x_lo && gx2 < x_lo) || (gx1 > x_hi && gx2 > x_hi) || (gy1 < y_lo && gy2 < y_lo) ||
      (gy1 > y_hi && gy2 > y_hi))
    return out;
  if (gx1 != gx2) {
    for (int i = 0; i <= nc; ++i) {
      const float edge = m.X_EDGE[std::size_t(i)];
      // The product is negative only when the edge lies strictly between the ends: edge 100 with
      // ends 50 and 150 gives -2500. An end on the edge gives 0 and is skipped, as the caller adds
      // the ends itself.
      if ((double(edge) - gx1) * (double(edge) - gx2) >= 0) continue;
      const float gy = gy1 + (gy2 - gy1) * (edge - gx1) / (gx2 - gx1);
      if (gy >= y_lo && gy <= y_hi) out.push_back({edge, gy});
    }
    // Edges were met in rising x, so a segment running the other way needs its list turned round
    // before the row crossings are merged in by distance.
    if (out.size() > 1 && gx1 > gx2) std::reverse(out.begin(), out.end());
  }
  if (gy1 != gy2) {
    for (int i = 0; i <= nr; ++i) {
      const float edge = m.Y_EDGE[std::size_t(i)];
      if ((double(edge) - gy1) * (double(edge) - gy2) >= 0) continue;
      const float gx = gx1 + (gx2 - gx1) * (edge - gy1) / (gy2 - gy1);
      if (gx < x_lo || gx > x_hi) continue;
      // Squared distance from the first end orders points just as distance would, without a root.
      const auto distance = [&](const GridPoint& p) {
        const double dx = double(p.x) - gx1, dy = double(p.y) - gy1;
        return dx * dx + dy * dy;
      };
      const GridPoint point{gx, edge};
      const double d = distance(point);
      auto at = out.begin();
      while (at != out.end() && distance(*at) < d) ++at;
      if (at != out.end() && distance(*at) == d) continue;  // a grid node already listed
      out.insert(at, point);
    }
  }
  return out;
}

CutPolyline Cut_Polyline_At_Grid_Lines(const TrackModel& m, const CPolyline& polyline) {
  CutPolyline cut;
  const std::vector<std::shared_ptr<CNode>> nodes = polyline.NewEnum();
  const auto grid_point = [&](const CNode& n) {
    GridPoint p;
    Convert_World_To_Grid(m.Settings, float(n.x), float(n.y), p.x, p.y);
    return p;
  };
  cut.points.push_back(grid_point(*nodes.front()));
  cut.NodePoint.push_back(0);
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
    const CNode &a = *nodes[i], &b = *nodes[i + 1];
    for (const GridPoint& p : Find_Grid_Line_Crossings(m, float(a.x), float(b.x), float(a.y), float(b.y)))
      cut.points.push_back(p);
    cut.points.push_back(grid_point(b));
    // With two crossings between the first two nodes, the points are node, crossing, crossing,
    // node, and the second node's index is 3.
    cut.NodePoint.push_back(int(cut.points.size()) - 1);
  }
  const std::size_t n = cut.points.size();
  cut.PointLength.assign(n, 0.0);
  for (std::size_t k = 1; k < n; ++k) {
    const double dx = double(cut.points[k].x) - cut.points[k - 1].x;
    const double dy = double(cut.points[k].y) - cut.points[k - 1].y;
    cut.PointLength[k] = cut.PointLength[k - 1] + std::sqrt(dx * dx + dy * dy);
  }
  for (std::size_t k = 0; k + 1 < n; ++k) {
    int column = 0, row = 0;
    // A piece crosses no grid line between its ends, so its middle tells its cell, whereas its
    // ends may lie on a line shared by two.
    Find_Cell_Of_Point(m, (cut.points[k].x + cut.points[k + 1].x) / 2, (cut.points[k].y + cut.points[k + 1].y) / 2,
                       column, row);
    cut.PieceColumn.push_back(std::int16_t(column));
    cut.PieceRow.push_back(std::int16_t(row));
    cut.PieceMidLength.push_back(cut.PointLength[k] + (cut.PointLength[k + 1] - cut.PointLength[k]) / 2);
  }
  return cut;
}

}  // namespace aqtrak
