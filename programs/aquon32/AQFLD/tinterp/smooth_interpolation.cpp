/*
 * Fits a smooth cubic surface over a triangulation and samples it on a grid. unif drives the run:
 * with option 2 gradg first fills gradients, then each grid node goes to intrc1, which finds the
 * triangle, collects node gradients (stored, or from gradl) and calls tval, or extends the surface
 * beyond the hull. gradl builds a least-squares fit from the nodes getnp hands it one by one,
 * using setup, givens and rotate. getnp marks nodes in ILAST while it works, so two calls must not
 * use the same lists at once.
 */
#include "aquon32/AQFLD/tinterp/smooth_interpolation.h"

#include "aquon32/AQFLD/engine_common/engine_driver.h"
#include "aquon32/AQFLD/engine_common/index_sort.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace tinterp {

void reordr(int n, int option, std::span<float> a, std::span<float> b, std::span<float> c,
            std::span<int32_t> ind) {
  if (n <= 0) return;
  engine::qsort(n, a.data(), ind.data());
  for (int k = 0; k < n; ++k) ind[k] += 1;  // node numbers count from 1
  if (option <= 0) return;
  permut(n, ind, a);
  if (option == 1) return;
  permut(n, ind, b);
  if (option == 2) return;
  permut(n, ind, c);
}

int gradg(int n, Reals x, Reals y, Reals z, const TriangulationLists& t, float tolerance,
          int& max_sweeps, std::span<float> gradients) {
  if (n < 3 || tolerance < 0 || max_sweeps < 0) {
    max_sweeps = 0;
    return 2;
  }
  auto gx = [&](int k) -> float& { return gradients[2 * k - 2]; };
  auto gy = [&](int k) -> float& { return gradients[2 * k - 1]; };
  for (int sweeps = 0;; ) {
    // The gradients already in the array are the starting guess, so they must be set before the
    // call. On giving up, the last sweep's values stay and max_sweeps keeps its value.
    if (sweeps == max_sweeps) return 1;
    double largest = 0;
    for (int k = 1; k <= n; ++k) {
      const double xk = x[k - 1], yk = y[k - 1], zk = z[k - 1];
      const double gxk = gx(k), gyk = gy(k);
      double a11 = 0, a12 = 0, a22 = 0, r1 = 0, r2 = 0;
      for (int p = t.begin(k); p <= t.ilast(k); ++p) {
        const int j = t.iadj(p);
        if (j == 0) continue;
        const double dx = x[j - 1] - xk, dy = y[j - 1] - yk;
        const double d2 = dx * dx + dy * dy;
        const double d3 = d2 * std::sqrt(d2);
        // tj tells how far the slopes at k and j are from suiting the edge. For the plane z = 2x
        // with both gradients (2, 0) it is 1.5 * 2dx - (1 + 2)dx = 0 before the division, so a
        // plane is left unchanged. d3 divides, so two joined nodes may not coincide.
        const double tj =
            (1.5 * (z[j - 1] - zk) - ((0.5 * gx(j) + gxk) * dx + (0.5 * gy(j) + gyk) * dy)) / d3;
        a11 += dx * dx / d3;
        a12 += dx * dy / d3;
        a22 += dy * dy / d3;
        r1 += dx * tj;
        r2 += dy * tj;
      }
      // Solves the 2 by 2 system for the change in k's gradient. The determinant vanishes when the
      // neighbours all lie on one line through k.
      const double dgy = (a11 * r2 - a12 * r1) / (a11 * a22 - a12 * a12);
      const double dgx = (r1 - a12 * dgy) / a11;
      gx(k) = static_cast<float>(gxk + dgx);
      gy(k) = static_cast<float>(gyk + dgy);
      largest = std::max({largest, std::fabs(dgx), std::fabs(dgy)});
    }
    ++sweeps;
    if (largest <= tolerance) {
      max_sweeps = sweeps;
      return 0;
    }
  }
}

namespace {

// A value with its partial derivatives in x and y, so that one expression
// of the patch gives the value and, when asked for, its exact derivatives.
struct Dual {
  double v = 0, dx = 0, dy = 0;
};
Dual operator+(Dual a, Dual b) { return {a.v + b.v, a.dx + b.dx, a.dy + b.dy}; }
Dual operator-(Dual a, Dual b) { return {a.v - b.v, a.dx - b.dx, a.dy - b.dy}; }
Dual operator*(Dual a, Dual b) { return {a.v * b.v, a.dx * b.v + a.v * b.dx, a.dy * b.v + a.v * b.dy}; }
Dual operator*(double s, Dual a) { return {s * a.v, s * a.dx, s * a.dy}; }
Dual operator*(Dual a, double s) { return s * a; }
Dual operator/(Dual a, double s) { return {a.v / s, a.dx / s, a.dy / s}; }
// Lets patch pick the same sub-triangle for double and Dual, so that value and derivatives belong
// to the same cubic piece.
double value_of(double v) { return v; }
double value_of(Dual d) { return d.v; }

// The three b must sum to 1, and no side may have length 0. On an edge the smallest coordinate is
// 0, so g vanishes and the result depends only on that edge's two nodes; triangles sharing an edge
// therefore agree along it.
template <class T>
T patch(const T (&b)[3], const PatchVertex (&v)[3], const double (&ex)[3], const double (&ey)[3],
        const double (&sl)[3]) {
  const T c[3] = {b[1] * b[2], b[2] * b[0], b[0] * b[1]};
  // The sub-triangle is chosen by the smallest barycentric coordinate.
  int k = 0;
  for (int i = 1; i < 3; ++i) {
    if (value_of(b[i]) < value_of(b[k])) k = i;
  }
  const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
  const T bmin = b[k];
  const T d = 0.5 * (bmin * bmin);
  T g[3];
  g[k] = ((5.0 / 6.0) * (bmin * bmin) + c[k]) * b[k] - d;
  g[k1] = d * (b[k2] - bmin / 3.0);
  g[k2] = d * (b[k1] - bmin / 3.0);
  const double p[3] = {3 * (sl[1] - sl[2]) / sl[0], 3 * (sl[2] - sl[0]) / sl[1],
                       3 * (sl[0] - sl[1]) / sl[2]};
  T q[3], r[3], s[3];
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    q[i] = p[i] * g[i] + (g[i2] - g[i1]) + (b[i1] - b[i2]) * c[i];
  }
  for (int i = 0; i < 3; ++i) {
    r[i] = c[i] + q[i];
    s[i] = q[i] - c[i];
  }
  T value{};
  T slopes{};
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    value = value + v[i].z * (b[i] + q[i2] - q[i1]);
    slopes = slopes + v[i].zx * (s[i1] * ex[i1] + r[i2] * ex[i2]) +
             v[i].zy * (s[i1] * ey[i1] + r[i2] * ey[i2]);
  }
  return value + 0.5 * slopes;
}

}  // namespace

int tval(float px, float py, const PatchVertex (&v)[3], bool derivatives, float& value, float& dx,
         float& dy) {
  // Edge vectors opposite each vertex.
  const double ex[3] = {double(v[2].x) - v[1].x, double(v[0].x) - v[2].x, double(v[1].x) - v[0].x};
  const double ey[3] = {double(v[2].y) - v[1].y, double(v[0].y) - v[2].y, double(v[1].y) - v[0].y};
  const double sl[3] = {ex[0] * ex[0] + ey[0] * ey[0], ex[1] * ex[1] + ey[1] * ey[1],
                        ex[2] * ex[2] + ey[2] * ey[2]};
  if (ex[0] * ey[1] == ey[0] * ex[1]) {
    value = 0;
    if (derivatives) dx = dy = 0;
    return 1;
  }
  const double a = ex[0] * ey[1] - ey[0] * ex[1];
  const double x = px, y = py;
  const double b[3] = {
      (ey[0] * (v[1].x - x) + ex[0] * (y - v[1].y)) / a,
      (ex[1] * (y - v[0].y) - ey[1] * (x - v[0].x)) / a,
      (ex[2] * (y - v[0].y) - ey[2] * (x - v[0].x)) / a,
  };
  if (!derivatives) {
    value = static_cast<float>(patch(b, v, ex, ey, sl));
    return 0;
  }
  Dual bd[3];
  // The coordinates are linear in x and y, so their derivatives are constants: b[0] changes by
  // -ey[0] / a per unit of x.
  for (int i = 0; i < 3; ++i) bd[i] = {b[i], -ey[i] / a, ex[i] / a};
  const Dual r = patch(bd, v, ex, ey, sl);
  value = static_cast<float>(r.v);
  dx = static_cast<float>(r.dx);
  dy = static_cast<float>(r.dy);
  return 0;
}

int getnp(Reals x, Reals y, TriangulationLists& t, int l, std::span<int32_t> npts, float& ds) {
  if (l < 2) return 1;
  auto np = [&](int i) -> int32_t& { return npts[i - 1]; };
  const double xk = x[np(1) - 1], yk = y[np(1) - 1];
  // Listed nodes are marked by a negative ILAST.
  for (int i = 1; i < l; ++i) t.ilast(np(i)) = -t.ilast(np(i));
  int best = 0;
  double best_ds = 0;
  for (int i = 1; i < l; ++i) {
    const int ni = np(i);
    // The node before may itself be marked, so its ILAST can be negative here; its magnitude still
    // gives where this list starts.
    const int first = ni == 1 ? 1 : std::abs(t.ilast(ni - 1)) + 1;
    const int last = -t.ilast(ni);
    for (int p = first; p <= last; ++p) {
      const int nb = t.iadj(p);
      // Only neighbours of listed nodes are looked at, which finds the next nearest node as long
      // as the triangulation is Delaunay.
      if (nb == 0 || t.ilast(nb) < 0) continue;
      const double dx = x[nb - 1] - xk, dy = y[nb - 1] - yk;
      const double d = dx * dx + dy * dy;
      if (best == 0 || d < best_ds) {
        best = nb;
        best_ds = d;
      }
    }
  }
  // npts must hold distinct nodes: one listed twice would have been negated twice above and so
  // count as unmarked.
  for (int i = 1; i < l; ++i) t.ilast(np(i)) = -t.ilast(np(i));
  np(l) = best;
  ds = static_cast<float>(best_ds);
  return 0;
}

void setup(double xk, double yk, double zk, double xi, double yi, double zi, double s1, double s2,
           double r, double* row) {
  const double dx = xi - xk, dy = yi - yk;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d <= 0 || d >= r) {
    std::fill(row, row + 6, 0.0);
    return;
  }
  // The weight equals 1/d - 1/r. With r = 2, a node at d = 0.5 weighs 1.5 and one at d = 1 weighs
  // 0.5; it falls to 0 at d = r. The zero row above changes nothing when rotated in.
  const double w = (r - d) / r / d;
  const double w1 = w / s1, w2 = w / s2;
  row[0] = dx * dx * w2;
  row[1] = dx * dy * w2;
  row[2] = dy * dy * w2;
  row[3] = dx * w1;
  row[4] = dy * w1;
  row[5] = (zi - zk) * w;
}

void givens(double& a, double& b, double& c, double& s) {
  if (std::fabs(a) > std::fabs(b)) {
    // Dividing by twice the larger component keeps squares from overflowing. a = 4, b = 3 give u =
    // 8, v = 0.375, r = 5, c = 0.8 and s = 0.6. b ends up holding s or 1 / c, from which the
    // rotation can be rebuilt, not the 0 it produces.
    const double u = a + a;
    const double v = b / u;
    const double r = std::sqrt(0.25 + v * v) * u;
    c = a / r;
    s = v * (c + c);
    b = s;
    a = r;
  } else if (b == 0) {
    c = 1;
    s = 0;
  } else {
    const double u = b + b;
    const double v = a / u;
    a = std::sqrt(0.25 + v * v) * u;
    s = b / a;
    c = v * (s + s);
    b = c == 0 ? 1 : 1 / c;
  }
}

void rotate(int n, double c, double s, double* u, double* v) {
  if (n <= 0 || (c == 1 && s == 0)) return;
  for (int i = 0; i < n; ++i) {
    const double ui = u[i], vi = v[i];
    u[i] = c * ui + s * vi;
    v[i] = -s * ui + c * vi;
  }
}

int gradl(int n, int k, Reals x, Reals y, Reals z, TriangulationLists& t, float& dx, float& dy) {
  if (n < 3 || k < 1 || k > n) return -1;
  constexpr double kRelativeTie = 1.0e-5;
  constexpr double kConditioning = 0.01;
  const int lmn = std::min(n, 10);
  const int lmx = std::min(n, 30);
  int32_t npts[30] = {};
  npts[0] = k;
  const double xk = x[k - 1], yk = y[k - 1], zk = z[k - 1];

  // The nearest lmn - 1 nodes, then further nodes as long as they tie with
  // the last of those (at least five nodes in all).
  double sum = 0;
  float ds = 0, rs = 0;
  for (int l = 2; l <= lmn - 1; ++l) {
    getnp(x, y, t, l, npts, ds);
    sum += ds;
  }
  int lnp = lmx + 1;
  double radius = 0;
  for (int l = lmn; l <= lmx; ++l) {
    getnp(x, y, t, l, npts, rs);
    // Node l stays out of the fit: the radius becomes its distance, where the weight is 0. With n
    // = 50 and no ties this happens at l = 10, and nodes 2 to 9 of npts are used.
    if ((double(rs) - ds) / ds > kRelativeTie && l > 6) {
      lnp = l;
      radius = std::sqrt(double(rs));
      break;
    }
    sum += rs;
  }
  // Here all lmx nodes take part, so the radius is stretched past the last one, whose weight would
  // otherwise be 0.
  if (lnp == lmx + 1) radius = std::sqrt(1.1 * rs);
  // Mean squared distance of the lnp - 2 neighbours used. Dividing the quadratic columns by it and
  // the linear ones by its root brings them to a similar scale.
  const double sfs = sum / (lnp - 2);
  const double sf = std::sqrt(sfs);

  // a[i] holds row i of the system: five coefficients and the right-hand
  // side. Rows are rotated into upper triangular form as they arrive.
  double a[6][6] = {};
  auto row_of = [&](int pos, double* row) {
    const int np = npts[pos - 1];
    setup(xk, yk, zk, x[np - 1], y[np - 1], z[np - 1], sf, sfs, radius, row);
  };
  auto rotate_in = [&](double* row, int from, int to) {
    for (int j = from; j <= to; ++j) {
      double c = 0, s = 0;
      givens(a[j][j], row[j], c, s);
      rotate(5 - j, c, s, &a[j][j + 1], &row[j + 1]);
    }
  };

  if (lnp >= 7) {
    for (int i = 0; i < 5; ++i) {
      row_of(i + 2, a[i]);
      rotate_in(a[i], 0, i - 1);
    }
    int next = 7;
    for (;;) {
      for (; next < lnp; ++next) {
        row_of(next, a[5]);
        rotate_in(a[5], 0, 4);
      }
      // A small diagonal entry means the nodes fix a coefficient poorly, so further rows are
      // rotated in. Rows taken in earlier keep the weights of the former radius.
      double dmin = std::fabs(a[0][0]);
      for (int i = 1; i < 5; ++i) dmin = std::min(dmin, std::fabs(a[i][i]));
      if (dmin >= kConditioning) break;
      if (lnp <= lmx) {
        // Take in the next node, with the radius widened to the node after.
        ++lnp;
        if (lnp <= lmx) getnp(x, y, t, lnp, npts, rs);
        radius = std::sqrt(1.1 * rs);
        continue;
      }
      // No node left: damp the second-order coefficients towards 0.
      for (int i = 0; i < 3; ++i) {
        std::fill(a[5], a[5] + 6, 0.0);
        // Each extra row states that coefficient i is 0. Afterwards only the two first-order
        // diagonals are tested, since the gradient uses no others.
        a[5][i] = 1;
        rotate_in(a[5], i, 4);
      }
      if (std::min(std::fabs(a[3][3]), std::fabs(a[4][4])) < kConditioning) return -2;
      break;
    }
  } else {
    // Linear fit: only the first-order coefficients take part.
    row_of(2, a[3]);
    row_of(3, a[4]);
    // Rotation starts at column 3, so the quadratic terms that setup wrote in columns 0 to 2 are
    // ignored.
    rotate_in(a[4], 3, 3);
    for (int i = 4; i < lnp; ++i) {
      row_of(i, a[5]);
      rotate_in(a[5], 3, 4);
    }
    if (std::min(std::fabs(a[3][3]), std::fabs(a[4][4])) < kConditioning) return -2;
  }
  // Back substitution, last unknown first. The linear columns were divided by sf, so the solved
  // coefficients are sf times the gradient.
  const double f = a[4][5] / a[4][4];
  const double e = (a[3][5] - a[3][4] * f) / a[3][3];
  dx = static_cast<float>(e / sf);
  dy = static_cast<float>(f / sf);
  return lnp - 1;
}

int intrc1(int n, float px, float py, Reals x, Reals y, Reals z, TriangulationLists& t,
           int option, std::span<const float> gradients, int& start, float& value) {
  value = 0;
  if (n < 3 || option < 0 || option > 1 || start < 1 || start > n) return -1;
  const Location loc = trfind(start, px, py, x, y, t);
  if (loc.i1 == 0) return -2;
  start = loc.i1;

  // Gradient of a node: stored, or estimated locally (0 where the local
  // fit fails).
  auto gradient = [&](int k, double& gx, double& gy) {
    if (option == 1) {
      gx = gradients[2 * k - 2];
      gy = gradients[2 * k - 1];
      return;
    }
    float fx = 0, fy = 0;
    gradl(n, k, x, y, z, t, fx, fy);
    gx = fx;
    gy = fy;
  };

  if (loc.i3 != 0) {
    PatchVertex v[3];
    const int nodes[3] = {loc.i1, loc.i2, loc.i3};
    for (int i = 0; i < 3; ++i) {
      const int k = nodes[i];
      double gx = 0, gy = 0;
      gradient(k, gx, gy);
      v[i] = {x[k - 1], y[k - 1], z[k - 1], float(gx), float(gy)};
    }
    float dx = 0, dy = 0;
    if (tval(px, py, v, false, value, dx, dy) != 0) return -2;
    return 0;
  }

  const double xp = px, yp = py;
  const HullFacing f = facing_hull(px, py, loc.i1, x, y, t);
  const double xb = x[f.b - 1], yb = y[f.b - 1];
  if (f.corner) {
    // Beyond the corner b: b's tangent plane.
    double gx = 0, gy = 0;
    gradient(f.b, gx, gy);
    value = static_cast<float>(z[f.b - 1] + gx * (xp - xb) + gy * (yp - yb));
    return 1;
  }
  // P faces the arc a-b: the Hermite cubic along the arc at the foot point
  // q, continued by the linearly interpolated gradient.
  const double xa = x[f.a - 1], ya = y[f.a - 1];
  double gxa = 0, gya = 0, gxb = 0, gyb = 0;
  gradient(f.a, gxa, gya);
  gradient(f.b, gxb, gyb);
  const double tx = xb - xa, ty = yb - ya;
  const double b1 = f.b1;
  const double b2 = 1 - b1;
  const double xq = b1 * xa + b2 * xb, yq = b1 * ya + b2 * yb;
  const double m1 = b1 * b1 * b2, m2 = b1 * b2 * b2;
  // This is the cubic that tval gives on the edge a-b, so the surface has no step at the hull. At
  // the middle, b1 = 0.5 and m1 = m2 = 0.125, so zq is the mean height plus an eighth of a's slope
  // along a-b less b's.
  const double zq = (b1 + m1 - m2) * z[f.a - 1] + (b2 - m1 + m2) * z[f.b - 1] +
                    m1 * (tx * gxa + ty * gya) - m2 * (tx * gxb + ty * gyb);
  const double gqx = b1 * gxa + b2 * gxb, gqy = b1 * gya + b2 * gyb;
  value = static_cast<float>(zq + gqx * (xp - xq) + gqy * (yp - yq));
  return 1;
}

int unif(int n, Reals x, Reals y, Reals z, TriangulationLists& t, int max_columns, int nx, int ny,
         Reals xs, Reals ys, int option, std::span<float> gradients, std::span<float> zz,
         GridProgress& progress) {
  int opt = option;
  if (n < 3 || nx < 1 || nx > max_columns || ny < 1 || opt < 0 || opt > 2) return -1;
  int start = 1;
  if (opt == 2) {
    int sweeps = 400;
    // With a tolerance of 0 the sweeps stop early only when no gradient changes at all. The status
    // is not needed, as the gradients reached are used either way.
    gradg(n, x, y, z, t, 0.0f, sweeps, gradients);
    opt = 1;
  }
  const std::int64_t nodes = std::int64_t{nx} * ny;
  int extrapolated = 0;
  for (int j = 1; j <= ny; ++j) {
    for (int i = 1; i <= nx; ++i) {
      ++progress.nodes_started;
      if (progress.console != nullptr) {
        engine::write_progress(*progress.console,
                               static_cast<int32_t>(progress.nodes_started * 100 / nodes));
      }
      float& out = zz[static_cast<size_t>(j - 1) * nx + (i - 1)];
      // start carries over, so each search begins at the node last found, usually close by. A
      // failed grid node holds 0 and the run goes on without counting it.
      const int status = intrc1(n, xs[i - 1], ys[j - 1], x, y, z, t, opt, gradients, start, out);
      if (status >= 0) extrapolated += status;
    }
  }
  return extrapolated;
}

}  // namespace tinterp
