#include "aqtrak32/tracking/velocities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace aqtrak::test {
namespace {

TEST(ExitTime, EachCaseOfTheFaceVelocitySigns) {
  const struct {
    double v_low, v_high, a;
    float x_low, x_high;
    double vp;
    float xp;
    double dt;
    int kind;
  } cases[] = {
      {2, 2, 0, 0, 10, 2, 4, 3, 1},                         // uniform, towards the high face
      {1, 3, 0.2, 0, 10, 1, 0, std::log(3.0) / 0.2, 0},      // accelerating
      {2, 0, -0.2, 0, 10, 1, 5, 1e100, 0},                   // stagnant high face
      {1, -1, -0.2, 0, 10, 0.5, 2.5, 1e100, 0},              // converging
      {0, 2, 0.2, 0, 10, 1, 5, std::log(2.0) / 0.2, 0},      // from a no-flow face
      {0, 0, 0, 0, 10, 0, 5, 1e100, 2},                      // no flow at either face
      {0, -1, -0.1, 0, 10, -0.5, 5, 1e100, 0},               // towards a no-flow face
      {-1, 1, 0.2, 0, 10, -0.5, 2.5, std::log(2.0) / 0.2, 0},  // diverging, leaving low
      {-1, 1, 0.2, 0, 10, 0.5, 7.5, std::log(2.0) / 0.2, 0},   // diverging, leaving high
      {-1, 1, 0.2, 0, 10, 0, 5, 1e100, 0},                   // on the divide
      {-2, 0, 0.2, 0, 10, -1, 5, std::log(2.0) / 0.2, 0},    // to the low face
      {-2, -2, 0, 0, 10, -2, 4, 2, 1},                       // uniform, towards the low face
      {-1, -3, -0.2, 0, 10, -2, 5, std::log(0.5) / -0.2, 0},
  };
  for (const auto& c : cases) {
    const ExitTime e = Compute_Exit_Time(c.v_low, c.v_high, c.a, c.x_low, c.x_high, c.vp, c.xp);
    EXPECT_DOUBLE_EQ(e.dt, c.dt) << c.v_low << " " << c.v_high << " " << c.vp;
    EXPECT_EQ(e.kind, c.kind) << c.v_low << " " << c.v_high << " " << c.vp;
  }
}

// A particle on its exit face whose velocity there rounds a hair beyond the
// face's own leaves at once, not a little before it got there.
TEST(ExitTime, AParticleOnItsExitFaceLeavesAtOnceWhateverTheRounding) {
  const struct {
    double v_low, v_high, vp;
  } cases[] = {
      {1, 3, 3 * (1 + 1e-15)},         // accelerating to the high face
      {0, 2, 2 * (1 + 1e-15)},         // from a no-flow face
      {-1, 1, 1 * (1 + 1e-15)},        // diverging, leaving high
      {-1, 1, -1 * (1 + 1e-15)},       // diverging, leaving low
      {-2, 0, -2 * (1 + 1e-15)},       // to the low face
      {-1, -3, -1 * (1 - 1e-15)},      // decelerating to the low face
      {-3e-6, -3.3e-6, -2.9999999999e-6},  // a position rounded to a float
  };
  for (const auto& c : cases) {
    const double a = (c.v_high - c.v_low) / 10;
    const ExitTime e = Compute_Exit_Time(c.v_low, c.v_high, a, 0, 10, c.vp, 0);
    EXPECT_GE(e.dt, 0) << c.v_low << " " << c.v_high << " " << c.vp;
    EXPECT_LT(e.dt, 1e-6) << c.v_low << " " << c.v_high << " " << c.vp;
  }
}

TEST(TimeStepBounds, StepsFollowTheMultiplier) {
  TimeDiscretization t;
  t.NPER = 2;
  t.PERLEN = {0, 10, 30};
  t.NSTP = {0, 2, 3};
  t.TSMULT = {0, 1, 2};
  const StepBounds equal = Compute_Time_Step_Bounds(t, 2, 1);
  EXPECT_DOUBLE_EQ(equal.start, 5);
  EXPECT_DOUBLE_EQ(equal.end, 10);
  t.TSMULT[1] = 2;
  const StepBounds first = Compute_Time_Step_Bounds(t, 1, 1);
  EXPECT_DOUBLE_EQ(first.end, 10.0 / 3);
  const StepBounds second = Compute_Time_Step_Bounds(t, 2, 1);
  EXPECT_DOUBLE_EQ(second.start, 10.0 / 3);
  EXPECT_DOUBLE_EQ(second.end, 10);
  // Period 2: steps of 30/7, 60/7, 120/7 after the first 10.
  const StepBounds last = Compute_Time_Step_Bounds(t, 3, 2);
  EXPECT_NEAR(last.start, 10 + 90.0 / 7, 1e-12);
  EXPECT_NEAR(last.end, 40, 1e-12);
}

class FaceVelocityTest : public ::testing::Test {
 protected:
  // 3 x 3 x 2 cells of 10 x 10 m, layers 10 m thick, porosity 0.25, all
  // active with valid heads.
  void SetUp() override {
    m.Record.NCOL = m.Record.NROW = 3;
    m.Record.NLAY = 2;
    Allocate_Cell_Arrays(m);
    m.DELR = {0, 10, 10, 10};
    m.DELC = {0, 10, 10, 10};
    Compute_Grid_Edges(m);
    for (int k = 1; k <= 2; ++k)
      for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
          if (i >= 1 && i <= 3 && j >= 1 && j <= 3) {
            m.IBOUND(j, i, k) = 1;
            m.TOP(j, i, k) = 20 - 10 * float(k - 1);
            m.BOT(j, i, k) = 10 - 10 * float(k - 1);
            m.POROSITY(j, i, k) = 0.25f;
            m.HEAD(j, i, k) = 15;
          }
        }
  }
  TrackModel m;
};

TEST_F(FaceVelocityTest, SideFacesCarryTheNeighbourFlowsOnly) {
  m.FLOW_RIGHT_FACE(1, 2, 1) = 25;  // into cell (2, 2)
  m.FLOW_RIGHT_FACE(2, 2, 1) = 50;
  m.FLOW_FRONT_FACE(2, 1, 1) = -25;
  m.FLOW_FRONT_FACE(2, 2, 1) = 75;
  const FaceVelocities v = Compute_Face_Velocities(m, 2, 2, 1);
  EXPECT_FLOAT_EQ(v.left, 25 / 0.25f / 10 / 10);
  EXPECT_FLOAT_EQ(v.right, 50 / 0.25f / 10 / 10);
  EXPECT_FLOAT_EQ(v.back, -1);
  EXPECT_FLOAT_EQ(v.front, 3);
  // A dry neighbour: no velocity on its side whatever the budget says.
  m.HEAD(3, 2, 1) = m.Settings.HDRY;
  EXPECT_EQ(Compute_Face_Velocities(m, 2, 2, 1).right, 0);
  // An inactive cell has no velocity at all.
  m.IBOUND(2, 2, 1) = 0;
  const FaceVelocities none = Compute_Face_Velocities(m, 2, 2, 1);
  EXPECT_EQ(none.left, 0);
  EXPECT_EQ(none.front, 0);
}

// A cell 20 m along its row and 4 m across: each side face's flow spreads
// over that face's width times the thickness, the vertical flows over the
// cell's area.
TEST_F(FaceVelocityTest, EachFaceOfARectangularCellTakesItsOwnWidth) {
  m.DELR[2] = 20;
  m.DELC[2] = 4;
  Compute_Grid_Edges(m);
  m.FLOW_RIGHT_FACE(1, 2, 1) = 25;
  m.FLOW_RIGHT_FACE(2, 2, 1) = 50;
  m.FLOW_FRONT_FACE(2, 1, 1) = -25;
  m.FLOW_FRONT_FACE(2, 2, 1) = 75;
  m.FLOW_LOWER_FACE(2, 2, 1) = 8;
  m.RECHARGE_FLOW(2, 2, 1) = 40;
  m.Flux.RechargeAssignment = 0;
  const FaceVelocities v = Compute_Face_Velocities(m, 2, 2, 1);
  EXPECT_FLOAT_EQ(v.left, 25 / 0.25f / 4 / 10);
  EXPECT_FLOAT_EQ(v.right, 50 / 0.25f / 4 / 10);
  EXPECT_FLOAT_EQ(v.back, -25 / 0.25f / 20 / 10);
  EXPECT_FLOAT_EQ(v.front, 75 / 0.25f / 20 / 10);
  EXPECT_FLOAT_EQ(v.top, -40 / 0.25f / 20 / 4);
  EXPECT_FLOAT_EQ(v.bottom, -8 / 0.25f / 20 / 4);
}

TEST_F(FaceVelocityTest, RechargeAndEvapotranspirationEnterTheirFaces) {
  m.RECHARGE_FLOW(2, 2, 2) = 50;
  m.ET_FLOW(2, 2, 2) = -10;
  const float area_n = 10 * 10 * 0.25f;
  // Under an active cell, the top face carries the flow from above only.
  m.FLOW_LOWER_FACE(2, 2, 1) = 5;
  EXPECT_FLOAT_EQ(Compute_Face_Velocities(m, 2, 2, 2).top, -5 / area_n);
  // Under an inactive cell the recharge and ET enter the top face...
  m.IBOUND(2, 2, 1) = 0;
  for (int assignment : {0, 2}) {
    m.Flux.RechargeAssignment = static_cast<std::int16_t>(assignment);
    EXPECT_FLOAT_EQ(Compute_Face_Velocities(m, 2, 2, 2).top, -(50 - 10) / area_n) << assignment;
  }
  // ... unless ET is a distributed sink, or recharge goes to the bottom.
  m.Flux.EtAssignment = 1;
  EXPECT_FLOAT_EQ(Compute_Face_Velocities(m, 2, 2, 2).top, -50 / area_n);
  m.Flux.RechargeAssignment = 3;
  EXPECT_FLOAT_EQ(Compute_Face_Velocities(m, 2, 2, 2).top, 0);
  m.Flux.RechargeAssignment = 2;
  m.RECHARGE_FLOW(2, 2, 2) = -50;
  const FaceVelocities v = Compute_Face_Velocities(m, 2, 2, 2);
  EXPECT_FLOAT_EQ(v.bottom, -50 / area_n);
  EXPECT_FLOAT_EQ(v.top, 0);
}

TEST_F(FaceVelocityTest, CellVelocitiesAndElevations) {
  m.FLOW_RIGHT_FACE(1, 1, 1) = 25;
  m.FLOW_RIGHT_FACE(2, 1, 1) = 75;
  Compute_Cell_Velocities(m, -1);
  EXPECT_FLOAT_EQ(m.VX(2, 1, 1), 2);
  EXPECT_FLOAT_EQ(m.MaxVelocity, 2);
  Compute_Cell_Velocities(m, 0);
  EXPECT_FLOAT_EQ(m.VX(2, 1, 1), 3);  // the right face
  // A one-layer model: no vertical velocity without recharge.
  m.Record.NLAY = 1;
  EXPECT_EQ(Compute_Face_Velocities(m, 2, 2, 1).bottom, 0);
  EXPECT_EQ(Compute_Face_Velocities(m, 2, 2, 1).top, 0);
  m.Record.NLAY = 2;

  m.LAYCON = {0, 1, 0};  // layer 1 unconfined: its water table is the head
  int k = 0;
  EXPECT_FLOAT_EQ(Compute_Particle_Elevation(m, 2, 2, k, 0.5f), 12.5f);
  EXPECT_EQ(k, 1);
  k = 5;
  EXPECT_FLOAT_EQ(Compute_Particle_Elevation(m, 2, 2, k, 0.5f), 5);
  EXPECT_EQ(k, 2);
  m.LAYCON = {0, 3, 0};
  m.HEAD(2, 2, 1) = 30;  // above the top: the top counts
  EXPECT_DOUBLE_EQ(Compute_Saturated_Thickness(m, 2, 2, 1), 10);
}

}  // namespace
}  // namespace aqtrak::test

namespace aqtrak::test {
namespace {

// The cell velocities of the whole grid are the face velocities of each
// cell, to the bit: every layer type, recharge and ET face, inactive,
// fixed-head and dry cells, cells of no thickness and of no porosity, both
// modes; a cell that does not take part keeps the velocity it had.
TEST(CellVelocities, EveryCellHasTheAverageOrTheFacesOfItsFaceVelocities) {
  TrackModel m;
  const int nc = 7, nr = 5, nl = 4;
  m.Record.NCOL = nc;
  m.Record.NROW = nr;
  m.Record.NLAY = nl;
  Allocate_Cell_Arrays(m);
  m.Settings.HNOFLO = 999.99f;
  m.Settings.HDRY = -888;
  unsigned seed = 7;
  const auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 8) % 10000) / 10000.0f;
  };
  for (int j = 1; j <= nc; ++j) m.DELR[j] = 5 + 20 * next();
  for (int i = 1; i <= nr; ++i) m.DELC[i] = 5 + 20 * next();
  for (int k = 1; k <= nl; ++k) m.LAYCON[k] = std::int16_t(k - 1);
  for (int k = 1; k <= nl; ++k)
    for (int i = 1; i <= nr; ++i)
      for (int j = 1; j <= nc; ++j) {
        const float u = next();
        m.IBOUND(j, i, k) = u < 0.1f ? 0 : u < 0.2f ? -1 : 1;
        m.TOP(j, i, k) = 50 - 10 * float(k - 1);
        m.BOT(j, i, k) = next() < 0.05f ? m.TOP(j, i, k) : 40 - 10 * float(k - 1);
        const float h = next();
        m.HEAD(j, i, k) = h < 0.05f ? 999.99f : h < 0.1f ? -888 : 30 + 25 * h;
        m.POROSITY(j, i, k) = next() < 0.05f ? 0 : 0.1f + 0.3f * next();
        m.FLOW_RIGHT_FACE(j, i, k) = next() - 0.4f;
        m.FLOW_FRONT_FACE(j, i, k) = next() - 0.6f;
        m.FLOW_LOWER_FACE(j, i, k) = 0.1f * (next() - 0.5f);
        m.RECHARGE_FLOW(j, i, k) = next() - 0.5f;
        m.ET_FLOW(j, i, k) = -0.2f * next();
        m.VX(j, i, k) = m.VY(j, i, k) = m.VZ(j, i, k) = 123;
      }
  for (int recharge_face = 0; recharge_face <= 3; ++recharge_face)
    for (int et_face : {0, 1})
      for (int mode : {-1, 0}) {
        SCOPED_TRACE("recharge face " + std::to_string(recharge_face) + ", ET face " + std::to_string(et_face) +
                     ", mode " + std::to_string(mode));
        m.Flux.RechargeAssignment = std::int16_t(recharge_face);
        m.Flux.EtAssignment = std::int16_t(et_face);
        const TrackModel before = m;
        Compute_Cell_Velocities(m, mode);
        float largest = -1e30f;
        int computed = 0;
        for (int k = 1; k <= nl; ++k)
          for (int i = 1; i <= nr; ++i)
            for (int j = 1; j <= nc; ++j) {
              float vx = before.VX(j, i, k), vy = before.VY(j, i, k), vz = before.VZ(j, i, k);
              if (m.IBOUND(j, i, k) > 0 && Head_Is_Valid(m, j, i, k)) {
                const FaceVelocities f = Compute_Face_Velocities(m, j, i, k);
                vx = mode != 0 ? (f.left + f.right) / 2 : f.right;
                vy = mode != 0 ? (f.back + f.front) / 2 : f.front;
                vz = mode != 0 ? (f.bottom + f.top) / 2 : f.bottom;
                largest = std::max(largest, std::sqrt(vx * vx + vy * vy + vz * vz));
                ++computed;
              }
              EXPECT_EQ(std::bit_cast<std::uint32_t>(m.VX(j, i, k)), std::bit_cast<std::uint32_t>(vx));
              EXPECT_EQ(std::bit_cast<std::uint32_t>(m.VY(j, i, k)), std::bit_cast<std::uint32_t>(vy));
              EXPECT_EQ(std::bit_cast<std::uint32_t>(m.VZ(j, i, k)), std::bit_cast<std::uint32_t>(vz));
            }
        EXPECT_GT(computed, nc * nr * nl / 2);
        EXPECT_EQ(m.MaxVelocity, largest);
      }
}

}  // namespace
}  // namespace aqtrak::test
