#include "aquon32/AQFLD/surfint/grid_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <sstream>

namespace surfint {
namespace {

TEST(Idgrid, SharedEdgePointsAreRecordedOnceWithTheLowerTriangle) {
  // The unit square: triangles (1, 2, 3) and (1, 3, 4) share the diagonal.
  const float x[] = {0, 1, 1, 0}, y[] = {0, 0, 1, 1};
  std::ostringstream console;
  Triangulation t = idtang(4, x, y, console);
  const float gx[] = {0.25f, 0.5f, 0.75f}, gy[] = {0.25f, 0.5f, 0.75f};
  GridSort g = idgrid(x, y, t, 3, 3, gx, gy);
  const std::int32_t regions = 2 + 2 * 4;
  ASSERT_EQ(g.counts.size(), static_cast<std::size_t>(2 * regions));
  // Triangle 1 (below the diagonal): inner points 2, 3, 6 and the three
  // diagonal points 1, 5, 9 on its boundary; triangle 2: inner points 4, 7, 8.
  EXPECT_EQ(g.counts[0], 3);
  EXPECT_EQ(g.counts[1], 3);
  EXPECT_EQ(g.counts[2 * regions - 1], 3);  // the diagonal, with triangle 1
  EXPECT_EQ(g.counts[2 * regions - 2], 0);  // none left for triangle 2
  EXPECT_EQ((std::vector<std::int32_t>(g.points.begin(), g.points.begin() + 6)),
            (std::vector<std::int32_t>{2, 3, 6, 4, 7, 8}));
  // every grid point once
  std::vector<std::int32_t> all = g.points;
  std::sort(all.begin(), all.end());
  std::vector<std::int32_t> expected(9);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(all, expected);
  // the back part holds the diagonal points, filled backwards in order found
  EXPECT_EQ((std::vector<std::int32_t>(g.points.end() - 3, g.points.end())), (std::vector<std::int32_t>{9, 5, 1}));
}

// On scattered data with a grid reaching beyond the data area, every grid
// point is recorded exactly once, each inner point in the region the point
// location finds for it.
TEST(Idgrid, EveryGridPointOnceOverTrianglesStripsAndWedges) {
  std::mt19937 gen(8);
  std::uniform_real_distribution<float> u(20, 80);
  std::vector<float> x, y;
  for (int k = 0; k < 40; ++k) {
    x.push_back(u(gen));
    y.push_back(u(gen));
  }
  std::ostringstream console;
  Triangulation t = idtang(40, x.data(), y.data(), console);
  ASSERT_GT(t.triangle_count, 0);
  std::vector<float> gx, gy;
  for (int i = 0; i < 37; ++i) gx.push_back(i * 2.77f);
  for (int j = 0; j < 31; ++j) gy.push_back(100 - j * 3.31f);  // decreasing
  GridSort g = idgrid(x.data(), y.data(), t, 37, 31, gx.data(), gy.data());
  std::vector<std::int32_t> all = g.points;
  std::sort(all.begin(), all.end());
  std::vector<std::int32_t> expected(37 * 31);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(all, expected);
  const std::int32_t regions = t.triangle_count + 2 * t.border_count;
  std::int32_t total = 0;
  for (std::int32_t r = 0; r < 2 * regions; ++r) total += g.counts[static_cast<std::size_t>(r)];
  EXPECT_EQ(total, 37 * 31);
}

TEST(Idgrid, ARegionWithNoColumnInItsBoxHasNoPoints) {
  const float x[] = {0, 1, 1, 0}, y[] = {0, 0, 1, 1};
  std::ostringstream console;
  Triangulation t = idtang(4, x, y, console);
  const float gx[] = {5, 6}, gy[] = {0.5f};  // all to the right of the square
  GridSort g = idgrid(x, y, t, 2, 1, gx, gy);
  EXPECT_EQ(g.counts[0], 0);  // triangle 1
  EXPECT_EQ(g.counts[1], 0);  // triangle 2
  EXPECT_EQ(g.counts[g.counts.size() - 1], 0);
  EXPECT_EQ(g.counts[g.counts.size() - 2], 0);
}

}  // namespace
}  // namespace surfint
