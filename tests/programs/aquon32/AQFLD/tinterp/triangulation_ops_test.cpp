/*
 * Tests the routines that work on a finished triangulation: listing its hull, measuring it,
 * removing a hull arc, forcing an arc between two nodes, and printing or plotting it. Each test
 * gets its lists from mesh, applies one routine and compares the result with hand-worked values or
 * with an independent count such as crossings. Where a routine has changed the lists,
 * check_triangulation runs with geometry off, since a removed or forced arc can break convexity or
 * the circumcircle rule while the lists stay sound.
 */
#include "aquon32/AQFLD/tinterp/triangulation_ops.h"

#include "aquon32/AQFLD/tinterp/linear_interpolation.h"
#include "triangulation_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

namespace tinterp {
namespace {

using testing::check_triangulation;
using testing::list_of;
using testing::adjacent;
using testing::make;
using testing::Points;

// The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value; after a failure the lists are still returned.
TriangulationLists mesh(const Points& p) {
  TriangulationLists t(p.n());
  EXPECT_EQ(trmesh(p.n(), p.x, p.y, t), 0);
  return t;
}

// A square with a node near its bottom edge, joined to the bottom corners.
Points dented() { return make({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 1}}); }

TEST(Bnodes, ListsTheHullCounterclockwiseFromTheLowestNode) {
  Points p = make({{0, 0}, {0, 1}, {1, 0}});
  TriangulationLists t = mesh(p);
  std::vector<int32_t> nodes(3);
  int nb = 0, na = 0, nt = 0;
  bnodes(3, t, nb, na, nt, nodes);
  // The points are given clockwise, so the counterclockwise hull from node 1 visits node 3 before
  // node 2.
  EXPECT_EQ(nodes, (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(nb, 3);
  EXPECT_EQ(na, 3);
  EXPECT_EQ(nt, 1);

  // On a random set: the hull's area equals the volume under z = 1.
  Points r = testing::random_points(300, 12);
  TriangulationLists tr = mesh(r);
  std::vector<int32_t> hull(300);
  bnodes(300, tr, nb, na, nt, hull);
  EXPECT_EQ(nb, testing::boundary_count(tr, 300));
  EXPECT_EQ(nt, 2 * 300 - nb - 2);
  std::vector<float> ones(300, 1.0f);
  // The points lie in a 1000 by 1000 square, so both figures are below 1,000,000 and the tolerance
  // of 1 leaves room for rounding.
  EXPECT_NEAR(area(r.x, r.y, nb, hull), volume(300, r.x, r.y, ones, tr), 1.0);
}

TEST(Area, SignFollowsOrientation) {
  Points sq = make({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const std::vector<int32_t> ccw = {1, 2, 3, 4}, cw = {4, 3, 2, 1};
  EXPECT_FLOAT_EQ(area(sq.x, sq.y, 4, ccw), 1);
  EXPECT_FLOAT_EQ(area(sq.x, sq.y, 4, cw), -1);
  // Two nodes enclose nothing, so the area is 0.
  EXPECT_EQ(area(sq.x, sq.y, 2, ccw), 0);
}

TEST(DeleteArc, RemovesTheTriangleAndMakesItsThirdNodeAHullNode) {
  Points p = dented();
  TriangulationLists t = mesh(p);
  ASSERT_EQ(list_of(t, 2).end()[-2], 1);  // 1 is 2's clockwise hull neighbour
  const int before = t.ilast(5);
  ASSERT_EQ(delete_arc(5, 2, 1, t), 0);
  // Two entries go, node 1 from the list of 2 and node 2 from the list of 1, and node 5 gains the
  // 0 of a hull node: one entry less in all.
  EXPECT_EQ(t.ilast(5), before - 1);
  EXPECT_FALSE(adjacent(t, 1, 2));
  EXPECT_TRUE(t.is_boundary(5));
  // The hull now runs 1, 5, 2, so node 5 has 2 as its next hull node and 1 as its previous one.
  EXPECT_EQ(list_of(t, 5).front(), 2);
  EXPECT_EQ(list_of(t, 5).end()[-2], 1);
  EXPECT_EQ(list_of(t, 2).end()[-2], 5);
  EXPECT_EQ(list_of(t, 1).front(), 5);
  // Geometry is off because the hull is now dented: node 2 lies to the right of the hull arc from
  // 1 to 5.
  EXPECT_EQ(check_triangulation(p, t, false), "");
}

TEST(DeleteArc, RefusalsLeaveTheListsAsTheyWere) {
  Points d = dented();
  Points sq = make({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  Points hex = make({{0, 0}, {2, -1}, {4, 0}, {4, 2}, {2, 3}, {0, 2}});
  TriangulationLists td = mesh(d), tsq = mesh(sq), thex = mesh(hex);
  // A hull arc of the hexagon whose ends both have three neighbours.
  int ha = 0, hb = 0;
  for (int a = 1; a <= 6 && ha == 0; ++a) {
    // Taking b as a's previous hull node gives the order delete_arc accepts, so the call gets past
    // the order check. A size of 4 means three neighbours and the 0.
    const int b = list_of(thex, a).end()[-2];
    if (list_of(thex, a).size() >= 4 && list_of(thex, b).size() >= 4) {
      ha = a;
      hb = b;
    }
  }
  ASSERT_NE(ha, 0);
  struct Case {
    const char* name;
    TriangulationLists* t;
    int n, a, b, error;
  };
  // The last number is the expected error. In the square the diagonal joins 1 and 3, so node 2 has
  // just two neighbours and would be left with one. In the hexagon all six nodes are on the hull,
  // so the node opposite any hull arc is too.
  const Case cases[] = {
      {"interior node", &td, 5, 5, 1, 1},
      {"only two neighbours", &tsq, 4, 2, 1, 2},
      {"wrong order", &td, 5, 1, 2, 3},
      {"opposite node on the hull", &thex, 6, ha, hb, 4},
  };
  for (const Case& c : cases) {
    const TriangulationLists before = *c.t;
    EXPECT_EQ(delete_arc(c.n, c.a, c.b, *c.t), c.error) << c.name;
    EXPECT_EQ(c.t->IADJ, before.IADJ) << c.name;
    EXPECT_EQ(c.t->ILAST, before.ILAST) << c.name;
  }
}

// Arcs of the triangulation that the open segment p-q crosses.
int crossings(const Points& pt, const TriangulationLists& t, int p, int q) {
  // Gives the sign alone, so a product below 0 means that two nodes lie strictly on opposite
  // sides.
  auto orient = [&](int a, int b, int c) {
    const double v = (double(pt.x[b - 1]) - pt.x[a - 1]) * (double(pt.y[c - 1]) - pt.y[a - 1]) -
                     (double(pt.x[c - 1]) - pt.x[a - 1]) * (double(pt.y[b - 1]) - pt.y[a - 1]);
    return (v > 0) - (v < 0);
  };
  int count = 0;
  for (int a = 1; a <= pt.n(); ++a) {
    for (int b : list_of(t, a)) {
      // Requiring b > a counts each arc once and also drops the 0 that ends a hull list. Arcs that
      // share an end with the segment meet it there without crossing it.
      if (b <= a || a == p || a == q || b == p || b == q) continue;
      if (orient(p, q, a) * orient(p, q, b) < 0 && orient(a, b, p) * orient(a, b, q) < 0) ++count;
    }
  }
  return count;
}

TEST(Edge, ForcesArcsAcrossARandomTriangulation) {
  Points p = testing::random_points(150, 21);
  std::mt19937 gen(4);
  std::uniform_int_distribution<int> node(1, 150);
  int forced = 0;
  for (int trial = 0; trial < 200 && forced < 25; ++trial) {
    // The mesh is built anew for each trial, so forced arcs do not pile up from one trial to the
    // next.
    TriangulationLists t = mesh(p);
    const int a = node(gen), b = node(gen);
    if (a == b || adjacent(t, a, b)) continue;
    const int expected = crossings(p, t, a, b);
    // Filled with -1 so that a 0 found below must have been written by edge.
    std::vector<int32_t> work(2 * 200, -1);
    // On entry the number of columns available in work, on return the number used: one for each
    // arc the segment crossed.
    int columns = 200;
    ASSERT_EQ(edge(a, b, p.x, p.y, columns, work, t), 0) << a << "-" << b;
    ++forced;
    EXPECT_EQ(columns, expected);
    EXPECT_TRUE(adjacent(t, a, b));
    ASSERT_EQ(check_triangulation(p, t, false), "") << a << "-" << b;
    // One column marks the forced arc; new arcs left of a -> b come before
    // it and those right of it after, each an arc of the triangulation.
    const auto zero = std::find(work.begin(), work.begin() + 2 * columns, 0);
    ASSERT_NE(zero, work.begin() + 2 * columns);
    // Column k takes the 0-based places 2k - 2 and 2k - 1, so a 0 at place 6 is in column 4.
    const int at = static_cast<int>(zero - work.begin()) / 2 + 1;
    for (int k = 1; k <= columns; ++k) {
      if (k == at) continue;
      const int u = work[2 * k - 2], v = work[2 * k - 1];
      EXPECT_TRUE(adjacent(t, u, v)) << k;
      for (int w : {u, v}) {
        const bool on_left = left(p.x[a - 1], p.y[a - 1], p.x[b - 1], p.y[b - 1], p.x[w - 1], p.y[w - 1]);
        // Right of a -> b is tested as left of b -> a.
        const bool on_right = left(p.x[b - 1], p.y[b - 1], p.x[a - 1], p.y[a - 1], p.x[w - 1], p.y[w - 1]);
        EXPECT_TRUE(k < at ? on_left : on_right) << "column " << k << " node " << w;
      }
    }
  }
  // Guards against a run in which too many trials were skipped for the loop to have tested much.
  EXPECT_EQ(forced, 25);
}

TEST(Edge, ErrorsAndExistingArcs) {
  Points p = testing::random_points(60, 5);
  TriangulationLists t = mesh(p);
  std::vector<int32_t> work(40, 0);
  // The first entry of a node's list is a neighbour, so this arc exists already and edge has no
  // arc to swap.
  const int a = 1, b = list_of(t, 1).front();
  int columns = 20;
  EXPECT_EQ(edge(a, b, p.x, p.y, columns, work, t), 0);
  EXPECT_EQ(columns, 0);

  struct Bad {
    int p, q, columns;
  };
  // In turn: p below 1, q below 1, equal ends and a negative column count. The count is copied
  // first because edge takes it by reference.
  for (const Bad& c : {Bad{0, 3, 5}, Bad{3, -1, 5}, Bad{4, 4, 5}, Bad{2, 3, -1}}) {
    int cols = c.columns;
    EXPECT_EQ(edge(c.p, c.q, p.x, p.y, cols, work, t), 1);
  }

  // Too little room: the needed number comes back and nothing changes.
  int far = 0;
  for (int k = 2; k <= 60 && far == 0; ++k) {
    // At least two crossings are needed for the single column offered below to be too few.
    if (crossings(p, t, 1, k) >= 2) far = k;
  }
  ASSERT_NE(far, 0);
  const TriangulationLists before = t;
  columns = 1;
  EXPECT_EQ(edge(1, far, p.x, p.y, columns, work, t), 2);
  EXPECT_EQ(columns, crossings(p, t, 1, far));
  EXPECT_EQ(t.IADJ, before.IADJ);
  EXPECT_EQ(t.ILAST, before.ILAST);
}

TEST(Edge, SegmentOutsideADentedBoundaryIsError3) {
  Points p = dented();
  TriangulationLists t = mesh(p);
  ASSERT_EQ(delete_arc(5, 2, 1, t), 0);
  std::vector<int32_t> work(20, 0);
  int columns = 10;
  // With arc 1-2 gone, the straight way from 1 to 2 passes below node 5, outside the
  // triangulation.
  EXPECT_EQ(edge(1, 2, p.x, p.y, columns, work, t), 3);
}

TEST(Trprnt, ListingLayout) {
  Points p = make({{0, 0}, {1, 0}, {0, 1}});
  TriangulationLists t = mesh(p);
  std::ostringstream out;
  // The 0 before the stream asks for coordinates in the listing; the calls below that pass 1 get
  // neighbours without them.
  trprnt(3, 6, p.x, p.y, t, 0, out);
  EXPECT_EQ(out.str(),
            "1                          ADJACENCY SETS,    N =     3\n\n\n"
            " NODE     X(NODE)        Y(NODE)                    NEIGHBORS OF NODE\n\n\n"
            "    1   0.000000E+00   0.000000E+00         2    3    0\n\n"
            "    2   0.100000E+01   0.000000E+00         3    1    0\n\n"
            "    3   0.000000E+00   0.100000E+01         1    2    0\n\n"
            "\n NB =    3 BOUNDARY NODES          NA =     3 ARCS          NT =     1 TRIANGLES\n");

  std::ostringstream small;
  trprnt(2, 0, p.x, p.y, t, 1, small);
  EXPECT_EQ(small.str(),
            "1                          ADJACENCY SETS,    N =     2\n\n\n"
            "           *** N IS OUT OF RANGE ***\n");
}

TEST(Trprnt, FullLinesContinueAndPagesBreak) {
  // Thirteen nodes on a line and one off it: the fan gives node 14 a list
  // of exactly 14 entries.
  Points fan;
  for (int i = 0; i < 13; ++i) fan.add(float(i), 0);
  fan.add(6, -3);
  TriangulationLists t = mesh(fan);
  ASSERT_EQ(list_of(t, 14).size(), 14u);
  std::ostringstream out;
  trprnt(14, 6, fan.x, fan.y, t, 1, out);
  const std::string text = out.str();
  // The 14 entries fill the line exactly, and a record of one blank still follows although no
  // neighbour is left to print.
  const std::string node14 =
      "   14        13   12   11   10    9    8    7    6    5    4    3    2    1    0\n \n";
  EXPECT_NE(text.find(node14 + "\n NB ="), std::string::npos) << text;

  // Enough nodes to pass 60 lines: every page after the first starts with
  // a record holding "1".
  Points r = testing::random_points(40, 2);
  TriangulationLists tr = mesh(r);
  std::ostringstream many;
  trprnt(40, 6, r.x, r.y, tr, 1, many);
  const std::string listing = many.str();
  int breaks = 0;
  std::istringstream lines(listing);
  std::string line;
  int since = 0, longest = 0;
  while (std::getline(lines, line)) {
    // The heading of the first page also starts with 1 but has text after it, so it is not taken
    // for a page break.
    if (line == "1") {
      ++breaks;
      longest = std::max(longest, since);
      since = 0;
    } else {
      ++since;
    }
  }
  EXPECT_GE(breaks, 1);
  EXPECT_LE(longest, 62);  // 60 counted lines, and the totals
}

TEST(Trplot, ChecksArgumentsOnly) {
  Points p = make({{0, 0}, {1, 0}, {0, 1}});
  TriangulationLists t = mesh(p);
  Points vertical = make({{2, 0}, {2, 1}, {2, 5}});
  Points level = make({{0, 3}, {1, 3}, {4, 3}});
  EXPECT_EQ(trplot(3, p.x, p.y, t, 20), 0);
  EXPECT_EQ(trplot(2, p.x, p.y, t, 20), 1);
  EXPECT_EQ(trplot(3, p.x, p.y, t, -1), 1);
  EXPECT_EQ(trplot(3, p.x, p.y, t, 41), 1);
  // These two calls also use the end values 0 and 40 of the size range: they get past the argument
  // check and fail with 2 because the points have no width or no height.
  EXPECT_EQ(trplot(3, vertical.x, vertical.y, t, 0), 2);
  EXPECT_EQ(trplot(3, level.x, level.y, t, 40), 2);
}

}  // namespace
}  // namespace tinterp
