#include "aquon32/worksheet/clipping.h"

#include <algorithm>
#include <cmath>

namespace aq {
namespace {

bool within(float v, float lo, float hi) { return lo <= v && v <= hi; }

// Pulls v into [lo, hi]: first down to hi when above it, then up to lo.
float pull_into(float v, float lo, float hi) {
  if (v > hi) v = hi;
  if (v < lo) v = lo;
  return v;
}

// The segment that runs (nearly) along one axis: a is the axis along which it
// runs, b the one on which both ends (nearly) agree. Returns the visibility.
bool clip_axis_segment(float& a1, float& a2, float b1, float amin, float amax, float bmin, float bmax,
                       bool& first_moved) {
  if (!within(b1, bmin, bmax)) return false;
  const bool in1 = within(a1, amin, amax), in2 = within(a2, amin, amax);
  if ((a1 < amin && a2 > amax) || (a2 < amin && a1 > amax)) {
    a1 = amin;
    a2 = amax;
    first_moved = true;
    return true;
  }
  if (in1 && !in2) {
    a2 = pull_into(a2, amin, amax);
    return true;
  }
  if (in2 && !in1) {
    a1 = pull_into(a1, amin, amax);
    first_moved = true;
    return true;
  }
  return false;
}

}  // namespace

LineClip Clip_Segment(float& x1, float& y1, float& x2, float& y2, const ClipWindow& w, bool reject_beyond_side) {
  LineClip result;
  if (reject_beyond_side && ((x1 < w.XMin && x2 < w.XMin) || (x1 > w.XMax && x2 > w.XMax) ||
                             (y1 < w.YMin && y2 < w.YMin) || (y1 > w.YMax && y2 > w.YMax)))
    return result;

  const bool inX1 = within(x1, w.XMin, w.XMax), inY1 = within(y1, w.YMin, w.YMax);
  const bool inX2 = within(x2, w.XMin, w.XMax), inY2 = within(y2, w.YMin, w.YMax);
  if (inX1 && inY1 && inX2 && inY2) {
    result.visible = true;
    return result;
  }

  if (std::fabs(x1 - x2) < 0.01f) {
    result.visible = clip_axis_segment(y1, y2, x1, w.YMin, w.YMax, w.XMin, w.XMax, result.first_end_moved);
    return result;
  }
  if (std::fabs(y1 - y2) < 0.01f) {
    result.visible = clip_axis_segment(x1, x2, y1, w.XMin, w.XMax, w.YMin, w.YMax, result.first_end_moved);
    return result;
  }

  const float dydx = (y2 - y1) / (x2 - x1);
  const float dxdy = (x2 - x1) / (y2 - y1);
  const float cx[4] = {w.XMin, w.XMax, x1 + dxdy * (w.YMin - y1), x1 + dxdy * (w.YMax - y1)};
  const float cy[4] = {y1 + dydx * (w.XMin - x1), y1 + dydx * (w.XMax - x1), w.YMin, w.YMax};
  const float spanX = std::fabs(x1 - x2), spanY = std::fabs(y1 - y2);
  int accepted = 0;
  float ax = 0, ay = 0;
  for (int i = 0; i < 4; ++i) {
    const float X = cx[i], Y = cy[i];
    const bool on_segment = std::fabs(spanX - (std::fabs(X - x2) + std::fabs(X - x1))) <= 0.1f &&
                            std::fabs(spanY - (std::fabs(Y - y2) + std::fabs(Y - y1))) <= 0.1f;
    if (!on_segment || !within(X, w.XMin, w.XMax) || !within(Y, w.YMin, w.YMax)) continue;
    if (++accepted == 2) {
      x1 = ax;
      y1 = ay;
      x2 = X;
      y2 = Y;
      result.visible = true;
      result.first_end_moved = true;
      return result;
    }
    ax = X;
    ay = Y;
  }
  if (accepted == 1) {
    if (inX1 && inY1) {
      x2 = ax;
      y2 = ay;
      result.visible = true;
    } else if (inX2 && inY2) {
      x1 = ax;
      y1 = ay;
      result.visible = true;
      result.first_end_moved = true;
    }
  }
  return result;
}

bool Clip_Rectangle(float& x1, float& y1, float& x2, float& y2, const ClipWindow& w) {
  // Only a rectangle wholly beside the window is not visible. The corner
  // patterns alone would also drop a rectangle that spans the window's width
  // or height, so a cell zoomed in to fill the view would not be drawn.
  if (x2 < w.XMin || x1 > w.XMax || y2 < w.YMin || y1 > w.YMax) return false;
  x1 = std::max(x1, w.XMin);
  y1 = std::max(y1, w.YMin);
  x2 = std::min(x2, w.XMax);
  y2 = std::min(y2, w.YMax);
  return true;
}

namespace {

// The first i in 1..n with edge(i - 1) <= v <= edge(i), or 0.
int locate_on_axis(std::span<const float> edge, float v) {
  const int n = static_cast<int>(edge.size()) - 1;
  for (int i = 1; i <= n; ++i)
    if (edge[i - 1] <= v && v <= edge[i]) return i;
  return 0;
}

}  // namespace

CellPosition Locate_Cell(const GridFrame& grid, DisplayMode mode, float x, float y) {
  float u = x, v = y;
  if (mode == DisplayMode::RealWorld) World_To_Local(grid, x, y, u, v);
  return {locate_on_axis(grid.x_edge, u), locate_on_axis(grid.y_edge, v)};
}

}  // namespace aq

