#include "aquon32/AQFLD/kriging/kriging.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "programs/aquon32/AQFLD/engine_common/engine_fixture.h"

namespace kriging {
namespace {

using engine_test::points;

engine::DataPoints random_points(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(0, 1000);
  engine::DataPoints p;
  for (int k = 0; k < n; ++k) {
    p.x.push_back(u(gen));
    p.y.push_back(-u(gen));
    p.z.push_back(u(gen) / 10);
  }
  p.n = n;
  return p;
}

engine::EngineSettings settings(std::int32_t per_sector, std::int32_t method, std::int32_t model, float slope = 1,
                                float w = 1, float a = 100, float co = 0) {
  engine::EngineSettings s;
  s.data_per_sector = per_sector;
  s.search_method = method;
  s.variogram_model = model;
  s.slope = slope;
  s.power_w = w;
  s.correlation_length = a;
  s.nugget = co;
  return s;
}

TEST(Cmean, MeanAndSampleVariance) {
  const float four[] = {1, 2, 3, 4};
  EXPECT_EQ(cmean(4, four).mean, 2.5f);
  EXPECT_EQ(cmean(4, four).variance, static_cast<float>(5.0 / 3));
  const float one[] = {7};
  EXPECT_EQ(cmean(1, one).mean, 7.0f);
  EXPECT_EQ(cmean(1, one).variance, 0.0f);  // no division by n - 1 = 0
}

TEST(PlanKriging, NeighbourCountBySearchMethod) {
  const engine::DataPoints hundred = random_points(100, 1), ten = random_points(10, 2);
  struct Case {
    const char* name;
    const engine::DataPoints* pts;
    engine::EngineSettings s;
    bool valid;
    std::int32_t m;
  } cases[] = {
      {"simple search capped at 30", &hundred, settings(40, 1, 0), true, 30},
      {"method 4 is not capped", &hundred, settings(40, 4, 0), true, 40},
      {"quadrant: 4 per sector", &hundred, settings(7, 2, 0), true, 28},
      {"octant: 8 per sector", &hundred, settings(3, 3, 0), true, 24},
      {"fewer points than asked", &ten, settings(30, 1, 2), true, 10},
      {"fewer points, octant", &ten, settings(3, 3, 2), true, 10},
      {"unknown search method", &hundred, settings(3, 5, 0), false, 0},
      {"unknown variogram model", &hundred, settings(3, 1, 5), false, 0},
      {"no data per sector", &hundred, settings(0, 1, 0), false, 0},
  };
  for (const Case& c : cases) {
    KrigingPlan plan = plan_kriging(c.s, *c.pts);
    EXPECT_EQ(plan.valid, c.valid) << c.name;
    EXPECT_EQ(plan.m, c.m) << c.name;
    EXPECT_EQ(plan.invalid_reason.empty(), c.valid) << c.name;
  }
  EXPECT_EQ(plan_kriging(settings(40, 1, 0), hundred).per_sector, 30);
  // More neighbours than the system holds: refused, never overrun.
  EXPECT_THROW(plan_kriging(settings(13, 2, 0), hundred), engine::InputError);
  EXPECT_THROW(plan_kriging(settings(7, 3, 0), hundred), engine::InputError);
  EXPECT_THROW(plan_kriging(settings(51, 4, 0), hundred), engine::InputError);
}

TEST(Variogram, ValuesOfTheFiveModels) {
  auto v = [](std::int32_t model, float slope, float w, float a, float co, float c) {
    Variogram g;
    g.model = model;
    g.slope = slope;
    g.w = w;
    g.a = a;
    g.co = co;
    g.c = c;
    return g;
  };
  auto value = [](const Variogram& g, float h) { return variogram_value(g, h, static_cast<double>(h) * h); };
  struct Case {
    const char* name;
    Variogram g;
    float h;
    double expected;
  } cases[] = {
      {"power: linear with w = 1", v(0, 2, 1, 0, 0.5f, 0), 3, 6.5},
      {"power: w = 0 gives Co + slope", v(0, 2, 0, 0, 0.5f, 0), 3, 2.5},
      {"power: w = 0 at h = 0 too", v(0, 2, 0, 0, 0.5f, 0), 0, 2.5},
      {"power: w = 1.5", v(0, 1, 1.5f, 0, 0, 0), 4, 8},
      {"power: h = 0 gives Co", v(0, 2, 1.5f, 0, 0.5f, 0), 0, 0.5},
      {"log: factor 3", v(1, 1, 0, 0, 1, 0), std::exp(1.0f), 1 + 3 * static_cast<double>(std::log(std::exp(1.0f)))},
      {"log: below Co under h = 1", v(1, 1, 0, 0, 1, 0), 0.5f, 1 + 3 * static_cast<double>(std::log(0.5f))},
      {"spherical: inside the range", v(2, 0, 0, 10, 1, 4), 5, 1 + 4 * (0.75 - 0.0625)},
      {"spherical: h = a", v(2, 0, 0, 10, 1, 4), 10, 5},
      {"spherical: beyond a", v(2, 0, 0, 10, 1, 4), 20, 5},
      {"spherical: a = 0", v(2, 0, 0, 0, 1, 4), 0.001f, 5},
      {"spherical: negative a", v(2, 0, 0, -5, 1, 4), 0.001f, 5},
      {"gaussian: a = 0", v(3, 0, 0, 0, 1, 4), 3, 5},
      {"gaussian: exp(-h^2/a^2)", v(3, 0, 0, 10, 1, 4), 10, 1 + 4 * (1 - static_cast<double>(std::exp(-1.0f)))},
      {"exponential: a = 0", v(4, 0, 0, 0, 1, 4), 3, 5},
      {"exponential: exp(-h/a)", v(4, 0, 0, 10, 1, 4), 20, 1 + 4 * (1 - static_cast<double>(std::exp(-2.0f)))},
      {"gaussian, exponential, spherical at h = 0: Co", v(3, 0, 0, 10, 1, 4), 0, 1},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(value(c.g, c.h), static_cast<float>(c.expected)) << c.name;
  EXPECT_EQ(value(v(4, 0, 0, 10, 1, 4), 0), 1.0f);
  EXPECT_EQ(value(v(2, 0, 0, 10, 1, 4), 0), 1.0f);
  EXPECT_EQ(value(v(1, 1, 0, 0, 1, 0), 0), -std::numeric_limits<float>::infinity());
}

TEST(KrigingSystem, StructureOfTheMatrixAndRightHandSide) {
  const float x[] = {0, 10, 0, 7}, y[] = {0, 0, -10, -7};
  Variogram g;
  g.model = spherical;
  g.a = 50;
  g.co = 0.5f;
  g.c = 2;
  KrigingSystem s;
  fill_system(g, 4, x, y, 3, -2, s);
  ASSERT_EQ(s.n, 5);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.at(i, i), 0.0f);
    EXPECT_EQ(s.at(i, 4), 1.0f);
    EXPECT_EQ(s.at(4, i), 1.0f);
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(s.at(i, j), s.at(j, i));
      if (i != j) {
        EXPECT_GT(s.at(i, j), 0.5f);
      }
    }
    EXPECT_GT(s.b[i], 0.5f);
  }
  EXPECT_EQ(s.at(4, 4), 0.0f);
  EXPECT_EQ(s.b[4], 1.0f);
  EXPECT_EQ(s.at(0, 1), variogram_value(g, 10, 100));

  // The solution honours the system: weights sum to 1, and each row holds.
  KrigingSystem copy = s;
  ASSERT_TRUE(gausey(s));
  double sum = 0;
  for (int i = 0; i < 4; ++i) sum += s.w[i];
  EXPECT_NEAR(sum, 1.0, 1e-6);
  for (int i = 0; i < 5; ++i) {
    double row = 0;
    for (int j = 0; j < 5; ++j) row += static_cast<double>(copy.at(i, j)) * s.w[j];
    EXPECT_NEAR(row, copy.b[i], 1e-5) << i;
  }
}

TEST(Gausey, ZeroPivotsAreExchangedAndASingularSystemIsRefused) {
  // [0 1; 1 0] w = [3, 1]: row 1 is exchanged with row 2 first.
  KrigingSystem s;
  s.n = 2;
  s.at(0, 0) = 0;
  s.at(0, 1) = 1;
  s.at(1, 0) = 1;
  s.at(1, 1) = 0;
  s.b[0] = 3;
  s.b[1] = 1;
  ASSERT_TRUE(gausey(s));
  EXPECT_EQ(s.w[0], 1.0f);
  EXPECT_EQ(s.w[1], 3.0f);
  EXPECT_EQ(s.at(0, 0), 1.0f);  // the rows were exchanged
  EXPECT_EQ(s.b[0], 1.0f);

  // All variogram values zero: the zero pivot of the last neighbour has
  // nothing below it.
  KrigingSystem z;
  Variogram g;  // power model, slope 0, Co 0
  const float x[] = {0, 1, 2}, y[] = {0, 0, 0};
  fill_system(g, 3, x, y, 5, 5, z);
  EXPECT_FALSE(gausey(z));
}

TEST(KrigeNode, EstimatesAtNodes) {
  const engine::DataPoints one = points({{10, -10, 4.5f}});
  for (std::int32_t model : {0, 1, 2, 3, 4}) {
    KrigingPlan plan = plan_kriging(settings(8, 1, model, 1, 1.5f, 100, 0.2f), one);
    KrigingWork work(one.n);
    for (float xn : {0.0f, 10.0f, 123.0f}) {
      float value = 0;
      NodeResult r = krige_node(plan, one, xn, -55, value, work);
      EXPECT_EQ(r, NodeResult::kriged) << model;
      EXPECT_EQ(value, 4.5f) << "one point gives its value, model " << model;
    }
  }

  // Spherical with a = 0: every weight 1/m, the mean of the neighbours.
  const engine::DataPoints four = points({{0, 0, 1}, {10, 0, 2}, {0, -10, 3}, {10, -10, 6}});
  KrigingPlan flat = plan_kriging(settings(4, 1, 2, 0, 0, 0, 0.5f), four);
  KrigingWork work(four.n);
  float value = 0;
  EXPECT_EQ(krige_node(flat, four, 3, -4, value, work), NodeResult::kriged);
  EXPECT_FLOAT_EQ(value, 3.0f);

  // Exact hits: the first point in file order within 0.00001 in x and y.
  const engine::DataPoints close = points({{5, 5, 1}, {1.000004f, 2, 7}, {1, 2.000001f, 8}});
  KrigingPlan plan = plan_kriging(settings(3, 1, 0), close);
  KrigingWork w3(close.n);
  EXPECT_EQ(krige_node(plan, close, 1, 2, value, w3), NodeResult::exact_hit);
  EXPECT_EQ(value, 7.0f);
  // a difference of exactly the 32-bit value of 0.00001 is no hit
  const engine::DataPoints edge = points({{0.00001f, 0, 7}, {5, 0, 1}});
  KrigingWork w2(edge.n);
  EXPECT_EQ(krige_node(plan_kriging(settings(2, 1, 0), edge), edge, 0, 0, value, w2), NodeResult::kriged);

  // Equal values with the spherical model and no nugget: C = 0, every
  // variogram value 0, a singular system: the node gets the neighbours' mean.
  const engine::DataPoints equal = points({{0, 0, 2}, {10, 0, 2}, {0, -10, 2}});
  KrigingWork w4(equal.n);
  EXPECT_EQ(krige_node(plan_kriging(settings(3, 1, 2, 0, 0, 50, 0), equal), equal, 4, -4, value, w4),
            NodeResult::neighbour_mean);
  EXPECT_EQ(value, 2.0f);

  // The logarithmic model has no finite value for two neighbours at one
  // position: the node gets the neighbours' mean, never NaN.
  const engine::DataPoints twice = points({{0, 0, 1}, {0, 0, 2}, {10, 0, 6}});
  KrigingWork w5(twice.n);
  EXPECT_EQ(krige_node(plan_kriging(settings(3, 1, 1, 1, 0, 0, 0.1f), twice), twice, 4, -4, value, w5),
            NodeResult::neighbour_mean);
  EXPECT_EQ(value, 3.0f);

  // An unknown model computes nothing, but an exact hit still counts.
  KrigingPlan bad = plan_kriging(settings(3, 1, 9), four);
  EXPECT_EQ(krige_node(bad, four, 3, -3, value, work), NodeResult::not_computed);
  EXPECT_EQ(krige_node(bad, four, 10, 0, value, work), NodeResult::exact_hit);
}

TEST(KrigeNode, QuadrantSearchFillsUpFromTheNearestRemainingPoints) {
  // All points north-east of the node: 2 from quadrant 1, then the nearest
  // others until 8 neighbours, in order of distance.
  engine::DataPoints pts;
  for (int k = 1; k <= 12; ++k) {
    pts.x.push_back(static_cast<float>(k));
    pts.y.push_back(static_cast<float>(k) * 0.5f + 0.25f);
    pts.z.push_back(static_cast<float>(k));
  }
  pts.n = 12;
  KrigingPlan plan = plan_kriging(settings(2, 2, 0), pts);
  ASSERT_EQ(plan.m, 8);
  for (bool full : {false, true}) {
    KrigingWork work(pts.n);
    work.use_full_sort = full;
    float value = 0;
    krige_node(plan, pts, 0, 0, value, work);
    EXPECT_EQ(work.taken, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  }
  // Two points in each quadrant and far ones: the quadrants' nearest first.
  const engine::DataPoints around = points({{1, 1, 1}, {-1, 1.5f, 2}, {-2, -2, 3}, {2.5f, -0.5f, 4},
                                            {1.2f, 1.2f, 5}, {30, 30, 6}, {0.3f, 0.2f, 7}});
  KrigingPlan one_each = plan_kriging(settings(1, 2, 0), around);
  KrigingWork work(around.n);
  float value = 0;
  krige_node(one_each, around, 0, 0, value, work);
  EXPECT_EQ(work.taken, (std::vector<std::int32_t>{6, 1, 3, 2}));
}

// The partial neighbour selection and the buckets must give the full sort's
// values bit for bit, on scattered data and on a lattice where distances tie
// (and nodes fall on data points).
TEST(KrigeNode, FastSelectionGivesTheFullSortsValues) {
  engine::DataPoints lattice;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      lattice.x.push_back(i * 9.0f);
      lattice.y.push_back(-j * 9.0f);
      lattice.z.push_back(static_cast<float>((i * 5 + j * 3) % 7));
    }
  lattice.n = 144;
  const engine::DataPoints scattered = random_points(250, 9);
  for (const engine::DataPoints* pts : {&scattered, static_cast<const engine::DataPoints*>(&lattice)})
    for (auto [ns, method] : {std::pair{8, 1}, {2, 2}, {1, 3}, {5, 2}})
      for (std::int32_t model : {0, 2, 3, 4}) {
        KrigingPlan plan = plan_kriging(settings(ns, method, model, 1, 1.2f, 60, 0.1f), *pts);
        KrigingWork fast(pts->n), full(pts->n), buckets(*pts);
        full.use_full_sort = true;
        for (int i = -2; i < 25; ++i)
          for (int j = -2; j < 25; ++j) {
            float xn = i * 4.5f, yn = -j * 4.5f, a = 0, b = 0, c = 0;
            NodeResult ra = krige_node(plan, *pts, xn, yn, a, fast);
            NodeResult rb = krige_node(plan, *pts, xn, yn, b, full);
            NodeResult rc = krige_node(plan, *pts, xn, yn, c, buckets);
            ASSERT_EQ(a, b) << "method " << method << " model " << model << " at " << xn << "," << yn;
            ASSERT_EQ(c, b) << "buckets: method " << method << " model " << model << " at " << xn << "," << yn;
            ASSERT_EQ(ra, rb);
            ASSERT_EQ(rc, rb);
          }
      }
}

}  // namespace
}  // namespace kriging

namespace kriging {
namespace {

// Ordinary kriging by an established implementation (gstat) with the same
// variogram and the same number of nearest neighbours.
TEST(KrigeNode, AgreesWithAnEstablishedOrdinaryKriging) {
  const engine::DataPoints pts = engine::read_data_points(engine_test::reference_path("points.dat"));
  ASSERT_EQ(pts.n, 80);
  // 32-bit systems against double precision: a few parts in a million, more
  // for the badly conditioned Gaussian model.
  struct Case {
    const char* name;
    engine::EngineSettings s;
    double tolerance;
  } cases[] = {
      {"sph_n12", settings(12, 1, spherical, 0, 0, 300, 0.5f), 2e-6},
      {"exp_n10", settings(10, 1, exponential, 0, 0, 150, 0), 2e-6},
      {"gau_n8", settings(8, 1, gaussian, 0, 0, 200, 0.1f), 1e-5},
      {"pow_n10", settings(10, 1, power, 0.8f, 1.5f, 0, 0.2f), 2e-6},
  };
  for (const Case& c : cases) {
    const auto reference = engine_test::reference_predictions(c.name);
    ASSERT_EQ(reference.size(), 63u) << c.name;
    KrigingPlan plan = plan_kriging(c.s, pts);
    KrigingWork work(pts.n);
    for (const auto& r : reference) {
      float value = 0;
      ASSERT_EQ(krige_node(plan, pts, r.x, r.y, value, work), NodeResult::kriged);
      EXPECT_NEAR(value, r.value, c.tolerance * std::fabs(r.value)) << c.name << " at " << r.x << "," << r.y;
    }
  }
}

}  // namespace
}  // namespace kriging
