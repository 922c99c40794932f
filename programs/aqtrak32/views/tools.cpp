/*
 * Turns what is typed, clicked or dragged in the plan view into checked values. Input that cannot
 * be used comes back as an empty optional, false or a refusal code, and the caller decides how to
 * tell the user. Setting a particle finds its cell first and only then reads that cell's arrays.
 * Only the particle set, the zoom box and the projection settings are changed here.
 */
#include "aqtrak32/views/tools.h"

#include <cmath>

#include "aqtrak32/tracking/grid_helpers.h"
#include "aqtrak32/tracking/pathline_settings.h"
#include "aqtrak32/tracking/velocities.h"
#include "aquon32/core/number_forms.h"

namespace aqtrak {

std::optional<int> Layer_Box_Key(const std::string& text, LayerKey key, int plan_layer, int nlay) {
  double v = plan_layer;
  switch (key) {
    // Text that gives no number counts as 0, which the range test below refuses.
    case LayerKey::Enter: v = aq::box_number(text).value_or(0); break;
    case LayerKey::PageUp: v = plan_layer - 1; break;
    case LayerKey::PageDown: v = plan_layer + 1; break;
  }
  // Testing before rounding matters: with 3 layers, 3.2 and 0.8 are refused instead of becoming 3
  // and 1, while 2.5 passes and becomes 2.
  if (v > nlay || v < 1) return std::nullopt;
  const int layer = int(std::nearbyint(v));
  if (layer < 1 || layer > nlay) return std::nullopt;
  return layer;
}

std::optional<float> Vertical_Position_Box(const std::string& text) {
  // Here the 0 that stands for unreadable text is in range, so it is accepted as position 0.
  const double v = aq::box_number(text).value_or(0);
  if (v > 1 || v < 0) return std::nullopt;
  return float(v);
}

bool Cell_For_Particle(const TrackModel& m, float x, float y, int& column, int& row) {
  const int nc = m.NCOL(), nr = m.NROW();
  if (x < 0 || y < 0 || x > m.X_EDGE[std::size_t(nc)] || y > m.Y_EDGE[std::size_t(nr)]) return false;
  column = row = 0;
  // Both edges count and the scan does not stop at a hit, so the last match wins: with edges 0,
  // 10, 20, x = 10 gives column 2.
  for (int j = 1; j <= nc; ++j)
    if (m.X_EDGE[std::size_t(j - 1)] <= x && x <= m.X_EDGE[std::size_t(j)]) column = j;
  for (int i = 1; i <= nr; ++i)
    if (m.Y_EDGE[std::size_t(i - 1)] <= y && y <= m.Y_EDGE[std::size_t(i)]) row = i;
  return column > 0 && row > 0;
}

std::array<std::string, 5> Status_Readout(const TrackModel& m, float x, float y, int layer, float vertical_position) {
  int j = 0, i = 0;
  Find_Cell_Of_Point(m, x, y, j, i);
  // Keeps the array reads below at index 1 or higher when no cell was found; X and Y still follow
  // the point itself.
  if (j < 1) j = 1;
  if (i < 1) i = 1;
  int k = layer;
  const float z = Compute_Particle_Elevation(m, j, i, k, vertical_position);
  const TrackSettings& s = m.Settings;
  // Plan y runs down while world Y runs up: with cosine 1 and sine 0, the point (30, 20) becomes
  // LEFT + 30, TOP - 20.
  const float X = s.GRIDPOSITION.LEFT + x * s.COS_ANGLE + y * s.SIN_ANGLE;
  const float Y = s.GRIDPOSITION.TOP + x * s.SIN_ANGLE - y * s.COS_ANGLE;
  std::array<std::string, 5> out;
  out[0] = aq::format_picture(X, "0.000E+00") + ", " + aq::format_picture(Y, "0.000E+00") + ", " +
           aq::format_picture(z, "0.000E+00");
  out[1] = aq::format_picture(j, "###") + ", " + aq::format_picture(i, "###") + ", " + aq::format_picture(layer, "###");
  const std::int16_t ibound = m.IBOUND(j, i, layer);
  out[2] = ibound == 0 ? "---" : aq::format_picture(m.HEAD(j, i, layer), "0.0000E+00");
  out[3] = out[4] = "---";
  // A cell with negative IBOUND shows its head but no velocities.
  if (ibound >= 1) {
    const FaceVelocities f = Compute_Face_Velocities(m, j, i, layer);
    const double vx = (f.left + f.right) / 2, vy = (f.back + f.front) / 2;
    out[3] = aq::format_picture(std::sqrt(vx * vx + vy * vy), "0.0000E+00");
    out[4] = aq::format_picture(-(f.bottom + f.top) / 2, "0.0000E+00");
  }
  return out;
}

SetParticle Set_Single_Particle(const TrackModel& m, ParticleSet& set, float x, float y, int layer, bool zoom_mode) {
  int j = 0, i = 0;
  if (!Cell_For_Particle(m, x, y, j, i)) return SetParticle::Refused;
  // Refuses negative IBOUND as well as zero.
  if (m.IBOUND(j, i, layer) <= 0 && !zoom_mode) return SetParticle::Refused;
  if (set.ParticleCount() + 1 > MAX_PARTICLES) return SetParticle::Limit;
  int k = layer;
  const float e = Compute_Particle_Elevation(m, j, i, k, set.VerticalPosition);
  ParticleRecord p;
  p.J = std::int16_t(j);
  p.I = std::int16_t(i);
  p.K = std::int16_t(layer);
  // Positions are fractions of the cell: x = 15 between edges 10 and 20 gives 0.5. Edges count
  // from 0, widths from 1.
  p.X = (x - m.X_EDGE[std::size_t(j - 1)]) / m.DELR[std::size_t(j)];
  p.Y = (y - m.Y_EDGE[std::size_t(i - 1)]) / m.DELC[std::size_t(i)];
  p.Z = set.VerticalPosition;
  p.COLOR = m.Settings.NewParticleColor;
  p.LINE_WIDTH = set.PathLineWidth;
  p.RETARDATION = float(set.RetardationFactor);
  p.START_ELEV = p.FWD_ELEV = p.BWD_ELEV = e;
  Reset_Particle_Position(p);
  set.Particles.push_back(p);
  return SetParticle::Set;
}

bool Accept_Zoom_Window(SelectionBox& b, float scale, float grid_width, float grid_height) {
  if (b.x2 < b.x1) std::swap(b.x1, b.x2);
  if (b.y1 > b.y2) std::swap(b.y1, b.y2);
  const float w = b.x2 - b.x1, h = b.y2 - b.y1;
  // At scale 2 a box 18 units wide is 9 pixels and is refused. The pixel tests come first, so an
  // empty box never reaches the divisions.
  return w / scale > 10 && h / scale > 10 && grid_width / w < 100 && grid_height / h < 100;
}

bool Choose_Projection(TrackModel& m, int column, int row) {
  if (column == m.Settings.ProjectionColumn && row == m.Settings.ProjectionRow) return false;
  m.Settings.ProjectionColumn = std::int16_t(column);
  m.Settings.ProjectionRow = std::int16_t(row);
  // Both settings must be stored first, since the write gets only the model.
  Write_Projection(m);
  return true;
}

}  // namespace aqtrak
