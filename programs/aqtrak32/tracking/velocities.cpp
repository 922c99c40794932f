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

namespace {

// The cell velocities of a row of cells, with the face velocities of
// Compute_Face_Velocities (each cell gets the same operations in the same
// order) and the squares of the speeds of the cells that take part (active).
// part: whether each cell takes part, with a border of cells that do not
// (rows of nc + 2, planes of nr + 2 rows, nl + 2 planes).
void row_velocities(TrackModel& m, int mode, int i, int k, const std::uint8_t* part, std::size_t row,
                    std::size_t plane, float* __restrict squares, std::uint8_t* __restrict active) {
  const int nc = m.NCOL();
  const int recharge_face = m.Flux.RechargeAssignment;
  const bool et_on_top = m.Flux.EtAssignment == 0;
  const std::int16_t laycon = k >= 0 && std::size_t(k) < m.LAYCON.size() ? m.LAYCON[k] : 0;
  const float delc = m.DELC[i];
  const float* __restrict delr = m.DELR.data();
  const std::int16_t* __restrict ibound = &m.IBOUND(0, i, k);
  const float *__restrict head = &m.HEAD(0, i, k), *__restrict top = &m.TOP(0, i, k),
              *__restrict bot = &m.BOT(0, i, k);
  const float *__restrict porosity = &m.POROSITY(0, i, k), *__restrict recharge = &m.RECHARGE_FLOW(0, i, k),
              *__restrict et = &m.ET_FLOW(0, i, k);
  const float *__restrict right_face = &m.FLOW_RIGHT_FACE(0, i, k),
              *__restrict back_face = &m.FLOW_FRONT_FACE(0, i - 1, k);
  const float *__restrict front_face = &m.FLOW_FRONT_FACE(0, i, k),
              *__restrict upper_face = &m.FLOW_LOWER_FACE(0, i, k - 1);
  const float* __restrict lower_face = &m.FLOW_LOWER_FACE(0, i, k);
  float *__restrict vx = &m.VX(0, i, k), *__restrict vy = &m.VY(0, i, k), *__restrict vz = &m.VZ(0, i, k);
  const std::uint8_t* __restrict here = part + std::size_t(k) * plane + std::size_t(i) * row;
  const std::uint8_t *__restrict back = here - row, *__restrict front = here + row, *__restrict above = here - plane,
                     *__restrict below = here + plane;
  // Every quotient is formed for every cell and then taken or not: the
  // loop has no branches to mispredict.
  for (int j = 1; j <= nc; ++j) {
    const bool on = (ibound[j] > 0) & (here[j] != 0);
    const float r = recharge[j];
    const float r_top = (recharge_face == 0) | ((recharge_face == 2) & (r > 0)) ? r : 0.0f;
    const float r_bot = (recharge_face == 1) | ((recharge_face == 2) & !(r > 0)) ? r : 0.0f;
    const float e_top = et_on_top ? et[j] : 0.0f;
    const float h = head[j], t = top[j];
    const float upper = laycon == 1 ? h : laycon == 3 ? (h > t ? t : h) : t;
    const float b = upper - bot[j];
    const float n = porosity[j] == 0 ? 1e-20f : porosity[j];
    const float dr = delr[j];
    const bool thick = b != 0;
    const float left_q = right_face[j - 1] / n / delc / b, right_q = right_face[j] / n / delc / b;
    const float back_q = back_face[j] / n / dr / b, front_q = front_face[j] / n / dr / b;
    const float upper_q = -upper_face[j] / dr / delc / n, top_q = -(r_top + e_top) / dr / delc / n;
    const float lower_q = -lower_face[j] / dr / delc / n, bottom_q = r_bot / dr / delc / n;
    const float left = thick & (here[j - 1] != 0) ? left_q : 0.0f;
    const float right = thick & (here[j + 1] != 0) ? right_q : 0.0f;
    const float back_v = thick & (back[j] != 0) ? back_q : 0.0f;
    const float front_v = thick & (front[j] != 0) ? front_q : 0.0f;
    const float top_v = above[j] != 0 ? upper_q : top_q;
    const float bottom_v = below[j] != 0 ? lower_q : bottom_q;
    const float x = mode != 0 ? (left + right) / 2 : right;
    const float y = mode != 0 ? (back_v + front_v) / 2 : front_v;
    const float z = mode != 0 ? (bottom_v + top_v) / 2 : bottom_v;
    vx[j] = on ? x : vx[j];
    vy[j] = on ? y : vy[j];
    vz[j] = on ? z : vz[j];
    squares[j] = x * x + y * y + z * z;
    active[j] = on;
  }
}

}  // namespace

void Compute_Cell_Velocities(TrackModel& m, int mode) {
  const int nc = m.NCOL(), nr = m.NROW(), nl = m.NLAY();
  float largest = -1e30f;
  // Whether each cell takes part, found once for the six neighbours that
  // ask, with a border of cells that do not.
  const std::size_t row = std::size_t(nc) + 2, plane = row * (std::size_t(nr) + 2);
  std::vector<std::uint8_t, platform::ZeroedAllocator<std::uint8_t>> part(plane * (std::size_t(nl) + 2));
  // usable(), a row at a time.
  const float hnoflo = m.Settings.HNOFLO, hdry = m.Settings.HDRY;
  for (int k = 1; k <= nl; ++k)
    for (int i = 1; i <= nr; ++i) {
      const std::int16_t* __restrict ibound = &m.IBOUND(0, i, k);
      const float* __restrict head = &m.HEAD(0, i, k);
      std::uint8_t* __restrict takes_part = &part[std::size_t(k) * plane + std::size_t(i) * row];
      for (int j = 1; j <= nc; ++j)
        takes_part[j] = (ibound[j] != 0) & (head[j] != hnoflo) & (head[j] != hdry) & (head[j] < 1e25f);
    }
  std::vector<float> squares(std::size_t(nc) + 1);
  std::vector<std::uint8_t> active(std::size_t(nc) + 1);
  // Row by row, in the order the cells lie in memory.
  for (int k = 1; k <= nl; ++k)
    for (int i = 1; i <= nr; ++i) {
      row_velocities(m, mode, i, k, part.data(), row, plane, squares.data(), active.data());
      for (int j = 1; j <= nc; ++j) {
        if (!active[j]) continue;
        const float magnitude = std::sqrt(squares[j]);
        if (magnitude > largest) largest = magnitude;
      }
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
