#pragma once
// Smooth (C1) interpolation over the triangulation: global gradient
// estimation, the cubic patch of a triangle, its extension beyond the hull,
// a local least-squares gradient, and the run over the grid nodes.
//
// NodeGradients: the partial derivatives of node k at elements 2k-2 (d/dx)
// and 2k-1 (d/dy) of a float array.
#include "aquon32/AQFLD/tinterp/triangulation.h"

#include <cstdint>
#include <iosfwd>
#include <span>

namespace tinterp {

// Orders the points by increasing a (the shared index sort), then reorders a
// (option 1), a and b (option 2) or a, b and c (option 3 or more) by it; an
// option of 0 or less only fills ind with the node numbers in that order.
void reordr(int n, int option, std::span<float> a, std::span<float> b, std::span<float> c,
            std::span<int32_t> ind);

// Global gradients by Gauss-Seidel sweeps that minimise the curvature of the
// edge curves. Returns 0 converged (max_sweeps becomes the number of sweeps
// made), 1 not converged within max_sweeps (a limit of 0 returns at once), 2
// invalid input (max_sweeps set to 0).
int gradg(int n, Reals x, Reals y, Reals z, const TriangulationLists& t, float tolerance,
          int& max_sweeps, std::span<float> gradients);

// Value (and, with derivatives, its partial derivatives) of a triangle's
// cubic patch at (px, py). Returns 0, or 1 when the vertices are collinear
// (every output 0).
struct PatchVertex {
  float x, y, z, zx, zy;
};
int tval(float px, float py, const PatchVertex (&v)[3], bool derivatives, float& value, float& dx,
         float& dy);

// Nearest-node search for the local fit: with npts(1..l-1) filled (npts(1)
// the centre node), puts the nearest node not yet listed that neighbours a
// listed node at npts(l) (0 when there is none) and its squared distance
// from the centre in ds. Returns 0, or 1 when l < 2. ILAST is negated for
// the listed nodes while it runs and restored before return.
int getnp(Reals x, Reals y, TriangulationLists& t, int l, std::span<int32_t> npts, float& ds);

// One weighted row of the local least-squares system (5 coefficients and
// the right-hand side): linear terms divided by s1, quadratic by s2.
void setup(double xk, double yk, double zk, double xi, double yi, double zi, double s1, double s2,
           double r, double* row);

// Plane rotation that annihilates b; a becomes the rotated component.
void givens(double& a, double& b, double& c, double& s);
// (u_i, v_i) <- (c u_i + s v_i, -s u_i + c v_i) for n consecutive entries.
void rotate(int n, double c, double s, double* u, double* v);

// Local gradient at node k by a weighted quadratic (or, for few nodes,
// linear) fit to its nearest nodes. Returns the number of nodes in the fit
// including k, -1 for invalid input, -2 for an ill-conditioned system (dx,
// dy then unchanged).
int gradl(int n, int k, Reals x, Reals y, Reals z, TriangulationLists& t, float& dx, float& dy);

// Smooth interpolation at (px, py): gradient option 0 estimates gradients
// locally, 1 takes them from gradients. start is the node the point
// location starts from; it becomes the first node found. Returns 0 inside
// the hull, 1 extrapolated, -1 invalid input, -2 collinear nodes or a
// degenerate triangle (value 0 when negative).
int intrc1(int n, float px, float py, Reals x, Reals y, Reals z, TriangulationLists& t,
           int option, std::span<const float> gradients, int& start, float& value);

// Console progress of the grid run: one record before each grid node.
struct GridProgress {
  std::int64_t nodes_started = 0;  // never reset
  std::ostream* console = nullptr;
};

// Values at the grid nodes (xs(i), ys(j)), i = 1..nx fastest, into zz
// (element (j-1)*nx + i). Option 2 first estimates gradients globally and
// then goes on as option 1. Returns the number of extrapolated nodes, or -1
// (nothing written) when n < 3, nx < 1, nx > max_columns, ny < 1 or the
// option is not 0..2.
int unif(int n, Reals x, Reals y, Reals z, TriangulationLists& t, int max_columns, int nx, int ny,
         Reals xs, Reals ys, int option, std::span<float> gradients, std::span<float> zz,
         GridProgress& progress);

}  // namespace tinterp
