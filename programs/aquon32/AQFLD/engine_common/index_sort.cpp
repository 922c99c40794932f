#include "aquon32/AQFLD/engine_common/index_sort.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Segments at least this long are split by partition_long.
constexpr std::int32_t kLongSegment = 48;

// The exchanges of the partitioning loop of a segment [i, j] (1-based) about
// t, with x[ind[i-1]] <= t <= x[ind[j-1]], and the positions k and l where
// its scans cross; without the loop's hard-to-predict branches. The scan
// down from j stops at the positions whose key is not above t, L1 > L2 >
// ..., the scan up from i at those not below t, K1 < K2 < ...; each scan
// sees the keys as they were until the scans cross, so the loop exchanges
// the entries at Kq and Lq for q = 1..Q, Q the last q with Kq <= Lq, and
// stops where the next scans meet an exchanged entry or the next such
// position (checked against the loop itself on every small case).
void partition_long(const float* x, std::int32_t* ind, std::int32_t i, std::int32_t j, float t, std::int32_t& k,
                    std::int32_t& l) {
  thread_local std::vector<std::int32_t> up, down;
  const auto len = static_cast<std::size_t>(j - i + 1);
  if (up.size() < len) {
    up.resize(len);
    down.resize(len);
  }
  std::int32_t nk = 0, nl = 0;  // up: K1, K2, ...; down: L positions rising, Lq = down[nl - q]
  for (std::int32_t p = i; p <= j; ++p) {
    const float v = x[ind[p - 1]];
    up[static_cast<std::size_t>(nk)] = p;
    nk += (p > i) & !(v < t);
    down[static_cast<std::size_t>(nl)] = p;
    nl += (p < j) & !(v > t);
  }
  const auto K = [&](std::int32_t q) { return up[static_cast<std::size_t>(q - 1)]; };
  const auto L = [&](std::int32_t q) { return down[static_cast<std::size_t>(nl - q)]; };
  std::int32_t q = 0;
  while (q < nk && q < nl && K(q + 1) <= L(q + 1)) {
    ++q;
    std::swap(ind[K(q) - 1], ind[L(q) - 1]);
  }
  // The exchanged positions nearest to where the scans resume: Kq and Lq,
  // or, when those are one position (its key equal to t) that both scans
  // have passed, the exchange before; i and j bound the segment.
  std::int32_t below = q > 0 ? K(q) : i, above = q > 0 ? L(q) : j;
  if (q > 0 && below == above) {
    below = q > 1 ? K(q - 1) : i;
    above = q > 1 ? L(q - 1) : j;
  }
  l = std::max(L(q + 1), below);
  k = std::min(K(q + 1), above);
}

}  // namespace

void qsort(std::int32_t n, const float* x, std::int32_t* ind) { qsort_prefix(n, x, ind, n); }

void qsort_prefix(std::int32_t n, const float* x, std::int32_t* ind, std::int32_t upto) {
  const SortRange front{0, upto};
  qsort_ranges(n, x, ind, &front, 1);
}

void qsort_ranges(std::int32_t n, const float* x, std::int32_t* ind, const SortRange* ranges, std::int32_t count) {
  if (n <= 0) return;
  // A segment that meets none of the ranges is left as the partitioning
  // left it. Segments are sorted independently of each other, one after
  // the other as a stack gives them, so leaving one out (with the segments
  // it would split into) changes neither the order of the others nor
  // their contents. The pivot fraction r, the one state they share,
  // changes only while the segment at position 1 is worked on: that
  // segment is always sorted.
  // Positions count from 1 as in the algorithm's published form; IND(k) is
  // ind[k - 1] and holds a 0-based point number.
  auto IND = [ind](std::int32_t k) -> std::int32_t& { return ind[k - 1]; };
  auto X = [x](std::int32_t p) { return x[p]; };
  // Whether the segment [lo, hi] (1-based, inclusive) is to be sorted.
  const auto wanted = [ranges, count](std::int32_t lo, std::int32_t hi) {
    if (lo == 1) return true;
    for (std::int32_t q = 0; q < count; ++q)
      if (lo <= ranges[q].to && hi > ranges[q].from) return true;
    return false;
  };
  std::int32_t il[21], iu[21];
  for (std::int32_t k = 1; k <= n; ++k) IND(k) = k - 1;
  float r = 0.375f;
  std::int32_t m = 1, i = 1, j = n, k = 0, l = 0, ij = 0, it = 0, itt = 0;
  float t = 0;

  enum Step { s2, s4, s10, s11 } step = s2;
  for (;;) {
    switch (step) {
      case s2:
        if (i >= j) {
          step = s10;
          break;
        }
        if (r <= 0.5898437f) r += 0.0390625f;
        else r -= 0.21875f;
        [[fallthrough]];
      case s4: {
        k = i;
        ij = i + static_cast<std::int32_t>(static_cast<double>(r) * (j - i));
        it = IND(ij);
        t = X(it);
        if (X(IND(i)) > t) {
          IND(ij) = IND(i);
          IND(i) = it;
          it = IND(ij);
          t = X(it);
        }
        l = j;
        if (X(IND(j)) < t) {
          IND(ij) = IND(j);
          IND(j) = it;
          it = IND(ij);
          t = X(it);
          if (X(IND(i)) > t) {
            IND(ij) = IND(i);
            IND(i) = it;
            t = X(IND(ij));
          }
        }
        if (j - i >= kLongSegment) {
          partition_long(x, ind, i, j, t, k, l);
        } else {
          for (;;) {
            do --l;
            while (X(IND(l)) > t);
            itt = IND(l);
            do ++k;
            while (X(IND(k)) < t);
            if (k > l) break;
            IND(l) = IND(k);
            IND(k) = itt;
          }
        }
        // The larger part waits on the stack; the smaller is sorted next.
        std::int32_t wait_i = i, wait_j = l;
        if (l - i > j - k) {
          i = k;
        } else {
          wait_i = k;
          wait_j = j;
          j = l;
        }
        if (wanted(wait_i, wait_j)) {
          il[m - 1] = wait_i;
          iu[m - 1] = wait_j;
          ++m;
        }
        step = wanted(i, j) ? s11 : s10;
        break;
      }
      case s10:
        --m;
        if (m == 0) return;
        i = il[m - 1];
        j = iu[m - 1];
        [[fallthrough]];
      case s11:
        if (j - i >= 11) {
          step = s4;
          break;
        }
        if (i == 1) {
          step = s2;
          break;
        }
        --i;
        for (;;) {
          ++i;
          if (i == j) break;
          it = IND(i + 1);
          t = X(it);
          if (X(IND(i)) > t) {
            k = i;
            do {
              IND(k + 1) = IND(k);
              --k;
            } while (t < X(IND(k)));
            IND(k + 1) = it;
          }
        }
        step = s10;
        break;
    }
  }
}

int quadrant_of(float px, float py, float xn, float yn) {
  if (px > xn) return py > yn ? 1 : 4;
  return py > yn ? 2 : 3;
}

int octant_of(float theta) {
  // Bounds as 32-bit floats; octant 7's are one step inside its neighbours'
  // bounds, which puts 135 degrees into octant 7 rather than 8.
  static constexpr float kLow[8] = {-3.14159298f, -2.35619473f, -1.57079649f, -0.785398245f,
                                    0.0f,         0.785398245f, 1.57079625f,  2.35619473f};
  static constexpr float kHigh[8] = {-2.35619473f, -1.57079649f, -0.785398245f, 0.0f,
                                     0.785398245f, 1.57079649f,  2.3561945f,    3.14159298f};
  for (int o = 0; o < 8; ++o)
    if (theta >= kLow[o] && theta <= kHigh[o]) return o + 1;
  return 0;  // NaN only
}

int octant_of_offsets(float dx, float dy) {
  // Away from the axes and diagonals the octant follows from the signs and
  // the larger of |dx| and |dy|; the margin is far wider than the rounding
  // of the angle, so the result is the angle's own. Near a boundary (and for
  // NaN or infinite offsets) the rounded angle decides.
  double a = std::fabs(static_cast<double>(dx));
  double b = std::fabs(static_cast<double>(dy));
  if (a > 0 && b > 0 && std::fabs(a - b) > 1e-4 * (a + b) && std::isfinite(a + b)) {
    if (dy > 0) {
      if (dx > 0) return a > b ? 5 : 6;
      return b > a ? 7 : 8;
    }
    if (dx > 0) return a > b ? 4 : 3;
    return b > a ? 2 : 1;
  }
  return octant_of(static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx))));
}

int octant_of_point(float px, float py, float xn, float yn) {
  return octant_of_offsets(static_cast<float>(static_cast<double>(px) - xn),
                           static_cast<float>(static_cast<double>(py) - yn));
}

}  // namespace engine
