/*
 * Sorts grid points by region in one pass over the triangles and then over each border segment's
 * strip and wedge. A bounding box first narrows the columns and rows, then the signs of cross and
 * dot products tell inside, boundary and outside apart. Inner points fill the result from the
 * front and boundary points from the back, and the counts are laid out likewise, so both ends are
 * to be read in region order.
 */
#include "aquon32/AQFLD/surfint/grid_sort.h"

#include <algorithm>

#include "aquon32/AQFLD/surfint/geometry.h"

namespace surfint {
namespace {

// Boundary is kept apart from inside because neighbouring regions share their edges, and a point
// there may already be listed.
enum class Test { outside, inside, boundary };

}  // namespace

GridSort idgrid(const float* xd, const float* yd, const Triangulation& tr, std::int32_t nx, std::int32_t ny,
                const float* xi, const float* yi) {
  const std::int32_t nt = tr.triangle_count, nl = tr.border_count;
  const std::int32_t regions = nt + 2 * nl;
  GridSort out;
  out.counts.assign(static_cast<std::size_t>(2 * regions), 0);
  out.points.assign(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), 0);
  // Leaves before xi[0] and yi[0] are read, which an empty axis does not have; the counts are then
  // all zero.
  if (nx < 1 || ny < 1) return out;
  const double gx0 = std::min(xi[0], xi[nx - 1]), gx1 = std::max(xi[0], xi[nx - 1]);
  const double gy0 = std::min(yi[0], yi[ny - 1]), gy1 = std::max(yi[0], yi[ny - 1]);
  auto X = [xd](std::int32_t p) { return static_cast<double>(xd[p - 1]); };
  auto Y = [yd](std::int32_t p) { return static_cast<double>(yd[p - 1]); };

  std::size_t front = 0, back = out.points.size();
  std::size_t count_front = 0, count_back = out.counts.size();
  for (std::int32_t r = 0; r < regions; ++r) {
    double lx, hx, ly, hy;
    double x1, y1, x2, y2, x3 = 0, y3 = 0;
    int kind;  // 0 triangle, 1 strip, 2 wedge
    if (r < nt) {
      kind = 0;
      const std::int32_t t = r + 1;
      x1 = X(tr.vertex(t, 0)), y1 = Y(tr.vertex(t, 0));
      x2 = X(tr.vertex(t, 1)), y2 = Y(tr.vertex(t, 1));
      x3 = X(tr.vertex(t, 2)), y3 = Y(tr.vertex(t, 2));
      lx = std::min({x1, x2, x3});
      hx = std::max({x1, x2, x3});
      ly = std::min({y1, y2, y3});
      hy = std::max({y1, y2, y3});
    } else {
      // Outside regions come in pairs: with nt = 5, r = 8 gives segment 3 / 2 + 1 = 2, and the odd
      // difference 3 makes it the wedge.
      const std::int32_t s = (r - nt) / 2 + 1;
      kind = (r - nt) % 2 == 0 ? 1 : 2;
      x1 = X(tr.border_start(s)), y1 = Y(tr.border_start(s));
      x2 = X(tr.border_end(s)), y2 = Y(tr.border_end(s));
      if (kind == 1) {
        // The strip lies to the right of the segment's direction, and the box reaches the grid's
        // edge on the sides it can run towards. From (0, 0) to (4, 0) it runs downwards: x from 0
        // to 4, y from gy0 to 0.
        lx = y2 >= y1 ? std::min(x1, x2) : gx0;
        hx = y1 >= y2 ? std::max(x1, x2) : gx1;
        ly = x1 >= x2 ? std::min(y1, y2) : gy0;
        hy = x2 >= x1 ? std::max(y1, y2) : gy1;
      } else {
        const std::int32_t next = s % nl + 1;
        x3 = X(tr.border_end(next)), y3 = Y(tr.border_end(next));
        // The box closes at the corner only where both segments allow it: for (0, 0), (4, 0), (4,
        // 4) it is x from 4 to gx1 and y from gy0 to 0.
        lx = (y1 <= y2 && y2 <= y3) ? x2 : gx0;
        hx = (y3 <= y2 && y2 <= y1) ? x2 : gx1;
        ly = (x3 <= x2 && x2 <= x1) ? y2 : gy0;
        hy = (x1 <= x2 && x2 <= x3) ? y2 : gy1;
      }
    }
    std::int32_t inner = 0, edge = 0;
    // candidate columns: one run of consecutive x values inside the box
    std::int32_t c0 = 0;
    while (c0 < nx && !(xi[c0] >= lx && xi[c0] <= hx)) ++c0;
    std::int32_t c1 = c0;
    while (c1 < nx && xi[c1] >= lx && xi[c1] <= hx) ++c1;
    for (std::int32_t iy = 0; iy < ny && c0 < nx; ++iy) {
      const double py = yi[iy];
      if (py < ly || py > hy) continue;
      for (std::int32_t ix = c0; ix < c1; ++ix) {
        const double px = xi[ix];
        Test test = Test::outside;
        if (kind == 0) {
          const double a = cross(x1, y1, x2, y2, px, py), b = cross(x2, y2, x3, y3, px, py);
          const double c = cross(x3, y3, x1, y1, px, py);
          if (a >= 0 && b >= 0 && c >= 0) test = (a == 0 || b == 0 || c == 0) ? Test::boundary : Test::inside;
        } else if (kind == 1) {
          const double a = cross(x1, y1, x2, y2, px, py), b = dot(x2, y2, x1, y1, px, py);
          const double c = dot(x1, y1, x2, y2, px, py);
          if (a <= 0 && b >= 0 && c >= 0) test = (a == 0 || b == 0 || c == 0) ? Test::boundary : Test::inside;
        } else {
          const double a = dot(x1, y1, x2, y2, px, py), b = dot(x3, y3, x2, y2, px, py);
          if (a <= 0 && b <= 0) test = (a == 0 || b == 0) ? Test::boundary : Test::inside;
        }
        const std::int32_t number = iy * nx + ix + 1;
        if (test == Test::inside) {
          out.points[front++] = number;
          ++inner;
        } else if (test == Test::boundary) {
          // A point on a shared edge goes to the first region that meets it, and later regions do
          // not count it. The room of nx * ny entries relies on each point being entered once.
          if (std::find(out.points.begin() + static_cast<std::ptrdiff_t>(back), out.points.end(), number) ==
              out.points.end()) {
            out.points[--back] = number;
            ++edge;
          }
        }
      }
    }
    out.counts[count_front++] = inner;
    out.counts[--count_back] = edge;
  }
  return out;
}

}  // namespace surfint
