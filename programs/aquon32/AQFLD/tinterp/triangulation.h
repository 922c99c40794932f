#pragma once
// Delaunay triangulation of scattered points, built incrementally and kept as
// contiguous counterclockwise neighbour lists (Renka's method).
//
// Node numbers, list positions and the routines' arguments count from 1, as
// the lists store node numbers and positions of one another; the arrays
// themselves are ordinary 0-based containers (node k is element k - 1).
#include <cstdint>
#include <span>
#include <vector>

namespace tinterp {

// Coordinates or values of nodes 1..N (node k at element k - 1).
using Reals = std::span<const float>;

// The adjacency structure. The neighbour list of node J occupies IADJ
// positions ILAST(J-1)+1 .. ILAST(J) (node 1's list starts at 1), in
// counterclockwise order; a node on the convex hull ends its list with 0, its
// first entry being the next hull node counterclockwise and its last non-zero
// entry the previous one. ILAST(N) is the number of IADJ entries in use,
// 6N - 6 - NB for NB hull nodes.
struct TriangulationLists {
  std::vector<int32_t> IADJ;
  std::vector<int32_t> ILAST;

  TriangulationLists() = default;
  // Room for a triangulation of up to max_nodes nodes: 6N - 9 list entries.
  explicit TriangulationLists(int max_nodes);

  int32_t& iadj(int pos) { return IADJ[pos - 1]; }
  int32_t iadj(int pos) const { return IADJ[pos - 1]; }
  int32_t& ilast(int node) { return ILAST[node - 1]; }
  int32_t ilast(int node) const { return ILAST[node - 1]; }
  // Position of the first entry of a node's list.
  int begin(int node) const { return node == 1 ? 1 : ILAST[node - 2] + 1; }
  bool is_boundary(int node) const { return iadj(ilast(node)) == 0; }
};

// Entries needed for a triangulation of n nodes (at most 6n - 9).
int iadj_capacity(int n);

// P = (xp, yp) lies on or to the left of the directed line A -> B. Formed in
// double precision without a tolerance; every orientation decision uses it.
inline bool left(double xa, double ya, double xb, double yb, double xp, double yp) {
  return (xb - xa) * (yp - ya) >= (xp - xa) * (yb - ya);
}

// Moves entries first..last (1-based positions) of iarr by shift, without
// overwriting an entry before it has moved.
void shiftd(int first, int last, int shift, std::span<int32_t> iarr);

// Rearranges a in place so that the new a(j) is the old a(perm(j)); perm is
// unchanged on return.
void permut(int n, std::span<int32_t> perm, std::span<float> a);

// Position in IADJ of w within v's list (searched from its end); w must be
// a neighbour of v.
int index(int v, int w, const TriangulationLists& t);

// True when the diagonal d1-d2 of the counterclockwise quadrilateral
// r1, d1, r2, d2 is to be replaced by r1-r2 (the angles opposite d1-d2 add up
// to more than 180 degrees). Cocircular corners keep the present diagonal.
bool swptst(int r1, int r2, int d1, int d2, Reals x, Reals y);

// Replaces the arc d1-d2 by r1-r2.
void swap(int r1, int r2, int d1, int d2, TriangulationLists& t);

// The result of a point location.
struct Location {
  int i1 = 0;
  int i2 = 0;
  int i3 = 0;
};

// Locates (px, py) starting at node nst: the counterclockwise triangle
// (i1, i2, i3) that contains it, or, with i3 = 0, the rightmost (i1) and
// leftmost (i2) hull nodes it sees from outside or from a hull arc; all 0
// when the nodes met are collinear.
Location trfind(int nst, float px, float py, Reals x, Reals y, const TriangulationLists& t);

// What a point outside the hull faces, found by walking clockwise along the
// hull from i1 (trfind's first node): the corner b (when P projects beyond
// it on the arc towards its clockwise neighbour), or the arc a-b, a being
// b's clockwise neighbour, with the foot point b1*a + (1-b1)*b.
struct HullFacing {
  bool corner = false;
  int a = 0;
  int b = 0;
  double b1 = 0;
};
HullFacing facing_hull(float px, float py, int i1, Reals x, Reals y, const TriangulationLists& t);

// Joins node k, outside the hull, to the hull nodes i1 (rightmost visible)
// .. i2 (leftmost visible) as trfind returns them.
void bdyadd(int k, int i1, int i2, TriangulationLists& t);

// Joins node k, inside the counterclockwise triangle (i1, i2, i3), to its
// three corners.
void intadd(int k, int i1, int i2, int i3, TriangulationLists& t);

// Adds node k to the triangulation of nodes 1..k-1 and restores the Delaunay
// property. Returns 0, or 1 when the point location found only collinear
// nodes (nothing changed).
int adnode(int k, Reals x, Reals y, TriangulationLists& t);

// Builds the Delaunay triangulation of nodes 1..n. Returns 0; 1 when n < 3
// (nothing written); 2 when all nodes lie on one line (ILAST(1..n) then
// holds them in their order along it and IADJ is not written).
int trmesh(int n, Reals x, Reals y, TriangulationLists& t);

}  // namespace tinterp
