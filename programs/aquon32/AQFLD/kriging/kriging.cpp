/*
 * Estimates grid nodes by ordinary kriging: a weighted sum of nearby values whose weights solve a
 * linear system built from a variogram and add up to 1. plan_kriging fixes the search size and the
 * variogram once for the run. For each node krige_node looks for a data point at that place, then
 * selects neighbours, has fill_system build the equations and gausey solve them, and falls back to
 * the neighbours' mean when that fails. One KrigingWork is overwritten by every node, so nodes
 * must be computed one after another.
 */
#include "aquon32/AQFLD/kriging/kriging.h"

#include <algorithm>
#include <cmath>

#include "aquon32/AQFLD/engine_common/index_sort.h"
#include "platform/message_words.h"

namespace kriging {

// Two passes in double precision, mean first and then squared deviations, rounded to single only
// at the end. The values 2, 4 and 6 give mean 4, q = 8 and variance 8 / 2 = 4.
DataStatistics cmean(std::int32_t n, const float* values) {
  DataStatistics s;
  if (n <= 0) return s;
  double sum = 0;
  for (std::int32_t i = 0; i < n; ++i) sum += values[i];
  double mean = sum / n;
  double q = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    double dv = values[i] - mean;
    q += dv * dv;
  }
  s.mean = static_cast<float>(mean);
  // One value has no spread; dividing by n - 1 = 0 would give NaN.
  s.variance = n > 1 ? static_cast<float>(q / (n - 1)) : 0.0f;
  return s;
}

// Turns the settings into the neighbour count m and the variogram, whose c is the variance of the
// data values. Quadrant search with 5 per sector asks for 20 neighbours; with 12 data points m
// becomes 12. A plan returned early carries a reason and must not be used for kriging.
KrigingPlan plan_kriging(const engine::EngineSettings& settings, const engine::DataPoints& points) {
  KrigingPlan plan;
  plan.method = settings.search_method;
  plan.per_sector = settings.data_per_sector;
  // This cap covers method 1 only; method 4 keeps its number and meets the capacity check below.
  if (plan.method == 1 && plan.per_sector > 30) plan.per_sector = 30;
  plan.variogram.model = settings.variogram_model;
  plan.variogram.slope = settings.slope;
  plan.variogram.w = settings.power_w;
  plan.variogram.a = settings.correlation_length;
  plan.variogram.co = settings.nugget;
  plan.variogram.c = cmean(points.n, points.z.data()).variance;

  // 64 bits wide, so that 8 times a large per-sector answer cannot overflow.
  std::int64_t m = 0;
  switch (plan.method) {
    case 1:
    case 4: m = plan.per_sector; break;
    case 2: m = 4LL * plan.per_sector; break;
    case 3: m = 8LL * plan.per_sector; break;
    default:
      plan.invalid_reason = "the search method " + std::to_string(plan.method) + " is not 1 to 4";
      return plan;
  }
  // Cut before the capacity check, so a large request passes when there are few data points.
  if (m > points.n) m = points.n;
  if (plan.variogram.model < 0 || plan.variogram.model > 4) {
    plan.invalid_reason = "the variogram model " + std::to_string(plan.variogram.model) + " is not 0 to 4";
    return plan;
  }
  // Tested before m < 1, because without points m is at most 0 and the per-sector answer would be
  // blamed.
  if (points.n == 0) {
    plan.invalid_reason = "there are no data points";
    return plan;
  }
  if (m < 1) {
    plan.invalid_reason = "the data per sector answer is below 1";
    return plan;
  }
  engine::check_capacity("the number of neighbours (from data per sector and search method)", m, kMaxNeighbours);
  plan.m = static_cast<std::int32_t>(m);
  plan.valid = true;
  return plan;
}

// Takes the distance both as a rounded single h and as its square h2 in double; only the gaussian
// model uses h2. For the spherical model with a = 10, c = 4, co = 1 and h = 5, t = 0.75 - 0.0625 =
// 0.6875 and the result is 3.75.
float variogram_value(const Variogram& v, float h, double h2) {
  const double co = v.co, c = v.c;
  switch (v.model) {
    case power: {
      float hw = std::pow(h, v.w);  // single-precision power; h^0 is 1
      return static_cast<float>(static_cast<double>(hw) * v.slope + co);
    }
    case logarithmic: {
      // At h = 0 the logarithm is minus infinity; krige_node looks for such entries before it
      // solves.
      float ln = static_cast<float>(std::log(static_cast<double>(h)));
      return static_cast<float>(3.0 * v.slope * ln + co);
    }
    case spherical: {
      // With a = 0 no distance is below a, so the divisions are never reached. At h = a the
      // formula would give t = 1, so the curve joins the constant part without a step.
      if (h < v.a) {
        double hd = h, a = v.a;
        double t = 1.5 * hd / a - hd * hd * hd / (2 * a * a * a);
        return static_cast<float>(t * c + co);
      }
      return static_cast<float>(c + co);
    }
    case gaussian: {
      // Avoids 0 / 0 at distance 0, which would give NaN.
      if (v.a == 0) return static_cast<float>(c + co);
      double a = v.a;
      float e = static_cast<float>(std::exp(-h2 / (a * a)));
      return static_cast<float>((1.0 - e) * c + co);
    }
    case exponential: {
      if (v.a == 0) return static_cast<float>(c + co);
      float e = static_cast<float>(std::exp(-static_cast<double>(h) / v.a));
      return static_cast<float>((1.0 - e) * c + co);
    }
    default:
      return 0.0f;
  }
}

namespace {

inline void distance(float x1, float y1, float x2, float y2, float& h, double& h2) {
  double dx = static_cast<double>(x1) - x2, dy = static_cast<double>(y1) - y2;
  h2 = dx * dx + dy * dy;
  h = static_cast<float>(std::sqrt(h2));
}

}  // namespace

// Builds m + 1 equations: a row for each neighbour, with the variogram between neighbours on the
// left and between neighbour and node on the right, and a last row of ones that makes the weights
// add up to 1. The extra unknown is the Lagrange multiplier of that condition.
void fill_system(const Variogram& v, std::int32_t m, const float* x, const float* y, float xn, float yn,
                 KrigingSystem& s) {
  const std::int32_t n = m + 1;
  s.n = n;
  for (std::int32_t i = 0; i < m; ++i) {
    // Set directly, since variogram_value at distance 0 would return the nugget for most models.
    s.at(i, i) = 0.0f;
    for (std::int32_t j = 0; j < m; ++j) {
      if (j == i) continue;
      float h;
      double h2;
      distance(x[i], y[i], x[j], y[j], h, h2);
      s.at(i, j) = variogram_value(v, h, h2);
    }
    s.at(i, m) = 1.0f;
    s.at(m, i) = 1.0f;
    float h;
    double h2;
    distance(x[i], y[i], xn, yn, h, h2);
    s.b[i] = variogram_value(v, h, h2);
  }
  s.at(m, m) = 0.0f;
  s.b[m] = 1.0f;
}

// Gaussian elimination with back substitution. It overwrites a and b and leaves the solution in w;
// on false, w holds nothing for this system. Rows are exchanged only when the pivot is exactly 0,
// which happens at once for a matrix from fill_system, whose first diagonal entry is 0.
bool gausey(KrigingSystem& s) {
  const std::int32_t n = s.n;
  // Runs to the last row, which has nothing to eliminate, so that its pivot too is known to be
  // non-zero before back substitution divides by it.
  for (std::int32_t k = 0; k < n; ++k) {
    if (s.at(k, k) == 0) {
      // crows: the first lower row with a non-zero entry in column k
      std::int32_t r = k + 1;
      while (r < n && s.at(r, k) == 0) ++r;
      if (r == n) return false;
      // Whole rows move together with their right side; columns stay put, so w keeps the order of
      // the neighbours.
      for (std::int32_t j = 0; j < n; ++j) std::swap(s.at(k, j), s.at(r, j));
      std::swap(s.b[k], s.b[r]);
    }
    // elimi. Columns left of k are zero in row k and are never read again,
    // so the update stops at column k.
    const double pivot = s.at(k, k);
    for (std::int32_t i = k + 1; i < n; ++i) {
      // The right side goes first and the columns run from right to left because s.at(i, k) is the
      // multiplier for them all; column k, which overwrites it, has to come last.
      s.b[i] = static_cast<float>(s.b[i] - static_cast<double>(s.at(i, k)) * s.b[k] / pivot);
      for (std::int32_t j = n - 1; j >= k; --j)
        s.at(i, j) = static_cast<float>(s.at(i, j) - static_cast<double>(s.at(i, k)) * (s.at(k, j) / pivot));
    }
  }
  // Works upwards, since each unknown needs those after it.
  for (std::int32_t i = n - 1; i >= 0; --i) {
    double sum = 0;
    for (std::int32_t j = i + 1; j < n; ++j) sum += static_cast<double>(s.at(i, j)) * s.w[j];
    s.w[i] = static_cast<float>((s.b[i] - sum) / s.at(i, i));
  }
  return true;
}

KrigingWork::KrigingWork(std::int32_t n)
    : d(static_cast<std::size_t>(n)),
      sector(static_cast<std::size_t>(n)),
      nx(kMaxNeighbours),
      ny(kMaxNeighbours),
      nz(kMaxNeighbours) {
  taken.reserve(static_cast<std::size_t>(n));
}

KrigingWork::KrigingWork(const engine::DataPoints& points) : KrigingWork(points.n) {
  index.emplace(points.n, points.x.data(), points.y.data());
}

// Exact hit first, then search, solution and fallback. value is left alone only for not_computed.
NodeResult krige_node(const KrigingPlan& plan, const engine::DataPoints& pts, float xn, float yn, float& value,
                      KrigingWork& w) {
  const std::int32_t n = pts.n;
  const double tolerance = 0.00001f;
  const bool by_index = w.index && w.index->usable() && !w.use_full_sort;
  if (by_index) {
    const std::int32_t hit = w.index->first_within(xn, yn, tolerance);
    if (hit >= 0) {
      value = pts.z[static_cast<std::size_t>(hit)];
      return NodeResult::exact_hit;
    }
  } else {
    for (std::int32_t i = 0; i < n; ++i) {
      // Both coordinates must be within the tolerance separately; of several such points the first
      // in data order gives the value.
      if (std::fabs(static_cast<double>(xn) - pts.x[static_cast<std::size_t>(i)]) < tolerance &&
          std::fabs(static_cast<double>(yn) - pts.y[static_cast<std::size_t>(i)]) < tolerance) {
        value = pts.z[static_cast<std::size_t>(i)];
        return NodeResult::exact_hit;
      }
    }
  }
  // Placed after the hit test, so nodes on a data point get its value even under an invalid plan.
  if (!plan.valid) return NodeResult::not_computed;

  // search
  engine::SearchRequest request;
  request.per_sector = plan.per_sector;
  engine::SectorKind kind = engine::SectorKind::none;
  if (plan.method == 2 || plan.method == 3) {
    request.by_sector = true;
    request.fill_to = plan.m;
    kind = plan.method == 2 ? engine::SectorKind::quadrants : engine::SectorKind::octants;
  }
  // When the index can't answer, the distances and sectors of all points are worked out to redo
  // the selection. Only taken is used afterwards; fill_system computes its distances from the
  // coordinates.
  if (!by_index || !w.index->select(xn, yn, kind, request, w.taken, w.taken_d)) {
    engine::node_distances(n, pts.x.data(), pts.y.data(), xn, yn, w.d.data());
    if (kind != engine::SectorKind::none)
      for (std::int32_t i = 0; i < n; ++i)
        w.sector[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(engine::sector_of(
            kind, pts.x[static_cast<std::size_t>(i)], pts.y[static_cast<std::size_t>(i)], xn, yn));
    if (w.use_full_sort)
      w.search.select_by_full_sort(n, w.d.data(), w.sector.data(), request, w.taken);
    else if (by_index)  // the index met a tie that the partial selection would meet too
      w.search.select_by_sort(n, w.d.data(), w.sector.data(), request, w.taken);
    else
      w.search.select(n, w.d.data(), w.sector.data(), request, w.taken);
  }
  const std::int32_t m = static_cast<std::int32_t>(w.taken.size());
  // Packed in the order of taken, so that weight k of the solution belongs to nz[k].
  for (std::int32_t k = 0; k < m; ++k) {
    auto p = static_cast<std::size_t>(w.taken[static_cast<std::size_t>(k)]);
    w.nx[static_cast<std::size_t>(k)] = pts.x[p];
    w.ny[static_cast<std::size_t>(k)] = pts.y[p];
    w.nz[static_cast<std::size_t>(k)] = pts.z[p];
  }

  fill_system(plan.variogram, m, w.nx.data(), w.ny.data(), xn, yn, w.system);
  // A variogram without a finite value (the logarithm at distance 0) makes
  // the system meaningless even where elimination gets through it.
  const std::int32_t n_eq = m + 1;
  bool finite = true;
  // Has to run before gausey, which overwrites both arrays.
  for (std::int32_t k = 0; k < n_eq * n_eq && finite; ++k) finite = std::isfinite(w.system.a[k]);
  for (std::int32_t k = 0; k < n_eq && finite; ++k) finite = std::isfinite(w.system.b[k]);
  if (finite && gausey(w.system)) {
    // ksave
    double sum = 0;
    // Stops at m because the last unknown is the multiplier, not a weight.
    for (std::int32_t k = 0; k < m; ++k) sum += static_cast<double>(w.system.w[k]) * w.nz[static_cast<std::size_t>(k)];
    float estimate = static_cast<float>(sum);
    // A very small pivot can still drive the weights beyond the range of a single; such a node
    // takes the mean instead.
    if (std::isfinite(estimate)) {
      value = estimate;
      return NodeResult::kriged;
    }
  }
  double sum = 0;
  for (std::int32_t k = 0; k < m; ++k) sum += w.nz[static_cast<std::size_t>(k)];
  // Relies on at least one neighbour having been taken, as m is the divisor.
  value = static_cast<float>(sum / m);
  return NodeResult::neighbour_mean;
}

// Nodes that fell back to the mean count as computed and are reported in a note; only not_computed
// nodes enter uncomputed_nodes.
engine::RunOutcome compute_kriging(engine::EngineRun& run, std::ostream& console) {
  const KrigingPlan plan = plan_kriging(run.settings, run.points);
  KrigingWork work(run.points);
  std::int64_t neighbour_means = 0;
  engine::RunOutcome outcome;
  outcome.uncomputed_nodes = engine::compute_rows(
      run.grid, run.values, console, [&](std::int32_t, std::int32_t, float x, float y, float& value) {
        NodeResult r = krige_node(plan, run.points, x, y, value, work);
        if (r == NodeResult::neighbour_mean) ++neighbour_means;
        return r != NodeResult::not_computed;
      });
  outcome.uncomputed_reason = plan.invalid_reason;
  if (neighbour_means > 0)
    outcome.notes.push_back(platform::count_text(neighbour_means, "grid node") +
                            " had a singular kriging system (for example all variogram values zero, or two "
                            "neighbours at one position); " +
                            (neighbour_means == 1 ? "it holds the mean of its " : "they hold the mean of their ") +
                            platform::count_text(plan.m, "neighbour") + ".");
  return outcome;
}

}  // namespace kriging
