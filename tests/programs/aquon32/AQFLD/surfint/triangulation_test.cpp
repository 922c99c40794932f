/*
 * Runs idtang on small hand-worked point sets and on random and lattice clouds, and checks the
 * triangle and border tables it returns, or the report it writes to the console stream. The small
 * sets have tables or reports known in advance and are compared entry by entry. The clouds are
 * checked by properties that hold for any valid result: the triangle count, the orientation, a
 * closed border and equal areas. Point, triangle and segment numbers in the tables count from 1,
 * while the coordinate arrays count from 0.
 */
#include "aquon32/AQFLD/surfint/triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

namespace surfint {
namespace {

// Copies only the filled front of the table, three vertex numbers per triangle, so that a
// comparison ignores any storage behind it.
std::vector<std::int32_t> triangles_of(const Triangulation& t) {
  return std::vector<std::int32_t>(t.triangles.begin(), t.triangles.begin() + 3 * t.triangle_count);
}
// Three numbers per border segment: its start point, its end point and the triangle it belongs to.
std::vector<std::int32_t> border_of(const Triangulation& t) {
  return std::vector<std::int32_t>(t.border.begin(), t.border.begin() + 3 * t.border_count);
}

TEST(Idtang, UnitSquare) {
  const float x[] = {0, 1, 1, 0}, y[] = {0, 0, 1, 1};
  std::ostringstream console;
  Triangulation t = idtang(4, x, y, console);
  EXPECT_EQ(console.str(), "");
  EXPECT_EQ(triangles_of(t), (std::vector<std::int32_t>{1, 2, 3, 1, 3, 4}));
  // The third row, 3 4 2, is the side from point 3 to point 4, which belongs to triangle 2.
  EXPECT_EQ(border_of(t), (std::vector<std::int32_t>{1, 2, 1, 2, 3, 1, 3, 4, 2, 4, 1, 2}));
  // the four squared sines are all 0.5: the diagonal 1-3 stays
  EXPECT_EQ(idxchg(x, y, 4, 2, 1, 3), 0);
}

TEST(Idtang, FailuresAreReportedInTheirLayout) {
  struct Case {
    std::vector<float> x, y;
    const char* report;
  } cases[] = {
      {{0, 1, 2}, {0, 1, 0},
       "\n ***   NDP LESS THAN 4.\n   NDP =    3\n ERROR DETECTED IN ROUTINE   IDTANG\n\n"},
      {{0, 1, 2.5f, 1, 5}, {0, 1, -3, 1, 5},
       "\n ***   IDENTICAL DATA POINTS.\n   NDP =    5     IP1 =    2     IP2 =    4     XD =  0.1000E+01"
       "     YD =  0.1000E+01\n ERROR DETECTED IN ROUTINE   IDTANG\n\n"},
      {{0, 1, 2, 3, 4}, {0, 2, 4, 6, 8},
       "\n ***   ALL COLLINEAR DATA POINTS.\n   NDP =    5\n ERROR DETECTED IN ROUTINE   IDTANG\n\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream console;
    Triangulation t = idtang(static_cast<std::int32_t>(c.x.size()), c.x.data(), c.y.data(), console);
    // A count of 0 is how the caller learns of the failure; the report is compared whole, blank
    // lines included.
    EXPECT_EQ(t.triangle_count, 0);
    EXPECT_EQ(console.str(), c.report);
  }
}

TEST(Idtang, ThirdPointIsTheFirstOffTheLineOfTheClosestPair) {
  // Closest pair (1, 2); points 3 and 4 on its line nearer the midpoint than
  // point 5, which is off the line and so becomes the third point.
  const float x[] = {0, 1, 2, -1.5f, 0.5f}, y[] = {0, 0, 0, 0, 3};
  std::ostringstream console;
  Triangulation t = idtang(5, x, y, console);
  // The four points on the line form three segments, each joined to point 5. All five points are
  // on the border, so 2 * 5 - 5 - 2 = 3.
  ASSERT_EQ(t.triangle_count, 3);
  EXPECT_EQ(t.vertex(1, 0), 1);
  EXPECT_EQ(t.vertex(1, 1), 2);
  EXPECT_EQ(t.vertex(1, 2), 5);
}

// Properties of every successful triangulation, on random clouds and on a
// lattice (many cocircular and collinear points).
TEST(Idtang, TrianglesAreCounterclockwiseAndTheBorderIsTheConvexHull) {
  std::mt19937 gen(4);
  std::uniform_real_distribution<float> u(0, 100);
  std::vector<std::pair<std::vector<float>, std::vector<float>>> clouds;
  for (int n : {4, 5, 10, 50, 300}) {
    std::vector<float> x, y;
    for (int k = 0; k < n; ++k) {
      x.push_back(u(gen));
      y.push_back(-u(gen));
    }
    clouds.push_back({x, y});
  }
  {
    std::vector<float> x, y;
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 7; ++j) {
        x.push_back(i * 10.0f);
        y.push_back(-j * 10.0f);
      }
    clouds.push_back({x, y});
  }
  for (const auto& [x, y] : clouds) {
    const std::int32_t n = static_cast<std::int32_t>(x.size());
    std::ostringstream console;
    Triangulation t = idtang(n, x.data(), y.data(), console);
    ASSERT_GT(t.triangle_count, 0) << console.str();
    // The 9 by 7 lattice has 28 of its 63 points on the border, which gives 2 * 63 - 28 - 2 = 96
    // triangles, two per cell.
    EXPECT_EQ(t.triangle_count, 2 * n - t.border_count - 2) << n;
    auto X = [&](std::int32_t p) { return static_cast<double>(x[p - 1]); };
    auto Y = [&](std::int32_t p) { return static_cast<double>(y[p - 1]); };
    double area = 0;
    for (std::int32_t k = 1; k <= t.triangle_count; ++k) {
      std::int32_t a = t.vertex(k, 0), b = t.vertex(k, 1), c = t.vertex(k, 2);
      // Twice the signed area of the triangle, positive when a, b, c run counterclockwise.
      double cross = (X(b) - X(a)) * (Y(c) - Y(a)) - (Y(b) - Y(a)) * (X(c) - X(a));
      EXPECT_GT(cross, 0) << "triangle " << k << " of " << n;
      area += cross / 2;
    }
    double hull_area = 0;
    for (std::int32_t s = 1; s <= t.border_count; ++s) {
      std::int32_t a = t.border_start(s), b = t.border_end(s);
      // The modulo leads from the last segment back to the first: with 4 segments, 4 % 4 + 1 = 1.
      EXPECT_EQ(b, t.border_start(s % t.border_count + 1));  // a closed chain
      std::set<std::int32_t> tri = {t.vertex(t.border_triangle(s), 0), t.vertex(t.border_triangle(s), 1),
                                    t.vertex(t.border_triangle(s), 2)};
      EXPECT_TRUE(tri.count(a) && tri.count(b)) << "segment " << s;
      // Shoelace term of this segment; over the closed counterclockwise chain the terms add up to
      // the enclosed area.
      hull_area += (X(a) * Y(b) - X(b) * Y(a)) / 2;
      for (std::int32_t p = 1; p <= n; ++p)  // every point on the left or on the segment
        EXPECT_GE((X(b) - X(a)) * (Y(p) - Y(a)) - (Y(b) - Y(a)) * (X(p) - X(a)), -1e-9);
    }
    EXPECT_NEAR(area, hull_area, 1e-6 * hull_area);  // the triangles cover the hull, no overlap
  }
}

}  // namespace
}  // namespace surfint
