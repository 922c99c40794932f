#include "aquon32/AQFLD/tinterp/tinterp_run.h"

#include "aquon32/AQFLD/tinterp/smooth_interpolation.h"
#include "aquon32/AQFLD/tinterp/triangulation.h"

#include "aquon32/AQFLD/engine_common/fortran_format.h"
#include "platform/message_words.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace tinterp {

namespace {

// Data values from here on lie within a few orders of magnitude of the
// largest 32-bit number: a surface's slopes between them may pass it.
constexpr float kNearSingleLimit = 1e30f;

}  // namespace

engine::RunOutcome compute_grid(engine::EngineRun& run, std::ostream& console) {
  engine::DataPoints& pts = run.points;
  const engine::GridNodes& grid = run.grid;
  const int n = pts.n;
  if (n < 3) {
    throw engine::InputError("the data file gives " + platform::count_text(n, "data point") +
                             "; a triangulation needs at least 3");
  }
  engine::check_capacity("the number of grid columns", grid.nx, kMaxGridColumns);

  TriangulationLists t(n);
  reordr(n, 3, pts.x, pts.y, pts.z, t.ILAST);
  // Two points at one place would make every gradient, and so every node
  // value, NaN. After the ordering by x, equal points lie in one run of
  // equal x.
  for (int k = 0; k < n; ++k) {
    for (int m = k + 1; m < n && pts.x[m] == pts.x[k]; ++m) {
      if (pts.y[m] == pts.y[k]) {
        throw engine::InputError("two data points lie at the same place (" +
                                 engine::list_real(pts.x[k]) + ", " +
                                 engine::list_real(pts.y[k]) + ")");
      }
    }
  }
  if (trmesh(n, pts.x, pts.y, t) == 2) {
    throw engine::InputError("all " + std::to_string(n) +
                             " data points lie on one line, so no triangle can be formed");
  }
  std::vector<float> gradients(2 * static_cast<size_t>(n), 0.0f);
  GridProgress progress{0, &console};
  unif(n, pts.x, pts.y, pts.z, t, kMaxGridColumns, grid.nx, grid.ny, grid.xg, grid.yg, 2, gradients,
       run.values, progress);
  // Data values near the limit of 32-bit numbers carry the surface past it
  // (its gradients and polynomials overflow): such nodes would be written
  // as "Infinity" or "NaN", which no reader of the grid takes as a value.
  const auto non_finite =
      std::count_if(run.values.begin(), run.values.end(), [](float v) { return !std::isfinite(v); });
  if (non_finite > 0) {
    float largest = 0;
    for (float v : pts.z) largest = std::max(largest, std::fabs(v));
    std::string why = "the interpolation gave no finite value there";
    if (largest >= kNearSingleLimit) {
      char text[32];
      std::snprintf(text, sizeof text, "%.7G", static_cast<double>(largest));
      why += ": its surface through data values as large as " + std::string(text) +
             " passes the largest 32-bit number, 3.4028235E+38";
    }
    throw engine::InputError(std::to_string(non_finite) + " of " +
                             platform::count_text(static_cast<std::int64_t>(run.values.size()), "grid node") +
                             " could not be computed (" + why + ")");
  }
  return {};
}

}  // namespace tinterp
