#include "aquon32/AQFLD/engine_common/neighbour_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "aquon32/AQFLD/engine_common/index_sort.h"

namespace engine {
namespace {

struct Cloud {
  std::vector<float> x, y;
};

Cloud random_cloud(int n, std::mt19937& gen) {
  std::uniform_real_distribution<float> u(0.0f, 1000.0f);
  Cloud c;
  for (int k = 0; k < n; ++k) {
    c.x.push_back(u(gen));
    c.y.push_back(-u(gen));
  }
  return c;
}

// Points on a lattice, so that many distances tie at lattice-aligned nodes.
Cloud lattice_cloud(int side) {
  Cloud c;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      c.x.push_back(static_cast<float>(i * 10));
      c.y.push_back(static_cast<float>(-j * 10));
    }
  return c;
}

// The partial selection must take the same points in the same order as the
// walk over the full sort, at every node and for every kind of search.
void expect_same_as_full_sort(const Cloud& c, const std::vector<std::pair<float, float>>& nodes,
                              std::int64_t* full_sorts) {
  const std::int32_t n = static_cast<std::int32_t>(c.x.size());
  std::vector<float> d(static_cast<std::size_t>(n));
  std::vector<std::int8_t> quadrant(d.size()), octant(d.size());
  const SearchRequest requests[] = {
      {false, 1, 0}, {false, 8, 0}, {false, 30, 0}, {true, 1, 0}, {true, 3, 0},
      {true, 2, 8},  {true, 5, 20}, {true, 3, 24},  {true, 6, 48}, {true, 1, 8},
  };
  NeighbourSearch fast, full;
  std::vector<std::int32_t> a, b;
  for (auto [xn, yn] : nodes) {
    for (std::int32_t p = 0; p < n; ++p) {
      double dx = static_cast<double>(c.x[p]) - xn, dy = static_cast<double>(c.y[p]) - yn;
      d[p] = static_cast<float>(std::sqrt(dx * dx + dy * dy));
      quadrant[p] = static_cast<std::int8_t>(quadrant_of(c.x[p], c.y[p], xn, yn));
      octant[p] = static_cast<std::int8_t>(octant_of_point(c.x[p], c.y[p], xn, yn));
    }
    for (const SearchRequest& r : requests)
      for (const auto* sectors : {quadrant.data(), octant.data()}) {
        fast.select(n, d.data(), sectors, r, a);
        full.select_by_full_sort(n, d.data(), sectors, r, b);
        ASSERT_EQ(a, b) << "node " << xn << "," << yn << " per sector " << r.per_sector << " fill "
                        << r.fill_to << " by sector " << r.by_sector;
      }
  }
  *full_sorts = fast.full_sorts();
}

TEST(NeighbourSearch, PartialSelectionTakesWhatTheFullSortTakes) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> u(-100.0f, 1100.0f);
  std::vector<std::pair<float, float>> nodes;
  for (int k = 0; k < 60; ++k) nodes.push_back({u(gen), -u(gen)});
  std::int64_t full_sorts = 0;
  expect_same_as_full_sort(random_cloud(500, gen), nodes, &full_sorts);
  // with distinct distances the full sort is the exception
  EXPECT_LT(full_sorts, static_cast<std::int64_t>(nodes.size()) * 4);
}

TEST(NeighbourSearch, TiesAtLatticeNodesFallBackToTheFullSortOrder) {
  std::vector<std::pair<float, float>> nodes;
  for (int i = -1; i <= 12; ++i)
    for (int j = -1; j <= 12; ++j) nodes.push_back({i * 5.0f, -j * 5.0f});
  std::int64_t full_sorts = 0;
  expect_same_as_full_sort(lattice_cloud(12), nodes, &full_sorts);
  EXPECT_GT(full_sorts, 0);
}

// Evenly spaced points along a slanted line, seen from nodes on the
// perpendiculars through points and through midpoints between them: pairs
// of points tie all along the line, near and far, in every search.
TEST(NeighbourSearch, TiesAlongALineTakeTheFullSortOrder) {
  Cloud c;
  for (int k = 0; k < 400; ++k) {
    c.x.push_back(static_cast<float>(5 * k) * 0.5f);
    c.y.push_back(-300.0f - static_cast<float>(2 * k) * 0.5f);
  }
  std::vector<std::pair<float, float>> nodes;
  for (int k : {0, 1, 7, 120, 199, 200, 398, 399})
    for (int half : {0, 1})
      for (int j : {-40, -3, -1, 0, 1, 2, 25}) {
        // the foot of the perpendicular at point k, or halfway to point k + 1
        const float fx = 2.5f * static_cast<float>(k) + 1.25f * static_cast<float>(half);
        const float fy = -300.0f - static_cast<float>(k) - 0.5f * static_cast<float>(half);
        nodes.push_back({fx + static_cast<float>(j), fy + 2.5f * static_cast<float>(j)});
      }
  std::int64_t full_sorts = 0;
  expect_same_as_full_sort(c, nodes, &full_sorts);
  EXPECT_GT(full_sorts, static_cast<std::int64_t>(nodes.size()));
}

TEST(Sectors, PlainOctantsAgreeWithTheRoundedAngle) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::uniform_int_distribution<int> step(-40, 40);
  for (int k = 0; k < 200000; ++k) {
    float dx = u(gen) * 1000.0f, dy;
    switch (k % 4) {
      case 0: dy = u(gen) * 1000.0f; break;
      case 1: dy = std::nextafter(dx, 0.0f) + step(gen) * 1e-4f * dx; break;   // near a diagonal
      case 2: dy = -dx * (1.0f + step(gen) * 3e-5f); break;                      // near the other one
      default: dy = step(gen) * 1e-6f * dx; break;                               // near an axis
    }
    float theta = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    ASSERT_EQ(octant_of_offsets(dx, dy), octant_of(theta)) << dx << "," << dy;
    ASSERT_EQ(octant_of_offsets(dy, dx),
              octant_of(static_cast<float>(std::atan2(static_cast<double>(dx), static_cast<double>(dy)))));
  }
}

}  // namespace
}  // namespace engine
