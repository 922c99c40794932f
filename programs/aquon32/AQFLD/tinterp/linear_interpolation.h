#pragma once
// Piecewise linear interpolation, volumes under the piecewise linear
// surface, and checks of a triangulation's quality and consistency.
#include "aquon32/AQFLD/tinterp/triangulation.h"

#include <iosfwd>
#include <span>

namespace tinterp {

// Barycentric coordinates of (px, py) in the triangle (x[i], y[i]).
// Returns 0, or 1 when the vertices are collinear (b not written).
int coords(float px, float py, const float (&x)[3], const float (&y)[3], float (&b)[3]);

// Piecewise linear interpolation at (px, py), constant beyond a hull corner
// and linear along the facing hull arc beside it. start: as for intrc1.
// Returns 0 inside, 1 extrapolated, -1 invalid input, -2 collinear nodes or
// a degenerate triangle (value 0 when negative).
int intrc0(int n, float px, float py, Reals x, Reals y, Reals z, const TriangulationLists& t, int& start,
           float& value);

// Volume under the plane through the vertex values over the triangle; a
// clockwise triangle gives 0.
float trvol(const float (&x)[3], const float (&y)[3], const float (&z)[3]);

// Volume under the piecewise linear surface over the hull (0 when n < 3).
float volume(int n, Reals x, Reals y, Reals z, const TriangulationLists& t);

// Arcs that fail the swap test (0 for a Delaunay triangulation). count: in,
// the room of arcs in pairs; out, the number found (which may exceed the
// room; only the first that fit are stored). Returns 0, or 1 when n < 3 or
// the room is negative.
int arctst(int n, Reals x, Reals y, const TriangulationLists& t, int& count, std::span<int32_t> arcs);

// Local optimality of the arc k1-k2: 1 optimal, 0 neutral (cocircular),
// -1 not optimal, 2 a hull arc, -2 k1 and k2 not joined.
int loptst(int k1, int k2, Reals x, Reals y, const TriangulationLists& t);

// Circumcentre of the triangle (x[i], y[i]). Returns 0, or 1 when the
// vertices are collinear.
int circum(const float (&x)[3], const float (&y)[3], float& cx, float& cy);

// Validity of a triangulation: 0 valid, -1 valid with null triangles, 1
// invalid input, 2 a list out of shape, 3 counts that do not agree, 4
// circumcircles that hold nodes. The message goes to out only when unit
// lies in 1..99.
int trmtst(int n, Reals x, Reals y, const TriangulationLists& t, float tolerance, int unit,
           std::ostream& out);

// Returns its argument after passing it through memory, so that a value
// held in a wider register is rounded to a float.
float store(float value);

}  // namespace tinterp
