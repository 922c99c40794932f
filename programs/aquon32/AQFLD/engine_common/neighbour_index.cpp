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
  std::vector<std::int32_t> order(static_cast<std::size_t>(n));
  for (std::int32_t k = 0; k < n; ++k) order[static_cast<std::size_t>(k)] = k;
  boxes_.reserve(static_cast<std::size_t>(n / kLeafSize + 1) * 4);
  build(order, x, y, 0, n);
  x_.resize(static_cast<std::size_t>(n));
  y_.resize(static_cast<std::size_t>(n));
  id_.resize(static_cast<std::size_t>(n));
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t p = order[static_cast<std::size_t>(k)];
    x_[static_cast<std::size_t>(k)] = x[p];
    y_[static_cast<std::size_t>(k)] = y[p];
    id_[static_cast<std::size_t>(k)] = p;
  }
  d_.resize(static_cast<std::size_t>(n));
  usable_ = true;
}

// Box of the points order[first..last), split at the median of its wider
// side until a box holds a few points: halves of equal count, so the depth
// stays near log2(n) however the points crowd together.
std::int32_t NeighbourIndex::build(std::vector<std::int32_t>& order, const float* x, const float* y,
                                   std::int32_t first, std::int32_t last) {
  Box b;
  b.first = first;
  b.last = last;
  b.x0 = b.y0 = kInf;
  b.x1 = b.y1 = -kInf;
  for (std::int32_t k = first; k < last; ++k) {
    const std::int32_t p = order[static_cast<std::size_t>(k)];
    b.x0 = std::min(b.x0, x[p]);
    b.x1 = std::max(b.x1, x[p]);
    b.y0 = std::min(b.y0, y[p]);
    b.y1 = std::max(b.y1, y[p]);
  }
  turn(b, order, x, y);
  const auto at = static_cast<std::int32_t>(boxes_.size());
  boxes_.push_back(b);
  if (last - first <= kLeafSize) return at;
  const float* key = static_cast<double>(b.x1) - b.x0 >= static_cast<double>(b.y1) - b.y0 ? x : y;
  const std::int32_t mid = first + (last - first) / 2;
  std::nth_element(order.begin() + first, order.begin() + mid, order.begin() + last,
                   [key](std::int32_t u, std::int32_t v) { return key[u] < key[v] || (key[u] == key[v] && u < v); });
  const std::int32_t left = build(order, x, y, first, mid);
  const std::int32_t right = build(order, x, y, mid, last);
  boxes_[static_cast<std::size_t>(at)].left = left;
  boxes_[static_cast<std::size_t>(at)].right = right;
  return at;
}

void NeighbourIndex::turn(Box& b, const std::vector<std::int32_t>& order, const float* x, const float* y) {
  const std::int32_t count = b.last - b.first;
  if (count < 2) return;
  double mx = 0, my = 0;
  for (std::int32_t k = b.first; k < b.last; ++k) {
    const auto p = static_cast<std::size_t>(order[static_cast<std::size_t>(k)]);
    mx += x[p];
    my += y[p];
  }
  mx /= count;
  my /= count;
  double sxx = 0, syy = 0, sxy = 0;
  for (std::int32_t k = b.first; k < b.last; ++k) {
    const auto p = static_cast<std::size_t>(order[static_cast<std::size_t>(k)]);
    const double dx = x[p] - mx, dy = y[p] - my;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  // The axis of the points' spread.
  const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
  const double ux = std::cos(angle), uy = std::sin(angle);
  double hu = 0, hv = 0;
  for (std::int32_t k = b.first; k < b.last; ++k) {
    const auto p = static_cast<std::size_t>(order[static_cast<std::size_t>(k)]);
    const double dx = x[p] - mx, dy = y[p] - my;
    hu = std::max(hu, std::fabs(dx * ux + dy * uy));
    hv = std::max(hv, std::fabs(dy * ux - dx * uy));
  }
  const double area = (static_cast<double>(b.x1) - b.x0) * (static_cast<double>(b.y1) - b.y0);
  if (!(4 * hu * hv < 0.25 * area)) return;
  b.turned = static_cast<std::int32_t>(turned_.size());
  turned_.push_back({mx, my, ux, uy, hu, hv});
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

float NeighbourIndex::lower_bound(const Box& b) const {
  // The offsets of a point of the box are at least those of the box's
  // nearest edge; node_distance rounds each step monotonically, so the same
  // steps on the edge offsets give no more than any point's distance.
  const double gx = b.x0 > xn_ ? static_cast<double>(b.x0) - xn_ : b.x1 < xn_ ? static_cast<double>(b.x1) - xn_ : 0.0;
  const double gy = b.y0 > yn_ ? static_cast<double>(b.y0) - yn_ : b.y1 < yn_ ? static_cast<double>(b.y1) - yn_ : 0.0;
  const auto bound = static_cast<float>(std::sqrt(gx * gx + gy * gy));
  if (b.turned < 0) return bound;
  const Turned& r = turned_[static_cast<std::size_t>(b.turned)];
  // The gap to the turned rectangle, made smaller by far more than the
  // roundings of the turn (relative 1e-15 of the coordinates) and of a
  // point's distance to 32 bits (relative 6e-8).
  const double px = static_cast<double>(xn_) - r.cx, py = static_cast<double>(yn_) - r.cy;
  const double au = std::max(std::fabs(px * r.ux + py * r.uy) - r.hu, 0.0);
  const double av = std::max(std::fabs(py * r.ux - px * r.uy) - r.hv, 0.0);
  const double slack = 1e-12 * (std::fabs(r.cx) + std::fabs(r.cy) + std::fabs(px) + std::fabs(py) + r.hu + r.hv);
  const double turned = (std::sqrt(au * au + av * av) - slack) * (1 - 1e-6);
  return turned > bound ? static_cast<float>(turned) : bound;
}

unsigned NeighbourIndex::closed_sectors(float bound) const {
  unsigned closed = 0;
  for (int s = 0; s < 8; ++s) {
    const SearchEntry* list = kept_.data() + s * keep_;
    if (counts_[s] == keep_ && list[per_ - 1].d < bound) closed |= 1u << s;
  }
  return closed;
}

bool NeighbourIndex::fill_settled(float bound) const {
  if (!fill_) return true;
  std::int32_t got = 0;
  for (int s = 0; s < 8; ++s) got += std::min(counts_[s], per_);
  if (got >= fill_to_) return true;
  return keep_all_ > fill_to_ && count_all_ == keep_all_ && kept_all_[static_cast<std::size_t>(fill_to_ - 1)].d < bound;
}

NeighbourIndex::Verdict NeighbourIndex::judge(const Box& b, float bound) const {
  // No point of the box, at `bound` or farther, can change the lists once
  // the lists it could join hold their last entries nearer than that.
  if (!by_sector_)
    return keep_ > m_ && counts_[0] == keep_ && kept_[static_cast<std::size_t>(m_ - 1)].d < bound ? Verdict::all_done
                                                                                                 : Verdict::search;
  if (!fill_settled(bound)) return Verdict::search;
  const unsigned closed = closed_sectors(bound);
  if ((closed & sectors_) == sectors_) return Verdict::all_done;
  if (closed == 0) return Verdict::search;
  // Some lists still take points: the box matters only if it reaches into
  // one of their sectors.
  return (box_sectors(kind_, b.x0, b.x1, b.y0, b.y1, xn_, yn_) & sectors_ & ~closed) != 0 ? Verdict::search
                                                                                         : Verdict::pass_over;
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
  per_ = per;
  sectors_ = kind == SectorKind::quadrants ? 0x0Fu : 0xFFu;
  m_ = std::min(per, n_);
  std::int32_t t = 0;
  std::fill(std::begin(counts_), std::end(counts_), 0);
  count_all_ = 0;
  fill_ = false;
  if (!by_sector_) {
    keep_ = m_ < n_ ? m_ + 1 : m_;
    kept_.resize(static_cast<std::size_t>(keep_));
  } else {
    keep_ = per + 1;
    kept_.resize(8 * static_cast<std::size_t>(keep_));
    t = request.fill_to > 0 ? std::min(request.fill_to, n_) : 0;
    fill_ = t > 0;
    fill_to_ = t;
    if (fill_) {
      keep_all_ = t < n_ ? t + 1 : t;
      if (keep_all_ > kMaxKept) return false;
      kept_all_.resize(static_cast<std::size_t>(keep_all_));
    }
  }

  // Boxes nearest first. Every point left unseen lies in a box passed over,
  // at least that box's bound away, in sectors whose lists were complete
  // nearer than that: it could have changed no list.
  const auto farther = [](const Pending& u, const Pending& v) { return u.bound > v.bound; };
  pending_.clear();
  pending_.push_back({lower_bound(boxes_[0]), 0});
  while (!pending_.empty()) {
    std::pop_heap(pending_.begin(), pending_.end(), farther);
    const Pending next = pending_.back();
    pending_.pop_back();
    const Box& b = boxes_[static_cast<std::size_t>(next.box)];
    const Verdict v = judge(b, next.bound);
    if (v == Verdict::all_done) break;  // every box left is at least as far
    if (v == Verdict::pass_over) continue;
    if (b.left < 0) {
      examine(b.first, b.last);
      continue;
    }
    for (const std::int32_t child : {b.left, b.right}) {
      const Box& c = boxes_[static_cast<std::size_t>(child)];
      const float bound = lower_bound(c);
      if (judge(c, bound) != Verdict::search) continue;
      pending_.push_back({bound, child});
      std::push_heap(pending_.begin(), pending_.end(), farther);
    }
  }

  const std::int32_t m = m_;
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
  const double x0 = xn - tolerance - mx, x1 = xn + tolerance + mx;
  const double y0 = yn - tolerance - my, y1 = yn + tolerance + my;
  std::int32_t first = -1;
  std::vector<std::int32_t> stack{0};
  while (!stack.empty()) {
    const Box& b = boxes_[static_cast<std::size_t>(stack.back())];
    stack.pop_back();
    if (b.x1 < x0 || b.x0 > x1 || b.y1 < y0 || b.y0 > y1) continue;
    if (b.left >= 0) {
      stack.push_back(b.left);
      stack.push_back(b.right);
      continue;
    }
    for (auto k = static_cast<std::size_t>(b.first); k < static_cast<std::size_t>(b.last); ++k)
      if (std::fabs(static_cast<double>(xn) - x_[k]) < tolerance && std::fabs(static_cast<double>(yn) - y_[k]) < tolerance &&
          (first < 0 || id_[k] < first))
        first = id_[k];
  }
  return first;
}

}  // namespace engine
