#include "aqtrak32/tracking/velocities.h"

#include <cmath>
#include <vector>

namespace aqtrak {

float Compute_Particle_Elevation(const TrackModel& m, int j, int i, int& k, float z_local) {
  if (k <= 0) k = 1;
  if (k > m.NLAY()) k = m.NLAY();
  const float upper = Head_Is_Valid(m, j, i, k) ? Upper_Limit(m, j, i, k) : m.TOP(j, i, k);
  const float bottom = m.BOT(j, i, k);
  const float span = upper - bottom;
  return bottom + span * z_local;
}

namespace {
bool usable(const TrackModel& m, int j, int i, int k) { return m.IBOUND(j, i, k) != 0 && Head_Is_Valid(m, j, i, k); }

// Compute_Face_Velocities; usable(j, i, k) tells whether a neighbour takes
// part. Inlined into the loop over every cell.
template <class Usable>
[[gnu::always_inline]] inline FaceVelocities face_velocities(const TrackModel& m, int j, int i, int k,
                                                             const Usable& usable) {
  const FluxAssignment& flux = m.Flux;
  FaceVelocities v;
  if (m.IBOUND(j, i, k) < 1) return v;
  const float recharge = m.RECHARGE_FLOW(j, i, k);
  float r_top = 0, r_bot = 0;
  switch (flux.RechargeAssignment) {
    case 0: r_top = recharge; break;
    case 1: r_bot = recharge; break;
    case 2: (recharge > 0 ? r_top : r_bot) = recharge; break;
    default: break;
  }
  const float e_top = flux.EtAssignment == 0 ? m.ET_FLOW(j, i, k) : 0.0f;
  const float b = static_cast<float>(Compute_Saturated_Thickness(m, j, i, k));
  float n = m.POROSITY(j, i, k);
  if (n == 0) n = 1e-20f;
  const float delr = m.DELR[j], delc = m.DELC[i];
  if (b != 0) {
    if (j > 1 && usable(j - 1, i, k)) v.left = m.FLOW_RIGHT_FACE(j - 1, i, k) / n / delc / b;
    if (j < m.NCOL() && usable(j + 1, i, k)) v.right = m.FLOW_RIGHT_FACE(j, i, k) / n / delc / b;
    if (i > 1 && usable(j, i - 1, k)) v.back = m.FLOW_FRONT_FACE(j, i - 1, k) / n / delr / b;
    if (i < m.NROW() && usable(j, i + 1, k)) v.front = m.FLOW_FRONT_FACE(j, i, k) / n / delr / b;
  }
  if (k == 1 || !usable(j, i, k - 1))
    v.top = -(r_top + e_top) / delr / delc / n;
  else
    v.top = -m.FLOW_LOWER_FACE(j, i, k - 1) / delr / delc / n;
  if (k < m.NLAY() && usable(j, i, k + 1))
    v.bottom = -m.FLOW_LOWER_FACE(j, i, k) / delr / delc / n;
  else
    v.bottom = r_bot / delr / delc / n;
  return v;
}

}  // namespace

FaceVelocities Compute_Face_Velocities(const TrackModel& m, int j, int i, int k) {
  return face_velocities(m, j, i, k, [&](int jj, int ii, int kk) { return usable(m, jj, ii, kk); });
}

void Compute_Cell_Velocities(TrackModel& m, int mode) {
  float largest = -1e30f;
  // Whether each cell takes part, found once for the six neighbours that
  // ask (indexed as the model's cell arrays).
  std::vector<std::uint8_t, platform::ZeroedAllocator<std::uint8_t>> takes_part(m.HEAD.values.size());
  for (int k = 1; k <= m.NLAY(); ++k)
    for (int i = 1; i <= m.NROW(); ++i)
      for (int j = 1; j <= m.NCOL(); ++j) takes_part[m.HEAD.index(j, i, k)] = usable(m, j, i, k);
  const auto usable_cell = [&](int j, int i, int k) { return takes_part[m.HEAD.index(j, i, k)] != 0; };
  // Row by row, in the order the cells lie in memory.
  for (int k = 1; k <= m.NLAY(); ++k)
    for (int i = 1; i <= m.NROW(); ++i)
      for (int j = 1; j <= m.NCOL(); ++j) {
        if (m.IBOUND(j, i, k) <= 0 || !usable_cell(j, i, k)) continue;
        const FaceVelocities f = face_velocities(m, j, i, k, usable_cell);
        float& vx = m.VX(j, i, k);
        float& vy = m.VY(j, i, k);
        float& vz = m.VZ(j, i, k);
        if (mode != 0) {
          vx = (f.left + f.right) / 2;
          vy = (f.back + f.front) / 2;
          vz = (f.bottom + f.top) / 2;
        } else {
          vx = f.right;
          vy = f.front;
          vz = f.bottom;
        }
        const float magnitude = std::sqrt(vx * vx + vy * vy + vz * vz);
        if (magnitude > largest) largest = magnitude;
      }
  m.MaxVelocity = largest;
}

ExitTime Compute_Exit_Time(double v_low, double v_high, double a, float x_low, float x_high, double vp, float xp) {
  ExitTime e;
  const auto uniform = [&](double distance) {
    e.dt = distance / std::abs(vp);
    e.kind = 1;
  };
  if (v_low > 0) {
    if (v_high > 0) {
      if (std::abs(v_low - v_high) >= 1e-20)
        e.dt = std::log(v_high / vp) / a;
      else
        uniform(std::abs(double(x_high) - double(xp)));
    }
  } else if (v_low == 0) {
    if (v_high > 0 && vp != 0) e.dt = std::log(v_high / vp) / a;
    if (v_high == 0) e.kind = 2;
  } else {
    if (v_high > 0) {
      if (vp < 0) e.dt = std::log(v_low / vp) / a;
      else if (vp > 0) e.dt = std::log(v_high / vp) / a;
    } else if (v_high == 0) {
      if (vp != 0) e.dt = std::log(v_low / vp) / a;
    } else {
      if (std::abs(v_low - v_high) >= 1e-20)
        e.dt = std::log(v_low / vp) / a;
      else
        uniform(std::abs(double(x_low) - double(xp)));
    }
  }
  // A particle on its exit face has a velocity there that rounding may put
  // a hair beyond the face's own: the logarithm then comes out a hair below
  // 0. It leaves at once; time never runs backwards.
  if (e.dt < 0) e.dt = 0;
  return e;
}

StepBounds Compute_Time_Step_Bounds(const TimeDiscretization& t, int kstp, int kper) {
  StepBounds b;
  for (int p = 1; p < kper && std::size_t(p) < t.PERLEN.size(); ++p) b.start += t.PERLEN[p];
  if (kper < 1 || std::size_t(kper) >= t.PERLEN.size()) {
    b.end = b.start;
    return b;
  }
  const double perlen = t.PERLEN[kper], mult = t.TSMULT[kper];
  const int nstp = t.NSTP[kper];
  double step = mult != 1 ? perlen * (1 - mult) / (1 - std::pow(mult, nstp)) : perlen / nstp;
  // The last step ends where the next period starts, summed the same way:
  // step lengths that add up to a hair more or less than the period's
  // length would leave a time on the bound to no step or to two.
  const double period_end = b.start + perlen;
  for (int s = 1; s < kstp; ++s) {
    b.start += step;
    step *= mult;
  }
  b.end = kstp >= nstp ? period_end : b.start + step;
  return b;
}

}  // namespace aqtrak
