#include "aquon32/AQFLD/engine_common/neighbour_search.h"

#include <algorithm>
#include <limits>

#include "aquon32/AQFLD/engine_common/index_sort.h"

namespace engine {
namespace {

// Largest count the partial selection keeps per sector; beyond it, or when
// the kept entries would be a large part of all points, the full sort is as
// quick.
constexpr std::int32_t kMaxKept = 64;

}  // namespace

void NeighbourSearch::select(std::int32_t n, const float* distances, const std::int8_t* sectors,
                             const SearchRequest& request, std::vector<std::int32_t>& taken) {
  if (fast_select(n, distances, sectors, request, taken)) return;
  select_by_sort(n, distances, sectors, request, taken);
}

void NeighbourSearch::select_by_sort(std::int32_t n, const float* distances, const std::int8_t* sectors,
                                     const SearchRequest& request, std::vector<std::int32_t>& taken) {
  ++full_sorts_;
  // A simple search needs just the front; a sector search may need points
  // far down the order, which the walk over the candidates reaches without
  // sorting the points between.
  if (request.by_sector && walk_candidates(n, distances, sectors, request, taken)) return;
  // Only the front of the order is walked: sort as much of it as the walk
  // reaches, a larger front each time it runs past the sorted one.
  const std::int32_t per = std::max(request.per_sector, 0);
  std::int32_t upto = request.by_sector ? 64 + 16 * per + 2 * std::max(request.fill_to, 0) : std::max(per, 1);
  upto = std::min(n, upto);
  while (!walk_sorted_front(n, distances, sectors, request, upto, taken)) upto = std::min(n, 4 * upto);
}

bool NeighbourSearch::walk_candidates(std::int32_t n, const float* distances, const std::int8_t* sectors,
                                      const SearchRequest& request, std::vector<std::int32_t>& taken) {
  taken.clear();
  const std::int32_t per = request.per_sector;
  if (n <= 0 || per <= 0 || per > kMaxKept) return false;
  const std::int32_t t = request.fill_to > 0 ? std::min(request.fill_to, n) : 0;
  if (t > kMaxKept) return false;

  // The walk can take a point only when at most `per` points of its sector
  // lie nearer, or, for the fill-up, at most t points overall: the
  // candidates are the points no farther than the per-th of their sector or
  // the t-th overall, ties included.
  buffers_.resize(static_cast<std::size_t>(8 * per + t));
  SearchEntry* bufs = buffers_.data();
  SearchEntry* all = bufs + 8 * per;
  std::int32_t counts[8] = {}, count_all = 0;
  for (std::int32_t p = 0; p < n; ++p) {
    const float d = distances[p];
    if (d != d) return false;
    if (t > 0) keep_smallest(all, count_all, t, d, p);
    const int s = sectors[p];
    if (s >= 1 && s <= 8) keep_smallest(bufs + (s - 1) * per, counts[s - 1], per, d, p);
  }
  constexpr float kInf = std::numeric_limits<float>::infinity();
  float reach[9];  // farthest candidate distance by sector; none outside the sectors
  reach[0] = -kInf;
  for (int s = 1; s <= 8; ++s)
    reach[s] = counts[s - 1] == per ? bufs[(s - 1) * per + per - 1].d : kInf;
  const float fill_reach = t > 0 ? all[t - 1].d : -kInf;

  constexpr std::size_t kMaxCandidates = 256;
  candidates_.clear();
  for (std::int32_t p = 0; p < n; ++p) {
    const float d = distances[p];
    const int s = sectors[p];
    const bool in_reach = s >= 1 && s <= 8 && d <= reach[s];
    if (!in_reach && !(d <= fill_reach)) continue;
    if (candidates_.size() == kMaxCandidates) return false;
    candidates_.push_back({d, p});
  }
  std::sort(candidates_.begin(), candidates_.end(),
            [](const SearchEntry& u, const SearchEntry& v) { return u.d < v.d || (u.d == v.d && u.p < v.p); });

  // Equal distances among the candidates: the index sort puts the points of
  // such a distance at the positions [number nearer, number no farther),
  // in its own order; sort just those stretches.
  constexpr std::int32_t kMaxTies = 8;
  SortRange ranges[kMaxTies];
  std::int32_t tied = 0;
  for (std::size_t k = 0; k + 1 < candidates_.size(); ++k) {
    if (candidates_[k].d != candidates_[k + 1].d || (k > 0 && candidates_[k - 1].d == candidates_[k].d)) continue;
    if (tied == kMaxTies) return false;
    const float v = candidates_[k].d;
    std::int32_t nearer = 0, no_farther = 0;
    for (std::int32_t p = 0; p < n; ++p) {
      nearer += distances[p] < v;
      no_farther += distances[p] <= v;
    }
    ranges[tied++] = {nearer, no_farther};
  }
  if (tied > 0) {
    order_.resize(static_cast<std::size_t>(n));
    qsort_ranges(n, distances, order_.data(), ranges, tied);
    position_.resize(static_cast<std::size_t>(n));
    for (std::int32_t q = 0; q < tied; ++q)
      for (std::int32_t k = ranges[q].from; k < ranges[q].to; ++k)
        position_[static_cast<std::size_t>(order_[static_cast<std::size_t>(k)])] = k;
    for (std::size_t k = 0; k < candidates_.size();) {
      std::size_t e = k + 1;
      while (e < candidates_.size() && candidates_[e].d == candidates_[k].d) ++e;
      if (e - k > 1)
        std::sort(candidates_.begin() + static_cast<std::ptrdiff_t>(k), candidates_.begin() + static_cast<std::ptrdiff_t>(e),
                  [this](const SearchEntry& u, const SearchEntry& v) {
                    return position_[static_cast<std::size_t>(u.p)] < position_[static_cast<std::size_t>(v.p)];
                  });
      k = e;
    }
  }

  // The walk of select_by_full_sort over the candidates: the points it
  // passes over would be passed over there too.
  std::int32_t in_sector[9] = {};
  for (const SearchEntry& e : candidates_) {
    if (request.fill_to > 0 && static_cast<std::int32_t>(taken.size()) >= request.fill_to) break;
    const int s = sectors[e.p];
    if (s >= 1 && s <= 8 && in_sector[s] < per) {
      ++in_sector[s];
      taken.push_back(e.p);
    }
  }
  const std::size_t chosen = taken.size();
  for (const SearchEntry& e : candidates_) {
    if (static_cast<std::int32_t>(taken.size()) >= request.fill_to) break;
    if (std::find(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(chosen), e.p) ==
        taken.begin() + static_cast<std::ptrdiff_t>(chosen))
      taken.push_back(e.p);
  }
  return true;
}

bool NeighbourSearch::walk_sorted_front(std::int32_t n, const float* distances, const std::int8_t* sectors,
                                        const SearchRequest& request, std::int32_t upto,
                                        std::vector<std::int32_t>& taken) {
  taken.clear();
  if (n <= 0) return true;
  order_.resize(static_cast<std::size_t>(n));
  qsort_prefix(n, distances, order_.data(), upto);
  const bool whole = upto >= n;
  if (!request.by_sector) {
    std::int32_t m = std::min(request.per_sector, n);
    if (m > upto) return false;
    for (std::int32_t k = 0; k < m; ++k) taken.push_back(order_[static_cast<std::size_t>(k)]);
    return true;
  }
  // The walk of select_by_full_sort, stopped where nothing more can be
  // taken: every sector holds what it can, or the fill-up count is reached.
  std::int32_t in_sector[9] = {}, counts[9] = {};
  for (std::int32_t p = 0; p < n; ++p)
    if (sectors[p] >= 1 && sectors[p] <= 8) ++in_sector[sectors[p]];
  std::int32_t open = 0;
  for (int s = 1; s <= 8; ++s) open += std::min(in_sector[s], std::max(request.per_sector, 0));
  chosen_.assign(static_cast<std::size_t>(n), 0);
  for (std::int32_t k = 0; open > 0; ++k) {
    if (request.fill_to > 0 && static_cast<std::int32_t>(taken.size()) >= request.fill_to) break;
    if (k >= upto) {
      if (!whole) return false;
      break;
    }
    std::int32_t p = order_[static_cast<std::size_t>(k)];
    int s = sectors[p];
    if (s >= 1 && s <= 8 && counts[s] < request.per_sector) {
      ++counts[s];
      --open;
      taken.push_back(p);
      chosen_[static_cast<std::size_t>(p)] = 1;
    }
  }
  for (std::int32_t k = 0; k < n && static_cast<std::int32_t>(taken.size()) < request.fill_to; ++k) {
    if (k >= upto) return whole;
    std::int32_t p = order_[static_cast<std::size_t>(k)];
    if (!chosen_[static_cast<std::size_t>(p)]) taken.push_back(p);
  }
  return true;
}

void NeighbourSearch::select_by_full_sort(std::int32_t n, const float* distances,
                                          const std::int8_t* sectors, const SearchRequest& request,
                                          std::vector<std::int32_t>& taken) {
  taken.clear();
  if (n <= 0) return;
  order_.resize(static_cast<std::size_t>(n));
  qsort(n, distances, order_.data());
  if (!request.by_sector) {
    std::int32_t m = std::min(request.per_sector, n);
    for (std::int32_t k = 0; k < m; ++k) taken.push_back(order_[static_cast<std::size_t>(k)]);
    return;
  }
  std::int32_t counts[9] = {};
  chosen_.assign(static_cast<std::size_t>(n), 0);
  for (std::int32_t k = 0; k < n; ++k) {
    if (request.fill_to > 0 && static_cast<std::int32_t>(taken.size()) >= request.fill_to) break;
    std::int32_t p = order_[static_cast<std::size_t>(k)];
    int s = sectors[p];
    if (s >= 1 && s <= 8 && counts[s] < request.per_sector) {
      ++counts[s];
      taken.push_back(p);
      chosen_[static_cast<std::size_t>(p)] = 1;
    }
  }
  for (std::int32_t k = 0; k < n && static_cast<std::int32_t>(taken.size()) < request.fill_to; ++k) {
    std::int32_t p = order_[static_cast<std::size_t>(k)];
    if (!chosen_[static_cast<std::size_t>(p)]) taken.push_back(p);
  }
}

bool NeighbourSearch::fast_select(std::int32_t n, const float* distances, const std::int8_t* sectors,
                                  const SearchRequest& request, std::vector<std::int32_t>& taken) {
  const std::int32_t per = request.per_sector;
  if (per <= 0 || per > kMaxKept) return false;
  taken.clear();
  if (!request.by_sector) {
    std::int32_t m = std::min(per, n);
    std::int32_t keep = m + 1;
    if (4 * keep > n) return false;
    buffers_.resize(static_cast<std::size_t>(keep));
    SearchEntry* buf = buffers_.data();
    std::int32_t count = 0;
    for (std::int32_t p = 0; p < n; ++p) {
      float d = distances[p];
      if (d != d) return false;
      keep_smallest(buf, count, keep, d, p);
    }
    if (!strictly_increasing(buf, keep)) return false;
    for (std::int32_t k = 0; k < m; ++k) taken.push_back(buf[k].p);
    return true;
  }

  const std::int32_t keep = per + 1;
  if (16 * keep > n) return false;
  buffers_.resize(static_cast<std::size_t>(8 * keep));
  SearchEntry* bufs = buffers_.data();
  std::int32_t counts[8] = {};
  for (std::int32_t p = 0; p < n; ++p) {
    float d = distances[p];
    if (d != d) return false;
    int s = sectors[p];
    if (s < 1 || s > 8) continue;  // never taken by its sector
    keep_smallest(bufs + (s - 1) * keep, counts[s - 1], keep, d, p);
  }
  merged_.clear();
  for (int s = 0; s < 8; ++s) {
    const SearchEntry* buf = bufs + s * keep;
    if (counts[s] == keep && !(buf[per - 1].d < buf[per].d)) return false;
    for (std::int32_t k = 0; k < std::min(counts[s], per); ++k) merged_.push_back({buf[k].d, buf[k].p});
  }
  std::sort(merged_.begin(), merged_.end(), [](const SearchEntry& a, const SearchEntry& b) { return a.d < b.d; });
  for (std::size_t k = 1; k < merged_.size(); ++k)
    if (!(merged_[k - 1].d < merged_[k].d)) return false;
  std::size_t chosen = merged_.size();
  if (request.fill_to > 0) chosen = std::min(chosen, static_cast<std::size_t>(request.fill_to));
  for (std::size_t k = 0; k < chosen; ++k) taken.push_back(merged_[k].p);

  std::int32_t t = std::min(request.fill_to, n);
  if (static_cast<std::int32_t>(taken.size()) >= t) return true;
  // Fill-up: the points it adds are all among the t nearest overall.
  std::int32_t keep_all = t < n ? t + 1 : t;
  if (keep_all > kMaxKept || 4 * keep_all > n) return false;
  buffers_.resize(static_cast<std::size_t>(keep_all));
  SearchEntry* buf = buffers_.data();
  std::int32_t count = 0;
  for (std::int32_t p = 0; p < n; ++p) keep_smallest(buf, count, keep_all, distances[p], p);
  if (!strictly_increasing(buf, keep_all)) return false;
  const std::size_t before = taken.size();
  for (std::int32_t k = 0; k < t && static_cast<std::int32_t>(taken.size()) < t; ++k) {
    std::int32_t p = buf[k].p;
    if (std::find(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(before), p) ==
        taken.begin() + static_cast<std::ptrdiff_t>(before))
      taken.push_back(p);
  }
  return true;
}

}  // namespace engine
