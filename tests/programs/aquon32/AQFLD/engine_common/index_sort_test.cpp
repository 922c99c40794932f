#include "aquon32/AQFLD/engine_common/index_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace engine {
namespace {

std::vector<std::int32_t> sorted_index(const std::vector<float>& keys) {
  std::vector<std::int32_t> ind(keys.size(), -1);
  qsort(static_cast<std::int32_t>(keys.size()), keys.data(), ind.data());
  return ind;
}

TEST(IndexSort, SmallCases) {
  EXPECT_EQ(sorted_index({3, 1, 2}), (std::vector<std::int32_t>{1, 2, 0}));
  EXPECT_EQ(sorted_index({7}), (std::vector<std::int32_t>{0}));
  std::int32_t untouched[2] = {-5, -6};
  float keys[2] = {2, 1};
  qsort(0, keys, untouched);
  qsort(-3, keys, untouched);
  EXPECT_EQ(untouched[0], -5);
  EXPECT_EQ(untouched[1], -6);
}

// Every size around the insertion-sort threshold (segments of fewer than 12)
// and some large ones, with many ties: the result is a permutation in
// non-decreasing key order.
TEST(IndexSort, GivesAnOrderedPermutationForAnySizeAndTies) {
  std::mt19937 gen(7);
  std::vector<int> sizes;
  for (int n = 1; n <= 40; ++n) sizes.push_back(n);
  for (int n : {100, 1000, 2000, 5000, 100000}) sizes.push_back(n);
  for (int n : sizes) {
    for (int distinct : {1, 3, 1000000}) {
      std::uniform_int_distribution<int> d(0, distinct - 1);
      std::vector<float> keys(static_cast<std::size_t>(n));
      for (float& k : keys) k = static_cast<float>(d(gen)) * 0.5f;
      std::vector<std::int32_t> ind = sorted_index(keys);
      std::vector<std::int32_t> perm = ind;
      std::sort(perm.begin(), perm.end());
      std::vector<std::int32_t> expected(static_cast<std::size_t>(n));
      std::iota(expected.begin(), expected.end(), 0);
      ASSERT_EQ(perm, expected) << "n=" << n;
      for (int k = 1; k < n; ++k)
        ASSERT_LE(keys[static_cast<std::size_t>(ind[k - 1])], keys[static_cast<std::size_t>(ind[k])])
            << "n=" << n;
    }
  }
}

// The front of the order sorted alone is the front of the whole sort, equal
// keys included, and the rest of the points follow it.
TEST(IndexSort, TheSortedFrontIsTheFrontOfTheWholeSort) {
  std::mt19937 gen(9);
  for (int n : {1, 5, 12, 13, 40, 300, 2000}) {
    for (int distinct : {1, 3, 40, 1000000}) {
      std::uniform_int_distribution<int> d(0, distinct - 1);
      std::vector<float> keys(static_cast<std::size_t>(n));
      for (float& k : keys) k = static_cast<float>(d(gen)) * 0.5f;
      const std::vector<std::int32_t> whole = sorted_index(keys);
      for (int upto : {1, 2, 9, 11, 12, 30, 100, 1999, 2000}) {
        if (upto > n) continue;
        std::vector<std::int32_t> front(static_cast<std::size_t>(n), -1);
        qsort_prefix(n, keys.data(), front.data(), upto);
        ASSERT_TRUE(std::equal(front.begin(), front.begin() + upto, whole.begin()))
            << "n=" << n << " distinct=" << distinct << " upto=" << upto;
        std::vector<std::int32_t> perm = front;
        std::sort(perm.begin(), perm.end());
        std::vector<std::int32_t> all(static_cast<std::size_t>(n));
        std::iota(all.begin(), all.end(), 0);
        ASSERT_EQ(perm, all);
        for (int k = upto; k < n; ++k)
          ASSERT_LE(keys[static_cast<std::size_t>(front[static_cast<std::size_t>(upto - 1)])],
                    keys[static_cast<std::size_t>(front[static_cast<std::size_t>(k)])]);
      }
    }
  }
}

// Stretches sorted alone, where the points of one key go or anywhere, hold
// what the whole sort puts there.
TEST(IndexSort, TheSortedRangesAreThoseOfTheWholeSort) {
  std::mt19937 gen(10);
  for (int n : {1, 13, 40, 300, 2000}) {
    for (int distinct : {1, 3, 40, 1000000}) {
      std::uniform_int_distribution<int> d(0, distinct - 1);
      std::vector<float> keys(static_cast<std::size_t>(n));
      for (float& k : keys) k = static_cast<float>(d(gen)) * 0.5f;
      const std::vector<std::int32_t> whole = sorted_index(keys);
      std::uniform_int_distribution<int> at(0, n - 1);
      for (int round = 0; round < 20; ++round) {
        std::vector<SortRange> ranges;
        for (int q = 0; q < 1 + round % 3; ++q) {
          const float v = keys[static_cast<std::size_t>(at(gen))];
          std::int32_t from = 0, to = 0;
          for (float k : keys) {
            from += k < v;
            to += k <= v;
          }
          if (round % 2) {
            from = at(gen);
            to = std::min(n, from + 1 + at(gen) % 15);
          }
          ranges.push_back({from, to});
        }
        std::vector<std::int32_t> part(static_cast<std::size_t>(n), -1);
        qsort_ranges(n, keys.data(), part.data(), ranges.data(), static_cast<std::int32_t>(ranges.size()));
        ASSERT_EQ(part[0], whole[0]);
        for (const SortRange& r : ranges)
          for (std::int32_t k = r.from; k < r.to; ++k)
            ASSERT_EQ(part[static_cast<std::size_t>(k)], whole[static_cast<std::size_t>(k)])
                << "n=" << n << " distinct=" << distinct << " range " << r.from << ".." << r.to;
      }
    }
  }
}

// Callers taking the first few nearest points depend on the order of equal
// keys; pin it so that a change of algorithm shows up here.
TEST(IndexSort, OrderOfEqualKeysIsThatOfTheAlgorithm) {
  // traced by hand through the algorithm's steps
  EXPECT_EQ(sorted_index(std::vector<float>(5, 1.0f)), (std::vector<std::int32_t>{0, 3, 2, 1, 4}));
  EXPECT_EQ(sorted_index(std::vector<float>(14, 1.0f)),
            (std::vector<std::int32_t>{0, 8, 9, 10, 11, 12, 7, 6, 5, 4, 3, 2, 1, 13}));
  std::vector<float> keys = {2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2};
  EXPECT_EQ(sorted_index(keys),
            (std::vector<std::int32_t>{5, 7, 11, 3, 13, 1, 9, 12, 10, 8, 6, 0, 4, 2, 14}));
  // Long segments, where the partitioning runs without the scanning loop:
  // the first entries and a weighted sum of the whole order, from the loop.
  struct Long {
    int n;
    std::vector<std::int32_t> first;
    long long sum;
  } longs[] = {{200, {0, 35, 180, 155, 85, 90, 95, 30, 150, 185, 100, 40, 80, 170, 65, 55}, 1992760},
               {2000, {0, 1815, 365, 905, 1545, 910, 900, 370, 1550, 895, 375, 1810, 890, 380, 360, 1820}, 1983190950}};
  for (const Long& c : longs) {
    std::vector<float> five(static_cast<std::size_t>(c.n));
    for (int k = 0; k < c.n; ++k) five[static_cast<std::size_t>(k)] = static_cast<float>((k * 37) % 5);
    const std::vector<std::int32_t> ind = sorted_index(five);
    EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), ind.begin())) << c.n;
    long long sum = 0;
    for (int k = 0; k < c.n; ++k) sum += static_cast<long long>(ind[static_cast<std::size_t>(k)]) * (k + 1);
    EXPECT_EQ(sum, c.sum) << c.n;
  }
}

TEST(Sectors, QuadrantsAndOctantsOfPointsOnTheAxesAndDiagonals) {
  // Quadrants: east counts as south-east, north as north-west, west and
  // south as south-west.
  EXPECT_EQ(quadrant_of(1, 1, 0, 0), 1);
  EXPECT_EQ(quadrant_of(-1, 1, 0, 0), 2);
  EXPECT_EQ(quadrant_of(-1, -1, 0, 0), 3);
  EXPECT_EQ(quadrant_of(1, -1, 0, 0), 4);
  EXPECT_EQ(quadrant_of(1, 0, 0, 0), 4);
  EXPECT_EQ(quadrant_of(0, 1, 0, 0), 2);
  EXPECT_EQ(quadrant_of(-1, 0, 0, 0), 3);
  EXPECT_EQ(quadrant_of(0, -1, 0, 0), 3);
  // Octants of the eight directions -135, -90, -45, 0, 45, 90, 135, 180.
  struct Case {
    float dx, dy;
    int octant;
  } cases[] = {{-1, -1, 2}, {0, -1, 3}, {1, -1, 4}, {1, 0, 4},
               {1, 1, 5},   {0, 1, 6},  {-1, 1, 7}, {-1, 0, 8},
               {-2, -1, 1}, {-1, -2, 2}, {1, -2, 3}, {2, -1, 4},
               {2, 1, 5},   {1, 2, 6},  {-1, 2, 7}, {-2, 1, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(octant_of_point(10 + c.dx, -20 + c.dy, 10, -20), c.octant) << c.dx << "," << c.dy;
  }
  // The bounds written with fewer digits name the same 32-bit values.
  EXPECT_EQ(octant_of(-3.141593f), 1);
  EXPECT_EQ(octant_of(-2.3561947f), 1);
  EXPECT_EQ(octant_of(std::nextafter(-2.3561947f, 0.0f)), 2);
  EXPECT_EQ(octant_of(1.5707965f), 6);
  EXPECT_EQ(octant_of(std::nextafter(1.5707965f, 9.0f)), 7);
  EXPECT_EQ(octant_of(2.3561945f), 7);
  EXPECT_EQ(octant_of(2.3561947f), 8);
  EXPECT_EQ(octant_of(3.141593f), 8);
}

}  // namespace
}  // namespace engine
