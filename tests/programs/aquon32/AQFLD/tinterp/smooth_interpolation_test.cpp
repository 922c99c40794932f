/*
 * Checks the smooth interpolation: the patch evaluated in one triangle, the value at a point in or
 * beyond the hull, the two ways of estimating gradients, and the filling of a whole grid. Most
 * tests use one fixture, a triangulated quadratic surface with exact gradients, because the patch
 * reproduces a quadratic and the expected value is then known at any point. Tests of the
 * estimators first overwrite the stored gradients, so that the exact ones cannot hide an error.
 * Node numbers count from 1, and node k has its gradient at 2k - 2 and 2k - 1 of the gradient
 * array.
 */
#include "aquon32/AQFLD/tinterp/smooth_interpolation.h"

#include "triangulation_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>

namespace tinterp {
namespace {

using testing::Points;

// A quadratic surface with its exact gradient.
struct Quadratic {
  // The second-order coefficients are not halved, so the derivatives carry a factor 2 on cxx and
  // cyy. Giving zeros for the last three makes a plane.
  double c0 = 1, cx = 2, cy = -1, cxx = 0.3, cxy = -0.2, cyy = 0.1;
  double f(double x, double y) const { return c0 + cx * x + cy * y + cxx * x * x + cxy * x * y + cyy * y * y; }
  double fx(double x, double y) const { return cx + 2 * cxx * x + cxy * y; }
  double fy(double x, double y) const { return cy + cxy * x + 2 * cyy * y; }
};

// Corners of [0, 10]^2 and a jittered interior lattice, values and exact
// gradients of q, triangulated.
struct Surface {
  Points p;
  TriangulationLists t;
  std::vector<float> grad;
  Quadratic q;

  explicit Surface(Quadratic quad = {}) : q(quad) {
    // A fixed seed gives each test the same 20 nodes.
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> jitter(-0.6f, 0.6f);
    // The corners come first, as nodes 1 to 4, and make the hull exactly the square.
    for (auto [x, y] : {std::pair{0.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}}) p.add(x, y);
    for (int i = 1; i <= 4; ++i) {
      // The lattice pitch is 2 and the jitter at most 0.6, so interior nodes stay between 1.4 and
      // 8.6 and neighbours at least 0.8 apart: no duplicates and none on the hull.
      for (int j = 1; j <= 4; ++j) p.add(i * 2.f + jitter(gen), j * 2.f + jitter(gen));
    }
    for (int k = 0; k < p.n(); ++k) {
      p.z[k] = float(q.f(p.x[k], p.y[k]));
      grad.push_back(float(q.fx(p.x[k], p.y[k])));
      grad.push_back(float(q.fy(p.x[k], p.y[k])));
    }
    // The lists are sized by the node count, so they are made only after the last point is added.
    t = TriangulationLists(p.n());
    EXPECT_EQ(trmesh(p.n(), p.x, p.y, t), 0);
  }
  // Option 1 takes the gradients from grad; option 0 has them fitted locally at the time of the
  // call.
  float at(float px, float py, int& status, int option = 1) {
    int start = 1;
    float v = -999;
    status = intrc1(p.n(), px, py, p.x, p.y, p.z, t, option, grad, start, v);
    return v;
  }
};

TEST(Tval, ReproducesQuadraticsAndTheirDerivativesGivenExactGradients) {
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> u(-5, 5);
  std::uniform_real_distribution<double> w(0, 1);
  for (int trial = 0; trial < 200; ++trial) {
    Quadratic q{u(gen), u(gen), u(gen), u(gen) / 5, u(gen) / 5, u(gen) / 5};
    PatchVertex v[3];
    for (auto& vi : v) {
      // The corners are drawn in no fixed orientation, so tval has to cope with clockwise triples
      // as well as counterclockwise ones.
      vi.x = float(u(gen));
      vi.y = float(u(gen));
    }
    for (auto& vi : v) vi = {vi.x, vi.y, float(q.f(vi.x, vi.y)), float(q.fx(vi.x, vi.y)), float(q.fy(vi.x, vi.y))};
    // A point inside: a convex combination of the corners.
    double b0 = w(gen), b1 = w(gen) * (1 - b0), b2 = 1 - b0 - b1;
    // b1 is a share of what b0 leaves, so b2 cannot be negative: b0 = 0.6 and a second draw of 0.5
    // give b1 = 0.2 and b2 = 0.2.
    const float px = float(b0 * v[0].x + b1 * v[1].x + b2 * v[2].x);
    const float py = float(b0 * v[0].y + b1 * v[1].y + b2 * v[2].y);
    float value = 0, dx = 0, dy = 0;
    ASSERT_EQ(tval(px, py, v, true, value, dx, dy), 0);
    // The tolerances grow with the size of the result, since float rounding does; the derivatives
    // get ten times more room than the value.
    const double scale = 1 + std::fabs(q.f(px, py));
    EXPECT_NEAR(value, q.f(px, py), 2e-4 * scale) << trial;
    EXPECT_NEAR(dx, q.fx(px, py), 2e-3 * (1 + std::fabs(q.fx(px, py)))) << trial;
    EXPECT_NEAR(dy, q.fy(px, py), 2e-3 * (1 + std::fabs(q.fy(px, py)))) << trial;
  }
}

TEST(Tval, CollinearVerticesGiveStatus1AndZeros) {
  // All three vertices lie on y = x, so there is no triangle to interpolate in.
  const PatchVertex v[3] = {{0, 0, 5, 1, 1}, {1, 1, 6, 1, 1}, {3, 3, 7, 1, 1}};
  float value = 9, dx = 9, dy = 9;
  EXPECT_EQ(tval(0.5f, 0.5f, v, true, value, dx, dy), 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
}

TEST(Intrc1, InsideTheHullTakesDataValuesAndReproducesAQuadratic) {
  Surface s;
  int status = -9;
  for (int k = 0; k < s.p.n(); ++k) {
    EXPECT_NEAR(s.at(s.p.x[k], s.p.y[k], status), s.p.z[k], 1e-4 * std::fabs(s.p.z[k])) << k;
    // The corner nodes lie on the hull and may be reported as extrapolated, so the status is not
    // fixed at 0 here.
    EXPECT_LE(status, 1);
  }
  std::mt19937 gen(8);
  // The margin of 0.01 keeps the points strictly inside the hull, which the status 0 below relies
  // on.
  std::uniform_real_distribution<float> u(0.01f, 9.99f);
  for (int trial = 0; trial < 300; ++trial) {
    const float px = u(gen), py = u(gen);
    const float v = s.at(px, py, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(v, s.q.f(px, py), 1e-4 * (1 + std::fabs(s.q.f(px, py))));
  }
}

TEST(Intrc1, LocalGradientsAlsoReproduceAQuadratic) {
  // The local fit is exact on quadratic data, so option 0 needs no stored
  // gradients.
  Surface s;
  // Any use of these stored values would throw the results far off the surface.
  std::fill(s.grad.begin(), s.grad.end(), 1e6f);
  std::mt19937 gen(2);
  std::uniform_real_distribution<float> u(0.5f, 9.5f);
  for (int trial = 0; trial < 50; ++trial) {
    const float px = u(gen), py = u(gen);
    int status = -9;
    const float v = s.at(px, py, status, 0);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(v, s.q.f(px, py), 1e-3 * (1 + std::fabs(s.q.f(px, py))));
  }
  // The local fit marks entries of the lists while it searches; an empty string shows that they
  // are intact after 50 calls.
  EXPECT_EQ(testing::check_triangulation(s.p, s.t), "");
}

TEST(Intrc1, BeyondTheHullUsesCornerPlanesAndEdgeHermiteBlends) {
  // With quadratic data and exact gradients, the Hermite cubic along a hull
  // arc is the quadratic itself and the interpolated gradient exact, so the
  // value beside an edge is the tangent plane at the foot point, and beyond
  // a corner the corner's tangent plane.
  Surface s;
  const Quadratic& q = s.q;
  // The tangent plane of the surface at (qx, qy), evaluated at (px, py).
  auto plane = [&](double qx, double qy, double px, double py) {
    return q.f(qx, qy) + q.fx(qx, qy) * (px - qx) + q.fy(qx, qy) * (py - qy);
  };
  struct Case {
    float px, py;
    double fx, fy;  // foot point or corner
  };
  // For (5, -3) the foot is (5, 0): the surface is 1 + 10 + 7.5 = 18.5 there and its y derivative
  // -1 - 1 = -2, so the expected value is 18.5 + (-2) * (-3) = 24.5.
  const Case cases[] = {
      {5, -3, 5, 0},    {13, 4, 10, 4},  {2.5f, 12, 2.5f, 10}, {-1, 7, 0, 7},   // beside edges
      {12, 13, 10, 10}, {-2, -1, 0, 0},  {10.5f, -4, 10, 0},   {-0.1f, 10.1f, 0, 10},  // corners
  };
  for (const Case& c : cases) {
    int status = -9;
    const float v = s.at(c.px, c.py, status);
    EXPECT_EQ(status, 1);
    const double expected = plane(c.fx, c.fy, c.px, c.py);
    EXPECT_NEAR(v, expected, 1e-4 * (1 + std::fabs(expected))) << c.px << " " << c.py;
  }
}

TEST(Intrc1, PointOnAHullArcCountsAsExtrapolatedWithTheInteriorValue) {
  Quadratic bent{1, 0, 0, 1, 0.5, -1};
  Surface s(bent);
  // Gradients from the global estimate, so that the surface is not simply
  // the quadratic.
  std::fill(s.grad.begin(), s.grad.end(), 0.0f);
  // The variable goes in as the limit on the sweeps and is overwritten by gradg, so it cannot be a
  // constant.
  int sweeps = 50;
  gradg(s.p.n(), s.p.x, s.p.y, s.p.z, s.t, 0, sweeps, s.grad);
  int on = -9, in = -9;
  const float v_on = s.at(4.3f, 0.0f, on);
  // A point just inside the same arc. The surface changes far less than the 1e-2 tolerance over a
  // step of 1e-4, so a larger difference would be a jump at the hull.
  const float v_in = s.at(4.3f, 1e-4f, in);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(in, 0);
  EXPECT_NEAR(v_on, v_in, 1e-2);
}

TEST(Intrc1, InvalidArgumentsGiveMinus1AndValue0) {
  Surface s;
  struct Case {
    int n, option, start;
  };
  // One fault per case: too few nodes, an option above or below the range 0 to 1, and a start node
  // below 1 or above the 20 nodes.
  for (const Case& c : {Case{2, 1, 1}, Case{20, 2, 1}, Case{20, -1, 1}, Case{20, 1, 0}, Case{20, 1, 21}}) {
    int start = c.start;
    float v = 5;
    EXPECT_EQ(intrc1(c.n, 5, 5, s.p.x, s.p.y, s.p.z, s.t, c.option, s.grad, start, v), -1);
    EXPECT_EQ(v, 0);
  }
}

TEST(Gradg, StatusesForLimitsAndInvalidInput) {
  Surface s;
  const std::vector<float> before = s.grad;
  int limit = 0;
  // With no sweep allowed nothing can converge: status 1, and the gradients given stay as they
  // are.
  EXPECT_EQ(gradg(s.p.n(), s.p.x, s.p.y, s.p.z, s.t, 0, limit, s.grad), 1);
  EXPECT_EQ(s.grad, before);
  EXPECT_EQ(limit, 0);
  // Too few nodes, a negative tolerance and a negative limit each give status 2, with the sweep
  // count set to 0.
  for (auto [n, tol, lim] : {std::tuple{2, 0.f, 5}, {20, -1.f, 5}, {20, 0.f, -1}}) {
    int l = lim;
    EXPECT_EQ(gradg(n, s.p.x, s.p.y, s.p.z, s.t, tol, l, s.grad), 2);
    EXPECT_EQ(l, 0);
  }
  EXPECT_EQ(s.grad, before);
}

TEST(Gradg, ConvergesToTheGradientOfAPlane) {
  Surface s(Quadratic{3, 0.5, -2, 0, 0, 0});
  std::fill(s.grad.begin(), s.grad.end(), 0.0f);
  int limit = 400;
  EXPECT_EQ(gradg(s.p.n(), s.p.x, s.p.y, s.p.z, s.t, 1e-5f, limit, s.grad), 0);
  // The start from zero gradients is far from the answer, so one sweep is not enough; staying
  // below 400 shows that the tolerance ended the loop and not the limit.
  EXPECT_GT(limit, 1);
  EXPECT_LT(limit, 400);
  for (int k = 0; k < s.p.n(); ++k) {
    EXPECT_NEAR(s.grad[2 * k], 0.5, 1e-4);
    EXPECT_NEAR(s.grad[2 * k + 1], -2, 1e-4);
  }
}

TEST(Gradl, FitsQuadraticsExactlyAndTellsTheNodesUsed) {
  Surface s;
  for (int k = 1; k <= s.p.n(); ++k) {
    float dx = 0, dy = 0;
    // A positive status is the number of nodes used in the fit, node k included.
    const int status = gradl(s.p.n(), k, s.p.x, s.p.y, s.p.z, s.t, dx, dy);
    ASSERT_GE(status, 9) << k;  // k and at least its eight nearest nodes
    const double x = s.p.x[k - 1], y = s.p.y[k - 1];
    EXPECT_NEAR(dx, s.q.fx(x, y), 1e-3) << k;
    EXPECT_NEAR(dy, s.q.fy(x, y), 1e-3) << k;
  }
  // The ILAST entries marked during the search are restored.
  EXPECT_EQ(testing::check_triangulation(s.p, s.t), "");
}

TEST(Gradl, ThreeNodesGiveALinearFitOrFailOnScale) {
  for (auto [scale, expected] : {std::pair{1.0f, 3}, {30.0f, -2}}) {
    Points p;
    p.add(0, 0, 1);
    p.add(scale, 0, 1 + 2 * scale);
    // All three points lie on z = 1 + 2x - y at either scale, for instance 1 + 0.6 - 0.9 = 0.7 at
    // scale 1. The data always fit, so only the distance between the nodes decides the outcome.
    p.add(0.3f * scale, 0.9f * scale, 1 - 0.3f * scale);
    TriangulationLists t(3);
    ASSERT_EQ(trmesh(3, p.x, p.y, t), 0);
    for (int k = 1; k <= 3; ++k) {
      float dx = 42, dy = 42;
      EXPECT_EQ(gradl(3, k, p.x, p.y, p.z, t, dx, dy), expected) << scale;
      if (expected == 3) {
        EXPECT_NEAR(dx, 2, 1e-5);
        EXPECT_NEAR(dy, -1, 1e-5);
      } else {
        // On failure the output arguments are left as the caller set them.
        EXPECT_EQ(dx, 42);
      }
    }
  }
}

TEST(Getnp, TakesNearestNeighboursOfListedNodesFirstMetOnTies) {
  Points p;
  for (auto [x, y] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {-1.f, 0.f}, {0.f, -1.f}, {3.f, 3.f}}) p.add(x, y);
  TriangulationLists t(6);
  ASSERT_EQ(trmesh(6, p.x, p.y, t), 0);
  std::vector<int32_t> npts(6, 0);
  // getnp extends a list of nodes already found: with the first l - 1 entries filled it writes
  // entry l. The list therefore starts with node 1 itself, and l must rise by one per call.
  npts[0] = 1;
  float ds = -1;
  std::vector<int> order;
  for (int l = 2; l <= 6; ++l) {
    ASSERT_EQ(getnp(p.x, p.y, t, l, npts, ds), 0);
    order.push_back(npts[l - 1]);
  }
  // The distance is returned squared: node 6 at (3, 3) is 9 + 9 = 18 from the origin.
  EXPECT_EQ(ds, 18.0f);
  EXPECT_EQ(order.back(), 6);
  // The four ties at distance 1 come in the order node 1's list meets them.
  std::vector<int> first4(order.begin(), order.begin() + 4);
  const auto l1 = testing::list_of(t, 1);
  EXPECT_EQ(first4, std::vector<int>(l1.begin(), l1.begin() + 4));
  // Entry 1 is the caller's starting node, so a request for it is refused.
  EXPECT_EQ(getnp(p.x, p.y, t, 1, npts, ds), 1);
}

TEST(Unif, RefusesBadSizesWithoutTouchingTheMatrixOrTheConsole) {
  Surface s;
  // The arrays are large enough even for 501 columns, so that case is refused only because 501
  // exceeds the row length of 500.
  std::vector<float> xs(501, 1.0f), ys(3, 1.0f), zz(501 * 3, 7.0f);
  std::ostringstream console;
  GridProgress progress{0, &console};
  struct Case {
    int n, nx, ny, option;
  };
  // Each case has one fault: too many columns, too few nodes, no columns, no rows, or an option of
  // 3.
  for (const Case& c : {Case{20, 501, 3, 2}, Case{2, 5, 3, 2}, Case{20, 0, 3, 2}, Case{20, 5, 0, 2}, Case{20, 5, 3, 3}}) {
    EXPECT_EQ(unif(c.n, s.p.x, s.p.y, s.p.z, s.t, 500, c.nx, c.ny, xs, ys, c.option, s.grad, zz, progress), -1);
  }
  EXPECT_EQ(console.str(), "");
  EXPECT_EQ(zz, std::vector<float>(501 * 3, 7.0f));
}

TEST(Unif, CountsExtrapolatedNodesAndWritesOneRecordPerNode) {
  Surface s;
  // 7 columns from -2 to 13 and 3 rows: columns at x < 0 or x > 10 lie
  // outside the hull.
  const std::vector<float> xs = {-2, 0.5f, 3, 5.5f, 8, 10.5f, 13};
  const std::vector<float> ys = {1, 5, 9};
  std::vector<float> zz(21, -1);
  std::ostringstream console;
  GridProgress progress{0, &console};
  const int count = unif(s.p.n(), s.p.x, s.p.y, s.p.z, s.t, 500, 7, 3, xs, ys, 1, s.grad, zz, progress);
  // The columns at -2, 10.5 and 13 are outside the hull, three nodes in each: 9.
  EXPECT_EQ(count, 9);
  for (int j = 0; j < 3; ++j) {
    for (int i = 1; i < 5; ++i) {
      // The matrix is stored row by row, 7 values per row, and only the four columns inside the
      // hull are compared with the surface.
      EXPECT_NEAR(zz[j * 7 + i], s.q.f(xs[i], ys[j]), 1e-3);
    }
  }
  std::istringstream lines(console.str());
  std::string line, last;
  int records = 0;
  std::getline(lines, line);
  // One node of 21 is 4.76 percent, and the fraction is dropped.
  EXPECT_EQ(line, "+Gridding...    4%");
  ++records;
  while (std::getline(lines, line)) {
    ++records;
    last = line;
  }
  EXPECT_EQ(records, 21);
  EXPECT_EQ(last, "+Gridding...  100%");
}

TEST(Unif, LastRecordShows100ForAnyGridAndOneNodeGridShowsOnlyThat) {
  Surface s;
  for (auto [nx, ny] : {std::pair{1, 1}, {3, 7}, {49, 3}, {500, 1}}) {
    // Every node is put at (5, 5), since only the number of nodes matters for the progress
    // records.
    std::vector<float> xs(nx, 5.0f), ys(ny, 5.0f), zz(nx * ny);
    std::ostringstream console;
    GridProgress progress{0, &console};
    unif(s.p.n(), s.p.x, s.p.y, s.p.z, s.t, 500, nx, ny, xs, ys, 1, s.grad, zz, progress);
    const std::string out = console.str();
    // A record with its line break is 19 characters long, so this takes exactly the last one.
    EXPECT_EQ(out.substr(out.size() - 19), "+Gridding...  100%\n") << nx << "x" << ny;
    if (nx * ny == 1) {
      EXPECT_EQ(out, "+Gridding...  100%\n");
    }
  }
}

TEST(Reordr, SortsByTheFirstArrayAndCarriesTheOthers) {
  std::vector<float> a = {3, 1, 2}, b = {30, 10, 20}, c = {300, 100, 200};
  std::vector<int32_t> ind(3);
  reordr(3, 3, a, b, c, ind);
  // ind[i] is the earlier 1-based position of the value now in place i: the smallest value, 1,
  // stood at position 2.
  EXPECT_EQ(ind, (std::vector<int32_t>{2, 3, 1}));
  EXPECT_EQ(a, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(b, (std::vector<float>{10, 20, 30}));
  EXPECT_EQ(c, (std::vector<float>{100, 200, 300}));
  std::vector<float> a2 = {3, 1, 2}, b2 = {30, 10, 20};
  // The second argument says how many arrays are rearranged; with 1 only the sorted array moves
  // and b2 keeps its order.
  reordr(3, 1, a2, b2, c, ind);
  EXPECT_EQ(a2, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(b2, (std::vector<float>{30, 10, 20}));
}

}  // namespace
}  // namespace tinterp
