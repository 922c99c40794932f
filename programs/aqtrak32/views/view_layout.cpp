/*
 * Finds one scale for all views, places them by it, and hands clipping on to the shared worksheet
 * routines. The layout is tried with the sections first and falls back to the plan view alone.
 */
#include "aqtrak32/views/view_layout.h"

#include <algorithm>
#include <cmath>

namespace aqtrak {

ViewLayout Layout_Views(const LayoutInput& in) {
  ViewLayout out;
  const double available = in.client_height - in.toolbar_height - in.statusbar_height;
  const double depth = double(in.vertical_extent) * in.exaggeration;
  const auto plan_at = [&](double scale) {
    ViewRect r;
    r.left = 0;
    r.top = in.toolbar_height;
    r.width = in.view_width / scale;
    r.height = in.view_height / scale;
    return r;
  };
  if (in.sections_visible) {
    // The sections take room beside and below the plan, so their depth is added: 1000 units plus
    // 200 over 603 - 3 pixels gives scale 2. The larger of x and y wins, so both directions fit.
    const double x = (in.view_width + depth) / (in.client_width - 3);
    const double y = (in.view_height + depth) / (available - 3);
    const float scale = float(x > y ? x : y);
    if (scale > 0) {
      ViewLayout with;
      with.ViewScale = scale;
      with.plan = plan_at(scale);
      with.PlanViewShown = with.plan.fits();
      with.column_section = {with.plan.width + 2, with.plan.top, depth / scale, with.plan.height};
      with.row_section = {with.plan.left, with.plan.top + with.plan.height + 2, with.plan.width, depth / scale};
      // The sections share the plan's height and width, so when both fit the plan does too.
      if (with.column_section.fits() && with.row_section.fits()) {
        with.sections_visible = true;
        return with;
      }
    }
  }
  // Starts afresh with the full area; nothing of the failed attempt is kept, as it was built in
  // its own object.
  const double x = in.view_width / in.client_width;
  const double y = in.view_height / available;
  out.ViewScale = float(x > y ? x : y);
  if (out.ViewScale > 0) out.plan = plan_at(out.ViewScale);
  out.PlanViewShown = out.ViewScale > 0 && out.plan.fits();
  return out;
}

float Opening_Exaggeration(float view_width, float view_height, float vertical_extent, float exaggeration) {
  const double side = std::max(view_width, view_height);
  // The negated tests also catch NaN, and zero extents never reach the division or logarithm.
  if (exaggeration != 1 || !(vertical_extent > 0) || !(side > 0) || vertical_extent * 20.0 >= side)
    return exaggeration;
  // Side 1000 and thickness 10 give wanted 25 and decade 10; 20 fits and 50 does not, so the
  // result is 20. The steps must stay ascending, as the last fit wins.
  const double wanted = side / 4 / vertical_extent;
  double decade = std::pow(10.0, std::floor(std::log10(wanted)));
  double best = decade;
  for (double step : {2.0, 5.0, 10.0})
    if (decade * step <= wanted) best = decade * step;
  return float(best);
}

bool Clip_Line_To_View(float& x1, float& y1, float& x2, float& y2, float xmin, float ymin, float xmax, float ymax,
                       bool* first_end_moved) {
  const aq::LineClip c = aq::Clip_Segment(x1, y1, x2, y2, aq::ClipWindow{xmin, ymin, xmax, ymax}, true);
  // Set even when nothing is visible; callers may pass null.
  if (first_end_moved) *first_end_moved = c.first_end_moved;
  return c.visible;
}

bool Clip_Rectangle_To_View(float& x1, float& y1, float& x2, float& y2, float xmin, float ymin, float xmax,
                            float ymax) {
  return aq::Clip_Rectangle(x1, y1, x2, y2, aq::ClipWindow{xmin, ymin, xmax, ymax});
}

}  // namespace aqtrak
