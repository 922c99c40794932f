#include "aqtrak32/tracking/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <numbers>

#include <optional>
#include <set>
#include <sstream>

#include "aqtrak32/tracking/model_import.h"
#include "aqtrak32/tracking/model_open.h"
#include "aqtrak32/tracking/particle_file.h"
#include "programs/aqtrak32/tracking/track_fixture.h"

namespace aqtrak::test {
namespace {

// Records what a run draws and writes.
struct RecordingView : TrackingView {
  struct Record {
    int number, j, i, k;
    float x, y, z, local_z;
    double time;
  };
  std::vector<std::array<float, 4>> plan;
  std::vector<Record> records;
  int plan_marks = 0, section_marks = 0;
  std::vector<int> mark_directions;
  void plan_line(float x1, float y1, float x2, float y2, std::int32_t) override { plan.push_back({x1, y1, x2, y2}); }
  void plan_time_mark(float, float, float, float, float, float, std::int32_t, int direction) override {
    ++plan_marks;
    mark_directions.push_back(direction);
  }
  void section_time_mark(float, float, float, std::int32_t) override { ++section_marks; }
  void pathline_record(int number, float x, float y, float z, float local_z, double time, int j, int i, int k,
                       std::int32_t) override {
    records.push_back({number, j, i, k, x, y, z, local_z, time});
  }
  void pen(std::int32_t, int) override {}
  void xz_line(float, float, float, float, std::int32_t) override {}
  void yz_line(float, float, float, float, std::int32_t) override {}
  bool stop_requested() override { return false; }
};

class TrackingTest : public TrackFixture {
 protected:
  // nc x nr x nl cells of size cell x cell, 1 thick (the bottom of the
  // lowest layer at 0), porosity n, every cell active with its head in the
  // middle of the cell, flows loaded.
  void grid(int nc, int nr, float cell, float n = 0.25f, int nl = 1) {
    TrackModel& m = Track;
    m.Record.NCOL = std::int16_t(nc);
    m.Record.NROW = std::int16_t(nr);
    m.Record.NLAY = std::int16_t(nl);
    Allocate_Cell_Arrays(m);
    m.DELR.assign(std::size_t(nc + 1), cell);
    m.DELC.assign(std::size_t(nr + 1), cell);
    Compute_Grid_Edges(m);
    for (int k = 1; k <= nl; ++k)
      for (int i = 1; i <= nr; ++i)
        for (int j = 1; j <= nc; ++j) {
          m.IBOUND(j, i, k) = 1;
          m.TOP(j, i, k) = float(nl - k + 1);
          m.BOT(j, i, k) = float(nl - k);
          m.POROSITY(j, i, k) = n;
          m.HEAD(j, i, k) = float(nl - k) + 0.5f;
        }
    m.OpenModelPath = "model.aq5";
    m.FlowsLoaded = true;
    m.Time.StepLength = 1e9;
    m.Time.MaxSteps = 100;
    Tracked = ParticleSet{};
  }
  ParticleRecord& particle(int j, int i, float x, float y, float z = 0.5f) {
    ParticleRecord p;
    p.J = std::int16_t(j);
    p.I = std::int16_t(i);
    p.K = 1;
    p.X = x;
    p.Y = y;
    p.Z = z;
    p.START_ELEV = z;
    Tracked.Particles.push_back(p);
    Reset_Particle_Positions(Tracked);
    return Tracked.Particles.back();
  }
  bool run(TrackAction action, RecordingView& view, TrackMode mode = TrackMode::Interactive) {
    return Track_Particles(Track, Tracked, action, mode, view);
  }
};

TEST_F(TrackingTest, UniformFlowMatchesTheClosedForm) {
  // Flow of 0.5 through every column face: pore velocity 0.5 / (0.25 * 10 * 1)
  // = 0.2 from column 2 on (no flow enters column 1 through the grid's edge).
  grid(10, 1, 10);
  for (int j = 1; j < 10; ++j) Track.FLOW_RIGHT_FACE(j, 1, 1) = 0.5f;
  Track.IBOUND(10, 1, 1) = -1;  // a fixed-head column stops the particles
  particle(2, 1, 0.25f, 0.5f);
  RecordingView view;
  ASSERT_TRUE(run(TrackAction::Forward, view));
  const ParticleRecord& p = Tracked.Particles[0];
  // Each of the 7 cells it crosses before column 10 takes it in 0.0005 of
  // its width (5 mm) past the face.
  const double v = 0.5 / (0.25 * 10 * 1), way = 90 - 12.5 - 7 * 0.005;
  EXPECT_NEAR(p.FWD_TIME, way / v, 1e-6 * way / v);
  EXPECT_EQ(p.FWD_J, 10);
  EXPECT_FLOAT_EQ(p.FWD_X, 0.0005f);
  EXPECT_TRUE(p.FWD_STOPPED);
  // The path runs straight along the row's middle, one piece a cell.
  ASSERT_EQ(view.plan.size(), 8u);
  for (const auto& s : view.plan) {
    EXPECT_FLOAT_EQ(s[1], 5);
    EXPECT_FLOAT_EQ(s[3], 5);
  }
  EXPECT_NEAR(view.plan.back()[2], 90, 1e-4);

  // Backward against the flow into column 1, where the speed falls to 0 at
  // the grid's edge: the particle stops on entering it, 2.5 m back.
  RecordingView back;
  ASSERT_TRUE(run(TrackAction::Backward, back));
  EXPECT_EQ(p.BWD_J, 1);
  EXPECT_FLOAT_EQ(p.BWD_X, 0.9995f);
  EXPECT_TRUE(p.BWD_STOPPED);
  EXPECT_NEAR(p.BWD_TIME, 2.5 / v, 1e-6 * 2.5 / v);
  EXPECT_EQ(p.FWD_J, 10);  // forward end kept
}

// A particle on a face, or nearer to it than 0.0005 of the cell, is first
// moved 0.0005 of the cell inside: the path and its time start there.
TEST_F(TrackingTest, AParticleOnAFaceStartsHalfAThousandthInsideItsCell) {
  const struct {
    float x, inside;
  } cases[] = {{0, 0.0005f}, {0.0001f, 0.0005f}, {1, 0.9995f}, {0.9999f, 0.9995f}, {0.25f, 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    grid(10, 1, 10);
    for (int j = 1; j < 10; ++j) Track.FLOW_RIGHT_FACE(j, 1, 1) = 0.5f;  // v = 0.2
    Track.IBOUND(10, 1, 1) = -1;
    particle(2, 1, c.x, 0.5f);
    RecordingView view;
    ASSERT_TRUE(run(TrackAction::Forward, view));
    const double way = 90 - (10 + 10.0 * c.inside) - 7 * 0.005;
    EXPECT_NEAR(Tracked.Particles[0].FWD_TIME, way / 0.2, 1e-6 * way / 0.2);
    ASSERT_FALSE(view.plan.empty());
    EXPECT_NEAR(view.plan.front()[0], 10 + 10 * c.inside, 1e-5);
  }
}

TEST_F(TrackingTest, ARunStopsAtMaxStepsTimesTheStepLength) {
  grid(50, 1, 10);
  for (int j = 1; j < 50; ++j) Track.FLOW_RIGHT_FACE(j, 1, 1) = 0.025f;  // v = 0.01
  Track.Time.StepLength = 1;
  Track.Time.MaxSteps = 100;
  particle(2, 1, 0.5f, 0.5f);
  RecordingView view;
  ASSERT_TRUE(run(TrackAction::Forward, view));
  const ParticleRecord& p = Tracked.Particles[0];
  EXPECT_DOUBLE_EQ(p.FWD_TIME, 100);
  EXPECT_DOUBLE_EQ(p.FWD_LIMIT, 100);
  EXPECT_FALSE(p.FWD_STOPPED);
  EXPECT_NEAR(Track.X_EDGE[p.FWD_J - 1] + p.FWD_X * 10, 15 + 100 * 0.01, 1e-4);
  // One piece per step length: the run cut the path at every multiple.
  EXPECT_EQ(view.plan.size(), 100u);
  ASSERT_TRUE(run(TrackAction::StepForward, view));
  EXPECT_DOUBLE_EQ(p.FWD_TIME, 101);
  // A particle stopped forward keeps its end when Forward runs again.
  Tracked.Particles[0].FWD_STOPPED = true;
  ASSERT_TRUE(run(TrackAction::Forward, view));
  EXPECT_DOUBLE_EQ(p.FWD_TIME, 101);
}

TEST_F(TrackingTest, EqualExitTimesLeaveThroughTheRowFace) {
  // Cell (1, 1) drains symmetrically into (2, 1) and (1, 2).
  grid(2, 2, 10);
  Track.FLOW_RIGHT_FACE(1, 1, 1) = 1;
  Track.FLOW_FRONT_FACE(1, 1, 1) = 1;
  Track.IBOUND(1, 2, 1) = -1;
  particle(1, 1, 0.5f, 0.5f);
  RecordingView view;
  ASSERT_TRUE(run(TrackAction::Forward, view));
  const ParticleRecord& p = Tracked.Particles[0];
  EXPECT_EQ(p.FWD_J, 1);
  EXPECT_EQ(p.FWD_I, 2);
  EXPECT_FLOAT_EQ(p.FWD_Y, 0.0005f);
  EXPECT_FLOAT_EQ(p.FWD_X, 0.9995f);
  EXPECT_TRUE(p.FWD_STOPPED);
}

TEST_F(TrackingTest, LeavingThroughTheBottomEntersTheLayerBelow) {
  // One column of two layers, 10 x 10 m and 1 m thick: 0.25 flows down
  // through the lower face of layer 1 and nothing enters its top, so the
  // vertical speed falls linearly from 0.01 at the bottom to 0 at the top.
  // From the middle of layer 1 the particle needs ln 2 / 0.01 to reach the
  // bottom; the fixed-head cell below stops it on its top face.
  grid(1, 1, 10, 0.25f, 2);
  Track.FLOW_LOWER_FACE(1, 1, 1) = 0.25f;
  Track.IBOUND(1, 1, 2) = -1;
  particle(1, 1, 0.5f, 0.5f, 0.5f);
  RecordingView view;
  ASSERT_TRUE(run(TrackAction::Forward, view));
  const ParticleRecord& p = Tracked.Particles[0];
  EXPECT_TRUE(p.FWD_STOPPED);
  EXPECT_EQ(p.FWD_K, 2);
  EXPECT_FLOAT_EQ(p.FWD_Z, 0.9995f);
  EXPECT_NEAR(p.FWD_TIME, std::numbers::ln2 / 0.01, 1e-4);
  // Backward it would have to come from above the top of layer 1, where no
  // water enters: it stays in layer 1.
  RecordingView back;
  ASSERT_TRUE(run(TrackAction::Backward, back));
  EXPECT_EQ(p.BWD_K, 1);
}

// A particle that goes down into a cell of no thickness ends the run with
// the warning as it crosses, titled "Error", in the last column and the
// last row of the grid as in any other.
TEST_F(TrackingTest, GoingDownIntoACellWithoutThicknessEndsTheRunInEveryColumnAndRow) {
  const struct {
    int j, i;
  } cells[] = {{1, 1}, {3, 1}, {1, 2}, {3, 2}};
  for (const auto& c : cells) {
    SCOPED_TRACE("column " + std::to_string(c.j) + ", row " + std::to_string(c.i));
    shown_.clear();
    grid(3, 2, 10, 0.25f, 2);
    Track.FLOW_LOWER_FACE(c.j, c.i, 1) = 0.25f;
    Track.TOP(c.j, c.i, 2) = Track.BOT(c.j, c.i, 2);
    particle(c.j, c.i, 0.5f, 0.5f, 0.5f);
    RecordingView view;
    EXPECT_FALSE(run(TrackAction::Forward, view));
    EXPECT_EQ(shown_.texts(), std::vector<std::string>{"The thickness of aquifer in cell (row, col, layer) = (" +
                                                        std::to_string(c.i) + "," + std::to_string(c.j) +
                                                        ",2) is zero or negative. Computation stops!"});
    EXPECT_EQ(shown_.titles(), std::vector<std::string>{"Error"});
  }
}

// A particle held 0.0005 of a cell inside its exit face whose moves are too
// short to change its position (a tracking step of a nanosecond against a
// speed of 0.1 mm/s) crosses all the same: held back, it would sit at the
// face for ever.
TEST_F(TrackingTest, AParticleAtItsExitFaceCrossesWhenItsMoveRoundsToNothing) {
  grid(2, 1, 1);
  Track.FLOW_RIGHT_FACE(1, 1, 1) = 2.5e-5f;  // 1e-4 m/s at the face
  Track.Time.StepLength = 1e-9;
  Track.Time.MaxSteps = 3;
  const ParticleRecord& p = particle(1, 1, 1.0f, 0.5f);
  RecordingView view;
  ASSERT_TRUE(run(TrackAction::Forward, view));
  EXPECT_EQ(p.FWD_J, 2);
  EXPECT_FLOAT_EQ(p.FWD_X, 0.0005f);
  EXPECT_GT(p.FWD_TIME, 0);
}

// A particle on a divide (where the water parts to the rows on either side)
// crosses its cell along it, however long the crossing takes against the
// speed at which the water parts.
TEST_F(TrackingTest, AParticleOnADivideStaysOnIt) {
  grid(3, 3, 8);
  for (int j = 1; j <= 2; ++j) Track.FLOW_RIGHT_FACE(j, 2, 1) = 2e-6f;  // 1e-6 m/s along the rows
  Track.FLOW_FRONT_FACE(2, 1, 1) = -2e-3f;  // 1e-3 m/s out through each row face of column 2
  Track.FLOW_FRONT_FACE(2, 2, 1) = 2e-3f;
  Track.Time.StepLength = 1e12;
  const ParticleRecord& p = particle(2, 2, 0.5f, 0.5f);
  RecordingView view;
  ASSERT_TRUE(run(TrackAction::Forward, view));
  EXPECT_EQ((std::array<int, 3>{p.FWD_J, p.FWD_I, p.FWD_K}), (std::array<int, 3>{3, 2, 1}));
  EXPECT_FLOAT_EQ(p.FWD_Y, 0.5f);
  EXPECT_NEAR(p.FWD_TIME, 4e6, 1.0);
}

TEST_F(TrackingTest, RadialFlowToAWellMatchesTheAnalyticTravelTime) {
  // A well pumping Q = 1 at the centre of cell (31, 31) of a 61 x 61 grid
  // of 1 m cells in a confined layer 1 m thick of porosity 0.25. The face
  // flows are those of the exact radial field (the stream function turns
  // by Q / 2pi per radian), so the only error left is the method's own.
  const int n = 61, w = 31;
  grid(n, n, 1);
  const double q = 1, pi = std::numbers::pi;
  const double xw = Track.X_CENTER[w], yw = Track.Y_CENTER[w];
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      if (j < n) {
        const double dx = Track.X_EDGE[j] - xw;
        Track.FLOW_RIGHT_FACE(j, i, 1) = float(-q / (2 * pi) *
                                               (std::atan((Track.Y_EDGE[i] - yw) / dx) -
                                                std::atan((Track.Y_EDGE[i - 1] - yw) / dx)));
      }
      if (i < n) {
        const double dy = Track.Y_EDGE[i] - yw;
        Track.FLOW_FRONT_FACE(j, i, 1) = float(-q / (2 * pi) *
                                               (std::atan((Track.X_EDGE[j] - xw) / dy) -
                                                std::atan((Track.X_EDGE[j - 1] - xw) / dy)));
      }
    }
  Track.SINK_FLAG(w, w, 1) = -1;
  particle(w - 20, w, 0.5f, 0.5f);  // 20 m west of the well, on its row
  RecordingView view;
  ASSERT_TRUE(run(TrackAction::Forward, view));
  const ParticleRecord& p = Tracked.Particles[0];
  EXPECT_EQ(p.FWD_J, w);
  EXPECT_EQ(p.FWD_I, w);
  EXPECT_TRUE(p.FWD_STOPPED);
  // From r0 = 20 to the well cell's face at r1 = 0.5: t = pi n b (r0^2 - r1^2) / Q.
  const double analytic = pi * 0.25 * 1 * (20.0 * 20 - 0.5 * 0.5) / q;
  // Within a cell the method interpolates the velocity linearly between
  // the face averages, while the true speed falls as 1/r: the error is of
  // the order (cell / r)^2 in each cell, largest in the few cells next to
  // the well, where little of the time is spent. Over 20 cells it comes to
  // about 0.12 % (the method is a little fast); 0.5 % leaves room for
  // rounding; a step of the path lost or counted twice far from the well
  // costs several percent.
  EXPECT_NEAR(p.FWD_TIME, analytic, 0.005 * analytic);
  for (const auto& s : view.plan) EXPECT_NEAR(s[1], yw, 1e-4);
}

// In a cell longer than it is wide each face's flow is spread over that
// face's own width. Water enters nothing through the grid's edge and leaves
// through the far face of a 10 x 4 m cell at 1 / (0.25 * 4 * 1) = 1: the
// speed grows linearly with a = 1 / 10, and from the middle the particle
// reaches the face after ln 2 / a.
TEST_F(TrackingTest, RectangularCellsSpreadEachFaceFlowOverItsOwnWidth) {
  for (bool along_the_row : {true, false}) {
    SCOPED_TRACE(along_the_row ? "along the row" : "along the column");
    grid(along_the_row ? 2 : 1, along_the_row ? 1 : 2, 10);
    if (along_the_row) {
      Track.DELC = {0, 4};
      Track.FLOW_RIGHT_FACE(1, 1, 1) = 1;
      Track.IBOUND(2, 1, 1) = -1;
    } else {
      Track.DELR = {0, 4};
      Track.FLOW_FRONT_FACE(1, 1, 1) = 1;
      Track.IBOUND(1, 2, 1) = -1;
    }
    Compute_Grid_Edges(Track);
    particle(1, 1, 0.5f, 0.5f);
    RecordingView view;
    ASSERT_TRUE(run(TrackAction::Forward, view));
    const ParticleRecord& p = Tracked.Particles[0];
    EXPECT_TRUE(p.FWD_STOPPED);
    const std::array<int, 2> end_cell = along_the_row ? std::array<int, 2>{2, 1} : std::array<int, 2>{1, 2};
    EXPECT_EQ((std::array<int, 2>{p.FWD_J, p.FWD_I}), end_cell);
    EXPECT_NEAR(p.FWD_TIME, 10 * std::numbers::ln2, 1e-4);
    // The path runs along the middle of the cell's short side.
    ASSERT_FALSE(view.plan.empty());
    const std::array<float, 4> end = view.plan.back();
    if (along_the_row) {
      EXPECT_NEAR(end[2], 10, 1e-4);
      EXPECT_FLOAT_EQ(end[3], 2);
    } else {
      EXPECT_FLOAT_EQ(end[2], 2);
      EXPECT_NEAR(end[3], 10, 1e-4);
    }
  }
}

TEST_F(TrackingTest, ReplayWritesTheSamePathAsTheRun) {
  grid(10, 1, 10);
  for (int j = 1; j < 10; ++j) Track.FLOW_RIGHT_FACE(j, 1, 1) = 0.5f;
  Track.Time.StepLength = 100;
  Track.Time.MaxSteps = 2;
  particle(2, 1, 0.5f, 0.5f);
  RecordingView run_view;
  ASSERT_TRUE(run(TrackAction::Forward, run_view));
  const double reached = Tracked.Particles[0].FWD_TIME;
  EXPECT_DOUBLE_EQ(reached, 200);
  Reset_Particle_Positions(Tracked);
  RecordingView replay;
  ASSERT_TRUE(run(TrackAction::Forward, replay, TrackMode::Replay));
  ASSERT_FALSE(replay.records.empty());
  EXPECT_EQ(replay.records.front().number, 1);
  EXPECT_DOUBLE_EQ(replay.records.front().time, 0);
  EXPECT_DOUBLE_EQ(replay.records.back().time, reached);
  EXPECT_DOUBLE_EQ(Tracked.Particles[0].FWD_TIME, reached);
  // A second replay writes the same records.
  Reset_Particle_Positions(Tracked);
  RecordingView again;
  ASSERT_TRUE(run(TrackAction::Forward, again, TrackMode::Replay));
  ASSERT_EQ(again.records.size(), replay.records.size());
  EXPECT_FLOAT_EQ(again.records.back().x, replay.records.back().x);
  // Backward particles are written with a negative number.
  Reset_Particle_Positions(Tracked);
  ASSERT_TRUE(run(TrackAction::Backward, run_view));
  Reset_Particle_Positions(Tracked);
  RecordingView backward;
  ASSERT_TRUE(run(TrackAction::Backward, backward, TrackMode::Replay));
  ASSERT_FALSE(backward.records.empty());
  EXPECT_EQ(backward.records.front().number, -1);
  EXPECT_EQ(backward.records.back().j, 1);
}

TEST_F(TrackingTest, TimeMarksAtMostOnePerPieceAndReversedBackward) {
  grid(10, 1, 10);
  for (int j = 1; j < 10; ++j) Track.FLOW_RIGHT_FACE(j, 1, 1) = 0.5f;  // v = 0.2
  Track.IBOUND(10, 1, 1) = -1;
  Track.Time.StepLength = 1e6;
  Track.Time.MarkInterval = 1e-6;  // a mark every time unit: many per piece
  Track.Time.MarkOnPlan = -1;
  Track.Time.MarkOnSections = -1;
  particle(5, 1, 0.5f, 0.5f);
  RecordingView view;
  ASSERT_TRUE(run(TrackAction::Forward, view));
  EXPECT_EQ(view.plan_marks, int(view.plan.size()));
  EXPECT_EQ(view.section_marks, int(view.plan.size()));
  RecordingView back;
  ASSERT_TRUE(run(TrackAction::Backward, back));
  ASSERT_FALSE(back.mark_directions.empty());
  EXPECT_EQ(back.mark_directions.front(), -1);
  EXPECT_EQ(back.mark_directions[1], 1);  // the mark at the start point
}

TEST_F(TrackingTest, ClippingKeepsThePartInsideTheBox) {
  const ViewBox box{0, 0, 0, 10, 10, 10};
  const struct {
    std::array<float, 6> in;
    bool visible;
    std::array<float, 6> out;
  } cases[] = {
      {{1, 1, 1, 9, 9, 9}, true, {1, 1, 1, 9, 9, 9}},
      {{-5, 5, 5, 15, 5, 5}, true, {0, 5, 5, 10, 5, 5}},        // along x, through
      {{5, 5, 5, 15, 5, 5}, true, {5, 5, 5, 10, 5, 5}},         // along x, leaving
      {{-5, -5, 5, -1, -1, 5}, false, {}},                      // beside the box
      {{-5, 5, 5, 5, 15, 5}, true, {0, 10, 5, 0, 10, 5}},       // corner cut
      {{-10, 0, 5, 10, 20, 5}, true, {0, 10, 5, 0, 10, 5}},
      {{5, 5, -5, 5, 5, 5}, true, {5, 5, 0, 5, 5, 5}},          // along z
      {{2, 2, 2, 20, 8, 2}, true, {2, 2, 2, 10, 4.6666667f, 2}},
  };
  for (const auto& c : cases) {
    std::array<float, 6> v = c.in;
    EXPECT_EQ(Clip_Path_Segment(v[0], v[1], v[2], v[3], v[4], v[5], box), c.visible) << c.in[0] << "," << c.in[1];
    if (c.visible) {
      for (int a = 0; a < 6; ++a) EXPECT_NEAR(v[a], c.out[a], 1e-4) << c.in[0] << "," << c.in[1] << " " << a;
    }
  }
}

TEST_F(TrackingTest, AParticleLeavingThroughTheTopOrBottomEndsOnThatFaceInEveryFile) {
  // Column 1 of two: backward against recharge entering its top, the
  // particle leaves through the top; forward with the water leaving through
  // its bottom, through the bottom. Column 2 is a fixed head.
  struct Case {
    const char* name;
    TrackAction action;
    float flow_right, recharge;
    ParticleSave saved;
    float local_z, elevation;
  };
  const Case cases[] = {
      {"backward through the top", TrackAction::Backward, 1, 1, ParticleSave::BackwardEnd, 1, 1},
      {"forward through the bottom", TrackAction::Forward, -1, -1, ParticleSave::ForwardEnd, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid(2, 1, 10);
    Track.IBOUND(2, 1, 1) = -1;
    Track.FLOW_RIGHT_FACE(1, 1, 1) = c.flow_right;
    Track.RECHARGE_FLOW(1, 1, 1) = c.recharge;
    particle(1, 1, 0.5f, 0.5f);
    RecordingView view;
    ASSERT_TRUE(run(c.action, view));
    const ParticleRecord& p = Tracked.Particles[0];
    const bool forward = c.action == TrackAction::Forward;
    EXPECT_TRUE(forward ? p.FWD_STOPPED : p.BWD_STOPPED);
    // Kept in the cell it left, on the face it left by.
    EXPECT_EQ(forward ? p.FWD_K : p.BWD_K, 1);
    EXPECT_EQ(forward ? p.FWD_Z : p.BWD_Z, c.local_z);
    const float end_x = Track.X_EDGE[0] + (forward ? p.FWD_X : p.BWD_X) * 10;
    const float end_y = Track.Y_EDGE[0] + (forward ? p.FWD_Y : p.BWD_Y) * 10;
    const double end_time = forward ? p.FWD_TIME : p.BWD_TIME;
    EXPECT_NEAR(forward ? p.FWD_ELEV : p.BWD_ELEV, c.elevation, 1e-5);
    EXPECT_NEAR(end_time, std::log(2.0) / 0.04, 1e-3);

    // The pathline file's last record is the end position.
    Reset_Particle_Positions(Tracked);
    RecordingView replay;
    ASSERT_TRUE(run(c.action, replay, TrackMode::Replay));
    ASSERT_GE(replay.records.size(), 2u);
    const RecordingView::Record& last = replay.records.back();
    EXPECT_EQ(last.k, 1);
    EXPECT_NEAR(last.x, end_x, 1e-4);
    EXPECT_NEAR(last.y, end_y, 1e-4);
    EXPECT_NEAR(last.z, c.elevation, 1e-5);
    EXPECT_EQ(last.local_z, c.local_z);
    EXPECT_DOUBLE_EQ(last.time, end_time);

    // The end-position file: local coordinates, cell, elevation; then the
    // real-world table.
    std::istringstream text(Particle_File_Text(Track, Tracked, c.saved));
    std::string header, count;
    std::getline(text, header);
    std::getline(text, count);
    float x = 0, y = 0, z = 0, elevation = 0;
    int j = 0, i = 0, k = 0;
    text >> x >> y >> z >> j >> i >> k >> elevation;
    EXPECT_EQ(k, 1);
    EXPECT_EQ(z, c.local_z);
    EXPECT_NEAR(elevation, c.elevation, 1e-5);
    std::string line;
    while (std::getline(text, line) && line.find("cumulative") == std::string::npos) {
    }
    std::getline(text, line);
    float wx = 0, wy = 0, wz = 0;
    text >> wx >> wy >> wz;
    EXPECT_NEAR(wz, c.elevation, 1e-5);
  }
}

// Five columns of 10 m in one confined layer 10 m thick, the water moving
// right at about 1e-8 m/s: a plain cell, a drain, a river cell that only
// gives water, a well that takes a little of the water passing it, and a
// fixed-head cell.
class SinkTrackingTest : public TrackingTest {
 protected:
  // What the budget file saves of the sink packages: the DRAINS term in
  // the drain cell (none: no DRAINS record), and whether it saves the
  // WELLS and RIVER LEAKAGE records.
  struct Budget {
    std::optional<float> drain_term;
    bool wells_and_river = true;
  };
  void open(Budget saved, bool drain_cell = true) {
    Track_Reset();
    make_model({10, 10, 10, 10, 10}, {10}, 1);
    data_layer(5, 1, 1, {1, 1, 1, 1, -1});
    data_layer(3, 1, 1, {10});
    data_layer(4, 1, 1, {0});
    data_layer(6, 1, 1, {0.25f});
    data_layer(11, 1, 1, {0, 0, 0, -1e-8f, 0});
    data_layer(12, 1, 1, {0, drain_cell ? 5.0f : 0.0f, 0, 0, 0});
    data_layer(14, 1, 1, {0, 0, 5, 0, 0});
    key("MENUSTATE", "MENU_4_3", "2");
    key("MENUSTATE", "MENU_4_4", "2");
    key("MENUSTATE", "MENU_4_5", "2");
    write_text(dir() / "Model1.l", "1\r\n0\r\n");
    heads("heads.dat", 1, {{1, 1}}, [](int j, int, int, int, int) { return 9.0f - 0.1f * float(j); });
    std::vector<std::string> labels{"FLOW RIGHT FACE"};
    if (saved.wells_and_river) labels.insert(labels.end(), {"WELLS", "RIVER LEAKAGE"});
    if (saved.drain_term) labels.push_back("DRAINS");
    aqtest::Write_Budget_File(dir() / "budget.dat", 1, {5, 1, 1}, {{1, 1}}, labels,
                              [&](std::string_view label, int j, int, int, int, int) {
                                if (label.find("FLOW RIGHT FACE") != std::string_view::npos)
                                  return j == 1 ? 2.5e-7f : j < 5 ? 2.4e-7f : 0.0f;
                                if (label.find("WELLS") != std::string_view::npos) return j == 4 ? -1e-8f : 0.0f;
                                if (label.find("RIVER") != std::string_view::npos) return j == 3 ? 1e-9f : 0.0f;
                                return j == 2 ? *saved.drain_term : 0.0f;
                              });
    ASSERT_TRUE(Open_Pathline_Model(Track, model_path()));
    ASSERT_TRUE(Track.FlowsLoaded);
    Tracked = ParticleSet{};
    Track.StopAtSinks = true;
    Track.Time.MaxSteps = 1000;
  }
  std::string no_package_flows_message() const {
    return "The budget file " + (dir() / "budget.dat").string() +
           " holds no cell-by-cell flows of the wells, drains, rivers, streams, general-head boundaries or "
           "specified heads of time step 1, stress period 1. Every cell of these packages counts as a sink, "
           "whether it takes water out or not.";
  }
};

// Each sink package counts by its own budget record: a package without one
// has no cell that takes water out. Only a budget file that saves none of
// them leaves every mark of the package data, and the open says so.
TEST_F(SinkTrackingTest, ACellStaysASinkOnlyWhileItsPackageTakesWaterOutOfIt) {
  const struct {
    const char* name;
    Budget saved;
    bool drain_cell;
    int start_column;
    int end_column;
    bool told;
  } cases[] = {
      {"dry drain and a river giving water: on to the well", {0.0f}, true, 1, 4, false},
      {"drain taking water", {-1e-8f}, true, 1, 2, false},
      {"no drain term saved: the drain takes no water", {std::nullopt}, true, 1, 4, false},
      {"drains on without a drain cell: from the river cell to the well", {std::nullopt}, false, 3, 4, false},
      {"no package term saved: the package data counts", {std::nullopt, false}, true, 1, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shown_.clear();
    open(c.saved, c.drain_cell);
    const std::vector<std::string> told = shown_.texts();
    EXPECT_EQ(std::count(told.begin(), told.end(), no_package_flows_message()), c.told ? 1 : 0);
    Track.Time.StepLength = 1e10;
    particle(c.start_column, 1, 0.5f, 0.5f);
    RecordingView view;
    ASSERT_TRUE(run(TrackAction::Forward, view));
    const ParticleRecord& p = Tracked.Particles[0];
    EXPECT_TRUE(p.FWD_STOPPED);
    EXPECT_EQ(p.FWD_J, c.end_column);
    EXPECT_FLOAT_EQ(p.FWD_X, 0.0005f);
    EXPECT_GT(p.FWD_TIME, 0);
  }
}

TEST_F(SinkTrackingTest, AParticleStartingInAWeakSinkStopsAtItsStartWhateverTheStepLength) {
  open({0.0f});
  for (double step : {31557600.0, 1e10}) {
    SCOPED_TRACE(step);
    Tracked = ParticleSet{};
    Track.Time.StepLength = step;
    particle(4, 1, 0.5f, 0.5f);
    RecordingView view;
    ASSERT_TRUE(run(TrackAction::Forward, view));
    const ParticleRecord& p = Tracked.Particles[0];
    EXPECT_TRUE(p.FWD_STOPPED);
    EXPECT_EQ(p.FWD_J, 4);
    EXPECT_FLOAT_EQ(p.FWD_X, 0.5f);
    EXPECT_DOUBLE_EQ(p.FWD_TIME, 0);
  }
  // Without stopping at sinks it passes the well.
  Track.StopAtSinks = false;
  Reset_Particle_Positions(Tracked);
  RecordingView view;
  ASSERT_TRUE(run(TrackAction::Forward, view));
  EXPECT_EQ(Tracked.Particles[0].FWD_J, 5);
}

// A pathline file holds every particle of a direction that was tracked:
// one that stopped at its start has its start as its one record, in steady
// and in transient tracking. A direction not tracked at all writes nothing.
TEST_F(SinkTrackingTest, AParticleStoppedAtItsStartHasItsStartAsItsOneRecord) {
  for (std::int16_t mode : {1, 2})
  for (TrackAction direction : {TrackAction::Forward, TrackAction::Backward}) {
    SCOPED_TRACE(std::string(mode == 2 ? "transient" : "steady") +
                 (direction == TrackAction::Forward ? ", forward" : ", backward"));
    open({0.0f});
    Track.Settings.TrackingMode = mode;
    Track.Time.PERLEN = {0, 1e12f};
    Track.Time.StepLength = 1e10;
    particle(1, 1, 0.5f, 0.5f);
    particle(4, 1, 0.25f, 0.5f, 0.75f);  // in the well
    RecordingView view;
    ASSERT_TRUE(run(TrackAction::Forward, view));
    ASSERT_TRUE(Tracked.Particles[1].FWD_STOPPED);
    ASSERT_EQ(Tracked.Particles[1].FWD_TIME, 0);
    Reset_Particle_Positions(Tracked);
    RecordingView replay;
    ASSERT_TRUE(run(direction, replay, TrackMode::Replay));
    std::vector<RecordingView::Record> second;
    int first = 0;
    for (const RecordingView::Record& r : replay.records) {
      if (std::abs(r.number) == 2) second.push_back(r);
      first += std::abs(r.number) == 1;
    }
    if (direction == TrackAction::Backward) {
      EXPECT_TRUE(replay.records.empty());
      continue;
    }
    EXPECT_GE(first, 2);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].number, 2);
    EXPECT_EQ((std::array<int, 3>{second[0].j, second[0].i, second[0].k}), (std::array<int, 3>{4, 1, 1}));
    EXPECT_FLOAT_EQ(second[0].x, 32.5f);
    EXPECT_FLOAT_EQ(second[0].y, 5);
    EXPECT_FLOAT_EQ(second[0].local_z, 0.75f);
    EXPECT_EQ(second[0].time, 0);
    EXPECT_TRUE(Tracked.Particles[1].FWD_STOPPED);
  }
}

// Only a particle that starts in a sink is stopped before it moves. One
// that a run passing sinks left in the well goes on from there when the
// next run stops at sinks, and passes out of the well if it can.
TEST_F(SinkTrackingTest, ARunAgainStoppingAtSinksTakesAParticleOnFromTheWellItWasLeftIn) {
  open({0.0f});
  Track.StopAtSinks = false;
  Track.Time.StepLength = 1e9;
  Track.Time.MaxSteps = 1;
  const ParticleRecord& p = particle(3, 1, 0.5f, 0.5f);
  RecordingView view;
  ASSERT_TRUE(run(TrackAction::Forward, view));
  // 5 m at 9.6e-9 m/s to the well, then 4.6 m into it.
  ASSERT_EQ(p.FWD_J, 4);
  ASSERT_FALSE(p.FWD_STOPPED);
  Track.StopAtSinks = true;
  ASSERT_TRUE(run(TrackAction::Forward, view));
  EXPECT_EQ(p.FWD_J, 5);
  EXPECT_TRUE(p.FWD_STOPPED);
  EXPECT_GT(p.FWD_TIME, 1.5e9);
}

// Copies a folder of MODPATH models into the test's folder; the rows of its
// table of end points, comment lines left out, each ready to be read.
std::vector<std::istringstream> Modpath_Rows(const std::filesystem::path& to, const std::string& folder,
                                             const std::string& table) {
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(AQ_MODPATH_MODELS) / folder))
    std::filesystem::copy_file(entry.path(), to / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  std::vector<std::istringstream> rows;
  std::ifstream in(to / table);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') rows.emplace_back(line);
  return rows;
}

// Every particle tracked from its start in one interactive run.
bool Track_From_Starts(std::vector<ParticleRecord> starts, TrackAction action) {
  Tracked = ParticleSet{};
  Tracked.Particles = std::move(starts);
  Reset_Particle_Positions(Tracked);
  RecordingView view;
  return Track_Particles(Track, Tracked, action, TrackMode::Interactive, view);
}
// The cell a particle ends in, forward or backward.
std::array<int, 3> End_Cell(const ParticleRecord& p, bool forward) {
  return forward ? std::array<int, 3>{p.FWD_J, p.FWD_I, p.FWD_K} : std::array<int, 3>{p.BWD_J, p.BWD_I, p.BWD_K};
}

// Flow fields of MODFLOW-96 (the three-layer sample problem with 15 wells,
// nine drains and recharge; a one-layer model with a weak well, a dry
// drain and a drain taking water) imported by name file, with particles in
// the well cells tracked backward. The expected end cells and times were
// computed by MODPATH 3.2 on the same files, once passing through weak
// sinks and once stopping at them.
class ModpathBackwardTest : public TrackFixture {
 protected:
  // The sample problem's wells, drains and recharge, in the fixed columns
  // MODFLOW-96 reads; its heads and budget file were computed from them.
  void write_sample_problem_packages() {
    const auto row = [](std::initializer_list<const char*> fields) {
      std::string line;
      for (const char* f : fields) line += std::string(10 - std::min<std::size_t>(10, std::strlen(f)), ' ') + f;
      return line + "\n";
    };
    std::ofstream wel(dir() / "twri.wel", std::ios::binary);
    wel << row({"15", "50"}) << row({"15"});
    const char* wells[][3] = {{"3", "5", "11"}, {"2", "4", "6"},  {"2", "6", "12"},  {"1", "9", "8"},
                              {"1", "9", "10"}, {"1", "9", "12"}, {"1", "9", "14"},  {"1", "11", "8"},
                              {"1", "11", "10"}, {"1", "11", "12"}, {"1", "11", "14"}, {"1", "13", "8"},
                              {"1", "13", "10"}, {"1", "13", "12"}, {"1", "13", "14"}};
    for (const auto& w : wells) wel << row({w[0], w[1], w[2], "-5."});
    std::ofstream drn(dir() / "twri.drn", std::ios::binary);
    drn << row({"9", "50"}) << row({"9"});
    const char* drains[][2] = {{"2", "0."},  {"3", "0."},  {"4", "10."}, {"5", "20."}, {"6", "30."},
                               {"7", "50."}, {"8", "70."}, {"9", "90."}, {"10", "100."}};
    for (const auto& d : drains) drn << row({"1", "8", d[0], d[1], "1.E00"});
    std::ofstream rch(dir() / "twri.rch", std::ios::binary);
    rch << row({"1", "50", "1"}) << row({"1"}) << row({"0", "3.E-8"});
  }
  struct Expected {
    int j, i, k;
    double time;
  };
  struct Case {
    ParticleRecord start;
    Expected passing, stopping;
  };
  std::vector<Case> open(const std::string& folder, const std::string& name) {
    std::vector<std::istringstream> rows = Modpath_Rows(dir(), folder, "backward_ends.txt");
    if (folder == "twri") write_sample_problem_packages();
    EXPECT_TRUE(Import_Pathline_Model(Track, dir() / (name + ".nam")));
    EXPECT_TRUE(Track.FlowsLoaded);
    std::vector<Case> cases;
    for (std::istringstream& fields : rows) {
      Case c;
      fields >> c.start.J >> c.start.I >> c.start.K >> c.start.X >> c.start.Y >> c.start.Z;
      fields >> c.passing.j >> c.passing.i >> c.passing.k >> c.passing.time;
      fields >> c.stopping.j >> c.stopping.i >> c.stopping.k >> c.stopping.time;
      cases.push_back(c);
    }
    return cases;
  }
};

TEST_F(ModpathBackwardTest, ParticlesInWellCellsAreTracedBackAsModpathTracesThem) {
  const struct {
    const char* folder;
    const char* name;
    std::size_t particles;
  } models[] = {{"twri", "twri", 120}, {"weak_well", "weak", 8}};
  // One tracking step for the whole way, and steps shorter than the time
  // to leave the well cell.
  for (const auto& model : models)
    for (bool stop_at_sinks : {false, true})
      for (double step : {1e12, 1e7}) {
      SCOPED_TRACE(std::string(model.folder) + (stop_at_sinks ? ", stopping at sinks" : ", passing sinks") +
                   ", step " + std::to_string(step));
      Track_Reset();
      const std::vector<Case> cases = open(model.folder, model.name);
      ASSERT_EQ(cases.size(), model.particles);
      Track.StopAtSinks = stop_at_sinks;
      Track.Time.StepLength = step;
      Track.Time.MaxSteps = 100000;
      Tracked = ParticleSet{};
      for (const Case& c : cases) Tracked.Particles.push_back(c.start);
      Reset_Particle_Positions(Tracked);
      RecordingView view;
      ASSERT_TRUE(Track_Particles(Track, Tracked, TrackAction::Backward, TrackMode::Interactive, view));
      for (std::size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE("particle " + std::to_string(n + 1));
        const ParticleRecord& p = Tracked.Particles[n];
        const Expected& e = stop_at_sinks ? cases[n].stopping : cases[n].passing;
        EXPECT_TRUE(p.BWD_STOPPED);
        EXPECT_EQ((std::array<int, 3>{p.BWD_J, p.BWD_I, p.BWD_K}), (std::array<int, 3>{e.j, e.i, e.k}));
        // Put 0.0005 of a cell past each face it crosses, which MODPATH does
        // not do, a particle comes out up to 0.15 % earlier.
        EXPECT_NEAR(p.BWD_TIME, e.time, 2e-3 * e.time);
      }
    }
}

// The three-layer sample problem made transient (two periods of 4 and 5
// time steps with growing lengths; other well rates and more recharge in
// the second), run by MODFLOW-96, imported by name file and tracked through
// all its flow fields. Every particle starts on a time step bound and
// passes every bound after it; MODPATH 3.2 computed the expected ends on
// the same files.
class ModpathTransientTest : public TrackFixture {};

TEST_F(ModpathTransientTest, EveryParticleGoesThroughEveryTimeStepBoundAsModpathTakesIt) {
  std::vector<std::istringstream> rows = Modpath_Rows(dir(), "twri_transient", "ends.txt");
  ASSERT_TRUE(Import_Pathline_Model(Track, dir() / "twri.nam"));
  ASSERT_EQ(Track.Time.NPER, 2);
  struct End {
    std::array<int, 3> cell;
    double time;
  };
  struct Case {
    std::array<int, 3> start;
    End backward, forward;
  };
  std::vector<Case> cases;
  for (std::istringstream& f : rows) {
    Case c;
    f >> c.start[0] >> c.start[1] >> c.start[2];
    for (End* e : {&c.backward, &c.forward}) f >> e->cell[0] >> e->cell[1] >> e->cell[2] >> e->time;
    cases.push_back(c);
  }
  ASSERT_EQ(cases.size(), 81u);
  Track.Settings.TrackingMode = 2;
  Track.StopAtTimeLimit = true;
  Track.StopAtSinks = false;
  Track.Time.StepLength = 1e13;
  const struct {
    TrackAction action;
    std::int16_t kper, kstp;
  } runs[] = {{TrackAction::Backward, 2, 5}, {TrackAction::Forward, 1, 1}};
  for (const auto& r : runs) {
    const bool forward = r.action == TrackAction::Forward;
    SCOPED_TRACE(forward ? "forward from the start" : "backward from period 2, step 5");
    Track.KPER = r.kper;
    Track.KSTP = r.kstp;
    ASSERT_TRUE(Load_Flow_Field(Track, true));
    Tracked = ParticleSet{};
    std::vector<ParticleRecord> starts;
    for (const Case& c : cases) {
      ParticleRecord p;
      p.J = std::int16_t(c.start[0]);
      p.I = std::int16_t(c.start[1]);
      p.K = std::int16_t(c.start[2]);
      p.X = p.Y = p.Z = 0.5f;
      starts.push_back(p);
    }
    ASSERT_TRUE(Track_From_Starts(starts, r.action));
    for (std::size_t n = 0; n < cases.size(); ++n) {
      SCOPED_TRACE("particle " + std::to_string(n + 1));
      const ParticleRecord& p = Tracked.Particles[n];
      const End& e = forward ? cases[n].forward : cases[n].backward;
      EXPECT_EQ(End_Cell(p, forward), e.cell);
      EXPECT_NEAR(forward ? p.FWD_TIME : p.BWD_TIME, e.time, 1e-4 * e.time);
    }
    EXPECT_EQ(Track.KPER, r.kper);
    EXPECT_EQ(Track.KSTP, r.kstp);
  }
}

// A transient MODFLOW-96 model of uneven cells in three layers (convertible,
// confined, and confined with fixed transmissivity) through three periods of
// 3, 5 and 2 time steps with multipliers 1.3, 0.9 and 1.0: a cell of layer 2
// that starts 20 m low fills its storage in the first step (water enters it
// through all six faces), wells switch on and off, an injection well runs in
// period 2, and a drain and a river start taking water out in period 2.
// Two particles start in every active cell; MODPATH 3.2 computed their ends
// forward from the start and backward from the start of period 3, passing
// weak sinks and stopping at them.
class ModpathStepsTest : public TrackFixture {
 protected:
  struct End {
    std::array<int, 3> cell;
    double time;
  };
  // A particle's start and its ends in MODPATH's runs, one row of a table.
  template <std::size_t Runs>
  struct Ends {
    ParticleRecord start;
    std::array<End, Runs> ends;
  };
  template <std::size_t Runs>
  std::vector<Ends<Runs>> open(const std::string& folder, const std::string& name_file) {
    std::vector<std::istringstream> rows = Modpath_Rows(dir(), folder, "ends.txt");
    EXPECT_TRUE(Import_Pathline_Model(Track, dir() / name_file));
    std::vector<Ends<Runs>> cases;
    for (std::istringstream& f : rows) {
      Ends<Runs> c;
      f >> c.start.J >> c.start.I >> c.start.K >> c.start.X >> c.start.Y >> c.start.Z;
      for (End& e : c.ends) f >> e.cell[0] >> e.cell[1] >> e.cell[2] >> e.time;
      cases.push_back(c);
    }
    return cases;
  }
  // Forward passing, forward stopping, backward passing, backward stopping.
  using Case = Ends<4>;
  std::vector<Case> open() { return open<4>("transient_steps", "model.nam"); }
};

TEST_F(ModpathStepsTest, ParticlesEndInModpathsCellsWhateverTheTrackingStepLength) {
  // The particles put 0.0005 of a cell past each face they cross, which
  // MODPATH does not do, come out up to 0.2 % earlier, and four of them
  // elsewhere when the forward run ends: 319, 494 and 497 are then within
  // 0.0025 of the top of their cell in layer 2, under the well and the
  // river, and go through it; 184 passes the stagnation point next to the
  // drain a hair to one side and ends 37 m further on, in the next column.
  // 188 reaches the drain by the same way around it, 0.9 % later.
  const std::set<std::size_t> other_cell{184, 319, 494, 497};
  const std::size_t later = 188;
  const std::vector<Case> cases = open();
  ASSERT_EQ(cases.size(), 554u);
  ASSERT_EQ(Track.Time.NPER, 3);
  Track.Settings.TrackingMode = 2;
  Track.StopAtTimeLimit = true;
  Track.Time.MaxSteps = 100000;
  const struct {
    TrackAction action;
    bool stop_at_sinks;
    std::int16_t kper;
    std::size_t end;
  } runs[] = {{TrackAction::Forward, false, 1, 0},
              {TrackAction::Forward, true, 1, 1},
              {TrackAction::Backward, false, 3, 2},
              {TrackAction::Backward, true, 3, 3}};
  for (const auto& r : runs)
    for (double step : {31557600.0, 1e10}) {
      const bool forward = r.action == TrackAction::Forward;
      SCOPED_TRACE(std::string(forward ? "forward" : "backward") + (r.stop_at_sinks ? ", stopping at sinks" : ", passing sinks") +
                   ", step length " + std::to_string(step));
      Track.StopAtSinks = r.stop_at_sinks;
      Track.Time.StepLength = step;
      Track.KPER = r.kper;
      Track.KSTP = 1;
      ASSERT_TRUE(Load_Flow_Field(Track, false));
      std::vector<ParticleRecord> starts;
      for (const Case& c : cases) starts.push_back(c.start);
      ASSERT_TRUE(Track_From_Starts(starts, r.action));
      for (std::size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE("particle " + std::to_string(n + 1));
        const ParticleRecord& p = Tracked.Particles[n];
        const End& e = cases[n].ends[r.end];
        if (!forward || !other_cell.contains(n + 1)) {
          EXPECT_EQ(End_Cell(p, forward), e.cell);
        }
        EXPECT_NEAR(forward ? p.FWD_TIME : p.BWD_TIME, e.time,
                    (n + 1 == later ? 1e-2 : 2e-3) * std::max(e.time, 1.0));
      }
    }
}

// A transient MODFLOW-96 model of 15 x 3 cells in two confined layers
// through four periods: wells at the west and east edges drive the water
// west in periods 1 and 2 (weaker in 2) and east in periods 3 and 4, and a
// well in (8, 2, 2) pumps in periods 1, 3 and 4 and stops in period 2.
// Particles started in the well cell and tracked backward from the start of
// period 4 leave it westward, come back with period 2's water while the
// well is off, and are in it or come into it while it pumps in period 1.
// The start cell lets a particle go only until it has left it: after that
// its well holds it like any other, as MODPATH 3.2 (whose ends the table
// keeps) holds it.
TEST_F(ModpathStepsTest, ABackwardParticleBackInItsWellCellStopsThereAsInModpath) {
  using Case = Ends<2>;  // passing, stopping
  const std::vector<Case> cases = open<2>("returning_well", "well.nam");
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(Track.Time.NPER, 4);
  ASSERT_EQ(cases.size(), 30u);
  Track.Settings.TrackingMode = 2;
  Track.StopAtTimeLimit = true;
  // One run, and runs of seven tracking steps each, run again until every
  // particle has stopped: a particle that left its well cell in one run is
  // held there when it comes back in a later one.
  for (bool stop_at_sinks : {false, true})
    for (const auto& [step, max_steps] : {std::pair{1e6, 100000}, {1e10, 100000}, {1e6, 7}}) {
      SCOPED_TRACE(std::string(stop_at_sinks ? "stopping at sinks" : "passing sinks") + ", step length " +
                   std::to_string(step) + ", runs of " + std::to_string(max_steps) + " steps");
      Track.StopAtSinks = stop_at_sinks;
      Track.Time.StepLength = step;
      Track.Time.MaxSteps = max_steps;
      Track.KPER = 4;
      Track.KSTP = 1;
      ASSERT_TRUE(Load_Flow_Field(Track, false));
      std::vector<ParticleRecord> starts;
      for (const Case& c : cases) starts.push_back(c.start);
      ASSERT_TRUE(Track_From_Starts(starts, TrackAction::Backward));
      for (int again = 0; again < 20; ++again) {
        RecordingView view;
        ASSERT_TRUE(Track_Particles(Track, Tracked, TrackAction::Backward, TrackMode::Interactive, view));
      }
      for (std::size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE("particle " + std::to_string(n + 1));
        const ParticleRecord& p = Tracked.Particles[n];
        const End& e = cases[n].ends[stop_at_sinks ? 1 : 0];
        EXPECT_EQ(End_Cell(p, false), e.cell);
        EXPECT_NEAR(p.BWD_TIME, e.time, 2e-3 * e.time);
      }
    }
}

class TransientTrackingTest : public TrackingTest {
 protected:
  struct Period {
    float length;
    std::int16_t steps = 1;
    float multiplier = 1;
  };
  // The flow through the right face of column j during period kper (2.5
  // moves the water at 1), and the value of a further budget term in
  // column j.
  using Flow = std::function<float(int j, int kper)>;
  using Term = std::function<float(std::string_view label, int j, int kper)>;
  // 5 columns of 10 m, the fifth a fixed head, through the given periods;
  // the budget file holds the first budget_periods of them (all with 0).
  void periods_model(const std::vector<Period>& periods, const Flow& flow, int budget_periods = 0,
                     const std::vector<std::string>& terms = {}, const Term& term = {}) {
    make_model({10, 10, 10, 10, 10}, {10}, 1);
    grid(5, 1, 10);
    Track.OpenModelPath = model_path();
    Track.IBOUND(5, 1, 1) = -1;
    Track.Settings.TrackingMode = 2;
    Track.KPER = Track.KSTP = 1;
    TimeDiscretization& t = Track.Time;
    t.NPER = std::int16_t(periods.size());
    t.PERLEN = {0};
    t.NSTP = {0};
    t.TSMULT = {0};
    std::vector<std::pair<int, int>> steps, budget_steps;
    for (std::size_t p = 0; p < periods.size(); ++p) {
      t.PERLEN.push_back(periods[p].length);
      t.NSTP.push_back(periods[p].steps);
      t.TSMULT.push_back(periods[p].multiplier);
      for (int k = 1; k <= periods[p].steps; ++k) {
        steps.push_back({k, int(p + 1)});
        if (budget_periods == 0 || int(p) < budget_periods) budget_steps.push_back({k, int(p + 1)});
      }
    }
    Track.HeadFilePath = heads("heads.dat", 1, steps, [](int, int, int, int, int) { return 0.5f; });
    std::vector<std::string> labels{"FLOW RIGHT FACE"};
    labels.insert(labels.end(), terms.begin(), terms.end());
    Track.BudgetFilePath = dir() / "budget.dat";
    aqtest::Write_Budget_File(Track.BudgetFilePath, 1, {5, 1, 1}, budget_steps, labels,
                              [&](std::string_view label, int j, int, int, int, int kper) {
                                if (label.find("FLOW RIGHT FACE") != std::string_view::npos) return j < 5 ? flow(j, kper) : 0.0f;
                                return term(label, j, kper);
                              });
    Track.FlowsLoaded = false;
    ASSERT_TRUE(Load_Flow_Field(Track, true));
  }
  // The first step of period kper made the current one, with its flows,
  // and one particle at local x in column j.
  const ParticleRecord& from_period(std::int16_t kper, int j, float x) {
    Track.KPER = kper;
    Track.KSTP = 1;
    EXPECT_TRUE(Load_Flow_Field(Track, false));
    return particle(j, 1, x, 0.5f);
  }
  // Two periods: v = 1 for 10 time units, then v = 2.
  void transient_model(bool with_second_period_flows) {
    periods_model({{10}, {100}}, [](int, int kper) { return 2.5f * float(kper); }, with_second_period_flows ? 0 : 1);
  }
};
TEST_F(TransientTrackingTest, TheRunWalksTheTimeStepsAndRestoresTheCurrentOne) {
  transient_model(true);
  particle(2, 1, 0.05f, 0.5f);
  RecordingView view;
  ASSERT_TRUE(run(TrackAction::Forward, view));
  const ParticleRecord& p = Tracked.Particles[0];
  // 10 time units at 1 from x = 10.5 reach x = 20.505 (the particle enters
  // column 3 5 mm past its face); the last 19.49 m to x = 40 (less 5 mm at
  // column 4) take 9.745 at 2.
  EXPECT_NEAR(p.FWD_TIME, 19.745, 1e-5);
  EXPECT_EQ(p.FWD_J, 5);
  EXPECT_EQ(Track.KPER, 1);
  EXPECT_EQ(Track.KSTP, 1);
  EXPECT_TRUE(Track.FlowsLoaded);
  EXPECT_FLOAT_EQ(Track.FLOW_RIGHT_FACE(1, 1, 1), 2.5f);  // period 1's flows again
  EXPECT_TRUE(shown_.texts().empty());
}

// A run from the last time step tracks every particle again beyond it. A
// particle stopped at its start (in a fixed-head cell nothing moves it) has
// its start written once all the same.
TEST_F(TransientTrackingTest, AReplayWritesTheStartOfAParticleStoppedThereOnce) {
  transient_model(true);
  Track.Time.PERLEN[2] = 5;
  Track.KPER = 2;
  ASSERT_TRUE(Load_Flow_Field(Track, false));
  particle(2, 1, 0.05f, 0.5f);
  particle(5, 1, 0.5f, 0.5f);
  RecordingView view;
  ASSERT_TRUE(run(TrackAction::Forward, view));
  // 5 time units in the step, the rest of the 29.5 m (less 5 mm at each of
  // the two faces crossed) at 2 beyond it.
  ASSERT_NEAR(Tracked.Particles[0].FWD_TIME, 14.745, 1e-5);
  ASSERT_TRUE(Tracked.Particles[1].FWD_STOPPED);
  ASSERT_EQ(Tracked.Particles[1].FWD_TIME, 0);
  Reset_Particle_Positions(Tracked);
  RecordingView replay;
  ASSERT_TRUE(run(TrackAction::Forward, replay, TrackMode::Replay));
  std::vector<RecordingView::Record> first, second;
  for (const RecordingView::Record& r : replay.records) (r.number == 1 ? first : second).push_back(r);
  ASSERT_FALSE(first.empty());
  EXPECT_NEAR(first.back().time, 14.745, 1e-5);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].number, 2);
  EXPECT_EQ(second[0].time, 0);
  EXPECT_FLOAT_EQ(second[0].x, 45);
}

TEST_F(TransientTrackingTest, AMissingTimeStepEndsTheRunWithAMessage) {
  transient_model(false);
  particle(2, 1, 0.05f, 0.5f);
  RecordingView view;
  EXPECT_FALSE(run(TrackAction::Forward, view));
  const ParticleRecord& p = Tracked.Particles[0];
  EXPECT_NEAR(p.FWD_TIME, 10, 1e-9);  // tracked through period 1 only
  ASSERT_EQ(shown_.texts().size(), 1u);
  EXPECT_EQ(shown_.texts()[0],
            "The heads or cell-by-cell flows of time step 1, stress period 2 could not be read. Tracking stops.");
  EXPECT_EQ(Track.KPER, 1);
}

TEST_F(TransientTrackingTest, BackwardFromTheFirstStepStopsAtTheTimeLimit) {
  transient_model(true);
  Track.StopAtTimeLimit = true;
  particle(3, 1, 0.5f, 0.5f);
  RecordingView view;
  ASSERT_TRUE(run(TrackAction::Backward, view));
  EXPECT_DOUBLE_EQ(Tracked.Particles[0].BWD_TIME, 0);
  EXPECT_TRUE(view.plan.empty());
  // Without the limit the first step's flow field is used beyond it.
  Track.StopAtTimeLimit = false;
  ASSERT_TRUE(run(TrackAction::Backward, view));
  EXPECT_GT(Tracked.Particles[0].BWD_TIME, 0);
  EXPECT_EQ(Tracked.Particles[0].BWD_J, 1);
}

// Column 3 takes water in through both its faces while it fills its
// storage (the flows converge on its middle), and lets it go once that is
// done. A particle there cannot leave while the cell fills: it moves with
// the water towards the middle until the time step ends and goes on with the
// next step's flow. It stops only where no later time step can take it on.
TEST_F(TransientTrackingTest, AParticleInACellWithoutAnExitWaitsForTheNextTimeStep) {
  const Flow filling_then_through = [](int j, int kper) { return kper == 1 ? (j < 3 ? 2.5f : -2.5f) : 5.0f; };
  const Flow filling = [](int j, int) { return j < 3 ? 2.5f : -2.5f; };
  // From x = 23 the particle closes on the middle as 25 - 2 e^(-0.2 t); after
  // the 10 time units of period 1 it crosses the rest to x = 40 at 2 (less
  // the 5 mm it is put into column 4).
  const double waited_and_moved = 17.5 + std::exp(-2.0) - 0.0025;
  const struct {
    const char* name;
    std::vector<Period> periods;
    Flow flow;
    std::int16_t tracking_mode;
    bool stop_at_time_limit;
    int column;
    double time;
    bool stopped;
  } cases[] = {
      {"transient: on with the next step", {{10}, {100}}, filling_then_through, 2, false, 5, waited_and_moved, true},
      {"transient, to the time limit", {{10}, {100}}, filling_then_through, 2, true, 5, waited_and_moved, true},
      {"steady: stopped at once", {{10}, {100}}, filling_then_through, 1, false, 3, 0, true},
      {"no later step: stopped at the step's end", {{10}}, filling, 2, false, 3, 10, true},
      {"no later step, to the time limit", {{10}}, filling, 2, true, 3, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    periods_model(c.periods, c.flow);
    Track.Settings.TrackingMode = c.tracking_mode;
    Track.StopAtTimeLimit = c.stop_at_time_limit;
    particle(3, 1, 0.3f, 0.5f);
    RecordingView view;
    ASSERT_TRUE(run(TrackAction::Forward, view));
    const ParticleRecord& p = Tracked.Particles[0];
    EXPECT_EQ(p.FWD_J, c.column);
    EXPECT_NEAR(p.FWD_TIME, c.time, 1e-5);
    EXPECT_EQ(p.FWD_STOPPED, c.stopped);
    if (c.column == 3 && c.time > 0) {
      EXPECT_NEAR(p.FWD_X, 0.5 - 0.2 * std::exp(-2.0), 1e-5);
    }
  }
  // Backward the same holds for a cell that gives water out through both
  // faces (from storage) during period 2: traced back from the start of
  // period 3, the particle waits through period 2 in the middle of the cell
  // and then goes back 10 m with period 1's flow. A well package that gives
  // the cell no water changes nothing.
  for (bool wells : {false, true}) {
    SCOPED_TRACE(wells ? "backward, with a well package" : "backward");
    periods_model(
        {{10}, {100}, {10}}, [](int j, int kper) { return kper == 2 ? (j < 3 ? -2.5f : 2.5f) : 2.5f; }, 0,
        wells ? std::vector<std::string>{"WELLS"} : std::vector<std::string>{},
        [](std::string_view, int, int) { return 0.0f; });
    if (wells) Track.Record.MenuState(4, 3) = 2;
    Track.StopAtTimeLimit = true;
    const ParticleRecord& p = from_period(3, 3, 0.5f);
    RecordingView view;
    ASSERT_TRUE(run(TrackAction::Backward, view));
    EXPECT_NEAR(p.BWD_TIME, 110, 1e-6);
    EXPECT_EQ(p.BWD_J, 2);
    EXPECT_NEAR(p.BWD_X, 0.4995, 1e-5);
    EXPECT_FALSE(p.BWD_STOPPED);
  }
}

// Where the water of such a cell leaves through a well (forward) or comes
// from one (backward) rather than going into or coming out of storage, the
// particle ends there at once, whether particles stop at sinks or not.
TEST_F(TransientTrackingTest, AParticleInACellWithoutAnExitEndsAtItsWell) {
  for (TrackAction action : {TrackAction::Forward, TrackAction::Backward}) {
    const bool forward = action == TrackAction::Forward;
    SCOPED_TRACE(forward ? "forward: pumping" : "backward: injecting");
    const float inward = forward ? 2.5f : -2.5f;
    periods_model(
        {{10}, {100}, {10}}, [&](int j, int kper) { return kper == 2 ? (j < 3 ? inward : -inward) : 2.5f; }, 0,
        {"WELLS"}, [&](std::string_view, int j, int kper) { return kper == 2 && j == 3 ? -2 * inward : 0.0f; });
    Track.Record.MenuState(4, 3) = 2;
    data_layer(11, 2, 1, {0, 0, -2 * inward, 0, 0});
    Track.StopAtSinks = false;
    const ParticleRecord& p = from_period(forward ? 2 : 3, 3, 0.3f);
    RecordingView view;
    ASSERT_TRUE(run(action, view));
    EXPECT_TRUE(forward ? p.FWD_STOPPED : p.BWD_STOPPED);
    EXPECT_EQ(forward ? p.FWD_J : p.BWD_J, 3);
    EXPECT_EQ(forward ? p.FWD_TIME : p.BWD_TIME, 0);
  }
}

// A drain in column 3 takes water out from period 2 on, a well in column 2
// only in period 1; the water moves right at 0.5 throughout. A particle in
// a cell that becomes a sink at a time step's bound stops there at the
// bound, forward at the start of period 2, backward (from the start of
// period 3) at the end of period 1, however long the tracking steps.
TEST_F(TransientTrackingTest, AParticleStopsWhereItsCellBecomesASinkAtAStepBound) {
  for (double step : {1.0, 3.0, 1e9})
    for (TrackAction action : {TrackAction::Forward, TrackAction::Backward}) {
      const bool forward = action == TrackAction::Forward;
      SCOPED_TRACE(std::string(forward ? "forward" : "backward") + ", step length " + std::to_string(step));
      periods_model({{10}, {10}, {10}}, [](int, int) { return 1.25f; }, 0, {"WELLS", "DRAINS"},
                    [](std::string_view label, int j, int kper) {
                      if (label.find("WELLS") != std::string_view::npos) return kper == 1 && j == 2 ? -1e-3f : 0.0f;
                      return kper >= 2 && j == 3 ? -1e-3f : 0.0f;
                    });
      Track.Record.MenuState(4, 3) = 2;
      Track.Record.MenuState(4, 4) = 2;
      data_layer(11, 1, 1, {0, -1e-3f, 0, 0, 0});
      data_layer(11, 2, 1, {0});
      data_layer(11, 3, 1, {0});
      for (int kper : {2, 3}) data_layer(12, kper, 1, {0, 0, 5, 0, 0});
      data_layer(12, 1, 1, {0});
      Track.StopAtSinks = true;
      Track.StopAtTimeLimit = true;
      Track.Time.StepLength = step;
      Track.Time.MaxSteps = 1000;
      // At x = 21: forward at 26 when period 2 starts, backward at 15.995
      // when period 1 ends (put 5 mm into column 2).
      const ParticleRecord& p = from_period(forward ? 1 : 3, 3, 0.1f);
      RecordingView view;
      ASSERT_TRUE(run(action, view));
      EXPECT_TRUE(forward ? p.FWD_STOPPED : p.BWD_STOPPED);
      EXPECT_EQ(forward ? p.FWD_J : p.BWD_J, forward ? 3 : 2);
      EXPECT_NEAR(forward ? p.FWD_TIME : p.BWD_TIME, 10, 1e-9);
      EXPECT_NEAR(forward ? p.FWD_X : p.BWD_X, forward ? 0.6 : 0.5995, 1e-5);
    }
}

// The steps of period 1 (length 10, 3 steps) add up to a hair less than 10
// with a multiplier of 1.1 and to a hair more with 1.05. A run from the first
// step of period 2 takes the particle on all the same: forward with period
// 2's flow (2) to the fixed head (7.5, less 5 mm at column 4), backward
// through period 1 (1) to its start.
TEST_F(TransientTrackingTest, ARunFromAPeriodsFirstStepTakesItsParticlesWhateverTheStepSums) {
  for (float multiplier : {1.1f, 1.05f, 1.0f})
    for (TrackAction action : {TrackAction::Forward, TrackAction::Backward}) {
      const bool forward = action == TrackAction::Forward;
      SCOPED_TRACE(std::string(forward ? "forward" : "backward") + ", multiplier " + std::to_string(multiplier));
      periods_model({{10, 3, multiplier}, {100}}, [](int, int kper) { return 2.5f * float(kper); });
      Track.StopAtTimeLimit = true;
      const StepBounds last = Compute_Time_Step_Bounds(Track.Time, 3, 1), next = Compute_Time_Step_Bounds(Track.Time, 1, 2);
      EXPECT_EQ(last.end, next.start);
      const ParticleRecord& p = from_period(2, 3, 0.5f);
      RecordingView view;
      ASSERT_TRUE(run(action, view));
      EXPECT_NEAR(forward ? p.FWD_TIME : p.BWD_TIME, forward ? 7.4975 : 10, 1e-6);
      EXPECT_EQ(forward ? p.FWD_J : p.BWD_J, forward ? 5 : 2);
    }
}

// Particles that reached the time limit (the end of the last time step
// forward, the start of the first backward) are done: a run again loads no
// other time step for them, draws nothing and leaves their times.
TEST_F(TransientTrackingTest, ARunAgainFromTheTimeLimitMovesAndDrawsNothing) {
  for (TrackAction action : {TrackAction::Forward, TrackAction::Backward}) {
    const bool forward = action == TrackAction::Forward;
    SCOPED_TRACE(forward ? "forward" : "backward");
    periods_model({{10}, {10}}, [](int, int kper) { return 0.25f * float(kper); });  // v = 0.1, then 0.2
    Track.StopAtTimeLimit = true;
    const ParticleRecord& p = from_period(forward ? 1 : 2, 2, 0.05f);
    RecordingView first;
    ASSERT_TRUE(run(action, first));
    ASSERT_NEAR(forward ? p.FWD_TIME : p.BWD_TIME, forward ? 20 : 10, 1e-9);
    ASSERT_FALSE(forward ? p.FWD_STOPPED : p.BWD_STOPPED);
    RecordingView again;
    ASSERT_TRUE(run(action, again));
    EXPECT_TRUE(again.plan.empty());
    EXPECT_NEAR(forward ? p.FWD_TIME : p.BWD_TIME, forward ? 20 : 10, 1e-9);
  }
}

// Without the time limit a particle goes on beyond the last time step with
// that step's flow, in a later run as in the first: from where the last run
// left it, also when that last step is the current one.
TEST_F(TransientTrackingTest, BeyondTheLastStepARunAgainGoesOnWithTheLastStepsFlow) {
  {
    SCOPED_TRACE("from the last step");
    periods_model({{10}, {10}}, [](int, int kper) { return 0.25f * float(kper); });  // v = 0.1, then 0.2
    Track.Time.StepLength = 50;
    Track.Time.MaxSteps = 1;
    const ParticleRecord& p = from_period(2, 2, 0.05f);  // x = 10.5
    RecordingView view;
    ASSERT_TRUE(run(TrackAction::Forward, view));
    // 10 m at 0.2 in 50 time units, into column 3 (5 mm past its face).
    ASSERT_DOUBLE_EQ(p.FWD_TIME, 50);
    ASSERT_EQ(p.FWD_J, 3);
    EXPECT_NEAR(Track.X_EDGE[p.FWD_J - 1] + p.FWD_X * 10, 20.505, 1e-4);
    ASSERT_TRUE(run(TrackAction::Forward, view));
    EXPECT_DOUBLE_EQ(p.FWD_TIME, 100);
    EXPECT_EQ(p.FWD_J, 4);
    EXPECT_NEAR(Track.X_EDGE[p.FWD_J - 1] + p.FWD_X * 10, 30.51, 1e-4);
  }
  SCOPED_TRACE("from the first step");
  periods_model({{10}, {10}}, [](int, int kper) { return 0.25f * float(kper); });
  Track.Time.StepLength = 15;
  Track.Time.MaxSteps = 2;
  particle(2, 1, 0.05f, 0.5f);
  RecordingView view;
  ASSERT_TRUE(run(TrackAction::Forward, view));
  const ParticleRecord& p = Tracked.Particles[0];
  // 1 m in period 1, 2 m in period 2 and 2 m in the 10 time units beyond.
  ASSERT_DOUBLE_EQ(p.FWD_TIME, 30);
  EXPECT_NEAR(Track.X_EDGE[p.FWD_J - 1] + p.FWD_X * 10, 15.5, 1e-4);
  // 6 m at 0.2, into column 3 (5 mm past its face).
  ASSERT_TRUE(run(TrackAction::Forward, view));
  EXPECT_DOUBLE_EQ(p.FWD_TIME, 60);
  EXPECT_EQ(p.FWD_J, 3);
  EXPECT_NEAR(Track.X_EDGE[p.FWD_J - 1] + p.FWD_X * 10, 21.505, 1e-4);
}

}  // namespace
}  // namespace aqtrak::test
