#pragma once
// The model picture of the pathline main window: the plan view of one layer
// (grid as maximal runs of edges, cell kinds, boundary polylines, reservoirs,
// walls), the row and column sections (frames, groundwater surface, cells,
// boundary kinds, walls, reservoirs) and the particle start marks. All of it
// goes through the drawing primitives, so an export is one redraw.
#include <functional>

#include "aqtrak32/output/plot_primitives.h"
#include "aqtrak32/tracking/particles.h"
#include "aqtrak32/views/drawing/pathline_contours.h"
#include "aqtrak32/views/main_state.h"

namespace aqtrak {

// What the drawings ask of the window; every member may be empty.
struct ModelDrawingView {
  std::function<void(int step, int steps)> progress;  // the bar of the status bar
  // Lets pending window events through during the particle loop; the stop
  // key, a resize or the layout timer set StopDrawing.
  std::function<void()> let_events_through;
  ContourPassView contours;  // the hint, bar and Esc of the contour pass
};

// The persistent picture of the plan view of `layer` and of both sections.
// d.box must hold the shown window and the elevation range.
void Draw_Plan_View(PathlineDrawing& d, MainWindowState& state, int layer, const ModelDrawingView& view = {});
void Draw_Cross_Sections(PathlineDrawing& d, MainWindowState& state);

// The diameter in pixels of a particle's start mark for a pen of the width:
// the width, but never under a size that is seen and picked easily.
int Particle_Mark_Pixels(int width);

// The start marks of all particles, on the overlays of the three views, as
// dots of Particle_Mark_Pixels(width_factor x line width) in their colour; a
// particle outside the shown window or elevation range is marked nowhere.
// Ends early when StopDrawing is set. False when it drew nothing at all
// (busy, no particles, arrays that do not fit the grid).
bool Draw_Particles(PathlineDrawing& d, MainWindowState& state, const ParticleSet& set, int width_factor,
                    const ModelDrawingView& view = {});

}  // namespace aqtrak
