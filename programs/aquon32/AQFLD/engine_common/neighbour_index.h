// Buckets over the data points, so that the neighbour choice at a grid node
// looks at the points near the node instead of every point.
//
// The neighbours it gives are exactly those NeighbourSearch::select_by_full_sort
// takes over all points, in the same order: rings of buckets are searched
// outward until every point outside them is provably farther than the
// points that decide the choice (or can lie in no sector still open). Where
// a tie could make the outcome depend on the order the index sort gives
// equal distances, it gives up and the caller decides by the full path.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "aquon32/AQFLD/engine_common/neighbour_search.h"

namespace engine {

// Distance of a point from a node as the engines compute it: the 32-bit
// differences in double precision, the root rounded to 32 bits.
inline float node_distance(float px, float py, float xn, float yn) {
  const double dx = static_cast<double>(px) - xn;
  const double dy = static_cast<double>(py) - yn;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// d[k] = node_distance(x[k], y[k], xn, yn) for k < n, in vector registers.
void node_distances(std::int32_t n, const float* x, const float* y, float xn, float yn, float* d);

enum class SectorKind : std::int8_t { none, quadrants, octants };

// Sector of a point seen from the node: quadrant_of or octant_of_point (0 for
// SectorKind::none).
int sector_of(SectorKind kind, float px, float py, float xn, float yn);

class NeighbourIndex {
 public:
  // x and y: n coordinates each; they are copied.
  NeighbourIndex(std::int32_t n, const float* x, const float* y);

  // False when some coordinate is not finite: callers then scan every point.
  bool usable() const { return usable_; }

  // The points select_by_full_sort takes for the node over all points, with
  // node_distance and sector_of(kind) as the distances and sectors (kind is
  // used by a sector search only). True with `taken` and their distances in
  // `taken_d`; false when only the full path can decide (ties that matter,
  // a node not finite, an index not usable).
  bool select(float xn, float yn, SectorKind kind, const SearchRequest& request, std::vector<std::int32_t>& taken,
              std::vector<float>& taken_d);

  // The smallest distance among the points the last select looked at. A
  // point at distance 0 lies on the node and so in the node's own bucket,
  // which every select looks at: 0 here exactly when some point has it.
  float nearest() const { return nearest_; }

  // The first point in file order with |xn - x| and |yn - y| (in double
  // precision) below tolerance; -1 when there is none.
  std::int32_t first_within(float xn, float yn, double tolerance) const;

  // Points looked at since construction (for the benchmark).
  std::int64_t points_examined() const { return examined_; }

 private:
  std::int32_t column_of(double x) const;
  std::int32_t row_of(double y) const;
  void examine(std::int32_t first, std::int32_t last);
  // The sectors that points outside the searched block of buckets may lie in.
  unsigned open_sectors(std::int32_t c0, std::int32_t c1, std::int32_t r0, std::int32_t r1) const;
  // A bound below the distance of every point outside the searched block.
  float outside_bound(std::int32_t c0, std::int32_t c1, std::int32_t r0, std::int32_t r1) const;

  bool usable_ = false;
  std::int32_t n_ = 0;
  std::int32_t nx_ = 1, ny_ = 1;
  double ox_ = 0, oy_ = 0, scale_x_ = 0, scale_y_ = 0;
  float min_x_ = 0, max_x_ = 0, min_y_ = 0, max_y_ = 0;
  std::vector<std::int32_t> start_;  // bucket b holds sorted entries start_[b] .. start_[b + 1] - 1
  std::vector<float> x_, y_;         // coordinates in bucket order
  std::vector<std::int32_t> id_;     // point numbers in bucket order
  // Largest x of the points in columns 0..c, smallest x in columns c..nx-1;
  // the same for y over rows. Infinite where there is no point.
  std::vector<float> x_max_upto_, x_min_from_, y_max_upto_, y_min_from_;

  // One search.
  float xn_ = 0, yn_ = 0;
  SectorKind kind_ = SectorKind::none;
  bool by_sector_ = false, fill_ = false;
  std::int32_t keep_ = 0, keep_all_ = 0;
  std::int32_t counts_[8] = {};
  std::int32_t count_all_ = 0;
  std::vector<SearchEntry> kept_;      // simple search, or 8 sector lists of keep_ entries
  std::vector<SearchEntry> kept_all_;  // nearest overall, for a sector search's fill-up
  std::vector<SearchEntry> merged_;
  std::vector<float> d_;
  float nearest_ = 0;
  std::int64_t examined_ = 0;
};

}  // namespace engine
