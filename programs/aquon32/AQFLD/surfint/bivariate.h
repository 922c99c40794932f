// The bivariate engine surfint: Akima's interpolation of irregularly spaced
// data by one quintic per triangle of the data points, extended by
// polynomials beyond the border, with derivatives estimated from each data
// point's closest points (simple, quadrant or octant selection).
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "aquon32/AQFLD/engine_common/engine_driver.h"
#include "aquon32/AQFLD/surfint/closest_points.h"
#include "aquon32/AQFLD/surfint/point_location.h"
#include "aquon32/AQFLD/surfint/quintic.h"
#include "aquon32/AQFLD/surfint/triangulation.h"

namespace surfint {

// The fewest data points the interpolation routine takes.
inline constexpr std::int32_t kLeastDataPoints = 4;

// Number of closest points from the answers: data per sector for the simple
// search (1), 4 per sector for the quadrant search (2), 8 for the octant
// search (3). Throws InputError, naming the answer and what the engine
// takes, for any other search method, for fewer than kLeastDataPoints data
// points, and for a data per sector whose count is below 2, above
// kMaxClosestPoints or not below ndp: the interpolation routine would
// refuse every node.
std::int32_t closest_point_count(std::int32_t per_sector, std::int32_t method, std::int32_t ndp);

// The interpolation routine and the tables it keeps from call to call.
class Bivariate {
 public:
  explicit Bivariate(std::ostream& console) : console_(console) {}

  // Mode 1: new data points (triangulation, closest points, location,
  // derivatives, evaluation); 2: same data point positions, new output
  // points (location, derivatives, evaluation); 3: same data and output
  // points (derivatives, evaluation). Returns false, leaving zi as it was,
  // after a report on the console.
  bool idbvip(std::int32_t md, std::int32_t ncp, std::int32_t ndp, const float* xd, const float* yd,
              const float* zd, std::int32_t nip, const float* xi, const float* yi, float* zi, std::int32_t method,
              std::int32_t per_sector);

  // After a successful mode-1 call: the value at one more point from the
  // tables as they stand (no second triangulation or derivative estimate).
  // Gives what a mode-2 call with this single point gives.
  float value_at(float x, float y);

  const Triangulation& triangulation() const { return tri_; }
  const std::vector<std::int32_t>& closest_points() const { return closest_; }
  const std::vector<float>& derivatives() const { return pd_; }

 private:
  void report(std::int32_t md, std::int32_t ncp, std::int32_t ndp, std::int32_t nip);

  std::ostream& console_;
  std::int32_t ncp_ = 0, ndp_ = 0, nip_ = 0;
  bool ready_ = false;  // tables of a successful mode-1 call
  const float *xd_ = nullptr, *yd_ = nullptr, *zd_ = nullptr;
  Triangulation tri_;
  std::vector<std::int32_t> closest_;
  std::vector<float> pd_;
  std::vector<std::int32_t> regions_;
  std::unique_ptr<PointLocator> locator_;
  std::unique_ptr<QuinticEvaluator> evaluator_;
};

// The node loop of surfint. The first node sets up everything; every later
// node is located and evaluated with the tables of that first call. After a
// failed first call the engine stops computing (one report).
engine::RunOutcome compute_surfint(engine::EngineRun& run, std::ostream& console);

// The same, with the literal call of the interpolation routine in mode 2 at
// every node (location structure, derivatives and coefficients computed
// again per node): the grid is the same, only slower.
engine::RunOutcome compute_surfint_per_node(engine::EngineRun& run, std::ostream& console);

}  // namespace surfint
