#pragma once
// Velocity vectors of the model cells: on the plan view of the current
// layer, on the row section along the projection row and on the column
// section along the projection column. A vector is centred on its cell
// point; one of the largest speed of the flow field is VectorSize pixels
// long on the plan. Everything goes through the drawing primitives, so an
// export carries the same vectors.
#include <cstdint>

#include "aqtrak32/output/plot_primitives.h"
#include "aqtrak32/views/drawing/map_overlay.h"
#include "aqtrak32/views/main_state.h"

namespace aqtrak {

// Half the length of a vector per unit of speed, in model units: VectorSize
// pixels for the largest speed. Empty (no vectors) when the flow field has
// no speed to scale by: every cell still, or none computed.
bool Vector_Scale(const TrackModel& model, float view_scale, float& scale);

// The vectors of the active cells of the plan layer, column by column with
// the progress bar (Esc stops them, and the sections then get none), then
// those of both sections. Nothing unless a model with flows is open and
// vectors are shown. The hint and progress of `view` are those of the maps.
void Draw_Plan_Vectors(PathlineDrawing& d, MainWindowState& state, const MapOverlayView& view = {});
void Draw_Row_Section_Vectors(PathlineDrawing& d, const MainWindowState& state);
void Draw_Column_Section_Vectors(PathlineDrawing& d, const MainWindowState& state);

// The two strokes of an arrow head with its tip at (x2, y2), head length and
// half-width given. On a section (view 2 row, 3 column) the elevations come
// multiplied by the vertical exaggeration, so the head is shaped as the
// screen shows it, and are divided back before drawing. View 1 is the plan.
void Draw_Vector_Arrow(PathlineDrawing& d, float x1, float y1, float x2, float y2, std::int32_t colour,
                       float head_length, float half_width, bool to_plot, bool on_screen, int view);

}  // namespace aqtrak
