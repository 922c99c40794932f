#pragma once
// The numerical core of the semi-analytical tracking: pore velocities at
// the six faces of a cell (each component varies linearly between the two
// faces of its axis), the saturated thickness and elevations within a
// cell, the time to reach a face along one axis, the cell-centre
// velocities, and the bounds of a flow time step.
#include <cstdint>

#include "aqtrak32/tracking/track_model.h"

namespace aqtrak {

// HEAD differs from HNOFLO and HDRY and is below 1e25. (Inline, as the
// two below: they run for every cell and every particle step.)
inline bool Head_Is_Valid(const TrackModel& m, int j, int i, int k) {
  const float h = m.HEAD(j, i, k);
  return h != m.Settings.HNOFLO && h != m.Settings.HDRY && h < 1e25f;
}

// Top of the saturated part of a cell by its layer type: TOP for 0 and 2,
// HEAD for 1, the lower of the two for 3.
inline float Upper_Limit(const TrackModel& m, int j, int i, int k) {
  const float top = m.TOP(j, i, k);
  const std::int16_t laycon = k >= 0 && std::size_t(k) < m.LAYCON.size() ? m.LAYCON[k] : 0;
  switch (laycon) {
    case 1: return m.HEAD(j, i, k);
    case 3: return m.HEAD(j, i, k) > top ? top : m.HEAD(j, i, k);
    default: return top;
  }
}

inline double Compute_Saturated_Thickness(const TrackModel& m, int j, int i, int k) {
  return static_cast<double>(Upper_Limit(m, j, i, k) - m.BOT(j, i, k));
}

// Elevation of local z in a cell; k is first clamped to 1..NLAY.
float Compute_Particle_Elevation(const TrackModel& model, int j, int i, int& k, float z_local);

struct FaceVelocities {
  float left = 0, right = 0, back = 0, front = 0, bottom = 0, top = 0;
};
// The recharge and ET faces follow model.Flux.
FaceVelocities Compute_Face_Velocities(const TrackModel& model, int j, int i, int k);

// mode -1: cell averages; 0: the right, front and lower faces. Sets
// MaxVelocity (-1e30 when no cell was computed).
void Compute_Cell_Velocities(TrackModel& model, int mode);

struct ExitTime {
  double dt = 1e100;
  std::int16_t kind = 0;  // 0 ordinary, 1 uniform flow, 2 no flow at either face
};
// The time to reach the face the particle moves to, never below 0.
ExitTime Compute_Exit_Time(double v_low, double v_high, double a, float x_low, float x_high, double vp, float xp);

struct StepBounds {
  double start = 0, end = 0;
};
// From the start of stress period 1. A period's last step ends exactly
// where the next period starts.
StepBounds Compute_Time_Step_Bounds(const TimeDiscretization& time, int kstp, int kper);

}  // namespace aqtrak
