// The index sort shared by the interpolation engines, and the sector rules
// of their quadrant and octant neighbour searches.
#pragma once

#include <cstdint>

namespace engine {

// Orders ind[0..n-1] (filled with a permutation of 0..n-1) so that
// x[ind[0]] <= x[ind[1]] <= ... (Singleton's quicksort with insertion sort
// of short segments). Not stable: callers that take the first few entries
// depend on the exact order it gives equal keys, so keep the algorithm as it
// is. n <= 0 leaves ind unchanged. Works for any n below 2^21.
void qsort(std::int32_t n, const float* x, std::int32_t* ind);

// The same, with only positions 0..upto-1 of ind sure to be what qsort
// gives (the rest hold the other points, none nearer than position
// upto-1): about n + upto log upto steps instead of n log n.
void qsort_prefix(std::int32_t n, const float* x, std::int32_t* ind, std::int32_t upto);

// A stretch [from, to) of positions (0-based) of the order.
struct SortRange {
  std::int32_t from, to;
};

// The same, with positions 0 and those inside the `count` ranges sure to be
// what qsort gives; the rest hold the other points in some order. When the
// ranges are where the points of a few keys go, this gives the order qsort
// gives their equal keys in little more than a few passes over the points.
void qsort_ranges(std::int32_t n, const float* x, std::int32_t* ind, const SortRange* ranges, std::int32_t count);

// Quadrant of point (px, py) seen from the node (xn, yn): 1 north-east,
// 2 north-west, 3 south-west, 4 south-east. A point on the vertical line
// through the node counts as west of it, one on the horizontal line as south.
int quadrant_of(float px, float py, float xn, float yn);

// Octant of a direction theta (radians, -pi..pi, as a 32-bit float):
// octants 1..8 run counter-clockwise from -180 degrees; a direction on a
// boundary belongs to the lower-numbered octant, except that 135 degrees
// belongs to octant 7. 0 degrees is octant 4, 90 degrees octant 6, -90
// octant 3, 180 octant 8.
int octant_of(float theta);

// Octant of the direction of (dx, dy): octant_of(atan2(dy, dx) rounded to a
// 32-bit float), without the arc tangent where the octant is plain.
int octant_of_offsets(float dx, float dy);

// Octant of a point: the direction atan2(dy, dx) of the 32-bit differences
// dx = px - xn, dy = py - yn, rounded to a 32-bit float.
int octant_of_point(float px, float py, float xn, float yn);

}  // namespace engine
