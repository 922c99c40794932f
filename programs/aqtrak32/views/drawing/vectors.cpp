/*
 * Draws the cell velocities as arrows centred on the cells, on the plan view and in both sections.
 * Vector_Scale turns velocity into model length, each pass draws its shafts itself, and
 * Draw_Vector_Arrow adds the heads. The plan pass goes on to both sections unless it was
 * interrupted. Each pass refreshes d.box from the window state before it clips anything.
 */
#include "aqtrak32/views/drawing/vectors.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "aqtrak32/tracking/grid_helpers.h"
#include "aqtrak32/tracking/velocities.h"
#include "aqtrak32/views/view_layout.h"
#include "platform/events.h"

namespace aqtrak {

namespace {

// What every vector drawing needs before it starts; false when it draws
// nothing.
bool vectors_wanted(const PathlineDrawing& d) {
  const TrackModel& m = d.model;
  return !m.OpenModelPath.empty() && Arrays_Fit_Grid(m) && m.FlowsLoaded && m.Settings.VectorsVisible != 0;
}

// The sections divide by the exaggeration (arrow heads); a model file may
// hold one that is not above 0, and then the sections get no vectors.
bool sections_wanted(const PathlineDrawing& d) {
  return vectors_wanted(d) && d.model.Settings.CROSS_SECTIONS.VISIBLE != 0 && d.VerticalExaggeration > 0;
}

// Middle of the saturated part of a cell: its upper limit follows the layer
// type, as the tracking takes it.
float cell_middle(const TrackModel& m, int j, int i, int k) {
  const float bottom = m.BOT(j, i, k);
  // With the bottom at 10 and the upper limit at 30 the arrow is centred at (30 - 10) / 2 + 10 =
  // 20.
  return (Upper_Limit(m, j, i, k) - bottom) / 2 + bottom;
}

// The vectors of one section: along the projection row (x and elevation)
// or the projection column (elevation and y), every layer.
void section_vectors(PathlineDrawing& d, const MainWindowState& state, bool row) {
  const TrackModel& m = d.model;
  float s = 0;
  if (!sections_wanted(d) || !Vector_Scale(m, d.ViewScale, s)) return;
  platform::WaitCursor wait;
  d.box = View_Box(state);
  const ViewBox& b = d.box;
  const std::int32_t colour = m.Settings.VectorColor;
  // Each section follows its own export switch: the row section the lower one, the column section
  // the right one.
  const bool to_plot = d.plot.SavingPlot && (row ? d.plot.IncludeLowerXsection : d.plot.IncludeRightXsection) != 0;
  const bool on_screen = m.Settings.VectorsVisible != 0;
  const float e = d.VerticalExaggeration;
  aq::Canvas* canvas = row ? d.row_section : d.column_section;
  Set_Plot_Pen(d, colour);
  if (canvas) canvas->set_persistent(true);
  const int r = std::clamp<int>(m.Settings.ProjectionRow, 1, m.NROW());
  const int c = std::clamp<int>(m.Settings.ProjectionColumn, 1, m.NCOL());
  const int cells = row ? m.NCOL() : m.NROW();
  for (int k = 1; k <= m.NLAY(); ++k)
    for (int n = 1; n <= cells; ++n) {
      // One loop serves both sections: n runs over the columns with the row fixed, or over the
      // rows with the column fixed.
      const int j = row ? n : c, i = row ? r : n;
      // Stricter than the contours, which leave out only IBOUND 0: cells with a negative IBOUND
      // get no vector either.
      if (m.IBOUND(j, i, k) <= 0) continue;
      const float along = row ? m.X_CENTER[std::size_t(j)] : m.Y_CENTER[std::size_t(i)];
      // These are half lengths; the shaft runs from minus to plus this amount, which puts the
      // cell's middle at its centre.
      const float h = (row ? m.VX(j, i, k) : m.VY(j, i, k)) * s, hz = m.VZ(j, i, k) * s;
      const float zm = cell_middle(m, j, i, k);
      // The length is taken with the elevation stretched, as it is seen. For h = 3, hz = 2 and e =
      // 2 the half shaft is sqrt(9 + 16) = 5 and the head 5 / 1.5 = 3.33, a third of the whole
      // shaft of 10.
      const float head = std::sqrt(h * h + hz * e * hz * e) / 1.5f;
      if (row) {
        float x1 = along - h, z1 = zm - hz, x2 = along + h, z2 = zm + hz;
        if (Clip_Line_To_View(x1, z1, x2, z2, b.x_min, b.z_min, b.x_max, b.z_max))
          Draw_XZ_Line(d, x1, z1, x2, z2, colour, to_plot);
        // The ends are worked out afresh because clipping may have moved x1 to z2; with those the
        // head would sit at the window's edge instead of the true tip. Elevations go in multiplied
        // by e, and Draw_Vector_Arrow divides them back.
        Draw_Vector_Arrow(d, along - h, (zm - hz) * e, along + h, (zm + hz) * e, colour, head, head / 2, to_plot,
                          on_screen, 2);
      } else {
        // In this section elevation is the first axis, so the pairs are z, y and the clip limits
        // swap accordingly.
        float z1 = zm - hz, y1 = along - h, z2 = zm + hz, y2 = along + h;
        if (Clip_Line_To_View(z1, y1, z2, y2, b.z_min, b.y_min, b.z_max, b.y_max))
          Draw_YZ_Line(d, z1, y1, z2, y2, colour, to_plot);
        Draw_Vector_Arrow(d, (zm - hz) * e, along - h, (zm + hz) * e, along + h, colour, head, head / 2, to_plot,
                          on_screen, 3);
      }
    }
  // The section keeps the vectors in its picture and takes what follows on
  // its overlay.
  if (canvas) canvas->set_persistent(false);
}

}  // namespace

bool Vector_Scale(const TrackModel& m, float view_scale, float& scale) {
  // Written as a negation so that NaN is refused along with 0 and negative values; scale is then
  // left untouched.
  if (!(m.MaxVelocity > 0) || !std::isfinite(m.MaxVelocity)) return false;
  // VectorSize is the whole length in pixels of an arrow at MaxVelocity. With size 40, view scale
  // 0.5 and maximum 2 the factor is 40 * 0.5 / 2 / 2 = 5, so a velocity of 2 gives a half length
  // of 10 and a shaft of 20 model units, which is 40 pixels.
  scale = float(m.Settings.VectorSize) * view_scale / m.MaxVelocity / 2;
  return std::isfinite(scale);
}

void Draw_Vector_Arrow(PathlineDrawing& d, float x1, float y1, float x2, float y2, std::int32_t colour,
                       float head_length, float half_width, bool to_plot, bool on_screen, int view) {
  // Marks the axis that carries stretched elevations: the second in the row section (view 2), the
  // first in the column section (view 3), neither on the plan (view 1).
  float ex = 1, ey = 1;
  if (view == 2) ey = d.VerticalExaggeration;
  else if (view == 3) ex = d.VerticalExaggeration;
  else if (view != 1) return;
  if (ex <= 0 || ey <= 0) return;
  const float dx = x2 - x1, dy = y2 - y1;
  const float length = std::sqrt(dx * dx + dy * dy);
  // A cell without flow gives a shaft of no length, which has no direction and would divide by
  // zero below.
  if (length == 0) return;
  // Steps back from the tip along the shaft, then sideways at a right angle to it. A shaft from
  // (0, 0) to (10, 0) with head length 3 and half width 1.5 has its base at (7, 0) and corners at
  // (7, 1.5) and (7, -1.5).
  const float bx = x2 - dx * head_length / length, by = y2 - dy * head_length / length;
  const float ox = dy * half_width / length, oy = dx * half_width / length;
  const float corners[2][2] = {{bx - ox, by + oy}, {bx + ox, by - oy}};
  const ViewBox& b = d.box;
  for (const auto& corner : corners) {
    // The stretch is removed only now, after the corners are found, so that the head is symmetric
    // about the shaft as seen on screen. Each side is clipped by itself, so a head partly in view
    // keeps its visible part.
    float a1 = corner[0] / ex, b1 = corner[1] / ey, a2 = x2 / ex, b2 = y2 / ey;
    switch (view) {
      case 1:
        if (Clip_Line_To_View(a1, b1, a2, b2, b.x_min, b.y_min, b.x_max, b.y_max))
          Draw_Plan_Line(d, a1, b1, a2, b2, colour, to_plot, on_screen);
        break;
      case 2:
        if (Clip_Line_To_View(a1, b1, a2, b2, b.x_min, b.z_min, b.x_max, b.z_max))
          Draw_XZ_Line(d, a1, b1, a2, b2, colour, to_plot);
        break;
      default:
        if (Clip_Line_To_View(a1, b1, a2, b2, b.z_min, b.y_min, b.z_max, b.y_max))
          Draw_YZ_Line(d, a1, b1, a2, b2, colour, to_plot);
        break;
    }
  }
}

void Draw_Plan_Vectors(PathlineDrawing& d, MainWindowState& state, const MapOverlayView& view) {
  const TrackModel& m = d.model;
  float s = 0;
  if (!vectors_wanted(d) || !Vector_Scale(m, d.ViewScale, s)) return;
  platform::WaitCursor wait;
  d.box = View_Box(state);
  const ViewBox& b = d.box;
  const std::int32_t colour = m.Settings.VectorColor;
  const bool to_plot = d.plot.SavingPlot, on_screen = m.Settings.VectorsVisible != 0;
  Set_Plot_Pen(d, colour);
  if (view.hint) view.hint("Drawing Velocity Vectors; Press ESC to Break");
  const int nc = m.NCOL(), nr = m.NROW(), layer = m.PlanLayer;
  bool stopped = false;
  {
    // Optional because the plan canvas may be absent. The enclosing block ends the switch's life
    // before the sections are drawn.
    std::optional<aq::PersistentSwitch> keep;
    if (d.plan) keep.emplace(*d.plan, true);
    std::int16_t shown = 0;
    for (int j = 1; j <= nc && !stopped; ++j) {
      const float xc = m.X_CENTER[std::size_t(j)];
      for (int i = 1; i <= nr; ++i) {
        if (m.IBOUND(j, i, layer) <= 0) continue;
        const float hx = m.VX(j, i, layer) * s, hy = m.VY(j, i, layer) * s;
        const float yc = m.Y_CENTER[std::size_t(i)];
        float x1 = xc - hx, y1 = yc - hy, x2 = xc + hx, y2 = yc + hy;
        const float head = std::sqrt(hx * hx + hy * hy) / 1.5f;
        // The head has to come before the clip below, which may move the very ends that the head
        // is built from.
        Draw_Vector_Arrow(d, x1, y1, x2, y2, colour, head, head / 2, to_plot, on_screen, 1);
        if (Clip_Line_To_View(x1, y1, x2, y2, b.x_min, b.y_min, b.x_max, b.y_max))
          Draw_Plan_Line(d, x1, y1, x2, y2, colour, to_plot, on_screen);
      }
      auto percent = static_cast<std::int16_t>(double(j) / nc * 100);
      // Progress is stepped once per column, so an interruption takes effect after the current
      // column is finished.
      stopped = Update_Progress(shown, percent, view.progress);
    }
  }
  // An interrupted plan pass leaves the sections out as well.
  if (!stopped) {
    // The sections are drawn over the section cursor's pixels.
    state.SectionCursorShown = false;
    Draw_Row_Section_Vectors(d, state);
    Draw_Column_Section_Vectors(d, state);
  }
  // Runs after an interruption too. The early return above comes before the hint is shown, so it
  // has nothing to undo.
  if (view.end) view.end();
}

void Draw_Row_Section_Vectors(PathlineDrawing& d, const MainWindowState& state) { section_vectors(d, state, true); }

void Draw_Column_Section_Vectors(PathlineDrawing& d, const MainWindowState& state) {
  section_vectors(d, state, false);
}

}  // namespace aqtrak
