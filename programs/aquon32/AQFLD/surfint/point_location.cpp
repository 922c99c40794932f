/*
 * Finds the triangle or outside region that holds a point and returns it as one number. locate
 * tries the last result if asked to, then the triangles listed for the point's ninth of the data
 * rectangle, then the strips and wedges along the border. It builds the section lists when they
 * are not yet prepared and stores its result after each search, so calls on one locator must not
 * overlap.
 */
#include "aquon32/AQFLD/surfint/point_location.h"

#include <algorithm>

#include "aquon32/AQFLD/surfint/geometry.h"

namespace surfint {

// Undoes the coding segment * k + next used by locate. With 5 triangles and 4 border segments k is
// 9: 20 gives segment 2 and next 2, a strip, while 37 gives segment 4 and next 1, the wedge where
// the border closes.
Region decode_region(const Triangulation& tr, std::int32_t region) {
  const std::int32_t k = tr.triangle_count + tr.border_count;
  if (region <= tr.triangle_count) return {};
  Region r;
  r.segment = region / k;
  r.next = region - r.segment * k;
  return r;
}

PointLocator::PointLocator(const Triangulation& tr, const float* xd, const float* yd, std::int32_t ndp)
    : tr_(tr), xd_(xd), yd_(yd), ndp_(ndp) {}

// Needs at least one data point, as the extremes start from index 0.
void PointLocator::build() {
  prepared_ = true;
  float xmin = xd_[0], xmax = xd_[0], ymin = yd_[0], ymax = yd_[0];
  for (std::int32_t i = 1; i < ndp_; ++i) {
    xmin = std::min(xmin, xd_[i]);
    xmax = std::max(xmax, xd_[i]);
    ymin = std::min(ymin, yd_[i]);
    ymax = std::max(ymax, yd_[i]);
  }
  xa_ = static_cast<float>((2.0 * xmin + xmax) / 3);
  xb_ = static_cast<float>((xmin + 2.0 * xmax) / 3);
  ya_ = static_cast<float>((2.0 * ymin + ymax) / 3);
  yb_ = static_cast<float>((ymin + 2.0 * ymax) / 3);
  extents_.assign(static_cast<std::size_t>(4 * tr_.triangle_count), 0.0f);
  for (auto& s : sections_) s.clear();
  for (std::int32_t t = 1; t <= tr_.triangle_count; ++t) {
    float x1 = xd_[tr_.vertex(t, 0) - 1], x2 = xd_[tr_.vertex(t, 1) - 1], x3 = xd_[tr_.vertex(t, 2) - 1];
    float y1 = yd_[tr_.vertex(t, 0) - 1], y2 = yd_[tr_.vertex(t, 1) - 1], y3 = yd_[tr_.vertex(t, 2) - 1];
    float lx = std::min({x1, x2, x3}), hx = std::max({x1, x2, x3});
    float ly = std::min({y1, y2, y3}), hy = std::max({y1, y2, y3});
    float* e = &extents_[static_cast<std::size_t>(4 * (t - 1))];
    e[0] = lx;
    e[1] = hx;
    e[2] = ly;
    e[3] = hy;
    // The comparisons include equality and the ranges overlap, so a triangle touching a dividing
    // line is listed on both sides of it. With xa_ = 3 and xb_ = 6, a triangle from x = 2 to 4
    // enters the first two columns.
    const bool row[3] = {ly <= ya_, hy >= ya_ && ly <= yb_, hy >= yb_};
    const bool col[3] = {lx <= xa_, hx >= xa_ && lx <= xb_, hx >= xb_};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        if (row[r] && col[c]) sections_[c + 3 * r].push_back(t);
  }
}

// Needs the vertices counterclockwise, so that cross is not negative on or to the left of each
// side. For the side (0, 0) to (4, 0) and the point (1, 1) it is 1 + 3 = 4.
bool PointLocator::inside_triangle(std::int32_t t, double x, double y) const {
  const double x1 = xd_[tr_.vertex(t, 0) - 1], y1 = yd_[tr_.vertex(t, 0) - 1];
  const double x2 = xd_[tr_.vertex(t, 1) - 1], y2 = yd_[tr_.vertex(t, 1) - 1];
  const double x3 = xd_[tr_.vertex(t, 2) - 1], y3 = yd_[tr_.vertex(t, 2) - 1];
  return cross(x1, y1, x2, y2, x, y) >= 0 && cross(x2, y2, x3, y3, x, y) >= 0 && cross(x3, y3, x1, y1, x, y) >= 0;
}

// Takes only numbers above triangle_count, since a triangle has no border segment to decode.
bool PointLocator::in_outside_region(std::int32_t region, double x, double y) const {
  const Region r = decode_region(tr_, region);
  const double x1 = xd_[tr_.border_start(r.segment) - 1], y1 = yd_[tr_.border_start(r.segment) - 1];
  const double x2 = xd_[tr_.border_end(r.segment) - 1], y2 = yd_[tr_.border_end(r.segment) - 1];
  if (r.next == r.segment)
    return dot(x1, y1, x2, y2, x, y) >= 0 && dot(x2, y2, x1, y1, x, y) >= 0 && cross(x1, y1, x2, y2, x, y) <= 0;
  const double x3 = xd_[tr_.border_end(r.next) - 1], y3 = yd_[tr_.border_end(r.next) - 1];
  return dot(x1, y1, x2, y2, x, y) <= 0 && dot(x3, y3, x2, y2, x, y) <= 0;
}

std::int32_t PointLocator::locate(float xf, float yf, bool use_previous) {
  const double x = xf, y = yf;
  const std::int32_t nt = tr_.triangle_count, nl = tr_.border_count;
  std::int32_t result = 0;
  if (!prepared_) {
    build();
  } else if (use_previous && previous_ > 0) {
    // On a shared edge the previous region wins over one that a fresh search would meet first, so
    // the answer there can depend on the point before.
    if (previous_ <= nt ? inside_triangle(previous_, x, y) : in_outside_region(previous_, x, y))
      result = previous_;
  }
  if (result == 0) {
    const auto& list = sections_[column_of(x, xa_, xb_) + 3 * column_of(y, ya_, yb_)];
    for (std::int32_t t : list) {
      const float* e = &extents_[static_cast<std::size_t>(4 * (t - 1))];
      if (x < e[0] || x > e[1] || y < e[2] || y > e[3]) continue;
      if (inside_triangle(t, x, y)) {
        result = t;
        break;
      }
    }
  }
  if (result == 0) {
    for (std::int32_t s = 1; s <= nl && result == 0; ++s) {
      const double x1 = xd_[tr_.border_start(s) - 1], y1 = yd_[tr_.border_start(s) - 1];
      const double x2 = xd_[tr_.border_end(s) - 1], y2 = yd_[tr_.border_end(s) - 1];
      // A point behind the segment's start cannot be in its strip or in the wedge at its end.
      if (dot(x2, y2, x1, y1, x, y) < 0) continue;
      if (dot(x1, y1, x2, y2, x, y) >= 0) {
        if (cross(x1, y1, x2, y2, x, y) <= 0) result = s * (nt + nl) + s;
        continue;
      }
      const std::int32_t next = s % nl + 1;
      const double x3 = xd_[tr_.border_end(next) - 1], y3 = yd_[tr_.border_end(next) - 1];
      if (dot(x3, y3, x2, y2, x, y) <= 0) result = s * (nt + nl) + next;
    }
  }
  // A point that no test accepts, for instance through rounding, is given triangle 1, so the
  // caller still gets a usable region number.
  if (result == 0) result = 1;
  previous_ = result;
  return result;
}

}  // namespace surfint
