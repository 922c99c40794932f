/*
 * Fills a grid with inverse-distance weighted means of scattered values. compute_idwint hands each
 * node to shpard, which first settles which points count, through the neighbour index or through
 * distances to every point, and then sums their values with weights from distance_power. One
 * ShepardWork serves the whole run and its lists are overwritten at each node, so it can't be
 * shared between nodes computed at the same time.
 */
#include "aquon32/AQFLD/idwint/shepard.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "aquon32/AQFLD/engine_common/index_sort.h"

namespace idwint {

// The zero exponent is tested first, so 0^0 gives 1. With d = 3 and e = 2 the loop runs once and
// gives 9; with d = 4 and e = 2.5 the logarithm path gives t = 5 and so 32.
float distance_power(float d, float e) {
  if (e == 0) return 1.0f;
  if (e >= 1 && e <= 7 && e == std::trunc(e)) {
    float p = d;
    for (int k = 1; k < static_cast<int>(e); ++k) p *= d;  // each product rounded to 32 bits
    return p;
  }
  // Returns before log2(0), which is minus infinity. shpard reads a result of 0 as a point lying
  // at the node.
  if (d == 0) return 0.0f;
  double t = static_cast<double>(e) * std::log2(static_cast<double>(d));
  if (t <= -127) return 0.0f;
  if (t >= 128) return std::numeric_limits<float>::max();
  return static_cast<float>(std::exp2(t));
}

ShepardWork::ShepardWork(std::int32_t n)
    : d(static_cast<std::size_t>(n)), sector(static_cast<std::size_t>(n)), order(static_cast<std::size_t>(n)) {
  // Only reserved, since the number of points taken varies from node to node.
  taken.reserve(static_cast<std::size_t>(n));
}

ShepardWork::ShepardWork(const engine::DataPoints& points) : ShepardWork(points.n) {
  index.emplace(points.n, points.x.data(), points.y.data());
}

namespace {

// The octant search's own test for a point at the node, made on each point
// as the walk over the full index sort reaches it.
bool octant_walk_with_hits(std::int32_t ns, const engine::DataPoints& pts, float xn, float yn,
                           ShepardWork& w, float& hit_value) {
  const std::int32_t n = pts.n;
  engine::qsort(n, w.d.data(), w.order.data());
  std::int32_t counts[9] = {};
  w.taken.clear();
  // The walk goes on after the sectors are full, so a point at the node is found wherever the sort
  // put it.
  for (std::int32_t k = 0; k < n; ++k) {
    std::int32_t j = w.order[static_cast<std::size_t>(k)];
    float dy = static_cast<float>(static_cast<double>(pts.y[static_cast<std::size_t>(j)]) - yn);
    if (pts.x[static_cast<std::size_t>(j)] == xn && dy == 0) {
      hit_value = pts.z[static_cast<std::size_t>(j)];
      return true;
    }
    int s = w.sector[static_cast<std::size_t>(j)];
    if (counts[s] < ns) {
      ++counts[s];
      w.taken.push_back(j);
    }
  }
  return false;
}

}  // namespace

// Selection leaves w.taken and w.taken_d as parallel lists, whichever path made them; the
// weighting below reads nothing else from the search.
bool shpard(std::int32_t ns, const engine::DataPoints& pts, float xn, float yn, float& value, float e,
            std::int32_t method, ShepardWork& w) {
  const std::int32_t n = pts.n;
  if (method < 1 || method > 4) return false;
  engine::SearchRequest request;
  request.per_sector = ns;
  request.by_sector = method == 2 || method == 3;
  const engine::SectorKind kind =
      method == 2 ? engine::SectorKind::quadrants : method == 3 ? engine::SectorKind::octants : engine::SectorKind::none;

  // The index decides unless a tie, or a point on the node in an octant
  // search (which has its own test), needs the walk over every point.
  const bool indexed = w.index && w.index->usable() && !w.use_full_sort;
  // The order of the tests matters: nearest() is asked only after select has succeeded for this
  // node.
  bool selected = indexed && w.index->select(xn, yn, kind, request, w.taken, w.taken_d) &&
                  !(method == 3 && w.index->nearest() == 0);
  if (!selected) {
    engine::node_distances(n, pts.x.data(), pts.y.data(), xn, yn, w.d.data());
    float min_d = std::numeric_limits<float>::infinity();
    for (std::int32_t i = 0; i < n; ++i)
      if (w.d[static_cast<std::size_t>(i)] < min_d) min_d = w.d[static_cast<std::size_t>(i)];
    if (kind != engine::SectorKind::none)
      for (std::int32_t i = 0; i < n; ++i)
        w.sector[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(engine::sector_of(
            kind, pts.x[static_cast<std::size_t>(i)], pts.y[static_cast<std::size_t>(i)], xn, yn));
    if (method == 3 && min_d == 0) {
      float hit = 0;
      if (octant_walk_with_hits(ns, pts, xn, yn, w, hit)) {
        value = hit;
        return true;
      }
    } else if (w.use_full_sort) {
      w.search.select_by_full_sort(n, w.d.data(), w.sector.data(), request, w.taken);
    } else if (indexed) {
      // The index met a tie that the partial selection would meet too.
      w.search.select_by_sort(n, w.d.data(), w.sector.data(), request, w.taken);
    } else {
      w.search.select(n, w.d.data(), w.sector.data(), request, w.taken);
    }
    // The searches on this path fill only taken, so the matching distances are gathered here.
    w.taken_d.clear();
    for (std::int32_t j : w.taken) w.taken_d.push_back(w.d[static_cast<std::size_t>(j)]);
  }

  // Values 10 and 20 at distances 1 and 2 with e = 2 give p = 1 and 4, sz = 10 + 5 = 15, sw = 1.25
  // and the value 12.
  double sw = 0, sz = 0;
  for (std::size_t k = 0; k < w.taken.size(); ++k) {
    float p = distance_power(w.taken_d[k], e);
    float z = pts.z[static_cast<std::size_t>(w.taken[k])];
    // Must come before the divisions by p. With e = 0 every p is 1, so this test never fires and
    // the taken points share equal weight.
    if (p == 0) {
      value = z;  // the point lies at the node
      return true;
    }
    sz += static_cast<double>(z) / p;
    sw += 1.0 / static_cast<double>(p);
  }
  // An infinite p adds a weight of 0, so sw can be 0 even when points were taken.
  if (sw == 0) return false;
  value = static_cast<float>(sz / sw);
  return true;
}

engine::RunOutcome compute_idwint(engine::EngineRun& run, std::ostream& console) {
  engine::EngineSettings& s = run.settings;
  // Written back into the run's settings, so the node loop and the reason below both see 1.
  if (s.search_method == 0) s.search_method = 1;
  ShepardWork work(run.points);
  engine::RunOutcome outcome;
  outcome.uncomputed_nodes = engine::compute_rows(
      run.grid, run.values, console, [&](std::int32_t, std::int32_t, float x, float y, float& value) {
        return shpard(s.data_per_sector, run.points, x, y, value, s.weighting_exponent, s.search_method, work);
      });
  // Tested in this order whether or not a node failed; the first condition that holds supplies the
  // reason.
  if (s.search_method < 1 || s.search_method > 4)
    outcome.uncomputed_reason = "the search method " + std::to_string(s.search_method) + " is not 1 to 4";
  else if (run.points.n == 0)
    outcome.uncomputed_reason = "there are no data points";
  else if (s.data_per_sector < 1)
    outcome.uncomputed_reason = "the data per sector answer is below 1";
  else
    outcome.uncomputed_reason = "no data point was taken, or every weight vanished";
  return outcome;
}

}  // namespace idwint
