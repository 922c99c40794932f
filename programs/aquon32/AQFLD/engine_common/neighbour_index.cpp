#include "aquon32/AQFLD/engine_common/neighbour_index.h"

#include <algorithm>
#include <limits>
#include <numbers>

#include "aquon32/AQFLD/engine_common/index_sort.h"

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Largest count kept per list; larger requests take the full path.
constexpr std::int32_t kMaxKept = 64;

// Far wider than every rounding between a point's offsets and the octant
// the engines give it (32-bit offsets, the angle rounded to 32 bits, the
// octant bounds as 32-bit floats: all below 1e-6 radians).
constexpr double kAngleMargin = 1e-5;

// Octants (bits 0..7 for octants 1..8) that directions in [lo, hi] can fall
// in, with the margin on both sides and around the turn at +-pi.
unsigned octants_of_angles(double lo, double hi) {
  constexpr double pi = std::numbers::pi;
  unsigned mask = 0;
  for (int o = 0; o < 8; ++o) {
    const double from = -pi + o * (pi / 4), to = from + pi / 4;
    if (lo <= to + kAngleMargin && hi >= from - kAngleMargin) mask |= 1u << o;
  }
  if (hi >= pi - kAngleMargin) mask |= 1u;
  if (lo <= -pi + kAngleMargin) mask |= 0x80u;
  return mask;
}

// Sectors (bit s-1 for sector s) that points inside the box [x0, x1] x [y0, y1]
// can have seen from the node.
unsigned box_sectors(SectorKind kind, float x0, float x1, float y0, float y1, float xn, float yn) {
  if (kind == SectorKind::quadrants) {
    // quadrant_of compares the coordinates themselves: exact here too.
    unsigned mask = 0;
    if (x1 > xn && y1 > yn) mask |= 1u;
    if (x0 <= xn && y1 > yn) mask |= 2u;
    if (x0 <= xn && y0 <= yn) mask |= 4u;
    if (x1 > xn && y0 <= yn) mask |= 8u;
    return mask;
  }
  const double ax0 = static_cast<double>(x0) - xn, ax1 = static_cast<double>(x1) - xn;
  const double ay0 = static_cast<double>(y0) - yn, ay1 = static_cast<double>(y1) - yn;
  const double gx = ax0 > 0 ? ax0 : (ax1 < 0 ? -ax1 : 0);
  const double gy = ay0 > 0 ? ay0 : (ay1 < 0 ? -ay1 : 0);
  // Around the node, or so close that 32-bit offsets lose their direction.
  if (gx < 1e-30 && gy < 1e-30) return 0xFFu;
  if (ax1 < 0 && ay0 <= 0 && ay1 >= 0) {
    // West of the node and across its row: directions on both sides of +-pi.
    const double upper = std::min(std::atan2(ay1, ax0), std::atan2(ay1, ax1));
    const double below = ay0 == 0 ? -0.0 : ay0;
    const double lower = std::max(std::atan2(below, ax0), std::atan2(below, ax1));
    return octants_of_angles(upper, std::numbers::pi) | octants_of_angles(-std::numbers::pi, lower);
  }
  // A convex box clear of the node and of the turn at +-pi: the directions
  // of its points lie between those of its corners.
  const double a[4] = {std::atan2(ay0, ax0), std::atan2(ay0, ax1), std::atan2(ay1, ax0), std::atan2(ay1, ax1)};
  return octants_of_angles(*std::min_element(a, a + 4), *std::max_element(a, a + 4));
}

}  // namespace

void node_distances(std::int32_t n, const float* __restrict x, const float* __restrict y, float xn, float yn,
                    float* __restrict d) {
  for (std::int32_t k = 0; k < n; ++k) d[k] = node_distance(x[k], y[k], xn, yn);
}

int sector_of(SectorKind kind, float px, float py, float xn, float yn) {
  switch (kind) {
    case SectorKind::quadrants: return quadrant_of(px, py, xn, yn);
    case SectorKind::octants: return octant_of_point(px, py, xn, yn);
    default: return 0;
  }
}

NeighbourIndex::NeighbourIndex(std::int32_t n, const float* x, const float* y) : n_(n) {
  if (n <= 0) return;
  for (std::int32_t k = 0; k < n; ++k)
    if (!std::isfinite(x[k]) || !std::isfinite(y[k])) return;
  min_x_ = *std::min_element(x, x + n);
  max_x_ = *std::max_element(x, x + n);
  min_y_ = *std::min_element(y, y + n);
  max_y_ = *std::max_element(y, y + n);
  const double wx = static_cast<double>(max_x_) - min_x_, wy = static_cast<double>(max_y_) - min_y_;
  // About two points a bucket.
  const double buckets = std::max(1.0, n / 2.0);
  if (wx > 0 && wy > 0) {
    nx_ = static_cast<std::int32_t>(std::clamp(std::round(std::sqrt(buckets * wx / wy)), 1.0, buckets));
    ny_ = static_cast<std::int32_t>(std::clamp(std::round(buckets / nx_), 1.0, buckets));
  } else if (wx > 0) {
    nx_ = static_cast<std::int32_t>(buckets);
  } else if (wy > 0) {
    ny_ = static_cast<std::int32_t>(buckets);
  }
  ox_ = min_x_;
  oy_ = min_y_;
  scale_x_ = wx > 0 ? nx_ / wx : 0;
  scale_y_ = wy > 0 ? ny_ / wy : 0;

  const auto cells = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_);
  std::vector<std::int32_t> bucket(static_cast<std::size_t>(n));
  start_.assign(cells + 1, 0);
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t b = row_of(y[k]) * nx_ + column_of(x[k]);
    bucket[static_cast<std::size_t>(k)] = b;
    ++start_[static_cast<std::size_t>(b) + 1];
  }
  for (std::size_t b = 0; b < cells; ++b) start_[b + 1] += start_[b];
  std::vector<std::int32_t> next(start_.begin(), start_.end() - 1);
  x_.resize(static_cast<std::size_t>(n));
  y_.resize(static_cast<std::size_t>(n));
  id_.resize(static_cast<std::size_t>(n));
  x_max_upto_.assign(static_cast<std::size_t>(nx_), -kInf);
  x_min_from_.assign(static_cast<std::size_t>(nx_), kInf);
  y_max_upto_.assign(static_cast<std::size_t>(ny_), -kInf);
  y_min_from_.assign(static_cast<std::size_t>(ny_), kInf);
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t b = bucket[static_cast<std::size_t>(k)];
    const auto at = static_cast<std::size_t>(next[static_cast<std::size_t>(b)]++);
    x_[at] = x[k];
    y_[at] = y[k];
    id_[at] = k;
    const auto c = static_cast<std::size_t>(b % nx_), r = static_cast<std::size_t>(b / nx_);
    x_max_upto_[c] = std::max(x_max_upto_[c], x[k]);
    x_min_from_[c] = std::min(x_min_from_[c], x[k]);
    y_max_upto_[r] = std::max(y_max_upto_[r], y[k]);
    y_min_from_[r] = std::min(y_min_from_[r], y[k]);
  }
  for (std::size_t c = 1; c < x_max_upto_.size(); ++c) x_max_upto_[c] = std::max(x_max_upto_[c], x_max_upto_[c - 1]);
  for (std::size_t c = x_min_from_.size() - 1; c > 0; --c) x_min_from_[c - 1] = std::min(x_min_from_[c - 1], x_min_from_[c]);
  for (std::size_t r = 1; r < y_max_upto_.size(); ++r) y_max_upto_[r] = std::max(y_max_upto_[r], y_max_upto_[r - 1]);
  for (std::size_t r = y_min_from_.size() - 1; r > 0; --r) y_min_from_[r - 1] = std::min(y_min_from_[r - 1], y_min_from_[r]);
  d_.resize(static_cast<std::size_t>(n));
  usable_ = true;
}

// Buckets follow the coordinate through a non-decreasing map, so a point in
// a lower column never has a larger x than one in a higher column: the
// bounds below rest on that.
std::int32_t NeighbourIndex::column_of(double x) const {
  const double c = std::floor((x - ox_) * scale_x_);
  if (!(c > 0)) return 0;
  if (c >= nx_ - 1) return nx_ - 1;
  return static_cast<std::int32_t>(c);
}

std::int32_t NeighbourIndex::row_of(double y) const {
  const double r = std::floor((y - oy_) * scale_y_);
  if (!(r > 0)) return 0;
  if (r >= ny_ - 1) return ny_ - 1;
  return static_cast<std::int32_t>(r);
}

void NeighbourIndex::examine(std::int32_t first, std::int32_t last) {
  const std::int32_t len = last - first;
  if (len <= 0) return;
  const auto f = static_cast<std::size_t>(first);
  node_distances(len, x_.data() + f, y_.data() + f, xn_, yn_, d_.data());
  examined_ += len;
  for (std::int32_t k = 0; k < len; ++k) {
    const float d = d_[static_cast<std::size_t>(k)];
    const auto at = f + static_cast<std::size_t>(k);
    const std::int32_t p = id_[at];
    nearest_ = std::min(nearest_, d);
    if (!by_sector_) {
      keep_smallest(kept_.data(), counts_[0], keep_, d, p);
      continue;
    }
    const int s = sector_of(kind_, x_[at], y_[at], xn_, yn_);
    if (s >= 1 && s <= 8) keep_smallest(kept_.data() + (s - 1) * keep_, counts_[s - 1], keep_, d, p);
    if (fill_) keep_smallest(kept_all_.data(), count_all_, keep_all_, d, p);
  }
}

float NeighbourIndex::outside_bound(std::int32_t c0, std::int32_t c1, std::int32_t r0, std::int32_t r1) const {
  // A point beyond the searched columns is at least as far along x as the
  // nearest x there; its distance, rounded as node_distance rounds, is no
  // smaller than that offset's alone (each rounding step is monotone).
  float bound = kInf;
  const auto offset = [&bound](double g) { bound = std::min(bound, static_cast<float>(std::sqrt(g * g))); };
  if (c0 > 0) {
    const float x = x_max_upto_[static_cast<std::size_t>(c0 - 1)];
    if (x != -kInf) offset(std::min(static_cast<double>(x) - xn_, 0.0));
  }
  if (c1 < nx_ - 1) {
    const float x = x_min_from_[static_cast<std::size_t>(c1 + 1)];
    if (x != kInf) offset(std::max(static_cast<double>(x) - xn_, 0.0));
  }
  if (r0 > 0) {
    const float y = y_max_upto_[static_cast<std::size_t>(r0 - 1)];
    if (y != -kInf) offset(std::min(static_cast<double>(y) - yn_, 0.0));
  }
  if (r1 < ny_ - 1) {
    const float y = y_min_from_[static_cast<std::size_t>(r1 + 1)];
    if (y != kInf) offset(std::max(static_cast<double>(y) - yn_, 0.0));
  }
  return bound;
}

unsigned NeighbourIndex::open_sectors(std::int32_t c0, std::int32_t c1, std::int32_t r0, std::int32_t r1) const {
  // Boxes holding every point outside the block: the columns west and east
  // of it at full height, the rows south and north of it within its columns.
  unsigned mask = 0;
  const auto box = [&](float x0, float x1, float y0, float y1) {
    if (x0 <= x1 && y0 <= y1) mask |= box_sectors(kind_, x0, x1, y0, y1, xn_, yn_);
  };
  if (c0 > 0) box(min_x_, x_max_upto_[static_cast<std::size_t>(c0 - 1)], min_y_, max_y_);
  if (c1 < nx_ - 1) box(x_min_from_[static_cast<std::size_t>(c1 + 1)], max_x_, min_y_, max_y_);
  const float bx0 = x_min_from_[static_cast<std::size_t>(std::max(c0, 0))];
  const float bx1 = x_max_upto_[static_cast<std::size_t>(std::min(c1, nx_ - 1))];
  if (r0 > 0) box(bx0, bx1, min_y_, y_max_upto_[static_cast<std::size_t>(r0 - 1)]);
  if (r1 < ny_ - 1) box(bx0, bx1, y_min_from_[static_cast<std::size_t>(r1 + 1)], max_y_);
  return mask;
}

bool NeighbourIndex::select(float xn, float yn, SectorKind kind, const SearchRequest& request,
                            std::vector<std::int32_t>& taken, std::vector<float>& taken_d) {
  taken.clear();
  taken_d.clear();
  nearest_ = kInf;
  const std::int32_t per = request.per_sector;
  if (!usable_ || !std::isfinite(xn) || !std::isfinite(yn) || per <= 0 || per > kMaxKept) return false;
  if (request.by_sector && kind == SectorKind::none) return false;
  xn_ = xn;
  yn_ = yn;
  kind_ = kind;
  by_sector_ = request.by_sector;
  const std::int32_t m = std::min(per, n_);
  std::int32_t t = 0;
  std::fill(std::begin(counts_), std::end(counts_), 0);
  count_all_ = 0;
  fill_ = false;
  if (!by_sector_) {
    keep_ = m < n_ ? m + 1 : m;
    kept_.resize(static_cast<std::size_t>(keep_));
  } else {
    keep_ = per + 1;
    kept_.resize(8 * static_cast<std::size_t>(keep_));
    t = request.fill_to > 0 ? std::min(request.fill_to, n_) : 0;
    fill_ = t > 0;
    if (fill_) {
      keep_all_ = t < n_ ? t + 1 : t;
      if (keep_all_ > kMaxKept) return false;
      kept_all_.resize(static_cast<std::size_t>(keep_all_));
    }
  }

  // Whether the lists can no longer change: every point outside the block
  // is at least `bound` away, or lies in no sector whose list is still open.
  const auto settled = [&](float bound, std::int32_t c0, std::int32_t c1, std::int32_t r0, std::int32_t r1) {
    if (!by_sector_) return keep_ > m && counts_[0] == keep_ && kept_[static_cast<std::size_t>(m - 1)].d < bound;
    unsigned open = 0;
    std::int32_t got = 0;
    for (int s = 0; s < 8; ++s) {
      const SearchEntry* list = kept_.data() + s * keep_;
      if (!(counts_[s] == keep_ && list[per - 1].d < bound)) open |= 1u << s;
      got += std::min(counts_[s], per);
    }
    if (open != 0 && (open & open_sectors(c0, c1, r0, r1)) != 0) return false;
    if (got >= t) return true;
    return keep_all_ > t && count_all_ == keep_all_ && kept_all_[static_cast<std::size_t>(t - 1)].d < bound;
  };

  // Rings of buckets around the node's bucket, outward.
  const std::int32_t ci = column_of(xn), cj = row_of(yn);
  const auto bucket = [this](std::int32_t r, std::int32_t c) { return static_cast<std::size_t>(r) * nx_ + c; };
  for (std::int32_t r = 0;; ++r) {
    const std::int32_t c0 = ci - r, c1 = ci + r, r0 = cj - r, r1 = cj + r;
    const std::int32_t a = std::max(c0, 0), b = std::min(c1, nx_ - 1);
    if (r == 0) {
      examine(start_[bucket(cj, ci)], start_[bucket(cj, ci) + 1]);
    } else {
      if (r0 >= 0) examine(start_[bucket(r0, a)], start_[bucket(r0, b) + 1]);
      if (r1 < ny_) examine(start_[bucket(r1, a)], start_[bucket(r1, b) + 1]);
      for (std::int32_t row = std::max(r0 + 1, 0); row <= std::min(r1 - 1, ny_ - 1); ++row) {
        if (c0 >= 0) examine(start_[bucket(row, c0)], start_[bucket(row, c0) + 1]);
        if (c1 < nx_) examine(start_[bucket(row, c1)], start_[bucket(row, c1) + 1]);
      }
    }
    if (c0 <= 0 && r0 <= 0 && c1 >= nx_ - 1 && r1 >= ny_ - 1) break;  // every point seen
    if (settled(outside_bound(c0, c1, r0, r1), c0, c1, r0, r1)) break;
  }

  if (!by_sector_) {
    if (!strictly_increasing(kept_.data(), counts_[0])) return false;
    for (std::int32_t k = 0; k < m; ++k) {
      taken.push_back(kept_[static_cast<std::size_t>(k)].p);
      taken_d.push_back(kept_[static_cast<std::size_t>(k)].d);
    }
    return true;
  }
  merged_.clear();
  for (int s = 0; s < 8; ++s) {
    const SearchEntry* list = kept_.data() + s * keep_;
    if (counts_[s] == keep_ && !(list[per - 1].d < list[per].d)) return false;
    merged_.insert(merged_.end(), list, list + std::min(counts_[s], per));
  }
  std::sort(merged_.begin(), merged_.end(), [](const SearchEntry& u, const SearchEntry& v) { return u.d < v.d; });
  if (!strictly_increasing(merged_.data(), static_cast<std::int32_t>(merged_.size()))) return false;
  std::size_t chosen = merged_.size();
  if (request.fill_to > 0) chosen = std::min(chosen, static_cast<std::size_t>(request.fill_to));
  for (std::size_t k = 0; k < chosen; ++k) {
    taken.push_back(merged_[k].p);
    taken_d.push_back(merged_[k].d);
  }
  if (static_cast<std::int32_t>(taken.size()) >= t) return true;
  // Fill-up from the nearest points overall, as the full walk adds them.
  if (!strictly_increasing(kept_all_.data(), count_all_)) return false;
  const std::size_t before = taken.size();
  for (std::int32_t k = 0; k < count_all_ && static_cast<std::int32_t>(taken.size()) < t; ++k) {
    const SearchEntry& e = kept_all_[static_cast<std::size_t>(k)];
    if (std::find(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(before), e.p) ==
        taken.begin() + static_cast<std::ptrdiff_t>(before)) {
      taken.push_back(e.p);
      taken_d.push_back(e.d);
    }
  }
  return true;
}

std::int32_t NeighbourIndex::first_within(float xn, float yn, double tolerance) const {
  if (!usable_ || !std::isfinite(xn) || !std::isfinite(yn) || !(tolerance > 0)) return -1;
  // A point within the tolerance lies strictly inside (xn - tolerance,
  // xn + tolerance); the margin covers the rounding of those bounds.
  const double mx = (std::fabs(static_cast<double>(xn)) + tolerance) * 1e-9;
  const double my = (std::fabs(static_cast<double>(yn)) + tolerance) * 1e-9;
  const std::int32_t c0 = column_of(xn - tolerance - mx), c1 = column_of(xn + tolerance + mx);
  const std::int32_t r0 = row_of(yn - tolerance - my), r1 = row_of(yn + tolerance + my);
  std::int32_t first = -1;
  for (std::int32_t r = r0; r <= r1; ++r) {
    const auto row = static_cast<std::size_t>(r) * nx_;
    for (auto k = static_cast<std::size_t>(start_[row + c0]); k < static_cast<std::size_t>(start_[row + c1 + 1]); ++k)
      if (std::fabs(static_cast<double>(xn) - x_[k]) < tolerance && std::fabs(static_cast<double>(yn) - y_[k]) < tolerance &&
          (first < 0 || id_[k] < first))
        first = id_[k];
  }
  return first;
}

}  // namespace engine
