/*
 * Turns the search answers into a count of closest points and runs the interpolation over the grid
 * nodes. compute settles that count first, then has idbvip in mode 1 build the triangulation,
 * closest points, locator and evaluator at the first node. Later nodes go either through value_at,
 * which reuses those tables, or through idbvip in mode 2. The object keeps pointers into the
 * caller's arrays, so the data points must stay in place and unchanged for as long as it is used.
 */
#include "aquon32/AQFLD/surfint/bivariate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "aquon32/AQFLD/engine_common/fortran_format.h"
#include "platform/message_words.h"

namespace surfint {

std::int32_t closest_point_count(std::int32_t per_sector, std::int32_t method, std::int32_t ndp) {
  // Answers the interpolation routine would refuse at every node, leaving a
  // grid of zeros in place of the earlier one: refused here, before any
  // node is computed or any file written.
  if (method < 1 || method > 3)
    throw engine::InputError("the search method is " + std::to_string(method) +
                             "; the engine takes 1 (simple), 2 (quadrant) or 3 (octant)");
  if (ndp < kLeastDataPoints)
    throw engine::InputError("the data file gives " + platform::count_text(ndp, "data point") +
                             "; the bivariate interpolation needs at least " +
                             std::to_string(kLeastDataPoints));
  const std::int32_t sectors = method == 2 ? 4 : method == 3 ? 8 : 1;
  // What the interpolation takes: at least 2 closest points, at most
  // kMaxClosestPoints and fewer than the data points.
  const std::int32_t least = (2 + sectors - 1) / sectors;
  // The division rounds down so that sectors times per_sector stays within both limits: 20 data
  // points with the octant search give min(30, 19) / 8 = 2 per sector, which makes 16 closest
  // points.
  const std::int32_t most = std::min(kMaxClosestPoints, ndp - 1) / sectors;
  if (per_sector < least || per_sector > most) {
    // With few data points the range can be empty: the quadrant search over 4 points has least = 1
    // but most = 3 / 4 = 0, and the message then asks for 4 * 1 + 1 = 5 points.
    const std::string taken =
        least <= most ? "takes " + platform::range_text(least, most)
                      : "takes no data per sector: search method " + std::to_string(method) + " needs at least " +
                            std::to_string(sectors * least + 1) + " data points";
    throw engine::InputError("data per sector is " + std::to_string(per_sector) + "; with search method " +
                             std::to_string(method) + " and " + std::to_string(ndp) + " data points the engine " +
                             taken);
  }
  return sectors * per_sector;
}

void Bivariate::report(std::int32_t md, std::int32_t ncp, std::int32_t ndp, std::int32_t nip) {
  console_ << "\n ***   IMPROPER INPUT PARAMETER VALUE(S).\n   MD =" << engine::format_int(md, 4)
           << "          NCP =" << engine::format_int(ncp, 6) << "          NDP =" << engine::format_int(ndp, 6)
           << "          NIP =" << engine::format_int(nip, 6) << "\n ERROR DETECTED IN ROUTINE   IDBVIP\n\n";
}

// Modes 2 and 3 ignore xd, yd, method and per_sector and work from what mode 1 stored, so moved
// data points or another search need mode 1 again.
bool Bivariate::idbvip(std::int32_t md, std::int32_t ncp, std::int32_t ndp, const float* xd, const float* yd,
                       const float* zd, std::int32_t nip, const float* xi, const float* yi, float* zi,
                       std::int32_t method, std::int32_t per_sector) {
  // 1-3. checks
  if (md < 1 || md > 3 || ncp < 2 || ncp >= ndp || ndp < 4 || nip < 1) {
    report(md, ncp, ndp, nip);
    return false;
  }
  // The counts are stored before the tables exist, so matching counts do not show that mode 1
  // succeeded; ready_ does.
  if (md == 1) {
    ncp_ = ncp;
    ndp_ = ndp;
  } else if (ncp_ != ncp || ndp_ != ndp) {
    report(md, ncp, ndp, nip);
    return false;
  }
  if (md <= 2) {
    nip_ = nip;
  } else if (nip_ != nip) {
    report(md, ncp, ndp, nip);
    return false;
  }
  // 4. triangulation and closest points
  if (md == 1) {
    // Cleared first, so that after a failed triangulation or point selection the later modes are
    // refused instead of running on a mixture of old and new tables.
    ready_ = false;
    xd_ = xd;
    yd_ = yd;
    tri_ = idtang(ndp, xd, yd, console_);
    if (tri_.triangle_count == 0) return false;
    closest_ = idcldp(ndp, xd, yd, ncp, method, per_sector, console_);
    if (closest_.empty()) return false;
    locator_ = std::make_unique<PointLocator>(tri_, xd_, yd_, ndp);
    ready_ = true;
  }
  // Later modes need the tables of a successful first call.
  if (!ready_) return false;
  // 5. location
  if (md <= 2) {
    // Mode 3 skips this step and reuses regions_, so its xi and yi must be those of the call that
    // filled it; only their number is checked.
    locator_->reset();
    regions_.resize(static_cast<std::size_t>(nip));
    for (std::int32_t k = 0; k < nip; ++k) regions_[static_cast<std::size_t>(k)] = locator_->locate(xi[k], yi[k], true);
  }
  // 6. derivatives (the values may be new in every mode)
  zd_ = zd;
  pd_ = idpdrv(ndp, xd_, yd_, zd, ncp, closest_.data());
  evaluator_ = std::make_unique<QuinticEvaluator>(tri_, xd_, yd_, zd_, pd_);
  // 7. evaluation
  for (std::int32_t k = 0; k < nip; ++k) zi[k] = evaluator_->idptip(regions_[static_cast<std::size_t>(k)], xi[k], yi[k]);
  return true;
}

// Uses locator_ and evaluator_ unchecked, and both are null until mode 1 has succeeded.
float Bivariate::value_at(float x, float y) {
  // Each call of the routine builds the location structure anew, so the
  // previous result is never consulted for its single point.
  return evaluator_->idptip(locator_->locate(x, y, false), x, y);
}

namespace {

// The node callback shares first, failed and biv between nodes, so it relies on being called for
// one node at a time.
engine::RunOutcome compute(engine::EngineRun& run, std::ostream& console, bool per_node) {
  const engine::EngineSettings& s = run.settings;
  const std::int32_t ncp = closest_point_count(s.data_per_sector, s.search_method, run.points.n);
  const engine::DataPoints& pts = run.points;
  Bivariate biv(console);
  bool first = true, failed = false;
  std::int64_t non_finite = 0;
  engine::RunOutcome outcome;
  outcome.uncomputed_nodes = engine::compute_rows(
      run.grid, run.values, console, [&](std::int32_t, std::int32_t, float x, float y, float& value) {
        if (failed) return false;
        // z starts as the node's present value and is copied back only when finite, so a node
        // without a result keeps what it had.
        float z = value;
        if (first) {
          first = false;
          if (!biv.idbvip(1, ncp, pts.n, pts.x.data(), pts.y.data(), pts.z.data(), 1, &x, &y, &z, s.search_method,
                          s.data_per_sector)) {
            failed = true;
            return false;
          }
        } else if (per_node) {
          biv.idbvip(2, ncp, pts.n, pts.x.data(), pts.y.data(), pts.z.data(), 1, &x, &y, &z, s.search_method,
                     s.data_per_sector);
        } else {
          z = biv.value_at(x, y);
        }
        if (!std::isfinite(z)) {
          ++non_finite;
          return false;
        }
        value = z;
        return true;
      });
  // Only the first node can set failed, and non_finite is then still zero, so the two reasons
  // never compete.
  if (failed)
    outcome.uncomputed_reason = "the interpolation could not start: see the report above";
  else if (non_finite > 0)
    outcome.uncomputed_reason =
        "the interpolation gave no finite value there, as where a data point's closest points all lie on one "
        "line with it";
  return outcome;
}

}  // namespace

engine::RunOutcome compute_surfint(engine::EngineRun& run, std::ostream& console) { return compute(run, console, false); }

engine::RunOutcome compute_surfint_per_node(engine::EngineRun& run, std::ostream& console) {
  return compute(run, console, true);
}

}  // namespace surfint
