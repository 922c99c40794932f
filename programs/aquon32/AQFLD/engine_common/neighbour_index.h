// A tree of boxes over the data points, so that the neighbour choice at a
// grid node looks at the points near the node instead of every point.
//
// The neighbours it gives are exactly those NeighbourSearch::select_by_full_sort
// takes over all points, in the same order. Boxes are opened nearest first;
// a box is passed over once every list its points could join (its sectors'
// lists, the fill-up list) holds its last entries nearer than the box.
// Halves of equal count keep the tree shallow however the points crowd, and
// a sector that the points never reach is closed by the boxes' own extent,
// so a node's cost hardly depends on where the points lie. Where a tie could
// make the outcome depend on the order the index sort gives equal
// distances, it gives up and the caller decides by the full path.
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
  // point at distance 0 lies in a box at bound 0, which no select passes
  // over: 0 here exactly when some point has it.
  float nearest() const { return nearest_; }

  // The first point in file order with |xn - x| and |yn - y| (in double
  // precision) below tolerance; -1 when there is none.
  std::int32_t first_within(float xn, float yn, double tolerance) const;

  // Points looked at since construction (for the benchmark).
  std::int64_t points_examined() const { return examined_; }

 private:
  // Points first..last-1 (in tree order) lie in [x0, x1] x [y0, y1];
  // left and right are the two halves, -1 for a leaf. Points strung along a
  // slanted line fill little of that rectangle: such a box also has a
  // rectangle turned along its points, centre (cx, cy), unit axis (ux, uy),
  // half lengths hu along the axis and hv across it: turned_[turned].
  struct Box {
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    std::int32_t first = 0, last = 0;
    std::int32_t left = -1, right = -1;
    std::int32_t turned = -1;
  };
  struct Turned {
    double cx, cy, ux, uy, hu, hv;
  };
  struct Pending {
    float bound;
    std::int32_t box;
  };
  enum class Verdict { search, pass_over, all_done };
  static constexpr std::int32_t kLeafSize = 4;

  std::int32_t build(std::vector<std::int32_t>& order, const float* x, const float* y, std::int32_t first,
                     std::int32_t last);
  void examine(std::int32_t first, std::int32_t last);
  // Gives the box its turned rectangle where that is much the smaller.
  void turn(Box& b, const std::vector<std::int32_t>& order, const float* x, const float* y);
  // A bound no larger than the distance of any point of the box.
  float lower_bound(const Box& b) const;
  // Sectors (bit s-1 for sector s) whose lists are complete nearer than bound.
  unsigned closed_sectors(float bound) const;
  // Whether the fill-up list can no longer change for points this far.
  bool fill_settled(float bound) const;
  // What to do with a box whose points are at least bound away.
  Verdict judge(const Box& b, float bound) const;

  bool usable_ = false;
  std::int32_t n_ = 0;
  std::vector<Box> boxes_;           // boxes_[0] holds every point
  std::vector<Turned> turned_;
  std::vector<float> x_, y_;         // coordinates in tree order
  std::vector<std::int32_t> id_;     // point numbers in tree order

  // One search.
  float xn_ = 0, yn_ = 0;
  SectorKind kind_ = SectorKind::none;
  bool by_sector_ = false, fill_ = false;
  unsigned sectors_ = 0;  // the sectors of the kind
  std::int32_t per_ = 0, m_ = 0, fill_to_ = 0;
  std::int32_t keep_ = 0, keep_all_ = 0;
  std::int32_t counts_[8] = {};
  std::int32_t count_all_ = 0;
  std::vector<SearchEntry> kept_;      // simple search, or 8 sector lists of keep_ entries
  std::vector<SearchEntry> kept_all_;  // nearest overall, for a sector search's fill-up
  std::vector<SearchEntry> merged_;
  std::vector<Pending> pending_;       // boxes still to open, a heap by bound
  std::vector<float> d_;
  float nearest_ = 0;
  std::int64_t examined_ = 0;
};

}  // namespace engine
