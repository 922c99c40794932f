/*
 * Estimates partial derivatives at the data points and builds from them a polynomial for a region
 * when a point in it is evaluated. idpdrv has to run first, because its five values per point are
 * what the evaluator fits to, together with the heights and the triangulation. idptip chooses the
 * fit from the region number; the fit leaves an origin, a map to local (u, v), coefficients and a
 * kind in the members, and idptip computes the height from those. Consecutive points in one region
 * skip the fit and share that state.
 */
#include "aquon32/AQFLD/surfint/quintic.h"

#include "aquon32/AQFLD/surfint/point_location.h"

namespace surfint {

namespace {

// Calls f(i1, i2, dx1, dy1, dx2, dy2, nz) for every pair of the closest
// points of point i that is not in one line with it; nz is the (positive)
// vertical component of the normal, and f negates what it sums when the
// pair's cross product was negative (sign -1).
template <class F>
void for_each_pair(std::int32_t i, const float* xd, const float* yd, std::int32_t ncp, const std::int32_t* closest,
                   F&& f) {
  const double x0 = xd[i], y0 = yd[i];
  // Row i of the table holds ncp point numbers counted from 1, hence the - 1 before they index the
  // 0-based arrays.
  const std::int32_t* list = closest + static_cast<std::size_t>(i) * static_cast<std::size_t>(ncp);
  for (std::int32_t a = 0; a < ncp - 1; ++a) {
    const std::int32_t i1 = list[a] - 1;
    const double dx1 = xd[i1] - x0, dy1 = yd[i1] - y0;
    for (std::int32_t b = a + 1; b < ncp; ++b) {
      const std::int32_t i2 = list[b] - 1;
      const double dx2 = xd[i2] - x0, dy2 = yd[i2] - y0;
      // Such a triple defines no usable plane and would add nothing to nz. With ncp below 2 there
      // are no pairs, and f is not called.
      if (dx1 * dy2 == dy1 * dx2) continue;  // the three points on one line
      const double nz = dx1 * dy2 - dy1 * dx2;
      f(i1, i2, dx1, dy1, dx2, dy2, nz < 0 ? -1.0 : 1.0);
    }
  }
}

}  // namespace

std::vector<float> idpdrv(std::int32_t ndp, const float* xd, const float* yd, const float* zd, std::int32_t ncp,
                          const std::int32_t* closest) {
  std::vector<float> pd(static_cast<std::size_t>(5 * ndp));
  // first derivatives: the sum of the upward normals of the planes through
  // the point and each pair
  for (std::int32_t i = 0; i < ndp; ++i) {
    const double z0 = zd[i];
    double nxs = 0, nys = 0, nzs = 0;
    for_each_pair(i, xd, yd, ncp, closest,
                  [&](std::int32_t i1, std::int32_t i2, double dx1, double dy1, double dx2, double dy2, double sign) {
                    const double dz1 = zd[i1] - z0, dz2 = zd[i2] - z0;
                    // Cross product of the two edge vectors, turned upward by sign. Edges (1, 0,
                    // 2) and (0, 1, 3) give (-2, -3, 1), so the slopes below come out as 2 along x
                    // and 3 along y.
                    nxs += sign * (dy1 * dz2 - dz1 * dy2);
                    nys += sign * (dz1 * dx2 - dx1 * dz2);
                    nzs += sign * (dx1 * dy2 - dy1 * dx2);
                  });
    // The slope of a plane along x is -nx / nz. The normals are summed without scaling them to
    // unit length, so pairs spanning a larger triangle weigh more. nzs adds up positive terms, so
    // the division needs at least one pair that is not in line with the point.
    pd[static_cast<std::size_t>(5 * i)] = static_cast<float>(-nxs / nzs);
    pd[static_cast<std::size_t>(5 * i + 1)] = static_cast<float>(-nys / nzs);
  }
  // second derivatives, the same way from the first ones
  for (std::int32_t i = 0; i < ndp; ++i) {
    // This has to be a second loop: it reads the first derivatives of the neighbours, which may
    // have higher numbers than i.
    const double zx0 = pd[static_cast<std::size_t>(5 * i)], zy0 = pd[static_cast<std::size_t>(5 * i + 1)];
    double nxx = 0, nxy = 0, nyx = 0, nyy = 0, nzs = 0;
    for_each_pair(i, xd, yd, ncp, closest,
                  [&](std::int32_t i1, std::int32_t i2, double dx1, double dy1, double dx2, double dy2, double sign) {
                    const double ex1 = pd[static_cast<std::size_t>(5 * i1)] - zx0;
                    const double ey1 = pd[static_cast<std::size_t>(5 * i1 + 1)] - zy0;
                    const double ex2 = pd[static_cast<std::size_t>(5 * i2)] - zx0;
                    const double ey2 = pd[static_cast<std::size_t>(5 * i2 + 1)] - zy0;
                    // The differences of z_x (ex) and z_y (ey) take the place of the height
                    // differences. nxx and nxy lead to the x and y slopes of z_x, nyx and nyy to
                    // those of z_y.
                    nxx += sign * (dy1 * ex2 - ex1 * dy2);
                    nxy += sign * (ex1 * dx2 - dx1 * ex2);
                    nyx += sign * (dy1 * ey2 - ey1 * dy2);
                    nyy += sign * (ey1 * dx2 - dx1 * ey2);
                    nzs += sign * (dx1 * dy2 - dy1 * dx2);
                  });
    pd[static_cast<std::size_t>(5 * i + 2)] = static_cast<float>(-nxx / nzs);
    // The mixed derivative is estimated twice, from z_x along y and from z_y along x. The two
    // estimates generally differ, so their mean is stored.
    pd[static_cast<std::size_t>(5 * i + 3)] = static_cast<float>(-(nxy + nyx) / (2 * nzs));
    pd[static_cast<std::size_t>(5 * i + 4)] = static_cast<float>(-nyy / nzs);
  }
  return pd;
}

namespace {

// Value, first and second derivatives of a vertex in the local (u, v)
// system x = x0 + a u + b v, y = y0 + c u + d v; each stored in 32 bits.
struct LocalDerivatives {
  float z, zu, zv, zuu, zuv, zvv;
};

// Chain rule for the linear map: a step in u moves x by a and y by c, a step in v moves x by b and
// y by d. With a = 2 and c = 0, zu is 2 zx and zuu is 4 zxx.
LocalDerivatives to_local(float z, const float* pd, double a, double b, double c, double d) {
  const double zx = pd[0], zy = pd[1], zxx = pd[2], zxy = pd[3], zyy = pd[4];
  LocalDerivatives l;
  l.z = z;
  l.zu = static_cast<float>(a * zx + c * zy);
  l.zv = static_cast<float>(b * zx + d * zy);
  l.zuu = static_cast<float>(a * a * zxx + 2 * a * c * zxy + c * c * zyy);
  l.zuv = static_cast<float>(a * b * zxx + (a * d + b * c) * zxy + c * d * zyy);
  l.zvv = static_cast<float>(b * b * zxx + 2 * b * d * zxy + d * d * zyy);
  return l;
}

}  // namespace

void QuinticEvaluator::triangle_coefficients(std::int32_t t) {
  const std::int32_t v[3] = {tr_.vertex(t, 0) - 1, tr_.vertex(t, 1) - 1, tr_.vertex(t, 2) - 1};
  x0_ = xd_[v[0]];
  y0_ = yd_[v[0]];
  // The edges from vertex 0 become the unit steps in u and v, which puts the three vertices at (0,
  // 0), (1, 0) and (0, 1).
  const float a = static_cast<float>(static_cast<double>(xd_[v[1]]) - x0_);
  const float b = static_cast<float>(static_cast<double>(xd_[v[2]]) - x0_);
  const float c = static_cast<float>(static_cast<double>(yd_[v[1]]) - y0_);
  const float d = static_cast<float>(static_cast<double>(yd_[v[2]]) - y0_);
  const double delta = static_cast<double>(a) * d - static_cast<double>(b) * c;
  // Inverse of the map, used by idptip to get u and v from x and y. delta is twice the signed area
  // of the triangle, so it must not be 0.
  ap_ = static_cast<float>(d / delta);
  bp_ = static_cast<float>(-b / delta);
  cp_ = static_cast<float>(-c / delta);
  dp_ = static_cast<float>(a / delta);
  LocalDerivatives l[3];
  for (int k = 0; k < 3; ++k) l[k] = to_local(zd_[v[k]], &pd_[static_cast<std::size_t>(5 * v[k])], a, b, c, d);
  auto& p = p_;
  auto f = [](double value) { return static_cast<float>(value); };
  // Up to second order the coefficients are the Taylor terms at vertex 0, which is why the pure
  // second derivatives are halved.
  p[0][0] = l[0].z;
  p[1][0] = l[0].zu;
  p[0][1] = l[0].zv;
  p[2][0] = f(0.5 * l[0].zuu);
  p[1][1] = l[0].zuv;
  p[0][2] = f(0.5 * l[0].zvv);
  // What the cubic to quintic terms must still supply at u = 1 on the side v = 0: h1 in value, h2
  // in slope, h3 in second derivative. The next three lines solve that system. For a pure u^3 term
  // h1, h2, h3 are 1, 3, 6, and p[3][0] = 10 - 12 + 3 = 1 while the other two become 0.
  double h1 = static_cast<double>(l[1].z) - p[0][0] - p[1][0] - p[2][0];
  double h2 = static_cast<double>(l[1].zu) - p[1][0] - l[0].zuu;
  double h3 = static_cast<double>(l[1].zuu) - l[0].zuu;
  p[3][0] = f(10 * h1 - 4 * h2 + 0.5 * h3);
  p[4][0] = f(-15 * h1 + 7 * h2 - h3);
  p[5][0] = f(6 * h1 - 3 * h2 + 0.5 * h3);
  h1 = static_cast<double>(l[2].z) - p[0][0] - p[0][1] - p[0][2];
  h2 = static_cast<double>(l[2].zv) - p[0][1] - l[0].zvv;
  h3 = static_cast<double>(l[2].zvv) - l[0].zvv;
  p[0][3] = f(10 * h1 - 4 * h2 + 0.5 * h3);
  p[0][4] = f(-15 * h1 + 7 * h2 - h3);
  p[0][5] = f(6 * h1 - 3 * h2 + 0.5 * h3);
  // e is the dot product of the edges along u and v; lu and lv are their squared lengths.
  const double e = static_cast<double>(a) * b + static_cast<double>(c) * d;
  const double lu = static_cast<double>(a) * a + static_cast<double>(c) * c;
  const double lv = static_cast<double>(b) * b + static_cast<double>(d) * d;
  // Removes the fourth-power term from the slope across the side v = 0, and the next line does so
  // for u = 0. The slope is then a cubic fixed by the data at the two ends of the side, so the
  // triangle beyond it gets the same one and the surface joins without a crease.
  p[4][1] = f(5 * e / lu * p[5][0]);
  p[1][4] = f(5 * e / lv * p[0][5]);
  // zv along v = 0 must match vertex 1 in value and in u-derivative. This needs p[4][1], so it
  // follows the side condition above.
  h1 = static_cast<double>(l[1].zv) - p[0][1] - p[1][1] - p[4][1];
  h2 = static_cast<double>(l[1].zuv) - p[1][1] - 4.0 * p[4][1];
  p[2][1] = f(3 * h1 - h2);
  p[3][1] = f(-2 * h1 + h2);
  h1 = static_cast<double>(l[2].zu) - p[1][0] - p[1][1] - p[1][4];
  h2 = static_cast<double>(l[2].zuv) - p[1][1] - 4.0 * p[1][4];
  p[1][2] = f(3 * h1 - h2);
  p[1][3] = f(-2 * h1 + h2);
  // (g, 1 - g) is the (u, v) direction perpendicular to the third side; g is 0.5 when both edges
  // are equally long.
  const double g = (lv - e) / ((lu - e) + (lv - e));
  h2 = 0.5 * l[1].zvv - p[0][2] - p[1][2];
  h3 = 0.5 * l[2].zuu - p[2][0] - p[2][1];
  // p[2][2] follows from the same cubic-slope condition on the third side. h2 and h3 are the sums
  // p[2][2] + p[3][2] and p[2][2] + p[2][3] required by the second derivatives at vertices 1 and
  // 2, so the last two coefficients are what remains.
  p[2][2] = f(static_cast<double>(p[4][1]) + p[1][4] +
              5 * (g * (static_cast<double>(p[5][0]) - p[4][1]) + (1 - g) * (static_cast<double>(p[0][5]) - p[1][4])) +
              (5 * g - 2) * h2 + (3 - 5 * g) * h3);
  p[3][2] = f(h2 - p[2][2]);
  p[2][3] = f(h3 - p[2][2]);
  kind_ = Kind::triangle;
}

void QuinticEvaluator::strip_coefficients(std::int32_t s) {
  const std::int32_t i1 = tr_.border_start(s) - 1, i2 = tr_.border_end(s) - 1;
  x0_ = xd_[i1];
  y0_ = yd_[i1];
  // v runs along the segment from 0 to 1 and u is perpendicular to it, growing outward because the
  // border runs counterclockwise. For a segment from (0, 0) to (2, 0), the point (1, -1) has u =
  // 0.5 and v = 0.5.
  const float a = static_cast<float>(static_cast<double>(yd_[i2]) - yd_[i1]);
  const float b = static_cast<float>(static_cast<double>(xd_[i2]) - xd_[i1]);
  const float c = -b, d = a;
  const double delta = static_cast<double>(a) * d - static_cast<double>(b) * c;
  ap_ = static_cast<float>(a / delta);
  bp_ = static_cast<float>(-b / delta);
  cp_ = static_cast<float>(b / delta);
  dp_ = static_cast<float>(a / delta);
  const LocalDerivatives l1 = to_local(zd_[i1], &pd_[static_cast<std::size_t>(5 * i1)], a, b, c, d);
  const LocalDerivatives l2 = to_local(zd_[i2], &pd_[static_cast<std::size_t>(5 * i2)], a, b, c, d);
  auto& p = p_;
  auto f = [](double value) { return static_cast<float>(value); };
  // idptip reads p[1][4] for a strip too, and nothing below sets it, so a value left by a triangle
  // has to be cleared.
  for (auto& row : p)
    for (float& v : row) v = 0;
  p[0][0] = l1.z;
  p[1][0] = l1.zu;
  p[0][1] = l1.zv;
  p[2][0] = f(0.5 * l1.zuu);
  p[1][1] = l1.zuv;
  p[0][2] = f(0.5 * l1.zvv);
  double h1 = static_cast<double>(l2.z) - p[0][0] - p[0][1] - p[0][2];
  double h2 = static_cast<double>(l2.zv) - p[0][1] - l1.zvv;
  double h3 = static_cast<double>(l2.zvv) - l1.zvv;
  p[0][3] = f(10 * h1 - 4 * h2 + 0.5 * h3);
  p[0][4] = f(-15 * h1 + 7 * h2 - h3);
  p[0][5] = f(6 * h1 - 3 * h2 + 0.5 * h3);
  // The slope across the segment is a cubic in v, as on a triangle side, so the strip continues
  // the surface smoothly.
  h1 = static_cast<double>(l2.zu) - p[1][0] - p[1][1];
  h2 = static_cast<double>(l2.zuv) - p[1][1];
  p[1][2] = f(3 * h1 - h2);
  p[1][3] = f(-2 * h1 + h2);
  p[2][1] = 0;
  // The u^2 row passes from half of l1.zuu to half of l2.zuu, with no v-slope at either end. For 2
  // and 6 the terms are 1, 0, 6, -4, which add up to 3 at v = 1.
  p[2][3] = f(static_cast<double>(l1.zuu) - l2.zuu);
  p[2][2] = f(-1.5 * p[2][3]);
  kind_ = Kind::strip;
}

// Second-order Taylor polynomial at the vertex, in plain x and y offsets. The map and the higher
// coefficients keep old values, which idptip does not read for a wedge.
void QuinticEvaluator::wedge_coefficients(std::int32_t vertex) {
  const std::int32_t i = vertex - 1;
  const float* pd = &pd_[static_cast<std::size_t>(5 * i)];
  x0_ = xd_[i];
  y0_ = yd_[i];
  p_[0][0] = zd_[i];
  p_[1][0] = pd[0];
  p_[0][1] = pd[1];
  p_[2][0] = static_cast<float>(0.5 * pd[2]);
  p_[1][1] = pd[3];
  p_[0][2] = static_cast<float>(0.5 * pd[4]);
  kind_ = Kind::wedge;
}

float QuinticEvaluator::idptip(std::int32_t region, float x, float y) {
  // The coefficients are reused as long as the number repeats, so a change in the data behind the
  // pointers needs clear() first. Its 0 matches no region, as they count from 1.
  if (region != last_region_) {
    // With 10 triangles and 6 border segments, 51 = 3 * 16 + 3 is the strip beyond segment 3, and
    // 52 is the wedge between segments 3 and 4, at the start point of segment 4.
    if (region <= tr_.triangle_count + tr_.border_count) {
      triangle_coefficients(region);
    } else {
      const Region r = decode_region(tr_, region);
      if (r.next == r.segment)
        strip_coefficients(r.segment);
      else
        wedge_coefficients(tr_.border_start(r.next));
    }
    last_region_ = region;
  }
  const double dx = static_cast<double>(x) - x0_, dy = static_cast<double>(y) - y0_;
  const auto& p = p_;
  if (kind_ == Kind::wedge) {
    const double u = dx, v = dy;
    return static_cast<float>(p[0][0] + v * (p[0][1] + v * p[0][2]) + u * (p[1][0] + v * p[1][1] + u * p[2][0]));
  }
  const double u = ap_ * dx + bp_ * dy, v = cp_ * dx + dp_ * dy;
  // Each q is the coefficient of one power of u, itself a polynomial in v. A strip stops at u^2,
  // which limits its growth away from the border.
  const double q0 = p[0][0] + v * (p[0][1] + v * (p[0][2] + v * (p[0][3] + v * (p[0][4] + v * p[0][5]))));
  const double q1 = p[1][0] + v * (p[1][1] + v * (p[1][2] + v * (p[1][3] + v * p[1][4])));
  const double q2 = p[2][0] + v * (p[2][1] + v * (p[2][2] + v * p[2][3]));
  if (kind_ == Kind::strip) return static_cast<float>(q0 + u * (q1 + u * q2));
  const double q3 = p[3][0] + v * (p[3][1] + v * p[3][2]);
  const double q4 = p[4][0] + v * p[4][1];
  return static_cast<float>(q0 + u * (q1 + u * (q2 + u * (q3 + u * (q4 + u * p[5][0])))));
}

}  // namespace surfint
