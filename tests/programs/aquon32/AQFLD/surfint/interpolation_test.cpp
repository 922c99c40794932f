#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "aquon32/AQFLD/surfint/bivariate.h"

namespace surfint {
namespace {

struct Cloud {
  std::vector<float> x, y, z;
  std::int32_t n() const { return static_cast<std::int32_t>(x.size()); }
};

template <class F>
Cloud random_cloud(int n, unsigned seed, F surface) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(0, 100);
  Cloud c;
  for (int k = 0; k < n; ++k) {
    c.x.push_back(u(gen));
    c.y.push_back(-u(gen));
    c.z.push_back(static_cast<float>(surface(c.x.back(), c.y.back())));
  }
  return c;
}

// Interpolation set up by a mode-1 call at (x0, y0).
struct FirstCall {
  std::ostringstream console;
  Bivariate biv{console};
  bool ok = false;
  FirstCall(const Cloud& c, std::int32_t ncp, std::int32_t method, std::int32_t per_sector) {
    float x0 = 50, y0 = -50, z0 = 0;
    ok = biv.idbvip(1, ncp, c.n(), c.x.data(), c.y.data(), c.z.data(), 1, &x0, &y0, &z0, method, per_sector);
  }
};

TEST(PointLocation, SharedEdgesAndOutsideRegions) {
  const float x[] = {0, 1, 1, 0}, y[] = {0, 0, 1, 1};
  std::ostringstream console;
  Triangulation t = idtang(4, x, y, console);
  PointLocator loc(t, x, y, 4);
  struct Case {
    float x, y;
    std::int32_t region;
  } cases[] = {
      {0.5f, 0.5f, 1},               // on the diagonal shared by triangles 1 and 2
      {0.2f, 0.7f, 2},               // inside triangle 2
      {-1, 0.5f, 4 * 6 + 4},         // the strip beyond the left side, segment 4
      {2, 2, 2 * 6 + 3},             // the wedge beyond corner 3, between segments 2 and 3
      {0.5f, -3, 1 * 6 + 1},         // the strip below the bottom, segment 1
      {-1, -1, 4 * 6 + 1},           // the wedge beyond corner 1
  };
  for (const Case& c : cases) EXPECT_EQ(loc.locate(c.x, c.y, false), c.region) << c.x << "," << c.y;
  // With the previous result consulted, the shared edge goes to triangle 2
  // when the point before lay in it.
  EXPECT_EQ(loc.locate(0.2f, 0.7f, true), 2);
  EXPECT_EQ(loc.locate(0.5f, 0.5f, true), 2);
}

TEST(Interpolation, DataOnAPlaneAreReproducedEverywhere) {
  auto plane = [](double x, double y) { return 2 * x - 3 * y + 5; };
  const Cloud c = random_cloud(60, 1, plane);
  for (auto [ncp, method, per_sector] : {std::tuple{6, 1, 6}, {8, 2, 2}, {8, 3, 1}}) {
    FirstCall s(c, ncp, method, per_sector);
    ASSERT_TRUE(s.ok) << s.console.str();
    const auto& pd = s.biv.derivatives();
    for (std::int32_t i = 0; i < c.n(); ++i) {
      EXPECT_NEAR(pd[5 * i], 2, 1e-4);
      EXPECT_NEAR(pd[5 * i + 1], -3, 1e-4);
      EXPECT_NEAR(pd[5 * i + 2], 0, 1e-5);
    }
    const Triangulation& t = s.biv.triangulation();
    PointLocator loc(t, c.x.data(), c.y.data(), c.n());
    int inside = 0, strips = 0, wedges = 0;
    for (int i = -20; i <= 120; i += 4)
      for (int j = -20; j <= 120; j += 4) {
        float x = static_cast<float>(i), y = static_cast<float>(-j);
        std::int32_t r = loc.locate(x, y, false);
        Region reg = decode_region(t, r);
        (reg.segment == 0 ? inside : reg.segment == reg.next ? strips : wedges)++;
        EXPECT_NEAR(s.biv.value_at(x, y), plane(x, y), 2e-4 * std::fabs(plane(x, y)) + 1e-3) << x << "," << y;
      }
    EXPECT_GT(inside, 0);
    EXPECT_GT(strips, 0);
    EXPECT_GT(wedges, 0);
  }
}

TEST(Interpolation, VertexValuesAndBorderContinuity) {
  auto wavy = [](double x, double y) { return 10 * std::sin(x / 20) * std::cos(y / 30) + 0.01 * x * y; };
  const Cloud c = random_cloud(80, 2, wavy);
  FirstCall s(c, 8, 2, 2);
  ASSERT_TRUE(s.ok) << s.console.str();
  for (std::int32_t i = 0; i < c.n(); ++i)
    EXPECT_NEAR(s.biv.value_at(c.x[i], c.y[i]), c.z[i], 1e-4 * (1 + std::fabs(c.z[i]))) << i;

  // Along each border segment the triangle's polynomial and the strip's agree.
  const Triangulation& t = s.biv.triangulation();
  QuinticEvaluator eval(t, c.x.data(), c.y.data(), c.z.data(), s.biv.derivatives());
  const std::int32_t k = t.triangle_count + t.border_count;
  for (std::int32_t seg = 1; seg <= t.border_count; ++seg) {
    const std::int32_t a = t.border_start(seg) - 1, b = t.border_end(seg) - 1;
    for (double f : {0.2, 0.5, 0.9}) {
      float x = static_cast<float>(c.x[a] + f * (c.x[b] - c.x[a]));
      float y = static_cast<float>(c.y[a] + f * (c.y[b] - c.y[a]));
      float from_triangle = eval.idptip(t.border_triangle(seg), x, y);
      float from_strip = eval.idptip(seg * k + seg, x, y);
      EXPECT_NEAR(from_triangle, from_strip, 1e-3 * (1 + std::fabs(from_triangle))) << "segment " << seg;
    }
  }
}

TEST(Bivariate, LaterModesReuseTheTablesWithNewValuesOrPoints) {
  auto wavy = [](double x, double y) { return 5 + std::sin(x / 15) + 0.02 * y; };
  Cloud c = random_cloud(30, 6, wavy);
  std::ostringstream console;
  Bivariate biv(console);
  const float xi[] = {10, 50, 120}, yi[] = {-10, -50, 20};
  float z1[3] = {}, z2[3] = {}, z3[3] = {};
  ASSERT_TRUE(biv.idbvip(1, 5, c.n(), c.x.data(), c.y.data(), c.z.data(), 3, xi, yi, z1, 1, 5));
  // Mode 3: same points, values doubled: derivatives and coefficients follow.
  std::vector<float> doubled;
  for (float z : c.z) doubled.push_back(2 * z);
  ASSERT_TRUE(biv.idbvip(3, 5, c.n(), c.x.data(), c.y.data(), doubled.data(), 3, xi, yi, z2, 1, 5));
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(z2[k], 2 * z1[k], 1e-5 * std::fabs(z1[k]));
  // Mode 2: new output points with the same tables; a point per call gives
  // what value_at gives.
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(biv.idbvip(2, 5, c.n(), c.x.data(), c.y.data(), doubled.data(), 1, &xi[k], &yi[k], &z3[k], 1, 5));
    EXPECT_EQ(z3[k], biv.value_at(xi[k], yi[k]));
  }
  // Mode 3 after a mode-2 call of one point refuses three points.
  float unused[3] = {};
  EXPECT_FALSE(biv.idbvip(3, 5, c.n(), c.x.data(), c.y.data(), c.z.data(), 3, xi, yi, unused, 1, 5));
  EXPECT_NE(console.str().find("   MD =   3          NCP =     5          NDP =    30          NIP =     3"),
            std::string::npos)
      << console.str();
}

TEST(Bivariate, RefusedInputsAreReportedInTheirLayout) {
  const Cloud three = random_cloud(3, 5, [](double, double) { return 1.0; });
  std::ostringstream console;
  Bivariate biv(console);
  float x = 1, y = 1, z = 7;
  EXPECT_FALSE(biv.idbvip(1, 3, 3, three.x.data(), three.y.data(), three.z.data(), 1, &x, &y, &z, 1, 3));
  EXPECT_EQ(z, 7.0f);
  EXPECT_EQ(console.str(),
            "\n ***   IMPROPER INPUT PARAMETER VALUE(S).\n"
            "   MD =   1          NCP =     3          NDP =     3          NIP =     1\n"
            " ERROR DETECTED IN ROUTINE   IDBVIP\n\n");
  // Four points with three closest points each are accepted.
  const float x4[] = {0, 10, 10, 0}, y4[] = {0, 0, -10, -10}, z4[] = {1, 2, 3, 4};
  std::ostringstream ok_console;
  Bivariate ok(ok_console);
  EXPECT_TRUE(ok.idbvip(1, 3, 4, x4, y4, z4, 1, &x, &y, &z, 1, 3)) << ok_console.str();
  // A later call with another NCP is refused.
  EXPECT_FALSE(ok.idbvip(2, 2, 4, x4, y4, z4, 1, &x, &y, &z, 1, 2));
}

}  // namespace
}  // namespace surfint
