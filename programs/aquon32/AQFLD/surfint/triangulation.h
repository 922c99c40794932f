// Triangulation of the data points for the bivariate (quintic) interpolation:
// points are added in order of distance from the midpoint of the closest
// pair, each connected to the part of the border it sees, and the result is
// improved by exchanging diagonals with the max-min angle test.
//
// Point numbers and triangle numbers count from 1, as the tables hold them;
// coordinates are passed as 0-based arrays (point p is x[p - 1]).
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

namespace surfint {

struct Triangulation {
  std::int32_t triangle_count = 0;  // 0 after a failure
  std::int32_t border_count = 0;
  // Triangle t: vertices triangles[3t-3], [3t-2], [3t-1], counterclockwise.
  std::vector<std::int32_t> triangles;
  // Border segment s: start point, end point, the triangle it bounds; the
  // segments run counterclockwise around the convex hull.
  std::vector<std::int32_t> border;

  std::int32_t vertex(std::int32_t t, int k) const { return triangles[static_cast<std::size_t>(3 * (t - 1) + k)]; }
  std::int32_t border_start(std::int32_t s) const { return border[static_cast<std::size_t>(3 * (s - 1))]; }
  std::int32_t border_end(std::int32_t s) const { return border[static_cast<std::size_t>(3 * (s - 1) + 1)]; }
  std::int32_t border_triangle(std::int32_t s) const { return border[static_cast<std::size_t>(3 * (s - 1) + 2)]; }
};

// Triangulates ndp points. Failures (fewer than 4 points, two identical
// points, all points on one line) write their report to console and leave
// triangle_count 0.
Triangulation idtang(std::int32_t ndp, const float* xd, const float* yd, std::ostream& console);

// 1 when the quadrilateral i1, i3, i2, i4, now divided by the diagonal i3-i4,
// is better divided by i1-i2 (its smallest angle grows); 0 otherwise.
std::int32_t idxchg(const float* xd, const float* yd, std::int32_t i1, std::int32_t i2, std::int32_t i3,
                    std::int32_t i4);

}  // namespace surfint
