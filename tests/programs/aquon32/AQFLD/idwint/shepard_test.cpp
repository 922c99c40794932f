/*
 * Checks the inverse-distance value that shpard gives for one node: hand-computed cases first,
 * then its quicker neighbour searches against the full sort, then two independent references.
 * shpard picks neighbours by search method and data per sector, weights them through
 * distance_power and returns whether a value could be computed. A ShepardWork holds its working
 * storage, is made for one set of points and is reused from node to node.
 */
#include "aquon32/AQFLD/idwint/shepard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

#include "programs/aquon32/AQFLD/engine_common/engine_fixture.h"

#include "aquon32/AQFLD/engine_common/index_sort.h"

namespace idwint {
namespace {

using engine_test::points;

// Overflow has two results: 1e20 squared becomes infinity, while 1e30 to the power 7.5 and 2 to
// the power 128 stop at the largest float. Anything to the power 0 is 1, even 0, and 1e-30 squared
// underflows to 0.
TEST(DistancePower, FollowsThe32BitRules) {
  const float kMax = std::numeric_limits<float>::max();
  const float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    float d, e, p;
  } cases[] = {
      {5, 0, 1},          {0, 0, 1},      {3, 1, 3},          {3, 2, 9},         {0, 2, 0},
      {2, 7, 128},        {1e20f, 2, kInf}, {1e-30f, 2, 0},   {4, 0.5f, 2},      {0, 0.5f, 0},
      {2, 8, 256},        {1e-20f, 7.5f, 0}, {1e30f, 7.5f, kMax}, {2, 128, kMax}, {2, -1, 0.5f},
  };
  for (const Case& c : cases) EXPECT_EQ(distance_power(c.d, c.e), c.p) << c.d << "^" << c.e;
  // whole exponents multiply in 32 bits, each product rounded
  float d = 1.1f;
  float expected = d * d;
  expected = expected * d;
  // 1.1 has no exact 32-bit form, so a product kept in higher precision and rounded once could
  // differ in the last bit; the comparison is exact.
  EXPECT_EQ(distance_power(d, 3), expected);
}

// One node and the value expected there. value is worked out in double and rounded to float for
// the comparison; it is not used when computed is false.
struct NodeCase {
  const char* name;
  engine::DataPoints pts;
  float xn, yn, e;
  std::int32_t ns, method;
  bool computed;
  double value;
};

TEST(Shpard, NodeValuesBySearchAndExponent) {
  // Four points around the node (0, 0) at distances 1, 2, 3 and 4.
  const engine::DataPoints around = points({{-1, 0, 10}, {2, 0, 20}, {0, 3, 30}, {0, -4, 40}});
  const engine::DataPoints east = points({{1, 1, 1}, {2, 2, 2}, {3, 1, 3}});
  // Worked numbers: with exponent 2 the two nearest give (10 + 20/4) / (1 + 1/4) = 12. In the
  // quadrant case west and south share a sector and the nearer west wins, so (20 + 30 + 10) / 3 =
  // 20. In the octant case all four points have their own sector: 100 / 4 = 25. In the last case
  // the squared distance overflows to infinity, each weight is 0 and there is nothing to divide
  // by.
  const NodeCase cases[] = {
      {"exact hit wins, simple", points({{5, 5, 9}, {0, 0, 7}, {1, 0, 1}}), 0, 0, 2, 3, 1, true, 7},
      {"exact hit wins, quadrant", points({{5, 5, 9}, {0, 0, 7}, {1, 0, 1}}), 0, 0, 2, 3, 2, true, 7},
      {"exact hit wins, octant", points({{5, 5, 9}, {0, 0, 7}, {1, 0, 1}}), 0, 0, 2, 3, 3, true, 7},
      {"exponent 0: plain mean of the 3 nearest", around, 0, 0, 0, 3, 1, true, 20},
      {"exponent 0: a coinciding point is one of the mean", points({{0, 0, 3}, {1, 0, 6}}), 0, 0, 0, 2, 2, true,
       4.5},
      {"exponent 0: octant search still takes the coinciding point alone", points({{0, 0, 3}, {1, 0, 6}}), 0, 0, 0,
       2, 3, true, 3},
      {"exponent 2 weights 1/d^2", around, 0, 0, 2, 2, 1, true, (10.0 + 20.0 / 4) / (1 + 1.0 / 4)},
      {"simple search, more per sector than points", points({{1, 0, 2}, {0, 3, 5}}), 0, 0, 1, 3, 1, true,
       (2.0 + 5.0 / 3) / (1 + 1.0 / 3)},
      {"method 4 is the simple search", around, 0, 0, 0, 2, 4, true, 15},
      {"quadrant, one per sector, all north-east", east, 0, 0, 2, 1, 2, true, 1},
      {"quadrant: east is south-east, north north-west, west and south share", around, 0, 0, 0, 1, 2, true, 20},
      {"octant: left, right, above, below are 8, 4, 6, 3", around, 0, 0, 0, 1, 3, true, 25},
      {"octant: one per octant drops the farther point of octant 8",
       points({{-1, 0, 10}, {-2, 0.1f, 99}, {2, 0, 20}}), 0, 0, 0, 1, 3, true, 15},
      {"search method outside 1..4 takes nothing", around, 0, 0, 2, 3, 5, false, 0},
      {"no data per sector takes nothing", around, 0, 0, 2, 0, 1, false, 0},
      {"all weights vanish", points({{1e20f, 0, 1}, {0, 1e20f, 2}}), 0, 0, 2, 2, 1, false, 0},
  };
  for (const NodeCase& c : cases) {
    ShepardWork work(c.pts.n);
    // A marker that no case yields: when shpard returns false it must leave value untouched, so
    // -123 is expected back.
    float value = -123;
    bool computed = shpard(c.ns, c.pts, c.xn, c.yn, value, c.e, c.method, work);
    EXPECT_EQ(computed, c.computed) << c.name;
    EXPECT_EQ(value, c.computed ? static_cast<float>(c.value) : -123.0f) << c.name;
  }
}

TEST(Shpard, TiesGoToThePointTheIndexSortPlacesFirst) {
  // Several points at the node: the first in sort order decides. Two points
  // at the same distance where one more may be taken: likewise.
  const engine::DataPoints at_node = points({{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {5, 0, 4}});
  const engine::DataPoints tie = points({{3, 0, 1}, {-3, 0, 2}, {0, 3, 3}, {1, 0, 4}});
  // The order among equal distances is that of engine::qsort, so the expectation is built from its
  // result and not from the input order. In tie the point at distance 1 is taken first and one of
  // the three at distance 3 fills the second place; exponent 0 makes the value their plain mean.
  for (const engine::DataPoints* pts : {&at_node, &tie}) {
    std::vector<float> d;
    for (std::int32_t k = 0; k < pts->n; ++k) d.push_back(std::hypot(pts->x[k], pts->y[k]));
    std::vector<std::int32_t> order(d.size());
    engine::qsort(pts->n, d.data(), order.data());
    ShepardWork work(pts->n);
    float value = 0;
    ASSERT_TRUE(shpard(pts == &at_node ? 1 : 2, *pts, 0, 0, value, 0, 1, work));
    float expected = pts == &at_node ? pts->z[order[0]] : (pts->z[order[0]] + pts->z[order[1]]) / 2;
    EXPECT_EQ(value, expected);
  }
}

// The partial neighbour selection and the buckets give the values of the
// full sort, to the bit, including lattice data where distances tie
// everywhere and nodes on data points.
TEST(Shpard, FastSelectionGivesTheFullSortsValues) {
  // A constant seed makes the generator give the same sequence on every run.
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> u(0, 100);
  engine::DataPoints random_pts, lattice;
  for (int k = 0; k < 300; ++k) {
    random_pts.x.push_back(u(gen));
    random_pts.y.push_back(-u(gen));
    random_pts.z.push_back(u(gen));
  }
  random_pts.n = 300;
  for (int i = 0; i < 15; ++i)
    for (int j = 0; j < 15; ++j) {
      lattice.x.push_back(i * 7.0f);
      lattice.y.push_back(-j * 7.0f);
      lattice.z.push_back(static_cast<float>((i * 13 + j * 7) % 11));
    }
  lattice.n = 225;
  for (const engine::DataPoints* pts : {&random_pts, &lattice})
    for (std::int32_t method : {1, 2, 3})
      for (std::int32_t ns : {1, 3, 8})
        for (float e : {2.0f, 2.5f}) {
          // Three ways to find the neighbours: the partial selection, the full sort as the
          // yardstick, and the buckets, which need the points themselves and not just their
          // number. Each object serves all nodes, so anything left over from one node would show
          // at a later one.
          ShepardWork fast(pts->n), full(pts->n), buckets(*pts);
          full.use_full_sort = true;
          // Nodes run from -7 to 108.5 in steps of 3.5, past the data on every side. The lattice
          // spacing is 7, so every second step falls on a lattice line and the others halfway
          // between, where distances tie.
          for (int i = -2; i < 32; ++i)
            for (int j = -2; j < 32; ++j) {
              float xn = i * 3.5f, yn = -j * 3.5f, a = 0, b = 0, c = 0;
              bool ca = shpard(ns, *pts, xn, yn, a, e, method, fast);
              bool cb = shpard(ns, *pts, xn, yn, b, e, method, full);
              bool cc = shpard(ns, *pts, xn, yn, c, e, method, buckets);
              ASSERT_EQ(ca, cb);
              ASSERT_EQ(cc, cb);
              ASSERT_EQ(a, b) << "method " << method << " ns " << ns << " node " << xn << "," << yn;
              ASSERT_EQ(c, b) << "buckets: method " << method << " ns " << ns << " node " << xn << "," << yn;
            }
        }
}

// Plain inverse-distance weighting with a neighbour count, written directly:
// idwint's simple search must agree with it where no distances tie.
TEST(Shpard, AgreesWithPlainInverseDistanceWeighting) {
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> u(0, 1000);
  engine::DataPoints pts;
  for (int k = 0; k < 400; ++k) {
    pts.x.push_back(static_cast<float>(u(gen)));
    pts.y.push_back(static_cast<float>(-u(gen)));
    pts.z.push_back(static_cast<float>(u(gen) / 10));
  }
  pts.n = 400;
  ShepardWork work(pts.n);
  for (int k = 0; k < 200; ++k) {
    // The node is rounded to float before both calculations, so they work on the same place.
    double xn = static_cast<float>(u(gen)), yn = static_cast<float>(-u(gen));
    std::vector<std::pair<double, int>> by_distance;
    for (int p = 0; p < pts.n; ++p) by_distance.push_back({std::hypot(pts.x[p] - xn, pts.y[p] - yn), p});
    std::sort(by_distance.begin(), by_distance.end());
    double sw = 0, sz = 0;
    // Sums the weights 1/d^2 of the 12 nearest points in double, the same count and exponent as
    // the shpard call below.
    for (int q = 0; q < 12; ++q) {
      double w = 1 / std::pow(by_distance[q].first, 2);
      sw += w;
      sz += w * pts.z[by_distance[q].second];
    }
    float value = 0;
    ASSERT_TRUE(shpard(12, pts, static_cast<float>(xn), static_cast<float>(yn), value, 2, 1, work));
    // The tolerance is relative, because shpard works in 32 bits and this reference in 64.
    EXPECT_NEAR(value, sz / sw, 1e-5 * std::fabs(sz / sw));
  }
}

}  // namespace
}  // namespace idwint

namespace idwint {
namespace {

// Inverse-distance weighting by an established implementation (gstat, power
// 2, 8 nearest points) on the same points and nodes.
TEST(Shpard, AgreesWithAnEstablishedInverseDistanceWeighting) {
  const engine::DataPoints pts = engine::read_data_points(engine_test::reference_path("points.dat"));
  const auto reference = engine_test::reference_predictions("idw2_n8");
  // Without the count, an empty reference list would skip the loop and the test would pass without
  // comparing anything.
  ASSERT_EQ(reference.size(), 63u);
  ShepardWork work(pts.n);
  for (const auto& r : reference) {
    float value = 0;
    ASSERT_TRUE(shpard(8, pts, r.x, r.y, value, 2, 1, work));
    EXPECT_NEAR(value, r.value, 2e-6 * std::fabs(r.value)) << r.x << "," << r.y;
  }
}

}  // namespace
}  // namespace idwint
