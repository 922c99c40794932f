/*
 * Marks a point of a pathline with an open arrow head on the plan and a filled circle on each
 * section. Points outside the shown box, elevation included, are dropped first; pixel sizes then
 * become model units through ViewScale. The arrow reaches screen and file through Draw_Plan_Line,
 * while the circles are drawn on the canvases here and exported by separate calls.
 */
#include "aqtrak32/output/time_marks.h"

#include <cmath>

#include "aqtrak32/views/view_layout.h"

namespace aqtrak {

namespace {

bool inside(const ViewBox& b, float x, float y, float z) {
  return x >= b.x_min && x <= b.x_max && y >= b.y_min && y <= b.y_max && z >= b.z_min && z <= b.z_max;
}

// A solid circle in the colour; the canvas's fill is put back afterwards.
void filled_circle(aq::Canvas* c, float x, float y, float radius, std::int32_t colour) {
  if (!c) return;
  const aq::FillStyle style = c->fill_style();
  const std::int32_t fill = c->fill_color();
  c->set_fill_style(aq::FillStyle::Solid);
  c->set_fill_color(colour);
  c->circle(x, y, radius, colour);
  c->set_fill_style(style);
  c->set_fill_color(fill);
}

}  // namespace

void Draw_Plan_Time_Mark(PathlineDrawing& d, float x1, float y1, float x2, float y2, float z2, std::int32_t colour,
                         float factor) {
  const ViewBox& b = d.box;
  if (!inside(b, x2, y2, z2)) return;
  const float dx = x2 - x1, dy = y2 - y1;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Without this test the direction below would be divided by zero.
  if (length == 0) return;
  const float size = float(d.model.Time.MarkSizePlan) * d.ViewScale;
  const float ux = dx / length, uy = dy / length;
  // For a segment from (0, 0) to (10, 0), size 4 and factor 1, the strokes run from (6, 2) and (6,
  // -2) to the tip (10, 0). Factor -1 moves the base to x = 14 and leaves the tip in place.
  const float bx = x2 - size * factor * ux, by = y2 - size * factor * uy;
  const float nx = -uy * size / 2, ny = ux * size / 2;
  for (const float side : {1.0f, -1.0f}) {
    float a1 = bx + side * nx, b1 = by + side * ny, a2 = x2, b2 = y2;
    if (Clip_Line_To_View(a1, b1, a2, b2, b.x_min, b.y_min, b.x_max, b.y_max))
      Draw_Plan_Line(d, a1, b1, a2, b2, colour, d.plot.SavingPlot, true);
  }
}

void Draw_Section_Time_Marks(PathlineDrawing& d, float x, float y, float z, std::int32_t colour) {
  if (!inside(d.box, x, y, z)) return;
  const float radius = float(d.model.Time.MarkSizeSections) * d.ViewScale;
  filled_circle(d.row_section, x, z, radius, colour);
  // On the column section the circle's radius counts along the elevation,
  // which the screen stretches by the exaggeration.
  if (d.VerticalExaggeration > 0) filled_circle(d.column_section, z, y, radius / d.VerticalExaggeration, colour);
  Plot_XZ_Circle(d, x, z, radius, d.plot.SavingPlot);
  Plot_YZ_Circle(d, z, y, radius, d.plot.SavingPlot);
}

}  // namespace aqtrak
