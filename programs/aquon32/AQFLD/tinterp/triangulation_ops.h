#pragma once
// Further operations on a triangulation built by trmesh: hull listing,
// polygon area, deletion of a hull arc, forcing an arc, a printed listing of
// the lists, and the argument check of the plot routine.
#include "aquon32/AQFLD/tinterp/triangulation.h"

#include <iosfwd>
#include <span>

namespace tinterp {

// Hull nodes counterclockwise from the lowest-numbered one into nodes
// (room for nb entries), with nb, the arc count na = n + nt - 1 and the
// triangle count nt = 2n - nb - 2.
void bnodes(int n, const TriangulationLists& t, int& nb, int& na, int& nt, std::span<int32_t> nodes);

// Signed area of the polygon of the listed nodes (positive counterclockwise,
// 0 for fewer than three nodes).
float area(Reals x, Reals y, int count, std::span<const int32_t> nodes);

// Removes the hull arc from a to b (b being a's clockwise hull neighbour)
// and the triangle on it; the node opposite becomes a hull node. Returns 0;
// 1 a or b not on the hull; 2 a or b with only two neighbours; 3 b not a's
// clockwise hull neighbour; 4 the opposite node already on the hull.
// Nothing changes on an error. (`delete` is a keyword in C++.)
int delete_arc(int n, int a, int b, TriangulationLists& t);

// Makes p and q adjacent by swapping the arcs that cross the segment p-q,
// then restores the Delaunay property around the new arcs. columns: in, the
// room of the work array (pairs of node numbers); out, the number of arcs
// the segment crossed. On return the columns before the forced arc's column
// (which holds 0, 0) hold the new arcs to its left, those after it the new
// arcs to its right. Returns 0; 1 invalid arguments; 2 too little room
// (nothing changed); 3 the segment leaves the triangulation.
int edge(int p, int q, Reals x, Reals y, int& columns, std::span<int32_t> work, TriangulationLists& t);

// Prints the lists: every record starts with its print-control character
// ("1" a new page, " " otherwise). Option 0 also prints the coordinates.
// Every channel number prints to out.
void trprnt(int n, int channel, Reals x, Reals y, const TriangulationLists& t, int option,
            std::ostream& out);

// Checks the arguments of a plot (this system draws none): 1 when n < 3 or
// the size code lies outside 0..40, 2 when all x or all y are equal, else 0.
int trplot(int n, Reals x, Reals y, const TriangulationLists& t, int size_code);

}  // namespace tinterp
