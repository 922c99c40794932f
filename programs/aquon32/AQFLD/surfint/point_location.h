// Location of a point in the triangulation: the triangle that holds it, or
// outside the data area the strip beyond a border segment or the wedge beyond
// a border vertex.
#pragma once

#include <cstdint>
#include <vector>

#include "aquon32/AQFLD/surfint/triangulation.h"

namespace surfint {

// Region numbers: 1..triangle_count a triangle; otherwise
// s * (triangle_count + border_count) + s2 with s a border segment and s2 = s
// for the strip beyond segment s, s2 = the next segment for the wedge beyond
// the end point of segment s.
struct Region {
  std::int32_t segment = 0, next = 0;  // both 0 for a triangle
};
Region decode_region(const Triangulation& tr, std::int32_t region);

// The search structure (3 x 3 sections of the data area, each with the
// triangles whose extents touch it) and the last result.
class PointLocator {
 public:
  PointLocator(const Triangulation& tr, const float* xd, const float* yd, std::int32_t ndp);

  // The region of (x, y). With use_previous the last result is tested
  // first (it may then win over a lower-numbered triangle sharing an edge);
  // without it every point goes through the section and border searches.
  std::int32_t locate(float x, float y, bool use_previous);

  // Forgets the structure (and builds it anew at the next locate).
  void reset() { prepared_ = false; }

 private:
  void build();
  bool inside_triangle(std::int32_t t, double x, double y) const;
  bool in_outside_region(std::int32_t region, double x, double y) const;
  static int column_of(double v, float a, float b) { return v < a ? 0 : (v < b ? 1 : 2); }

  const Triangulation& tr_;
  const float* xd_;
  const float* yd_;
  std::int32_t ndp_;
  bool prepared_ = false;
  std::int32_t previous_ = 0;
  float xa_ = 0, xb_ = 0, ya_ = 0, yb_ = 0;
  std::vector<float> extents_;                   // 4 per triangle: min x, max x, min y, max y
  std::vector<std::int32_t> sections_[9];        // triangles per section, increasing
};

}  // namespace surfint
