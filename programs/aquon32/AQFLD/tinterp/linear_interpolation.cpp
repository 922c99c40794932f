/*
 * Evaluates a piecewise linear surface over a triangulation and tests whether the triangulation is
 * sound. intrc0 locates the point with trfind, then blends three vertex values with the weights
 * from coords, or takes its value from the hull through facing_hull. volume, arctst and trmtst
 * walk the neighbour lists and take a triangle or arc only from its lowest-numbered node, so
 * nothing counts twice. Node numbers and list positions count from 1 but x, y and z are indexed
 * from 0, hence the many - 1.
 */
#include "aquon32/AQFLD/tinterp/linear_interpolation.h"

#include "aquon32/AQFLD/tinterp/fortran_edit.h"

#include <string>

#include <ostream>
#include <vector>

namespace tinterp {

namespace {

// Edge vectors opposite each vertex and twice the signed area; false when
// the vertices are collinear.
struct Edges {
  double ex[3], ey[3], a;
};
bool edges_of(const float (&x)[3], const float (&y)[3], Edges& e) {
  e.ex[0] = double(x[2]) - x[1];
  e.ex[1] = double(x[0]) - x[2];
  e.ex[2] = double(x[1]) - x[0];
  e.ey[0] = double(y[2]) - y[1];
  e.ey[1] = double(y[0]) - y[2];
  e.ey[2] = double(y[1]) - y[0];
  // The area is positive for counter-clockwise vertices: (0,0), (1,0), (0,1) give ex = {-1, 0, 1},
  // ey = {1, -1, 0} and a = 1. Callers divide by a, so they must stop on false.
  if (e.ex[0] * e.ey[1] == e.ey[0] * e.ex[1]) return false;
  e.a = e.ex[0] * e.ey[1] - e.ey[0] * e.ex[1];
  return true;
}

}  // namespace

int coords(float px, float py, const float (&x)[3], const float (&y)[3], float (&b)[3]) {
  Edges e{};
  if (!edges_of(x, y, e)) return 1;
  const double xp = px, yp = py;
  // Each weight is the signed area of the triangle P forms with the opposite edge, over the whole
  // area. For (0,0), (1,0), (0,1) and P = (0.25, 0.25) they are 0.5, 0.25, 0.25. Outside, a weight
  // turns negative.
  b[0] = static_cast<float>((e.ey[0] * (x[1] - xp) + e.ex[0] * (yp - y[1])) / e.a);
  b[1] = static_cast<float>((e.ex[1] * (yp - y[0]) - e.ey[1] * (xp - x[0])) / e.a);
  b[2] = static_cast<float>((e.ex[2] * (yp - y[0]) - e.ey[2] * (xp - x[0])) / e.a);
  return 0;
}

int intrc0(int n, float px, float py, Reals x, Reals y, Reals z, const TriangulationLists& t, int& start,
           float& value) {
  value = 0;
  if (n < 3 || start < 1 || start > n) return -1;
  const Location loc = trfind(start, px, py, x, y, t);
  if (loc.i1 == 0) return -2;
  start = loc.i1;
  if (loc.i3 != 0) {
    const int nodes[3] = {loc.i1, loc.i2, loc.i3};
    float vx[3], vy[3], b[3];
    for (int i = 0; i < 3; ++i) {
      vx[i] = x[nodes[i] - 1];
      vy[i] = y[nodes[i] - 1];
    }
    if (coords(px, py, vx, vy, b) != 0) return -2;
    value = static_cast<float>(double(b[0]) * z[loc.i1 - 1] + double(b[1]) * z[loc.i2 - 1] +
                               double(b[2]) * z[loc.i3 - 1]);
    return 0;
  }
  const HullFacing f = facing_hull(px, py, loc.i1, x, y, t);
  value = f.corner ? z[f.b - 1] : static_cast<float>(f.b1 * z[f.a - 1] + (1 - f.b1) * z[f.b - 1]);
  return 1;
}

float trvol(const float (&x)[3], const float (&y)[3], const float (&z)[3]) {
  double s = double(x[0]) * y[1] - double(x[1]) * y[0] + double(x[1]) * y[2] - double(x[2]) * y[1] +
             double(x[2]) * y[0] - double(x[0]) * y[2];
  if (s < 0) s = 0;
  // Twice the area times the sum of heights over 6 is area times mean height: s = 1 and three
  // heights of 3 give 9 / 6 = 1.5.
  return static_cast<float>((double(z[0]) + z[1] + z[2]) * s / 6);
}

float volume(int n, Reals x, Reals y, Reals z, const TriangulationLists& t) {
  if (n < 3) return 0;
  double sum = 0;
  // The lowest of three distinct node numbers is at most n - 2, so the last two need no visit.
  for (int k1 = 1; k1 <= n - 2; ++k1) {
    const int first = t.begin(k1), last = t.ilast(k1);
    for (int p = first; p <= last; ++p) {
      const int k2 = t.iadj(p);
      // Entries next to each other form a triangle with k1; the list is cyclic, so the last pairs
      // with the first.
      const int k3 = p == last ? t.iadj(first) : t.iadj(p + 1);
      if (k2 < k1 || k3 < k1) continue;  // also every pair with the hull's 0
      const float vx[3] = {x[k1 - 1], x[k2 - 1], x[k3 - 1]};
      const float vy[3] = {y[k1 - 1], y[k2 - 1], y[k3 - 1]};
      const float vz[3] = {z[k1 - 1], z[k2 - 1], z[k3 - 1]};
      sum += trvol(vx, vy, vz);
    }
  }
  return static_cast<float>(sum);
}

int arctst(int n, Reals x, Reals y, const TriangulationLists& t, int& count, std::span<int32_t> arcs) {
  if (n < 3 || count < 0) return 1;
  const int room = count;
  count = 0;
  for (int k1 = 1; k1 <= n - 1; ++k1) {
    const int first = t.begin(k1), last = t.ilast(k1);
    for (int p = first; p <= last; ++p) {
      const int k2 = t.iadj(p);
      if (k2 < k1) continue;
      // k3 and k4 follow and precede k2 in the cyclic list, so they are the far corners of the two
      // triangles sharing the arc. A 0 marks a hull arc, which cannot be swapped.
      const int k3 = p == last ? t.iadj(first) : t.iadj(p + 1);
      const int k4 = p == first ? t.iadj(last) : t.iadj(p - 1);
      if (k3 == 0 || k4 == 0) continue;
      if (!swptst(k3, k4, k1, k2, x, y)) continue;
      ++count;
      if (count <= room) {
        arcs[2 * count - 2] = k1;
        arcs[2 * count - 1] = k2;
      }
    }
  }
  return 0;
}

int loptst(int k1, int k2, Reals x, Reals y, const TriangulationLists& t) {
  const int first = t.begin(k1), last = t.ilast(k1);
  int p = last;
  while (p >= first && t.iadj(p) != k2) --p;
  if (p < first) return -2;
  const int k3 = p == last ? t.iadj(first) : t.iadj(p + 1);
  const int k4 = p == first ? t.iadj(last) : t.iadj(p - 1);
  if (k3 == 0 || k4 == 0) return 2;
  auto X = [&](int k) { return double(x[k - 1]); };
  auto Y = [&](int k) { return double(y[k - 1]); };
  // c3 and c4 have the signs of the cosines of the angles facing the arc. Two obtuse angles sum to
  // over 180 degrees, two acute ones to less, which settles those cases early.
  const double c3 = (X(k1) - X(k3)) * (X(k2) - X(k3)) + (Y(k1) - Y(k3)) * (Y(k2) - Y(k3));
  const double c4 = (X(k1) - X(k4)) * (X(k2) - X(k4)) + (Y(k1) - Y(k4)) * (Y(k2) - Y(k4));
  if (c3 < 0 && c4 < 0) return -1;
  if (c3 > 0 && c4 > 0) return 1;
  // s has the sign of the sine of the two angles' sum. For the diagonal of a unit square both
  // angles are right, so c3 = c4 = 0, s = 0 and the arc is neutral.
  const double s = c4 * ((Y(k2) - Y(k3)) * (X(k1) - X(k3)) - (X(k2) - X(k3)) * (Y(k1) - Y(k3))) +
                   c3 * ((X(k2) - X(k4)) * (Y(k1) - Y(k4)) - (X(k1) - X(k4)) * (Y(k2) - Y(k4)));
  if (s < 0) return -1;
  return s == 0 ? 0 : 1;
}

int circum(const float (&x)[3], const float (&y)[3], float& cx, float& cy) {
  Edges e{};
  if (!edges_of(x, y, e)) return 1;
  double ds[3];
  for (int i = 0; i < 3; ++i) ds[i] = double(x[i]) * x[i] + double(y[i]) * y[i];
  cx = static_cast<float>(-0.5 * (e.ey[0] * ds[0] + e.ey[1] * ds[1] + e.ey[2] * ds[2]) / e.a);
  cy = static_cast<float>(0.5 * (e.ex[0] * ds[0] + e.ex[1] * ds[1] + e.ex[2] * ds[2]) / e.a);
  return 0;
}

int trmtst(int n, Reals x, Reals y, const TriangulationLists& t, float tolerance, int unit,
           std::ostream& out) {
  const bool speak = unit >= 1 && unit <= 99;
  const std::string second_line = " " + std::string(10, ' ');
  if (n < 3 || tolerance < 0) {
    if (speak) {
      out << " TRMTST -- INVALID INPUT PARAMETER\n"
          << second_line << "N = " << fortran_i(n, 5) << ", TOL = " << fortran_e(tolerance, 8, 1) << "\n";
    }
    return 1;
  }
  int boundary = 0, triangles = 0, null_triangles = 0, failing = 0;
  for (int k = 1; k <= n; ++k) {
    const int first = t.begin(k), last = t.ilast(k);
    if (last - first + 1 < 3) {
      if (speak) out << " TRMTST -- NODE " << fortran_i(k, 5) << " HAS LESS THAN 3 NEIGHBORS\n";
      return 2;
    }
    if (t.iadj(last) == 0) ++boundary;
    // The whole list is checked before any of its entries is used.
    for (int p = first; p <= last; ++p) {
      const int k2 = t.iadj(p);
      if (k2 < 0 || k2 > n || (k2 == 0 && p != last)) {
        if (speak) out << " TRMTST -- IADJ(K) IS NOT A VALID INDEX FOR K = " << fortran_i(p, 5) << "\n";
        return 2;
      }
    }
    for (int p = first; p <= last; ++p) {
      const int k2 = t.iadj(p);
      const int k3 = p == last ? t.iadj(first) : t.iadj(p + 1);
      if (k2 < k || k3 < k) continue;
      ++triangles;
      const float vx[3] = {x[k - 1], x[k2 - 1], x[k3 - 1]};
      const float vy[3] = {y[k - 1], y[k2 - 1], y[k3 - 1]};
      float cx = 0, cy = 0;
      if (circum(vx, vy, cx, cy) != 0) {
        ++null_triangles;
        continue;
      }
      auto dist2 = [&](int j) {
        const double dx = double(cx) - x[j - 1], dy = double(cy) - y[j - 1];
        return dx * dx + dy * dy;
      };
      // r and tolerance are squared distances. With r no larger than tolerance no node could pass
      // the test below, so the scan is skipped.
      const double r = dist2(k);
      if (r <= tolerance) continue;
      for (int j = 1; j <= n; ++j) {
        if (j == k || j == k2 || j == k3) continue;
        if (dist2(j) < r - tolerance) {
          ++failing;
          break;
        }
      }
    }
  }
  // Without the hull nodes' zeros, each arc stands in two lists. Four nodes in a square have 14
  // entries, 4 of them 0, which gives 5 arcs = 3*4 - 4 - 3, beside 2*4 - 4 - 2 = 2 triangles.
  const int arcs = (t.ilast(n) - boundary) / 2;
  if (boundary < 3 || triangles != 2 * n - boundary - 2 || arcs != 3 * n - boundary - 3) {
    if (speak) {
      out << " TRMTST -- INCONSISTENT PARAMETERS\n"
          << second_line << fortran_i(boundary, 5) << " BOUNDARY NODES   " << fortran_i(triangles, 5)
          << " TRIANGLES   " << fortran_i(arcs, 5) << " ARCS\n";
    }
    return 3;
  }
  if (failing > 0) {
    if (speak) {
      out << " TRMTST -- " << fortran_i(failing, 5) << " CIRCUMCIRCLES CONTAIN NODES IN THEIR INTERIORS\n";
    }
    return 4;
  }
  if (null_triangles == 0) return 0;
  if (speak) {
    out << " TRMTST -- " << fortran_i(null_triangles, 5) << " NULL TRIANGLES ARE PRESENT\n"
        << second_line << "(NULL TRIANGLES ON THE BOUNDARY ARE UNAVOIDABLE)\n\n\n";
  }
  return -1;
}

float store(float value) {
  // volatile makes the compiler carry out the write and the read, which it could otherwise drop.
  volatile float stored = value;
  return stored;
}

}  // namespace tinterp
