/*
 * Holds the window state shared by the pathline views and the functions that reset, query and fill
 * it. Compute_Elevation_Range stores the vertical range and, on request, the plan extent; View_Box
 * then joins both into one box. It copies what is stored, so the range must be computed before the
 * box is taken.
 */
#include "aqtrak32/views/main_state.h"

#include <algorithm>

#include "aqtrak32/tracking/velocities.h"

namespace aqtrak {

MainWindowState MainState;

ViewBox View_Box(const MainWindowState& s) {
  ViewBox b;
  b.x_min = s.ViewWindow.x1;
  b.y_min = s.ViewWindow.y1;
  b.x_max = s.ViewWindow.x2;
  b.y_max = s.ViewWindow.y2;
  b.z_min = s.VerticalMin;
  b.z_max = s.VerticalMax;
  return b;
}

void Set_Pathline_Defaults(MainWindowState& s, TrackModel& model, ParticleSet& set) {
  // Comes first, so that the reset cannot undo the colours set below.
  Reset_Model_Settings(model);
  TrackColors& c = model.Settings.COLOR;
  c.FIXEDHEAD_CELL = 12582912;
  c.Contours = 16711680;
  model.Settings.NewParticleColor = 255;
  model.StopAtSinks = true;
  model.StopAtTimeLimit = false;
  model.Flux = FluxAssignment{};
  model.FlowsLoaded = false;
  set.Particles.clear();
  set.PathLineWidth = 1;
  set.RetardationFactor = 1;
  set.VerticalPosition = 0.5f;
  // With the flags cleared here and below, Is_Busy depends only on whether a model is open.
  set.TrackingRunning = set.StopTracking = false;
  s.PlanBackColor = 0xFFFFFF;
  s.ViewWindow.x1 = s.ViewWindow.y1 = 0;
  s.ViewWindow.x2 = s.ViewWindow.width;
  s.ViewWindow.y2 = s.ViewWindow.height;
  s.DrawingRunning = s.StopDrawing = false;
  s.LayerEditing = s.VerticalPositionEditing = false;
  s.ZoomMode = s.DeleteMode = false;
  s.SectionCursorShown = false;
  s.PlanViewShown = true;
}

bool Is_Busy(const MainWindowState& s, const TrackModel& model, const ParticleSet& set) {
  return set.TrackingRunning || s.DrawingRunning || s.VerticalPositionEditing || s.LayerEditing ||
         model.OpenModelPath.empty();
}

void Compute_Elevation_Range(MainWindowState& s, const TrackModel& m, int c1, int c2, int r1, int r2, bool reset) {
  // The start values lie outside usual elevations, so the first active cell replaces both.
  float lo = 1e30f, hi = -1e30f;
  if (Arrays_Fit_Grid(m)) {
    for (int k = 1; k <= m.NLAY(); ++k)
      for (int j = c1; j <= c2; ++j)
        for (int i = r1; i <= r2; ++i) {
          if (m.IBOUND(j, i, k) == 0) continue;
          hi = std::max(hi, m.TOP(j, i, k));
          lo = std::min(lo, m.BOT(j, i, k));
          const float h = m.HEAD(j, i, k);
          // A valid head can widen the range: top 10, bottom 0 and head 12 give 0 to 12. Other
          // heads are left out.
          if (Head_Is_Valid(m, j, i, k)) {
            hi = std::max(hi, h);
            lo = std::min(lo, h);
          }
        }
  }
  s.VerticalMin = lo;
  s.VerticalMax = hi;
  if (!reset) return;
  // The last edge is taken as the full extent of the grid; without edges it is 0.
  const float w = m.X_EDGE.empty() ? 0.0f : m.X_EDGE.back(), h = m.Y_EDGE.empty() ? 0.0f : m.Y_EDGE.back();
  s.ViewWindow.x2 = w;
  s.ViewWindow.y2 = h;
  s.ViewWindow.width = w;
  s.ViewWindow.height = h;
}

}  // namespace aqtrak
