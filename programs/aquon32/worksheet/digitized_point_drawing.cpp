/*
 * Draws digitized points with their value labels, paints them over on deletion and finds the one
 * near the mouse. The table counts from 1, so index 0 can stand for no point. Deletion fills the
 * gap with the last point, so an index kept from before it may name another point or none.
 */
#include "aquon32/worksheet/digitized_point_drawing.h"

#include <cmath>

#include "aquon32/core/number_forms.h"
#include "aquon32/worksheet/layer_drawing.h"

namespace aq {

std::string Digitized_Point_Label(float value) {
  std::string text = signed_text(value);
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void Draw_Digitized_Point(WorksheetScene& s, float X, float Y, float Z, int layer, std::int32_t colour,
                          bool label, bool overlay) {
  if (layer != s.edit.CurrentLayer) return;
  Canvas& c = s.d.canvas;
  const bool was = c.persistent();
  if (overlay) c.set_persistent(false);
  if (label) Set_Label_Transform(s);
  Draw_Marker(s, X, Y, label ? Digitized_Point_Label(Z) : std::string(), colour, s.d.plot.PlotFileOpen != 0);
  if (overlay) c.set_persistent(was);
}

void Delete_Digitized_Point(WorksheetScene& s, int index) {
  DigitizedPoints& p = s.points;
  if (index < 1 || index > p.count) return;
  // Saved before the slot is overwritten, since the erase below needs the old place and value.
  // With 5 points, deleting 2 moves point 5 into slot 2.
  const float X = p.X[index], Y = p.Y[index], Z = p.Z[index];
  p.X[index] = p.X[p.count];
  p.Y[index] = p.Y[p.count];
  p.Z[index] = p.Z[p.count];
  p.Layer[index] = p.Layer[p.count];
  --p.count;

  Canvas& c = s.d.canvas;
  const bool was = c.persistent();
  c.set_persistent(true);
  Set_Label_Transform(s);
  Draw_Marker(s, X, Y, Digitized_Point_Label(Z), s.sheet.WorksheetBackColor, false);
  c.set_persistent(was);
  s.window.refresh_worksheet();
  s.sheet.PointUnderCursor = 0;
}

int Find_Digitized_Point(const DigitizedPoints& points, int layer, float pixel_size, float x, float y) {
  // Strictly within: at a pixel size of 2, a point 8 units away is not found.
  const float threshold = 4 * pixel_size;
  for (int i = 1; i <= points.count; ++i) {
    if (points.Layer[i] != layer) continue;
    const float dx = x - points.X[i], dy = y - points.Y[i];
    if (std::sqrt(dx * dx + dy * dy) < threshold) return i;
  }
  return 0;
}

}  // namespace aq
