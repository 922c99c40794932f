/*
 * Tests the building of a triangulation from node coordinates and the helpers behind it. trmesh
 * turns the nodes into two arrays, IADJ with the neighbour lists one after another and ILAST with
 * the place where each list ends. Small layouts are compared with exact lists worked out by hand,
 * while larger or random ones go through check_triangulation. The remaining tests call adnode,
 * trfind, swptst, shiftd and permut directly, on cases where ties, overlaps or odd starting values
 * matter.
 */
#include "aquon32/AQFLD/tinterp/triangulation.h"

#include "triangulation_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace tinterp {
namespace {

using testing::check_triangulation;
using testing::list_of;
using testing::adjacent;
using testing::make;
using testing::Points;

// After error 2 these values are not list ends but the nodes in their order along the line.
std::vector<int> ilast_of(const TriangulationLists& t, int n) {
  return std::vector<int>(t.ILAST.begin(), t.ILAST.begin() + n);
}

// Copies the used part alone: the last node's end is the total number of entries.
std::vector<int> iadj_of(const TriangulationLists& t, int n) {
  return std::vector<int>(t.IADJ.begin(), t.IADJ.begin() + t.ilast(n));
}

TEST(Trmesh, FewerThanThreeNodesIsError1AndWritesNothing) {
  Points p = make({{0, 0}, {1, 0}});
  TriangulationLists t(3);
  // Marker values, different in each array, make any write by the refused call visible.
  std::fill(t.IADJ.begin(), t.IADJ.end(), 77);
  std::fill(t.ILAST.begin(), t.ILAST.end(), 55);
  const auto before = t;
  EXPECT_EQ(trmesh(2, p.x, p.y, t), 1);
  EXPECT_EQ(t.IADJ, before.IADJ);
  EXPECT_EQ(t.ILAST, before.ILAST);
}

TEST(Trmesh, CollinearNodesAreError2WithTheirOrderAlongTheLine) {
  struct Case {
    const char* name;
    Points p;
    std::vector<int> order;
  };
  // The order follows the direction from node 1 to node 2. In the first case that is right to
  // left, x = 2, 1, 0, which gives nodes 1, 3, 2.
  const Case cases[] = {
      {"third between", make({{2, 0}, {0, 0}, {1, 0}}), {1, 3, 2}},
      {"third beyond the left end", make({{0, 0}, {1, 1}, {-1, -1}}), {3, 1, 2}},
      {"third beyond the right end", make({{0, 0}, {1, 1}, {3, 3}}), {1, 2, 3}},
      {"five shuffled on a slant", make({{2, 4}, {0, 0}, {3, 6}, {1, 2}, {-1, -2}}), {3, 1, 4, 2, 5}},
  };
  for (const Case& c : cases) {
    TriangulationLists t(c.p.n());
    EXPECT_EQ(trmesh(c.p.n(), c.p.x, c.p.y, t), 2) << c.name;
    EXPECT_EQ(ilast_of(t, c.p.n()), c.order) << c.name;
  }
}

TEST(Trmesh, ThreeNodesGiveThreeHullListsCounterclockwise) {
  // Given clockwise, the lists still run counterclockwise.
  for (const Points& p : {make({{0, 0}, {1, 0}, {0, 1}}), make({{0, 0}, {0, 1}, {1, 0}})}) {
    TriangulationLists t(3);
    ASSERT_EQ(trmesh(3, p.x, p.y, t), 0);
    // Each of the three lists holds two neighbours and a 0, so they end at 3, 6 and 9.
    EXPECT_EQ(ilast_of(t, 3), (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(check_triangulation(p, t), "");
  }
  Points p = make({{0, 0}, {1, 0}, {0, 1}});
  TriangulationLists t(3);
  trmesh(3, p.x, p.y, t);
  EXPECT_EQ(iadj_of(t, 3), (std::vector<int>{2, 3, 0, 3, 1, 0, 1, 2, 0}));
}

TEST(Trmesh, CollinearLeadingNodesBecomeAFanAroundTheFirstNodeOffTheLine) {
  struct Case {
    const char* name;
    Points p;
    std::vector<int> iadj;
  };
  // Read the first list as 5 2 0 for node 1, 1 5 3 0 for node 2, 2 5 4 0 for node 3, 3 5 0 for
  // node 4 and 4 3 2 1 0 for node 5. All five nodes are on the hull, so the total is 6 * 5 - 6 - 5
  // = 19.
  const Case cases[] = {
      {"in order, fifth below",
       make({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1.5f, -1}}),
       {5, 2, 0, 1, 5, 3, 0, 2, 5, 4, 0, 3, 5, 0, 4, 3, 2, 1, 0}},
      {"shuffled, fifth above",
       make({{2, 0}, {0, 0}, {3, 0}, {1, 0}, {1.5f, 1}}),
       {3, 5, 4, 0, 4, 5, 0, 5, 1, 0, 1, 5, 2, 0, 2, 4, 1, 3, 0}},
  };
  for (const Case& c : cases) {
    TriangulationLists t(5);
    ASSERT_EQ(trmesh(5, c.p.x, c.p.y, t), 0) << c.name;
    EXPECT_EQ(t.ilast(5), 19) << c.name;
    EXPECT_EQ(iadj_of(t, 5), c.iadj) << c.name;
    EXPECT_EQ(check_triangulation(c.p, t, false), "") << c.name;
  }
}

TEST(Trmesh, CocircularSquareKeepsTheDiagonalMadeFirst) {
  {
    Points p = make({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    TriangulationLists t(4);
    ASSERT_EQ(trmesh(4, p.x, p.y, t), 0);
    // The first three nodes form a triangle with side 1-3. Node 4 is joined across that side, and
    // a tie on the circle does not swap it.
    EXPECT_TRUE(adjacent(t, 1, 3));
    EXPECT_FALSE(adjacent(t, 2, 4));
    EXPECT_EQ(check_triangulation(p, t), "");
  }
  {
    Points p = make({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    TriangulationLists t(4);
    ASSERT_EQ(trmesh(4, p.x, p.y, t), 0);
    // The same square in another order: side 2-3 of the first triangle faces the fourth node, so
    // this time it is the diagonal that stays.
    EXPECT_TRUE(adjacent(t, 2, 3));
    EXPECT_FALSE(adjacent(t, 1, 4));
  }
}

TEST(Trmesh, NodeOnAHullArcEndsAsAHullNodeBetweenItsEnds) {
  Points p = make({{0, 0}, {2, 0}, {1, 2}, {1, 0}});
  TriangulationLists t(4);
  // The point location reports the arc's ends, as for a point outside.
  {
    TriangulationLists t3(3);
    trmesh(3, p.x, p.y, t3);
    // The point asked for is the place of node 4, located in the triangle of the first three
    // nodes. An i3 of 0 says that no triangle was reported as holding it.
    const Location loc = trfind(3, 1, 0, p.x, p.y, t3);
    EXPECT_EQ(loc.i3, 0);
    EXPECT_EQ(std::min(loc.i1, loc.i2), 1);
    EXPECT_EQ(std::max(loc.i1, loc.i2), 2);
  }
  ASSERT_EQ(trmesh(4, p.x, p.y, t), 0);
  // The arc is replaced by 1-4 and 4-2. Had it stayed, 1, 2 and 4 would form a flat triangle.
  EXPECT_FALSE(adjacent(t, 1, 2));
  EXPECT_TRUE(adjacent(t, 4, 3));
  EXPECT_EQ(list_of(t, 4), (std::vector<int>{2, 3, 1, 0}));
  EXPECT_EQ(check_triangulation(p, t), "");
}

TEST(Trmesh, NodeSeeingSeveralHullArcsMakesTheNodesBetweenInterior) {
  Points p = make({{0, 0}, {1, -1}, {2, -1.2f}, {3, -1}, {4, 0}, {2, 3}, {2, -6}});
  // Sized for seven nodes although trmesh gets six, so that adnode has room for the last one.
  TriangulationLists t(7);
  ASSERT_EQ(trmesh(6, p.x, p.y, t), 0);
  for (int k : {2, 3, 4}) ASSERT_TRUE(t.is_boundary(k));
  // Node 7 lies far below and sees the four hull arcs from 1 through 2, 3 and 4 to 5. Once it is
  // joined to them, the hull runs 1, 7, 5.
  ASSERT_EQ(adnode(7, p.x, p.y, t), 0);
  for (int k : {2, 3, 4}) EXPECT_FALSE(t.is_boundary(k)) << k;
  EXPECT_EQ(list_of(t, 7).back(), 0);
  EXPECT_EQ(check_triangulation(p, t), "");
}

TEST(Trmesh, RandomSetsAreCompleteDelaunayTriangulations) {
  for (int n : {4, 5, 7, 10, 31, 200, 2000}) {
    // Small sets get 20 seeds each; the larger ones get 2, because checking compares each triangle
    // with each node.
    for (unsigned seed = 1; seed <= (n < 100 ? 20u : 2u); ++seed) {
      Points p = testing::random_points(n, seed * 7919 + n);
      TriangulationLists t(n);
      ASSERT_EQ(trmesh(n, p.x, p.y, t), 0) << n << " " << seed;
      ASSERT_EQ(check_triangulation(p, t), "") << "n=" << n << " seed=" << seed;
      EXPECT_LE(t.ilast(n), iadj_capacity(n));
      // 2000 points need about twice the 6000 entries once thought enough.
      if (n == 2000) {
        // The total is 6n - 6 less the number of hull nodes, here 11,994 less that number.
        EXPECT_GT(t.ilast(n), 6000);
      }
    }
  }
}

TEST(Trmesh, DegenerateLayoutsStillTriangulate) {
  // A shuffled lattice (many cocircular quadruples and collinear runs), a
  // long collinear start followed by scattered points, and points sorted by
  // x as the engine feeds them.
  std::mt19937 gen(5);
  Points lattice;
  std::vector<int> idx(15 * 12);
  std::iota(idx.begin(), idx.end(), 0);
  std::shuffle(idx.begin(), idx.end(), gen);
  // Fifteen columns 250 apart and twelve rows 100 apart: index 17 is column 2, row 1, at (500,
  // -100).
  for (int i : idx) lattice.add(float(i % 15) * 250.0f, -float(i / 15) * 100.0f);

  Points line_first;
  // 17 and 40 share no factor, so i * 17 % 40 takes each value from 0 to 39 once, out of order.
  // Index 3 gives 11 and the point (11, 5.5), on the line y = x / 2.
  for (int i = 0; i < 40; ++i) line_first.add(float((i * 17) % 40), float((i * 17) % 40) * 0.5f);
  Points rest = testing::random_points(60, 3, 40.0f);
  // Appended after the line, so that trmesh meets 40 collinear nodes before the first one off it.
  for (int i = 0; i < rest.n(); ++i) line_first.add(rest.x[i], rest.y[i]);

  Points sorted = testing::random_points(500, 11);
  std::vector<int> ord(500);
  std::iota(ord.begin(), ord.end(), 0);
  std::sort(ord.begin(), ord.end(), [&](int a, int b) { return sorted.x[a] < sorted.x[b]; });
  Points by_x;
  for (int i : ord) by_x.add(sorted.x[i], sorted.y[i]);

  for (const Points* p : {&lattice, &line_first, &by_x}) {
    TriangulationLists t(p->n());
    ASSERT_EQ(trmesh(p->n(), p->x, p->y, t), 0);
    EXPECT_EQ(check_triangulation(*p, t), "");
  }
}

TEST(Trfind, PointInsideIsFoundInAContainingTriangleFromAnyStart) {
  Points p = testing::random_points(300, 42);
  TriangulationLists t(300);
  ASSERT_EQ(trmesh(300, p.x, p.y, t), 0);
  std::mt19937 gen(9);
  // Keeps to the middle of the 1000 by 1000 square, well inside the hull of the 300 points, so
  // that a containing triangle exists.
  std::uniform_real_distribution<float> u(300.0f, 700.0f);
  for (int trial = 0; trial < 200; ++trial) {
    const float px = u(gen), py = u(gen);
    // -3 and 0 are no nodes; the search must still end in a containing triangle.
    for (int start : {-3, 0, 1, 150, 300}) {
      const Location loc = trfind(start, px, py, p.x, p.y, t);
      ASSERT_NE(loc.i3, 0);
      auto lft = [&](int a, int b) { return left(p.x[a - 1], p.y[a - 1], p.x[b - 1], p.y[b - 1], px, py); };
      EXPECT_TRUE(lft(loc.i1, loc.i2) && lft(loc.i2, loc.i3) && lft(loc.i3, loc.i1));
    }
  }
}

TEST(Swptst, DecidesByTheAnglesOppositeTheDiagonal) {
  struct Case {
    const char* name;
    Points p;  // r1, r2, d1, d2 as nodes 1..4
    bool swap;
  };
  // The arc d1-d2 is the present diagonal, and the angles are those at r1 and r2. It is swapped
  // when they add up to more than 180 degrees: 126.9 and 67.4 in the fifth case do, 126.9 and 36.9
  // in the sixth do not. The two cocircular cases add up to exactly 180 and keep the diagonal.
  const Case cases[] = {
      {"cocircular square", make({{0, 0}, {1, 1}, {1, 0}, {0, 1}}), false},
      {"cocircular, not a square", make({{-5, 0}, {5, 0}, {3, -4}, {3, 4}}), false},
      {"both opposite angles obtuse", make({{0, 0}, {4, 0}, {2, -3}, {2, 3}}), true},
      {"both opposite angles acute", make({{0, 0}, {4, 0}, {2, -0.5f}, {2, 0.5f}}), false},
      {"one obtuse, sum above 180", make({{0.5f, 0}, {2.5f, 0}, {1, -1}, {1, 1}}), true},
      {"one obtuse, sum below 180", make({{0.5f, 0}, {4, 0}, {1, -1}, {1, 1}}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(swptst(1, 2, 3, 4, c.p.x, c.p.y), c.swap) << c.name;
  }
}

TEST(Shiftd, MovesOverlappingStretchesEitherWay) {
  struct Case {
    int first, last, shift;
    std::vector<int32_t> expected;
  };
  // Moving 2..8 up by 2 fills 4..10 and leaves the old values at 2 and 3. Copying from the wrong
  // end would overwrite values before they were read. A last place before the first is an empty
  // stretch, and a shift of 0 changes nothing.
  const Case cases[] = {
      {2, 8, 2, {1, 2, 3, 2, 3, 4, 5, 6, 7, 8}},
      {3, 10, -2, {3, 4, 5, 6, 7, 8, 9, 10, 9, 10}},
      {5, 4, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {1, 9, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> a(10);
    std::iota(a.begin(), a.end(), 1);
    shiftd(c.first, c.last, c.shift, a);
    EXPECT_EQ(a, c.expected) << c.first << ".." << c.last << " by " << c.shift;
  }
}

TEST(Permut, AppliesThePermutationAndRestoresIt) {
  // Holds a cycle of three, a swap and a fixed place. Place i receives the old value at perm[i],
  // so place 1 gets 30 from place 3.
  std::vector<int32_t> perm = {3, 1, 2, 5, 4, 6};
  std::vector<float> a = {10, 20, 30, 40, 50, 60};
  permut(6, perm, a);
  EXPECT_EQ(a, (std::vector<float>{30, 10, 20, 50, 40, 60}));
  EXPECT_EQ(perm, (std::vector<int32_t>{3, 1, 2, 5, 4, 6}));
  std::vector<float> one = {7};
  std::vector<int32_t> p1 = {1};
  permut(1, p1, one);
  EXPECT_EQ(one[0], 7);
}

}  // namespace
}  // namespace tinterp
