#pragma once
// The triangulation engine's part of a run: order the points by x,
// triangulate them and interpolate every grid node smoothly.
#include "aquon32/AQFLD/engine_common/engine_driver.h"

#include <iosfwd>

namespace tinterp {

// Grid columns the interpolation takes.
inline constexpr int kMaxGridColumns = 500;

// Fills run.values. Stops the run (engine::InputError) when fewer than three
// points are given, when two points coincide, when all points lie on one
// line, when the grid has more columns than the interpolation takes, or
// when a node's value comes out infinite or NaN: a grid of zeros (or
// infinities) would otherwise pass for a result.
engine::RunOutcome compute_grid(engine::EngineRun& run, std::ostream& console);

}  // namespace tinterp
