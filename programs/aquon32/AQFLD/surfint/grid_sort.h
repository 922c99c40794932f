// Sorting of the points of a rectangular grid by the triangle or outside
// region (strip beyond a border segment, wedge beyond its end point) that
// holds them, for evaluating one region's polynomial at all of its points.
// The engine itself evaluates node by node and does not use it.
#pragma once

#include <cstdint>
#include <vector>

#include "aquon32/AQFLD/surfint/triangulation.h"

namespace surfint {

struct GridSort {
  // Regions in order: triangles 1..nt, then per border segment its strip and
  // its wedge. counts[r] (0-based r) is the number of points strictly inside
  // region r; counts[2 * regions - 1 - r] the number first found on its
  // boundary.
  std::vector<std::int32_t> counts;
  // Grid point numbers (iy - 1) * nx + ix: from the front the inner points
  // region by region, from the back the boundary points region by region.
  std::vector<std::int32_t> points;
};

// xi (nx values) and yi (ny values) each in increasing or decreasing order.
GridSort idgrid(const float* xd, const float* yd, const Triangulation& tr, std::int32_t nx, std::int32_t ny,
                const float* xi, const float* yi);

}  // namespace surfint
