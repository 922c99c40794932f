// The two products the location and grid-sorting tests are written in,
// evaluated in double precision.
#pragma once

namespace surfint {

// (A - C) x (B - C)
inline double cross(double ax, double ay, double bx, double by, double cx, double cy) {
  return (ax - cx) * (by - cy) - (ay - cy) * (bx - cx);
}

// (A - B) . (C - B)
inline double dot(double ax, double ay, double bx, double by, double cx, double cy) {
  return (ax - bx) * (cx - bx) + (ay - by) * (cy - by);
}

}  // namespace surfint
