#pragma once
// The pathline main window's three views: the one scale of model units per
// pixel that the plan view and both sections share, where each view sits,
// and the cutting of segments and rectangles to what a view shows.
#include "aquon32/worksheet/clipping.h"

namespace aqtrak {

// A view's place in the window's client area, in pixels.
struct ViewRect {
  double left = 0, top = 0, width = 0, height = 0;
  // A view is drawn only when it is more than 4 pixels each way.
  bool fits() const { return width > 4 && height > 4; }
};

struct LayoutInput {
  double client_width = 0, client_height = 0;     // pixels
  double toolbar_height = 0, statusbar_height = 0;  // pixels
  float view_width = 0, view_height = 0;            // the plan window, model units
  float vertical_extent = 0, exaggeration = 1;     // the sections' elevation range
  bool sections_visible = true;
};

struct ViewLayout {
  float ViewScale = 0;  // model units per pixel
  bool PlanViewShown = false;
  bool sections_visible = false;  // cleared when the sections do not fit
  ViewRect plan, column_section, row_section;
};

// Plan view at the top left under the toolbar, the column section right of
// it and the row section below it, 2 pixels apart, all at one scale that
// fits them into the window (3 pixels kept free each way); the plan view
// alone when the sections are off or do not fit.
ViewLayout Layout_Views(const LayoutInput& in);

// The exaggeration the sections of a newly opened model start with: the
// stored one, unless it is 1 and the model's thickness is tiny against its
// extent (sections under a twentieth of the plan's larger side show no
// layers); then the largest of 1, 2, 5 x 10^n that keeps the sections
// within a quarter of that side.
float Opening_Exaggeration(float view_width, float view_height, float vertical_extent, float exaggeration);

// The part of a segment (or of an axis-parallel rectangle with x1 <= x2,
// y1 <= y2) inside the window, in place; false and unchanged when nothing
// of it is inside. first_end_moved tells a contour writer that the first
// end now lies on the border.
bool Clip_Line_To_View(float& x1, float& y1, float& x2, float& y2, float xmin, float ymin, float xmax, float ymax,
                       bool* first_end_moved = nullptr);
bool Clip_Rectangle_To_View(float& x1, float& y1, float& x2, float& y2, float xmin, float ymin, float xmax,
                            float ymax);

}  // namespace aqtrak
