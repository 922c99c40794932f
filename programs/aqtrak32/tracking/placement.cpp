/*
 * Lays out starting particles in regular patterns inside the cells framed on the plan, and removes
 * them again by the same kind of frame. The dialog's texts pass through Read_Placement_Boxes, and
 * the table it returns without a refusal is what Place_Particles works from; Placement_Box_Texts
 * goes the other way through the same kBoxes map. Rows, columns and layers count from 1, while a
 * particle's X, Y and Z are fractions of its cell.
 */
#include "aqtrak32/tracking/placement.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "aqtrak32/tracking/particle_file.h"
#include "aquon32/core/number_forms.h"

namespace aqtrak {

namespace {

// The range tests need x1 <= x2 and y1 <= y2, so a frame dragged from x = 50 back to 20 becomes 20
// to 50.
SelectionBox ordered(SelectionBox b) {
  if (b.x1 > b.x2) std::swap(b.x1, b.x2);
  if (b.y1 > b.y2) std::swap(b.y1, b.y2);
  return b;
}

// Centres exactly on the frame count as inside. IBOUND must be positive, which passes over the
// inactive (0) and fixed-head (negative) cells of MODFLOW.
bool selected(const TrackModel& m, const SelectionBox& b, int j, int i, int layer) {
  return m.X_CENTER[j] >= b.x1 && m.X_CENTER[j] <= b.x2 && m.Y_CENTER[i] >= b.y1 && m.Y_CENTER[i] <= b.y2 &&
         m.IBOUND(j, i, layer) > 0;
}

// The k-th (from 1) of n points along an axis: the centre of the k-th of n
// equal parts.
float lattice(int k, int n) {
  // With n = 4 the step is 0.25 and the points are 0.125, 0.375, 0.625 and 0.875, clear of both
  // faces. A count of 0 does not get here, because the calling loops then run no times.
  const float step = 1.0f / float(n);
  return step / 2 + float(k - 1) * step;
}

}  // namespace

bool Cells_Selected(const TrackModel& m, SelectionBox box, int layer) {
  box = ordered(box);
  if (layer < 1 || layer > m.NLAY()) return false;
  for (int i = 1; i <= m.NROW(); ++i)
    for (int j = 1; j <= m.NCOL(); ++j)
      if (selected(m, box, j, i, layer)) return true;
  return false;
}

std::string Place_Particles(const TrackModel& m, ParticleSet& set, SelectionBox box, const PlacementTable& t,
                            const NewParticles& props) {
  box = ordered(box);
  const std::size_t old_count = set.Particles.size();
  const int k = props.layer;
  if (k < 1 || k > m.NLAY()) return {};
  std::string refused;
  // Once the limit message is set, further calls do nothing, so the nested loops can run on
  // without checks of their own.
  const auto add = [&](int j, int i, float x, float y, float z) {
    if (!refused.empty()) return;
    if (refused = Particle_Limit_Message(set.ParticleCount() + 1); !refused.empty()) return;
    ParticleRecord p;
    p.J = std::int16_t(j);
    p.I = std::int16_t(i);
    p.K = std::int16_t(k);
    p.X = x;
    p.Y = y;
    p.Z = z;
    p.COLOR = props.color;
    p.LINE_WIDTH = props.line_width;
    p.RETARDATION = float(props.retardation);
    int layer = k;
    p.START_ELEV = p.FWD_ELEV = p.BWD_ELEV = Compute_Particle_Elevation(m, j, i, layer, z);
    set.Particles.push_back(p);
  };
  // The two counts of a face pattern, and its fixed coordinate.
  const auto face = [&](int j, int i, int entry) {
    const PlacementPattern& p = t[entry];
    switch (entry) {
      case 0:
      case 1:
        // The fixed coordinate lies just inside the face, which keeps the point within this cell.
        // NI = 3 and NK = 2 give 6 points here; NJ has no effect on this pair of faces.
        for (int a = 1; a <= p.NI; ++a)
          for (int b = 1; b <= p.NK; ++b) add(j, i, entry == 0 ? 0.0001f : 0.9999f, lattice(a, p.NI), lattice(b, p.NK));
        break;
      case 2:
      case 3:
        for (int a = 1; a <= p.NJ; ++a)
          for (int b = 1; b <= p.NK; ++b) add(j, i, lattice(a, p.NJ), entry == 2 ? 0.0001f : 0.9999f, lattice(b, p.NK));
        break;
      default:
        for (int a = 1; a <= p.NJ; ++a)
          for (int b = 1; b <= p.NI; ++b) add(j, i, lattice(a, p.NJ), lattice(b, p.NI), entry == 4 ? 0.9999f : 0.0001f);
        break;
    }
  };
  for (int i = 1; i <= m.NROW(); ++i)
    for (int j = 1; j <= m.NCOL(); ++j) {
      if (!selected(m, box, j, i, k)) continue;
      for (int entry = 0; entry < 6; ++entry) face(j, i, entry);
      const PlacementPattern& in = t[6];
      for (int a = 1; a <= in.NJ; ++a)
        for (int b = 1; b <= in.NI; ++b)
          for (int c = 1; c <= in.NK; ++c) add(j, i, lattice(a, in.NJ), lattice(b, in.NI), lattice(c, in.NK));
    }
  const PlacementPattern& circle = t[7];
  if (circle.NJ != 0) {
    const float width = m.X_EDGE[m.NCOL()], height = m.Y_EDGE[m.NROW()];
    const float degree = float(std::numbers::pi / 180);
    for (int i = 1; i <= m.NROW(); ++i)
      for (int j = 1; j <= m.NCOL(); ++j) {
        if (!selected(m, box, j, i, k)) continue;
        for (int plane = 1; plane <= circle.NK; ++plane) {
          float angle = 0;
          for (int q = 1; q <= circle.NJ; ++q) {
            // The angle grows before it is used, so 4 points lie at 90, 180, 270 and 360 degrees.
            angle += 360.0f / float(circle.NJ);
            // R is a length in plan coordinates, not a fraction of the cell, so a point may leave
            // the framed cell or even the grid; those outside the grid are dropped.
            const float x = m.X_CENTER[j] + circle.R * std::cos(angle * degree);
            const float y = m.Y_CENTER[i] + circle.R * std::sin(angle * degree);
            if (x < 0 || x >= width || y < 0 || y >= height) continue;
            // The particle is filed under the cell that holds the point, which may be a neighbour.
            // A point on the edge between two columns goes to the higher one.
            int column = 1, row = 1;
            while (column < m.NCOL() && !(x < m.X_EDGE[column])) ++column;
            while (row < m.NROW() && !(y < m.Y_EDGE[row])) ++row;
            float lx = (x - m.X_EDGE[column - 1]) / m.DELR[column];
            if (lx == 0) lx = 0.0001f;
            const float ly = (y - m.Y_EDGE[row - 1]) / m.DELC[row];
            add(column, row, lx, ly, lattice(plane, circle.NK));
          }
        }
      }
  }
  // This call's particles all sit at the end, so cutting back to the old size undoes them and
  // leaves the earlier ones untouched.
  if (!refused.empty()) set.Particles.resize(old_count);
  return refused;
}

void Delete_Particles_In_Window(const TrackModel& m, ParticleSet& set, SelectionBox box, int layer) {
  box = ordered(box);
  // Runs backwards because a removal fills the gap with the last particle, which has then already
  // been tested. The order of the set is not kept.
  for (int c = set.ParticleCount() - 1; c >= 0; --c) {
    const ParticleRecord& p = set.Particles[std::size_t(c)];
    // Keeps column and row within the grid before they index the edge and width arrays.
    if (p.K != layer || p.J < 1 || p.J > m.NCOL() || p.I < 1 || p.I > m.NROW()) continue;
    // Turns the local fraction into a plan coordinate: a left edge at 100, a width of 50 and X =
    // 0.5 give 125.
    const float x = m.X_EDGE[p.J - 1] + p.X * m.DELR[p.J];
    const float y = m.Y_EDGE[p.I - 1] + p.Y * m.DELC[p.I];
    if (x >= box.x1 && x <= box.x2 && y >= box.y1 && y <= box.y2) {
      set.Particles[std::size_t(c)] = set.Particles.back();
      set.Particles.pop_back();
    }
  }
}

}  // namespace aqtrak

namespace aqtrak {

namespace {
// Box of each count: entry, member (0 NJ, 1 NI, 2 NK).
constexpr std::array<std::pair<int, int>, 18> kBoxes{{{0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 0}, {2, 2}, {3, 0}, {3, 2},
                                                      {4, 1}, {4, 0}, {5, 1}, {5, 0}, {6, 1}, {6, 0}, {6, 2},
                                                      {7, 0}, {7, 3}, {7, 2}}};
// Only for 0 to 2; which == 3 means the radius R, and callers must handle it first, as it would
// end up at NK here.
std::int16_t& member(PlacementPattern& p, int which) { return which == 0 ? p.NJ : which == 1 ? p.NI : p.NK; }
// Text that yields no number counts as 0, which means no particles for a count box but a refusal
// for the retardation box.
double box_number(const std::string& text) { return aq::box_number(text).value_or(0.0); }
}  // namespace

// Stops at the first refusal, possibly with a partly filled table, so the table is complete only
// while field is still -1.
PlacementEntry Read_Placement_Boxes(const std::array<std::string, 18>& boxes, const std::string& retardation) {
  PlacementEntry e;
  e.retardation = box_number(retardation);
  // Written as a negated test so that a NaN is refused too.
  if (!(e.retardation > 0)) {
    e.field = 18;
    e.message = "The retardation factor is negative or zero";
    e.title = "Error";
    return e;
  }
  // The particles keep the factor in single precision.
  if (!aq::to_single(e.retardation)) {
    e.field = 18;
    e.message = "The retardation factor is too large; it must be below 3.4E+38";
    e.title = "Error";
    return e;
  }
  // Radius and planes get their own limits only when circles are asked for.
  const double circle_points = box_number(boxes[15]);
  if (circle_points > 0) {
    const double radius = box_number(boxes[16]);
    if (radius < 0 || !aq::to_single(radius)) {
      e.field = 16;
      e.message = "Please enter a correct value for the radius.";
      return e;
    }
    const double planes = box_number(boxes[17]);
    if (planes < 0 || planes > 100) {
      e.field = 17;
      e.message = "Valid range is 0  to 100.";
      return e;
    }
  }
  for (std::size_t b = 0; b < kBoxes.size(); ++b) {
    const auto [entry, which] = kBoxes[b];
    PlacementPattern& p = e.table[std::size_t(entry)];
    if (which == 3) {
      p.R = float(box_number(boxes[b]));
      continue;
    }
    const std::optional<std::int16_t> n = aq::to_int16(box_number(boxes[b]));
    if (!n || *n < 0) {
      e.field = int(b);
      e.message = "Please enter a number of particles from 0 to 32767.";
      return e;
    }
    member(p, which) = *n;
  }
  return e;
}

std::array<std::string, 18> Placement_Box_Texts(const PlacementTable& table) {
  std::array<std::string, 18> texts;
  for (std::size_t b = 0; b < kBoxes.size(); ++b) {
    const auto [entry, which] = kBoxes[b];
    // A copy, because member hands out a non-const reference and the table is const.
    PlacementPattern p = table[std::size_t(entry)];
    texts[b] = which == 3 ? aq::number_text(p.R) : aq::integer_text(member(p, which));
  }
  return texts;
}

}  // namespace aqtrak
