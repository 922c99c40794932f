// Choice of the data points around a grid node, as the idwint and kriging
// searches define it: order all points by distance with engine::qsort, then
// walk that order taking points, either the first few (simple search) or a
// number per sector (quadrant and octant searches), optionally filling up
// from the nearest points not yet taken.
//
// The full sort of every point at every node costs N log N per node. Where
// the outcome cannot depend on how qsort orders equal distances (no tie
// among the points taken, nor at the edge of any count), the same points in
// the same order follow from a partial selection of the nearest few per
// sector; only nodes with such ties pay for the index sort, and then only
// for as much of its front as the walk reaches.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct SearchRequest {
  // Simple search: take the first min(per_sector, n) points of the order.
  // Sector search: visit the whole order, taking a point when its sector
  // (sectors[p], 1..8) has taken fewer than per_sector points.
  bool by_sector = false;
  std::int32_t per_sector = 0;
  // Sector search only: when fewer points were taken, add the nearest points
  // not taken yet, in order, until fill_to are taken (0: no fill-up).
  std::int32_t fill_to = 0;
};

// A point number with its distance, as the partial selection keeps them.
struct SearchEntry {
  float d;
  std::int32_t p;
};

// Keeps the `keep` smallest distances seen in buf[0..count), sorted; equal
// distances keep the order of arrival (any tie that matters sends the node
// to the full sort).
inline void keep_smallest(SearchEntry* buf, std::int32_t& count, std::int32_t keep, float d, std::int32_t p) {
  std::int32_t pos;
  if (count == keep) {
    if (!(d < buf[keep - 1].d)) return;
    pos = keep - 1;
  } else {
    pos = count++;
  }
  while (pos > 0 && buf[pos - 1].d > d) {
    buf[pos] = buf[pos - 1];
    --pos;
  }
  buf[pos] = {d, p};
}

inline bool strictly_increasing(const SearchEntry* buf, std::int32_t count) {
  for (std::int32_t k = 1; k < count; ++k)
    if (!(buf[k - 1].d < buf[k].d)) return false;
  return true;
}

class NeighbourSearch {
 public:
  // distances and sectors: n entries (sectors only for a sector search).
  // taken receives the point numbers (0-based) in the order of taking.
  void select(std::int32_t n, const float* distances, const std::int8_t* sectors,
              const SearchRequest& request, std::vector<std::int32_t>& taken);

  // The same by the index sort, without trying the partial selection first:
  // for nodes whose ties are known already.
  void select_by_sort(std::int32_t n, const float* distances, const std::int8_t* sectors,
                      const SearchRequest& request, std::vector<std::int32_t>& taken);

  // The same by the full sort, always: the definition the fast path keeps.
  void select_by_full_sort(std::int32_t n, const float* distances, const std::int8_t* sectors,
                           const SearchRequest& request, std::vector<std::int32_t>& taken);

  // Nodes that needed the index sort since construction (for the benchmark).
  std::int64_t full_sorts() const { return full_sorts_; }

 private:
  // The partial selection; false when ties (or sizes) call for the full sort.
  bool fast_select(std::int32_t n, const float* distances, const std::int8_t* sectors,
                   const SearchRequest& request, std::vector<std::int32_t>& taken);

  // The walk of a sector search over the points it can take, in the order
  // of the index sort, with the index sort run only where equal distances
  // among those points go; false when too many points or ties make that no
  // quicker.
  bool walk_candidates(std::int32_t n, const float* distances, const std::int8_t* sectors,
                       const SearchRequest& request, std::vector<std::int32_t>& taken);

  // The walk over the first upto entries of the index sort; false when it
  // needs entries beyond them.
  bool walk_sorted_front(std::int32_t n, const float* distances, const std::int8_t* sectors,
                         const SearchRequest& request, std::int32_t upto, std::vector<std::int32_t>& taken);

  std::vector<std::int32_t> order_;
  std::vector<char> chosen_;
  std::vector<SearchEntry> buffers_;
  std::vector<SearchEntry> merged_;
  std::vector<SearchEntry> candidates_;
  std::vector<std::int32_t> position_;  // of a tied candidate in the index sort
  std::int64_t full_sorts_ = 0;
};

}  // namespace engine
