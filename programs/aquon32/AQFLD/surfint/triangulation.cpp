/*
 * Builds the triangulation by growing a convex border outward. idtang starts from the closest pair
 * and a third point off their line, then joins the others in order of distance, so that a new
 * point lies outside the border so far and is connected to the segments it sees. After each point
 * idxchg decides which diagonals to exchange, and the sides around an exchange are examined again.
 * The triangle and border tables refer to each other by number, so an exchange must also correct
 * the triangle recorded for a border segment.
 */
#include "aquon32/AQFLD/surfint/triangulation.h"

#include <algorithm>
#include <string>

#include "aquon32/AQFLD/engine_common/fortran_format.h"

namespace surfint {
namespace {

constexpr double kRatio = 1.0e-6f;  // relative tolerance of the collinearity and visibility tests
// Limit on re-examination rounds per added point, so that rounding cannot keep exchanges going
// forever.
constexpr int kMaxRounds = 100;

void report_tail(std::ostream& console) { console << " ERROR DETECTED IN ROUTINE   IDTANG\n\n"; }

// A triangle side given by its two end points; the search treats both directions alike.
struct Pair {
  std::int32_t s, e;
};

}  // namespace

std::int32_t idxchg(const float* xd, const float* yd, std::int32_t i1, std::int32_t i2, std::int32_t i3,
                    std::int32_t i4) {
  const double x1 = xd[i1 - 1], y1 = yd[i1 - 1], x2 = xd[i2 - 1], y2 = yd[i2 - 1];
  const double x3 = xd[i3 - 1], y3 = yd[i3 - 1], x4 = xd[i4 - 1], y4 = yd[i4 - 1];
  const double u3 = (y2 - y3) * (x1 - x3) - (x2 - x3) * (y1 - y3);
  const double u4 = (y1 - y4) * (x2 - x4) - (x1 - x4) * (y2 - y4);
  // u3 and u4 are twice the signed areas on either side of the line i1-i2. They have the same sign
  // when i3 and i4 lie on opposite sides of it; otherwise i1-i2 cannot serve as a diagonal.
  if (u3 * u4 <= 0) return 0;
  const double u1 = (y3 - y1) * (x4 - x1) - (x3 - x1) * (y4 - y1);
  const double u2 = (y4 - y2) * (x3 - x2) - (x4 - x2) * (y3 - y2);
  auto sq = [](double ax, double ay, double bx, double by) {
    return static_cast<float>((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
  };
  const double a1 = sq(x1, y1, x3, y3), b1 = sq(x1, y1, x4, y4), c1 = sq(x3, y3, x4, y4);
  const double a2 = sq(x2, y2, x4, y4), b2 = sq(x2, y2, x3, y3), c3 = sq(x1, y1, x2, y2);
  // Squared sines stand in for the angles. Each s divides a squared double area by the squares of
  // the diagonal and of the longer adjoining side, which gives the smaller of the sines at the two
  // ends of that diagonal.
  const double s1 = u1 * u1 / (c1 * std::max(a1, b1));
  const double s2 = u2 * u2 / (c1 * std::max(a2, b2));
  const double s3 = u3 * u3 / (c3 * std::max(b2, a1));
  const double s4 = u4 * u4 / (c3 * std::max(b1, a2));
  // With i3, i4 at (-2, 0), (2, 0) and i1, i2 at (0, 1), (0, -1) the minima are 0.2 and 0.8, so
  // the result is 1. In a square all four are 0.5, and the strict comparison keeps the present
  // diagonal.
  return std::min(s1, s2) < std::min(s3, s4) ? 1 : 0;
}

Triangulation idtang(std::int32_t ndp, const float* xd, const float* yd, std::ostream& console) {
  Triangulation tr;
  auto X = [xd](std::int32_t p) { return static_cast<double>(xd[p - 1]); };
  auto Y = [yd](std::int32_t p) { return static_cast<double>(yd[p - 1]); };
  auto dsq = [&](std::int32_t i, std::int32_t j) {
    double dx = X(i) - X(j), dy = Y(i) - Y(j);
    return dx * dx + dy * dy;
  };

  // 1. point count
  if (ndp < 4) {
    console << "\n ***   NDP LESS THAN 4.\n   NDP =" << engine::format_int(ndp, 5) << "\n";
    report_tail(console);
    return tr;
  }

  // 2. closest pair
  std::int32_t p1 = 1, p2 = 2;
  double d12 = dsq(1, 2);
  for (std::int32_t i = 1; i <= ndp - 1; ++i)
    for (std::int32_t j = i + 1; j <= ndp; ++j) {
      double d = dsq(i, j);
      // Every pair is visited, so exact duplicates are found here, before any area or angle is
      // divided by their distance.
      if (d == 0) {
        console << "\n ***   IDENTICAL DATA POINTS.\n   NDP =" << engine::format_int(ndp, 5)
                << "     IP1 =" << engine::format_int(i, 5) << "     IP2 =" << engine::format_int(j, 5)
                << "     XD =" << engine::format_exp_fraction(X(i), 12, 4)
                << "     YD =" << engine::format_exp_fraction(Y(i), 12, 4) << "\n";
        report_tail(console);
        return tr;
      }
      if (d < d12) {
        d12 = d;
        p1 = i;
        p2 = j;
      }
    }
  const double xm = (X(p1) + X(p2)) * 0.5, ym = (Y(p1) + Y(p2)) * 0.5;

  // 3. ordering by squared distance from the midpoint (selection sort)
  std::vector<std::int32_t> order(static_cast<std::size_t>(ndp) + 1);  // positions 1..ndp
  std::vector<float> dist(static_cast<std::size_t>(ndp) + 1);
  {
    std::int32_t pos = 3;
    for (std::int32_t p = 1; p <= ndp; ++p) {
      if (p == p1 || p == p2) continue;
      order[static_cast<std::size_t>(pos)] = p;
      double dx = X(p) - xm, dy = Y(p) - ym;
      dist[static_cast<std::size_t>(pos)] = static_cast<float>(dx * dx + dy * dy);
      ++pos;
    }
  }
  for (std::int32_t p = 3; p <= ndp - 1; ++p) {
    std::int32_t q = p;
    for (std::int32_t k = p + 1; k <= ndp; ++k)
      if (dist[static_cast<std::size_t>(k)] < dist[static_cast<std::size_t>(q)]) q = k;
    std::swap(order[static_cast<std::size_t>(p)], order[static_cast<std::size_t>(q)]);
    // Position p is not read again, so only the distance that moved to q has to be stored.
    dist[static_cast<std::size_t>(q)] = dist[static_cast<std::size_t>(p)];
  }

  // 4. third point: the first in order off the line through the closest pair
  const double x1 = X(p1), y1 = Y(p1), dx = X(p2) - x1, dy = Y(p2) - y1;
  std::int32_t k3 = 0;
  for (std::int32_t k = 3; k <= ndp; ++k) {
    std::int32_t q = order[static_cast<std::size_t>(k)];
    // The cross product is the pair's distance times the height of q above their line. For a pair
    // 2 apart d12 is 4, so the height must exceed about 2e-6.
    if (std::abs((Y(q) - y1) * dx - (X(q) - x1) * dy) > d12 * kRatio) {
      k3 = k;
      break;
    }
  }
  if (k3 == 0) {
    console << "\n ***   ALL COLLINEAR DATA POINTS.\n   NDP =" << engine::format_int(ndp, 5) << "\n";
    report_tail(console);
    return tr;
  }
  if (k3 > 3) {
    std::int32_t q = order[static_cast<std::size_t>(k3)];
    // Shifts the skipped points up by one, which keeps them in distance order behind the new third
    // point.
    for (std::int32_t k = k3; k > 3; --k) order[static_cast<std::size_t>(k)] = order[static_cast<std::size_t>(k - 1)];
    order[3] = q;
  }

  // 5. first triangle
  std::vector<std::int32_t>& ipt = tr.triangles;
  std::vector<std::int32_t>& ipl = tr.border;
  ipt.assign(static_cast<std::size_t>(3 * std::max(2 * ndp - 5, 1)), 0);
  ipl.assign(static_cast<std::size_t>(6 * ndp), 0);
  // T and L capture the vectors, not their storage, so they stay valid when the tables grow.
  auto T = [&ipt](std::int32_t t, int k) -> std::int32_t& { return ipt[static_cast<std::size_t>(3 * (t - 1) + k)]; };
  auto L = [&ipl](std::int32_t s, int k) -> std::int32_t& { return ipl[static_cast<std::size_t>(3 * (s - 1) + k)]; };
  // The tables are sized for what a triangulation can hold (2 ndp - 5
  // triangles, 2 ndp segments while a point is added); they grow rather than
  // overrun should rounding ever produce more.
  auto set_triangle = [&](std::int32_t t, std::int32_t a, std::int32_t b, std::int32_t c) {
    if (static_cast<std::size_t>(3 * t) > ipt.size()) ipt.resize(static_cast<std::size_t>(3 * t));
    T(t, 0) = a;
    T(t, 1) = b;
    T(t, 2) = c;
  };
  auto set_segment = [&](std::int32_t s, std::int32_t a, std::int32_t b, std::int32_t t) {
    if (static_cast<std::size_t>(3 * s) > ipl.size()) ipl.resize(static_cast<std::size_t>(3 * s));
    L(s, 0) = a;
    L(s, 1) = b;
    L(s, 2) = t;
  };
  {
    std::int32_t q = order[3];
    std::int32_t a = p1, b = p2;
    // Puts q to the left of a-b, so that the three segments run counterclockwise, as the
    // visibility search expects.
    if (!((Y(q) - y1) * dx >= (X(q) - x1) * dy)) std::swap(a, b);
    set_triangle(1, a, b, q);
    set_segment(1, a, b, 1);
    set_segment(2, b, q, 1);
    set_segment(3, q, a, 1);
  }
  std::int32_t nt = 1, nl = 3;
  auto other_vertex = [&](std::int32_t t, std::int32_t s, std::int32_t e) {
    for (int k = 0; k < 3; ++k)
      if (T(t, k) != s && T(t, k) != e) return T(t, k);
    return T(t, 2);
  };

  // 6. the remaining points
  std::vector<Pair> pending, appended;
  for (std::int32_t pos = 4; pos <= ndp; ++pos) {
    const std::int32_t p = order[static_cast<std::size_t>(pos)];
    const double px = X(p), py = Y(p);
    // a. the visible part of the border
    std::int32_t mn = 1, mx = 1;
    auto dxj = [&](std::int32_t j) { return X(L(j, 0)) - px; };
    auto dyj = [&](std::int32_t j) { return Y(L(j, 0)) - py; };
    auto sj = [&](std::int32_t j) { return dxj(j) * dxj(j) + dyj(j) * dyj(j); };
    // mn becomes the border point farthest clockwise as seen from p, mx the one farthest
    // counterclockwise. The tolerance scales with the squared distance, and of two points in line
    // with p the nearer one wins. The visible segments run from mx to mn.
    double tmn = sj(1) * kRatio, tmx = tmn;
    for (std::int32_t j = 2; j <= nl; ++j) {
      const double s = sj(j);
      const double a = dxj(mn) * dyj(j) - dyj(mn) * dxj(j);
      if (a < -tmn || (a >= -tmn && a <= tmn && s < sj(mn))) {
        mn = j;
        tmn = s * kRatio;
      }
      const double b = dxj(mx) * dyj(j) - dyj(mx) * dxj(j);
      if (b > tmx || (b >= -tmx && b <= tmx && s < sj(mx))) {
        mx = j;
        tmx = s * kRatio;
      }
    }
    // The visible part may pass the end of the table. With nl = 5, mn = 4 and mx = 2, mx becomes 7
    // here and 4 after the rotation, so segments 4 and 5 are the visible ones.
    if (mx < mn) mx += nl;
    // b. rotation: segment mn becomes segment 1
    if (mn > 1) {
      // The leading segments are first copied past the end, so that the shift down finds them
      // there. This is why the table has spare room.
      for (std::int32_t j = 1; j <= mn - 1; ++j) set_segment(nl + j, L(j, 0), L(j, 1), L(j, 2));
      for (std::int32_t j = 1; j <= nl; ++j) {
        std::int32_t from = j + mn - 1;
        set_segment(j, L(from, 0), L(from, 1), L(from, 2));
      }
      mx -= mn - 1;
    }
    // c. new triangles over the visible segments
    pending.clear();
    for (std::int32_t j = mx; j <= nl; ++j) {
      const std::int32_t s = L(j, 0), e = L(j, 1), t = L(j, 2);
      ++nt;
      const std::int32_t n = nt;
      set_triangle(n, e, s, p);
      // Two segments through p replace the visible ones. Slot mx + 1 is written in the last pass,
      // when its old segment has been read already.
      if (j == mx) set_segment(j, s, p, n);
      if (j == nl) set_segment(mx + 1, p, L(1, 0), n);
      const std::int32_t o = other_vertex(t, s, e);
      // Tests whether the old side s-e should give way to a diagonal from p to the opposite vertex
      // o.
      if (idxchg(xd, yd, p, o, s, e) == 1) {
        set_triangle(t, o, s, p);
        set_triangle(n, e, o, p);
        // After the exchange t holds the side s-p and n the side o-e, so border entries for these
        // sides must name their new triangle.
        if (j == mx) L(j, 2) = t;
        if (j == nl && L(1, 2) == t) L(1, 2) = n;
        // The two sides away from p now bound changed triangles and may need an exchange
        // themselves.
        pending.push_back({s, o});
        pending.push_back({o, e});
      }
    }
    nl = mx + 1;
    // d. re-examination of the sides that changed
    for (int round = 0; round < kMaxRounds && !pending.empty(); ++round) {
      appended.clear();
      for (const Pair& pr : pending) {
        std::int32_t f1 = 0, f2 = 0;
        // Looks for the two triangles sharing the side, newest first.
        for (std::int32_t t = nt; t >= 1; --t) {
          bool has_s = T(t, 0) == pr.s || T(t, 1) == pr.s || T(t, 2) == pr.s;
          bool has_e = T(t, 0) == pr.e || T(t, 1) == pr.e || T(t, 2) == pr.e;
          if (has_s && has_e) {
            if (f1 == 0) {
              f1 = t;
            } else {
              f2 = t;
              break;
            }
          }
        }
        // With fewer than two triangles the side is on the border, or an earlier exchange in this
        // round has removed it.
        if (f2 == 0) continue;
        const std::int32_t o1 = other_vertex(f1, pr.s, pr.e), o2 = other_vertex(f2, pr.s, pr.e);
        if (idxchg(xd, yd, o1, o2, pr.s, pr.e) != 1) continue;
        set_triangle(f1, o1, o2, pr.s);
        set_triangle(f2, o2, o1, pr.e);
        // The four outer sides of the quadrilateral go into the next round.
        appended.push_back({pr.s, o1});
        appended.push_back({o1, pr.e});
        appended.push_back({pr.e, o2});
        appended.push_back({o2, pr.s});
        for (std::int32_t j = 1; j <= nl; ++j) {
          const std::int32_t a = L(j, 0), b = L(j, 1);
          // Two outer sides changed triangles: s-o2 is now in f1 and o1-e in f2. The other two
          // were there already.
          if ((a == pr.s && b == o2) || (a == o2 && b == pr.s)) L(j, 2) = f1;
          if ((a == pr.e && b == o1) || (a == o1 && b == pr.e)) L(j, 2) = f2;
        }
      }
      pending.swap(appended);
    }
  }

  // 7. every triangle counterclockwise
  for (std::int32_t t = 1; t <= nt; ++t) {
    const std::int32_t v1 = T(t, 0), v2 = T(t, 1), v3 = T(t, 2);
    // Exchanges write vertices without regard to direction; swapping two of them reverses a
    // clockwise triangle.
    if ((Y(v3) - Y(v1)) * (X(v2) - X(v1)) < (X(v3) - X(v1)) * (Y(v2) - Y(v1))) {
      T(t, 0) = v2;
      T(t, 1) = v1;
    }
  }
  // The counts are set just here, so the early returns leave both at 0.
  tr.triangle_count = nt;
  tr.border_count = nl;
  // Drops the spare room, including segments left behind by the rotation.
  ipt.resize(static_cast<std::size_t>(3 * nt));
  ipl.resize(static_cast<std::size_t>(3 * nl));
  return tr;
}

}  // namespace surfint
