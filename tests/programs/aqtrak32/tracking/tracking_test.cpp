#include "aqtrak32/tracking/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>

#include <optional>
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
  const double v = 0.5 / (0.25 * 10 * 1);
  EXPECT_NEAR(p.FWD_TIME, (90 - 12.5) / v, 1e-6 * (90 - 12.5) / v);
  EXPECT_EQ(p.FWD_J, 10);
  EXPECT_FLOAT_EQ(p.FWD_X, 0);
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
  EXPECT_FLOAT_EQ(p.BWD_X, 1);
  EXPECT_TRUE(p.BWD_STOPPED);
  EXPECT_NEAR(p.BWD_TIME, 2.5 / v, 1e-6 * 2.5 / v);
  EXPECT_EQ(p.FWD_J, 10);  // forward end kept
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
  EXPECT_FLOAT_EQ(p.FWD_Y, 0);
  EXPECT_GE(p.FWD_X, 0.9995f);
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
  EXPECT_FLOAT_EQ(p.FWD_Z, 1);
  EXPECT_NEAR(p.FWD_TIME, std::numbers::ln2 / 0.01, 1e-4);
  // Backward it would have to come from above the top of layer 1, where no
  // water enters: it stays in layer 1.
  RecordingView back;
  ASSERT_TRUE(run(TrackAction::Backward, back));
  EXPECT_EQ(p.BWD_K, 1);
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
    EXPECT_FLOAT_EQ(p.FWD_X, 0);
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
// one that stopped at its start has its start as its one record. A
// direction not tracked at all writes nothing.
TEST_F(SinkTrackingTest, AParticleStoppedAtItsStartHasItsStartAsItsOneRecord) {
  open({0.0f});
  Track.Time.StepLength = 1e10;
  particle(1, 1, 0.5f, 0.5f);
  particle(4, 1, 0.25f, 0.5f, 0.75f);  // in the well
  RecordingView view;
  ASSERT_TRUE(run(TrackAction::Forward, view));
  ASSERT_TRUE(Tracked.Particles[1].FWD_STOPPED);
  ASSERT_EQ(Tracked.Particles[1].FWD_TIME, 0);
  for (TrackAction direction : {TrackAction::Forward, TrackAction::Backward}) {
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
    const std::filesystem::path from = std::filesystem::path(AQ_MODPATH_MODELS) / folder;
    for (const auto& entry : std::filesystem::directory_iterator(from))
      std::filesystem::copy_file(entry.path(), dir() / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    if (folder == "twri") write_sample_problem_packages();
    EXPECT_TRUE(Import_Pathline_Model(Track, dir() / (name + ".nam")));
    EXPECT_TRUE(Track.FlowsLoaded);
    std::vector<Case> cases;
    std::ifstream in(dir() / "backward_ends.txt");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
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
        EXPECT_NEAR(p.BWD_TIME, e.time, 1e-4 * e.time);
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
  const std::filesystem::path from = std::filesystem::path(AQ_MODPATH_MODELS) / "twri_transient";
  for (const auto& entry : std::filesystem::directory_iterator(from))
    std::filesystem::copy_file(entry.path(), dir() / entry.path().filename());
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
  std::ifstream in(dir() / "ends.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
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
    for (const Case& c : cases) {
      ParticleRecord p;
      p.J = std::int16_t(c.start[0]);
      p.I = std::int16_t(c.start[1]);
      p.K = std::int16_t(c.start[2]);
      p.X = p.Y = p.Z = 0.5f;
      Tracked.Particles.push_back(p);
    }
    Reset_Particle_Positions(Tracked);
    RecordingView view;
    ASSERT_TRUE(Track_Particles(Track, Tracked, r.action, TrackMode::Interactive, view));
    for (std::size_t n = 0; n < cases.size(); ++n) {
      SCOPED_TRACE("particle " + std::to_string(n + 1));
      const ParticleRecord& p = Tracked.Particles[n];
      const End& e = forward ? cases[n].forward : cases[n].backward;
      EXPECT_EQ((forward ? std::array<int, 3>{p.FWD_J, p.FWD_I, p.FWD_K} : std::array<int, 3>{p.BWD_J, p.BWD_I, p.BWD_K}),
                e.cell);
      EXPECT_NEAR(forward ? p.FWD_TIME : p.BWD_TIME, e.time, 1e-4 * e.time);
    }
    EXPECT_EQ(Track.KPER, r.kper);
    EXPECT_EQ(Track.KSTP, r.kstp);
  }
}

class TransientTrackingTest : public TrackingTest {
 protected:
  // 5 columns of 10 m, two periods: v = 1 for 10 time units, then v = 2.
  void transient_model(bool with_second_period_flows) {
    make_model({10, 10, 10, 10, 10}, {10}, 1);
    grid(5, 1, 10);
    Track.IBOUND(5, 1, 1) = -1;
    Track.Settings.TrackingMode = 2;
    Track.Time.NPER = 2;
    Track.Time.PERLEN = {0, 10, 100};
    Track.Time.NSTP = {0, 1, 1};
    Track.Time.TSMULT = {0, 1, 1};
    Track.HeadFilePath = heads("heads.dat", 1, {{1, 1}, {1, 2}}, [](int, int, int, int, int) { return 0.5f; });
    std::vector<std::pair<int, int>> steps{{1, 1}};
    if (with_second_period_flows) steps.push_back({1, 2});
    Track.BudgetFilePath = budget("budget.dat", 1, steps, {"FLOW RIGHT FACE"}, [](int j, int, int, int, int kper) {
      return j < 5 ? 2.5f * float(kper) : 0.0f;  // 2.5 / (0.25 * 10 * 1) = 1
    });
    Track.FlowsLoaded = false;
    ASSERT_TRUE(Load_Flow_Field(Track, true));
  }
};

TEST_F(TransientTrackingTest, TheRunWalksTheTimeStepsAndRestoresTheCurrentOne) {
  transient_model(true);
  particle(2, 1, 0.05f, 0.5f);
  RecordingView view;
  ASSERT_TRUE(run(TrackAction::Forward, view));
  const ParticleRecord& p = Tracked.Particles[0];
  // 10 time units at 1 from x = 10.5 reach x = 20.5; the last 19.5 m to
  // x = 40 take 9.75 at 2.
  EXPECT_NEAR(p.FWD_TIME, 19.75, 1e-6);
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
  // 5 time units in the step, the rest of the 29.5 m at 2 beyond it.
  ASSERT_NEAR(Tracked.Particles[0].FWD_TIME, 14.75, 1e-6);
  ASSERT_TRUE(Tracked.Particles[1].FWD_STOPPED);
  ASSERT_EQ(Tracked.Particles[1].FWD_TIME, 0);
  Reset_Particle_Positions(Tracked);
  RecordingView replay;
  ASSERT_TRUE(run(TrackAction::Forward, replay, TrackMode::Replay));
  std::vector<RecordingView::Record> first, second;
  for (const RecordingView::Record& r : replay.records) (r.number == 1 ? first : second).push_back(r);
  ASSERT_FALSE(first.empty());
  EXPECT_NEAR(first.back().time, 14.75, 1e-6);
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

}  // namespace
}  // namespace aqtrak::test
