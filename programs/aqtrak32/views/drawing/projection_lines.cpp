/*
 * Outlines the projection column and row on the plan view as eight thin bands, four around each
 * strip, clipped to d.box, which the caller must have set. The canvas's draw mode and persistence
 * and the SavingPlot flag are changed on the way and put back at the end.
 */
#include "aqtrak32/views/drawing/projection_lines.h"

#include <algorithm>

#include "aqtrak32/views/view_layout.h"

namespace aqtrak {

void Draw_Projection_Lines(PathlineDrawing& d, int column, int row) {
  const TrackModel& m = d.model;
  if (m.Settings.CROSS_SECTIONS.VISIBLE == 0 || !Arrays_Fit_Grid(m)) return;
  const int j = std::clamp(column, 1, m.NCOL()), i = std::clamp(row, 1, m.NROW());
  const aq::DrawMode mode = d.plan ? d.plan->draw_mode() : aq::DrawMode::CopyPen;
  const bool persistent = d.plan && d.plan->persistent();
  if (d.plan) {
    d.plan->set_draw_mode(aq::DrawMode::Invert);
    d.plan->set_persistent(true);
  }
  Set_Plot_Pen(d, 0);
  // One pixel in model units, so the bands keep their width on screen at any zoom.
  const float w = d.ViewScale;
  const ViewBox& b = d.box;
  // The corners are passed by value because clipping moves them; a band wholly outside the window
  // is dropped.
  const auto band = [&](float x1, float y1, float x2, float y2) {
    if (Clip_Rectangle_To_View(x1, y1, x2, y2, b.x_min, b.y_min, b.x_max, b.y_max)) Draw_Plan_Box(d, x1, y1, x2, y2, 0);
  };
  const float left = m.X_EDGE.front(), right = m.X_EDGE[std::size_t(m.NCOL())];
  const float top = m.Y_EDGE.front(), bottom = m.Y_EDGE[std::size_t(m.NROW())];
  // Column j lies between edges j - 1 and j: column 1 runs from X_EDGE[0] to X_EDGE[1].
  const float x1 = m.X_EDGE[std::size_t(j - 1)], x2 = m.X_EDGE[std::size_t(j)];
  const float y1 = m.Y_EDGE[std::size_t(i - 1)], y2 = m.Y_EDGE[std::size_t(i)];
  const bool saving = d.plot.SavingPlot;
  // The column strip belongs to the column section (right of the plan), the
  // row strip to the row section (below it).
  d.plot.SavingPlot = saving && d.plot.IncludeRightXsection != 0;
  band(x2 - w, top, x2 + w, bottom);
  band(x1 - w, top, x1 + w, bottom);
  band(x1, top - w, x2, top + w);
  band(x1, bottom - w, x2, bottom + w);
  d.plot.SavingPlot = saving && d.plot.IncludeLowerXsection != 0;
  band(left, y2 - w, right, y2 + w);
  band(left, y1 - w, right, y1 + w);
  band(left - w, y1, left + w, y2);
  band(right - w, y1, right + w, y2);
  d.plot.SavingPlot = saving;
  if (d.plan) {
    d.plan->set_draw_mode(mode);
    d.plan->set_persistent(persistent);
  }
}

}  // namespace aqtrak
