// Inverse-distance weighting (Shepard's method) of the idwint engine.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "aquon32/AQFLD/engine_common/engine_driver.h"
#include "aquon32/AQFLD/engine_common/neighbour_index.h"
#include "aquon32/AQFLD/engine_common/neighbour_search.h"

namespace idwint {

// d^e as a 32-bit float: 1 for e = 0; repeated 32-bit products for whole e
// from 1 to 7 (infinite beyond the float range); otherwise 0 for d = 0 and
// 2^(e log2 d), with 0 at or below 2^-127 and the largest float at or
// beyond 2^128.
float distance_power(float d, float e);

// Work lists of shpard, sized once for the run. Made from the points, it
// also holds their index, so that each node looks at the points near it;
// made from a count alone, every node looks at every point.
struct ShepardWork {
  explicit ShepardWork(std::int32_t n);
  explicit ShepardWork(const engine::DataPoints& points);
  std::vector<float> d;
  std::vector<std::int8_t> sector;
  std::vector<std::int32_t> order;
  std::vector<std::int32_t> taken;
  std::vector<float> taken_d;  // the distances of the taken points
  engine::NeighbourSearch search;
  std::optional<engine::NeighbourIndex> index;
  bool use_full_sort = false;  // tests: always walk the full index sort
};

// One node value: the weighted mean of the values of the points the search
// takes (method 1 or 4 the ns nearest, 2 up to ns per quadrant, 3 up to ns
// per octant), each weighted by 1 / d^e; a point at distance 0 (d^e = 0)
// gives its own value. Returns false, leaving value as it was, when no
// weight was gathered (no point taken, a method outside 1..4, every weight
// vanishing).
bool shpard(std::int32_t ns, const engine::DataPoints& points, float xn, float yn, float& value,
            float e, std::int32_t method, ShepardWork& work);

// The node loop of idwint (a search method of 0 counts as 1).
engine::RunOutcome compute_idwint(engine::EngineRun& run, std::ostream& console);

}  // namespace idwint
