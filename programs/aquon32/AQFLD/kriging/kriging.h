// Ordinary kriging of the kriging engine: neighbour search, the kriging
// system of the five variogram models, its solution by Gauss elimination and
// the estimate.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "aquon32/AQFLD/engine_common/engine_driver.h"
#include "aquon32/AQFLD/engine_common/neighbour_index.h"
#include "aquon32/AQFLD/engine_common/neighbour_search.h"

namespace kriging {

inline constexpr std::int32_t kMaxNeighbours = 50;
inline constexpr std::int32_t kMaxEquations = kMaxNeighbours + 1;

enum VariogramModel : std::int32_t { power = 0, logarithmic = 1, spherical = 2, gaussian = 3, exponential = 4 };

struct Variogram {
  std::int32_t model = power;
  float slope = 0, w = 0, a = 0, co = 0;
  float c = 0;  // sill of models 2 to 4: the sample variance of the data values
};

// Mean and sample variance (divisor n - 1; 0 for a single value).
struct DataStatistics {
  float mean = 0, variance = 0;
};
DataStatistics cmean(std::int32_t n, const float* values);

// The settings fixed once per run.
struct KrigingPlan {
  std::int32_t per_sector = 0;  // data per sector, lowered to 30 for method 1
  std::int32_t method = 0;
  std::int32_t m = 0;           // neighbours at every node
  bool valid = false;           // method 1..4, model 0..4, m >= 1
  std::string invalid_reason;
  Variogram variogram;
};
// Throws engine::InputError when m exceeds kMaxNeighbours.
KrigingPlan plan_kriging(const engine::EngineSettings& settings, const engine::DataPoints& points);

// The variogram value at distance h (h rounded to 32 bits; the Gaussian
// model takes the squared distance h2 in double precision instead).
float variogram_value(const Variogram& v, float h, double h2);

// Kriging system of n = m + 1 equations, row-major with row length n.
struct KrigingSystem {
  std::int32_t n = 0;
  float a[kMaxEquations * kMaxEquations];
  float b[kMaxEquations];
  float w[kMaxEquations];
  float& at(std::int32_t i, std::int32_t j) { return a[i * n + j]; }  // 0-based
};

// Fills A and b for the neighbours (x, y) around the node.
void fill_system(const Variogram& v, std::int32_t m, const float* x, const float* y, float xn, float yn,
                 KrigingSystem& s);

// Gauss elimination with a row exchange for an exactly zero pivot only;
// false when a zero pivot has no non-zero entry below it (A and b are then
// partly eliminated and w is not set).
bool gausey(KrigingSystem& s);

// Work lists of one run. Made from the points, it also holds their
// index, so that each node looks at the points near it; made from a count
// alone, every node looks at every point.
struct KrigingWork {
  explicit KrigingWork(std::int32_t n);
  explicit KrigingWork(const engine::DataPoints& points);
  std::vector<float> d;
  std::vector<std::int8_t> sector;
  std::vector<std::int32_t> taken;
  std::vector<float> taken_d;
  std::optional<engine::NeighbourIndex> index;
  std::vector<float> nx, ny, nz;  // the neighbour list
  KrigingSystem system;
  engine::NeighbourSearch search;
  bool use_full_sort = false;  // tests: always walk the full index sort
};

enum class NodeResult { exact_hit, kriged, neighbour_mean, not_computed };

// One node: an exact hit (|dx| and |dy| below 0.00001, first in file order)
// gives its value; otherwise the node is kriged. A singular or non-finite
// system gives the mean of the neighbours' values instead.
NodeResult krige_node(const KrigingPlan& plan, const engine::DataPoints& points, float xn, float yn,
                      float& value, KrigingWork& work);

engine::RunOutcome compute_kriging(engine::EngineRun& run, std::ostream& console);

}  // namespace kriging
