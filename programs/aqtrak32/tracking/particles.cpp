#include "aqtrak32/tracking/particles.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "aqtrak32/tracking/flow_readers.h"
#include "aqtrak32/tracking/time_and_sinks.h"
#include "aquon32/core/number_forms.h"
#include "platform/events.h"
#include "platform/ui.h"

namespace aqtrak {

ParticleSet Tracked;

void Reset_Particle_Position(ParticleRecord& p) {
  p.FWD_J = p.BWD_J = p.J;
  p.FWD_I = p.BWD_I = p.I;
  p.FWD_K = p.BWD_K = p.K;
  p.FWD_X = p.BWD_X = p.X;
  p.FWD_Y = p.BWD_Y = p.Y;
  p.FWD_Z = p.BWD_Z = p.Z;
  p.FWD_ELEV = p.BWD_ELEV = p.START_ELEV;
  p.FWD_STOPPED = p.BWD_STOPPED = false;
  p.BWD_LEFT_START = false;
}

void Reset_Particle_Positions(ParticleSet& set) {
  for (ParticleRecord& p : set.Particles) Reset_Particle_Position(p);
}

void Reset_Particle_Times(ParticleSet& set) {
  for (ParticleRecord& p : set.Particles) p.FWD_TIME = p.BWD_TIME = p.FWD_LIMIT = p.BWD_LIMIT = 0;
}

bool Any_Path_Tracked(const ParticleSet& set) {
  return std::any_of(set.Particles.begin(), set.Particles.end(),
                     [](const ParticleRecord& p) { return p.FWD_LIMIT > 0 || p.BWD_LIMIT > 0; });
}

namespace {

bool inside(float v, float lo, float hi) { return v >= lo && v <= hi; }

// Where the line through the two points meets the plane of one axis at c;
// (1e20, 1e20, 1e20) when the line runs parallel to it.
std::array<float, 3> plane_point(const std::array<float, 3>& p1, const std::array<float, 3>& p2, int axis, float c) {
  const float d = p2[axis] - p1[axis];
  if (d == 0) return {1e20f, 1e20f, 1e20f};
  const float s = (c - p1[axis]) / d;
  std::array<float, 3> q{};
  for (int a = 0; a < 3; ++a) q[a] = a == axis ? c : p1[a] + s * (p2[a] - p1[a]);
  return q;
}

}  // namespace

bool Clip_Path_Segment(float& x1, float& y1, float& z1, float& x2, float& y2, float& z2, const ViewBox& box) {
  std::array<float, 3> p1{x1, y1, z1}, p2{x2, y2, z2};
  const std::array<float, 3> lo{box.x_min, box.y_min, box.z_min}, hi{box.x_max, box.y_max, box.z_max};
  for (int a = 0; a < 3; ++a)
    if ((p1[a] < lo[a] && p2[a] < lo[a]) || (p1[a] > hi[a] && p2[a] > hi[a])) return false;
  auto in_box = [&](const std::array<float, 3>& p) {
    return inside(p[0], lo[0], hi[0]) && inside(p[1], lo[1], hi[1]) && inside(p[2], lo[2], hi[2]);
  };
  const auto store = [&] {
    x1 = p1[0], y1 = p1[1], z1 = p1[2], x2 = p2[0], y2 = p2[1], z2 = p2[2];
  };
  if (in_box(p1) && in_box(p2)) return true;
  for (int a = 0; a < 3; ++a) {
    const int b = (a + 1) % 3, c = (a + 2) % 3;
    if (std::abs(p1[b] - p2[b]) >= 0.01f || std::abs(p1[c] - p2[c]) >= 0.01f) continue;
    // Nearly parallel to axis a.
    if (!inside(p1[b], lo[b], hi[b]) || !inside(p1[c], lo[c], hi[c])) return false;
    const bool in1 = p1[a] > lo[a] && p1[a] < hi[a], in2 = p2[a] > lo[a] && p2[a] < hi[a];
    auto nearer_face = [&](float v) { return std::abs(v - lo[a]) < std::abs(v - hi[a]) ? lo[a] : hi[a]; };
    if ((p1[a] < lo[a] && p2[a] > hi[a]) || (p1[a] > hi[a] && p2[a] < lo[a])) {
      p1[a] = lo[a];
      p2[a] = hi[a];
    } else if (in1 && !in2) {
      p2[a] = nearer_face(p2[a]);
    } else if (in2 && !in1) {
      p1[a] = nearer_face(p1[a]);
    } else {
      return false;
    }
    store();
    return true;
  }
  auto on_segment = [&](const std::array<float, 3>& q) {
    for (int a = 0; a < 3; ++a)
      if (std::abs(std::abs(p1[a] - p2[a]) - (std::abs(q[a] - p2[a]) + std::abs(q[a] - p1[a]))) > 0.1f) return false;
    return true;
  };
  std::vector<std::array<float, 3>> found;
  for (int a = 0; a < 3 && found.size() < 2; ++a)
    for (float c : {lo[a], hi[a]}) {
      const std::array<float, 3> q = plane_point(p1, p2, a, c);
      if (in_box(q) && on_segment(q) && found.size() < 2) found.push_back(q);
    }
  if (found.size() == 2) {
    p1 = found[0];
    p2 = found[1];
  } else if (found.size() == 1 && in_box(p1)) {
    p2 = found[0];
  } else if (found.size() == 1 && in_box(p2)) {
    p1 = found[0];
  } else {
    return false;
  }
  store();
  return true;
}

bool Advance_Time_Step(TrackModel& m, int direction) {
  const TimeDiscretization& t = m.Time;
  if (direction > 0) {
    if (m.KSTP < t.NSTP[m.KPER]) {
      ++m.KSTP;
    } else if (m.KPER < t.NPER) {
      ++m.KPER;
      m.KSTP = 1;
    } else {
      return false;
    }
  } else if (direction < 0) {
    if (m.KSTP > 1) {
      --m.KSTP;
    } else if (m.KPER > 1) {
      --m.KPER;
      m.KSTP = t.NSTP[m.KPER];
    } else {
      return false;
    }
  }
  return true;
}

bool Load_Flow_Field(TrackModel& m, bool show) {
  m.FlowsLoaded = false;
  const std::vector<std::string> problems = Mark_Sink_Cells(m);
  if (show) Show_Sink_Problems(problems);
  Load_Heads(m, show);
  if (m.HeadsLoaded) {
    Load_Cell_Flows(m, show);
    m.FlowsReady = m.FlowsLoaded;
    if (m.FlowsReady) Compute_Cell_Velocities(m, -1);
  }
  return m.HeadsLoaded && m.FlowsLoaded;
}

namespace {

// A particle sits this far inside its cell, never on a face: one that
// crosses a face is placed this far inside the neighbour.
constexpr float kInsideLow = 0.0005f, kInsideHigh = 1 - 0.0005f;

// The position of a particle during a pass.
struct Position {
  int J, I, K;
  float X, Y, Z;
};

class Run {
 public:
  Run(TrackModel& m, ParticleSet& s, TrackAction action, TrackMode mode, TrackingView& view, const ViewBox& box)
      : m_(m), s_(s), view_(view), box_(box), mode_(mode),
        step_action_(action == TrackAction::StepForward || action == TrackAction::StepBackward),
        d_(action == TrackAction::Forward || action == TrackAction::StepForward ? 1 : -1) {}

  bool run();

 private:
  enum class Outcome { Done, EndRun };

  bool forward() const { return d_ > 0; }
  double& time_of(ParticleRecord& p) const { return forward() ? p.FWD_TIME : p.BWD_TIME; }
  double& limit_of(ParticleRecord& p) const { return forward() ? p.FWD_LIMIT : p.BWD_LIMIT; }
  bool& stopped_of(ParticleRecord& p) const { return forward() ? p.FWD_STOPPED : p.BWD_STOPPED; }
  float& elev_of(ParticleRecord& p) const { return forward() ? p.FWD_ELEV : p.BWD_ELEV; }
  Position end_of(const ParticleRecord& p) const {
    return forward() ? Position{p.FWD_J, p.FWD_I, p.FWD_K, p.FWD_X, p.FWD_Y, p.FWD_Z}
                     : Position{p.BWD_J, p.BWD_I, p.BWD_K, p.BWD_X, p.BWD_Y, p.BWD_Z};
  }
  void store_end(ParticleRecord& p, const Position& q) const {
    auto s16 = [](int v) { return static_cast<std::int16_t>(v); };
    if (forward()) {
      p.FWD_J = s16(q.J), p.FWD_I = s16(q.I), p.FWD_K = s16(q.K), p.FWD_X = q.X, p.FWD_Y = q.Y, p.FWD_Z = q.Z;
    } else {
      p.BWD_J = s16(q.J), p.BWD_I = s16(q.I), p.BWD_K = s16(q.K), p.BWD_X = q.X, p.BWD_Y = q.Y, p.BWD_Z = q.Z;
    }
  }
  // The flow time steps in the order of the simulation, numbered from 1.
  int step_number(int kper, int kstp) const {
    int n = kstp;
    for (int p = 1; p < kper; ++p) n += m_.Time.NSTP[p];
    return n;
  }
  int step_count() const { return step_number(m_.Time.NPER, m_.Time.NSTP[m_.Time.NPER]); }
  int holding_step(const ParticleRecord& p) const;
  // Whether the flow time step in use holds the particle. Which step holds
  // it is decided once by its time at the start of the run and then passed
  // on from step to step as its moves are cut at their bounds: a time that
  // lands on a bound (give or take the rounding of the sums) can neither be
  // claimed by two steps nor fall between them.
  bool in_window(std::size_t index) const { return holder_[index] == current_step_; }
  bool pending() const;
  static bool in_start_cell(const ParticleRecord& p, const Position& q) {
    return q.J == p.J && q.I == p.I && q.K == p.K;
  }
  // Whether stopping at sinks holds the particle in the cell it is in.
  // Backward, the sink a particle started in does not hold it until it has
  // left that cell (it is traced back out of its well); a particle that
  // comes back into it later is held there like in any other sink.
  bool sink_holds(const ParticleRecord& p, const Position& q) const {
    if (!m_.StopAtSinks || q.J < 1 || q.J > m_.NCOL() || q.I < 1 || q.I > m_.NROW() || q.K < 1 || q.K > m_.NLAY())
      return false;
    return m_.SINK_FLAG(q.J, q.I, q.K) == -1 && (forward() || p.BWD_LEFT_START || !in_start_cell(p, q));
  }
  // Whether the water that enters a cell without an exit goes into its
  // storage (forward), or the water that leaves such a cell comes from it
  // (backward), rather than to a sink or from a source.
  bool storage_holds(const Position& q) const {
    if (m_.IBOUND(q.J, q.I, q.K) <= 0) return false;
    const std::int16_t flag = m_.SINK_FLAG(q.J, q.I, q.K);
    const bool distributed_recharge = m_.Flux.RechargeAssignment == 3, distributed_et = m_.Flux.EtAssignment == 1;
    if (forward())
      return flag != -1 && !(distributed_recharge && m_.RECHARGE_FLOW(q.J, q.I, q.K) < 0) &&
             !(distributed_et && m_.ET_FLOW(q.J, q.I, q.K) < 0);
    return flag != 1 && !(distributed_recharge && m_.RECHARGE_FLOW(q.J, q.I, q.K) > 0);
  }
  enum class StepChoice { Go, Finished, Failed };
  StepChoice select_flow_step(bool first_pass);
  Outcome track(std::size_t index);
  std::int32_t pen_colour(const ParticleRecord& p, int k) const {
    if (m_.UseLayerColors && k >= 1 && std::size_t(k) < m_.LayerColors.size()) return m_.LayerColors[k];
    return p.COLOR;
  }
  void thickness_warning(const Position& q, const std::string& title) const {
    platform::ui().beep();
    platform::ui().message_box({"The thickness of aquifer in cell (row, col, layer) = (" + std::to_string(q.I) + "," +
                                    std::to_string(q.J) + "," + std::to_string(q.K) + ")" +
                                    " is zero or negative. Computation stops!",
                                title, platform::Icon::Exclamation});
  }
  void time_mark(const ParticleRecord& p, double elapsed, double& next_mark, float x1, float y1, float z1, float x2,
                 float y2, float z2, std::int32_t colour) const;

  TrackModel& m_;
  ParticleSet& s_;
  TrackingView& view_;
  ViewBox box_;
  TrackMode mode_;
  bool step_action_;
  int d_;
  double run_start_ = 0, step_start_ = 0, step_end_ = 0;
  bool past_last_step_ = false;
  int current_step_ = 0;
  std::vector<int> holder_;
  std::vector<bool> step_reached_;
  std::vector<double> run_limit_;
  // Replay: whether the direction was tracked at all, and whose start
  // point is written.
  bool direction_tracked_ = false;
  std::vector<bool> start_written_;
};

bool Run::pending() const {
  for (std::size_t i = 0; i < s_.Particles.size(); ++i) {
    ParticleRecord& p = s_.Particles[i];
    if (stopped_of(p)) continue;
    if (step_action_) {
      if (!step_reached_[i]) return true;
    } else if (time_of(p) < (mode_ == TrackMode::Interactive ? run_limit_[i] : limit_of(p))) {
      return true;
    }
  }
  return false;
}

// Chooses the flow time step of the next pass in transient mode and loads
// it. False when the run ends here.
// The step whose window holds the particle's simulation time: forward a
// step holds the time from its start up to its end, backward from its end
// down to its start. Without the stop at the time limit the first and last
// steps hold the times before and after the simulation. 0 or one past the
// last step when no step holds it.
int Run::holding_step(const ParticleRecord& p) const {
  const TimeDiscretization& t = m_.Time;
  const double now = forward() ? run_start_ + p.FWD_TIME : run_start_ - p.BWD_TIME;
  const int last = step_count();
  int n = 0;
  for (int kper = 1; kper <= t.NPER; ++kper)
    for (int kstp = 1; kstp <= t.NSTP[kper]; ++kstp) {
      ++n;
      StepBounds b = Compute_Time_Step_Bounds(t, kstp, kper);
      if (!m_.StopAtTimeLimit) {
        if (n == 1) b.start = -1e300;
        if (n == last) b.end = 1e300;
      }
      if (forward() ? b.start <= now && now < b.end : b.start < now && now <= b.end) return n;
    }
  return forward() ? last + 1 : 0;
}

Run::StepChoice Run::select_flow_step(bool first_pass) {
  if (!first_pass && !pending()) return StepChoice::Finished;
  if (first_pass && forward()) return StepChoice::Go;
  const TimeDiscretization& t = m_.Time;
  bool loaded_other = false;
  while (!past_last_step_) {
    if (!Advance_Time_Step(m_, d_)) {
      past_last_step_ = true;
      break;
    }
    current_step_ += d_;
    loaded_other = true;
    const StepBounds b = Compute_Time_Step_Bounds(t, m_.KSTP, m_.KPER);
    step_start_ = b.start;
    step_end_ = b.end;
    if (!m_.StopAtTimeLimit) {
      if (forward() && !first_pass && m_.KPER == t.NPER && m_.KSTP == t.NSTP[t.NPER]) step_end_ = 1e300;
      if (!forward() && m_.KPER == 1 && m_.KSTP == 1) step_start_ = -1e300;
    }
    if (std::find(holder_.begin(), holder_.end(), current_step_) != holder_.end()) break;
  }
  if (!past_last_step_ && loaded_other) {
    // A time step missing from the result files ends the run: tracking on
    // would use the arrays of another time step.
    if (!Load_Flow_Field(m_, false)) {
      platform::ui().message_box({"The heads or cell-by-cell flows of time step " + std::to_string(m_.KSTP) +
                                      ", stress period " + std::to_string(m_.KPER) +
                                      " could not be read. Tracking stops.",
                                  "AQTRAK", platform::Icon::Exclamation});
      return StepChoice::Failed;
    }
  }
  if (past_last_step_ && m_.StopAtTimeLimit) return StepChoice::Finished;
  return StepChoice::Go;
}

void Run::time_mark(const ParticleRecord& p, double elapsed, double& next_mark, float x1, float y1, float z1, float x2,
                    float y2, float z2, std::int32_t colour) const {
  const TimeDiscretization& t = m_.Time;
  if (!t.MarkOnPlan && !t.MarkOnSections) return;
  const double now = (forward() ? p.FWD_TIME : p.BWD_TIME) + elapsed;
  if (now < next_mark) return;
  next_mark += t.MarkInterval * t.StepLength;
  if (t.MarkOnPlan) view_.plan_time_mark(x1, y1, z1, x2, y2, z2, colour, d_);
  if (t.MarkOnSections) view_.section_time_mark(x2, y2, z2, colour);
}

Run::Outcome Run::track(std::size_t index) {
  ParticleRecord& p = s_.Particles[index];
  const TimeDiscretization& time = m_.Time;
  const bool transient = m_.Settings.TrackingMode == 2 && !past_last_step_;
  Position q = end_of(p);
  std::int32_t colour = pen_colour(p, q.K);
  view_.pen(colour, p.LINE_WIDTH);
  double& t_ref = time_of(p);
  const double t = t_ref;
  const double mark_unit = time.StepLength * time.MarkInterval;
  double next_mark = (std::floor((t + 0.0001) / mark_unit) + 1) * mark_unit;
  double next_step_end = (std::floor((t + 0.0001) / time.StepLength) + 1) * time.StepLength;
  double elapsed = 0;
  const int nc = m_.NCOL(), nr = m_.NROW(), nl = m_.NLAY();

  // Leaving the pass keeps the time with the position reached.
  const auto leave = [&](Outcome outcome) {
    t_ref = t + elapsed;
    store_end(p, q);
    return outcome;
  };
  if (stopped_of(p)) return Outcome::Done;
  if (transient && !in_window(index)) return Outcome::Done;
  // Forward, a particle that starts in a sink cell stops there, whatever
  // the step length (a long step would otherwise carry it out of the cell
  // first). Backward it is traced back from there: that is how the capture
  // zone of a well is found.
  const bool stops_at_start = forward() && t == 0 && sink_holds(p, q);
  if (stops_at_start && mode_ == TrackMode::Interactive) {
    stopped_of(p) = true;
    return Outcome::Done;
  }
  // A replay writes the start of a particle that stopped there as its one
  // record, so that a reader of the pathline file finds every particle of
  // a direction that was tracked.
  const bool start_only = mode_ == TrackMode::Replay && t >= limit_of(p);
  if (start_only && (t > 0 || !direction_tracked_ || start_written_[index])) return Outcome::Done;
  // A cell may start to take water out at a time step's bound: a particle
  // that sits in it then stops there, at the bound, whatever the tracking
  // step length.
  if (transient && t > 0 && sink_holds(p, q)) {
    stopped_of(p) = true;
    return Outcome::Done;
  }
  for (;;) {
    if (mode_ == TrackMode::Interactive) {
      if (view_.stop_requested() || s_.StopTracking) return leave(Outcome::EndRun);
      if (t + elapsed >= run_limit_[index]) return leave(Outcome::Done);
    } else if (t + elapsed >= limit_of(p) && !start_only) {
      return leave(Outcome::Done);
    }
    const bool valid = m_.IBOUND(q.J, q.I, q.K) != 0 && Head_Is_Valid(m_, q.J, q.I, q.K);
    const float upper = valid ? Upper_Limit(m_, q.J, q.I, q.K) : m_.TOP(q.J, q.I, q.K);
    const float bottom = m_.BOT(q.J, q.I, q.K);
    double b = double(upper) - double(bottom);
    if (valid && b <= 0) {
      if (start_only) return Outcome::Done;
      thickness_warning(q, "");
      return leave(Outcome::EndRun);
    }
    q.X = std::clamp(q.X, kInsideLow, kInsideHigh);
    q.Y = std::clamp(q.Y, kInsideLow, kInsideHigh);
    q.Z = std::clamp(q.Z, kInsideLow, kInsideHigh);
    const float x_low = m_.X_EDGE[q.J - 1], y_low = m_.Y_EDGE[q.I - 1];
    const float delr = m_.DELR[q.J], delc = m_.DELC[q.I];
    const float x = x_low + q.X * delr, y = y_low + q.Y * delc;
    const float z = bottom + q.Z * float(b);
    if (t == 0 && elapsed == 0 && mode_ == TrackMode::Replay && !start_written_[index]) {
      view_.pathline_record(int(index + 1) * d_, x, y, z, q.Z, t, q.J, q.I, q.K, colour);
      start_written_[index] = true;
    }
    if (start_only) {
      if (stops_at_start) stopped_of(p) = true;
      return leave(Outcome::Done);
    }

    const FaceVelocities f = Compute_Face_Velocities(m_, q.J, q.I, q.K);
    const float factor = float(d_) / p.RETARDATION;
    const double vxl = f.left * factor, vxr = f.right * factor, vyb = f.back * factor, vyf = f.front * factor;
    const double vzb = f.bottom * factor, vzt = f.top * factor;
    if (b == 0) b = 1e-20;
    const double ax = (vxr - vxl) / delr, ay = (vyf - vyb) / delc, az = (vzt - vzb) / b;
    const double vpx = vxl + ax * (double(x) - x_low), vpy = vyb + ay * (double(y) - y_low);
    const double vpz = vzb + az * (double(z) - bottom);
    const ExitTime ex = Compute_Exit_Time(vxl, vxr, ax, x_low, m_.X_EDGE[q.J], vpx, x);
    const ExitTime ey = Compute_Exit_Time(vyb, vyf, ay, y_low, m_.Y_EDGE[q.I], vpy, y);
    const ExitTime ez = Compute_Exit_Time(vzb, vzt, az, bottom, float(bottom + b), vpz, z);
    // No face lets the particle out. In transient flow a cell that fills
    // its storage during one time step (that gives water from it, backward)
    // lets it go again in a later one: it stays in the cell until the step's
    // bound. It stops where a sink takes the water out (a source gives it,
    // backward) and where no later step can take it on.
    if (ex.dt >= 1e100 && ey.dt >= 1e100 && ez.dt >= 1e100 &&
        !(transient && valid && (forward() ? step_end_ < 1e300 : step_start_ > -1e300) && storage_holds(q))) {
      stopped_of(p) = true;
      return leave(Outcome::Done);
    }
    double dt = ex.dt;
    int axis = 0;
    if (ey.dt <= dt) dt = ey.dt, axis = 1;
    if (ez.dt <= dt) dt = ez.dt, axis = 2;
    bool reaches_face = true;
    // The move ends on the bound of the flow time step: the particle goes
    // on in the next step. A time a rounding past the bound moves no more.
    bool reaches_bound = false;
    if (transient) {
      if (forward() && run_start_ + elapsed + p.FWD_TIME + dt >= step_end_) {
        dt = std::max(0.0, step_end_ - elapsed - p.FWD_TIME - run_start_);
        reaches_face = false;
        reaches_bound = true;
      } else if (!forward() && run_start_ - elapsed - dt - p.BWD_TIME <= step_start_) {
        dt = std::max(0.0, run_start_ - elapsed - p.BWD_TIME - step_start_);
        reaches_face = false;
        reaches_bound = true;
      }
    }
    if (t + elapsed + dt >= next_step_end) {
      step_reached_[index] = true;
      if (next_step_end - elapsed - t < dt) reaches_face = reaches_bound = false;
      dt = next_step_end - elapsed - t;
      next_step_end += time.StepLength;
      elapsed += dt;
      if (dt == 0) {
        if (reaches_bound) holder_[index] += d_;
        return leave(Outcome::Done);
      }
    } else {
      elapsed += dt;
    }
    const auto moved = [&](float c, float low, double v_low, double a, double vp, const ExitTime& e) {
      // A particle on a divide or stagnation point stays there, however long
      // it waits in the cell.
      if (dt == 0 || vp == 0) return c;
      if (a != 0) return float(low + (vp * std::exp(a * dt) - v_low) / a);
      if (e.kind == 1) return float(c + vp * dt);
      return c;
    };
    const float x2 = moved(x, x_low, vxl, ax, vpx, ex);
    const float y2 = moved(y, y_low, vyb, ay, vpy, ey);
    const float z2 = moved(z, bottom, vzb, az, vpz, ez);

    colour = pen_colour(p, q.K);
    float cx1 = x, cy1 = y, cz1 = elev_of(p), cx2 = x2, cy2 = y2, cz2 = z2;
    if (Clip_Path_Segment(cx1, cy1, cz1, cx2, cy2, cz2, box_)) {
      view_.plan_line(cx1, cy1, cx2, cy2, colour);
      view_.xz_line(cx1, cz1, cx2, cz2, colour);
      view_.yz_line(cz1, cy1, cz2, cy2, colour);
    }
    time_mark(p, elapsed, next_mark, x, y, z, x2, y2, z2, colour);
    if (!forward()) {
      const Position e = end_of(p);
      if (e.J == p.J && e.I == p.I && e.K == p.K && e.X == p.X && e.Y == p.Y && e.Z == p.Z) {
        if (time.MarkOnPlan) view_.plan_time_mark(x2, y2, z2, x, y, z, colour, 1);
        if (time.MarkOnSections) view_.section_time_mark(x, y, z, colour);
      }
    }
    elev_of(p) = z2;
    q.X = (x2 - x_low) / delr;
    q.Y = (y2 - y_low) / delc;
    q.Z = float((double(z2) - bottom) / b);

    // Crossing through the exit face into the neighbour, placed just inside
    // it; the other coordinates stay inside the cell. A move cut short
    // within the margin of its exit face crosses as well: held back at the
    // margin, the particle would cover the same stretch again and again.
    float* local[3] = {&q.X, &q.Y, &q.Z};
    const double speed[3] = {vpx, vpy, vpz};
    const bool exits = (axis == 0 ? ex : axis == 1 ? ey : ez).dt < 1e100;
    bool crossed = false;
    for (int a = 0; a < 3; ++a) {
      float& c = *local[a];
      const int step = reaches_face ? (c < 0.5f ? -1 : 1)
                       : speed[a] > 0 && c >= kInsideHigh ? 1
                       : speed[a] < 0 && c <= kInsideLow ? -1
                                                         : 0;
      if (a == axis && exits && step != 0) {
        crossed = true;
        if (a == 0) q.J += step;
        if (a == 1) q.I += step;
        if (a == 2) q.K -= step;  // up is towards layer 1
        c = step < 0 ? kInsideHigh : kInsideLow;
      } else {
        c = std::clamp(c, kInsideLow, kInsideHigh);
      }
    }
    // Out through the top or bottom of the grid: the path ends on the face
    // it left by, in the cell it left.
    const bool left_grid = q.K < 1 || q.K > nl;
    if (left_grid) {
      q.Z = q.K < 1 ? 1.0f : 0.0f;
      q.K = std::clamp(q.K, 1, nl);
    } else if (axis == 2 && crossed && q.J >= 1 && q.J <= nc && q.I >= 1 && q.I <= nr) {
      const bool valid_new = m_.IBOUND(q.J, q.I, q.K) != 0 && Head_Is_Valid(m_, q.J, q.I, q.K);
      if (valid_new && m_.TOP(q.J, q.I, q.K) - m_.BOT(q.J, q.I, q.K) <= 0) {
        thickness_warning(q, "Error");
        return leave(Outcome::EndRun);
      }
    }
    store_end(p, q);
    if (!forward() && crossed && !in_start_cell(p, q)) p.BWD_LEFT_START = true;
    if (mode_ == TrackMode::Replay)
      view_.pathline_record(int(index + 1) * d_, x2, y2, z2, q.Z, t + elapsed, q.J, q.I, q.K, colour);
    if (left_grid) {
      stopped_of(p) = true;
      return leave(Outcome::Done);
    }
    if (reaches_bound) {
      holder_[index] += d_;
      return leave(Outcome::Done);
    }
    if (q.J < 1 || q.J > nc || q.I < 1 || q.I > nr || m_.IBOUND(q.J, q.I, q.K) <= 0 || sink_holds(p, q)) {
      stopped_of(p) = true;
      return leave(Outcome::Done);
    }
    if (step_action_ && step_reached_[index]) return leave(Outcome::Done);
  }
}

bool Run::run() {
  const StepBounds bounds = Compute_Time_Step_Bounds(m_.Time, m_.KSTP, m_.KPER);
  run_start_ = step_start_ = bounds.start;
  step_end_ = bounds.end;
  const std::int16_t saved_kper = m_.KPER, saved_kstp = m_.KSTP;
  s_.TrackingRunning = true;
  s_.StopTracking = false;
  // A replay lets no event through, and the hourglass says so. The window
  // of an interactive run shows its own pointer, one that leaves the
  // picture being drawn uncovered.
  std::optional<platform::WaitCursor> wait;
  if (mode_ == TrackMode::Replay) wait.emplace();
  const std::size_t n = s_.Particles.size();
  step_reached_.assign(n, false);
  run_limit_.assign(n, 0.0);
  start_written_.assign(n, false);
  direction_tracked_ =
      std::any_of(s_.Particles.begin(), s_.Particles.end(), [&](ParticleRecord& p) { return limit_of(p) > 0; });
  for (std::size_t i = 0; i < n; ++i) {
    ParticleRecord& p = s_.Particles[i];
    if (mode_ == TrackMode::Interactive)
      run_limit_[i] = double(m_.Time.MaxSteps) * m_.Time.StepLength + time_of(p);
    else
      time_of(p) = 0;
  }
  current_step_ = step_number(m_.KPER, m_.KSTP);
  holder_.assign(n, 0);
  if (m_.Settings.TrackingMode == 2)
    for (std::size_t i = 0; i < n; ++i) holder_[i] = holding_step(s_.Particles[i]);
  bool completed = true;
  const TimeDiscretization& t = m_.Time;
  for (bool first = true;; first = false) {
    if (m_.Settings.TrackingMode == 2) {
      const StepChoice choice = select_flow_step(first);
      if (choice == StepChoice::Failed) completed = false;
      if (choice != StepChoice::Go) break;
    }
    std::vector<double> before(n);
    for (std::size_t i = 0; i < n; ++i) before[i] = time_of(s_.Particles[i]);
    bool ended = false;
    for (std::size_t i = 0; i < n && !ended; ++i) ended = track(i) == Outcome::EndRun;
    if (ended) {
      completed = false;
      break;
    }
    if (m_.Settings.TrackingMode != 2) break;
    if (forward() && m_.StopAtTimeLimit && m_.KPER == t.NPER && m_.KSTP == t.NSTP[t.NPER]) break;
    if (!forward() && m_.StopAtTimeLimit && m_.KPER == 1 && m_.KSTP == 1) break;
    // Beyond the last time step nothing moves the particles on any more.
    if (past_last_step_) {
      bool moved = false;
      for (std::size_t i = 0; i < n; ++i) moved = moved || time_of(s_.Particles[i]) != before[i];
      if (!moved) break;
    }
  }
  s_.TrackingRunning = false;
  for (ParticleRecord& p : s_.Particles) limit_of(p) = time_of(p);
  if (m_.KPER != saved_kper || m_.KSTP != saved_kstp) {
    m_.KPER = saved_kper;
    m_.KSTP = saved_kstp;
    Load_Flow_Field(m_, false);
    if (m_.HeadsLoaded) Load_Drawdowns(m_, false);
  }
  return completed;
}

}  // namespace

bool Track_Particles(TrackModel& m, ParticleSet& set, TrackAction action, TrackMode mode, TrackingView& view,
                     const ViewBox& box) {
  if (m.OpenModelPath.empty() || !m.FlowsLoaded) return true;
  Run run(m, set, action, mode, view, box);
  return run.run();
}

}  // namespace aqtrak
