#include "aquon32/AQFLD/engine_common/neighbour_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "aquon32/AQFLD/engine_common/index_sort.h"

namespace engine {
namespace {

struct Cloud {
  std::string name;
  std::vector<float> x, y;
};

struct Node {
  float x, y;
};

Cloud scattered(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(0.0f, 1000.0f);
  Cloud c{"scattered " + std::to_string(n), {}, {}};
  for (int k = 0; k < n; ++k) {
    c.x.push_back(u(gen));
    c.y.push_back(-u(gen));
  }
  return c;
}

// Many equal distances at lattice-aligned nodes, points given twice.
Cloud lattice() {
  Cloud c{"lattice", {}, {}};
  for (int i = 0; i < 14; ++i)
    for (int j = 0; j < 14; ++j)
      for (int twice = 0; twice < (i == 3 && j < 5 ? 2 : 1); ++twice) {
        c.x.push_back(static_cast<float>(i * 10));
        c.y.push_back(static_cast<float>(-j * 10));
      }
  return c;
}

// Points in two far clusters: the sectors facing away from the data stay
// empty and the buckets between the clusters hold nothing.
Cloud clusters() {
  std::mt19937 gen(4);
  std::normal_distribution<float> u(0.0f, 3.0f);
  Cloud c{"clusters", {}, {}};
  for (int k = 0; k < 150; ++k) {
    c.x.push_back(u(gen) + (k % 2 ? 900.0f : 50.0f));
    c.y.push_back(u(gen) - (k % 2 ? 850.0f : 30.0f));
  }
  return c;
}

// All points on one row (no extent in y), some repeated.
Cloud on_a_line() {
  Cloud c{"on a line", {}, {}};
  for (int k = 0; k < 90; ++k) {
    c.x.push_back(static_cast<float>((k * 37) % 83) * 7.5f);
    c.y.push_back(-250.0f);
  }
  return c;
}

Cloud few_points() { return {"three points", {5, 5, 400}, {-5, -5, -700}}; }

Cloud large_coordinates() {
  Cloud c = scattered(300, 21);
  c.name = "large coordinates";
  for (auto& v : c.x) v = 5.0e5f + v * 0.37f;
  for (auto& v : c.y) v = 4.0e6f + v * 0.41f;
  return c;
}

std::vector<Node> nodes_around(const Cloud& c, unsigned seed) {
  float x0 = c.x[0], x1 = c.x[0], y0 = c.y[0], y1 = c.y[0];
  for (std::size_t k = 0; k < c.x.size(); ++k) {
    x0 = std::min(x0, c.x[k]);
    x1 = std::max(x1, c.x[k]);
    y0 = std::min(y0, c.y[k]);
    y1 = std::max(y1, c.y[k]);
  }
  const float wx = std::max(x1 - x0, 1.0f), wy = std::max(y1 - y0, 1.0f);
  std::vector<Node> nodes;
  // Lattice-aligned nodes across and beyond the data, including its edges.
  for (int i = -2; i <= 12; ++i)
    for (int j = -2; j <= 12; ++j) nodes.push_back({x0 + wx * static_cast<float>(i) / 10, y0 + wy * static_cast<float>(j) / 10});
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-0.3f, 1.3f);
  for (int k = 0; k < 150; ++k) nodes.push_back({x0 + wx * u(gen), y0 + wy * u(gen)});
  // On data points, and far away.
  for (std::size_t k = 0; k < c.x.size(); k += 7) nodes.push_back({c.x[k], c.y[k]});
  nodes.push_back({x0 - 1e5f * wx, y1 + 3e4f * wy});
  return nodes;
}

const SearchRequest kRequests[] = {
    {false, 1, 0}, {false, 8, 0}, {false, 30, 0}, {true, 1, 0},  {true, 3, 0},  {true, 2, 8},
    {true, 5, 20}, {true, 3, 24}, {true, 6, 48},  {true, 1, 50}, {true, 12, 0}, {true, 4, 500},
};

// Wherever the buckets give an answer it is the full sort's, with the
// distances the engines compute; on scattered data they answer nearly
// always, on ties they may hand the node back.
TEST(NeighbourIndex, TakesWhatTheFullSortTakesOrHandsTheNodeBack) {
  const Cloud clouds[] = {scattered(2000, 1), scattered(40, 2), lattice(),      clusters(),
                          on_a_line(),        few_points(),     large_coordinates()};
  NeighbourSearch full;
  std::vector<std::int32_t> a, b;
  std::vector<float> a_d;
  for (const Cloud& c : clouds) {
    const auto n = static_cast<std::int32_t>(c.x.size());
    NeighbourIndex index(n, c.x.data(), c.y.data());
    ASSERT_TRUE(index.usable()) << c.name;
    std::vector<float> d(c.x.size());
    std::vector<std::int8_t> sectors(c.x.size());
    std::int64_t asked = 0, answered = 0;
    for (const Node& node : nodes_around(c, 3)) {
      for (SectorKind kind : {SectorKind::quadrants, SectorKind::octants}) {
        for (std::int32_t p = 0; p < n; ++p) {
          d[p] = node_distance(c.x[p], c.y[p], node.x, node.y);
          sectors[p] = static_cast<std::int8_t>(sector_of(kind, c.x[p], c.y[p], node.x, node.y));
        }
        for (const SearchRequest& r : kRequests) {
          if (!r.by_sector && kind == SectorKind::octants) continue;
          full.select_by_full_sort(n, d.data(), sectors.data(), r, b);
          ++asked;
          if (!index.select(node.x, node.y, kind, r, a, a_d)) continue;
          ++answered;
          ASSERT_EQ(a, b) << c.name << ": node " << node.x << "," << node.y << " per sector " << r.per_sector
                          << " fill " << r.fill_to << (r.by_sector ? kind == SectorKind::octants ? " octants" : " quadrants" : "");
          ASSERT_EQ(a_d.size(), a.size());
          for (std::size_t k = 0; k < a.size(); ++k) ASSERT_EQ(a_d[k], d[static_cast<std::size_t>(a[k])]);
          float nearest = d[0];
          for (float v : d) nearest = std::min(nearest, v);
          ASSERT_EQ(index.nearest() == 0, nearest == 0) << c.name << ": node " << node.x << "," << node.y;
        }
      }
    }
    if (c.name == "scattered 2000" || c.name == "clusters" || c.name == "large coordinates") {
      EXPECT_GT(answered, asked * 9 / 10) << c.name;
    }
  }
}

// With many points, a node's search looks at the points near it, not at all
// of them.
TEST(NeighbourIndex, ANodeLooksAtAFewBucketsOnly) {
  const Cloud c = scattered(2000, 8);
  NeighbourIndex index(2000, c.x.data(), c.y.data());
  std::vector<std::int32_t> taken;
  std::vector<float> taken_d;
  const SearchRequest octants{true, 1, 0}, nearest{false, 8, 0}, quadrants{true, 2, 8};
  int nodes = 0;
  for (int i = 1; i < 20; ++i)
    for (int j = 1; j < 20; ++j, ++nodes) {
      const float xn = static_cast<float>(i) * 50.0f, yn = -static_cast<float>(j) * 50.0f;
      ASSERT_TRUE(index.select(xn, yn, SectorKind::octants, octants, taken, taken_d));
      ASSERT_TRUE(index.select(xn, yn, SectorKind::none, nearest, taken, taken_d));
      ASSERT_TRUE(index.select(xn, yn, SectorKind::quadrants, quadrants, taken, taken_d));
    }
  EXPECT_LT(index.points_examined(), std::int64_t{nodes} * 3 * 200);
}

// Points crowded into a corner of the grid, or strung along a line across
// it (slanted, on a diagonal, on a row): most nodes see the points in a few
// sectors only, and many see a sector that the points barely reach.
Cloud crowded(const std::string& shape, int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(0.0f, 1000.0f);
  Cloud c{shape, {}, {}};
  for (int k = 0; k < n; ++k) {
    const float a = u(gen), b = u(gen);
    if (shape == "corner") {
      c.x.push_back(a * 0.05f);
      c.y.push_back(-b * 0.05f);
    } else if (shape == "slanted line") {
      c.x.push_back(a);
      c.y.push_back(-300.0f - 0.4f * a);
    } else if (shape == "diagonal") {
      c.x.push_back(a);
      c.y.push_back(-a);
    } else {
      c.x.push_back(a);
      c.y.push_back(-501.0f);  // on a row of the nodes below
    }
  }
  return c;
}

// On crowded points the index gives what a scan of every point gives, for
// every search, and a node looks at about as many points as on scattered
// points: a node that sees the points in a few sectors only must not scan
// them all, nor one beside a slanted line all the points whose distances
// differ by less than the width of the boxes that hold them.
TEST(NeighbourIndex, CrowdedPointsGiveTheFullSortsChoiceAtTheCostOfScatteredOnes) {
  const std::vector<Cloud> clouds = {scattered(2000, 11), crowded("corner", 2000, 12), crowded("slanted line", 2000, 13),
                                     crowded("diagonal", 2000, 14), crowded("row", 2000, 15)};
  const SearchRequest requests[] = {{false, 8, 0}, {true, 2, 0}, {true, 2, 8}, {true, 1, 0}, {true, 1, 8}, {true, 3, 24}};
  NeighbourSearch full;
  std::vector<std::int32_t> a, b;
  std::vector<float> a_d, d(2000);
  std::vector<std::int8_t> sectors(2000);
  double per_node[5] = {};
  for (std::size_t ci = 0; ci < clouds.size(); ++ci) {
    const Cloud& c = clouds[ci];
    NeighbourIndex index(2000, c.x.data(), c.y.data());
    std::int64_t asked = 0, answered = 0;
    // Nodes of a 1000 x 1000 grid at a spacing of 2, every 23rd column and
    // 19th row, and a few nodes on the points.
    std::vector<Node> nodes;
    for (int i = 0; i < 500; i += 23)
      for (int j = 0; j < 500; j += 19) nodes.push_back({(static_cast<float>(i) + 0.5f) * 2, -(static_cast<float>(j) + 0.5f) * 2});
    for (int k = 0; k < 2000; k += 97) nodes.push_back({c.x[static_cast<std::size_t>(k)], c.y[static_cast<std::size_t>(k)]});
    const std::int64_t examined_before = index.points_examined();
    for (const Node& node : nodes)
      for (const SearchRequest& r : requests)
        for (SectorKind kind : {SectorKind::quadrants, SectorKind::octants}) {
          if (!r.by_sector && kind == SectorKind::octants) continue;
          const SectorKind used = r.by_sector ? kind : SectorKind::none;
          for (std::int32_t p = 0; p < 2000; ++p) {
            d[static_cast<std::size_t>(p)] = node_distance(c.x[static_cast<std::size_t>(p)], c.y[static_cast<std::size_t>(p)], node.x, node.y);
            sectors[static_cast<std::size_t>(p)] =
                static_cast<std::int8_t>(sector_of(kind, c.x[static_cast<std::size_t>(p)], c.y[static_cast<std::size_t>(p)], node.x, node.y));
          }
          full.select_by_full_sort(2000, d.data(), sectors.data(), r, b);
          ++asked;
          if (!index.select(node.x, node.y, used, r, a, a_d)) continue;
          ++answered;
          ASSERT_EQ(a, b) << c.name << ": node " << node.x << "," << node.y << " per sector " << r.per_sector << " fill "
                          << r.fill_to << (r.by_sector ? kind == SectorKind::octants ? " octants" : " quadrants" : "");
        }
    // Along a line far nodes see many distances that round alike, real
    // ties that only the full path can order.
    EXPECT_GT(answered, asked * (c.name == "scattered 2000" || c.name == "corner" ? 9 : 8) / 10) << c.name;
    per_node[ci] = static_cast<double>(index.points_examined() - examined_before) / static_cast<double>(asked);
  }
  for (std::size_t ci = 1; ci < clouds.size(); ++ci)
    EXPECT_LT(per_node[ci], 2 * per_node[0] + 2) << clouds[ci].name << ": " << per_node[ci] << " points a search, "
                                                  << per_node[0] << " on scattered points";
}

TEST(NeighbourIndex, ANonFiniteCoordinateOrNodeLeavesTheDecisionToTheFullPath) {
  std::vector<std::int32_t> taken;
  std::vector<float> taken_d;
  const std::vector<float> x = {1, 2, 3}, y = {1, 2, 3};
  for (float bad : {std::nanf(""), INFINITY, -INFINITY}) {
    const std::vector<float> xb = {1, bad, 3};
    EXPECT_FALSE(NeighbourIndex(3, xb.data(), y.data()).usable()) << bad;
    EXPECT_FALSE(NeighbourIndex(3, x.data(), xb.data()).usable()) << bad;
    NeighbourIndex index(3, x.data(), y.data());
    EXPECT_FALSE(index.select(bad, 0, SectorKind::none, {false, 1, 0}, taken, taken_d)) << bad;
    EXPECT_EQ(index.first_within(bad, 1, 0.5), -1) << bad;
  }
  EXPECT_FALSE(NeighbourIndex(0, x.data(), y.data()).usable());
}

// The exact-hit test of kriging: the first point in file order with both
// offsets below the tolerance, as a scan of every point finds it.
TEST(NeighbourIndex, FirstPointWithinTheToleranceIsTheScansFirst) {
  Cloud c = scattered(800, 5);
  // Points a hair apart and repeated, so that several are within reach.
  for (int k = 0; k < 60; ++k) {
    c.x.push_back(std::nextafter(c.x[static_cast<std::size_t>(k)], 2000.0f));
    c.y.push_back(c.y[static_cast<std::size_t>(k)]);
    c.x.push_back(c.x[static_cast<std::size_t>(k)]);
    c.y.push_back(c.y[static_cast<std::size_t>(k)] + 4e-6f);
  }
  const auto n = static_cast<std::int32_t>(c.x.size());
  NeighbourIndex index(n, c.x.data(), c.y.data());
  const double tolerance = 0.00001f;
  std::mt19937 gen(6);
  std::uniform_real_distribution<float> offset(-2e-5f, 2e-5f);
  int hits = 0;
  for (std::int32_t k = 0; k < n; ++k)
    for (int t = 0; t < 4; ++t) {
      const float xn = t == 0 ? c.x[k] : c.x[k] + offset(gen), yn = t == 0 ? c.y[k] : c.y[k] + offset(gen);
      std::int32_t expected = -1;
      for (std::int32_t p = 0; p < n && expected < 0; ++p)
        if (std::fabs(static_cast<double>(xn) - c.x[p]) < tolerance && std::fabs(static_cast<double>(yn) - c.y[p]) < tolerance)
          expected = p;
      ASSERT_EQ(index.first_within(xn, yn, tolerance), expected) << xn << "," << yn;
      hits += expected >= 0;
    }
  EXPECT_GT(hits, n);
}

}  // namespace
}  // namespace engine
