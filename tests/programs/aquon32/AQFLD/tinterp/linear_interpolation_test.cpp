/*
 * Checks linear interpolation over a triangulation, together with the routines that integrate over
 * it and test its quality. Most tests let trmesh build the adjacency lists from a few points and
 * then query them. Where flawed lists are needed, a good diagonal is swapped for a bad one or the
 * lists are written by hand. Findings come back as return statuses and results through reference
 * arguments, so many tests preset those arguments to see whether they were written.
 */
#include "aquon32/AQFLD/tinterp/linear_interpolation.h"

#include "triangulation_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace tinterp {
namespace {

using testing::Points;

// Corners of [0, 4] x [0, 2] and two interior nodes, values of the plane
// z = 1 + x - 2y, triangulated.
struct Patch {
  Points p;
  TriangulationLists t;
  Patch() {
    for (auto [x, y] : {std::pair{0.f, 0.f}, {4.f, 0.f}, {4.f, 2.f}, {0.f, 2.f}, {1.f, 1.f}, {3.f, 0.8f}})
      p.add(x, y, 1 + x - 2 * y);
    t = TriangulationLists(6);
    // EXPECT and not ASSERT, because a fatal assertion returns from the function, which GoogleTest
    // does not allow in a constructor.
    EXPECT_EQ(trmesh(6, p.x, p.y, t), 0);
  }
  float at(float px, float py, int& status) {
    // Each call starts its search from node 3 again, so no result depends on where an earlier
    // search ended.
    int start = 3;
    float v = -99;
    status = intrc0(6, px, py, p.x, p.y, p.z, t, start, v);
    return v;
  }
};

// A convex quadrilateral whose Delaunay diagonal is 2-4; the swap to 1-3
// makes a triangulation that fails the swap test.
Points long_diagonal_quad(TriangulationLists& t) {
  Points q;
  // The nodes run counterclockwise; diagonal 2-4 has length 2 and diagonal 1-3 has length 6.
  for (auto [x, y] : {std::pair{0.f, 0.f}, {3.f, -1.f}, {6.f, 0.f}, {3.f, 1.f}}) q.add(x, y);
  t = TriangulationLists(4);
  EXPECT_EQ(trmesh(4, q.x, q.y, t), 0);
  return q;
}

// Hand-made lists of (0,0), (1,0), (2,0), (1,1): node 2 lies on the hull
// line between 1 and 3 but is joined as interior, under the null triangle
// (1, 3, 2).
TriangulationLists with_null_triangle(Points& p) {
  for (auto [x, y] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {2.f, 0.f}, {1.f, 1.f}}) p.add(x, y);
  TriangulationLists t(4);
  // Neighbours node by node, counterclockwise, with a final 0 for a node on the hull: 3 2 4 0 for
  // node 1, 3 4 1 for node 2, 4 2 1 0 for node 3 and 1 2 3 0 for node 4. Node 2 has no 0, which is
  // what makes it interior.
  const std::vector<int32_t> iadj = {3, 2, 4, 0, 3, 4, 1, 4, 2, 1, 0, 1, 2, 3, 0};
  std::copy(iadj.begin(), iadj.end(), t.IADJ.begin());
  // The 1-based index of each node's last entry; node 2 owns entries 5 to 7.
  t.ILAST = {4, 7, 11, 15};
  return t;
}

TEST(Coords, BarycentricCoordinatesOrCollinear) {
  const float x[3] = {0, 4, 0}, y[3] = {0, 0, 2};
  float b[3] = {};
  ASSERT_EQ(coords(1, 0.5f, x, y, b), 0);
  EXPECT_FLOAT_EQ(b[0], 0.5f);
  EXPECT_FLOAT_EQ(b[1], 0.25f);
  EXPECT_FLOAT_EQ(b[2], 0.25f);
  // Left of the side x = 0 the weight of vertex (4, 0) is -1 / 4, so a negative coordinate tells
  // which side the point lies beyond.
  ASSERT_EQ(coords(-1, 0.5f, x, y, b), 0);
  EXPECT_LT(b[1], 0);
  const float cx[3] = {0, 1, 2}, cy[3] = {0, 1, 2};
  float untouched[3] = {7, 7, 7};
  EXPECT_EQ(coords(1, 0, cx, cy, untouched), 1);
  EXPECT_EQ(untouched[0], 7);
}

TEST(Intrc0, LinearInsideConstantBeyondCornersLinearBesideEdges) {
  Patch s;
  int status = -9;
  struct Case {
    float px, py;
    int status;
    float value;
  };
  // Outside the hull the value is that of the nearest hull point: (6, 1) has its foot at (4, 1),
  // giving 1 + 4 - 2 = 3, and (5, 3) takes corner (4, 2), giving 1 + 4 - 4 = 1.
  const Case cases[] = {
      {1, 1, 0, 0},  // a data point
      {2.5f, 0.5f, 0, 2.5f},  {0.5f, 1.5f, 0, -1.5f},   // inside: the plane
      {5, 3, 1, 1},          {-1, -1, 1, 1},           // beyond corners (4,2) and (0,0)
      {2, -3, 1, 3},          {6, 1, 1, 3},             // beside edges: the foot point's value
      {-2, 0.5f, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(s.at(c.px, c.py, status), c.value, 1e-5) << c.px << " " << c.py;
    EXPECT_EQ(status, c.status) << c.px << " " << c.py;
  }
  // Nodes count from 1, so a start of 0 is refused, and the value is set to 0 instead of keeping
  // the 5.
  int start = 0;
  float v = 5;
  EXPECT_EQ(intrc0(6, 1, 1, s.p.x, s.p.y, s.p.z, s.t, start, v), -1);
  EXPECT_EQ(v, 0);
}

TEST(Volume, IsTheValueTimesTheAreaForAConstantSurface) {
  Patch s;
  std::fill(s.p.z.begin(), s.p.z.end(), 2.5f);
  EXPECT_FLOAT_EQ(volume(6, s.p.x, s.p.y, s.p.z, s.t), 2.5f * 8);
  // The plane z = 1 + x - 2y over the rectangle: its mean value 1 + 2 - 2.
  Patch plane;
  EXPECT_NEAR(volume(6, plane.p.x, plane.p.y, plane.p.z, plane.t), 1.0 * 8, 1e-5);
  EXPECT_EQ(volume(2, s.p.x, s.p.y, s.p.z, s.t), 0);
  const float x[3] = {0, 0, 3}, y[3] = {0, 2, 0}, z[3] = {1, 1, 1};
  // The area is 3, but vertices in clockwise order contribute 0 and not -3.
  EXPECT_EQ(trvol(x, y, z), 0);  // clockwise
}

TEST(Arctst, CountsArcsFailingTheSwapTestEvenBeyondTheRoom) {
  Points p = testing::random_points(40, 4);
  TriangulationLists t(40);
  ASSERT_EQ(trmesh(40, p.x, p.y, t), 0);
  std::vector<int32_t> arcs(20, 0);
  // The count goes in as the number of arcs the array has room for and comes back as the number
  // found.
  int count = 10;
  EXPECT_EQ(arctst(40, p.x, p.y, t, count, arcs), 0);
  EXPECT_EQ(count, 0);

  TriangulationLists tq;
  Points q = long_diagonal_quad(tq);
  ASSERT_EQ(loptst(2, 4, q.x, q.y, tq), 1);
  // Puts arc 1-3 in place of 2-4. The check before it matters, since 2-4 must be the present
  // diagonal for the swap to make sense.
  swap(1, 3, 2, 4, tq);
  count = 5;
  EXPECT_EQ(arctst(4, q.x, q.y, tq, count, arcs), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(arcs[0], 1);
  EXPECT_EQ(arcs[1], 3);
  // With no room the arc is still counted but not stored; the array is cleared first because the
  // call above left 1 and 3 in it.
  count = 0;
  arcs.assign(20, 0);
  EXPECT_EQ(arctst(4, q.x, q.y, tq, count, arcs), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(arcs[0], 0);
  count = -1;
  EXPECT_EQ(arctst(4, q.x, q.y, tq, count, arcs), 1);
}

TEST(Loptst, TellsHullArcsMissingArcsCocircularAndBadDiagonals) {
  Points sq;
  for (auto [x, y] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}}) sq.add(x, y);
  TriangulationLists t(4);
  ASSERT_EQ(trmesh(4, sq.x, sq.y, t), 0);
  EXPECT_EQ(loptst(1, 2, sq.x, sq.y, t), 2);
  // The square is split by 1-3, so 2-4 is not an arc of the triangulation.
  EXPECT_EQ(loptst(2, 4, sq.x, sq.y, t), -2);
  // The four corners lie on one circle, so neither diagonal is better and the result is neutral.
  EXPECT_EQ(loptst(1, 3, sq.x, sq.y, t), 0);

  TriangulationLists tq;
  Points q = long_diagonal_quad(tq);
  // The end points may be given in either order; the first test asks for the same arc as 2, 4.
  EXPECT_EQ(loptst(4, 2, q.x, q.y, tq), 1);
  swap(1, 3, 2, 4, tq);
  EXPECT_EQ(loptst(1, 3, q.x, q.y, tq), -1);
}

TEST(Circum, CentreIsEquidistantOrCollinearFails) {
  const float x[3] = {1, 5, 2}, y[3] = {-2, 0, 3};
  float cx = 0, cy = 0;
  ASSERT_EQ(circum(x, y, cx, cy), 0);
  // Squared distance from the centre to vertex i. The exact centre is (7/3, 1/3), at a squared
  // distance of 65/9 from all three.
  auto d2 = [&](int i) { return (x[i] - cx) * (x[i] - cx) + (y[i] - cy) * (y[i] - cy); };
  EXPECT_NEAR(d2(0), d2(1), 1e-4);
  EXPECT_NEAR(d2(0), d2(2), 1e-4);
  const float lx[3] = {0, 1, 3}, ly[3] = {1, 2, 4};
  EXPECT_EQ(circum(lx, ly, cx, cy), 1);
}

TEST(Trmtst, StatusAndMessageOfEachFinding) {
  std::ostringstream out;
  Points p = testing::random_points(60, 8);
  TriangulationLists t(60);
  ASSERT_EQ(trmesh(60, p.x, p.y, t), 0);
  EXPECT_EQ(trmtst(60, p.x, p.y, t, 0, 6, out), 0);
  EXPECT_EQ(out.str(), "");

  EXPECT_EQ(trmtst(2, p.x, p.y, t, -1.0f, 6, out), 1);
  EXPECT_EQ(out.str(),
            " TRMTST -- INVALID INPUT PARAMETER\n"
            "           N =     2, TOL = -0.1E+01\n");

  // Silent outside units 1..99.
  out.str("");
  for (int unit : {0, 100}) EXPECT_EQ(trmtst(2, p.x, p.y, t, 0, unit, out), 1);
  EXPECT_EQ(out.str(), "");

  // A quadrilateral with its long diagonal: each triangle's circumcircle
  // holds the opposite node.
  TriangulationLists tq;
  Points q = long_diagonal_quad(tq);
  swap(1, 3, 2, 4, tq);
  // The circle through nodes 1, 2 and 3 has centre (3, 4) and radius 5; node 4 at (3, 1) is only 3
  // away. The other triangle is its mirror image, hence 2 circles.
  EXPECT_EQ(trmtst(4, q.x, q.y, tq, 0, 6, out), 4);
  EXPECT_EQ(out.str(), " TRMTST --     2 CIRCUMCIRCLES CONTAIN NODES IN THEIR INTERIORS\n");

  out.str("");
  Points np;
  TriangulationLists tn = with_null_triangle(np);
  // Null triangles give a negative status, unlike the positive ones for the other findings here.
  EXPECT_EQ(trmtst(4, np.x, np.y, tn, 0, 6, out), -1);
  EXPECT_EQ(out.str(),
            " TRMTST --     1 NULL TRIANGLES ARE PRESENT\n"
            "           (NULL TRIANGLES ON THE BOUNDARY ARE UNAVOIDABLE)\n\n\n");

  out.str("");
  TriangulationLists bad = tn;
  bad.iadj(6) = 9;  // node 2's list names a node that does not exist
  EXPECT_EQ(trmtst(4, np.x, np.y, bad, 0, 6, out), 2);
  EXPECT_EQ(out.str(), " TRMTST -- IADJ(K) IS NOT A VALID INDEX FOR K =     6\n");

  out.str("");
  bad = tn;
  // Node 2 now owns entries 5 and 6 only. Its last entry is not 0, so it counts as interior and
  // needs three neighbours.
  bad.ILAST = {4, 6, 11, 15};  // node 2 keeps only two entries
  EXPECT_EQ(trmtst(4, np.x, np.y, bad, 0, 6, out), 2);
  EXPECT_EQ(out.str(), " TRMTST -- NODE     2 HAS LESS THAN 3 NEIGHBORS\n");

  // Lists in shape whose counts disagree: a triangle whose third node's
  // list repeats node 1 in place of its final 0.
  out.str("");
  Points tri;
  for (auto [x, y] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}}) tri.add(x, y);
  TriangulationLists tt(3);
  tt.IADJ = {2, 3, 0, 3, 1, 0, 1, 2, 1};
  tt.ILAST = {3, 6, 9};
  // Nodes 1 and 2 end in 0 and node 3 does not, so 2 boundary nodes are counted. Three nodes with
  // 2 on the boundary would need 2 * 3 - 2 - 2 = 2 triangles, but the lists give 1.
  EXPECT_EQ(trmtst(3, tri.x, tri.y, tt, 0, 6, out), 3);
  EXPECT_EQ(out.str(),
            " TRMTST -- INCONSISTENT PARAMETERS\n"
            "               2 BOUNDARY NODES       1 TRIANGLES       3 ARCS\n");
}

TEST(Store, ReturnsItsArgument) {
  EXPECT_EQ(store(1.25f), 1.25f);
  EXPECT_EQ(store(-0.0f), -0.0f);
}

}  // namespace
}  // namespace tinterp
